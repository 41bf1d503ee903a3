// How the application's locations are spelled: one constant per route and
// the builders that put ids into paths. Ids are percent-encoded as one path
// segment, so an id holding "/", "?", "#" or a dot-segment cannot address
// another route.
#pragma once

#include <QString>

namespace zk {

// Holds two kinds of route text. A constant without ":" is a complete location; one with a ":name"
// segment is a pattern, and the matching ...Location() builder puts an encoded id in that place.
// Pattern and builder are separate strings that nothing ties together, so they must be edited as a
// pair.
class RouteConstants {
 public:
  // Being inline, each constant is one object shared by all files that include the header. They
  // are built during program start, so an initialiser of a global in another source file shouldn't
  // rely on them being ready.
  static inline const QString splash = QStringLiteral("/splash");
  static inline const QString login = QStringLiteral("/login");
  static inline const QString authProcessing = QStringLiteral("/auth-processing");
  static inline const QString accountDeleted = QStringLiteral("/account-deleted");
  static inline const QString businessSetup = QStringLiteral("/business-setup");
  static inline const QString helpSupport = QStringLiteral("/help-support");
  // Child routes spell out their parent's path instead of deriving it, so renaming "/help-support"
  // means editing every line that begins with it.
  static inline const QString knowledgeBase = QStringLiteral("/help-support/knowledge-base");
  static inline const QString videoTutorials = QStringLiteral("/help-support/video-tutorials");
  static inline const QString faqs = QStringLiteral("/help-support/faqs");
  static inline const QString userGuide = QStringLiteral("/help-support/user-guide");
  static inline const QString dashboard = QStringLiteral("/dashboard");
  static inline const QString inventory = QStringLiteral("/inventory");
  // Also has the shape of productDetails, with "add" as the id. A router that takes the first
  // match must see the fixed route before the pattern.
  static inline const QString addProduct = QStringLiteral("/inventory/add");
  // editProductLocation("p1") gives "/inventory/p1/edit".
  static inline const QString editProduct = QStringLiteral("/inventory/:productId/edit");
  static inline const QString productDetails = QStringLiteral("/inventory/:productId");
  static inline const QString billing = QStringLiteral("/billing");
  // Fits billDetails too, with "create" as the bill id, so the order of matching matters here as
  // well.
  static inline const QString createBill = QStringLiteral("/billing/create");
  // The fixed word stands before the id, while in thermalPrintPreview it stands after it.
  static inline const QString billPreview = QStringLiteral("/billing/preview/:billId");
  static inline const QString billDetails = QStringLiteral("/billing/:billId");
  static inline const QString thermalPrintPreview = QStringLiteral("/billing/:billId/thermal-preview");
  static inline const QString fastBill = QStringLiteral("/fast-bill");
  static inline const QString templates = QStringLiteral("/templates");
  // Templates have a pattern for the preview only, none for "/templates/:templateId" alone.
  static inline const QString templatePreview = QStringLiteral("/templates/:templateId/preview");
  static inline const QString orders = QStringLiteral("/orders");
  // This route and the next three have the shape of orderDetails, so "my", "purchase-history",
  // "incoming" and "marketplace" can each be read as an order id if the pattern is tried first.
  static inline const QString myOrders = QStringLiteral("/orders/my");
  static inline const QString purchaseHistory = QStringLiteral("/orders/purchase-history");
  static inline const QString incomingOrders = QStringLiteral("/orders/incoming");
  // Lies under "/orders", unlike the shop, cart and coupon routes under "/marketplace", so a
  // prefix test on "/marketplace" doesn't cover it.
  static inline const QString marketplace = QStringLiteral("/orders/marketplace");
  // The order id alone is enough here; orderDetailsByIdLocation() fills this pattern.
  static inline const QString orderDetails = QStringLiteral("/orders/:orderId");
  // Carries the wholesaler's id as well and is filled by orderDetailsLocation(). Its extra segment
  // sets it apart from orderDetails.
  static inline const QString orderDetailsLegacy = QStringLiteral("/orders/:wholesalerBusinessId/:orderId");
  // "/orders/create/w9" also fits orderDetailsLegacy, with "create" as the wholesaler and "w9" as
  // the order, so the more specific route has to win.
  static inline const QString createOrder = QStringLiteral("/orders/create/:wholesalerBusinessId");
  // The placeholder is called businessId here but wholesalerBusinessId in the order routes;
  // marketplaceWholesalerLocation() fills it.
  static inline const QString wholesalerShop = QStringLiteral("/marketplace/wholesaler/:businessId");
  static inline const QString marketplaceCart = QStringLiteral("/marketplace/cart");
  static inline const QString manageMarketplace = QStringLiteral("/marketplace/manage");
  static inline const QString marketplaceCoupons = QStringLiteral("/marketplace/coupons");
  // One segment shorter than the edit route below, so the two can't be taken for each other.
  static inline const QString createMarketplaceCoupon = QStringLiteral("/marketplace/coupons/create");
  static inline const QString editMarketplaceCoupon = QStringLiteral("/marketplace/coupons/edit/:couponId");
  static inline const QString reports = QStringLiteral("/reports");
  static inline const QString salesReport = QStringLiteral("/reports/sales");
  static inline const QString inventoryReport = QStringLiteral("/reports/inventory");
  static inline const QString paymentReport = QStringLiteral("/reports/payments");
  static inline const QString profitAndLossReport = QStringLiteral("/reports/profit-loss");
  // Sits below profitAndLossReport, so a prefix test for the report matches the entries as well.
  static inline const QString profitAndLossEntries = QStringLiteral("/reports/profit-loss/entries");
  static inline const QString gstReport = QStringLiteral("/reports/gst");
  static inline const QString notifications = QStringLiteral("/notifications");
  static inline const QString settings = QStringLiteral("/settings");
  static inline const QString security = QStringLiteral("/settings/security");
  // Nested under security, two levels below settings.
  static inline const QString requestAccountDeletion = QStringLiteral("/settings/security/account-deletion");
  static inline const QString appearance = QStringLiteral("/settings/appearance");
  static inline const QString language = QStringLiteral("/settings/language");
  static inline const QString businessProfileEdit = QStringLiteral("/settings/business-profile");
  static inline const QString invoiceSettings = QStringLiteral("/settings/invoice");
  static inline const QString inventorySettings = QStringLiteral("/settings/inventory");
  static inline const QString paymentSettings = QStringLiteral("/settings/payment");
  static inline const QString notificationSettings = QStringLiteral("/settings/notifications");
  static inline const QString syncSettings = QStringLiteral("/settings/sync");
  static inline const QString printerConnection = QStringLiteral("/settings/printer-connection");
  static inline const QString about = QStringLiteral("/about");
  static inline const QString customers = QStringLiteral("/customers");
  // Has the shape of customerDetails with "add" as the id, as addProduct does for products.
  static inline const QString addCustomer = QStringLiteral("/customers/add");
  static inline const QString editCustomer = QStringLiteral("/customers/:customerId/edit");
  static inline const QString customerDetails = QStringLiteral("/customers/:customerId");
  static inline const QString khataLedger = QStringLiteral("/khata-ledger");
  // Only the transactions of a customer have a ledger pattern; khataLedger itself takes no id.
  static inline const QString khataLedgerTransactions = QStringLiteral("/khata-ledger/:customerId/transactions");

