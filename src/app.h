// The application root: the one window of the program, its close handling, the splash gate and
// the content gate below it.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <chrono>
#include <functional>

#include "core/localization/app_language_switch.h"
#include "core/routing/app_content_gate.h"
#include "features/splash/presentation/splash_screen.h"
#include "platform/async/clock.h"

namespace zk {

class AppEnvironment;
class AppErrorView;
class RootBackDispatcher;

namespace routing {
class Router;
}

// Registers the fonts the first frame draws with (Roboto, the icons, and Devanagari where the
// system speaks Hindi) and makes Roboto, with Noto for the rupee sign and Devanagari, the
// application font.
void installApplicationFonts();

// The program's icon, for its window: the sizes the window system takes were drawn from the SVG at
// build time (":/icons/zorvikavro-16.argb", ...); any other size, mode or state is drawn from the SVG
// when first asked for, so that only then is the SVG renderer loaded.
QIcon programIcon();

// Registers the other bundled text faces (Noto Sans and Noto Sans Devanagari, regular and bold).
void installFallbackFonts();

// Runs `fn` once the window may show more than a new user's login screen, whose texts Roboto draws
// alone: when start-up is done with someone signed in, at a sign-in, at a change of language, or
// when the maintenance or forced-update page would show the server's message. Registering a face
// reads much of it, so the fallback faces wait for this.
void runOnceSignedInOrRetranslated(QWidget& window, AppEnvironment& environment, std::function<void()> fn);

// Runs `fn` once, after the window's first frame: the frame the first expose of its native window
// draws, or after `limit` when no expose comes (a window started on another desktop). Call it
// once the window is shown.
void runAfterFirstFrame(QWidget& window, std::function<void()> fn,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(500),
                        Clock& clock = defaultClock());

// The global error hooks: toolkit errors (critical and fatal messages) and exceptions that nothing
// catches go to crash reporting as fatal, after being shown in the usual way.
void installGlobalErrorHandlers();

// Registers the background tasks without waiting; an error is reported, never fatal.
void startBackgroundTaskRegistration();


class ZorviKavroApp : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSplashMinimum{1100};
  // How long the first page after the splash draws nothing before start-up counts as done.
  static constexpr std::chrono::milliseconds kStartSettled{400};

  explicit ZorviKavroApp(AppEnvironment* environment, Clock& clock = defaultClock(), QWidget* parent = nullptr);
  ~ZorviKavroApp() override;

  bool minimumSplashElapsed() const { return minimumSplashElapsed_; }
  // Start-up done, the minimum time passed and, for a returning user, the warm-up finished.
  bool isReady() const;
  SplashScreen* splash() const { return splash_; }
  AppContentGate* contentGate() const { return gate_; }
  routing::Router* router() const;
  bool isHandlingClose() const { return isHandlingClose_; }

  // The close button: asks the exit question (or exits at once without a router page).
  void onWindowClose();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuild();
  void startWarmupIfNeeded();

  QPointer<AppEnvironment> env_;
  Clock& clock_;
  QStackedWidget* stack_;
  QPointer<SplashScreen> splash_;
  QPointer<AppContentGate> gate_;
  // In place of every page once start-up fails after them (the shop's data
  // file found damaged while the program runs).
  QPointer<AppErrorView> stopped_;
  RootBackDispatcher* backDispatcher_ = nullptr;
  TimerHandle splashTimer_;
  bool minimumSplashElapsed_ = false;
  bool isHandlingClose_ = false;
  bool warmupStarted_ = false;
  bool warmupWanted_ = false;
  bool warmupDone_ = false;
};

}  // namespace zk
