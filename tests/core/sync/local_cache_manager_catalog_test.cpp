#include <gtest/gtest.h>

#include <random>

#include "core/sync/cache_scope.h"
#include "core/sync/local_cache_manager_fixture.h"
#include "shared/local_models/cached_business_profile.h"
#include "shared/local_models/cached_customer.h"
#include "shared/local_models/cached_customer_ledger_summary.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_model_codec.h"

namespace zk::test {
namespace {

using localdb::Filter;

class LocalCacheCatalogTest : public LocalCacheTest {
 protected:
  static Product product(const QString& id, int minute, std::int64_t version = 1) {
    Product p;
    p.productId = id;
    p.businessId = "b1";
    p.name = QStringLiteral("Product ") + id;
    p.category = "general";
    p.unit = "pcs";
    p.sellingPrice = 10;
    p.createdAt = at(minute);
    p.updatedAt = at(minute);
    p.updatedBy = "u1";
    p.version = version;
    return p;
  }
  static Customer customer(const QString& id, const QString& name, std::int64_t version = 1, int minute = 1) {
    Customer c;
    c.customerId = id;
    c.businessId = "b1";
    c.name = name;
    c.phone = "";
    c.createdAt = at(minute);
    c.updatedAt = at(minute);
    c.updatedBy = "u1";
    c.version = version;
    return c;
  }
  static BusinessProfile profile(const QString& name, std::int64_t version) {
    BusinessProfile p;
    p.businessId = "b1";
    p.ownerUid = "u1";
    p.businessName = name;
    p.createdAt = at(1);
    p.updatedAt = at(1);
    p.version = version;
    return p;
  }
  static QStringList productIds(const std::vector<Product>& ps) {
    QStringList out;
    for (const auto& p : ps) out << p.productId;
    return out;
  }
  static QStringList customerIds(const std::vector<Customer>& cs) {
    QStringList out;
    for (const auto& c : cs) out << c.customerId;
    return out;
  }
};

// All 1100 products are stored, the list stops at 1000, and the search looks
// at every active product before it cuts to 30.
TEST_F(LocalCacheCatalogTest, ProductsAreNotCappedAndSearchFiltersBeforeTheCut) {
  auto m = manager();
  std::vector<Product> ps;
  for (int i = 0; i < 1100; ++i) ps.push_back(product(QStringLiteral("p%1").arg(i, 4, 10, QChar('0')), i));
  ps[0].name = "Rare Saffron";  // the oldest: outside the 1000 of the list
  for (int i = 1; i <= 40; ++i) ps[1099 - i].brand = "Acme";
  run(m.cacheProducts(ps));
  EXPECT_EQ(db().count(CachedProduct::collection), 1100);

  const auto list = run(m.getCachedProducts());
  ASSERT_EQ(list.size(), 1000u);
  EXPECT_EQ(list.front().productId, "p1099");

  EXPECT_EQ(productIds(run(m.searchCachedProducts(" saffron "))), (QStringList{"p0000"}));
  const auto acme = run(m.searchCachedProducts("ACME"));
  ASSERT_EQ(acme.size(), 30u);
  EXPECT_EQ(acme.front().productId, "p1098");
  EXPECT_EQ(run(m.searchCachedProducts("   ")).size(), 1000u);
}

// The newest page is read in the list's order: by the millisecond, then the
// id, past a head of inactive products, with another user's rows left out.
TEST_F(LocalCacheCatalogTest, NewestPageKeepsTheListOrderPastInactiveProducts) {
  auto m = manager();
  std::vector<Product> ps;
  for (int i = 0; i < 2000; ++i) {
    Product p = product(QStringLiteral("p%1").arg(i, 4, 10, QChar('0')), i);
    p.isActive = i < 1300;  // the 700 newest are inactive
    ps.push_back(p);
  }
  // One millisecond, three products: the list orders them by id, whatever
  // their microseconds.
  ps[10].updatedAt = at(1000).addMicroseconds(100);
  ps[11].updatedAt = at(1000).addMicroseconds(900);
  run(m.cacheProducts(ps));
  // Another user's newer copy of a product is not this user's list.
  Product foreign = product("p1200", 5000);
  foreign.name = "Not mine";
  run(manager("b1", "u2").cacheProducts({foreign}));
  // A newer shared copy of a product the user holds a row of: the user's own
  // row is the one listed, in its own place, though the walk meets the
  // shared one first.
  Product shared = product("p0500", 4000);
  shared.name = "Shared copy";
  db().put(CachedProduct::collection, CachedProduct::fromProduct(shared, "").toRow());

  const std::vector<Product> listed = run(m.getCachedProducts());
  const QStringList ids = productIds(listed);
  ASSERT_EQ(ids.size(), 1000);
  EXPECT_EQ(ids.front(), "p1299");
  EXPECT_EQ(ids.mid(299, 4), (QStringList{"p0010", "p0011", "p1000", "p0999"}));
  EXPECT_EQ(ids.back(), "p0302");
  EXPECT_EQ(ids.indexOf("p1200"), 99);
  ASSERT_EQ(ids.indexOf("p0500"), 801);
  EXPECT_EQ(listed[801].name, "Product p0500");

  // A row without a source time is placed by its own time.
  CachedProduct legacy = CachedProduct::fromProduct(product("legacy", 1500), "u1");
  legacy.sourceUpdatedAt.reset();
  db().put(CachedProduct::collection, legacy.toRow());
  EXPECT_EQ(run(m.getCachedProducts()).front().productId, "legacy");
}

// The list as the rule states it: every live row of the business reduced to
// the preferred rows, the active products, newest first, the first 1000.
std::vector<Product> listByTheRule(const localdb::Database& db, const QString& businessId, const QString& userId) {
  std::vector<CachedProduct> rows;
  for (const localdb::Row& r : db.find(CachedProduct::collection,
                                       {{Filter::eq("businessId", businessId), Filter::eq("isDeleted", false)}}))
    rows.push_back(CachedProduct::fromRow(r));
  rows = preferScopedRecords<CachedProduct>(
      rows, businessId, userId, [](const CachedProduct& r) { return r.businessId; },
      [](const CachedProduct& r) { return r.productId; },
      [](const CachedProduct& r) { return std::optional<QString>(r.ownerUserId); });
  const auto timeOf = [](const CachedProduct& r) { return r.sourceUpdatedAt ? *r.sourceUpdatedAt : r.updatedAt; };
  std::sort(rows.begin(), rows.end(), [&](const CachedProduct& a, const CachedProduct& b) {
    return LocalPageCursor::compareRows(a.productId, timeOf(a), b.productId, timeOf(b)) < 0;
  });
  std::vector<Product> listed;
  for (const CachedProduct& r : rows) {
    Product p = r.toProduct();
    if (p.isActive && listed.size() < 1000) listed.push_back(std::move(p));
  }
  return listed;
}

// The newest page read along the index gives the rule's list, whoever reads
// it, over the cases that decide it: a millisecond shared by hundreds of
// products across the cut and the page, copies of one product by the user,
// shared, blank-owned, blank-padded and other users' copies in every order,
// tombstones, an inactive head longer than a page, and fewer products than a
// page.
TEST_F(LocalCacheCatalogTest, NewestPageIsTheListTheRuleGives) {
  struct Copy {
    QString owner;
    std::int64_t micros;  // after the base time
    bool active = true;
    bool deleted = false;
  };
  struct Case {
    const char* name;
    QString businessId;
    std::vector<std::pair<QString, std::vector<Copy>>> products;  // copies in row-id order
  };
  const DateTime base = at(0);
  std::vector<Case> cases;
  {
    // 1300 products in five milliseconds, their microseconds apart within
    // each; every 11th inactive.
    Case c{"ties", "ties", {}};
    for (int i = 0; i < 1300; ++i)
      c.products.push_back({QStringLiteral("t%1").arg((i * 7919) % 1300, 4, 10, QChar('0')),
                            {{"u1", (i / 300) * 1000 + (i % 5), i % 11 != 0}}});
    cases.push_back(std::move(c));
  }
  {
    // Up to three copies a product, owners and times mixed, 1500 products.
    Case c{"copies", "copies", {}};
    std::minstd_rand random(48);
    const QStringList owners{"u1", "u2", "", "  ", " u1", "u3"};
    for (int i = 0; i < 1500; ++i) {
      std::vector<Copy> copies;
      const int count = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < count; ++k)
        copies.push_back({owners[static_cast<int>(random() % owners.size())],
                          static_cast<std::int64_t>(random() % 2000) * 1000 + static_cast<std::int64_t>(random() % 3),
                          random() % 10 != 0, random() % 12 == 0});
      c.products.push_back({QStringLiteral("c%1").arg(i, 4, 10, QChar('0')), copies});
    }
    cases.push_back(std::move(c));
  }
  {
    // The 400 newest of 2000 inactive; for every 9th product a newer shared
    // copy is met long before the user's own copy, which is the one listed.
    Case c{"inactive head", "head", {}};
    for (int i = 0; i < 2000; ++i) {
      const Copy own{"u1", i * 1000LL, i < 1600};
      const Copy shared{"", (4000 - i) * 1000LL};
      c.products.push_back({QStringLiteral("h%1").arg(i, 4, 10, QChar('0')),
                            i % 9 == 0 ? std::vector<Copy>{shared, own} : std::vector<Copy>{own}});
    }
    cases.push_back(std::move(c));
  }
  cases.push_back(Case{"fewer than a page",
                       "few",
                       {{"a", {{"u1", 5000}}},
                        {"b", {{"", 7000}, {"u1", 1000}}},
                        {"c", {{"u2", 9000}}},
                        {"d", {{"u1", 8000, true, true}, {"", 2000}}},
                        {"e", {{"u1", 6000, false}}},
                        {"f", {{"u1", 5000}, {"u1", 9500}}}}});

