// One QApplication for the whole test program, on the offscreen platform.
#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Every test program gets data, settings and cache folders of its own. A provider a test leaves
  // at its default would otherwise open the user's shared folder, where another checkout's run (or
  // a newer store's schema) changes what the next run reads.
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const QByteArray folder = QByteArray(variable).replace("XDG_", "").replace("_HOME", "").toLower();
    qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(folder)).toLocal8Bit());
  }
  // The runtime folder too (the temporary files' folder): its own, and the owner's alone as a
  // session's is.
  QTemporaryDir runtime;
  if (!runtime.isValid()) return 2;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("ZorviKavroTests");
  QCoreApplication::setApplicationName("zorvikavro-tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
