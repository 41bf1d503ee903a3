#include <QApplication>

#include "app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZK_VERSION));
  zk::installApplicationFonts();
  zk::AppWindow window;
  window.show();
  return app.exec();
}
