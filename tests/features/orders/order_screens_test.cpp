// The order screens offscreen, each side in its own copy of the program,
// driven like a person would and found by object name.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "core/navigation/back_press.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/snack_bar.h"
#include "features/orders/orders_test_world.h"
#include "features/orders/presentation/providers/order_form_controller.h"
#include "features/orders/presentation/screens/orders_screen.h"
#include "features/orders/presentation/widgets/order_action_bar.h"
#include "features/orders/presentation/widgets/order_reason_dialog.h"
#include "features/orders/presentation/widgets/orders_page_footer.h"
#include "providers/local_cache_provider.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

// Each test starts from the world TradeWorld sets up: an approved wholesaler w1 with three
// products and a retailer r1. Orders go in through the retailer's repository, a window then shows
// them, and the result is read back through the admin store, so the screen and the stored
// documents are checked apart. Screens fill in asynchronously, so a widget has to be waited for
// before it is clicked or read.
class OrderScreensTest : public test::TradeWorld {
 protected:
  // Quantities run 1, 2, 3, 1 and so on, and each subtotal is that quantity times p1's price of
  // 250. For i = 4 the quantity is 2 and the subtotal 500, so cart and figures agree.
  void placeSome(int count) {
    for (int i = 0; i < count; ++i) place(cartOf({{"p1", 1 + i % 3}}), plainPrepared(250.0 * (1 + i % 3)));
  }
  // Presses the button of the open confirmation (the last one confirms).
  static bool confirm(test::OrdersWindow& w, int index = 1) {
    // The overlay opens some time after the click that asked for it, hence the wait. Running out
    // of time gives false, which the caller's ASSERT_TRUE turns into a failure.
    if (!waitUntil([&] { return w.overlay() != nullptr; })) return false;
    // An overlay that holds some other dialog, such as OrderReasonDialog, leaves this null and the
    // helper returns false.
    auto* dialog = w.overlay()->findChild<ConfirmationDialog*>();
    if (!dialog) return false;
    // at() throws for an index the dialog has no button for. Index 0 is "Cancel" in the dialogs
    // used here and 1 is the default.
    dialog->buttons().at(static_cast<std::size_t>(index))->click();
    return true;
  }
  // The screens redraw in place and drop what they replaced later: what
  // counts is the widget of that name shown now.
  template <typename T = QWidget>
  static T* shown(test::OrdersWindow& w, const QString& name) {
    // Visibility is asked relative to the window, not the desktop, so it takes in hidden parents
    // up to the window without needing the window itself on screen.
    for (T* c : w.window.findChildren<T*>(name))
      if (c->isVisibleTo(&w.window)) return c;
    return nullptr;
  }
  // Counts the cards by prefix, since each object name ends in its order's id and findChildren
  // matches whole names. isHidden() looks at the card's own flag, so a card inside a hidden parent
  // would still count, unlike with shown().
  static std::vector<QWidget*> cards(test::OrdersWindow& w) {
    std::vector<QWidget*> out;
    for (QWidget* c : w.window.findChildren<QWidget*>())
      if (c->objectName().startsWith("orderCard_") && !c->isHidden()) out.push_back(c);
    return out;
  }
};

TEST_F(OrderScreensTest, TheWholesalerAcceptsAnIncomingOrderFromItsCard) {
  placeSome(1);
  // The status in the query opens the list on the Pending tab, which is checked below and decides
  // what accepting does to the list.
  test::OrdersWindow w(*wholesalerApp, "/orders/incoming?status=pending");
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 1; }, 5000));
  auto* screen = w.find<OrdersScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(w.find<QToolButton>("statusTab_Pending")->isChecked());
  EXPECT_NE(w.find<QWidget>("pendingOrderReminderBanner"), nullptr);
  auto* accept = w.find<AppButton>("orderAction_accept");
  ASSERT_NE(accept, nullptr);
  EXPECT_NE(w.find<AppButton>("orderAction_reject"), nullptr);
  accept->click();
  ASSERT_TRUE(confirm(w));
  // The list still filters on pending, so the accepted order drops out and no card is left.
  ASSERT_TRUE(waitUntil([&] { return cards(w).empty(); }, 5000));  // no longer pending
  // The screen alone could be ahead of the backend, so the stored status is read as well. One
  // order was placed, so front() is that order.
  const auto incoming = runTask(admin->collection("businesses/w1/incoming_orders").get());
  EXPECT_EQ(incoming.docs.front().data.value("status").toString(), "accepted");
}

