#include "app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QIconEngine>
#include <QMap>
#include <QPainter>
#include <QResource>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <memory>
#include <stdexcept>

#include "core/background/background_sync_service.h"
#include "core/crash/app_crashlytics_service.h"
#include "core/localization/app_locale.h"
#include "core/navigation/back_press.h"
#include "core/navigation/exit_app_handler.h"
#include "core/theme/bundled_fonts.h"
#include "core/routing/app_content_gate.h"
#include "core/routing/app_environment.h"
#include "core/routing/startup_status.h"
#include "core/widgets/app_empty_state.h"
#include "features/splash/presentation/splash_screen.h"
#include "platform/async/fire_and_forget.h"
#include "platform/error_text.h"
#include "platform/modules/program_pages.h"

namespace zk {

namespace {
const char* const kDevanagariFaces[] = {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"};
}  // namespace

void installApplicationFonts() {
  // The other faces only fill in glyphs Roboto lacks: they wait for more than the login screen.
  for (const char* f : {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Roboto-Bold.ttf", "MaterialIcons-Regular.ttf"})
    registerBundledFont(f);
  if (resolveSupportedAppLocale().language() == QLocale::Hindi)
    for (const char* f : kDevanagariFaces) registerBundledFont(f);
  QFont font(QStringLiteral("Roboto"));
  font.setFamilies(applicationFontFamilies(QStringLiteral("en")));
  font.setPointSize(10);
  QApplication::setFont(font);
}

void installFallbackFonts() {
  for (const char* f : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}) registerBundledFont(f);
  for (const char* f : kDevanagariFaces) registerBundledFont(f);
}

namespace {

// The pictures drawn at build time for the sizes they have; the SVG for the rest.
class ProgramIconEngine : public QIconEngine {
 public:
  ProgramIconEngine() {
    // Matched by hand: a name filter would compile a regular expression for it at every start.
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString file = it.fileName();
      if (!file.startsWith(u"zorvikavro-") || !file.endsWith(u".argb")) continue;
      const QString name = QFileInfo(path).completeBaseName();
      bool ok = false;
      const int size = name.mid(name.lastIndexOf(QLatin1Char('-')) + 1).toInt(&ok);
      if (ok && size > 0) sizes_.insert(size, path);
    }
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (const QPixmap drawn = drawnPixmap(rect.size() * dpr, mode, state); !drawn.isNull()) {
      painter->drawPixmap(rect, drawn);
      return;
    }
    svg().paint(painter, rect, Qt::AlignCenter, mode, state);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (const QPixmap drawn = drawnPixmap(size, mode, state); !drawn.isNull()) return drawn;
    return svg().pixmap(size, mode, state);
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (mode != QIcon::Normal || state != QIcon::Off) return svg().availableSizes(mode, state);
    QList<QSize> out;
    for (auto it = sizes_.cbegin(); it != sizes_.cend(); ++it) out.append(QSize(it.key(), it.key()));
    return out;
  }

  QString key() const override { return QStringLiteral("ZorviKavroProgramIcon"); }
  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

 private:
  // The picture of a size drawn at build time: its premultiplied pixels, row after row.
  QPixmap drawnPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) const {
    if (mode != QIcon::Normal || state != QIcon::Off || size.width() != size.height()) return {};
    const QString path = sizes_.value(size.width());
    if (path.isEmpty()) return {};
    const QByteArray pixels = QResource(path).uncompressedData();
    const int side = size.width();
    if (pixels.size() != qsizetype(side) * side * 4) return {};
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), side, side, side * 4,
                       QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image.copy());
  }
  QIcon& svg() {
    if (!svg_) svg_ = std::make_shared<QIcon>(QStringLiteral(":/icons/zorvikavro.svg"));
    return *svg_;
  }

  QMap<int, QString> sizes_;
  std::shared_ptr<QIcon> svg_;
};

// Holds a function that it calls once, on the first fire(), and then goes.
class OnceWatch : public QObject {
 protected:
  OnceWatch(QObject* owner, std::function<void()> fn) : QObject(owner), fn_(std::move(fn)) {}

  bool pending() const { return static_cast<bool>(fn_); }
  void fire() {
    if (!fn_) return;
    const std::function<void()> fn = std::move(fn_);
    fn_ = nullptr;
    fired();
    deleteLater();
    fn();
  }
  virtual void fired() {}

 private:
  std::function<void()> fn_;
};

// Calls its function once: after the first expose of the window it watches has been drawn, or when
// its time runs out.
class FirstFrameWatch : public OnceWatch {
 public:
  FirstFrameWatch(QObject* owner, QWindow* window, std::function<void()> fn, std::chrono::milliseconds limit,
                  Clock& clock)
      : OnceWatch(owner, std::move(fn)) {
    if (window) window->installEventFilter(this);
    QPointer<FirstFrameWatch> self(this);
    fallback_ = clock.singleShot(limit, [self] {
      if (self) self->fire();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) fireAfterThisEvent();
    return false;
  }
  void fired() override { fallback_.cancel(); }

 private:
  // The window draws its frame as the expose is delivered: a queued call runs after it.
  void fireAfterThisEvent() {
    QPointer<FirstFrameWatch> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->fire();
        },
        Qt::QueuedConnection);
  }

  TimerHandle fallback_;
};

