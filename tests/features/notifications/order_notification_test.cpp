/*
 * Checks how order events become notices: first the sentences, ids and addressing as plain
 * function results, then the actual writes. The write tests run a retailer and a wholesaler
 * program over one backend directory, with the retailer writing into the wholesaler's inbox under
 * the store's access rules. An admin store seeds the order and marketplace card those writes
 * depend on and reads the result. The document path is built from the receiving user, the order id
 * and the notice type, so these three must agree for a write to pass.
 */
#include <gtest/gtest.h>

#include "features/notifications/data/services/order_notification_service.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Returned by value, so each case can alter its own copy. The ids o1, r1 and w1 match the order
// and businesses the write tests set up.
Order noticeOrder() {
  Order o;
  o.orderId = "o1";
  o.orderNumber = "ORD-2025-000001";
  o.retailerBusinessId = "r1";
  o.retailerBusinessName = "Ravi Stores";
  o.wholesalerBusinessId = "w1";
  o.wholesalerBusinessName = "Wasim Traders";
  o.totalItems = 3;
  return o;
}

TEST(OrderNoticeTexts, BodiesByEvent) {
  // Each case pairs an edit to the sample order with the function that words it, so one table
  // covers the placed, rejected and cancelled sentences.
  struct Case {
    std::function<void(Order&)> change;
    std::function<QString(const Order&)> body;
    QString expected;
  };
  // The edits probe the fallbacks: a blank order number gives way to the order id o1 and a blank
  // shop name to "Retailer". Item counts 3 and 0 take the plural, 1 the singular. A blank reason
  // drops the whole "Reason:" part, and a given one is trimmed.
  const std::vector<Case> cases = {
      {[](Order&) {}, OrderNotificationService::placedBody, "Ravi Stores placed order ORD-2025-000001 with 3 items."},
      {[](Order& o) { o.totalItems = 1; }, OrderNotificationService::placedBody,
       "Ravi Stores placed order ORD-2025-000001 with 1 item."},
      {[](Order& o) { o.totalItems = 0; o.orderNumber = "  "; o.retailerBusinessName = "   "; },
       OrderNotificationService::placedBody, "Retailer placed order o1 with 0 items."},
      {[](Order& o) { o.rejectionReason = "   "; }, OrderNotificationService::rejectedBody,
       "Wasim Traders rejected your order ORD-2025-000001."},
      {[](Order& o) { o.rejectionReason = " Out of stock "; }, OrderNotificationService::rejectedBody,
       "Wasim Traders rejected your order ORD-2025-000001. Reason: Out of stock"},
      {[](Order& o) { o.cancellationReason = "Ordered twice"; }, OrderNotificationService::cancelledBody,
       "Ravi Stores cancelled order ORD-2025-000001. Reason: Ordered twice"},
  };
  for (const Case& c : cases) {
    Order o = noticeOrder();
    c.change(o);
    EXPECT_EQ(c.body(o), c.expected);
  }
}

TEST(OrderNoticeTexts, NoticeIdsAndAddresses) {
  const Order o = noticeOrder();
  const DateTime now = DateTime::utc(2025, 3, 1, 10);
  // The last flag in the braces sets the direction. With true the notice goes to the wholesaler,
  // so w1 is receiver and r1 sender; with false, as in the accepted notice below, r1 is the
  // receiver.
  const AppNotification placed = OrderNotificationService::buildNotice(
      o, {"new_marketplace_order", "New order received", "high", "pending", true}, "b", "uw", now);
  // The id is the order id, an underscore and the type. Raising the same event again therefore
  // addresses the same document and does not add a second notice.
  EXPECT_EQ(placed.notificationId, "o1_new_marketplace_order");
  EXPECT_EQ(placed.priority, 3);
  EXPECT_EQ(placed.businessId, "w1");
  EXPECT_EQ(placed.senderBusinessId, "r1");
  EXPECT_EQ(placed.receiverBusinessId, "w1");
  EXPECT_EQ(placed.data().value("viewType").toString(), "wholesaler");
  EXPECT_EQ(placed.data().value("retailerBusinessId").toString(), "r1");
  EXPECT_EQ(placed.targetScreen, "/orders/o1?businessId=w1&viewType=wholesaler");
  const AppNotification accepted =
      OrderNotificationService::buildNotice(o, {"order_accepted", "Order accepted", "normal", "accepted", false}, "b",
                                            "ur", now);
  EXPECT_EQ(accepted.notificationId, "o1_order_accepted");
  EXPECT_EQ(accepted.priority, 2);
  EXPECT_EQ(accepted.receiverBusinessId, "r1");
  EXPECT_EQ(accepted.data().value("wholesalerBusinessId").toString(), "w1");
  // Labels are trimmed and matched without regard to case. An unknown label such as "urgent" falls
  // back to 2, the value "normal" has.
  EXPECT_EQ(NotificationPriorities::fromLabel(" CRITICAL "), 4);
  EXPECT_EQ(NotificationPriorities::fromLabel("urgent"), 2);
}

