/*
 * Answers the checkout's questions about a wholesaler straight from the document store. The
 * settings and coupon reads first load the wholesaler's public card and stop with an exception
 * unless it may be sold from; only then do they open documents under the business. The usage count
 * goes directly to the retailer's record below the coupon. Missing documents are mostly normal
 * answers here: settings fall back to the card, a coupon to none, a count to 0.
 */
#include "features/marketplace/data/services/checkout_marketplace_data_service.h"

#include "core/constants/marketplace_coupon_constants.h"
#include "shared/models/app_exception.h"

namespace zk {

// A missing card is an error, unlike a missing settings or coupon document, because nothing can be
// ordered from a wholesaler without one.
QCoro::Task<MarketplaceBusiness> CheckoutMarketplaceDataService::getPublicProfile(QString wholesalerBusinessId) {
  const backend::DocumentSnapshot doc =
      co_await store_->doc(QStringLiteral("marketplace_businesses/") + wholesalerBusinessId).get();
  if (!doc.exists)
    throw AppException(QStringLiteral("Wholesaler was not found in marketplace."), QStringLiteral("wholesaler-not-found"));
  ValueMap data = doc.data;
  // The document id is added before parsing, so fromJson gets a business id even if the stored
  // fields hold none.
  data.insert(QStringLiteral("businessId"), doc.id);
  co_return MarketplaceBusiness::fromJson(data);
}

// All four conditions must hold, yet a failure gives the same error whichever one it was. An
// approved, active wholesaler that is switched to hidden is refused just like one still pending.
void CheckoutMarketplaceDataService::validatePublicProfile(const MarketplaceBusiness& card) {
  if (card.isActive && card.marketplaceVisible && card.approvalStatus == QLatin1String("approved") &&
      card.businessType == QLatin1String("wholesaler"))
    return;
  throw AppException(QStringLiteral("This wholesaler is not available in marketplace."),
                     QStringLiteral("wholesaler-not-visible"));
}

// Starts from the default settings and overwrites what the card knows, so a field the card doesn't
// carry keeps its default. With hasSelfPickup true, hasDelivery false and deliveryEnabled true,
// the delivery type becomes "self_pickup".
MarketplaceSettings CheckoutMarketplaceDataService::settingsFromCard(const MarketplaceBusiness& card) {
  MarketplaceSettings s = MarketplaceSettings::defaultSettings(card.businessId, card.ownerUid, card.approvalStatus);
  s.marketplaceVisible = card.marketplaceVisible;
  s.acceptOrders = card.acceptOrders;
  s.isActive = card.isActive;
  s.minimumOrderAmount = card.minimumOrderAmount;
  // The card's two choices decide; `deliveryEnabled` (true unless stored)
  // only settles a card that offers neither, so a pickup-only wholesaler is
  // never offered delivery.
  if (card.hasDelivery && card.hasSelfPickup) s.deliveryType = QStringLiteral("both");
  else if (card.hasDelivery) s.deliveryType = QStringLiteral("delivery");
  else if (card.hasSelfPickup) s.deliveryType = QStringLiteral("self_pickup");
  else if (card.deliveryEnabled) s.deliveryType = QStringLiteral("delivery");
  else s.deliveryType = QStringLiteral("self_pickup");
  // The card stores amounts without switches, so the switch is derived: a charge of 50 turns it on
  // with the amount 50, a charge of 0 leaves it off. Other charges follow the same pattern.
  s.deliveryChargeEnabled = card.deliveryCharge > 0;
  s.fixedDeliveryCharge = card.deliveryCharge;
  s.otherChargeEnabled = card.otherCharges > 0;
  s.otherChargeName = card.otherCharges > 0 ? QStringLiteral("Other charge") : QString();
  s.otherChargeAmount = card.otherCharges;
  s.couponsEnabled = card.couponsEnabled;
  return s;
}

QCoro::Task<MarketplaceSettings> CheckoutMarketplaceDataService::getSettingsForCheckout(QString wholesalerBusinessId) {
  const MarketplaceBusiness card = co_await getPublicProfile(wholesalerBusinessId);
  validatePublicProfile(card);
  const backend::DocumentSnapshot doc =
      co_await store_->doc(QStringLiteral("businesses/") + wholesalerBusinessId + QStringLiteral("/marketplace_settings/main"))
          .get();
  // The card was validated above, so this fallback is reached only for a wholesaler that is open
  // to orders from the marketplace.
  if (!doc.exists) co_return settingsFromCard(card);
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), wholesalerBusinessId);
  co_return MarketplaceSettings::fromJson(data);
}

QCoro::Task<std::optional<MarketplaceCoupon>> CheckoutMarketplaceDataService::getCouponByCodeForCheckout(
    QString code, QString wholesalerBusinessId) {
  const QString normalized = normalizeMarketplaceCouponCode(code);
  // Stops before any read: an empty code would leave the document path without its last segment.
  if (normalized.isEmpty()) co_return std::nullopt;
  const MarketplaceBusiness card = co_await getPublicProfile(wholesalerBusinessId);
  validatePublicProfile(card);
  const backend::DocumentSnapshot doc =
      co_await store_
          ->doc(QStringLiteral("businesses/") + wholesalerBusinessId + QStringLiteral("/marketplace_coupons/") + normalized)
          .get();
  if (!doc.exists) co_return std::nullopt;
  ValueMap data = doc.data;
  data.insert(QStringLiteral("couponId"), doc.id);
  // The code searched for is the document id, so the normalised form goes into the coupon.
  data.insert(QStringLiteral("code"), normalized);
  data.insert(QStringLiteral("businessId"), wholesalerBusinessId);
  MarketplaceCoupon coupon = MarketplaceCoupon::fromJson(data);
  // A switched-off or deleted coupon looks the same to the caller as a code that doesn't exist.
  if (!coupon.isActive || coupon.isDeleted) co_return std::nullopt;
  co_return coupon;
}

QCoro::Task<std::int64_t> CheckoutMarketplaceDataService::getRetailerCouponUses(MarketplaceCoupon coupon,
                                                                                QString wholesalerBusinessId,
                                                                                QString retailerBusinessId) {
  const backend::DocumentSnapshot doc =
      co_await store_
          ->doc(QStringLiteral("businesses/") + wholesalerBusinessId + QStringLiteral("/marketplace_coupons/") +
                normalizeMarketplaceCouponCode(coupon.code) + QStringLiteral("/retailer_usage/") + retailerBusinessId)
          .get();
  if (!doc.exists) co_return 0;
  // The record is tied to one coupon by its creation time, since a code can be used again. A
  // record with count 3 whose time differs from this coupon's, or is no timestamp, yields 0; with
  // equal times it yields 3.
  const Value& created = doc.data.value(QStringLiteral("couponCreatedAt"));
  if (!created.isTimestamp() || created.toTimestamp() != coupon.createdAt.toTimestamp()) co_return 0;
  // A negative stored count is raised to 0, so it can't add to the uses a retailer has left.
  co_return std::max<std::int64_t>(doc.data.value(QStringLiteral("count")).toInt(), 0);
}

}  // namespace zk