  for (const Case& c : cases) {
    std::vector<localdb::Row> rows;
    for (const auto& [id, copies] : c.products) {
      for (const Copy& copy : copies) {
        Product p = product(id, 0);
        p.businessId = c.businessId;
        p.name = QStringLiteral("%1, row %2").arg(id).arg(rows.size());
        p.updatedAt = base.addMicroseconds(copy.micros);
        p.isActive = copy.active;
        p.isDeleted = copy.deleted;
        CachedProduct row = CachedProduct::fromProduct(p, "");
        row.ownerUserId = copy.owner;  // as given, blanks kept
        rows.push_back(row.toRow());
      }
    }
    db().putAll(CachedProduct::collection, rows);
    for (const QString user : {"u1", "u2", "", " u1"}) {
      SCOPED_TRACE(std::string(c.name) + ", read by \"" + user.toStdString() + "\"");
      const std::vector<Product> listed = run(manager(c.businessId, user).getCachedProducts());
      const std::vector<Product> expected = listByTheRule(db(), c.businessId, user);
      ASSERT_EQ(listed.size(), expected.size());
      for (std::size_t i = 0; i < listed.size(); ++i)
        ASSERT_EQ(listed[i].name, expected[i].name) << "at " << i;
    }
  }
}

TEST_F(LocalCacheCatalogTest, SearchMatchesBarcodeSkuBrandOrName) {
  auto m = manager();
  Product byBarcode = product("a", 1);
  byBarcode.barcode = "8901234";
  Product bySku = product("b", 2);
  bySku.sku = "SKU-77";
  Product plain = product("c", 3);
  plain.name = "Tea 234";
  Product inactive = product("d", 4);
  inactive.barcode = "1234";
  inactive.isActive = false;
  run(m.cacheProducts({byBarcode, bySku, plain, inactive}));
  EXPECT_EQ(productIds(run(m.searchCachedProducts("234"))), (QStringList{"c", "a"}));
  EXPECT_EQ(productIds(run(m.searchCachedProducts("sku-7"))), (QStringList{"b"}));
  EXPECT_EQ(run(m.getCachedProducts()).size(), 3u);
  ASSERT_TRUE(run(m.getCachedProduct("d")));  // inactive, still found by id
}

// The list hands out every field as the general decoder reads the stored
// payload, whether the payload is read directly or, for a text outside the
// plain form, by the general decoder.
TEST_F(LocalCacheCatalogTest, ListedProductsCarryEveryFieldAsTheStoredPayloadSays) {
  auto m = manager();
  std::vector<Product> ps;
  for (int i = 0; i < 60; ++i) {
    Product p = product(QStringLiteral("p%1").arg(i, 2, 10, QChar('0')), 100 - i);
    p.updatedAt = p.updatedAt.addMicroseconds(i * 1001);
    p.createdAt = DateTime::utc(1999, 12, 31, 23, 59, 59, i);
    if (i % 3 != 0) {
      p.name = QStringLiteral("\u091A\u093E\u0935\u0932 %1 \U0001F33E").arg(i);
      p.barcode = QStringLiteral("890%1").arg(i);
      p.sku = QStringLiteral("SKU-%1").arg(i);
      p.subCategory = "rice";
      p.brand = "Acme";
      p.mrp = 99.5 + i;
      p.reorderLevel = i;
      p.description = QStringLiteral("Line one\nline two \"quoted\"");  // escapes: the general decoder
      p.imageUrl = "https://img.example/p.jpg";
      p.marketplaceVisible = true;
      p.marketplaceUpdatedAt = at(7).addMicroseconds(i);
    }
    p.currentStock = i - 10;
    p.minimumStockAlert = 5;
    p.purchasePrice = 0.1 * i;
    p.sellingPrice = i % 2 ? 12.0 : 12.75;
    p.taxApplicable = i % 4 != 0;
    p.taxRate = 18;
    p.isActive = i % 7 != 0;
    p.version = i + 1;
    ps.push_back(p);
  }
  run(m.cacheProducts(ps));

  std::vector<Product> expected;
  for (const Product& p : ps) {
    Product general = Product::fromJson(decodeLocalJson(encodeLocalJson(p.toJson()))).withDerivedFields();
    if (general.isActive) expected.push_back(general);
  }
  std::sort(expected.begin(), expected.end(), [](const Product& a, const Product& b) {
    return LocalPageCursor::compareRows(a.productId, a.updatedAt, b.productId, b.updatedAt) < 0;
  });
  const std::vector<Product> listed = run(m.getCachedProducts());
  ASSERT_EQ(listed.size(), expected.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i], expected[i]) << listed[i].toString().toStdString();
  }
  EXPECT_EQ(listed[0].name, QStringLiteral("\u091A\u093E\u0935\u0932 1 \U0001F33E"));
}

