#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

}  // namespace zk
