// A retailer and a wholesaler, each in its own copy of the program over one
// backend folder with the access rules on, and the pieces order tests share.
#pragma once

#include <QStringList>

#include <QApplication>
#include <QTest>
#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

#include "core/routing/app_router.h"
#include "core/widgets/modal_overlay.h"
#include "features/orders/data/orders_providers.h"
#include "features/orders/presentation/orders_pages.h"
#include "platform/routing/router.h"
#include "features/orders/domain/order_statuses.h"
#include "platform/async/completer.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/routed_test_window.h"

namespace zk::test {

// Records the order notices instead of writing them.
class RecordingOrderNotices : public OrderNotificationService {
 public:
  // Each notice passes through record() under its own kind. The order is taken by value there, so
  // it lives in the coroutine however long the task runs.
  QCoro::Task<void> notifyOrderPlaced(Order o) override { return record("placed", o); }
  QCoro::Task<void> notifyOrderAccepted(Order o) override { return record("accepted", o); }
  QCoro::Task<void> notifyOrderRejected(Order o) override { return record("rejected", o); }
  QCoro::Task<void> notifyOrderDispatched(Order o) override { return record("dispatched", o); }
  QCoro::Task<void> notifyOrderDelivered(Order o) override { return record("delivered", o); }
  QCoro::Task<void> notifyOrderCancelled(Order o) override { return record("cancelled", o); }

  // One entry for each notice, in the order they were sent, as kind and order id: "accepted:"
  // followed by the id.
  QStringList sent;
  std::vector<Order> orders;
  // When set, a notice throws after it has been recorded, so a test can see both that it was tried
  // and how the caller copes.
  bool fail = false;

 private:
  QCoro::Task<void> record(const char* kind, Order o) {
    sent << QString::fromLatin1(kind) + QLatin1Char(':') + o.orderId;
    orders.push_back(o);
    if (fail) throw std::runtime_error("notice failed");
    // Makes this a coroutine, so the throw above travels in the task to whoever awaits it instead
    // of leaving the call directly.
    co_return;
  }
};

// Answers through another repository; an accept waits for the gate when one
// is set, so a test can act while it runs.
class GatedOrdersRepository : public OrdersRepository {
 public:
  // The inner repository must not be null, because calls are passed on to it without a check.
  explicit GatedOrdersRepository(std::shared_ptr<OrdersRepository> inner) : inner_(std::move(inner)) {}
  // Empty lets accepts straight through. Set before the accept starts, it holds that accept until
  // the test completes it.
  std::optional<Completer<>> gate;
  // Raised when an accept starts, before the gate, so a test can tell that one is under way or
  // that a second one was begun.
  int accepts = 0;

  QCoro::Task<Order> placeMarketplaceOrder(MarketplaceCart a, std::optional<QString> b, QString c, QString d, QString e,
                                           MarketplaceCheckoutPreparedOrder f, BusinessProfile g,
                                           MarketplaceBusiness h) override {
    // Hands back the inner repository's own task, so its result or its exception arrives
    // unchanged. The other forwarding methods work the same way.
    return inner_->placeMarketplaceOrder(a, b, c, d, e, f, g, h);
  }
  QCoro::Task<std::optional<MarketplaceBusiness>> getMarketplaceBusiness(QString id) override {
    return inner_->getMarketplaceBusiness(id);
  }
  QCoro::Task<OrderPage> getOrdersPage(OrdersPageRequest r) override { return inner_->getOrdersPage(r); }
  QCoro::Task<std::vector<Order>> getDraftOrders() override { return inner_->getDraftOrders(); }
  QCoro::Task<void> markOrderDelivered(QString a, QString b, QString c) override {
    return inner_->markOrderDelivered(a, b, c);
  }
  QCoro::Task<void> markOrderDispatched(QString a, QString b, QString c) override {
    return inner_->markOrderDispatched(a, b, c);
  }
  QCoro::Task<void> rejectOrder(QString a, QString b, QString c, QString d) override {
    return inner_->rejectOrder(a, b, c, d);
  }
  QCoro::Task<void> acceptOrder(QString a, QString b, QString c) override {
    ++accepts;
    if (gate) {
      // Waits on a copy held by this coroutine, so a test may reset or replace the gate while the
      // accept is still waiting.
      Completer<> wait = *gate;
      co_await wait;
    }
    // Reached after the gate opens, so until then the stored order has not been touched by this
    // accept.
    co_await inner_->acceptOrder(a, b, c);
  }
  QCoro::Task<Order> saveDraftOrder(Order o) override { return inner_->saveDraftOrder(o); }
  QCoro::Task<Order> createOrder(Order o) override { return inner_->createOrder(o); }
  QCoro::Task<void> deleteDraftOrder(QString id) override { return inner_->deleteDraftOrder(id); }
  QCoro::Task<orders::MarketplaceProductPage> getWholesalerProductsPage(QString a,
                                                                        std::optional<backend::DocumentSnapshot> b,
                                                                        std::optional<QString> c) override {
    return inner_->getWholesalerProductsPage(a, b, c);
  }
  QCoro::Task<std::optional<Order>> getDraftOrder(QString id) override { return inner_->getDraftOrder(id); }
  QCoro::Task<void> cancelOrder(QString a, std::optional<QString> b, QString c, QString d) override {
    return inner_->cancelOrder(a, b, c, d);
  }
  Subscription watchOrderById(QString a, bool b, QString c, OrderStreamHandlers d) override {
    return inner_->watchOrderById(a, b, c, d);
  }
  Subscription watchOrder(QString a, QString b, OrderStreamHandlers c) override { return inner_->watchOrder(a, b, c); }
  QCoro::Task<std::optional<Order>> getOrder(QString a, QString b) override { return inner_->getOrder(a, b); }

