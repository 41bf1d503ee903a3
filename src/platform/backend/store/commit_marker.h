// A small file beside the store's database ("documents.db-state") that
// tells, at the next start, what the database must still hold:
//   - that the folder has held a store at all (so an empty or missing
//     database is damage, never a new shop);
//   - the number of the last change a commit acknowledged (so a database
//     whose write-ahead log was deleted or cut short, and so holds less, is
//     found out);
//   - whether the last program on the file closed it, or died with it open
//     (the next start then checks every page); a program marks it open only
//     once it writes, so a start that only reads leaves it as it was;
//   - whether a copy of the program found the database damaged: every copy
//     looks before each write, and every later start refuses the file.
// Every copy of the program holds a shared lock on the file while it has the
// store open; a copy that gets it exclusively is alone. The kernel drops the
// locks of a program that dies.
//
// The change number is written after each commit without a flush of its own:
// it trails the database's flushed log, never runs ahead of it, so it cannot
// report a commit as lost that was kept.
#pragma once

#include <QString>

#include <cstdint>

namespace zk::backend::store {

class CommitMarker {
 public:
  struct Record {
    bool closedCleanly = false;
    std::int64_t lastChange = 0;
  };

  static QString pathFor(const QString& databasePath) { return databasePath + QStringLiteral("-state"); }

  CommitMarker() = default;
  ~CommitMarker();
  CommitMarker(const CommitMarker&) = delete;
  CommitMarker& operator=(const CommitMarker&) = delete;

  // Opens the file, creating it (owner only) when create; false when it
  // cannot be opened.
  bool open(const QString& path, bool create);
  bool isOpen() const { return fd_ >= 0; }
  // Exclusively, without waiting: true when no other copy has the store
  // open; otherwise shared (waiting while another copy checks it alone).
  bool lockAlone();
  // Shared, waiting while another copy checks the store alone.
  void lockShared();

  // What the file says; a file that is empty or unreadable says "not closed,
  // change 0" (the folder has held a store, nothing more is known).
  Record read() const;
  // Replaces the record; flushed to the disk when flush.
  void write(const Record& record, bool flush);
  // Raises the acknowledged change number to change (never lowers it).
  void noteCommitted(std::int64_t change);

  // Tells every copy, and every later start, that SQLite found the database
  // damaged; flushed. Kept apart from the record, which copies rewrite after
  // their commits, so that no copy's rewrite takes it back.
  void markDamaged();
  bool saysDamaged() const;

 private:
  int fd_ = -1;
};

// An exclusive lock of a folder, held while the object lives (waiting for it
// while another holds it); none when the folder cannot be opened.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace zk::backend::store
