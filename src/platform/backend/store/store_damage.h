// A database file of the embedded store that the program must not open:
// opening it would show a shop with documents missing, or start a new empty
// store over one that held a shop. The start stops with one plain sentence
// naming the file and what to do, and nothing in the folder is changed. The
// same sentence stops the writes of a store that finds its file damaged while
// it runs.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/errors.h"

namespace zk::backend::store {

enum class StoreDamage {
  Missing,      // the folder has held a store, and its database is gone
  Empty,        // 0 bytes
  Damaged,      // not a database, cut short, or a page that does not read
  LostChanges,  // holds less than was committed: its log was deleted or cut
  NoAccess,     // the user running the program may not read and write it
  ReadOnlyDisk, // it lies on a file system mounted for reading only
};

// The sentence for the damage, in English, with %1 for the file's path (the
// texts the window translates).
QString storeDamageTemplate(StoreDamage damage);

// BackendException whose message is the sentence with the file: "data-loss"
// for a file that lost documents or may have, "unavailable" for one the
// program may not use or write.
class StoreDamagedException : public BackendException {
 public:
  StoreDamagedException(StoreDamage damage, QString file);
  StoreDamage damage() const { return damage_; }
  const QString& file() const { return file_; }

 private:
  StoreDamage damage_;
  QString file_;
};

[[noreturn]] void throwStoreDamaged(StoreDamage damage, const QString& file);

struct FileWithoutAccess {
  StoreDamage damage = StoreDamage::NoAccess;  // or ReadOnlyDisk
  QString file;
};

// The first of the files that exists and that the user running the program
// may not both read and write (or that is no plain file), or that lies on a
// read-only file system; checked without opening it.
std::optional<FileWithoutAccess> firstFileWithoutAccess(const QStringList& paths);

// Whether the path (a folder, or a file) lies on a file system mounted for
// reading only.
bool onReadOnlyDisk(const QString& path);

// Gives each of the files that belongs to the user running the program, and
// that its owner may not read or write (made read-only by its own user), the
// mode of the shop's files again (0600), as the data folder gets its 0700.
void takeBackOwnFiles(const QStringList& paths);

// What the first bytes of a database file and its size tell, read without
// opening it as a database.
struct HeaderFindings {
  // Certain damage: no bytes, a missing magic text, an impossible page size.
  std::optional<StoreDamage> damage;
  // Fewer bytes than the header counts, or no whole number of pages: a file
  // cut short, or one whose growth a checkpoint (or a full disk) left
  // unfinished while its log still holds every page. Only reading the pages
  // through the log tells which.
  bool shorterThanItsPages = false;
};
HeaderFindings inspectDatabaseHeader(const QString& path);

// Whether an SQLite result code means the file itself is damaged.
bool isDamageCode(int sqliteCode);

}  // namespace zk::backend::store
