/*
 * Builds the route table and decides where a user may be in it. Each table entry pairs a pattern
 * and a name with a page builder that picks, when the page is opened, between a disabled view, a
 * registered page and a placeholder. Feature switches and registered pages are read while the
 * table is built, so a later change to either needs a new table. The initial location and the
 * redirect are plain functions of the sign-in and session state, and they share the same route
 * constants. Placeholder pages list the parameters of their route as name and value pairs.
 */
#include "core/routing/app_router.h"

#include "core/constants/route_constants.h"
#include "core/layouts/account_deleted_view.h"
#include "core/routing/placeholder_screen.h"
#include "core/widgets/feature_disabled_view.h"
#include "platform/routing/router.h"

#include <QPointer>
#include <memory>

#ifndef ZK_SUPPORT_EMAIL
// A build can define this macro itself; the value must be a string literal, since it is passed to
// QStringLiteral.
#define ZK_SUPPORT_EMAIL "support@zorvikavro.in"
#endif

namespace zk {

namespace {

using routing::RouteNode;
using routing::RouteState;
using Params = PlaceholderScreen::Parameters;
using ParamsOf = std::function<Params(const RouteState&)>;

// The two thermal values depend on the same switch but stay separate because their disabled views
// carry different routes: billing for one, settings for the other.
enum class Guard { none, marketplace, templates, thermalBilling, thermalSettings };

// A visible word for an absent value, so a placeholder page still lists the parameter by name. A
// parameter that is present but empty is not replaced by it.
QString none() { return QStringLiteral("none"); }

// The given value of an optional parameter, "none" when absent.
QString shown(const std::optional<QString>& value) { return value.value_or(none()); }

// Returns an empty list for every state; it is the default for routes that take nothing from their
// location.
ParamsOf noParams() {
  return [](const RouteState&) { return Params{}; };
}

// Path parameters, then query parameters, each named.
ParamsOf pathParams(QStringList keys, QStringList queries = {}, Params fixed = {}) {
  // The lists are captured by value because the returned function runs when a page opens, long
  // after the arguments are gone.
  return [keys, queries, fixed](const RouteState& s) {
    Params out;
    // Keys keep the order given, and fixed pairs come last. For orderDetailsLegacy opened with
    // business b1, order o7 and no source, the result is wholesalerBusinessId=b1, orderId=o7,
    // source=none.
    for (const QString& k : keys) out.append({k, shown(s.pathParameter(k))});
    for (const QString& q : queries) out.append({q, shown(s.queryParameter(q))});
    out.append(fixed);
    return out;
  };
}

// Makes a new widget on each call and hands it to the caller. The title and highlight are shared;
// the message and the route passed along depend on the guard.
QWidget* disabledView(Guard guard) {
  const QString title = QStringLiteral("Feature Temporarily");
  const QString highlight = QStringLiteral("Unavailable");
  switch (guard) {
    case Guard::marketplace:
      return new FeatureDisabledView(title, highlight, QStringLiteral("Marketplace is temporarily unavailable."),
                                     RouteConstants::dashboard);
    case Guard::templates:
      return new FeatureDisabledView(title, highlight,
                                     QStringLiteral("Invoice templates are temporarily unavailable."),
                                     RouteConstants::billing);
    case Guard::thermalBilling:
      return new FeatureDisabledView(title, highlight,
                                     QStringLiteral("Thermal printing is temporarily unavailable."),
                                     RouteConstants::billing);
    case Guard::thermalSettings:
      return new FeatureDisabledView(title, highlight,
                                     QStringLiteral("Thermal printing is temporarily unavailable."),
                                     RouteConstants::settings);
    case Guard::none:
      break;
  }
  // Reached for Guard::none, which guardOpen reports as open, so the page builder below does not
  // ask for this case. A new guard needs a case both here and in guardOpen.
  return nullptr;
}

// Maps a guard to its switch. Both thermal guards read thermalPrintEnabled, so the billing preview
// and the printer settings open and close together.
bool guardOpen(Guard guard, const RouteFeatureGuards& g) {
  switch (guard) {
    case Guard::marketplace:
      return g.marketplaceEnabled;
    case Guard::templates:
      return g.invoiceTemplatesEnabled;
    case Guard::thermalBilling:
    case Guard::thermalSettings:
      return g.thermalPrintEnabled;
    case Guard::none:
      return true;
  }
  // A value outside the enumeration counts as open, like an unguarded route.
  return true;
}

// A route whose screen is not built yet: a placeholder page with the route's title.
// A route's page: the one a feature registered under its name, or a placeholder with the route's
// title while none is; a guarded route shows its disabled view while its switch is off.
RouteNode placeholder(const QString& pattern, const char* name, const char* title, const char* screen,
                      ParamsOf params, Guard guard, const RouteFeatureGuards& guards,
                      const std::shared_ptr<const PageRegistry>& pages) {
  // Evaluated once, while the table is built, and captured as a plain bool. Turning a switch off
  // later does not affect pages opened from this table; sameRouterAs compares the guards so that
  // such a change is seen as a different router.
  const bool open = guardOpen(guard, guards);
  const QString routeName = QString::fromLatin1(name);
  // The lookup also happens at build time, so a page registered afterwards is not found through
  // this table. Without a registry the builder stays empty, which leads to the placeholder.
  routing::PageBuilder registered = pages ? pages->find(routeName) : routing::PageBuilder{};
  // The builder captures by copy, but title and screen are bare pointers, so they must outlive the
  // table. The string literals passed by routes() do.
  return RouteNode::page(pattern, routeName,
                         [=](const RouteState& s) -> QWidget* {
                           // The closed guard is tested before the registered page, so a
                           // switched-off feature stays hidden even when its page exists. The
                           // parameters are worked out just for the placeholder; a registered page
                           // receives the whole route state and reads its own.
                           if (!open) return disabledView(guard);
                           if (registered) return registered(s);
                           return new PlaceholderScreen(QString::fromUtf8(title), QString::fromLatin1(screen),
                                                        params(s));
                         });
}

}  // namespace

QString appSupportEmail() { return QStringLiteral(ZK_SUPPORT_EMAIL); }

// Builds the shell's children first, then the top-level list, and moves the children into the
// shell node at its place in that list. The order of the top-level list matters, because a pattern
// with parameters can also match a location meant for another route.
std::vector<RouteNode> AppRouter::routes(const AppRouteEnvironment& env) {
  using R = RouteConstants;
  const RouteFeatureGuards& g = env.guards;
  // Shortens the table rows by filling in the guards and pages of this environment. It captures by
  // reference, which works because it is used only during this call; the nodes it returns keep
  // copies of what they need.
  auto top = [&](const QString& pattern, const char* name, const char* title, const char* screen,
                 ParamsOf params = noParams(), Guard guard = Guard::none) {
    return placeholder(pattern, name, title, screen, std::move(params), guard, g, env.pages);
  };
  // The order lists share one screen and differ in these fixed values. With status=pending in the
  // query, myOrders yields status=pending, then viewType=retailer, then its title and subtitle;
  // without a status the first pair reads none.
  const auto ordersParams = [](const char* viewType, const char* title, const char* subtitle) {
    return pathParams({}, {QStringLiteral("status")},
                      {{QStringLiteral("viewType"), QString::fromLatin1(viewType)},
                       {QStringLiteral("title"), QString::fromLatin1(title)},
                       {QStringLiteral("subtitle"), QString::fromLatin1(subtitle)}});
  };

  std::vector<RouteNode> shellRoutes{
      top(R::dashboard, "dashboard", "Dashboard", "DashboardScreen"),
      top(R::inventory, "inventory", "Inventory", "InventoryScreen"),
      top(R::billing, "billing", "Invoices", "BillingScreen"),
      top(R::fastBill, "fastBill", "Fast Bill", "FastBillScreen"),
      top(R::templates, "templates", "Invoice Templates", "TemplateScreen", noParams(), Guard::templates),
      top(R::templatePreview, "templatePreview", "Template Preview", "TemplatePreviewScreen",
          pathParams({QStringLiteral("templateId")}), Guard::templates),
      top(R::orders, "orders", "Orders", "OrdersScreen",
          ordersParams("none", "Orders", "Manage and track all your orders")),
      top(R::myOrders, "myOrders", "My Orders", "OrdersScreen",
          ordersParams("retailer", "My Orders", "Track your marketplace orders")),
      top(R::purchaseHistory, "purchaseHistory", "Purchase History", "PurchaseHistoryScreen"),
      top(R::incomingOrders, "incomingOrders", "Incoming Orders", "OrdersScreen",
          ordersParams("wholesaler", "Incoming Orders", "Orders received from retailers")),
      top(R::marketplace, "marketplace", "Marketplace", "MarketplaceScreen", noParams(), Guard::marketplace),
      top(R::wholesalerShop, "wholesalerShop", "Wholesaler Shop", "WholesalerShopScreen",
          pathParams({QStringLiteral("businessId")}), Guard::marketplace),
      top(R::marketplaceCart, "marketplaceCart", "Cart", "MarketplaceCartScreen", noParams(), Guard::marketplace),
      top(R::manageMarketplace, "manageMarketplace", "Marketplace Settings", "ManageMarketplaceVisibilityScreen",
          noParams(), Guard::marketplace),
      top(R::marketplaceCoupons, "marketplaceCoupons", "Coupons", "MarketplaceCouponsScreen", noParams(),
          Guard::marketplace),
      top(R::createMarketplaceCoupon, "createMarketplaceCoupon", "Create Coupon", "CreateEditCouponScreen",
          pathParams({}, {}, {{QStringLiteral("couponId"), none()}}), Guard::marketplace),
      top(R::editMarketplaceCoupon, "editMarketplaceCoupon", "Edit Coupon", "CreateEditCouponScreen",
          pathParams({QStringLiteral("couponId")}), Guard::marketplace),
      top(R::orderDetails, "orderDetails", "Order Details", "OrderDetailsScreen",
          pathParams({QStringLiteral("orderId")},
                     {QStringLiteral("businessId"), QStringLiteral("viewType"), QStringLiteral("source")})),
      top(R::orderDetailsLegacy, "orderDetailsLegacy", "Order Details", "OrderDetailsScreen",
          pathParams({QStringLiteral("wholesalerBusinessId"), QStringLiteral("orderId")},
                     {QStringLiteral("source")})),
      top(R::reports, "reports", "Reports", "ReportsScreen"),
      top(R::salesReport, "salesReport", "Sales Report", "SalesReportScreen"),
      top(R::inventoryReport, "inventoryReport", "Inventory Report", "InventoryReportScreen"),
      top(R::paymentReport, "paymentReport", "Payment Report", "PaymentReportScreen"),
      top(R::profitAndLossReport, "profitAndLossReport", "Profit & Loss", "ProfitAndLossReportScreen"),
      top(R::profitAndLossEntries, "profitAndLossEntries", "Profit & Loss Entries", "ProfitAndLossEntriesScreen",
          [](const RouteState& s) {
            // Uses the same parser that is offered to other code through the header, so the
            // placeholder shows the values after defaults were applied, not the raw query. A query
            // of range=lastYear without dates shows range=thisMonth and customRange=none.
            const ProfitAndLossEntriesParameters p = profitAndLossEntriesParameters(s);
            Params out{{QStringLiteral("range"), p.range}};
            if (p.customRange) {
              // Qt::ISODate writes whole seconds, so milliseconds given in the query are not shown
              // here.
              out.append({QStringLiteral("start"), p.customRange->first.toString(Qt::ISODate)});
              out.append({QStringLiteral("end"), p.customRange->second.toString(Qt::ISODate)});
            } else {
              out.append({QStringLiteral("customRange"), none()});
            }
            return out;
          }),
      top(R::gstReport, "gstReport", "GST Report", "GstReportScreen"),
      top(R::notifications, "notifications", "Notifications", "NotificationsScreen"),
      top(R::settings, "settings", "Settings", "SettingsScreen"),
      top(R::security, "security", "Security", "SecurityScreen"),
      top(R::requestAccountDeletion, "requestAccountDeletion", "Request Account Deletion",
          "RequestAccountDeletionScreen"),
      top(R::appearance, "appearance", "Appearance", "AppearanceScreen"),
      top(R::language, "language", "Language", "LanguageScreen"),
      top(R::about, "about", "About", "AboutScreen"),
      top(R::businessProfileEdit, "businessProfileEdit", "Business Profile", "BusinessProfileEditScreen"),
      top(R::invoiceSettings, "invoiceSettings", "Invoice Settings", "InvoiceSettingsScreen"),
      top(R::inventorySettings, "inventorySettings", "Inventory Settings", "InventorySettingsScreen"),
      top(R::paymentSettings, "paymentSettings", "Payment Settings", "PaymentSettingsScreen"),
      top(R::notificationSettings, "notificationSettings", "Notification Settings", "NotificationSettingsScreen"),
      top(R::syncSettings, "syncSettings", "Sync Settings", "SyncSettingsScreen"),
      top(R::printerConnection, "printerConnection", "Printer Connection", "PrinterConnectionScreen", noParams(),
          Guard::thermalSettings),
      top(R::customers, "customers", "Customers", "CustomerListScreen"),
      top(R::khataLedger, "khataLedger", "Khata / Ledger", "KhataLedgerDashboardScreen"),
      top(R::khataLedgerTransactions, "khataLedgerTransactions", "Ledger Transactions",
          "KhataLedgerTransactionsScreen", pathParams({QStringLiteral("customerId")})),
      top(R::addProduct, "addProduct", "Add Product", "AddEditProductScreen",
          pathParams({}, {QStringLiteral("barcode")}, {{QStringLiteral("productId"), none()}})),
      top(R::editProduct, "editProduct", "Edit Product", "AddEditProductScreen",
          pathParams({QStringLiteral("productId")}, {}, {{QStringLiteral("barcode"), none()}})),
      top(R::productDetails, "productDetails", "Product Details", "ProductDetailsScreen",
          pathParams({QStringLiteral("productId")})),
      top(R::createBill, "createBill", "Create Bill", "CreateBillScreen", pathParams({}, {QStringLiteral("draftId")})),
      top(R::addCustomer, "addCustomer", "Add Customer", "AddEditCustomerScreen",
          pathParams({}, {}, {{QStringLiteral("customerId"), none()}})),
      top(R::editCustomer, "editCustomer", "Edit Customer", "AddEditCustomerScreen",
          pathParams({QStringLiteral("customerId")})),
      top(R::billPreview, "billPreview", "Bill Preview", "BillPreviewScreen", pathParams({QStringLiteral("billId")})),
      top(R::billDetails, "billDetails", "Bill Details", "BillDetailsScreen", pathParams({QStringLiteral("billId")})),
      top(R::thermalPrintPreview, "thermalPrintPreview", "Thermal Print Preview", "ThermalPrintPreviewScreen",
          pathParams({QStringLiteral("billId")}), Guard::thermalBilling),
  };

  // Without a shell builder from the environment, a bare ShellHost is used, so the table can be
  // built and tested without the navigation shell.
  routing::ShellBuilder shellBuilder = env.shellBuilder;
  if (!shellBuilder) {
    shellBuilder = [](const RouteState&) { return new routing::ShellHost; };
  }

  // The logout callback and the support address are copied into locals because the deleted-account
  // page is built later, when the environment passed by reference may no longer exist.
  const std::function<void()> onLogout = env.onDeletedAccountLogout;
  // An empty address in the environment means the one compiled into this build.
  const QString support = env.supportEmail.isEmpty() ? appSupportEmail() : env.supportEmail;
  // A splash builder from the environment takes the place of the usual entry, so a page registered
  // under "splash" is then not looked up.
  RouteNode splash = env.splashBuilder ? RouteNode::page(R::splash, QStringLiteral("splash"), env.splashBuilder)
                                       : top(R::splash, "splash", "Splash", "SplashScreen");

  std::vector<RouteNode> out;
  out.push_back(std::move(splash));
  out.push_back(top(R::login, "login", "Sign In", "LoginScreen"));
  out.push_back(top(R::authProcessing, "authProcessing", "Setting Up Your Account", "AuthProcessingScreen"));
  // Built directly instead of through top, so neither the page registry nor a guard applies: this
  // page is the same whichever features are installed.
  out.push_back(RouteNode::page(R::accountDeleted, QStringLiteral("accountDeleted"), [onLogout, support](const RouteState&) {
    // The callback has to be passed to the view's constructor, before there is a pointer to the
    // view. Both sides therefore share this holder, which is filled right after construction. The
    // QPointer inside turns null when the view is destroyed, and it does not keep the view alive.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto* view = new AccountDeletedView(
        [onLogout, holder] {
          // The logout runs on by itself; the sign-in page opens at once.
          if (onLogout) onLogout();
          // The logout callback runs first and may lead to this page being destroyed; the holder
          // is then null and no navigation is attempted.
          if (*holder) {
            // The router is looked up from the view at the time of the click, so the table needs
            // no pointer to the router that will own it. A view outside any router gives null and
            // stays where it is.
            if (auto* router = routing::Router::of(*holder)) router->go(RouteConstants::login);
          }
        },
        QStringLiteral("Account deactivated"),
        QStringLiteral("Your ZorviKavro account has been deactivated. If you think this is a mistake, contact "
                       "support."),
        support);
    *holder = view;
    return view;
  }));
  out.push_back(top(R::businessSetup, "businessSetup", "Business Setup", "BusinessSetupScreen"));
  out.push_back(top(R::helpSupport, "helpSupport", "Help & Support", "HelpSupportScreen"));
  out.push_back(top(R::knowledgeBase, "knowledgeBase", "Knowledge Base", "KnowledgeBaseScreen"));
  out.push_back(top(R::videoTutorials, "videoTutorials", "Video Tutorials", "VideoTutorialsScreen"));
  out.push_back(top(R::faqs, "faqs", "FAQs", "FaqsScreen"));
  out.push_back(top(R::userGuide, "userGuide", "User Guide", "UserGuideScreen"));
  // Declared before the shell: "create" must never be read as a wholesaler's business id by the
  // shell's legacy order-details pattern "/orders/:wholesalerBusinessId/:orderId".
  out.push_back(top(R::createOrder, "createOrder", "Create Order", "CreateOrderScreen",
                    pathParams({QStringLiteral("wholesalerBusinessId")}, {QStringLiteral("draftId")})));
  // shellRoutes is moved from here and must not be used afterwards. Entries added to the outer
  // list are siblings of the shell, not pages inside it.
  out.push_back(RouteNode::shell(kShellName, shellBuilder, std::move(shellRoutes)));
  // Customer details is placed beside the shell, unlike the customer list and the add and edit
  // pages, which are among its children.
  out.push_back(top(R::customerDetails, "customerDetails", "Customer Details", "CustomerDetailsScreen",
                    pathParams({QStringLiteral("customerId")})));
  return out;
}

