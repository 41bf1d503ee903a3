#include "platform/localdb/box.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "platform/localdb/database.h"
#include "platform/localdb/value_codec.h"

namespace zk::localdb {

Box::Box(std::shared_ptr<Database> db, QString name)
    : db_(std::move(db)),
      name_(std::move(name)),
      watchers_(std::make_shared<detail::WatchList<const std::optional<Value>&>>()) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!re.match(name_).hasMatch())
    throw LocalDbException(QStringLiteral("invalid-name"), QStringLiteral("not a box name: %1").arg(name_));
  table_ = QStringLiteral("\"box_%1\"").arg(name_);
  db_->runTransaction([&] {
    db_->execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "\"key\" TEXT NOT NULL UNIQUE, \"value\" BLOB NOT NULL)")
                     .arg(table_));
  });
}

std::optional<Value> Box::get(const QString& key) const {
  db_->checkThread();
  auto q = db_->statement(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = ?").arg(table_));
  q->bindValue(0, key);
  db_->exec(*q);
  std::optional<QByteArray> bytes;
  if (q->next()) bytes = q->value(0).toByteArray();
  q->finish();
  if (!bytes) return std::nullopt;
  return decodeValue(*bytes);
}

bool Box::contains(const QString& key) const {
  db_->checkThread();
  auto q = db_->statement(QStringLiteral("SELECT 1 FROM %1 WHERE \"key\" = ?").arg(table_));
  q->bindValue(0, key);
  db_->exec(*q);
  const bool found = q->next();
  q->finish();
  return found;
}

QStringList Box::keys() const {
  db_->checkThread();
  auto q = db_->statement(QStringLiteral("SELECT \"key\" FROM %1 ORDER BY \"id\"").arg(table_));
  db_->exec(*q);
  QStringList out;
  while (q->next()) out << q->value(0).toString();
  q->finish();
  return out;
}

ValueMap Box::toMap() const {
  db_->checkThread();
  auto q = db_->statement(QStringLiteral("SELECT \"key\", \"value\" FROM %1 ORDER BY \"id\"").arg(table_));
  db_->exec(*q);
  std::vector<std::pair<QString, QByteArray>> raw;
  while (q->next()) raw.emplace_back(q->value(0).toString(), q->value(1).toByteArray());
  q->finish();
  ValueMap out;
  for (const auto& [key, bytes] : raw) out.insert(key, decodeValue(bytes));
  return out;
}

int Box::size() const {
  db_->checkThread();
  auto q = db_->statement(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table_));
  db_->exec(*q);
  const int n = q->next() ? q->value(0).toInt() : 0;
  q->finish();
  return n;
}

void Box::put(const QString& key, const Value& value) { putAll(ValueMap{{key, value}}); }

void Box::putAll(const ValueMap& entries) {
  if (entries.isEmpty()) return;
  std::vector<QByteArray> encoded;
  for (const auto& [key, value] : entries) encoded.push_back(encodeValue(value));
  db_->runTransaction([&] {
    // An upsert keeps the row, and so the key's place in the order.
    auto q = db_->statement(QStringLiteral("INSERT INTO %1 (\"key\", \"value\") VALUES (?, ?) "
                                           "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\"")
                                .arg(table_));
    int i = 0;
    for (const auto& [key, value] : entries) {
      q->bindValue(0, key);
      q->bindValue(1, encoded[i++]);
      db_->exec(*q);
      q->finish();
    }
  });
  notify(entries.keys());
}

bool Box::remove(const QString& key) { return removeAll({key}) > 0; }

int Box::removeAll(const QStringList& keys) {
  if (keys.isEmpty()) return 0;
  int removed = 0;
  QStringList gone;
  db_->runTransaction([&] {
    auto q = db_->statement(QStringLiteral("DELETE FROM %1 WHERE \"key\" = ?").arg(table_));
    for (const QString& key : keys) {
      q->bindValue(0, key);
      db_->exec(*q);
      if (q->numRowsAffected() > 0) {
        ++removed;
        gone << key;
      }
      q->finish();
    }
  });
  notify(gone);
  return removed;
}

int Box::removeByPrefixes(const QStringList& prefixes) {
  if (prefixes.isEmpty()) return 0;
  QStringList gone;
  db_->runTransaction([&] {
    // substr() and length() both count characters, so this is an exact
    // "starts with" (LIKE would treat "_" and "%" as wildcards and ignore case).
    auto select = db_->statement(
        QStringLiteral("SELECT \"key\" FROM %1 WHERE substr(\"key\", 1, length(?)) = ? ORDER BY \"id\"").arg(table_));
    QSet<QString> seen;
    for (const QString& prefix : prefixes) {
      select->bindValue(0, prefix);
      select->bindValue(1, prefix);
      db_->exec(*select);
      while (select->next()) {
        const QString key = select->value(0).toString();
        if (!seen.contains(key)) {
          seen.insert(key);
          gone << key;
        }
      }
      select->finish();
    }
    auto del = db_->statement(QStringLiteral("DELETE FROM %1 WHERE \"key\" = ?").arg(table_));
    for (const QString& key : gone) {
      del->bindValue(0, key);
      db_->exec(*del);
      del->finish();
    }
  });
  notify(gone);
  return static_cast<int>(gone.size());
}

int Box::clear() {
  QStringList gone;
  db_->runTransaction([&] {
    gone = keys();
    db_->execSql(QStringLiteral("DELETE FROM %1").arg(table_));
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
