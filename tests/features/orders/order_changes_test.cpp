// Direct orders, status changes and the writes one business may make into
// another's documents, each side in its own copy of the program.
#include <gtest/gtest.h>

#include "features/orders/orders_test_world.h"
#include "platform/errors.h"

namespace zk {
namespace {

using test::runTask;

// Runs the orders repository as retailer r1 and wholesaler w1, each in its own program, then reads
// the stored documents with admin access to see what was really written. A new order is kept as
// two equal copies, under r1's orders and w1's incoming_orders, and a status change made by either
// side has to reach both. Refusals are compared by code or message, where "ok" means that nothing
// was refused. The later tests go past the repository and write to the store directly, so the
// backend itself has to say no.
class OrderChangesTest : public test::TradeWorld {
 protected:
  // The 500 is two of p1 at 250 each, so a change of quantity here needs the prepared sum changed
  // with it.
  Order placed() { return place(cartOf({{"p1", 2}}), plainPrepared(500)); }
  // The action gets only a reference, so the local r must keep the repository alive until runTask
  // has finished the task. The answer is the refusal's code, or "ok" when the action went through.
  QString act(test::ProgramInstance& app, const std::function<QCoro::Task<void>(OrdersRepository&)>& action) {
    auto r = repo(app);
    return codeOf([&] { runTask(action(*r)); });
  }
};

TEST_F(OrderChangesTest, ADirectOrderIsStoredAsTwoCopiesInTheWholesalersSeries) {
  Order input = directOrder("draft-1", {{"p1", 3}, {"p2", 1}});
  // From here to the cancellation reason, the input claims things a buyer may not decide.
  // createOrder has to replace them all with credit, zero or nothing, while the notes pass through
  // with even their outer spaces kept.
  input.paymentMode = "cash";
  input.deliveryCharge = 99;
  input.couponCode = "FAKE";
  input.discount = 20;
  input.orderTermsSnapshot = "terms";
  input.acceptedByBusinessId = "w1";
  input.cancellationReason = "old";
  input.notes = " bring bags ";
  const Order created = runTask(retailerRepo()->createOrder(input));

  // The number carries the UTC year, and a local year would differ around New Year: at 03:00 on 1
  // January in India, UTC is still at 21:30 on 31 December.
  const QString year = OrdersFirestoreService::utcYear(DateTime(QDateTime::currentDateTimeUtc()));
  EXPECT_EQ(created.orderNumber, "ORD-" + year + "-000001");
  EXPECT_EQ(created.paymentMode, "credit");
  EXPECT_EQ(created.deliveryCharge, 0);
  EXPECT_FALSE(created.couponCode.has_value());
  EXPECT_EQ(created.discount, 0);
  EXPECT_EQ(created.orderTermsSnapshot, "");
  EXPECT_EQ(created.acceptedByBusinessId, "");
  EXPECT_FALSE(created.cancellationReason.has_value());
  EXPECT_EQ(created.notes, QString(" bring bags "));
  EXPECT_EQ(created.items.at(0).sellingPrice, 250);  // the backend's price, not the form's
  // Three p1 at 250 make 750, and the one p2 adds 45.5. Had the sent delivery charge of 99 and
  // discount of 20 counted, the total would be 874.5.
  EXPECT_EQ(created.totalAmount, 795.5);
  EXPECT_EQ(created.wholesalerBusinessName, "Wasim Traders");
  // Whole documents are compared, so a field written to one side only fails here.
  EXPECT_EQ(adminGet("businesses/r1/orders/draft-1"), adminGet("businesses/w1/incoming_orders/draft-1"));
  EXPECT_FALSE(adminExists("businesses/w1/orders/draft-1"));
  // The counter lies with the wholesaler, and its 1 is the same 1 that ends the order number.
  EXPECT_EQ(adminGet("businesses/w1/order_counters/main").value("currentNumber").toInt(), 1);
  // Two copies are written, but one notice goes out.
  EXPECT_EQ(notices->sent, QStringList{"placed:draft-1"});

  EXPECT_EQ(codeOf([&] { runTask(retailerRepo()->createOrder(input)); }), "duplicate-order");
  // An order kept in the older single place counts as submitted too.
  Order legacy = created;
  // Only the id changes, and the document is put under w1's orders alone. A duplicate check that
  // looked just at the two newer places would find nothing and let the order through again.
  legacy.orderId = "legacy-1";
  adminSet("businesses/w1/orders/legacy-1", legacy.toFirestoreJson());
  EXPECT_EQ(messageOf([&] { runTask(retailerRepo()->createOrder(directOrder("legacy-1", {{"p1", 1}}))); }),
            "This order was already submitted.");
}

TEST_F(OrderChangesTest, DirectOrderRefusalsAndTheOfflineDraft) {
  // A hidden product has no public copy: to a buyer it is not there.
  EXPECT_EQ(codeOf([&] { runTask(retailerRepo()->createOrder(directOrder("d1", {{"p3", 1}}))); }), "product-not-found");
  // Stock is 10, so 11 is the first quantity to be refused.
  EXPECT_EQ(messageOf([&] { runTask(retailerRepo()->createOrder(directOrder("d1", {{"p2", 11}}))); }),
            "Sugar 1kg has only 10 available.");
  // A negative price is refused outright, although createOrder takes the backend's price over the
  // form's in any case.
  Order negative = directOrder("d1", {{"p1", 1}});
  negative.items[0].sellingPrice = -1;
  EXPECT_EQ(codeOf([&] { runTask(retailerRepo()->createOrder(negative)); }), "invalid-order-price");
  // The order names r1 as its buyer, but here the wholesaler's program sends it. The sender has to
  // be the retailer of the order.
  EXPECT_EQ(codeOf([&] { runTask(wholesalerRepo()->createOrder(directOrder("d1", {{"p1", 1}}))); }),
            "invalid-retailer-business");

  retailerApp->setOnline(false);
  EXPECT_EQ(messageOf([&] { runTask(retailerRepo()->createOrder(directOrder("d2", {{"p1", 1}}))); }),
            "Internet is required to place the order. The draft is saved locally.");
  retailerApp->setOnline(true);
  // The failed call leaves nothing at the backend, only a local draft. The draft has no number,
  // because numbers come from the wholesaler's counter, which cannot be reached offline.
  EXPECT_FALSE(adminExists("businesses/r1/orders/d2"));
  const auto draft = runTask(retailerRepo()->getDraftOrder("d2"));
  // Asserted rather than expected, since the draft is dereferenced below.
  ASSERT_TRUE(draft.has_value());
  EXPECT_FALSE(draft->orderNumber.has_value());
  // Placed once online, the draft goes.
  runTask(retailerRepo()->createOrder(*draft));
  EXPECT_FALSE(runTask(retailerRepo()->getDraftOrder("d2")).has_value());
}

TEST_F(OrderChangesTest, StatusChangesReachBothCopiesInTheirOrder) {
  const Order order = placed();
  const QString id = order.orderId;
  // Emptied so that the list compared after delivery holds only the notices of status changes. The
  // refused steps in between must add none.
  notices->sent.clear();
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.markOrderDispatched(id, "r1", "w1"); }),
            "invalid-order-transition");
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.acceptOrder(id, "r1", "w1"); }), "ok");
  const ValueMap mine = adminGet("businesses/r1/orders/" + id);
  EXPECT_EQ(mine, adminGet("businesses/w1/incoming_orders/" + id));
  EXPECT_EQ(mine.value("status").toString(), "accepted");
  // One change after placing takes the version to 2. The direct writes further down send the same
  // 2 as the next version of a pending order.
  EXPECT_EQ(mine.value("version").toInt(), 2);
  EXPECT_EQ(mine.value("acceptedByBusinessId").toString(), "w1");
  EXPECT_EQ(mine.value("acceptedByOwnerUid").toString(), "uw");
  // Both fields must hold the same instant, which two separate readings of the clock could not
  // promise.
  EXPECT_EQ(mine.value("acceptedAt"), mine.value("updatedAt"));
  // Once accepted, a second acceptance, the retailer's cancellation and a jump to delivered are
  // all refused. Dispatch has to come first.
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.acceptOrder(id, "r1", "w1"); }),
            "invalid-order-transition");
  EXPECT_EQ(act(*retailerApp, [&](OrdersRepository& r) { return r.cancelOrder(id, QString("oops"), "r1", "w1"); }),
            "invalid-order-transition");
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.markOrderDelivered(id, "r1", "w1"); }),
            "invalid-order-transition");
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.markOrderDispatched(id, "r1", "w1"); }), "ok");
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.markOrderDelivered(id, "r1", "w1"); }), "ok");
  EXPECT_EQ(adminGet("businesses/r1/orders/" + id).value("status").toString(), "delivered");
  EXPECT_EQ(notices->sent, QStringList({"accepted:" + id, "dispatched:" + id, "delivered:" + id}));

  // A caller naming another retailer writes nowhere.
  const Order second = placed();
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.acceptOrder(second.orderId, "r9", "w1"); }),
            "permission-denied");
  EXPECT_FALSE(adminExists("businesses/r9/orders/" + second.orderId));
  // The wholesaler's own copy stays pending as well. A change that reached just one side would
  // leave the two copies disagreeing.
  EXPECT_EQ(adminGet("businesses/w1/incoming_orders/" + second.orderId).value("status").toString(), "pending");

  // The retailer's cancellation reaches the wholesaler's copy; blanks are no reason.
  EXPECT_EQ(act(*retailerApp, [&](OrdersRepository& r) { return r.cancelOrder(second.orderId, QString("  "), "r1", "w1"); }),
            "ok");
  const ValueMap theirs = adminGet("businesses/w1/incoming_orders/" + second.orderId);
  EXPECT_EQ(theirs.value("status").toString(), "cancelled");
  // The field has to be there and hold null. Null alone would not show that it was written.
  EXPECT_TRUE(theirs.contains("cancellationReason"));
  EXPECT_TRUE(theirs.value("cancellationReason").isNull());
  EXPECT_EQ(theirs.value("cancelledByBusinessId").toString(), "r1");
  // The notice carries the order as it is after the change, not as it was before.
  EXPECT_EQ(notices->orders.back().status, "cancelled");

  const Order third = placed();
  // Unlike a cancellation, a rejection cannot go without a reason, and a blank one counts as none.
  // A real reason is stored with its outer spaces cut off.
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.rejectOrder(third.orderId, " ", "r1", "w1"); }),
            "missing-rejection-reason");
  EXPECT_EQ(act(*wholesalerApp,
                [&](OrdersRepository& r) { return r.rejectOrder(third.orderId, " Out of stock ", "r1", "w1"); }),
            "ok");
  EXPECT_EQ(adminGet("businesses/r1/orders/" + third.orderId).value("rejectionReason").toString(), "Out of stock");

  wholesalerApp->setOnline(false);
  // Only the wholesaler's program is offline. The order is still placed, and the message comes
  // from the acceptance that follows.
  EXPECT_EQ(messageOf([&] { runTask(wholesalerRepo()->acceptOrder(placed().orderId, "r1", "w1")); }),
            "Go online to update order status.");
}