// A card dates the order by when it was placed: accepting it a day later
// moves its updatedAt, not the date the card shows.
TEST_F(OrderScreensTest, AnIncomingOrdersCardKeepsItsDateThroughAStatusChange) {
  // The card shows local time, so the zone is fixed for the test. India is 5 hours 30 minutes
  // ahead, which makes 09:00 UTC 14:30, or 02:30 in the afternoon.
  test::ScopedTimeZone zone("Asia/Kolkata");
  const Order placed = place(cartOf({{"p1", 2}}), plainPrepared(500));
  const DateTime placedAt = DateTime::utc(2026, 3, 1, 9, 0);
  // The order is stored twice, once under each business, and both copies get the same dates so
  // that the two sides don't disagree about when it was placed.
  for (const QString& path : {"businesses/w1/incoming_orders/" + placed.orderId, "businesses/r1/orders/" + placed.orderId}) {
    // The document is read, two fields are replaced and the whole map is written back, which keeps
    // the order's other fields as they were.
    ValueMap copy = adminGet(path);
    copy.insert("createdAt", placedAt.toTimestamp());
    // A different day from createdAt: a card that took its date from updatedAt would show 2 March
    // and fail the first wait.
    copy.insert("updatedAt", DateTime::utc(2026, 3, 2, 11, 30).toTimestamp());
    adminSet(path, copy);
  }
  const QString expected = DateTimeUtils::formatDateTime(placedAt.toLocal().toQDateTime());
  // Checks the expectation itself. It comes from the formatter that may also serve the card, so
  // without this line a zone that did not take effect could give two equal but wrong texts.
  ASSERT_TRUE(expected.startsWith("01 Mar 2026, 02:30")) << expected.toStdString();
  test::OrdersWindow w(*wholesalerApp, "/orders/incoming");
  // Looks the card up again on each call, because a redraw may replace it and an old pointer would
  // then show old text or dangle. While there is no card the result is an empty string, which
  // keeps the wait going.
  const auto date = [&] {
    QWidget* card = shown(w, "orderCard_" + placed.orderId);
    auto* label = card ? card->findChild<QLabel*>("orderCardDate") : nullptr;
    return label ? label->text() : QString();
  };
  ASSERT_TRUE(waitUntil([&] { return date() == expected; }, 5000)) << date().toStdString();
  auto* accept = w.find<AppButton>("orderAction_accept");
  ASSERT_NE(accept, nullptr);
  accept->click();
  ASSERT_TRUE(confirm(w));
  // The date is compared after the badge has changed. Reading it earlier could look at the card
  // from before the status change and prove nothing.
  ASSERT_TRUE(waitUntil([&] {
    QWidget* card = shown(w, "orderCard_" + placed.orderId);
    auto* badge = card ? card->findChild<QLabel*>("orderCardBadge") : nullptr;
    return badge && badge->text() == "Accepted";
  }, 5000));
  EXPECT_EQ(date(), expected);
}

// Goes through the dialog twice: first the refusals and a dismissal, then a rejection that is
// stored.
TEST_F(OrderScreensTest, RejectingNeedsAReasonAndDismissingChangesNothing) {
  placeSome(1);
  test::OrdersWindow w(*wholesalerApp, "/orders/incoming");
  ASSERT_TRUE(waitUntil([&] { return w.find<AppButton>("orderAction_reject") != nullptr; }, 5000));
  w.find<AppButton>("orderAction_reject")->click();
  ASSERT_TRUE(waitUntil([&] { return w.overlay() != nullptr; }));
  auto* dialog = w.overlay()->findChild<OrderReasonDialog*>();
  ASSERT_NE(dialog, nullptr);
  // Nothing is chosen yet, so the dialog stays open with an error. The same button with "Other"
  // and a blank text gives a different message below.
  dialog->confirmButton()->click();
  EXPECT_EQ(dialog->errorLabel()->text(), "Select a reason to reject this order.");
  dialog->choose("Other");
  // Three spaces count as no reason, so the text must be trimmed before it is tested for being
  // empty.
  dialog->otherField()->setPlainText("   ");
  dialog->confirmButton()->click();
  EXPECT_EQ(dialog->errorLabel()->text(), "Enter a reason to reject this order.");
  // One character over the limit: the field cuts 501 down to 500 instead of refusing the text.
  dialog->otherField()->setPlainText(QString(501, 'x'));
  EXPECT_EQ(dialog->otherField()->toPlainText().size(), 500);
  // A valid reason is chosen before dismissing, so it is the dismissal, not a missing reason, that
  // keeps the order pending.
  dialog->choose("Price changed");
  dialog->dismissButton()->click();
  // Lets work queued by the click run before the store is read, so that a status change it set off
  // has a chance to show.
  QApplication::processEvents();
  EXPECT_EQ(runTask(admin->collection("businesses/w1/incoming_orders").get()).docs.front().data.value("status").toString(),
            "pending");

  w.find<AppButton>("orderAction_reject")->click();
  ASSERT_TRUE(waitUntil([&] { return w.overlay() != nullptr; }));
  // A second dialog was opened, so the pointer is fetched again; the one from the first round must
  // not be used any more.
  dialog = w.overlay()->findChild<OrderReasonDialog*>();
  dialog->choose("Other");
  dialog->otherField()->setPlainText("  stock sold  ");
  // Changing from "Other" to a listed reason leaves the typed text behind. The stored reason below
  // is "Price changed", not "stock sold".
  dialog->choose("Price changed");
  dialog->confirmButton()->click();
  ASSERT_TRUE(waitUntil([&] {
    return runTask(admin->collection("businesses/w1/incoming_orders").get()).docs.front().data.value("status").toString() ==
           "rejected";
  }, 5000));
  // Read from the retailer's copy, while the status was awaited on the wholesaler's, so the
  // rejection has to reach both documents.
  EXPECT_EQ(runTask(admin->collection("businesses/r1/orders").get()).docs.front().data.value("rejectionReason").toString(),
            "Price changed");
}