 private:
  std::shared_ptr<OrdersRepository> inner_;
};

// One copy of the program's window with the order pages on the route table.
class OrdersWindow : public RoutedTestWindow {
 public:
  OrdersWindow(ProgramInstance& app, const QString& initial, int width = 1280, int height = 800)
      : RoutedTestWindow(app, initial, {registerOrdersPages}, QStringLiteral("orders_"), width, height) {}
};

class TradeWorld : public TempDirTest {
 protected:
  // The order matters: the base class comes first, then the shared folder, then the programs that
  // open it. Each user signs in before opening a business, and the ids "ur" and "uw" are the ones
  // the two businesses are made with.
  void SetUp() override {
    TempDirTest::SetUp();
    backendFolder = file("backend");
    admin = adminStore(backendFolder);
    retailerApp = makeProgram("retailer");
    wholesalerApp = makeProgram("wholesaler");
    retailerApp->signIn("ur", "Ravi", "ravi@example.in");
    wholesalerApp->signIn("uw", "Wasim", "wasim@example.in");
    retailer = sampleBusiness("r1", "ur", "retailer", "Ravi Stores", "Pune");
    wholesaler = sampleBusiness("w1", "uw", "wholesaler", "Wasim Traders", "Mumbai");
    retailerApp->openBusiness(retailer);
    wholesalerApp->openBusiness(wholesaler);
    // p3 is made with the last argument false, which keeps it out of the wholesaler's products on
    // the order screen. p1 at 250 and p2 at 45.5 give the subtotals the tests work out.
    products = {sampleProduct("p1", "w1", "Rice 5kg", 250, 100), sampleProduct("p2", "w1", "Sugar 1kg", 45.5, 10),
                sampleProduct("p3", "w1", "Hidden Dal", 90, 10, false)};
    // Runs last, once the wholesaler and the products exist. Placing orders and the approved badge
    // both rest on it.
    approveWholesaler(*admin, wholesaler, products);
  }

  // A derived fixture can replace this to give one program, picked by name, other services. It is
  // called during SetUp, when the derived object is complete, so the override takes effect. By
  // default the programs share one recorder, so notices from both sides end up in the same list.
  virtual std::vector<Override> overridesFor(const QString&) {
    return {override(orderNotificationServiceProvider, std::shared_ptr<OrderNotificationService>(notices))};
  }

  // The backend folder is the same for each program, while file(name) gives it a folder of its
  // own. Two programs with the same name would share that folder too.
  std::unique_ptr<ProgramInstance> makeProgram(const QString& name) {
    return std::make_unique<ProgramInstance>(backendFolder, file(name), overridesFor(name));
  }

