// The declaration of a collection of the local database: its name, its typed
// columns and its indexes. Every collection also has the 64-bit row id "id",
// given by the database on insert and never reused.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zk::localdb {

enum class ColumnType {
  Text,      // QString
  Int64,     // std::int64_t
  Double,    // double (an integer value is accepted and stored as a double)
  Bool,      // bool
  DateTime,  // an instant: stored as microseconds since the epoch (UTC), read back as a UTC QDateTime
  Bytes,     // QByteArray (for example a JSON payload kept as bytes)
};

struct Column {
  QString name = {};
  ColumnType type = ColumnType::Text;
  // An optional column may be empty (it reads back as a null Value). A
  // required column stored without a value reads back as the type's zero: empty
  // text, 0, 0.0, false, the epoch, empty bytes.
  bool optional = false;
};

struct Index {
  QStringList columns = {};
  // A unique index makes put() replace the row that holds the same key (see
  // Database::put). Rows whose key holds an empty value never clash.
  bool unique = false;
  // Empty: the columns joined with "_" ("ownerUserId_businessId_billId").
  QString name = {};

  QString effectiveName() const { return name.isEmpty() ? columns.join(QLatin1Char('_')) : name; }
};

struct CollectionSchema {
  QString name = {};
  std::vector<Column> columns = {};
  std::vector<Index> indexes = {};

  const Column* column(const QString& columnName) const {
    for (const Column& c : columns)
      if (c.name == columnName) return &c;
    return nullptr;
  }
};

}  // namespace zk::localdb