// Twelve placed orders and one draft make 13 rows. At six to a page that is 6, 6 and 1, so page 3
// holds a single card and its summary runs from 13 to 13.
TEST_F(OrderScreensTest, ThirteenRowsMakeThreePagesAndDraftsAskBeforeDeletion) {
  placeSome(12);
  // Saved through the retailer's repository, the draft has no order number, which is why its card
  // is titled "Draft Order" below.
  runTask(retailerRepo()->saveDraftOrder(directOrder("draft-9", {{"p1", 1}})));
  test::OrdersWindow w(*retailerApp, "/orders/my");
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 6; }, 5000));
  auto* screen = w.find<OrdersScreen>();
  EXPECT_EQ(w.find<AppButton>("orderAction_accept"), nullptr);  // the retailer's list has no actions
  runTask(screen->goToPage(3));
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 1; }));
  EXPECT_EQ(w.find<QLabel>("ordersPageSummary")->text(), "Showing 13 to 13 of 13 orders");

  // The draft is looked for on page 1, so the list has to go back there before its delete button
  // can be found.
  runTask(screen->goToPage(1));
  ASSERT_TRUE(waitUntil([&] { return w.find<AppButton>("deleteDraftButton") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QWidget>("orderCard_draft-9")->findChild<QLabel*>("orderCardNumber")->text(), "Draft Order");
  w.find<AppButton>("deleteDraftButton")->click();
  ASSERT_TRUE(confirm(w, 0));  // kept
  QApplication::processEvents();
  // Read from the repository and not from the screen: the card staying visible would not prove
  // that the draft was kept.
  EXPECT_TRUE(runTask(retailerRepo()->getDraftOrder("draft-9")).has_value());
  w.find<AppButton>("deleteDraftButton")->click();
  ASSERT_TRUE(confirm(w, 1));
  // Deletion finishes after the dialog's click returns, so the repository is asked until the draft
  // is gone.
  ASSERT_TRUE(waitUntil([&] { return !runTask(retailerRepo()->getDraftOrder("draft-9")).has_value(); }));
}

// An order that arrives while the wholesaler's list is open (the sync
// manager's listener puts it in the local mirror) shows in the list, and
// the page and the scroll the wholesaler was at stay.
TEST_F(OrderScreensTest, AnOrderThatArrivesWhileTheListIsOpenShowsWithoutLosingThePlace) {
  // Seven orders fill page 1 with six and leave one for page 2, which has room for the newcomer to
  // be seen there.
  placeSome(7);
  test::OrdersWindow w(*wholesalerApp, "/orders/incoming", 1280, 600);
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 6; }, 5000));
  auto* screen = w.find<OrdersScreen>();
  runTask(screen->goToPage(2));
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 1; }));
  QScrollBar* bar = nullptr;
  // Areas hidden behind the current view are skipped, since their bars do not move what the user
  // sees. If several are visible, the last one found is taken.
  for (auto* area : screen->findChildren<QScrollArea*>())
    if (area->isVisibleTo(&w.window)) bar = area->verticalScrollBar();
  ASSERT_NE(bar, nullptr);
  // The layout has to settle first, because maximum() is halved on the next line and is right when
  // the content has its final height.
  QApplication::processEvents();
  bar->setValue(bar->maximum() / 2);
  // The value is read back because the bar may clamp what it was given. The same bar is read again
  // after the list has grown, so the test also relies on the scroll area surviving the redraw.
  const int scrolled = bar->value();

  // Four of p2 at 45.5 make the subtotal of 182. The order is placed by the retailer's program, so
  // the wholesaler's window is not the one that made it.
  const Order arrived = place(cartOf({{"p2", 4}}), plainPrepared(182.0));
  LocalCacheManager cache = wholesalerApp->read(localCacheProvider);
  // Writes to the wholesaler's own cache directly, in the place of the sync listener, so the test
  // does not depend on when a sync runs.
  runTask(cache.cacheOrders({arrived}));
  // Eight orders now leave two on page 2, rows 7 and 8, and the list must show them without being
  // told to reload or change page.
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 2; }, 10000));
  EXPECT_EQ(shown<QLabel>(w, "ordersPageSummary")->text(), "Showing 7 to 8 of 8 orders");
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), scrolled);
  runTask(screen->goToPage(1));
  // The newcomer itself belongs on page 1, so what appeared on page 2 was an older order pushed
  // down by it.
  EXPECT_TRUE(waitUntil([&] { return shown(w, "orderCard_" + arrived.orderId) != nullptr; }));
}

