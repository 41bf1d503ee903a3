/*
 * Builds concrete locations by joining fixed path parts with encoded ids. Every id goes through
 * encodePathSegment(), and the query values of the notification link go through queryComponent().
 * The fixed parts repeat the patterns in the header as separate literals, so a changed route has
 * to be changed in both places.
 */
#include "core/constants/route_constants.h"

#include <QUrl>

namespace zk {

namespace {

// Encodes "&" as "%26" and "=" as "%3D", so a value can't end its own parameter or start another.
QString queryComponent(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

// Expects a raw id: "/" becomes "%2F", but an id that is already encoded is encoded again, "%2F"
// becoming "%252F". An empty id gives an empty segment.
QString RouteConstants::encodePathSegment(const QString& id) {
  // Percent-encoding yields ASCII only, so reading it as Latin-1 loses nothing, whatever script
  // the id uses.
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(id));
  // "." and ".." are unreserved but would be read as dot-segments.
  if (encoded == QLatin1String(".") || encoded == QLatin1String(".."))
    encoded.replace(QLatin1Char('.'), QLatin1String("%2E"));
  // ".." leaves as "%2E%2E", while the dot in "a.b" stays as it is.
  return encoded;
}

QString RouteConstants::billDetailsLocation(const QString& billId) {
  return QStringLiteral("/billing/") + encodePathSegment(billId);
}

QString RouteConstants::billPreviewLocation(const QString& billId) {
  return QStringLiteral("/billing/preview/") + encodePathSegment(billId);
}

// The id stands in the middle here, so an unencoded "/" would shift the suffix: "B/7" gives
// "/billing/B%2F7/thermal-preview".
QString RouteConstants::thermalPrintPreviewLocation(const QString& billId) {
  return QStringLiteral("/billing/") + encodePathSegment(billId) +
         QStringLiteral("/thermal-preview");
}

QString RouteConstants::productDetailsLocation(const QString& productId) {
  return QStringLiteral("/inventory/") + encodePathSegment(productId);
}

QString RouteConstants::editProductLocation(const QString& productId) {
  return QStringLiteral("/inventory/") + encodePathSegment(productId) + QStringLiteral("/edit");
}

QString RouteConstants::customerDetailsLocation(const QString& customerId) {
  return QStringLiteral("/customers/") + encodePathSegment(customerId);
}

QString RouteConstants::editCustomerLocation(const QString& customerId) {
  return QStringLiteral("/customers/") + encodePathSegment(customerId) + QStringLiteral("/edit");
}

QString RouteConstants::khataLedgerTransactionsLocation(const QString& customerId) {
  return QStringLiteral("/khata-ledger/") + encodePathSegment(customerId) +
         QStringLiteral("/transactions");
}

QString RouteConstants::templatePreviewLocation(const QString& templateId) {
  return QStringLiteral("/templates/") + encodePathSegment(templateId) +
         QStringLiteral("/preview");
}

QString RouteConstants::marketplaceWholesalerLocation(const QString& businessId) {
  return QStringLiteral("/marketplace/wholesaler/") + encodePathSegment(businessId);
}

// The id comes after "edit" here, whereas for products and customers it comes before.
QString RouteConstants::editMarketplaceCouponLocation(const QString& couponId) {
  return QStringLiteral("/marketplace/coupons/edit/") + encodePathSegment(couponId);
}

QString RouteConstants::createOrderLocation(const QString& wholesalerBusinessId) {
  return QStringLiteral("/orders/create/") + encodePathSegment(wholesalerBusinessId);
}

QString RouteConstants::orderDetailsByIdLocation(const QString& orderId) {
  return QStringLiteral("/orders/") + encodePathSegment(orderId);
}

// Arguments ("o1", "w9") give "/orders/w9/o1".
QString RouteConstants::orderDetailsLocation(const QString& orderId,
                                             const QString& wholesalerBusinessId) {
  return QStringLiteral("/orders/") + encodePathSegment(wholesalerBusinessId) +
         QLatin1Char('/') + encodePathSegment(orderId);
}

// ("b&1", "o1", "seller") gives "/orders/o1?businessId=b%261&viewType=seller". An empty value
// still leaves its parameter name in the link.
QString RouteConstants::orderDetailsByIdLocationForNotification(const QString& businessId,
                                                                const QString& orderId,
                                                                const QString& viewType) {
  return orderDetailsByIdLocation(orderId) + QStringLiteral("?businessId=") +
         queryComponent(businessId) + QStringLiteral("&viewType=") + queryComponent(viewType);
}

}  // namespace zk
