// The embedded key-value store: named boxes kept in one SQLite file
// ("boxes.sqlite") in a folder, one table per box, on the same engine as the
// object database (WAL, synchronous=FULL unless a write says it is a cache,
// UI thread only).
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/localdb/box.h"

namespace zk::localdb {

class Database;

class KeyValueStore {
 public:
  // The store of `folder` (default: Database::defaultFolder()), opened once
  // per process: a second open of the same folder returns the same store.
  static std::shared_ptr<KeyValueStore> open(const QString& folder = {});
  static QCoro::Task<std::shared_ptr<KeyValueStore>> openAsync(QString folder = {});

  explicit KeyValueStore(std::shared_ptr<Database> db);

  // Opens (creating when missing) the box `name`: letters, digits and "_".
  // The same name gives the same box.
  std::shared_ptr<Box> openBox(const QString& name);
  // The box when it has been opened, else null.
  std::shared_ptr<Box> box(const QString& name) const;

  const QString& filePath() const;

 private:
  std::shared_ptr<Database> db_;
  QHash<QString, std::shared_ptr<Box>> boxes_;
};

}  // namespace zk::localdb