// The details of one order: both businesses, the figures and the lines; the
// "Approved" badge only when the wholesaler's card says so; a missing order
// refused with its message.
TEST_F(OrderScreensTest, TheOrderDetailsShowTheOrderAndClaimApprovalOnlyWhenGiven) {
  // Two of p1 and three of p2 come to 500 + 136.5 = 636.5, the subtotal passed here.
  const Order o = place(cartOf({{"p1", 2}, {"p2", 3}}), plainPrepared(636.5), "upi", "Please pack well");
  // Gives a readable text when the card is absent, so the comparison fails with "<no card>"
  // instead of the test crashing on a null pointer.
  const auto nameOn = [](test::OrdersWindow& w, const char* card) {
    QWidget* c = w.find<QWidget>(card);
    return c ? c->findChild<QLabel*>("businessCardName")->text() : QString("<no card>");
  };
  {
    test::OrdersWindow w(*retailerApp, "/orders/" + o.orderId + "?viewType=retailer");
    ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("orderMetadataCard") != nullptr; }, 5000));
    EXPECT_EQ(nameOn(w, "wholesalerCard"), "Wasim Traders");
    EXPECT_EQ(nameOn(w, "retailerCard"), "Ravi Stores");
    // The approved wholesaler's card earns the badge once it has been read.
    EXPECT_TRUE(waitUntil([&] { return w.find<QWidget>("approvedBadge") != nullptr; }, 5000));
    // Gathers the text of each label on the page, so the checks below do not depend on which label
    // holds the number, the note or the product name.
    const QStringList texts = [&] {
      QStringList out;
      for (QLabel* l : w.find<QWidget>("orderDetailsPage")->findChildren<QLabel*>()) out << l->text();
      return out;
    }();
    // An order without a number would look for a label that is exactly "?", so a missing number
    // fails here instead of passing unseen.
    EXPECT_TRUE(texts.contains(o.orderNumber.value_or("?"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.join(" ").contains("Please pack well"));
    EXPECT_TRUE(texts.join(" ").contains("Rice 5kg"));
  }
  // A wholesaler whose approval was withdrawn is never shown as approved.
  ValueMap card = adminGet("marketplace_businesses/w1");
  // The marketplace card is changed, not the order, so the badge has to follow the wholesaler's
  // present card rather than anything stored with the order.
  card.insert("approvalStatus", "pending");
  adminSet("marketplace_businesses/w1", card);
  {
    test::OrdersWindow ws(*wholesalerApp, "/orders/" + o.orderId + "?viewType=wholesaler");
    ASSERT_TRUE(waitUntil([&] { return ws.find<QWidget>("orderMetadataCard") != nullptr; }, 5000));
    EXPECT_EQ(ws.find<QWidget>("approvedBadge"), nullptr);
    EXPECT_NE(ws.find<AppButton>("orderAction_accept"), nullptr);
  }
  {
    test::OrdersWindow w(*retailerApp, "/orders/missing-order?viewType=retailer");
    // The message is searched for among all labels of the window, since a refused order leaves no
    // details page to look in.
    EXPECT_TRUE(waitUntil(
        [&] {
          for (QLabel* l : w.window.findChildren<QLabel*>())
            if (l->text() == "Order was not found.") return true;
          return false;
        },
        5000));
    EXPECT_EQ(w.find<QWidget>("orderMetadataCard"), nullptr);
  }
}

