/*
 * Tests the inventory repository against the embedded backend, with stock changes, their movements
 * and the local mirror checked from outside. A write passes the network check, then the rules for
 * its input, then a transaction that updates the product and adds a movement where stock changes;
 * the low-stock check follows. Tests seed documents directly with store(), act through the
 * repository, and read the backend with stored() and movements() or the mirror with cache().
 * Refusals are compared by code, and mostly by message too, since several tests fix which rule is
 * reported first.
 */
#include <gtest/gtest.h>

#include "features/inventory/inventory_fixture.h"

namespace zk {
namespace {

using test::InventoryTest;
using test::runTask;

TEST_F(InventoryTest, CreationWritesTheOpeningStockAsOneMovement) {
  // With no opening stock there is nothing to record, so no movement is written. The product is
  // low at once, as 0 is below its alert level of 5.
  const Product empty = runTask(repository->createProduct(product("p0", 0)));
  EXPECT_EQ(empty.version, 1);
  EXPECT_TRUE(empty.isLowStock);
  EXPECT_TRUE(movements().empty());

  Product given = product("p12", 12);
  given.purchasePrice = 19.99;
  // The version and the editor given by the caller are overruled: a new product starts at version
  // 1 and belongs to the signed-in user. The creation time is kept as given, while the update time
  // comes from the clock.
  given.version = 7;
  given.updatedBy = "someone";
  const Product created = runTask(repository->createProduct(given));
  EXPECT_EQ(created.version, 1);
  EXPECT_EQ(created.updatedBy, "u1");
  // 12 x 19.99 = 239.88 has to match exactly, in the result and in the stored document, so the
  // value is rounded to cents before it is written.
  EXPECT_EQ(created.stockValue, 239.88);
  EXPECT_FALSE(created.isLowStock);
  EXPECT_EQ(created.updatedAt, DateTime::utc(2024, 5, 1, 12, 0));
  EXPECT_EQ(created.createdAt, at(0));
  const ValueMap doc = stored("p12");
  EXPECT_EQ(doc.value("version").toInt(), 1);
  EXPECT_EQ(doc.value("stockValue").toDouble(), 239.88);
  EXPECT_TRUE(doc.value("updatedAt").isTimestamp());

  const std::vector<ValueMap> all = movements();
  ASSERT_EQ(all.size(), 1u);
  const ValueMap& m = all.front();
  // The first id drawn, which shows that the product created without stock did not use one up.
  EXPECT_EQ(m.value("movementId").toString(), "m-1");
  EXPECT_EQ(m.value("type").toString(), "manual_add");
  EXPECT_EQ(m.value("quantity").toInt(), 12);
  EXPECT_EQ(m.value("previousStock").toInt(), 0);
  EXPECT_EQ(m.value("newStock").toInt(), 12);
  EXPECT_EQ(m.value("referenceId").toString(), "p12");
  EXPECT_EQ(m.value("referenceType").toString(), "product_opening_stock");
  EXPECT_EQ(m.value("notes").toString(), "Opening stock");
  EXPECT_EQ(m.value("createdBy").toString(), "u1");

  // The mirror holds what was stored.
  const auto mirrored = runTask(cache().getCachedProduct("p12"));
  ASSERT_TRUE(mirrored);
  // The whole product is compared, so a field lost or changed on its way through the mirror shows
  // up here.
  EXPECT_EQ(*mirrored, created);
  // The low-stock check saw both stored products.
  ASSERT_EQ(notifications->seen.size(), 2u);
  EXPECT_EQ(notifications->seen.back(), created);
}

TEST_F(InventoryTest, DerivedValuesAreWorkedOutWhateverTheDocumentSays) {
  struct Case {
    std::int64_t stock;
    double cost;
    std::int64_t alert;
    bool low;
    double value;
  };
  // Stock equal to the alert level is low: 5 against 5 is, 6 against 5 is not. With an alert level
  // of 0 an empty product still counts as low.
  const Case cases[] = {
      {3, 0.35, 5, true, 1.05},  // 3 x 0.35 x 100 is a hair below 105
      {12, 19.99, 5, false, 239.88},
      {5, 1, 5, true, 5},
      {6, 1, 5, false, 6},
      {0, 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock);
    Product p = product("d", c.stock);
    p.purchasePrice = c.cost;
    p.minimumStockAlert = c.alert;
    // Both derived fields go into the document wrong, so a reader that trusted them would fail in
    // each case.
    p.isLowStock = !c.low;
    p.stockValue = 999;
    backend::DocumentSnapshot snapshot;
    snapshot.id = "d";
    snapshot.exists = true;
    snapshot.data = p.toJson();
    // The business comes from the argument, not from the document's own field.
    snapshot.data.insert("businessId", "elsewhere");
    const Product read = InventoryFirestoreService::readProduct(snapshot, "b1");
    EXPECT_EQ(read.isLowStock, c.low);
    EXPECT_EQ(read.stockValue, c.value);
    EXPECT_EQ(read.businessId, "b1");
  }
}

TEST_F(InventoryTest, DuplicateIdsAndBarcodesAreRefused) {
  store(product("p1", 4, "8901"));
  // The attempt carries a stock of 9. That no movement exists and the stored stock is still 4
  // shows that the refusal left both sides alone.
  const AppException sameId = failureOf(repository->createProduct(product("p1", 9)));
  EXPECT_EQ(sameId.codeOr(), "duplicate-product");
  EXPECT_EQ(sameId.message(), "Product already exists. Please try again.");
  EXPECT_TRUE(movements().empty());
  EXPECT_EQ(stored("p1").value("currentStock").toInt(), 4);

  // The code is compared trimmed; an inactive product still holds it.
  Product inactive = product("p1", 4, "8901");
  inactive.isActive = false;
  store(inactive);
  const AppException sameCode = failureOf(repository->createProduct(product("p2", 0, "  8901 ")));
  EXPECT_EQ(sameCode.codeOr(), "duplicate-barcode");
  EXPECT_EQ(sameCode.message(), "Another active product already uses this barcode.");
  EXPECT_FALSE(runTask(embedded->doc("businesses/b1/products/p2").get()).exists);

  // A product keeps its own code on update; a deleted product's code is free.
  Product own = product("p1", 4, "8901");
  own.name = "Renamed";
  // The code is found in the backend, but on the product being saved, so it does not count as a
  // duplicate.
  EXPECT_EQ(runTask(repository->updateProduct(own)).name, "Renamed");
  Product gone = product("p1", 4, "8901");
  gone.isDeleted = true;
  store(gone);
  EXPECT_NO_THROW(runTask(repository->createProduct(product("p3", 0, "8901"))));
}

// Walks through the refusals of an update and then one that succeeds. Stock is left to adjustments
// and the creation time to the first save; the rest of an edit is taken over.
TEST_F(InventoryTest, UpdatesAreRefusedInTheirOrderAndKeepStockAndCreation) {
  Product base = product("p1", 10);
  base.version = 3;
  base.createdAt = at(1);
  store(base);

  Product stale = base;
  // Version 2 was read before the stored version 3 existed, so saving it would overwrite a newer
  // edit.
  stale.version = 2;
  EXPECT_EQ(failureOf(repository->updateProduct(stale)).codeOr(), "inventory-conflict");
  Product restocked = base;
  restocked.currentStock = 11;
  const AppException blocked = failureOf(repository->updateProduct(restocked));
  EXPECT_EQ(blocked.codeOr(), "direct-stock-update-blocked");
  EXPECT_EQ(blocked.message(), "Use stock adjustment to change product stock.");
  EXPECT_EQ(failureOf(repository->updateProduct(product("missing"))).codeOr(), "product-not-found");

  Product edited = base;
  edited.name = "Edited";
  // Raising the alert level to the current stock of 10 has to turn the low-stock flag on, although
  // the stock itself has not moved.
  edited.minimumStockAlert = 10;
  edited.createdAt = at(30);
  edited.isActive = false;
  const Product updated = runTask(repository->updateProduct(edited));
  EXPECT_EQ(updated.version, 4);
  // The edit asked for at(30), but the stored at(1) wins.
  EXPECT_EQ(updated.createdAt.microsecondsSinceEpoch(), at(1).microsecondsSinceEpoch());
  EXPECT_EQ(updated.currentStock, 10);
  EXPECT_TRUE(updated.isLowStock);
  EXPECT_FALSE(updated.isActive);
  EXPECT_EQ(stored("p1").value("version").toInt(), 4);
  EXPECT_EQ(notifications->seen.back(), updated);

  // A product deleted elsewhere is refused before its version is compared.
  Product deleted = updated;
  deleted.isDeleted = true;
  store(deleted);
  // The stale copy breaks two rules here, being version 2 and belonging to a deleted product. The
  // deletion is what gets reported.
  EXPECT_EQ(failureOf(repository->updateProduct(stale)).codeOr(), "product-deleted-conflict");
}

// Each case starts from a valid product and breaks it, and the message shows which rule answered.
// The length cases go one past the limit, such as 36 characters where 35 are allowed. The last
// case breaks the name and the stock together, and the name is reported because it is checked
// first.
TEST_F(InventoryTest, ASaveChecksEachRuleInOrder) {
  struct Case {
    const char* name;
    std::function<void(Product&)> change;
    QString message;
  };
  const std::vector<Case> cases{
      {"blank name", [](Product& p) { p.name = "  "; }, "Product name is required"},
      {"long name", [](Product& p) { p.name = QString(36, 'n'); }, "Product name cannot exceed 35 characters."},
      {"long barcode", [](Product& p) { p.barcode = QString(65, '1'); }, "Barcode cannot exceed 64 characters."},
      {"long sku", [](Product& p) { p.sku = QString(51, 's'); }, "SKU cannot exceed 50 characters."},
      {"long brand", [](Product& p) { p.brand = QString(61, 'b'); }, "Brand cannot exceed 60 characters."},
      {"long description", [](Product& p) { p.description = QString(1001, 'd'); },
       "Description cannot exceed 1000 characters."},
      {"negative stock", [](Product& p) { p.currentStock = -1; }, "Current stock must be a whole number."},
      {"huge stock", [](Product& p) { p.currentStock = 1000000; }, "Current stock must be between 0 and 999999."},
      {"huge alert", [](Product& p) { p.minimumStockAlert = 1000000; },
       "Minimum stock alert must be between 0 and 999999."},
      {"negative cost", [](Product& p) { p.purchasePrice = -1; }, "Cost price must be zero or more"},
      {"three decimals", [](Product& p) { p.sellingPrice = 1.005; }, "Selling price can have up to 2 decimal places."},
      {"price over limit", [](Product& p) { p.sellingPrice = 100000; }, "Selling price cannot exceed ₹99,999.99."},
      {"first rule wins", [](Product& p) { p.name = ""; p.currentStock = -1; }, "Product name is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Product p = product("v");
    c.change(p);
    const AppException e = failureOf(repository->createProduct(p));
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.codeOr(), "validation-failed");
  }
  // All cases use the same id, so a single one that got as far as writing would leave this
  // document behind.
  EXPECT_FALSE(runTask(embedded->doc("businesses/b1/products/v").get()).exists);
}

TEST_F(InventoryTest, AdjustmentsAddOrRemoveAndWriteTheirMovement) {
  Product base = product("p1", 10);
  base.minimumStockAlert = 3;
  base.purchasePrice = 2.5;
  base.description = "kept";
  store(base);

  // Selling exactly what is there is allowed and ends at 0. The version goes from 1 to 2, and
  // fields that have nothing to do with stock, such as the description, stay as they were.
  runTask(repository->adjustStock("p1", "sale", 10, QStringLiteral("sold out"), QStringLiteral("p1")));
  ValueMap doc = stored("p1");
  EXPECT_EQ(doc.value("currentStock").toInt(), 0);
  EXPECT_TRUE(doc.value("isLowStock").toBool());
  EXPECT_EQ(doc.value("version").toInt(), 2);
  EXPECT_EQ(doc.value("description").toString(), "kept");
  EXPECT_EQ(doc.value("updatedBy").toString(), "u1");
  ASSERT_EQ(movements().size(), 1u);
  const ValueMap m = movements().front();
  EXPECT_EQ(m.value("previousStock").toInt(), 10);
  EXPECT_EQ(m.value("newStock").toInt(), 0);
  EXPECT_EQ(m.value("referenceType").toString(), "manual_inventory");
  EXPECT_EQ(m.value("referenceId").toString(), "p1");
  EXPECT_EQ(m.value("notes").toString(), "sold out");

  // "adjustment" adds like a manual addition; the mirror is left to the listener.
  runTask(repository->adjustStock("p1", "adjustment", 5, std::nullopt, std::nullopt));
  doc = stored("p1");
  EXPECT_EQ(doc.value("currentStock").toInt(), 5);
  EXPECT_FALSE(doc.value("isLowStock").toBool());
  // 5 x 2.5 = 12.5. The stock of 5 is now above the alert level of 3, so the low-stock flag is off
  // again.
  EXPECT_EQ(doc.value("stockValue").toDouble(), 12.5);
  EXPECT_EQ(doc.value("version").toInt(), 3);
  EXPECT_FALSE(runTask(cache().getCachedProduct("p1")));
  EXPECT_EQ(notifications->seen.back().currentStock, 5);

  // Which way each of the seven types moves the stock, written out rather than asked of the rule
  // under test.
  const std::pair<const char*, int> directions[] = {{"purchase", 1},      {"sale", -1},  {"manual_add", 1},
                                                    {"manual_remove", -1}, {"adjustment", 1}, {"return", 1},
                                                    {"damaged", -1}};
  // A movement type added to the rule fails here until its direction is added to the table.
  ASSERT_EQ(std::size(directions), static_cast<std::size_t>(StockMovementTypes::all().size()));
  for (const auto& [type, direction] : directions) {
    SCOPED_TRACE(type);
    // Starts at 5 and moves by one per type, through 6, 5, 6, 5, 6, 7 and 6, so no step comes near
    // the refusal of negative stock.
    const std::int64_t before = stored("p1").value("currentStock").toInt();
    runTask(repository->adjustStock("p1", QString::fromLatin1(type), 1, std::nullopt, std::nullopt));
    EXPECT_EQ(stored("p1").value("currentStock").toInt(), before + direction);
  }
}

TEST_F(InventoryTest, AdjustmentsAreCheckedBeforeAnythingIsWritten) {
  store(product("p1", 10));
  Product gone = product("p2", 10);
  gone.isDeleted = true;
  store(gone);
  struct Case {
    QString product;
    QString type;
    std::int64_t quantity;
    QString notes;
    QString code;
    QString message;
  };
  // The order shows in cases that break two rules: an unsupported type is reported even for a
  // product that does not exist. The type, the quantity and the notes are judged from the input
  // alone; whether the product exists, is deleted or has enough stock needs the document. Selling
  // 11 of 10 is the first amount that would go below zero.
  const Case cases[] = {
      {"p1", "gift", 1, {}, "unsupported-stock-movement", "Unsupported stock movement: gift"},
      {"nobody", "gift", 1, {}, "unsupported-stock-movement", "Unsupported stock movement: gift"},
      {"p1", "sale", 0, {}, "invalid-stock-quantity", "Stock quantity must be greater than zero."},
      {"p1", "sale", 1000000, {}, "invalid-stock-quantity", "Stock quantity must be between 1 and 999999."},
      {"p1", "sale", 1, QString(501, 'x'), "validation-failed", "Notes cannot exceed 500 characters."},
      {"nobody", "sale", 1, {}, "product-not-found", "Product was not found."},
      {"p2", "purchase", 1, {}, "product-deleted-conflict", "This product was deleted on another device."},
      {"p1", "sale", 11, {}, "invalid-stock", "Stock cannot become negative."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const std::optional<QString> notes = c.notes.isEmpty() ? std::nullopt : std::optional<QString>(c.notes);
    const AppException e = failureOf(repository->adjustStock(c.product, c.type, c.quantity, notes, std::nullopt));
    EXPECT_EQ(e.codeOr(), c.code);
    EXPECT_EQ(e.message(), c.message);
  }
  EXPECT_TRUE(movements().empty());
  // Neither the stock nor the version moved in any of the refused calls, so the next adjustment
  // starts from 10.
  EXPECT_EQ(stored("p1").value("version").toInt(), 1);
  // The largest quantity passes, and there is no upper limit on the stock.
  runTask(repository->adjustStock("p1", "purchase", 999999, std::nullopt, std::nullopt));
  // 10 + 999,999 = 1,000,009. The range from 0 to 999,999 applies when a product is saved, not to
  // the result of an adjustment.
  EXPECT_EQ(stored("p1").value("currentStock").toInt(), 1000009);
}

TEST_F(InventoryTest, AnAdjustmentRunAgainReadsTheNewerStockAndWritesOneMovement) {
  store(product("p1", 10));
  contended->contendedPath = "businesses/b1/products/p1";
  // Looks like another device that sold down to 4 and saved version 2. The first run reads 10 and
  // would store 7, but its commit is refused. The second run reads 4 and stores 1 as version 3.
  contended->interference = ValueMap{{"currentStock", Value(std::int64_t{4})}, {"version", Value(std::int64_t{2})}};
  runTask(repository->adjustStock("p1", "sale", 3, std::nullopt, std::nullopt));
  EXPECT_GE(contended->commits, 2);
  const ValueMap doc = stored("p1");
  EXPECT_EQ(doc.value("currentStock").toInt(), 1);
  EXPECT_EQ(doc.value("version").toInt(), 3);
  const std::vector<ValueMap> all = movements();
  ASSERT_EQ(all.size(), 1u);
  // Still the first id, although the transaction ran at least twice: a repeated run must not draw
  // a new one. The previous stock of 4 shows that the movement itself was worked out again from
  // the newer document.
  EXPECT_EQ(all.front().value("movementId").toString(), "m-1");
  EXPECT_EQ(all.front().value("previousStock").toInt(), 4);
  EXPECT_EQ(all.front().value("newStock").toInt(), 1);
}

TEST_F(InventoryTest, OnlyAProductWithoutStockCanBeDeleted) {
  store(product("p5", 5));
  const AppException withStock = failureOf(repository->canHardDeleteProduct("p5"));
  EXPECT_EQ(withStock.codeOr(), "product-has-stock");
  EXPECT_EQ(withStock.message(),
            "Product cannot be deleted because 5 stock is still available.\n"
            "Please adjust stock to 0 before deleting this product.");
  // The removal repeats the check for itself, so a caller that skips canHardDeleteProduct() is
  // refused just the same.
  EXPECT_EQ(failureOf(repository->hardDeleteProduct("p5")).codeOr(), "product-has-stock");
  EXPECT_EQ(failureOf(repository->canHardDeleteProduct("none")).codeOr(), "product-not-found");
  Product gone = product("gone");
  gone.isDeleted = true;
  store(gone);
  EXPECT_EQ(failureOf(repository->canHardDeleteProduct("gone")).codeOr(), "product-deleted-conflict");

  // A product emptied by a sale goes, its movements stay, the mirror forgets it.
  runTask(repository->adjustStock("p5", "sale", 5, std::nullopt, std::nullopt));
  // Adjusting does not write to the mirror, so the product is put there first; otherwise its
  // absence at the end would prove nothing.
  runTask(cache().cacheProducts({product("p5", 0)}));
  EXPECT_TRUE(runTask(repository->canHardDeleteProduct("p5")));
  // Remembers the count after the sale, to show that a removal does not start a low-stock check.
  const std::size_t seen = notifications->seen.size();
  runTask(repository->hardDeleteProduct("p5"));
  EXPECT_FALSE(runTask(embedded->doc("businesses/b1/products/p5").get()).exists);
  EXPECT_EQ(movements().size(), 1u);
  EXPECT_FALSE(runTask(cache().getCachedProduct("p5")));
  EXPECT_EQ(notifications->seen.size(), seen);
}

TEST_F(InventoryTest, WritesNeedTheNetworkAndReadsFallBackToTheMirror) {
  store(product("p1", 0, "111"));
  Product deleted = product("p2", 0, "222");
  deleted.isDeleted = true;
  store(deleted);
  EXPECT_TRUE(runTask(repository->getProduct("p2"))->isDeleted);  // online: as stored
  setOnline(false);
  struct Case {
    std::function<QCoro::Task<void>()> call;
    QString message;
  };
  // A coroutine lambda reads its captures from the lambda object and not from its own frame. The
  // table therefore has to live until each task has finished, which it does because failureOf()
  // runs the task to its end inside the loop.
  auto repo = repository;
  const Case cases[] = {
      {[repo]() -> QCoro::Task<void> { co_await repo->createProduct(InventoryTest::product("n")); },
       "Creating a product requires an internet connection."},
      {[repo]() -> QCoro::Task<void> { co_await repo->updateProduct(InventoryTest::product("p1")); },
       "Product update requires an internet connection."},
      {[repo]() -> QCoro::Task<void> { co_await repo->hardDeleteProduct("p1"); },
       "Product delete requires an internet connection."},
      {[repo]() -> QCoro::Task<void> { co_await repo->canHardDeleteProduct("p1"); },
       "Product removal check requires an internet connection."},
      {[repo]() -> QCoro::Task<void> { co_await repo->adjustStock("p1", "sale", 1, std::nullopt, std::nullopt); },
       "Stock adjustment requires an internet connection."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const AppException e = failureOf(c.call());
    // The connection is checked before the product is looked at: p1 exists and has no stock to
    // sell, yet the sale is reported as offline.
    EXPECT_EQ(e.codeOr(), "network-offline");
    EXPECT_EQ(e.message(), c.message);
  }
  EXPECT_TRUE(movements().empty());
  // Offline reads answer from the mirror, which has neither product yet.
  EXPECT_FALSE(runTask(repository->getProduct("p1")));
  runTask(cache().cacheProducts({deleted, product("p1", 0, "111")}));
  EXPECT_EQ(runTask(repository->getProduct("p1"))->productId, "p1");
  // The deleted product is in the mirror but is not returned from it, unlike the online read
  // above, which gives the document as stored.
  EXPECT_FALSE(runTask(repository->getProduct("p2")));
}

TEST_F(InventoryTest, BarcodeLookupFindsOnlyActiveProductsOnlineAndExactCodesOffline) {
  Product inactive = product("off", 0, "555");
  inactive.isActive = false;
  store(inactive);
  store(product("on", 0, "777"));
  // The document exists with exactly this code; being inactive is what keeps it from being found.
  EXPECT_FALSE(runTask(repository->findByBarcode("555")));
  EXPECT_FALSE(runTask(repository->findByBarcode("  ")));
  // The scanned code is trimmed before it is compared, and a code that is blank after trimming
  // finds nothing.
  const auto found = runTask(repository->findByBarcode(" 777 "));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->productId, "on");
  EXPECT_TRUE(runTask(cache().getCachedProduct("on")));  // written into the mirror

  // Offline: 40 products whose codes contain "4242"; the one that is exactly
  // "4242" is the oldest, beyond the first 30 text hits.
  std::vector<Product> many;
  Product exact = product("exact", 0, "4242");
  exact.updatedAt = at(1);
  many.push_back(exact);
  // The codes run from 42420 to 424239 and the products are all newer than the exact match. A
  // search that took the newest text hits and filtered them afterwards would miss it.
  for (int i = 0; i < 40; ++i) {
    Product p = product(QStringLiteral("x%1").arg(i), 0, QStringLiteral("4242%1").arg(i));
    p.updatedAt = at(10 + i);
    many.push_back(p);
  }
  runTask(cache().cacheProducts(many));
  setOnline(false);
  const auto offline = runTask(repository->findByBarcode("4242"));
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->productId, "exact");
  // A mere beginning of a code is not a match, even though all 41 mirrored products contain it.
  EXPECT_FALSE(runTask(repository->findByBarcode("424")));
  EXPECT_EQ(runTask(repository->findByBarcode("42420"))->productId, "x0");
}

TEST_F(InventoryTest, AFailingLowStockCheckNeverFailsTheWrite) {
  notifications->fail = true;
  const Product created = runTask(repository->createProduct(product("p1", 2)));
  EXPECT_EQ(created.version, 1);
  EXPECT_NO_THROW(runTask(repository->adjustStock("p1", "purchase", 1, std::nullopt, std::nullopt)));
  EXPECT_EQ(stored("p1").value("currentStock").toInt(), 3);
  // One check for the creation and one for the purchase: both were started, both threw, and
  // neither undid the write.
  EXPECT_EQ(notifications->seen.size(), 2u);
}

TEST_F(InventoryTest, AFollowedProductShowsTheMirrorOfflineAndGoesWithItsDocument) {
  // Declared before the subscription that refers to it, so it is destroyed after the subscription
  // at the end of the test. The same order is kept for the later lists.
  std::vector<std::optional<Product>> seen;
  setOnline(false);
  runTask(cache().cacheProducts({product("p1", 3)}));
  Subscription watch = repository->watchProduct("p1", [&](const std::optional<Product>& p) { seen.push_back(p); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen.front()->currentStock, 3);

  // Online: the backend's document, then none once it is deleted.
  Product newer = product("p1", 8);
  newer.version = 2;
  // Goes straight into the backend while the device counts as offline, so the watcher learns of it
  // only after setOnline(true).
  store(newer);
  setOnline(true);
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.back()->currentStock, 8);
  // The watch also refreshes the mirror, whose old stock of 3 is replaced. When the document
  // disappears below, the mirrored copy goes too.
  EXPECT_EQ(runTask(cache().getCachedProduct("p1"))->currentStock, 8);
  runTask(embedded->doc("businesses/b1/products/p1").remove());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 3; }));
  EXPECT_FALSE(seen.back());
  EXPECT_FALSE(runTask(cache().getCachedProduct("p1")));

  // A soft-deleted product is marked in the mirror and shown as none.
  std::vector<std::optional<Product>> other;
  store(product("p2", 1));
  Subscription watch2 = repository->watchProduct("p2", [&](const std::optional<Product>& p) { other.push_back(p); });
  // Waits for a first call that carries the product, so that the empty one after the soft delete
  // is clearly the second.
  ASSERT_TRUE(test::waitUntil([&] { return other.size() == 1 && other.back(); }));
  Product soft = product("p2", 1);
  soft.isDeleted = true;
  soft.version = 2;
  store(soft);
  ASSERT_TRUE(test::waitUntil([&] { return other.size() == 2; }));
  EXPECT_FALSE(other.back());
  EXPECT_FALSE(runTask(cache().getCachedProduct("p2")));

  // Offline with nothing mirrored: nothing at all, and nothing after cancel.
  setOnline(false);
  std::vector<std::optional<Product>> none;
  Subscription watch3 = repository->watchProduct("p3", [&](const std::optional<Product>& p) { none.push_back(p); });
  // A callback that should not come cannot be waited for, so events run for a short while before
  // the list is checked.
  test::runEventsFor(100);
  EXPECT_TRUE(none.empty());
}

TEST_F(InventoryTest, TheHistoryShowsTheNewestFiftyMovementsFirst) {
  store(product("p1", 0));
  std::vector<std::vector<StockMovement>> lists;
  Subscription watch = repository->watchStockMovements(
      "p1", [&](const std::vector<StockMovement>& list) { lists.push_back(list); });
  // Each purchase adds one, so a movement's newStock equals its number in the sequence. The fifty
  // newest of sixty are then 60 down to 11, which the first and last entries confirm.
  for (int i = 0; i < 60; ++i) {
    // The virtual clock does not move by itself. Without this step the movements would share one
    // time, and "newest" would have no meaning.
    clock.advance(std::chrono::seconds(1));
    runTask(repository->adjustStock("p1", "purchase", 1, std::nullopt, std::nullopt));
  }
  // The watcher may deliver shorter or older lists on the way, so the wait is for the one that
  // already contains the last movement.
  ASSERT_TRUE(test::waitUntil([&] { return !lists.empty() && lists.back().size() == 50 &&
                                           lists.back().front().newStock == 60; }));
  const auto& newest = lists.back();
  EXPECT_EQ(newest.back().newStock, 11);
  EXPECT_EQ(newest.front().businessId, "b1");
}

}  // namespace
}  // namespace zk
