#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zk {

namespace {

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

bool makePrivateFolder(const QString& path) {
  if (path.isEmpty() || !QDir().mkpath(path) || !QFileInfo(path).isDir()) return false;
  return QFile::setPermissions(path, kOwnerFolder);
}

bool isOwnFolder(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isDir()) return false;
#ifdef Q_OS_UNIX
  // By its owner, not by its mode: the modes do not stop root.
  if (info.ownerId() != static_cast<uint>(::geteuid())) return false;
#endif
  return true;
}

bool makeOwnPrivateFolder(const QString& path) {
  const QFileInfo info(path);
  if ((info.exists() || info.isSymLink()) && !isOwnFolder(path)) return false;
  return makePrivateFolder(path);
}

bool makePrivateFile(const QString& path, bool create) {
  QFile file(path);
  if (!file.exists()) {
    if (!create) return true;
    // Created with its final mode: never readable to others, not even briefly.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile)) {
      file.close();
      return true;
    }
    if (!file.exists()) return false;  // not created by another process meanwhile
  }
  return file.setPermissions(kOwnerFile);
}

QString writePrivateFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // The file being written is the one renamed into place: limited before its first byte.
  if (!file.setPermissions(kOwnerFile)) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error.isEmpty() ? QStringLiteral("cannot limit %1 to its owner").arg(path) : error;
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) return file.errorString();
  return {};
}

}  // namespace zk
