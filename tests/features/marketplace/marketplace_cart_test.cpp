// The marketplace cart's rules: one wholesaler, one line a product, 1 to 50
// units a line, at most 50 lines, and a cart bound to its retailer.
#include <gtest/gtest.h>

#include "core/providers/marketplace_cart_provider.h"

namespace zk {
namespace {

// The defaults describe a product that can be bought. Visibility is set by hand because a hidden
// product is refused, and the stock of 100 lies above the limit of 50 units, so the unit limit is
// met before the stock runs out.
MarketplaceProduct cartProduct(const QString& id, double price = 10, std::int64_t stock = 100,
                               const QString& wholesaler = "w1") {
  MarketplaceProduct p;
  p.productId = id;
  p.businessId = wholesaler;
  p.productName = "Product " + id;
  p.unit = "pcs";
  p.sellingPrice = price;
  p.currentStock = stock;
  p.marketplaceVisible = true;
  return p;
}

MarketplaceBusiness seller(const QString& id = "w1") {
  MarketplaceBusiness b;
  b.businessId = id;
  b.businessName = "Seller " + id;
  return b;
}

// The owner and the business are separate arguments because a cart is bound to both. buyer("r2")
// is a second business of the same user "ur".
BusinessProfile buyer(const QString& id = "r1", const QString& owner = "ur") {
  BusinessProfile b;
  b.businessId = id;
  b.ownerUid = owner;
  b.businessName = "Buyer " + id;
  return b;
}

using R = CartAddResult;

TEST(MarketplaceCartTest, QuantitiesStockAndLineLimits) {
  MarketplaceCartController cart;
  const auto me = std::optional(buyer());
  EXPECT_EQ(cart.addProductToCart(me, cartProduct("a"), 0, seller()), R::quantityLimitExceeded);
  // 0 and 51 lie just outside the allowed 1 to 50. A refused first add must leave the cart empty.
  EXPECT_EQ(cart.addProductToCart(me, cartProduct("a"), 51, seller()), R::quantityLimitExceeded);
  EXPECT_TRUE(cart.state().isEmpty());

  EXPECT_EQ(cart.addProductToCart(me, cartProduct("a"), 30, seller()), R::added);
  // 30 + 30 would be 60, over the limit of 50. The whole addition is refused and the line is not
  // filled up to 50, so it stays at 30.
  EXPECT_EQ(cart.addProductToCart(me, cartProduct("a"), 30, seller()), R::quantityLimitExceeded);
  EXPECT_EQ(cart.state().items.front().quantity, 30);

  EXPECT_EQ(cart.addProductToCart(me, cartProduct("s", 10, 10), 10, seller()), R::added);
  // The cart already holds all 10 in stock. The eleventh is well under the unit limit, so the
  // refusal names the product's availability.
  EXPECT_EQ(cart.addProductToCart(me, cartProduct("s", 10, 10), 1, seller()), R::productUnavailable);

  MarketplaceProduct hidden = cartProduct("h");
  hidden.marketplaceVisible = false;
  MarketplaceProduct inactive = cartProduct("i");
  inactive.isActive = false;
  MarketplaceProduct deleted = cartProduct("d");
  deleted.isDeleted = true;
  for (const MarketplaceProduct& p : {hidden, inactive, deleted, cartProduct("z", 10, 0)})
    EXPECT_EQ(cart.addProductToCart(me, p, 1, seller()), R::productUnavailable) << p.productId.toStdString();

  // A price change after the line was made keeps the line's first price.
  EXPECT_EQ(cart.addProductToCart(me, cartProduct("a", 99), 5, seller()), R::quantityIncreased);
  EXPECT_EQ(cart.state().items.front().sellingPrice, 10);
  // The line now has 30 + 5 = 35 units at the first price of 10, which is 350. With the 10 units
  // of "s" the cart counts 45 units and comes to 450.
  EXPECT_EQ(cart.state().items.front().subtotal, 350);
  EXPECT_EQ(cart.state().totalItems, 45);
  EXPECT_EQ(cart.state().subtotal, 450);

  MarketplaceCartController full;
  for (int i = 0; i < 50; ++i) ASSERT_EQ(full.addProductToCart(me, cartProduct(QString::number(i)), 1, seller()), R::added);
  EXPECT_EQ(full.addProductToCart(me, cartProduct("51st"), 1, seller()), R::lineLimitExceeded);
  // The limit counts lines, not additions. Product "7" already has a line, so a full cart still
  // accepts one more unit of it.
  EXPECT_EQ(full.addProductToCart(me, cartProduct("7"), 1, seller()), R::quantityIncreased);
  EXPECT_EQ(full.state().items.size(), 50u);
}

TEST(MarketplaceCartTest, OneWholesalerAndOneRetailerAtATime) {
  MarketplaceCartController cart;
  const auto me = std::optional(buyer());
  // While the retailer is unknown nothing is added and nothing is emptied.
  EXPECT_EQ(cart.addProductToCart(std::nullopt, cartProduct("a"), 1, seller()), R::error);
  ASSERT_EQ(cart.addProductToCart(me, cartProduct("a"), 1, seller()), R::added);
  EXPECT_EQ(cart.addProductToCart(std::nullopt, cartProduct("b"), 1, seller()), R::error);
  EXPECT_EQ(cart.state().items.size(), 1u);
  EXPECT_EQ(cart.state().retailerBusinessName, "Buyer r1");

  EXPECT_EQ(cart.addProductToCart(me, cartProduct("x", 5, 10, "w2"), 1, seller("w2")), R::differentWholesalerConflict);
  EXPECT_EQ(cart.state().wholesalerBusinessId, "w1");
  // This is the way out of the conflict above: the old cart is dropped first, so one line from w2
  // is left.
  EXPECT_EQ(cart.startNewCartWithProduct(me, cartProduct("x", 5, 10, "w2"), 2, seller("w2")), R::added);
  ASSERT_EQ(cart.state().items.size(), 1u);
  EXPECT_EQ(cart.state().wholesalerBusinessName, "Seller w2");
  EXPECT_TRUE(cart.validateSingleWholesalerCart());

  // Another business of the same user empties the cart before adding.
  EXPECT_EQ(cart.addProductToCart(std::optional(buyer("r2")), cartProduct("a"), 1, seller()), R::added);
  EXPECT_EQ(cart.state().ownerBusinessId, "r2");
  // The cart held a product of w2 and this one is from w1, yet there is no conflict. The change of
  // business empties the cart before the wholesaler is compared.
  EXPECT_EQ(cart.state().items.size(), 1u);

  // With half of the scope missing the call returns false, empties the cart and clears the owner
  // too, although the user id was given. A complete scope is trimmed and stored.
  EXPECT_FALSE(cart.ensureCartScope(std::nullopt, QString("ur")));
  EXPECT_TRUE(cart.state().isEmpty());
  EXPECT_EQ(cart.state().ownerUserId, "");
  EXPECT_TRUE(cart.ensureCartScope(QString(" r1 "), QString("ur")));
  EXPECT_EQ(cart.state().ownerBusinessId, "r1");
}

TEST(MarketplaceCartTest, LineChangesAndClearing) {
  MarketplaceCartController cart;
  const auto me = std::optional(buyer());
  cart.addProductToCart(me, cartProduct("a", 2.5), 1, seller());
  cart.addProductToCart(me, cartProduct("b", 1.1), 50, seller());
  // Both calls are at the edge and change nothing. A line at 1 is not removed by decreasing it,
  // and a line at 50 does not grow.
  cart.decreaseQuantity("a");
  cart.increaseQuantity("b");
  EXPECT_EQ(cart.state().items[0].quantity, 1);
  EXPECT_EQ(cart.state().items[1].quantity, 50);
  cart.increaseQuantity("a");
  // 2 x 2.5 + 50 x 1.1 = 60. In floating point 50 x 1.1 is not exactly 55, so this exact
  // comparison also holds the cart to rounded amounts.
  EXPECT_EQ(cart.state().subtotal, 60);
  cart.clearCart();
  EXPECT_TRUE(cart.state().isEmpty());
  // clearCart keeps the owner. Removing the last line, as below, resets the owner as well.
  EXPECT_EQ(cart.state().ownerUserId, "ur");

  cart.addProductToCart(me, cartProduct("a"), 1, seller());
  cart.removeItem("a");
  EXPECT_TRUE(cart.state().isEmpty());
  EXPECT_EQ(cart.state().ownerBusinessId, "");

  cart.addProductToCart(me, cartProduct("a"), 1, seller());
  // The new scope is taken over even when half known: the business id is trimmed to "r9" and the
  // absent user becomes an empty string.
  cart.clearCartForScopeChange(QString(" r9 "), std::nullopt);
  EXPECT_TRUE(cart.state().isEmpty());
  EXPECT_EQ(cart.state().ownerBusinessId, "r9");
  EXPECT_EQ(cart.state().ownerUserId, "");

  // Adding refuses a second wholesaler, so the mixed cart is built by hand. The cart names w1 and
  // its line names w2, and the validation must notice that after replaceCart.
  MarketplaceCart mixed = MarketplaceCart::empty("ur", "r1");
  mixed.wholesalerBusinessId = "w1";
  MarketplaceCartItem stray;
  stray.productId = "q";
  stray.wholesalerBusinessId = "w2";
  mixed.items = {stray};
  cart.replaceCart(mixed);
  EXPECT_FALSE(cart.validateSingleWholesalerCart());
}

}  // namespace
}  // namespace zk