TEST_F(OrderChangesTest, AnOrderKeptInTheOlderSinglePlaceChangesThere) {
  Order legacy = directOrder("old-1", {{"p1", 1}});
  legacy.retailerBusinessName = "Ravi Stores";
  legacy.wholesalerBusinessName = "Wasim Traders";
  legacy.orderNumber = "ORD-2024-000001";
  // Stored with admin access because createOrder would make the two newer copies, which this test
  // needs to be absent.
  adminSet("businesses/w1/orders/old-1", legacy.recalculated().toFirestoreJson());
  EXPECT_EQ(act(*wholesalerApp, [&](OrdersRepository& r) { return r.acceptOrder("old-1", "r1", "w1"); }), "ok");
  EXPECT_EQ(adminGet("businesses/w1/orders/old-1").value("status").toString(), "accepted");
  // Accepting must not move or copy the order, or it would exist in several places that could
  // drift apart.
  EXPECT_FALSE(adminExists("businesses/r1/orders/old-1"));
  EXPECT_FALSE(adminExists("businesses/w1/incoming_orders/old-1"));
}

TEST_F(OrderChangesTest, ABusinessOutsideTheOrderCanDoNothingWithIt) {
  // The outsider is signed in with a business of its own, so the refusals rest on its having no
  // part in the order and not on a missing sign-in.
  auto outsider = makeProgram("outsider");
  outsider->signIn("ux", "Xavier", "x@example.in");
  outsider->openBusiness(test::sampleBusiness("x1", "ux", "retailer", "Xavier Mart", "Nagpur"));
  const Order order = placed();
  const QString id = order.orderId;
  // The ids named are the true ones. The refusal therefore comes from the backend, as its prefix
  // shows, and not as the plain code that the wholesaler gets above for naming r9.
  EXPECT_EQ(act(*outsider, [&](OrdersRepository& r) { return r.acceptOrder(id, "r1", "w1"); }),
            "backend:permission-denied");
  auto store = outsider->store();
  EXPECT_EQ(codeOf([&] { runTask(store->doc("businesses/w1/incoming_orders/" + id).get()); }),
            "backend:permission-denied");
  EXPECT_EQ(codeOf([&] { runTask(store->collection("businesses/w1/incoming_orders").get()); }),
            "backend:permission-denied");
  // A missing order reads as missing.
  EXPECT_EQ(codeOf([&] { runTask(store->doc("businesses/w1/incoming_orders/none").get()); }), "ok");
  EXPECT_EQ(adminGet("businesses/w1/incoming_orders/" + id).value("status").toString(), "pending");
}

