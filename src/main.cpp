#include <QApplication>

#include "app.h"
#include "core/theme/theme_controller.h"
#include "core/routing/standalone_app_environment.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZK_VERSION));
  zk::installApplicationFonts();
  zk::ThemeController::instance().attach(&app);
  zk::StandaloneAppEnvironment environment;
  zk::ZorviKavroApp window(&environment);
  window.show();
  return app.exec();
}
