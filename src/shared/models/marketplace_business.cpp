#include "shared/models/marketplace_business.h"

#include "shared/models/business_currency.h"

namespace zk {

MarketplaceCardCoupon MarketplaceCardCoupon::fromJson(const ValueMap& map) {
  MarketplaceCardCoupon coupon;
  record::readRecord(coupon, map);
  return coupon;
}

MarketplaceBusiness MarketplaceBusiness::fromJson(const ValueMap& map) {
  MarketplaceBusiness card;
  record::readRecord(card, map);
  // Never fails: anything but "INR" or "USD" (any case, blanks around) is "INR".
  card.currencyCode = BusinessCurrencyCodes::fromJson(map.value(QStringLiteral("currencyCode")));
  return card;
}

}  // namespace zk
