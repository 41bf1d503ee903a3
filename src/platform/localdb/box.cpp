/*
 * Stores the entries of a box in a SQLite table named after it, with each Value turned into bytes
 * by encodeValue and back by decodeValue. The constructor builds the SQL texts and creates the
 * table; the other methods run those texts on the shared Database. Writes go through
 * Database::runTransaction, collect the keys they touched and pass them to notify once it has
 * returned, so a write that throws tells no watcher. Since runTransaction refuses to nest, a box
 * cannot be created or written inside another transaction on the same Database.
 */
#include "platform/localdb/box.h"

#include <QSet>

#include <algorithm>

#include "platform/backend/store/sqlite_statements.h"
#include "platform/localdb/database.h"
#include "platform/localdb/value_codec.h"

namespace zk::localdb {

using backend::store::SqliteRun;

Box::Box(std::shared_ptr<Database> db, QString name)
    : db_(std::move(db)),
      name_(std::move(name)),
      watchers_(std::make_shared<detail::WatchList<const std::optional<Value>&>>()) {
  // The name becomes part of an SQL identifier, which cannot be a bound parameter, so it is
  // checked before any SQL is built. A leading digit is fine because the table name starts with
  // box_.
  if (name_.isEmpty() || !std::all_of(name_.begin(), name_.end(), isNameChar))
    throw LocalDbException(QStringLiteral("invalid-name"), QStringLiteral("not a box name: %1").arg(name_));
  const QByteArray table = "\"box_" + name_.toUtf8() + '"';
  sql_.get = "SELECT \"value\" FROM " + table + " WHERE \"key\" = ?";
  sql_.contains = "SELECT 1 FROM " + table + " WHERE \"key\" = ?";
  sql_.keys = "SELECT \"key\" FROM " + table + " ORDER BY \"id\"";
  sql_.entries = "SELECT \"key\", \"value\" FROM " + table + " ORDER BY \"id\"";
  sql_.size = "SELECT COUNT(*) FROM " + table;
  // An upsert keeps the row, and so the key's place in the order.
  sql_.upsert = "INSERT INTO " + table +
                " (\"key\", \"value\") VALUES (?, ?) ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\"";
  sql_.remove = "DELETE FROM " + table + " WHERE \"key\" = ?";
  // substr() and length() both count characters, so this is an exact
  // "starts with" (LIKE would treat "_" and "%" as wildcards and ignore case).
  sql_.selectByPrefix = "SELECT \"key\" FROM " + table + " WHERE substr(\"key\", 1, length(?1)) = ?1 ORDER BY \"id\"";
  sql_.clear = "DELETE FROM " + table;
  db_->runTransaction([&] {
    const QByteArray create = "CREATE TABLE IF NOT EXISTS " + table +
                              " (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"key\" TEXT NOT NULL UNIQUE, "
                              "\"value\" BLOB NOT NULL)";
    db_->statement(create).exec();
  });
}

std::optional<Value> Box::get(const QString& key) const {
  db_->checkThread();
  SqliteRun q = db_->statement(sql_.get);
  q.bind(1, key);
  if (!q.next()) return std::nullopt;
  return decodeValue(q.blob(0).toByteArray());
}

bool Box::contains(const QString& key) const {
  db_->checkThread();
  // The value is not decoded, so this is true even for a key whose bytes get cannot read back.
  SqliteRun q = db_->statement(sql_.contains);
  q.bind(1, key);
  return q.next();
}

QStringList Box::keys() const {
  db_->checkThread();
  SqliteRun q = db_->statement(sql_.keys);
  QStringList out;
  while (q.next()) out << q.text(0);
  return out;
}

ValueMap Box::toMap() const {
  db_->checkThread();
  std::vector<std::pair<QString, QByteArray>> raw;
  {
    SqliteRun q = db_->statement(sql_.entries);
    while (q.next()) raw.emplace_back(q.text(0), q.blob(1).toByteArray());
  }
  ValueMap out;
  for (const auto& [key, bytes] : raw) out.insert(key, decodeValue(bytes));
  return out;
}

int Box::size() const {
  db_->checkThread();
  SqliteRun q = db_->statement(sql_.size);
  return q.next() ? static_cast<int>(q.integer(0)) : 0;
}

void Box::put(const QString& key, const Value& value, Durability durability) {
  putAll(ValueMap{{key, value}}, durability);
}

void Box::putAll(const ValueMap& entries, Durability durability) {
  if (entries.isEmpty()) return;
  std::vector<QByteArray> encoded;
  // Encoding comes first, so an exception here starts no transaction. The loop below walks the
  // same map in the same order, which keeps encoded[i] matched to its key.
  for (const auto& [key, value] : entries) encoded.push_back(encodeValue(value));
  db_->runTransaction([&] {
    SqliteRun q = db_->statement(sql_.upsert);
    int i = 0;
    for (const auto& [key, value] : entries) {
      q.bind(1, key).bind(2, encoded[i++]).exec();
      q.reset();
    }
  }, durability);
  notify(entries.keys());
}

bool Box::remove(const QString& key) { return removeAll({key}) > 0; }

int Box::removeAll(const QStringList& keys) {
  if (keys.isEmpty()) return 0;
  int removed = 0;
  QStringList gone;
  db_->runTransaction([&] {
    SqliteRun q = db_->statement(sql_.remove);
    for (const QString& key : keys) {
      q.bind(1, key).exec();
      // A key listed twice is deleted the first time and changes no row the second: {a, a} with a
      // stored returns 1 and gives one notice.
      if (db_->changedRows() > 0) {
        ++removed;
        gone << key;
      }
      q.reset();
    }
  });
  notify(gone);
  return removed;
}

int Box::removeByPrefixes(const QStringList& prefixes) {
  if (prefixes.isEmpty()) return 0;
  QStringList gone;
  db_->runTransaction([&] {
    // Prefixes may overlap: abc matches both a and ab, yet must be counted and reported once.
    QSet<QString> seen;
    {
      SqliteRun select = db_->statement(sql_.selectByPrefix);
      for (const QString& prefix : prefixes) {
        select.bind(1, prefix);
        while (select.next()) {
          const QString key = select.text(0);
          if (!seen.contains(key)) {
            seen.insert(key);
            gone << key;
          }
        }
        select.reset();
      }
    }
    // Deleting starts after all matches are gathered, so the select above does not walk a table
    // that is changing under it.
    SqliteRun del = db_->statement(sql_.remove);
    for (const QString& key : gone) {
      del.bind(1, key).exec();
      del.reset();
    }
  });
  notify(gone);
  return static_cast<int>(gone.size());
}

int Box::clear() {
  QStringList gone;
  db_->runTransaction([&] {
    // Listed inside the transaction, whose write lock keeps another process from adding a key
    // between the listing and the delete.
    gone = keys();
    db_->statement(sql_.clear).exec();
  });
  notify(gone);
  return static_cast<int>(gone.size());
}

Subscription Box::watch(const QString& key, KeyCallback callback) {
  db_->checkThread();
  return watchers_->add(key, std::move(callback));
}

void Box::notify(const QStringList& keys) {
  for (const QString& key : keys) {
    if (!watchers_->has(key)) continue;
    std::optional<Value> value;
    try {
      // Read just before the callbacks run, so a key that an earlier callback wrote again is
      // reported with its newer value.
      value = get(key);
    } catch (const std::exception& ex) {
      // The write has committed; a value that cannot be read back is the
      // reader's problem, not a failure of the write.
      qWarning() << "localdb: box" << name_ << "cannot read" << key << "for its watchers:" << ex.what();
      continue;
    }
    watchers_->fire(key, value);
  }
}

}  // namespace zk::localdb