TEST_F(LocalCacheCatalogTest, ProductReadsWorkOutStockValueAndLowStock) {
  auto m = manager();
  Product p = product("a", 1);
  p.currentStock = 5;
  p.purchasePrice = 12.5;
  p.minimumStockAlert = 5;
  p.stockValue = 1;
  p.isLowStock = false;
  run(m.cacheProducts({p}));
  auto read = run(m.getCachedProduct("a"));
  EXPECT_EQ(read->stockValue, 62.5);
  EXPECT_TRUE(read->isLowStock);
  p.currentStock = 6;
  p.version = 2;
  run(m.cacheProducts({p}));
  read = run(m.getCachedProduct("a"));
  EXPECT_EQ(read->stockValue, 75.0);
  EXPECT_FALSE(read->isLowStock);
}

TEST_F(LocalCacheCatalogTest, ProductTombstonesAndRemoval) {
  auto m = manager();
  run(m.cacheProducts({product("a", 1, 4)}));
  run(m.markProductDeleted("a", at(5), 3));  // older than the cached copy
  EXPECT_TRUE(run(m.getCachedProduct("a")));
  run(m.markProductDeleted("a", at(5), 4));
  EXPECT_FALSE(run(m.getCachedProduct("a")));
  const auto row = CachedProduct::fromRow(db().find(CachedProduct::collection).front());
  EXPECT_EQ(row.deletedAt, at(5).toLocal());  // no deletion time given: the update time

  run(manager("b1", "u2").cacheProducts({product("z", 1)}));
  run(m.removeCachedProduct("z"));
  EXPECT_EQ(db().count(CachedProduct::collection, {Filter::eq("productId", "z")}), 0);
}