  // Read through the provider, so a repository replaced in overridesFor() is the one the tests
  // get.
  std::shared_ptr<OrdersRepository> repo(ProgramInstance& app) { return app.read(ordersRepositoryProvider); }
  std::shared_ptr<OrdersRepository> retailerRepo() { return repo(*retailerApp); }
  std::shared_ptr<OrdersRepository> wholesalerRepo() { return repo(*wholesalerApp); }

  ValueMap adminGet(const QString& path) { return runTask(admin->doc(path).get()).data; }
  bool adminExists(const QString& path) { return runTask(admin->doc(path).get()).exists; }
  void adminSet(const QString& path, ValueMap data) { runTask(admin->doc(path).set(std::move(data))); }

  // The cart belongs to the retailer's user and business. It holds no prices, so the caller passes
  // matching figures to place(). An id other than p1 and p2 is used as the product's name.
  MarketplaceCart cartOf(std::vector<std::pair<QString, std::int64_t>> lines) {
    MarketplaceCart cart = MarketplaceCart::empty("ur", "r1");
    cart.wholesalerBusinessId = "w1";
    cart.wholesalerBusinessName = wholesaler.businessName;
    for (const auto& [id, qty] : lines) {
      MarketplaceCartItem item;
      item.productId = id;
      item.wholesalerBusinessId = "w1";
      item.productName = id == "p1" ? "Rice 5kg" : id == "p2" ? "Sugar 1kg" : id;
      item.unit = "pcs";
      item.quantity = qty;
      cart.items.push_back(item);
    }
    return cart;
  }

  // The figures the checkout shows for a cart without charges or coupon.
  static MarketplaceCheckoutPreparedOrder plainPrepared(double subtotal) {
    // With no charges and no discount the grand total equals the subtotal.
    MarketplaceCheckoutPreparedOrder p;
    p.deliveryType = "self_pickup";
    p.subtotal = subtotal;
    p.grandTotal = subtotal;
    return p;
  }

  // Places the order as the retailer and waits until it is done, so it is stored when this
  // returns. The subtotal is taken as given and not worked out from the cart.
  Order place(MarketplaceCart cart, MarketplaceCheckoutPreparedOrder prepared, QString paymentMode = "upi",
              QString notes = "") {
    return runTask(retailerRepo()->placeMarketplaceOrder(cart, std::nullopt, "pickup", notes, paymentMode, prepared,
                                                         retailer, approvedCard(wholesaler)));
  }

  // A direct order as the order form prepares it.
  Order directOrder(const QString& id, std::vector<std::pair<QString, std::int64_t>> lines) {
    Order o;
    o.orderId = id;
    o.retailerBusinessId = "r1";
    o.wholesalerBusinessId = "w1";
    o.category = "kirana";
    o.createdBy = "ur";
    for (const auto& [pid, qty] : lines) {
      OrderItem item;
      item.productId = pid;
      item.productName = pid;
      item.unit = "pcs";
      item.quantity = qty;
      // A fixed price of 1 and the bare id as the name, neither taken from products, so the lines
      // differ from the real product data.
      item.sellingPrice = 1;
      o.items.push_back(item);
    }
    return o;
  }

  // Turns the outcome into a text to compare: "ok" if nothing was thrown, the code of an
  // AppException or "no-code" if it has none, and "backend:" before a backend code so the two
  // kinds can't be confused. Other exceptions pass through and fail the test.
  static QString codeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const AppException& e) {
      return e.codeOr("no-code");
    } catch (const BackendException& e) {
      return "backend:" + e.code();
    }
    return "ok";
  }

  // Catches AppException alone. A BackendException passes through here, unlike in codeOf().
  static QString messageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const AppException& e) {
      return e.message();
    }
    return "ok";
  }

  QString backendFolder;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  // Created with the fixture, before SetUp runs, because makeProgram() already hands it to the
  // programs there.
  std::shared_ptr<RecordingOrderNotices> notices = std::make_shared<RecordingOrderNotices>();
  // Members are destroyed in reverse order, so the programs go before the notices and the admin
  // store declared above them.
  std::unique_ptr<ProgramInstance> retailerApp;
  std::unique_ptr<ProgramInstance> wholesalerApp;
  BusinessProfile retailer;
  BusinessProfile wholesaler;
  std::vector<Product> products;
};

}  // namespace zk::test
