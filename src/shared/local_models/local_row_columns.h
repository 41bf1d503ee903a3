// The columns of a record kept in the local database, each bound to the
// member it holds: one list gives the collection's column declarations and
// turns the record into its row and back, so that the three never drift
// apart. A member's C++ type gives the column's type and whether it may be
// empty (a std::optional member may).
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "platform/value/value.h"
#include "shared/local_models/local_row_values.h"
#include "shared/models/date_time.h"

namespace zk::localrow {

// How a member type goes into a column and comes back out of it.
template <typename T>
struct ColumnCodec;

template <>
struct ColumnCodec<QString> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Text;
  static constexpr bool optional = false;
  static Value write(const QString& v) { return v; }
  static QString read(const Value& v) { return v.toString(); }
};
template <>
struct ColumnCodec<std::optional<QString>> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Text;
  static constexpr bool optional = true;
  static Value write(const std::optional<QString>& v) { return text(v); }
  static std::optional<QString> read(const Value& v) { return optText(v); }
};
template <>
struct ColumnCodec<std::int64_t> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Int64;
  static constexpr bool optional = false;
  static Value write(std::int64_t v) { return v; }
  static std::int64_t read(const Value& v) { return v.toInt(); }
};
template <>
struct ColumnCodec<std::optional<std::int64_t>> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Int64;
  static constexpr bool optional = true;
  static Value write(const std::optional<std::int64_t>& v) { return integer(v); }
  static std::optional<std::int64_t> read(const Value& v) { return optInt(v); }
};
template <>
struct ColumnCodec<double> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Double;
  static constexpr bool optional = false;
  static Value write(double v) { return v; }
  static double read(const Value& v) { return v.toDouble(); }
};
template <>
struct ColumnCodec<bool> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::Bool;
  static constexpr bool optional = false;
  static Value write(bool v) { return v; }
  static bool read(const Value& v) { return v.toBool(); }
};
template <>
struct ColumnCodec<DateTime> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::DateTime;
  static constexpr bool optional = false;
  static Value write(const DateTime& v) { return time(v); }
  static DateTime read(const Value& v) { return reqTime(v); }
};
template <>
struct ColumnCodec<std::optional<DateTime>> {
  static constexpr localdb::ColumnType type = localdb::ColumnType::DateTime;
  static constexpr bool optional = true;
  static Value write(const std::optional<DateTime>& v) { return time(v); }
  static std::optional<DateTime> read(const Value& v) { return optTime(v); }
};

// One column of Record's row. A column without `read` is written from the
// record but not read back (a value derived from other members).
template <typename Record>
struct RowColumn {
  localdb::Column column;
  Value (*write)(const Record&) = nullptr;
  void (*read)(Record&, const Value&) = nullptr;
};

namespace detail {
template <typename MemberPointer>
struct MemberOf;
template <typename Record, typename Member>
struct MemberOf<Member Record::*> {
  using record = Record;
  using type = Member;
};
template <typename Record, typename Result>
struct MemberOf<Result (Record::*)() const> {
  using record = Record;
  using type = Result;
};
}  // namespace detail

// The column `name` holding the data member `member`.
template <auto member>
RowColumn<typename detail::MemberOf<decltype(member)>::record> column(const char* name) {
  using Record = typename detail::MemberOf<decltype(member)>::record;
  using Codec = ColumnCodec<typename detail::MemberOf<decltype(member)>::type>;
  return {{QString::fromLatin1(name), Codec::type, Codec::optional},
          [](const Record& r) { return Codec::write(r.*member); },
          [](Record& r, const Value& v) { r.*member = Codec::read(v); }};
}

// The column `name` holding what the const member function `getter` gives;
// it is written only.
template <auto getter>
RowColumn<typename detail::MemberOf<decltype(getter)>::record> derivedColumn(const char* name) {
  using Record = typename detail::MemberOf<decltype(getter)>::record;
  using Codec = ColumnCodec<typename detail::MemberOf<decltype(getter)>::type>;
  return {{QString::fromLatin1(name), Codec::type, Codec::optional},
          [](const Record& r) { return Codec::write((r.*getter)()); },
          nullptr};
}

// The columns a mirrored backend record ends with: the version and update
// time of the copy it was made from, when it was cached, and its deletion.
template <typename Record>
std::vector<RowColumn<Record>> mirrorStateColumns() {
  return {column<&Record::sourceVersion>("sourceVersion"), column<&Record::sourceUpdatedAt>("sourceUpdatedAt"),
          column<&Record::cachedAt>("cachedAt"), column<&Record::isDeleted>("isDeleted"),
          column<&Record::deletedAt>("deletedAt")};
}

// The columns of a record with a `rowId` member (none until first written).
template <typename Record>
class RowColumns {
 public:
  RowColumns(std::initializer_list<RowColumn<Record>> columns) : columns_(columns) {}
  // The record's own columns, then `tail` (such as mirrorStateColumns()).
  RowColumns(std::initializer_list<RowColumn<Record>> columns, const std::vector<RowColumn<Record>>& tail)
      : columns_(columns) {
    columns_.insert(columns_.end(), tail.begin(), tail.end());
  }

  std::vector<localdb::Column> declarations() const {
    std::vector<localdb::Column> out;
    out.reserve(columns_.size());
    for (const RowColumn<Record>& c : columns_) out.push_back(c.column);
    return out;
  }

  // With a row id, writing the row replaces that row; without, it adds one.
  localdb::Row toRow(const Record& record) const {
    ValueMap values;
    values.reserve(static_cast<qsizetype>(columns_.size()));
    for (const RowColumn<Record>& c : columns_) values.append(c.column.name, c.write(record));
    return localdb::Row{record.rowId.value_or(0), std::move(values)};
  }

  Record fromRow(const localdb::Row& row) const {
    Record record;
    record.rowId = rowIdOf(row);
    for (const RowColumn<Record>& c : columns_)
      if (c.read) c.read(record, row[c.column.name]);
    return record;
  }

 private:
  std::vector<RowColumn<Record>> columns_;
};

}  // namespace zk::localrow
