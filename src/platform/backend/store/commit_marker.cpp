/*
 * Keeps the record and the damage line at fixed offsets of one file, so that rewriting the record
 * never moves or touches the line behind it. open has to succeed first: without a descriptor,
 * reads give the default record and writes and locks do nothing. The lock hangs on that same
 * descriptor and ends when the destructor closes it. FolderLock does the same with a descriptor of
 * the folder itself.
 */
#include "platform/backend/store/commit_marker.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zk::backend::store {

namespace {

// One fixed-width line, rewritten in place: "zk-store 1 open   00000000000000000042\n";
// then, once damage is found, a second line that nothing rewrites.
constexpr char kMagic[] = "zk-store 1 ";
// Eleven bytes of magic, six of state, a space, twenty digits and the line end make 39. read
// relies on this layout: the state starts at 11, the number at 18.
constexpr int kRecordBytes = 11 + 6 + 1 + 20 + 1;
constexpr char kDamaged[] = "damaged\n";
constexpr int kDamagedBytes = sizeof kDamaged - 1;

QByteArray encode(const CommitMarker::Record& record) {
  char text[kRecordBytes + 1];
  // Padding "open" to six characters keeps the number at the same offset in both states.
  std::snprintf(text, sizeof text, "%s%-6s %020lld\n", kMagic, record.closedCleanly ? "closed" : "open",
                static_cast<long long>(record.lastChange));
  return QByteArray(text, kRecordBytes);
}

// Flushing a new file does not secure its name; the folder holding the name needs a flush too.
void syncFolderOf(const QString& path) {
  const int dir = ::open(QFileInfo(path).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

CommitMarker::~CommitMarker() {
  if (fd_ >= 0) ::close(fd_);  // drops this copy's lock
}

bool CommitMarker::open(const QString& path, bool create) {
  const QByteArray name = path.toLocal8Bit();
  int flags = O_RDWR | O_CLOEXEC;
  bool made = false;
  if (create) {
    // O_EXCL tells a file made here from one already there, whose record must not be overwritten
    // with an empty one.
    fd_ = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
    made = fd_ >= 0;
  }
  if (fd_ < 0) fd_ = ::open(name.constData(), flags);
  if (fd_ < 0) return false;
  if (made) {
    write(Record{}, true);
    syncFolderOf(path);
  }
  return true;
}

bool CommitMarker::lockAlone() {
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  // A refused change of a lock drops the lock held before it.
  lockShared();
  return false;
}

void CommitMarker::lockShared() {
  if (fd_ < 0) return;
  // A signal can interrupt the wait, which is then taken up again.
  while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
  }
}

CommitMarker::Record CommitMarker::read() const {
  Record record;
  if (fd_ < 0) return record;
  char text[kRecordBytes];
  if (::pread(fd_, text, kRecordBytes, 0) != kRecordBytes) return record;
  if (std::memcmp(text, kMagic, sizeof kMagic - 1) != 0 || text[kRecordBytes - 1] != '\n') return record;
  const QByteArray state = QByteArray(text + 11, 6).trimmed();
  bool ok = false;
  const qlonglong change = QByteArray(text + 18, 20).toLongLong(&ok);
  if (!ok || change < 0) return record;
  // Set only once the whole line has parsed, so a garbled one never gives half a record.
  record.closedCleanly = state == "closed";
  record.lastChange = change;
  return record;
}

void CommitMarker::write(const Record& record, bool flush) {
  if (fd_ < 0) return;
  const QByteArray bytes = encode(record);
  if (::pwrite(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), 0) != bytes.size()) return;
  if (flush) ::fsync(fd_);
}

void CommitMarker::noteCommitted(std::int64_t change) {
  // Reads the file afresh, since another copy may have written a higher number: 7 after 9 leaves
  // 9. The state is carried over unchanged.
  Record record = read();
  if (change <= record.lastChange) return;
  record.lastChange = change;
  write(record, false);
}

void CommitMarker::markDamaged() {
  if (fd_ < 0) return;
  if (::pwrite(fd_, kDamaged, kDamagedBytes, kRecordBytes) == kDamagedBytes) ::fsync(fd_);
}

bool CommitMarker::saysDamaged() const {
  if (fd_ < 0) return false;
  char text[kDamagedBytes];
  return ::pread(fd_, text, kDamagedBytes, kRecordBytes) == kDamagedBytes &&
         std::memcmp(text, kDamaged, kDamagedBytes) == 0;
}

FolderLock::FolderLock(const QString& folder) {
  fd_ = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zk::backend::store
