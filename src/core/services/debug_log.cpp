/*
 * Appends each Qt message as one UTC-stamped line to the log file and echoes warnings and worse to
 * stderr. Installing stores the path that the message handler looks up again for every message.
 */
#include "core/services/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <mutex>

namespace zk {

namespace {

constexpr qint64 kDebugLogLimit = 2 * 1024 * 1024;

QString& debugLogPath() {
  static QString path;
  return path;
}

const char* levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "debug";
}

void writeMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  const QByteArray line = QStringLiteral("%1 %2 %3\n")
                              .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                                   QString::fromLatin1(levelOf(type)), message)
                              .toUtf8();
  const QString& path = debugLogPath();
  if (!path.isEmpty()) {
    // The size is checked before the append, so the last line may carry the file past the limit.
    // The old backup goes first because QFile::rename refuses to overwrite an existing file.
    if (QFileInfo(path).size() > kDebugLogLimit) {
      QFile::remove(path + QStringLiteral(".1"));
      QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line);
  }
  // This runs even when the path is empty or the file won't open, so warnings still reach stderr.
  if (type != QtDebugMsg && type != QtInfoMsg) {
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

}  // namespace

QString defaultDebugLogPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("debug.log"));
}

void installDebugLog(const QString& filePath) {
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  // Set before the handler is installed, so the first routed message already finds its path.
  debugLogPath() = filePath;
  qInstallMessageHandler(writeMessage);
}

}  // namespace zk
