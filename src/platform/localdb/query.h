// Rows and queries of the local database.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/value/value.h"

namespace zk::localdb {

// One row of a collection: its row id and its columns by name. A row read from
// the database holds every declared column in declared order (null for an
// empty optional column). A row to write may leave columns out; an id of 0 (or
// below) asks the database for a new id.
struct Row {
  std::int64_t id = 0;
  ValueMap values = {};

  const Value& operator[](const QString& column) const { return values.value(column); }
};

// One condition on a column; the conditions of a query must all hold. The
// column "id" names the row id. Text compares exactly (case-sensitive).
struct Filter {
  enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In, IsNull, NotNull, Contains };

  QString column = {};
  Op op = Op::Equal;
  Value value = {};       // for the comparisons; Equal with a null value means "is empty"
  ValueList values = {};  // for In (an empty list matches nothing)

  static Filter eq(QString column, Value v) { return {std::move(column), Op::Equal, std::move(v), {}}; }
  // Also holds for an empty column (an empty value differs from every value).
  static Filter ne(QString column, Value v) { return {std::move(column), Op::NotEqual, std::move(v), {}}; }
  static Filter lt(QString column, Value v) { return {std::move(column), Op::Less, std::move(v), {}}; }
  static Filter le(QString column, Value v) { return {std::move(column), Op::LessOrEqual, std::move(v), {}}; }
  static Filter gt(QString column, Value v) { return {std::move(column), Op::Greater, std::move(v), {}}; }
  static Filter ge(QString column, Value v) { return {std::move(column), Op::GreaterOrEqual, std::move(v), {}}; }
  static Filter in(QString column, ValueList vs) { return {std::move(column), Op::In, {}, std::move(vs)}; }
  // A text column holding `v` somewhere in it (exact, case-sensitive).
  static Filter contains(QString column, Value v) { return {std::move(column), Op::Contains, std::move(v), {}}; }
  static Filter isNull(QString column) { return {std::move(column), Op::IsNull, {}, {}}; }
  static Filter notNull(QString column) { return {std::move(column), Op::NotNull, {}, {}}; }
};

struct Sort {
  QString column = {};  // "id" for the row id
  bool descending = false;
};

// Rows come back in the sort order given, then in ascending row-id order (so
// a query without a sort returns rows in row-id order, and paging on a sort
// column plus the id is stable). Empty values sort first when ascending.
struct Query {
  std::vector<Filter> filters = {};
  std::vector<Sort> sort = {};
  std::optional<int> limit = {};
  int offset = 0;
  // The columns to read (the row id always comes); empty reads every column.
  // A row read this way holds only these columns.
  std::vector<QString> columns = {};
};

}  // namespace zk::localdb
