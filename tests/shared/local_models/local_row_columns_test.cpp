/*
 * Tests the column table that maps a record type to database rows and back. Column types and
 * nullability are derived from the member types, and the same table yields the declarations, the
 * row values and the rebuilt record. A made-up record covers the supported kinds of member, after
 * which the real cached and local records are checked against their schemas.
 */
#include "shared/local_models/local_row_columns.h"

#include <gtest/gtest.h>

#include <tuple>

#include "shared/local_models/cached_bill.h"
#include "shared/local_models/cached_customer.h"
#include "shared/local_models/local_record_rows.h"

namespace zk {
namespace {

// Has a plain and an optional member for text, integer and time, plus a double, a bool and a
// computed value. rowId is not listed among the columns; it travels as the row's own id.
struct Sample {
  std::optional<std::int64_t> rowId;
  QString name;
  std::optional<QString> note;
  std::int64_t count = 0;
  std::optional<std::int64_t> version;
  double amount = 0.0;
  bool flagged = false;
  DateTime at;
  std::optional<DateTime> until;
  bool positive() const { return count > 0; }
};

// The static table is built once, so the returned reference stays valid between calls. The order
// of the list is also the order of declarations and of row values, which the tests compare.
const localrow::RowColumns<Sample>& sampleColumns() {
  using localrow::column;
  using R = Sample;
  static const localrow::RowColumns<R> columns{
      column<&R::name>("name"),       column<&R::note>("note"),       column<&R::count>("count"),
      column<&R::version>("version"), column<&R::amount>("amount"),   column<&R::flagged>("flagged"),
      column<&R::at>("at"),           column<&R::until>("until"),     localrow::derivedColumn<&R::positive>("positive"),
  };
  return columns;
}

TEST(LocalRowColumnsTest, DeclarationsFollowTheMemberTypes) {
  using localdb::ColumnType;
  const std::vector<localdb::Column> declared = sampleColumns().declarations();
  // The flag comes from std::optional: count and version are both Int64, but version may be null.
  // The derived column takes its type from the return type of positive().
  const std::vector<std::tuple<QString, ColumnType, bool>> expected{
      {"name", ColumnType::Text, false},    {"note", ColumnType::Text, true},         {"count", ColumnType::Int64, false},
      {"version", ColumnType::Int64, true}, {"amount", ColumnType::Double, false},     {"flagged", ColumnType::Bool, false},
      {"at", ColumnType::DateTime, false},  {"until", ColumnType::DateTime, true},    {"positive", ColumnType::Bool, false},
  };
  // Stops the test on a mismatch, since the loop indexes declared by the length of expected.
  ASSERT_EQ(declared.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(declared[i].name, std::get<0>(expected[i]));
    EXPECT_EQ(declared[i].type, std::get<1>(expected[i])) << declared[i].name.toStdString();
    EXPECT_EQ(declared[i].optional, std::get<2>(expected[i])) << declared[i].name.toStdString();
  }
}

TEST(LocalRowColumnsTest, RowsRoundTripWithAndWithoutValues) {
  Sample full;
  full.rowId = 7;
  full.name = "Rice";
  full.note = "bag";
  full.count = 3;
  full.version = 12;
  full.amount = 2.5;
  full.flagged = true;
  full.at = DateTime::utc(2024, 5, 2, 1, 2, 3, 4);
  full.until = DateTime::utc(2024, 6, 1, 0, 0, 0, 0);
  const localdb::Row row = sampleColumns().toRow(full);
  // The id sits beside the values, so it does not appear among the keys below.
  EXPECT_EQ(row.id, 7);
  EXPECT_EQ(row.values.keys(), QStringList({"name", "note", "count", "version", "amount", "flagged", "at", "until",
                                            "positive"}));
  // Computed from count, 3 > 0, at the time of writing. Sample has no member to take it back, so
  // reading relies on count alone.
  EXPECT_TRUE(row["positive"].toBool());
  const Sample back = sampleColumns().fromRow(row);
  EXPECT_EQ(back.rowId, std::optional<std::int64_t>(7));
  EXPECT_EQ(back.name, "Rice");
  EXPECT_EQ(back.note, std::optional<QString>("bag"));
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.version, std::optional<std::int64_t>(12));
  EXPECT_EQ(back.amount, 2.5);
  EXPECT_TRUE(back.flagged);
  EXPECT_EQ(back.at.microsecondsSinceEpoch(), full.at.microsecondsSinceEpoch());
  // until is dereferenced next, so an empty optional must end the test here.
  ASSERT_TRUE(back.until);
  EXPECT_EQ(back.until->microsecondsSinceEpoch(), full.until->microsecondsSinceEpoch());

  // A record never written has no row id; its empty optionals stay empty.
  const localdb::Row bare = sampleColumns().toRow(Sample{});
  // Id 0 stands for a record without a row, and fromRow turns it back into an empty optional
  // instead of a row id of 0.
  EXPECT_EQ(bare.id, 0);
  EXPECT_TRUE(bare["note"].isNull());
  EXPECT_TRUE(bare["version"].isNull());
  EXPECT_TRUE(bare["until"].isNull());
  const Sample empty = sampleColumns().fromRow(bare);
  EXPECT_FALSE(empty.rowId);
  EXPECT_FALSE(empty.note);
  EXPECT_FALSE(empty.version);
  EXPECT_FALSE(empty.until);
}

// Every collection's rows carry exactly the columns its schema declares.
TEST(LocalRowColumnsTest, RowsCarryTheirSchemasColumns) {
  // Lists the schema's names in declared order. QStringList equality compares positions too, so a
  // column in the wrong place fails as well as a missing one.
  const auto names = [](const localdb::CollectionSchema& s) {
    QStringList out;
    for (const localdb::Column& c : s.columns) out << c.name;
    return out;
  };
  // Default records are enough, because empty optionals still appear in the row as nulls and the
  // set of keys does not depend on the values.
  EXPECT_EQ(CachedBill{}.toRow().values.keys(), names(CachedBill::schema()));
  EXPECT_EQ(CachedCustomer{}.toRow().values.keys(), names(CachedCustomer::schema()));
  // Skips the first eight columns and pins the names and order of those that close the customer
  // schema.
  EXPECT_EQ(names(CachedCustomer::schema()).mid(8), QStringList({"sourceVersion", "sourceUpdatedAt", "cachedAt",
                                                                  "isDeleted", "deletedAt"}));
  EXPECT_EQ(localrecords::toRow(SyncQueueItem{}).values.keys(), names(localrecords::syncQueueSchema()));
  EXPECT_EQ(localrecords::toRow(LocalAppMeta{}).values.keys(), names(localrecords::appMetaSchema()));
}

}  // namespace
}  // namespace zk