// The first condition that is not met decides. A signed-in user with a complete local session but
// an absent or empty business id starts at businessSetup; with the id "b1" the start is the
// dashboard. Sign-in is tested first, so local data left on the device does not open a working
// screen for a signed-out user.
QString appInitialLocation(bool signedIn, bool hasCompleteLocalSession,
                           const std::optional<QString>& activeBusinessId) {
  if (!signedIn) return RouteConstants::login;
  if (!hasCompleteLocalSession) return RouteConstants::authProcessing;
  if (activeBusinessId && !activeBusinessId->isEmpty()) return RouteConstants::dashboard;
  return RouteConstants::businessSetup;
}

// Every target returned here is accepted by the same rules when asked again: login while signed
// out, authProcessing while the session is not ready, and dashboard once it is. One redirect
// therefore settles the location. Keep this when adding a rule, or the redirects can run in a
// circle.
std::optional<QString> appRedirect(bool signedIn, bool accountSessionReady, const QString& location) {
  using R = RouteConstants;
  // Comparing the normalized path without its query lets plain equality with the route constants
  // work, however the location was written.
  const QString path = routing::normalizePath(routing::RouteLocation::parse(location).path);
  if (!signedIn) {
    // The splash may stay open while signed out; any other page except login, public-looking ones
    // such as helpSupport included, leads to login.
    if (path == R::splash || path == R::login) return std::nullopt;
    return R::login;
  }
  // Tested before readiness, because a deactivated account may have no ready session and would
  // otherwise be sent to authProcessing and not see the notice. A signed-out user does not get
  // this far and goes to login.
  if (path == R::accountDeleted) return std::nullopt;
  if (!accountSessionReady) {
    // Business setup has to stay reachable before the session is ready, along with the processing
    // page itself; everything else waits at authProcessing.
    if (path == R::authProcessing || path == R::businessSetup) return std::nullopt;
    return R::authProcessing;
  }
  // These pages belong to getting in, so a ready user who opens one of them, by an old link for
  // instance, lands on the dashboard. Other locations are left alone.
  if (path == R::splash || path == R::login || path == R::authProcessing || path == R::businessSetup) {
    return R::dashboard;
  }
  return std::nullopt;
}