// Both programs share the backend but keep their own local directories, so each has its own
// signed-in user. Each user opens a business of their own, which the sender checks depend on.
class OrderNoticeWriteTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString backend = file("backend");
    admin = adminStore(backend);
    retailer = std::make_unique<ProgramInstance>(backend, file("r"));
    wholesaler = std::make_unique<ProgramInstance>(backend, file("w"));
    retailer->signIn("ur", "Ravi", "ravi@example.in");
    wholesaler->signIn("uw", "Wasim", "wasim@example.in");
    retailer->openBusiness(sampleBusiness("r1", "ur", "retailer", "Ravi Stores", "Pune"));
    wholesaler->openBusiness(sampleBusiness("w1", "uw", "wholesaler", "Wasim Traders", "Mumbai"));
    // The inbox rules compare a notice with its order, so the order and its two parties must exist
    // before any notice is written.
    runTask(admin->doc("businesses/r1/orders/o1")
                .set(ValueMap{{"orderId", "o1"}, {"retailerBusinessId", "r1"}, {"wholesalerBusinessId", "w1"}}));
  }
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::unique_ptr<ProgramInstance> retailer;
  std::unique_ptr<ProgramInstance> wholesaler;
};

TEST_F(OrderNoticeWriteTest, InboxRulesAllowOnlyOrderNoticesBetweenTheParties) {
  const AppNotification base = OrderNotificationService::buildNotice(
      noticeOrder(), {"new_marketplace_order", "New order received", "high", "pending", true}, "b", "uw",
      DateTime::utc(2025, 3, 1));
  // change receives both the document and its path, because some rules tie the two together.
  struct Case {
    const char* name;
    std::function<void(ValueMap&, QString&)> change;  // the notice and the inbox path
    bool allowed;
  };
  // The cases run in order on one backend: the first creates the notice and the second writes over
  // it, so both create and update are covered. Cases that change the type or order id also change
  // the path to match, so the refusal can't be put down to a mismatched id.
  const std::vector<Case> cases = {
      {"an order notice", [](ValueMap&, QString&) {}, true},
      {"raised again", [](ValueMap&, QString&) {}, true},
      {"a foreign type", [](ValueMap& d, QString& p) { d.insert("type", "low_stock"); p = "users/uw/notifications/o1_low_stock"; }, false},
      {"another id", [](ValueMap&, QString& p) { p = "users/uw/notifications/promo"; }, false},
      {"critical priority", [](ValueMap& d, QString&) { d.insert("priority", 4); }, false},
      {"a campaign", [](ValueMap& d, QString&) { d.insert("campaignId", "c1"); }, false},
      {"a sender the writer does not own", [](ValueMap& d, QString&) { d.insert("senderBusinessId", "w1"); }, false},
      {"a receiver outside the order", [](ValueMap& d, QString&) { d.insert("receiverBusinessId", "w2"); }, false},
      {"an order that does not exist",
       [](ValueMap& d, QString& p) { d.insert("orderId", "o9"); p = "users/uw/notifications/o9_new_marketplace_order"; },
       false},
      {"another user's inbox", [](ValueMap&, QString& p) { p = "users/ux/notifications/o1_new_marketplace_order"; }, false},
  };
  for (const Case& c : cases) {
    ValueMap data = base.toJson();
    QString path = "users/uw/notifications/o1_new_marketplace_order";
    c.change(data, path);
    // Allowed means that the write did not throw. Just BackendException is read as a refusal;
    // another exception would fail the test instead of passing for a denied write.
    bool allowed = true;
    try {
      runTask(retailer->store()->doc(path).set(data, backend::SetOptions::mergeAll()));
    } catch (const BackendException&) {
      allowed = false;
    }
    // The name identifies the failing row, and EXPECT lets the remaining rows run.
    EXPECT_EQ(allowed, c.allowed) << c.name;
  }
}

TEST_F(OrderNoticeWriteTest, ThePlacedNoticeReachesTheWholesalersOwner) {  // The receiver's owner comes from its public marketplace card.
  // The owner id is stored with spaces around it, and the notice must still land under users/uw,
  // so the id has to be trimmed before it becomes part of a path.
  runTask(admin->doc("marketplace_businesses/w1").set(ValueMap{{"businessId", "w1"}, {"ownerUid", " uw "}}));
  auto service = retailer->read(orderNotificationServiceProvider);
  Order o = noticeOrder();
  runTask(service->notifyOrderPlaced(o));
  const backend::DocumentSnapshot doc = runTask(admin->doc("users/uw/notifications/o1_new_marketplace_order").get());
  ASSERT_TRUE(doc.exists);
  EXPECT_EQ(doc.data.value("uid").toString(), "uw");
  EXPECT_EQ(doc.data.value("body").toString(), "Ravi Stores placed order ORD-2025-000001 with 3 items.");
  // Reading with a fallback of true makes an absent isRead fail too; the notice must state that it
  // is unread.
  EXPECT_FALSE(doc.data.value("isRead").toBool(true));

  // No owner anywhere: nothing is written.
  o.orderId = "o2";
  // No card exists for w404, so no inbox can be found. The call must end without throwing, and the
  // new order id o2 keeps this check apart from the notice written above.
  o.wholesalerBusinessId = "w404";
  runTask(service->notifyOrderPlaced(o));
  EXPECT_FALSE(runTask(admin->doc("users/uw/notifications/o2_new_marketplace_order").get()).exists);
}

}  // namespace
}  // namespace zk::test
