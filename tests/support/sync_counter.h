// Counts the flushes to the disk (xSync) SQLite asks for on the connections
// opened while a SyncCounter lives: the system's default VFS, wrapped in one
// that counts, is the default meanwhile. Connections opened before keep
// their VFS and are not counted. Close what was opened before the counter
// goes.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>

namespace zk::test {

class SyncCounter {
 public:
  SyncCounter() {
    State& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.real) {
      s.real = sqlite3_vfs_find(nullptr);
      s.vfs = *s.real;
      s.vfs.zName = "zk-test-sync-counter";
      s.vfs.pNext = nullptr;
      s.vfs.xOpen = &open;
    }
    EXPECT_EQ(sqlite3_vfs_register(&s.vfs, 1), SQLITE_OK);
    s.syncs = 0;
  }
  ~SyncCounter() { sqlite3_vfs_unregister(&state().vfs); }
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  // Flushes since the counter began or was last reset.
  int syncs() const { return state().syncs.load(); }
  void reset() { state().syncs = 0; }

 private:
  // Kept for the life of the program: a connection holds on to its VFS and
  // its files' methods.
  struct State {
    std::mutex mutex;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    // The real methods of each kind of file, and the counting copy of each.
    std::map<const sqlite3_io_methods*, sqlite3_io_methods> copies;
    std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> realOf;
    std::atomic<int> syncs{0};
  };
  static State& state() {
    static State s;
    return s;
  }

  // The default VFS opens the file in place; its methods are swapped for a
  // copy whose xSync counts and goes on to the real one.
  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    State& s = state();
    const int rc = s.real->xOpen(s.real, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods) return rc;
    const std::lock_guard<std::mutex> lock(s.mutex);
    const sqlite3_io_methods* real = file->pMethods;
    auto [it, made] = s.copies.try_emplace(real, *real);
    if (made) {
      it->second.xSync = &sync;
      s.realOf[&it->second] = real;
    }
    file->pMethods = &it->second;
    return rc;
  }

  static int sync(sqlite3_file* file, int flags) {
    State& s = state();
    const sqlite3_io_methods* real = nullptr;
    {
      const std::lock_guard<std::mutex> lock(s.mutex);
      real = s.realOf.at(file->pMethods);
    }
    ++s.syncs;
    return real->xSync(file, flags);
  }
};

}  // namespace zk::test