TEST_F(LocalCacheCatalogTest, CustomersSortByTheirNameForm) {
  auto m = manager();
  run(m.upsertCustomerCache(customer("c2", " Ravi   KUMAR")));
  run(m.upsertCustomerCache(customer("c1", "ravi kumar")));
  run(m.upsertCustomerCache(customer("c3", "Anil")));
  Customer inactive = customer("c4", "Aaron");
  inactive.isActive = false;
  run(m.upsertCustomerCache(inactive));
  // A row without any name sorts by its id, lower-cased.
  CachedCustomer bare = CachedCustomer::fromCustomer(customer("ZED", "x"), "u1");
  bare.customerName.reset();
  bare.normalizedName.reset();
  db().put(CachedCustomer::collection, bare.toRow());
  EXPECT_EQ(customerIds(run(m.getCachedCustomers())), (QStringList{"c3", "c1", "c2", "ZED"}));
  const auto row = CachedCustomer::fromRow(
      *db().findFirst(CachedCustomer::collection, {{Filter::eq("customerId", "c2")}}));
  EXPECT_EQ(row.customerName, " Ravi   KUMAR");
  EXPECT_EQ(row.normalizedName, "ravi kumar");
}

TEST_F(LocalCacheCatalogTest, CustomerConflictRuleAndTombstones) {
  auto m = manager();
  run(m.upsertCustomerCache(customer("c1", "First", 3)));
  run(m.upsertCustomerCache(customer("c1", "Older", 2, 9)));
  EXPECT_EQ(run(m.getCachedCustomers()).front().name, "First");

  run(m.markCustomerDeleted("c1", at(9), at(9), 2));  // older: ignored
  EXPECT_EQ(run(m.getCachedCustomers()).size(), 1u);
  run(m.markCustomerDeleted("c1", at(9), at(9), 3));
  EXPECT_TRUE(run(m.getCachedCustomers()).empty());

  run(m.markCustomerDeleted("never", at(2), at(2), 1));
  const auto tomb = CachedCustomer::fromRow(
      *db().findFirst(CachedCustomer::collection, {{Filter::eq("customerId", "never")}}));
  EXPECT_EQ(tomb.payloadJson, "{}");
  EXPECT_EQ(tomb.dueAmount, 0.0);
  EXPECT_FALSE(run(m.hasCachedCustomerRowsForSync()));

  run(manager("b1", "u2").upsertCustomerCache(customer("c9", "Theirs")));
  EXPECT_FALSE(run(m.hasCachedCustomerRowsForSync()));
  run(m.removeCachedCustomer("c9"));
  EXPECT_EQ(db().count(CachedCustomer::collection, {Filter::eq("customerId", "c9")}), 0);
  run(m.upsertCustomerCache(customer("c5", "Mine")));
  EXPECT_TRUE(run(m.hasCachedCustomerRowsForSync()));
}