// The wholesaler moves one order along from its details: each step asks
// first ("Cancel" changes nothing), the screen follows the live order and
// says what was done, and a delivered order offers its invoice and no more
// steps. The retailer's copy of the program sees the same order move, and a
// business that is neither party is refused.
TEST_F(OrderScreensTest, TheOrderDetailsAskBeforeEachStepAndFollowTheOrder) {
  const Order o = place(cartOf({{"p1", 1}}), plainPrepared(250));
  test::OrdersWindow w(*wholesalerApp, "/orders/" + o.orderId + "?viewType=wholesaler");
  // Fetches the chip on each call because the page redraws as the order moves. Before the first
  // load it gives an empty string.
  const auto status = [&] {
    auto* chip = shown<QLabel>(w, "orderStatusChip");
    return chip ? chip->text() : QString();
  };
  // Messages from earlier steps may still be in the window. Each step has its own text, so an old
  // one cannot stand in for the one awaited.
  const auto said = [&](const QString& text) {
    for (const SnackBar* bar : w.window.findChildren<SnackBar*>())
      if (bar->message() == text) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return status() == "Pending"; }, 5000));
  EXPECT_EQ(shown(w, "orderAction_cancelorder"), nullptr);  // the retailer's step only

  shown<AppButton>(w, "orderAction_accept")->click();
  ASSERT_TRUE(confirm(w, 0));  // "Cancel"
  // The overlay has to be gone before the next button is pressed, or confirm() could find this
  // dialog again and click its buttons.
  ASSERT_TRUE(waitUntil([&] { return w.overlay() == nullptr; }));
  EXPECT_EQ(adminGet("businesses/w1/incoming_orders/" + o.orderId).value("status").toString(), "pending");

  // Each entry pairs a button with the status its step leads to. An accepted order goes on to
  // dispatch with no step between them here.
  const std::vector<std::pair<const char*, const char*>> steps{
      {"orderAction_accept", "Accepted"}, {"orderAction_dispatch", "Dispatched"}, {"orderAction_deliver", "Delivered"}};
  for (const auto& [button, label] : steps) {
    // A button appears once the live order has reached the state before it, so this wait also ties
    // each step to the one it follows.
    ASSERT_TRUE(waitUntil([&] { return shown(w, button) != nullptr; }, 5000)) << button;
    shown<AppButton>(w, button)->click();
    ASSERT_TRUE(confirm(w)) << button;
    ASSERT_TRUE(waitUntil([&] { return w.overlay() == nullptr; })) << button;
    ASSERT_TRUE(waitUntil([&] { return status() == label; }, 5000)) << button << " " << status().toStdString();
    // The message uses the status in lower case: "Dispatched" becomes "Order marked dispatched".
    EXPECT_TRUE(waitUntil([&] { return said("Order marked " + QString(label).toLower()); }, 5000)) << label;
  }
  // Uses shown() and not find(), because an action bar that was replaced may still be among the
  // window's children until it is deleted.
  EXPECT_EQ(shown(w, "orderActionBar"), nullptr);
  EXPECT_NE(shown(w, "downloadInvoiceButton"), nullptr);
  EXPECT_NE(shown(w, "shareInvoiceButton"), nullptr);
  EXPECT_NE(shown(w, "callButton"), nullptr);
  EXPECT_EQ(adminGet("businesses/r1/orders/" + o.orderId).value("status").toString(), "delivered");
  {
    // Opened while the wholesaler's window is still there, so both programs are running over the
    // same backend folder.
    test::OrdersWindow r(*retailerApp, "/orders/" + o.orderId + "?viewType=retailer");
    ASSERT_TRUE(waitUntil([&] {
      auto* chip = shown<QLabel>(r, "orderStatusChip");
      return chip && chip->text() == "Delivered";
    }, 5000));
  }

  // Another retailer's program, on the wholesaler's order path: refused.
  auto stranger = makeProgram("stranger");
  // A third program with its own user and business r2. It is a retailer too, so it is refused for
  // not being a party to the order, not for being of the wrong kind.
  stranger->signIn("us", "Sita", "sita@example.in");
  stranger->openBusiness(test::sampleBusiness("r2", "us", "retailer", "Sita Stores", "Nagpur"));
  test::OrdersWindow x(*stranger, "/orders/w1/" + o.orderId + "?viewType=retailer");
  // No object name is given, so any error view that is visible counts.
  EXPECT_TRUE(waitUntil([&] { return shown<AppErrorView>(x, {}) != nullptr; }, 5000));
  EXPECT_EQ(shown(x, "orderMetadataCard"), nullptr);
}

