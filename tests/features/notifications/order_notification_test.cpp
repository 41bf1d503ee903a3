#include <gtest/gtest.h>

#include "features/notifications/data/services/order_notification_service.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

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
  struct Case {
    std::function<void(Order&)> change;
    std::function<QString(const Order&)> body;
    QString expected;
  };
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
  const AppNotification placed = OrderNotificationService::buildNotice(
      o, {"new_marketplace_order", "New order received", "high", "pending", true}, "b", "uw", now);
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
  EXPECT_EQ(NotificationPriorities::fromLabel(" CRITICAL "), 4);
  EXPECT_EQ(NotificationPriorities::fromLabel("urgent"), 2);
}

class OrderNoticeWriteTest : public TempDirTest {};

TEST_F(OrderNoticeWriteTest, ThePlacedNoticeReachesTheWholesalersOwner) {
  const QString backend = file("backend");
  auto admin = adminStore(backend);
  ProgramInstance retailer(backend, file("r"));
  ProgramInstance wholesaler(backend, file("w"));
  retailer.signIn("ur", "Ravi", "ravi@example.in");
  wholesaler.signIn("uw", "Wasim", "wasim@example.in");
  retailer.openBusiness(sampleBusiness("r1", "ur", "retailer", "Ravi Stores", "Pune"));
  wholesaler.openBusiness(sampleBusiness("w1", "uw", "wholesaler", "Wasim Traders", "Mumbai"));
  // The receiver's owner comes from its public marketplace card.
  runTask(admin->doc("marketplace_businesses/w1").set(ValueMap{{"businessId", "w1"}, {"ownerUid", " uw "}}));
  auto service = retailer.read(orderNotificationServiceProvider);
  Order o = noticeOrder();
  runTask(service->notifyOrderPlaced(o));
  const backend::DocumentSnapshot doc = runTask(admin->doc("users/uw/notifications/o1_new_marketplace_order").get());
  ASSERT_TRUE(doc.exists);
  EXPECT_EQ(doc.data.value("uid").toString(), "uw");
  EXPECT_EQ(doc.data.value("body").toString(), "Ravi Stores placed order ORD-2025-000001 with 3 items.");
  EXPECT_FALSE(doc.data.value("isRead").toBool(true));

  // No owner anywhere: nothing is written.
  o.orderId = "o2";
  o.wholesalerBusinessId = "w404";
  runTask(service->notifyOrderPlaced(o));
  EXPECT_FALSE(runTask(admin->doc("users/uw/notifications/o2_new_marketplace_order").get()).exists);
}

}  // namespace
}  // namespace zk::test
