/*
 * Covers the path from a stored product to a cart: MarketplaceProduct is read under two sets of
 * key names, MarketplaceCartItem takes its price and works out a rounded subtotal, and
 * MarketplaceCart decides whether it belongs to a given business and user. inventoryProduct() is
 * the valid base map that the product tests alter. Writing uses one set of names, so a product
 * read under the other names comes out renamed.
 */
#include "shared/models/marketplace_cart.h"

#include <gtest/gtest.h>

#include "shared/models/model_read_error.h"

namespace zk {
namespace {

ValueMap inventoryProduct() {
  return ValueMap{{"productId", "p1"}, {"businessId", "w1"}, {"name", "Rice"},
                  {"updatedAt", Timestamp{1714500000, 123456000}}};
}

TEST(MarketplaceProductTest, ReadsInventoryAndMarketplaceKeys) {
  const MarketplaceProduct p = MarketplaceProduct::fromJson(inventoryProduct());
  EXPECT_EQ(p.productName, "Rice");
  EXPECT_EQ(p.category, "other");
  EXPECT_EQ(p.unit, "pcs");
  EXPECT_FALSE(p.minimumOrderQuantity);
  EXPECT_FALSE(p.marketplaceVisible);
  EXPECT_TRUE(p.isActive);

  ValueMap both = inventoryProduct();
  both.insert("productName", "Basmati");
  EXPECT_EQ(MarketplaceProduct::fromJson(both).productName, "Basmati");
  // productName wins over name when both are present, but a null productName counts as absent and
  // name is used again.
  both.insert("productName", Value());
  EXPECT_EQ(MarketplaceProduct::fromJson(both).productName, "Rice");
  ValueMap nameless = inventoryProduct();
  // With neither name the result is an empty string, not a failure, whereas a number under name
  // fails in WrongKindsFail.
  nameless.remove("name");
  EXPECT_EQ(MarketplaceProduct::fromJson(nameless).productName, "");

  ValueMap seller = inventoryProduct();
  seller.remove("businessId");
  seller.insert("wholesalerBusinessId", "w2");
  // An empty unit is kept; "pcs" stands in for an absent one. The stock of 7.9 is cut to 7.
  seller.insert("unit", "");
  seller.insert("currentStock", 7.9);
  const MarketplaceProduct s = MarketplaceProduct::fromJson(seller);
  EXPECT_EQ(s.businessId, "w2");
  EXPECT_EQ(s.unit, "");
  EXPECT_EQ(s.currentStock, 7);
  const ValueMap json = s.toJson();
  EXPECT_EQ(json.size(), 18);
  EXPECT_EQ(json.value("businessId"), Value("w2"));
  EXPECT_EQ(json.value("productName"), Value("Rice"));
  EXPECT_FALSE(json.contains("wholesalerBusinessId") || json.contains("name"));
  EXPECT_TRUE(json.contains("minimumOrderQuantity") && json.value("minimumOrderQuantity").isNull());

  MarketplaceProduct back = MarketplaceProduct::fromJson(json);
  EXPECT_EQ(back.updatedAt.microsecondsSinceEpoch(), s.updatedAt.microsecondsSinceEpoch());
  EXPECT_EQ(back, s);  // both read from backend timestamps: local time
}

TEST(MarketplaceProductTest, WrongKindsFail) {
  // Each change spoils one key of a valid map. Removing businessId fails because this map has no
  // wholesalerBusinessId to fall back on.
  const std::vector<std::function<void(ValueMap&)>> changes = {
      [](ValueMap& m) { m.remove("productId"); },
      [](ValueMap& m) { m.remove("businessId"); },
      [](ValueMap& m) { m.insert("businessId", 5); },
      [](ValueMap& m) { m.insert("name", 5); },
      [](ValueMap& m) { m.insert("sellingPrice", "9"); },
      [](ValueMap& m) { m.remove("updatedAt"); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    ValueMap m = inventoryProduct();
    changes[i](m);
    EXPECT_THROW(MarketplaceProduct::fromJson(m), ModelReadError) << "case " << i;
  }
}

TEST(MarketplaceCartItemTest, LineRounding) {
  struct Case {
    std::int64_t quantity;
    double price, subtotal;
  };
  // Both 1.005 and 2.675 are held in binary slightly below their decimal value, yet 7 x 1.005 is
  // expected as 7.03 and 1 x 2.675 as 2.68. Such half-cent results depend on the exact order of
  // multiplying and rounding, so a rewritten formula that looks equivalent can break these rows.
  const std::vector<Case> cases = {{3, 33.335, 100.01}, {7, 1.005, 7.03}, {3, 19.99, 59.97},
                                   {0, 12.5, 0.0},      {1, 2.675, 2.68}, {2, 0.125, 0.25}};
  MarketplaceProduct product = MarketplaceProduct::fromJson(inventoryProduct());
  for (const Case& c : cases) {
    product.sellingPrice = c.price;
    const MarketplaceCartItem item = MarketplaceCartItem::fromProduct(product, c.quantity);
    EXPECT_EQ(item.subtotal, c.subtotal) << c.quantity << " x " << c.price;
    EXPECT_EQ(item.sellingPrice, c.price);  // the price itself is not rounded
    // Going through withQuantity has to give the same subtotal as building the line from the
    // product.
    EXPECT_EQ(item.withQuantity(c.quantity).subtotal, c.subtotal);
  }
  product.sellingPrice = 33.335;
  product.barcode = "890";
  const MarketplaceCartItem item = MarketplaceCartItem::fromProduct(product, 1);
  EXPECT_EQ(item.wholesalerBusinessId, "w1");
  EXPECT_EQ(item.barcode, "890");
  // Quantity zero gives a line with subtotal 0.0; it is neither rejected nor raised to one.
  const MarketplaceCartItem none = item.withQuantity(0);
  EXPECT_EQ(none.quantity, 0);
  EXPECT_EQ(none.subtotal, 0.0);
  // The new subtotal comes from the unrounded price: 3 x 33.335 is 100.005, giving 100.01.
  // Tripling an already rounded line would give 99.99 or 100.02.
  EXPECT_EQ(item.withQuantity(3).subtotal, 100.01);
  EXPECT_EQ(item.toJson().size(), 10);
}

TEST(MarketplaceCartTest, ScopeMatching) {
  const MarketplaceCart ownerless = MarketplaceCart::empty();
  EXPECT_TRUE(ownerless.isEmpty());
  EXPECT_FALSE(ownerless.isNotEmpty());
  EXPECT_TRUE(ownerless.updatedAt.isUtc());
  // An empty cart without an owner does not match a complete scope, but it does match when the
  // business is absent or the user is blank.
  EXPECT_FALSE(ownerless.matchesScope(QString("b1"), QString("u1")));
  EXPECT_TRUE(ownerless.matchesScope(std::nullopt, QString("u1")));
  EXPECT_TRUE(ownerless.matchesScope(QString("b1"), QString("  ")));

  // Mind the order of arguments: empty() takes the user first and then the business, while
  // matchesScope() takes the business first.
  MarketplaceCart cart = MarketplaceCart::empty("u1", "b1");
  MarketplaceCartItem line;
  line.productId = "p1";
  cart.items = {line};
  EXPECT_TRUE(cart.matchesScope(QString(" b1 "), QString(" u1 ")));
  EXPECT_FALSE(cart.matchesScope(QString("b2"), QString("u1")));
  // Once the cart holds a line, a scope without a business no longer matches, though the same cart
  // without lines does match in the next check.
  EXPECT_FALSE(cart.matchesScope(std::nullopt, QString("u1")));
  EXPECT_TRUE(MarketplaceCart::empty("u1", "b1").matchesScope(std::nullopt, QString("u1")));

  const ValueMap json = cart.toJson();
  EXPECT_EQ(json.size(), 10);
  EXPECT_EQ(json.value("items").asList().at(0).asMap().size(), 10);
  EXPECT_TRUE(json.value("updatedAt").isTimestamp());
  EXPECT_TRUE(cart.toString().startsWith("MarketplaceCart(ownerUserId: u1, "));
  MarketplaceCart copy = cart;
  EXPECT_EQ(copy, cart);
  // The repeated line has the same productId and is still compared as a line of its own.
  copy.items.push_back(line);
  EXPECT_NE(copy, cart);
}

}  // namespace
}  // namespace zk
