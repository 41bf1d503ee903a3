/*
 * Checks the inventory's summary and sort orders as plain functions, then the controller that
 * publishes them as state. Data reaches the controller from the local mirror, which the last test
 * fills before loading. Removals go through the repository to the backend, so that test also has
 * to store the products there. A failed removal is both thrown to the caller and kept in the
 * state, with the list untouched.
 */
#include <gtest/gtest.h>

#include "features/inventory/domain/providers/inventory_controller.h"
#include "features/inventory/inventory_fixture.h"

namespace zk {
namespace {

using test::InventoryTest;
using test::runTask;
using test::waitUntil;

// The alert level is changed after product() has filled the record, so the derived fields are
// worked out last; otherwise the low-stock flag could belong to the old level.
Product item(const QString& id, std::int64_t stock, std::int64_t alert = 5) {
  Product p = InventoryTest::product(id, stock);
  p.minimumStockAlert = alert;
  return p.withDerivedFields();
}

TEST(InventorySummaryTest, CountsLowAndOutOfStockApartAndAddsStockValues) {
  std::vector<Product> list{item("a", 0), item("b", 3), item("c", 9)};
  // The flag alone covers a and b, since a product with no stock is low as well. The summary
  // separates the two: a counts as out of stock and no longer as low.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Product& p) { return p.isLowStock; }), 2);
  Product unvalued = item("d", 4);
  unvalued.purchasePrice = 2.5;
  unvalued.stockValue = 0;  // counted as stock x cost
  Product valued = item("e", 100);
  valued.stockValue = 12.34;  // counted as it is
  Product inactive = item("f", 1);
  inactive.isActive = false;
  Product deleted = item("g", 0);
  deleted.isDeleted = true;
  list.insert(list.end(), {unvalued, valued, inactive, deleted});
  const InventorySummary s = InventorySummary::fromProducts(list);
  // Products a to e count; the inactive f and the deleted g are left out of each figure.
  EXPECT_EQ(s.totalProducts, 5);
  EXPECT_EQ(s.lowStockCount, 2);  // b and d
  EXPECT_EQ(s.outOfStockCount, 1);
  // In order a to e with a cost of 10 for the first three: 0, 3 x 10, 9 x 10, 4 x 2.5 worked out
  // from the cost, and the stored 12.34.
  EXPECT_DOUBLE_EQ(s.totalValue, 0 + 30 + 90 + 10 + 12.34);

  InventoryState state;
  state.products = list;
  EXPECT_EQ(state.productCount(), 7);  // every entry without a summary
  EXPECT_EQ(state.lowStockCount(), 3);
  // Once a summary is present it takes precedence over counting the list, so the inactive and the
  // deleted product drop out.
  state.summary = s;
  EXPECT_EQ(state.productCount(), 5);
}

// Ties go by ascending id in the descending orders too: "Apple" (p1) and "apple" (p3) are equal
// when case is ignored, and p1 comes before p3 in both name orders. Sorting ascending and
// reversing the list would break this.
TEST(InventorySortTest, EachOrderBreaksTiesByProductId) {
  auto named = [](const QString& id, const QString& name, std::int64_t stock, double price, int minute) {
    Product p = item(id, stock);
    p.name = name;
    p.sellingPrice = price;
    p.updatedAt = DateTime::utc(2024, 5, 1, 6, minute);
    return p;
  };
  const std::vector<Product> list{named("p3", "apple", 5, 10, 1), named("p1", "Apple", 5, 20, 3),
                                  named("p2", "banana", 1, 10, 2)};
  struct Case {
    InventorySort sort;
    QStringList ids;
  };
  const Case cases[] = {
      {InventorySort::recent, {"p1", "p2", "p3"}},    {InventorySort::nameAsc, {"p1", "p3", "p2"}},
      {InventorySort::nameDesc, {"p2", "p1", "p3"}},  {InventorySort::stockLow, {"p2", "p1", "p3"}},
      {InventorySort::stockHigh, {"p1", "p3", "p2"}}, {InventorySort::priceLow, {"p2", "p3", "p1"}},
      {InventorySort::priceHigh, {"p1", "p2", "p3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(inventorySortLabel(c.sort).toStdString());
    QStringList ids;
    for (const Product& p : applyInventoryLocalView(list, {}, InventoryTab::all, c.sort)) ids << p.productId;
    EXPECT_EQ(ids, c.ids);
  }
  // The labels are compared in the order allInventorySorts() gives them, so reordering the choices
  // fails here as well as renaming one.
  QStringList labels;
  for (InventorySort s : allInventorySorts()) labels << inventorySortLabel(s);
  EXPECT_EQ(labels, (QStringList{"Newest Updated", "Name A-Z", "Name Z-A", "Stock Low to High", "Stock High to Low",
                                 "Price Low to High", "Price High to Low"}));
}

TEST_F(InventoryTest, TheControllerFollowsTheMirrorAndKeepsARemovalFailure) {
  // The products go into the mirror alone. The list can be shown from there while the backend has
  // no product documents yet.
  runTask(cache().cacheProducts({item("p1", 5), item("p2", 0)}));
  InventoryController controller(repository);
  controller.loadInitial();
  ASSERT_TRUE(waitUntil([&] { return controller.state().products.size() == 2; }));
  EXPECT_FALSE(controller.state().isLoading);
  ASSERT_TRUE(controller.state().summary);
  EXPECT_EQ(controller.state().summary->outOfStockCount, 1);

  // A refresh keeps the list on screen, without a summary until the next list.
  controller.loadInitial();
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_EQ(controller.state().products.size(), 2u);

  // The removal check asks the backend and not the mirror. Without this document it would fail
  // with "product-not-found" instead of the stock error.
  store(item("p1", 5));
  EXPECT_THROW(runTask(controller.canHardDeleteProduct("p1")), AppException);
  ASSERT_TRUE(controller.state().error);
  EXPECT_EQ(controller.state().error->code, QString("product-has-stock"));
  EXPECT_EQ(controller.state().products.size(), 2u);

  store(item("p2", 0));
  // A check that succeeds clears the error left by the one before.
  EXPECT_TRUE(runTask(controller.canHardDeleteProduct("p2")));
  EXPECT_FALSE(controller.state().error);
  runTask(controller.hardDeleteProduct("p2"));
  // Checked straight after the removal, without waiting: the list and its summary have to be up to
  // date when the task ends.
  ASSERT_EQ(controller.state().products.size(), 1u);
  EXPECT_EQ(controller.state().summary->totalProducts, 1);
}

}  // namespace
}  // namespace zk
