// Confirming a marketplace order from the cart: the checks in their order,
// one placement at a time, and the cart emptied after the order is placed.
#include <gtest/gtest.h>

#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/presentation/providers/order_checkout_provider.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

class OrderCheckoutTest : public test::TradeWorld {
 protected:
  // The amounts have to agree with each other and with the prepared total: 2 pieces at 250 make a
  // subtotal of 500, which is what plainPrepared(500) confirms.
  void fillCart(test::ProgramInstance& app) {
    MarketplaceCart cart = cartOf({{"p1", 2}});
    cart.items[0].sellingPrice = 250;
    cart.items[0].subtotal = 500;
    cart.totalItems = 2;
    cart.subtotal = 500;
    app.read(marketplaceCartProvider)->replaceCart(cart);
  }
  // Keeps two cases apart: "none" means there is no error at all, and "no-code" means there is an
  // error without a code.
  static QString failureCode(OrderCheckoutController& c) {
    return c.state().error ? c.state().error->code.value_or("no-code") : QString("none");
  }
};

TEST_F(OrderCheckoutTest, ChecksComeBeforeThePlacementAndTheCartEmptiesAfterIt) {
  auto checkout = retailerApp->read(orderCheckoutProvider);
  auto cart = retailerApp->read(marketplaceCartProvider);
  EXPECT_FALSE(runTask(checkout->confirmOrder(std::nullopt, std::nullopt, plainPrepared(500))).has_value());
  EXPECT_EQ(checkout->state().error->message, "Your cart is empty.");
  EXPECT_FALSE(checkout->state().isPlacing);

  fillCart(*retailerApp);
  // A refused confirmation leaves the backend as it was: the user's active
  // business is recorded only once every check has passed.
  const auto userDoc = [&] { return runTask(admin->doc("users/ur").get()); };
  const backend::DocumentSnapshot before = userDoc();
  auto prepared = plainPrepared(500);
  prepared.termsAccepted = false;
  runTask(checkout->confirmOrder(std::nullopt, std::nullopt, prepared));
  EXPECT_EQ(failureCode(*checkout), "order-terms-required");
  // A difference of 0.02 from the cart's 500 is already too much, and the order is refused instead
  // of being placed at another total.
  runTask(checkout->confirmOrder(std::nullopt, std::nullopt, plainPrepared(499.98)));
  EXPECT_EQ(failureCode(*checkout), "checkout-total-changed");
  runTask(checkout->confirmOrder(QString("x"), std::nullopt, plainPrepared(500)));
  EXPECT_EQ(failureCode(*checkout), "validation-failed");
  // 51 characters are refused for this argument, whereas "pickup" is accepted in the placement
  // below.
  runTask(checkout->confirmOrder(std::nullopt, QString(51, 'd'), plainPrepared(500)));
  EXPECT_EQ(failureCode(*checkout), "validation-failed");
  checkout->updateNotes("n");
  // None of the refusals above may touch the cart, because the buyer has to be able to correct the
  // order and confirm again.
  EXPECT_EQ(cart->state().items.size(), 1u);
  EXPECT_EQ(userDoc().exists, before.exists);
  EXPECT_EQ(userDoc().data, before.data);

  // An unknown payment mode is ignored and the current one, "credit", stays.
  checkout->updatePaymentMode("card");
  EXPECT_EQ(checkout->state().paymentMode, "credit");
  checkout->updatePaymentMode("upi");
  // One character over the limit of 500. The text is reported as an error, and the valid note set
  // next is the one the order carries.
  checkout->updateNotes(QString(501, 'n'));
  EXPECT_EQ(checkout->state().error->message, "Order note cannot exceed 500 characters.");
  checkout->updateNotes("Leave at the back door");

  const std::optional<Order> placed =
      runTask(checkout->confirmOrder(std::nullopt, QString("pickup"), plainPrepared(500)));
  ASSERT_TRUE(placed.has_value()) << (checkout->state().error ? checkout->state().error->message.toStdString() : "");
  EXPECT_EQ(placed->paymentMode, "upi");
  EXPECT_EQ(placed->notes, QString("Leave at the back door"));
  EXPECT_EQ(checkout->state().placedOrder->orderId, placed->orderId);
  EXPECT_FALSE(checkout->state().isPlacing);
  EXPECT_TRUE(cart->state().isEmpty());
  // Emptying the cart removes the items but keeps its owner, so it still belongs to r1.
  EXPECT_EQ(cart->state().ownerBusinessId, "r1");
  EXPECT_TRUE(adminExists("businesses/w1/incoming_orders/" + placed->orderId));
  EXPECT_EQ(userDoc().data.value("activeBusinessId").toString(), "r1");
}

TEST_F(OrderCheckoutTest, AWholesalerCannotCheckOut) {
  MarketplaceCart cart = cartOf({{"p1", 1}});
  // The cart is made to belong to the wholesaler, so that the refusal is about the role and not
  // about somebody else's cart.
  cart.ownerUserId = "uw";
  cart.ownerBusinessId = "w1";
  wholesalerApp->read(marketplaceCartProvider)->replaceCart(cart);
  auto checkout = wholesalerApp->read(orderCheckoutProvider);
  runTask(checkout->confirmOrder(std::nullopt, std::nullopt, plainPrepared(0)));
  EXPECT_EQ(failureCode(*checkout), "retailer-access-required");
}

}  // namespace
}  // namespace zk