// Creating an order from a wholesaler's products: a line added and placed
// opens the placed order; an empty order is refused and nothing is stored.
TEST_F(OrderScreensTest, TheCreateOrderScreenPlacesWhatWasAddedAndRefusesAnEmptyOrder) {
  test::OrdersWindow w(*retailerApp, "/orders/create/w1");
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QWidget>("productCard_p3"), nullptr);  // hidden from the marketplace
  // Pressed with no lines in the order. The screen must stay where it is and give the error code
  // checked below.
  w.find<AppButton>("placeOrderButton")->click();
  // The controller is read from the program under the wholesaler's id, the key that names this
  // form, so its state can be checked without going through labels.
  auto form = retailerApp->read(orderFormProvider(QString("w1")));
  ASSERT_TRUE(waitUntil([&] { return form->state().error.has_value(); }, 5000));
  EXPECT_EQ(form->state().error->code, QString("empty-order"));
  EXPECT_TRUE(w.location().startsWith("/orders/create")) << w.location().toStdString();
  EXPECT_TRUE(runTask(admin->collection("businesses/w1/incoming_orders").get()).empty());

  w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; }));
  // Adding gives the line a quantity of 1 and this raises it to 2, the figure the stored order
  // must have.
  w.find<QWidget>("orderItemRow_p1")->findChild<QAbstractButton*>("increaseQuantityButton")->click();
  w.find<AppButton>("placeOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return !w.location().startsWith("/orders/create"); }, 5000));
  const auto stored = runTask(admin->collection("businesses/w1/incoming_orders").get());
  // Exactly one: the refused attempt before it must not have left an order behind.
  ASSERT_EQ(stored.size(), 1u);
  const Order placed = Order::fromJson(stored.docs.front().data);
  // Cuts off the query, so the check covers the path with the wholesaler's id and the new order's
  // id, whatever parameters follow.
  EXPECT_EQ(w.location().section('?', 0, 0), "/orders/w1/" + placed.orderId);
  ASSERT_EQ(placed.items.size(), 1u);
  EXPECT_EQ(placed.items[0].quantity, 2);
  EXPECT_EQ(placed.items[0].sellingPrice, 250);
}

// Leaving with lines asks first: "Cancel" stays, "Save Draft" keeps the order
// on the device and leaves, and the draft opens again with its lines and
// notes. Offline, "Place Order" reaches nothing; a 51st unit is refused once.
TEST_F(OrderScreensTest, TheCreateOrderScreenAsksBeforeLeavingAndRefusesWhatItMayNotDo) {
  // Counts the messages rather than looking for one, because the last check is that a repeated
  // refusal adds no second message.
  const auto snacks = [](test::OrdersWindow& w, const QString& text) {
    int n = 0;
    for (const SnackBar* bar : w.window.findChildren<SnackBar*>()) n += bar->message() == text ? 1 : 0;
    return n;
  };
  {
    test::OrdersWindow w(*retailerApp, "/orders/create/w1");
    ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
    w.find<AppRouteBackButton>()->click();  // nothing to lose: no question
    ASSERT_TRUE(waitUntil([&] { return !w.location().startsWith("/orders/create"); }, 5000));
    EXPECT_EQ(w.overlay(), nullptr);
  }
  // Declared outside the block so the id outlives the window that made the draft. That window
  // closes first, and a new one then opens the draft.
  QString draftId;
  {
    test::OrdersWindow w(*retailerApp, "/orders/create/w1");
    ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
    w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToOrderButton")->click();
    ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; }));
    w.find<QPlainTextEdit>("orderNotesField")->setPlainText("Ring the bell");
    w.find<AppRouteBackButton>()->click();
    ASSERT_TRUE(confirm(w, 0));  // "Cancel": stays
    ASSERT_TRUE(waitUntil([&] { return w.overlay() == nullptr; }));
    EXPECT_TRUE(w.location().startsWith("/orders/create")) << w.location().toStdString();
    w.find<AppRouteBackButton>()->click();
    // Waits by hand instead of using confirm(), since the number and the text of the buttons are
    // checked before one is clicked.
    ASSERT_TRUE(waitUntil([&] { return w.overlay() != nullptr; }));
    auto* dialog = w.overlay()->findChild<ConfirmationDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->buttons().size(), 3u);
    EXPECT_EQ(dialog->buttons().at(2)->text(), "Save Draft");
    dialog->buttons().at(2)->click();
    ASSERT_TRUE(waitUntil([&] { return !w.location().startsWith("/orders/create"); }, 5000));
    const std::vector<Order> drafts = runTask(retailerRepo()->getDraftOrders());
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].notes.value_or(""), "Ring the bell");
    draftId = drafts[0].orderId;
  }
  test::OrdersWindow w(*retailerApp, "/orders/create/w1?draftId=" + draftId);
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; }, 5000));
  // The notes are waited for on their own, as the item row may be there before the field is
  // filled.
  ASSERT_TRUE(waitUntil([&] { return w.find<QPlainTextEdit>("orderNotesField")->toPlainText() == "Ring the bell"; }));

  retailerApp->setOnline(false);
  w.find<AppButton>("placeOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return snacks(w, "Internet is required to place orders.") == 1; }, 5000));
  retailerApp->setOnline(true);
  // Checked after the connection is back. Neither the draft nor the failed attempt may have become
  // an order at the wholesaler's.
  EXPECT_TRUE(runTask(admin->collection("businesses/w1/incoming_orders").get()).empty());

  auto form = retailerApp->read(orderFormProvider(QString("w1")));
  // Sets the quantity through the controller to the highest one allowed, which spares 49 clicks.
  // The next increase would be the 51st unit.
  form->updateQuantity("p1", 50);
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; }));
  const QString tooMany = "Maximum quantity per product in one bill is 50.";
  w.find<QWidget>("orderItemRow_p1")->findChild<QAbstractButton*>("increaseQuantityButton")->click();
  ASSERT_TRUE(waitUntil([&] { return snacks(w, tooMany) == 1; }));
  // The row is looked up afresh before each click, because a change of state may have replaced it.
  w.find<QWidget>("orderItemRow_p1")->findChild<QAbstractButton*>("increaseQuantityButton")->click();
  QApplication::processEvents();
  EXPECT_EQ(snacks(w, tooMany), 1);  // the same refusal is not told twice
  // Both refused clicks must leave the quantity at the limit.
  EXPECT_EQ(form->state().order.items.at(0).quantity, 50);
}

