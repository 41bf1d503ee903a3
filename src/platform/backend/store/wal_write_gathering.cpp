#include "platform/backend/store/wal_write_gathering.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace zk::backend::store {

namespace {

constexpr const char* kVfsName = "zk-wal-gathering";
// A frame's header; its bytes 4..7 hold the database's size after a commit
// in the commit's last frame, and 0 in every other frame.
constexpr int kFrameHeaderBytes = 24;
// A commit of more pages than this is written out in parts. The buffer grows
// to what a commit needs, up to this. The log's first commit (a new store's
// schema, a migration at opening) lets a buffer larger than the first go, so
// a store opened and then left alone holds none while the program runs on;
// after that the buffer is kept, since a store in use commits the same sizes
// again (a bill's commit is about 200 KB, and freeing it after each one made
// every commit map and fault in fresh pages).
constexpr int kMaxGathered = 1 << 20;
constexpr int kFirstBufferBytes = 64 << 10;
// The default VFS writes at most 128 KB less one byte in one call (SQLite
// itself never asks for more); larger runs go in parts of this.
constexpr int kMaxWriteBytes = 124 << 10;

sqlite3_vfs* gDefault = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// Laid out by SQLite in szOsFile bytes: this, then the default VFS's file.
struct GatheringFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool log;  // a write-ahead log: its writes are gathered
  bool commitPageNext;  // the last write was the header of a commit's last frame
  bool keepsBuffer;  // a commit has been written: the buffer stays between commits
  char* gathered;
  int gatheredBytes;
  int capacity;
  sqlite3_int64 gatheredAt;  // the file offset of gathered[0]
};

constexpr std::size_t kRealOffset = (sizeof(GatheringFile) + 7) & ~std::size_t{7};

GatheringFile* asGathering(sqlite3_file* file) { return reinterpret_cast<GatheringFile*>(file); }
sqlite3_file* realOf(sqlite3_file* file) { return asGathering(file)->real; }

int writeOut(GatheringFile* f) {
  const int bytes = f->gatheredBytes;
  f->gatheredBytes = 0;
  for (int at = 0; at < bytes; at += kMaxWriteBytes) {
    const int n = bytes - at < kMaxWriteBytes ? bytes - at : kMaxWriteBytes;
    if (const int rc = f->real->pMethods->xWrite(f->real, f->gathered + at, n, f->gatheredAt + at); rc != SQLITE_OK) {
      return rc;
    }
  }
  return SQLITE_OK;
}

int gatheringClose(sqlite3_file* file) {
  GatheringFile* f = asGathering(file);
  int rc = writeOut(f);
  sqlite3_free(f->gathered);
  f->gathered = nullptr;
  const int closed = f->real->pMethods->xClose(f->real);
  return rc == SQLITE_OK ? closed : rc;
}

int gatheringRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  return realOf(file)->pMethods->xRead(realOf(file), out, amount, offset);
}

int gatheringWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  GatheringFile* f = asGathering(file);
  if (!f->log) return f->real->pMethods->xWrite(f->real, data, amount, offset);
  if (f->gatheredBytes > 0 &&
      (offset != f->gatheredAt + f->gatheredBytes || f->gatheredBytes + amount > kMaxGathered)) {
    if (const int rc = writeOut(f); rc != SQLITE_OK) return rc;
  }
  if (amount > kMaxGathered) {
    f->commitPageNext = false;
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
  }
  if (f->gatheredBytes + amount > f->capacity) {
    int grown = f->capacity ? f->capacity : kFirstBufferBytes;
    while (grown < f->gatheredBytes + amount) grown *= 2;
    grown = grown > kMaxGathered ? kMaxGathered : grown;
    char* larger = static_cast<char*>(sqlite3_realloc(f->gathered, grown));
    if (!larger) {
      f->commitPageNext = false;
      if (const int rc = writeOut(f); rc != SQLITE_OK) return rc;
      return f->real->pMethods->xWrite(f->real, data, amount, offset);
    }
    f->gathered = larger;
    f->capacity = grown;
  }
  if (f->gatheredBytes == 0) f->gatheredAt = offset;
  std::memcpy(f->gathered + f->gatheredBytes, data, static_cast<std::size_t>(amount));
  f->gatheredBytes += amount;
  // The commit's last page goes out at once, before SQLite makes the frames
  // visible to other connections, whether or not a sync follows.
  const bool commitPage = f->commitPageNext && amount != kFrameHeaderBytes;
  f->commitPageNext = false;
  if (commitPage) {
    const int rc = writeOut(f);
    const bool first = !f->keepsBuffer;
    f->keepsBuffer = true;
    if (first && f->capacity > kFirstBufferBytes) {
      sqlite3_free(f->gathered);
      f->gathered = nullptr;
      f->capacity = 0;
    }
    return rc;
  }
  if (amount == kFrameHeaderBytes) {
    const auto* header = static_cast<const unsigned char*>(data);
    f->commitPageNext = (header[4] | header[5] | header[6] | header[7]) != 0;
  }
  return SQLITE_OK;
}

int gatheringTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int gatheringSync(sqlite3_file* file, int flags) {
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int gatheringFileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int gatheringLock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xLock(realOf(file), level); }
int gatheringUnlock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xUnlock(realOf(file), level); }
int gatheringCheckReservedLock(sqlite3_file* file, int* out) {
  return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int gatheringFileControl(sqlite3_file* file, int op, void* arg) {
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int gatheringSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
int gatheringDeviceCharacteristics(sqlite3_file* file) {
  return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int gatheringShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  sqlite3_file* real = realOf(file);
  if (real->pMethods->iVersion < 2 || !real->pMethods->xShmMap) return SQLITE_IOERR_SHMMAP;
  return real->pMethods->xShmMap(real, region, size, extend, out);
}
int gatheringShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void gatheringShmBarrier(sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); }
int gatheringShmUnmap(sqlite3_file* file, int deleteFlag) {
  return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int gatheringFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  sqlite3_file* real = realOf(file);
  if (const int rc = writeOut(asGathering(file)); rc != SQLITE_OK) return rc;
  if (real->pMethods->iVersion < 3 || !real->pMethods->xFetch) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return real->pMethods->xFetch(real, offset, amount, out);
}
int gatheringUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  sqlite3_file* real = realOf(file);
  if (real->pMethods->iVersion < 3 || !real->pMethods->xUnfetch) return SQLITE_OK;
  return real->pMethods->xUnfetch(real, offset, page);
}

int gatheringOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  GatheringFile* f = asGathering(file);
  std::memset(f, 0, sizeof(GatheringFile));
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  const int rc = gDefault->xOpen(gDefault, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || !f->real->pMethods) {
    // SQLite closes nothing it could not open.
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    f->base.pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  f->log = (flags & SQLITE_OPEN_WAL) != 0;
  f->base.pMethods = &gMethods;
  return SQLITE_OK;
}

void registerVfs() {
  gDefault = sqlite3_vfs_find(nullptr);
  gVfs = *gDefault;
  gVfs.pNext = nullptr;
  gVfs.zName = kVfsName;
  gVfs.szOsFile = static_cast<int>(kRealOffset) + gDefault->szOsFile;
  gVfs.xOpen = gatheringOpen;

  gMethods = sqlite3_io_methods{};
  gMethods.iVersion = 3;
  gMethods.xClose = gatheringClose;
  gMethods.xRead = gatheringRead;
  gMethods.xWrite = gatheringWrite;
  gMethods.xTruncate = gatheringTruncate;
  gMethods.xSync = gatheringSync;
  gMethods.xFileSize = gatheringFileSize;
  gMethods.xLock = gatheringLock;
  gMethods.xUnlock = gatheringUnlock;
  gMethods.xCheckReservedLock = gatheringCheckReservedLock;
  gMethods.xFileControl = gatheringFileControl;
  gMethods.xSectorSize = gatheringSectorSize;
  gMethods.xDeviceCharacteristics = gatheringDeviceCharacteristics;
  gMethods.xShmMap = gatheringShmMap;
  gMethods.xShmLock = gatheringShmLock;
  gMethods.xShmBarrier = gatheringShmBarrier;
  gMethods.xShmUnmap = gatheringShmUnmap;
  gMethods.xFetch = gatheringFetch;
  gMethods.xUnfetch = gatheringUnfetch;
  sqlite3_vfs_register(&gVfs, 0);
}

}  // namespace

const char* walGatheringVfsName() {
  static std::once_flag registered;
  std::call_once(registered, registerVfs);
  return kVfsName;
}

}  // namespace zk::backend::store
