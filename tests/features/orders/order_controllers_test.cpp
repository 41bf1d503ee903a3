// The controllers of the order screens over the real repositories.
#include <gtest/gtest.h>

#include "features/orders/orders_test_world.h"
#include "features/orders/presentation/providers/order_action_controller.h"
#include "features/orders/presentation/providers/order_form_controller.h"
#include "features/orders/presentation/providers/orders_controller.h"
#include "features/orders/presentation/providers/purchase_history_providers.h"

namespace zk {
namespace {

using test::runTask;

// Runs the order action, list and form controllers over the repositories of the test world, and
// checks the purchase history sums on plain orders. A test calls a controller, lets the task
// finish and then reads state(), where refusals appear as an error with a code and message instead
// of being thrown. What a controller stored, such as a draft, is read back through the repository.
// Each test carries one controller through many steps, so later checks depend on what the earlier
// steps left behind.
class OrderControllersTest : public test::TradeWorld {};

TEST_F(OrderControllersTest, AnActionRunsOnceAtATimeAndReportsItsLabel) {
  const Order order = place(cartOf({{"p1", 1}}), plainPrepared(250));
  auto gated = std::make_shared<test::GatedOrdersRepository>(wholesalerRepo());
  gated->gate = Completer<>();
  OrderActionController actions(gated);
  // Not awaited yet: a QCoro task runs at once up to its first wait, so the busy flag is already
  // set when the call returns. The gate then holds the acceptance open for the second call to run
  // into.
  QCoro::Task<void> first = actions.acceptOrder(order);
  EXPECT_TRUE(actions.state().isBusy);
  runTask(actions.acceptOrder(order));  // dropped while the first runs
  // The gate is opened before it is cleared, since afterwards nothing could release the first
  // call.
  gated->gate->complete();
  gated->gate.reset();
  runTask(std::move(first));
  // Counts the calls that got through to the repository: one, although the controller was asked
  // twice.
  EXPECT_EQ(gated->accepts, 1);
  EXPECT_EQ(actions.state().success, QString("Accepted"));
  EXPECT_FALSE(actions.state().error.has_value());
  EXPECT_EQ(notices->sent.count("accepted:" + order.orderId), 1);

  // This order object still says pending. The refusal comes from the stored status, and it also
  // clears the earlier success label.
  runTask(actions.acceptOrder(order));
  ASSERT_TRUE(actions.state().error.has_value());
  EXPECT_EQ(actions.state().error->code, QString("invalid-order-transition"));
  EXPECT_FALSE(actions.state().success.has_value());

  // One character over the limit of 500. The reason is judged first, so the answer says nothing
  // about the order being accepted already.
  runTask(actions.rejectOrder(order, QString(501, 'r')));
  EXPECT_EQ(actions.state().error->message, "Reason cannot exceed 500 characters.");
  EXPECT_EQ(actions.state().error->code, QString("invalid-reason"));
  runTask(actions.rejectOrder(order, "  "));
  EXPECT_EQ(actions.state().error->message, "Reason is required");
  runTask(actions.markOrderDispatched(order));
  runTask(actions.markOrderDelivered(order));
  // Delivery is refused straight from accepted, so this label also shows that the dispatch before
  // it went through.
  EXPECT_EQ(actions.state().success, QString("Delivered"));
}

TEST_F(OrderControllersTest, TheRetailersListShowsDraftsOnlyUnfiltered) {
  place(cartOf({{"p1", 1}}), plainPrepared(250));
  runTask(retailerRepo()->saveDraftOrder(directOrder("draft-1", {{"p1", 1}})));
  OrdersController list(retailerRepo(), "retailer");
  runTask(list.loadInitial());
  // One placed order and one draft, with the draft in front.
  EXPECT_EQ(list.state().visibleOrders().size(), 2u);
  EXPECT_EQ(list.state().visibleOrders().front().orderId, "draft-1");
  runTask(list.updateStatusFilter(QString("pending")));
  // The draft still shows beside the placed order under pending. Under accepted neither does.
  EXPECT_EQ(list.state().visibleOrders().size(), 2u);
  runTask(list.updateStatusFilter(QString("accepted")));
  EXPECT_TRUE(list.state().visibleOrders().empty());
  runTask(list.updateStatusFilter(std::nullopt));

  runTask(list.search(QString(101, 's')));
  EXPECT_EQ(list.state().error->code, QString("invalid-search-query"));
  // The refused query leaves the loaded order in place. This list holds placed orders only; drafts
  // are kept apart and joined in by visibleOrders.
  EXPECT_EQ(list.state().orders.size(), 1u);
  runTask(list.search("ORD"));
  EXPECT_TRUE(list.state().isSearching());
  EXPECT_EQ(list.state().visibleOrders().size(), 1u);  // no drafts while searching
  runTask(list.loadMore());
  EXPECT_FALSE(list.state().isLoadingMore);

  // Deleting a draft that does not exist is no error, as the list already is what was asked for.
  runTask(list.deleteDraft("none"));
  EXPECT_FALSE(list.state().error.has_value());
  runTask(list.deleteDraft("draft-1"));
  EXPECT_TRUE(list.state().drafts.empty());

  OrdersController incoming(wholesalerRepo(), "wholesaler");
  runTask(incoming.loadInitial());
  EXPECT_EQ(incoming.state().visibleOrders().size(), 1u);
  EXPECT_TRUE(incoming.state().drafts.empty());
  runTask(incoming.updateRole("wholesaler"));  // the same role reads nothing
  EXPECT_EQ(incoming.state().orders.size(), 1u);

  auto line = [](std::int64_t quantity) {
    OrderItem item;
    item.quantity = quantity;
    return item;
  };
  std::vector<Order> rows(3);
  rows[0].items = {line(10)};
  // Three lines of two make 6, which must sort below the single line of 10. Sorting by the number
  // of lines would put this order first.
  rows[1].items = {line(2), line(2), line(2)};
  rows[0].orderId = "ten";
  rows[1].orderId = "six";
  rows[2].orderId = "none";
  OrdersSortOption::sort(OrdersSort::itemsHigh, rows);
  EXPECT_EQ(rows[0].orderId, "ten");
  EXPECT_EQ(rows[2].orderId, "none");
}

TEST_F(OrderControllersTest, PurchaseHistoryCountsEachTabOverTheSameRows) {
  std::vector<Order> orders(5);
  const char* statuses[] = {"delivered", "delivered", "pending", "cancelled", "rejected"};
  for (int i = 0; i < 5; ++i) {
    orders[i].status = statuses[i];
    // A half is exact in binary, so the sum of two delivered orders, 201, can be compared without
    // a tolerance.
    orders[i].totalAmount = 100.5;
  }
  const auto s = PurchaseHistorySummary::fromOrders(orders);
  EXPECT_EQ(s.totalOrders, 5);
  EXPECT_EQ(s.deliveredOrders, 2);
  EXPECT_EQ(s.deliveredSpend, 201);
  // Everything not delivered counts as open here, the cancelled and rejected orders too. The three
  // counts below split these 3 into one each, so the tabs overlap and do not add up to the total.
  EXPECT_EQ(s.openOrders, 3);
  EXPECT_EQ(s.processingOrders, 1);
  EXPECT_EQ(s.cancelledOrders, 1);
  EXPECT_EQ(s.returnedOrders, 1);
}

TEST_F(OrderControllersTest, TheOrderFormKeepsItsLinesWithinTheLimits) {
  OrderFormController form(retailerRepo(), retailerApp->read(businessRepositoryProvider),
                           {"w1", "r1", "ur", "kirana"}, "form-1");
  runTask(form.loadInitial());
  // The text after << is built only when the assertion fails, which is just when there is an error
  // to read.
  ASSERT_FALSE(form.state().error.has_value()) << form.state().error->message.toStdString();
  EXPECT_EQ(form.state().order.wholesalerBusinessName, "Wasim Traders");
  EXPECT_EQ(form.state().products.size(), 2u);  // the hidden product is not offered

  // A copy, because the calls below keep changing the form's state.
  const Product rice = form.state().products.at(0);
  form.addProduct(rice);
  form.addProduct(rice);
  EXPECT_EQ(form.state().order.items.size(), 1u);
  EXPECT_EQ(form.state().order.items[0].quantity, 2);
  // 50 is the most a line can hold. Adding one more would make 51, so it is refused and the line
  // keeps its 50.
  form.updateQuantity(rice.productId, 50);
  form.addProduct(rice);
  EXPECT_EQ(form.state().error->code, QString("max-order-line-quantity"));
  EXPECT_EQ(form.state().order.items[0].quantity, 50);
  // Zero is an error and does not remove the line. For an unknown product there is no line to take
  // a name from, so the shorter message is used.
  form.updateQuantity(rice.productId, 0);
  EXPECT_EQ(form.state().error->message, "Quantity must be greater than zero for " + rice.name + ".");
  form.updateQuantity("nope", 0);
  EXPECT_EQ(form.state().error->message, "Quantity must be greater than zero.");
  Product inactive = rice;
  // A new id makes this a new line. Under rice's own id the full line of 50 could be what refuses
  // it, and the inactive flag would go untested.
  inactive.productId = "other";
  inactive.isActive = false;
  form.addProduct(inactive);
  EXPECT_EQ(form.state().error->code, QString("product-unavailable"));
  // Blank notes become no notes, and a change that succeeds clears the error left by the one
  // before.
  form.updateNotes("   ");
  EXPECT_FALSE(form.state().order.notes.has_value());
  EXPECT_FALSE(form.state().error.has_value());
  form.updateNotes("keep");
  form.updateNotes(QString(501, 'n'));
  EXPECT_EQ(form.state().error->code, QString("invalid-order-notes"));
  EXPECT_EQ(form.state().order.notes, QString("keep"));

  form.updateQuantity(rice.productId, 2);
  const auto draft = runTask(form.saveDraft());
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(form.state().savedDraft->orderId, "form-1");
  const auto placed = runTask(form.placeOrder());
  ASSERT_TRUE(placed.has_value()) << form.state().error->message.toStdString();
  EXPECT_TRUE(placed->orderNumber.has_value());
  // The order was placed under the draft's own id, so the draft has to be gone.
  EXPECT_FALSE(runTask(retailerRepo()->getDraftOrder("form-1")).has_value());

  OrderFormController empty(retailerRepo(), retailerApp->read(businessRepositoryProvider),
                            {"w1", "r1", "ur", "kirana"}, "form-2");
  EXPECT_TRUE(runTask(empty.saveDraft()).has_value());  // a draft may have no lines
  EXPECT_FALSE(runTask(empty.placeOrder()).has_value());
  EXPECT_EQ(empty.state().error->code, QString("empty-order"));
  runTask(empty.loadDraft("gone"));
  EXPECT_EQ(empty.state().error->message, "Order draft was not found.");
  // A draft opened for another wholesaler stays out of this form.
  OrderFormController other(retailerRepo(), retailerApp->read(businessRepositoryProvider),
                            {"w2", "r1", "ur", "kirana"}, "form-3");
  // The draft was saved for w1 and this form is for w2. The refusal must leave the form's own
  // order in place, while the w1 form below loads the same draft and loses its old error.
  runTask(other.loadDraft("form-2"));
  EXPECT_EQ(other.state().error->code, QString("order-draft-wholesaler-mismatch"));
  EXPECT_EQ(other.state().order.orderId, "form-3");
  runTask(empty.loadDraft("form-2"));
  EXPECT_FALSE(empty.state().error.has_value());
  runTask(empty.searchProducts(QString(101, 'x')));
  EXPECT_EQ(empty.state().error->code, QString("invalid-search-query"));
}

}  // namespace
}  // namespace zk