TEST_F(LocalCacheCatalogTest, LedgerSummariesReviveAndRemoveOnlyInScope) {
  auto m = manager();
  run(m.markCustomerLedgerSummaryDeleted("c1", at(1), at(1), 4));
  auto row = CachedCustomerLedgerSummary::fromRow(db().find(CachedCustomerLedgerSummary::collection).front());
  EXPECT_TRUE(row.isDeleted);
  EXPECT_EQ(row.currentDueAmount, 0.0);
  run(m.upsertCustomerLedgerSummary("c1", at(2), at(2), 3, 10, 5, 15));  // older: refused
  EXPECT_TRUE(CachedCustomerLedgerSummary::fromRow(db().find(CachedCustomerLedgerSummary::collection).front()).isDeleted);
  run(m.upsertCustomerLedgerSummary("c1", at(2), at(2), 4, 10, 5, 15));
  row = CachedCustomerLedgerSummary::fromRow(db().find(CachedCustomerLedgerSummary::collection).front());
  EXPECT_FALSE(row.isDeleted);
  EXPECT_EQ(row.currentDueAmount, 10.0);
  EXPECT_EQ(row.totalCredit, 5.0);
  EXPECT_EQ(row.totalDebit, 15.0);
  EXPECT_EQ(db().count(CachedCustomerLedgerSummary::collection), 1);

  run(manager("b1", "u2").upsertCustomerLedgerSummary("c1", std::nullopt, at(3), 1, 1, 1, 1));
  run(m.removeCachedCustomerLedgerSummary("c1"));
  const auto left = db().find(CachedCustomerLedgerSummary::collection);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front()["ownerUserId"].toString(), "u2");
}

TEST_F(LocalCacheCatalogTest, BusinessProfilePrefersTheUsersRowAndKeepsTheNewerVersion) {
  run(manager("b1", "").upsertBusinessProfileCache(profile("Shared", 1)));
  auto m = manager();
  EXPECT_EQ(run(m.getCachedBusinessProfile())->businessName, "Shared");
  db().put(CachedBusinessProfile::collection, CachedBusinessProfile::fromBusinessProfile(profile("Mine", 1), "u1").toRow());
  EXPECT_EQ(run(m.getCachedBusinessProfile())->businessName, "Mine");
  EXPECT_EQ(run(manager("b1", "").getCachedBusinessProfile())->businessName, "Shared");
  run(m.upsertBusinessProfileCache(profile("Old", 0)));
  EXPECT_EQ(run(m.getCachedBusinessProfile())->businessName, "Mine");
  BusinessProfile deleted = profile("Gone", 2);
  deleted.isDeleted = true;
  run(m.upsertBusinessProfileCache(deleted));
  // The user's deleted row does not stand in front of the shared live one.
  EXPECT_EQ(run(m.getCachedBusinessProfile())->businessName, "Shared");
  EXPECT_FALSE(run(manager("b2", "u1").getCachedBusinessProfile()));
}

TEST_F(LocalCacheCatalogTest, ProductAndCustomerWatchesFollowCommits) {
  auto m = manager();
  std::vector<std::size_t> products, customers;
  auto a = m.watchCachedProducts([&](const std::vector<Product>& v) { products.push_back(v.size()); });
  auto b = m.watchCachedCustomers([&](const std::vector<Customer>& v) { customers.push_back(v.size()); });
  run(m.cacheProducts({product("a", 1)}));
  run(m.upsertCustomerCache(customer("c1", "One")));
  EXPECT_EQ(products, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(customers, (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace zk::test