// Reads untrusted query text into usable values without failing: an unknown range becomes a
// default, and unusable dates leave customRange empty.
ProfitAndLossEntriesParameters profitAndLossEntriesParameters(const RouteState& state) {
  // Built once and matched with case, so "ThisWeek" is not found and falls back to thisMonth.
  static const QStringList options = {QStringLiteral("today"), QStringLiteral("yesterday"),
                                      QStringLiteral("thisWeek"), QStringLiteral("thisMonth"),
                                      QStringLiteral("custom")};
  ProfitAndLossEntriesParameters out;
  const auto range = state.queryParameter(QStringLiteral("range"));
  // A missing range and an unknown one end the same way, so range holds one of the listed names in
  // every result.
  out.range = (range && options.contains(*range)) ? *range : QStringLiteral("thisMonth");
  const auto start = state.queryParameter(QStringLiteral("start"));
  const auto end = state.queryParameter(QStringLiteral("end"));
  // One date alone is ignored. The dates are read whatever range says, so customRange can be
  // filled beside range=today, and range=custom can come without one.
  if (start && end) {
    const QDateTime s = QDateTime::fromString(*start, Qt::ISODateWithMs);
    const QDateTime e = QDateTime::fromString(*end, Qt::ISODateWithMs);
    // A value that is not an ISO 8601 date-time gives no custom range rather than a broken one.
    if (s.isValid() && e.isValid()) out.customRange = std::make_pair(s, e);
  }
  return out;
}

}  // namespace zk
