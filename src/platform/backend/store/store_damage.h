// A database file of the embedded store that the program must not open:
// opening it would show a shop with documents missing, or start a new empty
// store over one that held a shop. The start stops with one plain sentence
// naming the file and what to do, and nothing in the folder is changed.
#pragma once

#include <QString>

#include <optional>

#include "platform/errors.h"

namespace zk::backend::store {

enum class StoreDamage {
  Missing,      // the folder has held a store, and its database is gone
  Empty,        // 0 bytes
  Damaged,      // not a database, cut short, or a page that does not read
  LostChanges,  // holds less than was committed: its log was deleted or cut
};

// The sentence for the damage, in English, with %1 for the file's path (the
// texts the window translates).
QString storeDamageTemplate(StoreDamage damage);

// BackendException("data-loss") whose message is the sentence with the file.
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

// What the first bytes of a database file and its size tell, read without
// opening it as a database: a missing magic text, an impossible page size,
// or fewer bytes than the header says the file holds.
std::optional<StoreDamage> inspectDatabaseHeader(const QString& path);

// Whether an SQLite result code means the file itself is damaged.
bool isDamageCode(int sqliteCode);

}  // namespace zk::backend::store
