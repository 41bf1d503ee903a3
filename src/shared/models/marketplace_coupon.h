// A seller's discount coupon (businesses/{businessId}/marketplace_coupons/{code},
// the document id being the normalised code), its vocabularies and texts.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "shared/models/order_model_support.h"

namespace zk {

struct MarketplaceCouponDiscountType {
  static inline const QString flat = QStringLiteral("flat");
  static inline const QString percentage = QStringLiteral("percentage");
  static const QStringList& values();
  // Exactly one of the values: no trimming, no case folding.
  static bool isSupported(const QString& value);
  // Trimmed and lower-cased; "percent" gives "percentage"; anything outside
  // the list gives "flat". Never fails.
  static QString normalize(const QString& value);
};

struct MarketplaceCouponStatus {
  static inline const QString active = QStringLiteral("active");
  static inline const QString scheduled = QStringLiteral("scheduled");
  static inline const QString disabled = QStringLiteral("disabled");
  static inline const QString expired = QStringLiteral("expired");
  static inline const QString usageLimitReached = QStringLiteral("usage_limit_reached");
  static inline const QString deleted = QStringLiteral("deleted");
  static const QStringList& values();
  // "Active", "Scheduled", ...; any other text is "Disabled".
  static QString label(const QString& status);
};

struct MarketplaceCouponLimits {
  static inline const QString codeRegex = QStringLiteral("^[A-Z0-9_]+$");

  // Whether a normalised code matches codeRegex.
  static bool isValidCode(const QString& normalizedCode);
  // The one gate a coupon code passes before it becomes part of a document
  // path: the code trimmed and upper-cased, refused with AppException
  // "invalid-coupon-code" unless it matches codeRegex. A code a buyer typed
  // can therefore never carry "/", ".." or blanks into a path.
  static QString requireValidCode(const QString& code);
};

// The offer text of a coupon: "<formatted value> OFF" for a flat discount;
// for a percentage the value (no decimals when whole, else two) followed by
// "% OFF up to <formatted maximum>" when the maximum is above 0, else "% OFF".
QString marketplaceCouponDiscountLabel(const std::function<QString(double)>& formatMoney,
                                       const QString& discountType, double discountValue,
                                       double maxDiscountAmount);

struct MarketplaceCoupon {
  QString couponId;
  QString businessId;
  QString code;
  QString title;
  QString description;
  QString discountType = QStringLiteral("flat");
  double discountValue = 0;
  double minimumOrderAmount = 0;
  double maxDiscountAmount = 0;
  std::optional<DateTime> startAt;
  std::optional<DateTime> expiresAt;
  bool isActive = true;
  bool isDeleted = false;
  std::int64_t usageLimit = 0;
  std::int64_t usedCount = 0;
  std::int64_t perRetailerLimit = 0;
  DateTime createdAt;
  DateTime updatedAt;
  QString createdBy;

  // The code and discount type are normalised and never fail; other fields
  // throw ModelReadError for a missing required key or a wrong kind.
  static MarketplaceCoupon fromJson(const ValueMap& map);
  ValueMap toJson() const { return record::writeRecord(*this); }

  QString normalizedCode() const;
  // `now` defaults to the current time; times are compared as instants.
  bool isStarted(const std::optional<DateTime>& now = std::nullopt) const;
  bool isExpired(const std::optional<DateTime>& now = std::nullopt) const;
  bool isActiveNow(const std::optional<DateTime>& now = std::nullopt) const;
  bool hasUsesLeft() const;
  bool canApply(const std::optional<DateTime>& now = std::nullopt) const;
  QString status(const std::optional<DateTime>& now = std::nullopt) const;
  QString statusLabel(const std::optional<DateTime>& now = std::nullopt) const;
  QString discountLabel(const std::function<QString(double)>& formatMoney) const;

  // The coupon as it is stored: code and id normalised, negative amounts and
  // counts raised to 0, a deleted coupon switched off, `updatedAt` the time
  // of saving in UTC and the creator filled in when none is recorded.
  MarketplaceCoupon normalizedForSave(const QString& businessId, const DateTime& savedAt,
                                      const QString& createdByFallback) const;

  friend bool operator==(const MarketplaceCoupon& a, const MarketplaceCoupon& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceCoupon"); }
  QString toString() const { return record::recordText(*this, "MarketplaceCoupon"); }

  template <typename F>
  static void eachField(F&& f) {
    using C = MarketplaceCoupon;
    using record::kCustom;
    using record::kDefault;
    using record::kRequired;
    f("couponId", &C::couponId, kRequired);
    f("businessId", &C::businessId, kRequired);
    f("code", &C::code, kCustom);
    f("title", &C::title, kDefault);
    f("description", &C::description, kDefault);
    f("discountType", &C::discountType, kCustom);
    f("discountValue", &C::discountValue, kDefault);
    f("minimumOrderAmount", &C::minimumOrderAmount, kDefault);
    f("maxDiscountAmount", &C::maxDiscountAmount, kDefault);
    f("startAt", &C::startAt, kDefault);
    f("expiresAt", &C::expiresAt, kDefault);
    f("isActive", &C::isActive, kDefault);
    f("isDeleted", &C::isDeleted, kDefault);
    f("usageLimit", &C::usageLimit, kDefault);
    f("usedCount", &C::usedCount, kDefault);
    f("perRetailerLimit", &C::perRetailerLimit, kDefault);
    f("createdAt", &C::createdAt, kRequired);
    f("updatedAt", &C::updatedAt, kRequired);
    f("createdBy", &C::createdBy, kDefault);
  }
};

inline size_t qHash(const MarketplaceCoupon& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