// Calls its function once: at the first change of language of the window it watches, or when the
// environment, its start-up done, has someone signed in or shows the server's own message (the
// maintenance and forced-update pages).
class SignedInOrRetranslatedWatch : public OnceWatch {
 public:
  SignedInOrRetranslatedWatch(QWidget& window, AppEnvironment& environment, std::function<void()> fn)
      : OnceWatch(&window, std::move(fn)), env_(&environment) {
    window.installEventFilter(this);
    connect(&environment, &AppEnvironment::authStateChanged, this, &SignedInOrRetranslatedWatch::check);
    connect(&environment, &AppEnvironment::routerInputsChanged, this, &SignedInOrRetranslatedWatch::check);
    connect(&environment, &AppEnvironment::gateChanged, this, &SignedInOrRetranslatedWatch::check);
    if (StartupStatus* startup = environment.startup())
      connect(startup, &StartupStatus::changed, this, &SignedInOrRetranslatedWatch::check);
    check();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) fire();
    return false;
  }

 private:
  void check() {
    if (!env_ || !pending()) return;
    // Before start-up is done the providers the answer needs may not be made yet.
    const StartupStatus* startup = env_->startup();
    if (startup && startup->phase() == StartupStatus::Phase::loading) return;
    const ContentGateState gate = env_->gateState();
    if (gate.maintenanceModeEnabled || (gate.forceUpdate && gate.forceUpdate->isRequired)) return fire();
    const AppRouterInputs inputs = env_->routerInputs();
    if (inputs.hasCompleteLocalSession || (inputs.isSignedIn && inputs.isSignedIn())) fire();
  }

  QPointer<AppEnvironment> env_;
};

// Calls its function once the window it watches has drawn no frame for `quiet`: the page it shows
// has finished its entrance and waits for the user.
class SettledWatch : public OnceWatch {
 public:
  SettledWatch(QWidget* window, std::function<void()> fn, std::chrono::milliseconds quiet, Clock& clock)
      : OnceWatch(window, std::move(fn)), quiet_(quiet), clock_(clock) {
    window->installEventFilter(this);
    restart();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && pending()) restart();
    return false;
  }
  void fired() override { quietTimer_.cancel(); }

 private:
  void restart() {
    QPointer<SettledWatch> self(this);
    quietTimer_ = clock_.singleShot(quiet_, [self] {
      if (self) self->fire();
    });
  }

  std::chrono::milliseconds quiet_;
  Clock& clock_;
  TimerHandle quietTimer_;
};

QtMessageHandler g_previousHandler = nullptr;

void recordFatal(const QString& text, const QString& reason) {
  try {
    fireAndForget(AppCrashlyticsService::instance()->recordError(
                      std::make_exception_ptr(std::runtime_error(text.toStdString())), QString(), reason, true),
                  QStringLiteral("Crash report"));
  } catch (...) {
  }
}

void messageHook(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Shown in the toolkit's usual way first.
  if (g_previousHandler) g_previousHandler(type, context, message);
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  QString reason;
  if (context.category && qstrcmp(context.category, "default") != 0) reason = QString::fromUtf8(context.category);
  if (context.function) reason += (reason.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(context.function);
  recordFatal(message, reason);
}

}  // namespace

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

void runOnceSignedInOrRetranslated(QWidget& window, AppEnvironment& environment, std::function<void()> fn) {
  new SignedInOrRetranslatedWatch(window, environment, std::move(fn));
}

void installGlobalErrorHandlers() {
  g_previousHandler = qInstallMessageHandler(messageHook);
  std::set_terminate([] {
    const QString text = errorText(std::current_exception());
    qWarning().noquote() << "Uncaught zone error:" << text;
    recordFatal(text, QStringLiteral("Uncaught zone error"));
    std::abort();
  });
}

void runAfterFirstFrame(QWidget& window, std::function<void()> fn, std::chrono::milliseconds limit, Clock& clock) {
  new FirstFrameWatch(&window, window.windowHandle(), std::move(fn), limit, clock);
}

void startBackgroundTaskRegistration() {
  auto run = []() -> QCoro::Task<void> {
    try {
      BackgroundSyncService service;
      co_await service.initialize();
    } catch (const std::exception& e) {
      qWarning().noquote() << "Error while registering background tasks:" << e.what();
    } catch (...) {
      qWarning().noquote() << "Error while registering background tasks";
    }
  };
  fireAndForget(run(), QStringLiteral("Background task registration"));
}

