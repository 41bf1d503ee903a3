// One box of the key-value store: text keys in their own order (the order in
// which they were first written), each holding a Value of any kind.
//
// Reads are synchronous and read the file. Writes are synchronous too: each
// call is one transaction, committed before it returns, so the keys of a batch
// change together or not at all. Key watchers are told after the commit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/localdb/durability.h"
#include "platform/localdb/subscription.h"
#include "platform/value/value.h"

namespace zk::localdb {

class Database;

class Box {
 public:
  // Opened through KeyValueStore::openBox.
  Box(std::shared_ptr<Database> db, QString name);
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  const QString& name() const { return name_; }

  // nullopt when the key is missing (a stored null is a null Value).
  std::optional<Value> get(const QString& key) const;
  bool contains(const QString& key) const;
  QStringList keys() const;
  // Every entry, in key order.
  ValueMap toMap() const;
  int size() const;

  // Writing an existing key keeps its place in the key order. A value the
  // program can make again (a cache) is written Unflushed: no wait for the
  // disk on the UI thread.
  void put(const QString& key, const Value& value, Durability durability = Durability::Flushed);
  void putAll(const ValueMap& entries, Durability durability = Durability::Flushed);
  // Returns whether the key existed.
  bool remove(const QString& key);
  // Returns how many of the keys existed.
  int removeAll(const QStringList& keys);
  // Deletes every key that starts with one of the prefixes (compared exactly);
  // returns how many. An empty list deletes nothing.
  int removeByPrefixes(const QStringList& prefixes);
  int clear();

  // Calls `callback` after every commit that wrote or deleted `key`, with the
  // key's value then (nullopt when it is gone).
  using KeyCallback = std::function<void(const std::optional<Value>&)>;
  Subscription watch(const QString& key, KeyCallback callback);

 private:
  void notify(const QStringList& keys);

  std::shared_ptr<Database> db_;
  QString name_;
  // The statements on the box's table, written once.
  struct Statements {
    QByteArray get, contains, keys, entries, size, upsert, remove, selectByPrefix, clear;
  };
  Statements sql_;
  std::shared_ptr<detail::WatchList<const std::optional<Value>&>> watchers_;
};

}  // namespace zk::localdb