  // The builders take raw ids and encode them themselves, so callers must not encode first:
  // "p%2F1" would end up as "p%252F1".
  static QString billDetailsLocation(const QString& billId);
  static QString billPreviewLocation(const QString& billId);
  static QString thermalPrintPreviewLocation(const QString& billId);
  // productDetailsLocation("p/1") gives "/inventory/p%2F1", still a single segment after
  // "/inventory".
  static QString productDetailsLocation(const QString& productId);
  static QString editProductLocation(const QString& productId);
  static QString customerDetailsLocation(const QString& customerId);
  static QString editCustomerLocation(const QString& customerId);
  static QString khataLedgerTransactionsLocation(const QString& customerId);
  static QString templatePreviewLocation(const QString& templateId);
  // Fills wholesalerShop, though the two names differ.
  static QString marketplaceWholesalerLocation(const QString& businessId);
  static QString editMarketplaceCouponLocation(const QString& couponId);
  static QString createOrderLocation(const QString& wholesalerBusinessId);
  // Gives "/orders/o1" for "o1"; the notification link below starts from this path and adds its
  // query.
  static QString orderDetailsByIdLocation(const QString& orderId);
  // The legacy form "/orders/{wholesalerBusinessId}/{orderId}": note the
  // arguments come in the reverse order of the path.
  static QString orderDetailsLocation(const QString& orderId, const QString& wholesalerBusinessId);
  // "/orders/{orderId}?businessId=...&viewType=...", the query values encoded.
  static QString orderDetailsByIdLocationForNotification(const QString& businessId,
                                                         const QString& orderId,
                                                         const QString& viewType);

  // One id as a path segment.
  static QString encodePathSegment(const QString& id);
};

}  // namespace zk
