// A wholesaler's coupons for the ready account scope: the repository, the
// live list, one coupon, and the coupon rules.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "features/marketplace/domain/repositories/marketplace_coupon_repository.h"
#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace zk {

// Names one coupon of one wholesaler. Both ids take part in equality and order, so equal coupon
// ids under two businesses stay separate entries.
struct MarketplaceCouponKey {
  QString businessId;
  QString couponId;
  friend bool operator==(const MarketplaceCouponKey&, const MarketplaceCouponKey&) = default;
  // Compares businessId first and couponId only on a tie: (a, 9) comes before (b, 1), and (a, 1)
  // before (a, 9).
  friend bool operator<(const MarketplaceCouponKey& a, const MarketplaceCouponKey& b) {
    return std::tie(a.businessId, a.couponId) < std::tie(b.businessId, b.couponId);
  }
};

using MarketplaceCouponsState = AsyncState<std::vector<MarketplaceCoupon>>;
using MarketplaceCouponState = AsyncState<std::optional<MarketplaceCoupon>>;

std::shared_ptr<MarketplaceCouponRepository> makeMarketplaceCouponRepository(Ref& ref);
std::shared_ptr<MarketplaceCouponsState> followMarketplaceCoupons(Ref& ref, const QString& businessId);

inline const Provider<std::shared_ptr<MarketplaceCouponRepository>> marketplaceCouponRepositoryProvider{
    QStringLiteral("marketplaceCouponRepository"), [](Ref& ref) { return makeMarketplaceCouponRepository(ref); },
    Lifetime::AutoDispose};

// Keyed by the wholesaler's id, which can differ from the account's own business id that the
// repository is built with.
inline const ProviderFamily<std::shared_ptr<MarketplaceCouponsState>, QString> marketplaceCouponsProvider{
    QStringLiteral("marketplaceCoupons"),
    [](Ref& ref, const QString& businessId) { return followMarketplaceCoupons(ref, businessId); },
    Lifetime::AutoDispose};

// Looks the coupon up through getCouponById instead of following the stream, so later changes in
// marketplaceCouponsProvider don't reach this state by themselves. A finished lookup can still
// hold no coupon, as the value is optional.
inline const ProviderFamily<std::shared_ptr<MarketplaceCouponState>, MarketplaceCouponKey>
    marketplaceCouponByIdProvider{QStringLiteral("marketplaceCouponById"),
                                  [](Ref& ref, const MarketplaceCouponKey& key) {
                                    auto repository = ref.watch(marketplaceCouponRepositoryProvider);
                                    return asyncStateOf(repository->getCouponById(key.businessId, key.couponId));
                                  },
                                  Lifetime::AutoDispose};

// Takes nothing from Ref, so a change of account scope doesn't rebuild it.
inline const Provider<std::shared_ptr<const CouponValidationService>> couponValidationServiceProvider{
    QStringLiteral("couponValidationService"), [](Ref&) { return std::make_shared<const CouponValidationService>(); }};

}  // namespace zk
