#include <QApplication>
#include <QIcon>

#include "app.h"
#include "app_pages.h"
#include "core/providers/program_overrides.h"
#include "core/services/debug_log.h"
#include "core/routing/provider_app_environment.h"
#include "core/theme/platform_motion_preference.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/scrolling_form_wheel_guard.h"
#include "platform/modules/program_pages.h"
#include "platform/state/provider_container.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZK_VERSION));
  // The desktop matches the window to its menu entry by this name, and shows the entry's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("in.zorvikavro.ZorviKavro"));
  // Developer messages go to the debug log, not to the shop owner's terminal.
  zk::installDebugLog(zk::defaultDebugLogPath());
  zk::installApplicationFonts();
  zk::installGlobalErrorHandlers();
  zk::ThemeController::instance().attach(&app);
  zk::installScrollingFormWheelGuard(app);

  // The language choice is kept in the local settings store.
  zk::ProviderContainer container(zk::programOverrides());
  zk::ProviderAppEnvironment environment(container, zk::buildAppPages(container),
                                         zk::ProviderAppEnvironment::Start::onStart);
  zk::ZorviKavroApp window(&environment);
  window.show();
  // The window is on screen once shown. What its first frame (the splash) does not draw with
  // follows that frame: the icon, the start-up and the services behind it. The splash's minimum
  // time runs from the window's making all the same. The fallback faces wait until more than a new
  // user's login screen may show.
  zk::runAfterFirstFrame(window, [&environment, &window] {
    QApplication::setWindowIcon(zk::programIcon());
    environment.start();
    // Asks the desktop about reduced motion without waiting; animations run until it answers.
    zk::followPlatformMotionPreference();
    zk::runOnceSignedInOrRetranslated(window, environment, zk::installFallbackFonts);
    zk::startBackgroundTaskRegistration();
    // The relocations and the static initialisers have done their work before main.
    zk::modules::releaseStartupPages();
  });
  return app.exec();
}