ZorviKavroApp::ZorviKavroApp(AppEnvironment* environment, Clock& clock, QWidget* parent)
    : QWidget(parent), env_(environment), clock_(clock) {
  setObjectName(QStringLiteral("appWindow"));
  setWindowTitle(QStringLiteral("ZorviKavro"));
  setMinimumSize(600, 800);
  // Until start-up is done the program follows the system's language.
  applyAppLanguage(resolveSupportedAppLocale());
  resize(1280, 860);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);

  splash_ = new SplashScreen(env_ ? env_->startup() : nullptr, false, kSplashMinimum, clock);
  stack_->addWidget(splash_);
  if (env_ && env_->startup()) {
    connect(env_->startup(), &StartupStatus::changed, this, &ZorviKavroApp::rebuild);
  }
  QPointer<ZorviKavroApp> self(this);
  splashTimer_ = clock.singleShot(kSplashMinimum, [self] {
    if (!self) return;
    self->minimumSplashElapsed_ = true;
    self->rebuild();
  });
  backDispatcher_ = new RootBackDispatcher(this, [self]() -> routing::Router* { return self ? self->router() : nullptr; });
  rebuild();
}

ZorviKavroApp::~ZorviKavroApp() = default;

routing::Router* ZorviKavroApp::router() const { return gate_ ? gate_->router() : nullptr; }

bool ZorviKavroApp::isReady() const {
  const StartupStatus* startup = env_ ? env_->startup() : nullptr;
  // A failed start-up counts as done: it never holds the splash.
  const bool startupDone = !startup || startup->phase() != StartupStatus::Phase::loading;
  if (!startupDone || !minimumSplashElapsed_) return false;
  return !warmupWanted_ || warmupDone_;
}

void ZorviKavroApp::startWarmupIfNeeded() {
  if (warmupStarted_ || !env_) return;
  const StartupStatus* startup = env_->startup();
  if (startup && startup->phase() == StartupStatus::Phase::loading) return;
  warmupStarted_ = true;
  // Until start-up is done the splash follows the system theme; then the stored appearance.
  env_->applyAppearance();
  warmupWanted_ = env_->shouldWarmDashboard();
  if (!warmupWanted_) return;
  QPointer<ZorviKavroApp> self(this);
  auto run = [](QPointer<ZorviKavroApp> self, QPointer<AppEnvironment> env) -> QCoro::Task<void> {
    if (env) co_await env->warmDashboard();
    if (!self) co_return;
    self->warmupDone_ = true;
    self->rebuild();
  };
  fireAndForget(run(self, env_), QStringLiteral("Dashboard warm-up"));
}

void ZorviKavroApp::rebuild() {
  startWarmupIfNeeded();
  const StartupStatus* startup = env_ ? env_->startup() : nullptr;
  if (gate_ && !stopped_ && startup && startup->phase() == StartupStatus::Phase::failed) {
    // Nothing more can be saved: the window says why, as the splash would.
    stopped_ = new AppErrorView(startup->failureDetail(), {}, this);
    stopped_->setObjectName(QStringLiteral("stoppedView"));
    stack_->addWidget(stopped_);
    stack_->setCurrentWidget(stopped_);
  }
  if (gate_ || !isReady()) return;
  // The splash drew its animation at sizes and weights no later screen uses: about a dozen font
  // engines with their glyphs, which the font cache would keep for the life of the process. The
  // cache starts afresh before the first page makes the engines it draws with.
  QFont::cleanup();
  gate_ = new AppContentGate(env_);
  stack_->addWidget(gate_);
  stack_->setCurrentWidget(gate_);
  // Start-up is done once its first page has settled: the code and data it read on the way, the
  // page's entrance included, go back.
  new SettledWatch(this, [] {
    modules::releaseStartPages();
    modules::releaseFreedHeap();
  }, kStartSettled, clock_);
  // The splash has done its work; it never comes back.
  if (splash_) {
    stack_->removeWidget(splash_);
    splash_->deleteLater();
  }
}

void ZorviKavroApp::closeEvent(QCloseEvent* event) {
  if (ExitAppHandler::isExiting()) {
    event->accept();
    return;
  }
  event->ignore();
  onWindowClose();
}

void ZorviKavroApp::onWindowClose() {
  if (isHandlingClose_) return;
  isHandlingClose_ = true;
  QPointer<ZorviKavroApp> self(this);
  auto run = [](QPointer<ZorviKavroApp> self) -> QCoro::Task<void> {
    try {
      routing::Router* router = self->router();
      QWidget* page = router ? router->currentPage() : nullptr;
      if (!page || !page->isVisible()) {
        co_await ExitAppHandler::exitApp();
      } else if (co_await ExitAppHandler::confirmExit(page)) {
        co_await ExitAppHandler::exitApp();
      }
    } catch (...) {
      if (self) self->isHandlingClose_ = false;
      throw;
    }
    if (self) self->isHandlingClose_ = false;
  };
  fireAndForget(run(self), QStringLiteral("Window close"));
}

}  // namespace zk
