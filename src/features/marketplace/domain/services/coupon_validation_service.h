// The checkout's coupon checks: whether a coupon may be applied to a cart's
// subtotal for one retailer, and the discount it gives.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "shared/models/marketplace_coupon.h"

namespace zk {

struct CouponApplyValidationResult {
  bool isValid = false;
  std::optional<QString> message;
};

// The coupon's discount on the subtotal: rounded to paise, never negative,
// never above the subtotal.
double calculateDiscount(const MarketplaceCoupon& coupon, double subtotal);

// Field key to message, in the order the fields were checked; at most one
// message per field (the first one recorded stays).
class CouponFieldMessages {
 public:
  void add(const QString& field, const QString& message);
  std::optional<QString> get(const QString& field) const;
  bool contains(const QString& field) const { return get(field).has_value(); }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }
  // The first message in check order; none when empty.
  std::optional<QString> first() const;

 private:
  std::vector<std::pair<QString, QString>> entries_;
};

struct CouponValidationResult {
  CouponFieldMessages errors;
  CouponFieldMessages warnings;
  bool isValid() const { return errors.empty(); }
};

class CouponValidationService {
 public:
  // Every field of a coupon form. `codeAvailable` is false when another
  // coupon of the business already uses the normalised code. Never throws.
  CouponValidationResult validateCouponForm(bool codeAvailable, const MarketplaceCoupon& coupon,
                                            const std::optional<DateTime>& now = std::nullopt) const;

  // The first failing check, in order. `retailerUses` is how often this
  // retailer has used this coupon; at the coupon's per-retailer limit it is
  // refused like an exhausted coupon.
  CouponApplyValidationResult validateCouponForSubtotal(const MarketplaceCoupon& coupon, double subtotal,
                                                        const QString& retailerBusinessId,
                                                        std::int64_t retailerUses = 0,
                                                        const std::optional<DateTime>& now = std::nullopt) const;
};

}  // namespace zk