// An empty optional stands for a gap between numbers. With seven pages, page 1 and page 7 both
// give 1, 2, 3, gap, 7, while page 5 gives itself with a gap on each side. The counts follow from
// six rows to a page: 13 rows need three pages, and no rows still make one page.
TEST(OrdersPageFooterTest, PageNumbersLeaveGapsBeyondFourPages) {
  using B = std::vector<std::optional<int>>;
  EXPECT_EQ(OrdersPageFooter::pageButtons(1, 3), (B{1, 2, 3}));
  EXPECT_EQ(OrdersPageFooter::pageButtons(1, 7), (B{1, 2, 3, std::nullopt, 7}));
  EXPECT_EQ(OrdersPageFooter::pageButtons(5, 7), (B{1, std::nullopt, 5, std::nullopt, 7}));
  EXPECT_EQ(OrdersPageFooter::pageButtons(7, 7), (B{1, 2, 3, std::nullopt, 7}));
  EXPECT_EQ(OrdersPageFooter::pageCountFor(13), 3);
  EXPECT_EQ(OrdersPageFooter::pageCountFor(0), 1);
  // The arguments are the page, the rows on it and the total. Page 3 starts after 2 × 6 = 12 rows,
  // so its single row is number 13.
  EXPECT_EQ(OrdersPageFooter::showingText(3, 1, 13), "Showing 13 to 13 of 13 orders");
  // An empty list starts at 0, not at the 1 that the rule for other pages would give.
  EXPECT_EQ(OrdersPageFooter::showingText(1, 0, 0), "Showing 0 to 0 of 0 orders");
}

TEST(OrderActionBarTest, EachSideSeesItsOwnActions) {
  Order o;
  o.retailerBusinessId = "r1";
  o.wholesalerBusinessId = "w1";
  // Sets the status on the shared order and asks as the given business. The side is told by
  // comparing that id with the order's two parties, so "x1", which is neither, gets no actions.
  auto labels = [&](const QString& status, const QString& current) {
    o.status = status;
    QStringList out;
    for (const auto& a : OrderActionBar::actionsForOrder(o, current, {})) out << a.label;
    return out;
  };
  EXPECT_EQ(labels("pending", "r1"), QStringList{"Cancel Order"});
  EXPECT_EQ(labels("pending", "w1"), QStringList({"Accept", "Reject"}));
  EXPECT_EQ(labels("packed", "w1"), QStringList{"Dispatch"});
  EXPECT_EQ(labels("dispatched", "w1"), QStringList{"Deliver"});
  EXPECT_TRUE(labels("accepted", "r1").isEmpty());
  EXPECT_TRUE(labels("delivered", "w1").isEmpty());
  EXPECT_TRUE(labels("pending", "x1").isEmpty());

  o.status = "pending";
  OrderActionBar bar(o, "r1", false, false, {});
  ASSERT_EQ(bar.buttons().size(), 1u);
  EXPECT_FALSE(bar.buttons()[0]->isEnabled());  // offline, and no handler
  // Asked with isHidden() because the bar is not shown in a window here, so isVisible() would be
  // false whether or not the hint was turned on.
  EXPECT_FALSE(bar.offlineHint()->isHidden());
}