TEST_F(OrderChangesTest, OtherWritesIntoAnotherBusinessAreRefused) {
  const Order order = placed();
  const QString id = order.orderId;
  auto retailerStore = retailerApp->store();
  auto wholesalerStore = wholesalerApp->store();
  // True only for this one code, so a write that fails for some other reason does not pass as
  // refused. The write is handed over as a function so that it starts inside codeOf.
  auto refused = [&](std::function<QCoro::Task<void>()> write) {
    return codeOf([&] { runTask(write()); }) == "backend:permission-denied";
  };
  // The retailer changes the wholesaler's copy beyond a status step.
  EXPECT_TRUE(refused([&] {
    // Merging keeps the other fields as they are. A plain set would replace the whole document and
    // could be refused for what it drops instead of for the changed total.
    return retailerStore->doc("businesses/w1/incoming_orders/" + id)
        .set({{"totalAmount", 1.0}}, backend::SetOptions::mergeAll());
  }));
  // The retailer accepts its own order in the wholesaler's copy.
  EXPECT_TRUE(refused([&] {
    // Version 2 is the right next number for a pending order, so what is wrong here is who takes
    // the step.
    return retailerStore->doc("businesses/w1/incoming_orders/" + id)
        .set({{"status", "accepted"}, {"version", 2}}, backend::SetOptions::mergeAll());
  }));
  // The wholesaler skips a step in the retailer's copy.
  EXPECT_TRUE(refused([&] {
    // The wholesaler may change the status, but from pending the next step is accepted, and
    // delivered lies two steps further on.
    return wholesalerStore->doc("businesses/r1/orders/" + id)
        .set({{"status", "delivered"}, {"version", 2}}, backend::SetOptions::mergeAll());
  }));
  // A counter set back, a coupon listed, a use count raised by more than one.
  EXPECT_TRUE(refused([&] {
    return retailerStore->doc("businesses/w1/order_counters/main")
        .set({{"currentNumber", 7}, {"prefix", "ORD"}, {"financialYear", "2026"}, {"updatedAt", Timestamp::fromMillis(1)}});
  }));
  adminSet("businesses/w1/marketplace_coupons/SAVE",
           {{"couponId", "SAVE"}, {"usedCount", 1}, {"createdAt", Timestamp::fromMillis(1)}});
  EXPECT_EQ(codeOf([&] { runTask(retailerStore->collection("businesses/w1/marketplace_coupons").get()); }),
            "backend:permission-denied");
  // A buyer who knows the code can read that one coupon, while listing the collection would show
  // codes it was never given.
  EXPECT_EQ(codeOf([&] { runTask(retailerStore->doc("businesses/w1/marketplace_coupons/SAVE").get()); }), "ok");
  EXPECT_TRUE(refused([&] {
    // The stored count is 1, so 3 is a rise of two. Nothing else is sent that could explain the
    // refusal.
    return retailerStore->doc("businesses/w1/marketplace_coupons/SAVE").update({{"usedCount", 3}});
  }));
  // Hidden products stay with the wholesaler.
  EXPECT_EQ(codeOf([&] { runTask(retailerStore->doc("businesses/w1/products/p3").get()); }),
            "backend:permission-denied");
  // A fresh counter may be written as number one.
  EXPECT_FALSE(refused([&] {
    // The same retailer writes the same fields as in the refused counter write above. Only the
    // values differ: 1 for 2030 instead of 7 for 2026.
    return retailerStore->doc("businesses/w1/order_counters/main")
        .set({{"currentNumber", 1}, {"prefix", "ORD"}, {"financialYear", "2030"}, {"updatedAt", Timestamp::fromMillis(1)}});
  }));
}

}  // namespace
}  // namespace zk
