/*
 * Changes the process's time zone, pumps Qt events while a test waits, and runs outside programs.
 * Both waiting helpers handle events on the calling thread, so slots and timers there can run
 * during a wait.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace zk::test {

ScopedTimeZone::ScopedTimeZone(const char* tz) {
  // qgetenv returns an empty array for an unset TZ and an empty one alike, so this flag tells the
  // destructor which to restore.
  hadPrevious_ = qEnvironmentVariableIsSet("TZ");
  previous_ = qgetenv("TZ");
  qputenv("TZ", tz);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadPrevious_) {
    qputenv("TZ", previous_);
  } else {
    qunsetenv("TZ");
  }
  tzset();
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  // A caller passing 5000 still gets 30000 ms.
  QDeadlineTimer deadline(std::max(timeoutMs, kEventBoundMs));
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void runEventsFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

ToolRun runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForFinished(120'000)) process.kill();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAll())};
}

}  // namespace zk::test