TEST(OrderReasonDialogTest, TheCancelDialogMayCloseWithoutAReason) {
  OrderReasonDialog cancel(CancelOrderDialog::texts());
  // With nothing chosen the result is an empty text and not an error, unlike the reject dialog,
  // which insists on a reason. Choosing "Other" does call for a text.
  EXPECT_EQ(cancel.submit().result, QString(""));
  cancel.choose("Other");
  EXPECT_EQ(cancel.submit().error, QString("Enter a reason or choose another option."));
  cancel.otherField()->setPlainText("  changed my mind ");
  EXPECT_EQ(cancel.submit().result, QString("changed my mind"));
  // 500 visible characters outside the basic plane are 1000 code units.
  QString emoji;
  // Each of these takes two code units in a QString, so 260 of them make 520, just over the limit
  // of 500.
  for (int i = 0; i < 260; ++i) emoji += QString::fromUtf8("😀");
  cancel.otherField()->setPlainText(emoji);
  // At most and not exactly 500, since a cut that keeps pairs whole may end below the limit.
  EXPECT_LE(cancel.otherField()->toPlainText().size(), 500);
}

// The incoming orders' cards in every look, each dated by when it was placed.
TEST_F(OrderScreensTest, DISABLED_IncomingCardsForReview) {
  // The DISABLED_ prefix makes GoogleTest skip this test unless disabled tests are asked for. It
  // takes pictures and asserts nothing.
  placeSome(3);
  test::forEachReviewLook([&](const test::ReviewLook& look, const QSize& size) {
    test::OrdersWindow w(*wholesalerApp, "/orders/incoming", size.width(), size.height());
    // The result of the wait is not checked, so a picture is taken even if the cards have not all
    // come.
    waitUntil([&] { return cards(w).size() == 3; }, 5000);
    w.shoot(test::reviewShotName("incoming_cards", look, size));
  });
}

TEST_F(OrderScreensTest, DISABLED_Screenshots) {
  // The wholesaler has eight rows and the retailer nine with the draft, so both lists fill a first
  // page of six.
  placeSome(8);
  runTask(retailerRepo()->saveDraftOrder(directOrder("draft-1", {{"p1", 2}})));
  {
    test::OrdersWindow w(*wholesalerApp, "/orders/incoming");
    waitUntil([&] { return cards(w).size() == 6; }, 5000);
    w.shoot("incoming_orders");
    w.find<AppButton>("ordersCountersToggle")->click();
    w.shoot("incoming_orders_counters");
    w.find<AppButton>("orderAction_reject")->click();
    waitUntil([&] { return w.overlay() != nullptr; });
    // Choosing "Other" puts the dialog in its state with the text field before the picture.
    w.overlay()->findChild<OrderReasonDialog*>()->choose("Other");
    w.shoot("reject_dialog");
  }
  {
    test::OrdersWindow w(*retailerApp, "/orders/my", 800, 800);
    waitUntil([&] { return cards(w).size() == 6; }, 5000);
    w.shoot("my_orders_narrow");
  }
  {
    test::OrdersWindow w(*retailerApp, "/orders/create/w1");
    waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000);
    w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToOrderButton")->click();
    waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; });
    w.shoot("create_order");
  }
  {
    test::OrdersWindow w(*retailerApp, "/orders/create/w1", 599, 900);
    waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000);
    w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToOrderButton")->click();
    waitUntil([&] { return w.find<QWidget>("orderItemRow_p1") != nullptr; });
    w.shoot("create_order_599");
  }
  {
    // Placed after the blocks above have closed their windows, so the extra order does not alter
    // the pictures of the lists.
    const Order o = place(cartOf({{"p1", 2}, {"p2", 3}}), plainPrepared(636.5), "upi", "Please pack well");
    test::OrdersWindow w(*retailerApp, "/orders/" + o.orderId + "?viewType=retailer");
    waitUntil([&] { return w.find<QWidget>("orderMetadataCard") != nullptr; }, 5000);
    w.shoot("order_details_retailer");
    test::OrdersWindow ws(*wholesalerApp, "/orders/" + o.orderId + "?viewType=wholesaler");
    waitUntil([&] { return ws.find<QWidget>("orderMetadataCard") != nullptr; }, 5000);
    ws.shoot("order_details_wholesaler");
    test::OrdersWindow narrow(*retailerApp, "/orders/" + o.orderId + "?viewType=retailer", 599, 900);
    waitUntil([&] { return narrow.find<QWidget>("orderMetadataCard") != nullptr; }, 5000);
    narrow.shoot("order_details_599");
  }
}

}  // namespace
}  // namespace zk
