/*
 * Keeps one store per database file while somebody holds it, and one box per name within it.
 * Database::open settles which file a folder means, and the path it reports is the key under which
 * the store is shared. The table holds stores weakly, whereas a store holds its database and boxes
 * strongly.
 */
#include "platform/localdb/key_value_store.h"

#include "platform/localdb/database.h"

namespace zk::localdb {

namespace {

QHash<QString, std::weak_ptr<KeyValueStore>>& openStores() {
  static QHash<QString, std::weak_ptr<KeyValueStore>> stores;
  return stores;
}

}  // namespace

std::shared_ptr<KeyValueStore> KeyValueStore::open(const QString& folder) {
  auto db = Database::open(QStringLiteral("boxes"), {}, folder);
  auto& stores = openStores();
  // An entry whose last holder has gone locks to null, and the insert below then overwrites it.
  if (auto existing = stores.value(db->filePath()).lock()) return existing;
  auto store = std::make_shared<KeyValueStore>(db);
  stores.insert(db->filePath(), store);
  return store;
}

QCoro::Task<std::shared_ptr<KeyValueStore>> KeyValueStore::openAsync(QString folder) { co_return open(folder); }

KeyValueStore::KeyValueStore(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::shared_ptr<Box> KeyValueStore::openBox(const QString& name) {
  if (auto existing = boxes_.value(name)) return existing;
  auto box = std::make_shared<Box>(db_, name);
  boxes_.insert(name, box);
  return box;
}

std::shared_ptr<Box> KeyValueStore::box(const QString& name) const { return boxes_.value(name); }

const QString& KeyValueStore::filePath() const { return db_->filePath(); }

}  // namespace zk::localdb
