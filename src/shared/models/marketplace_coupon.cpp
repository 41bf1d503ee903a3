/*
 * Reads, judges, describes and prepares coupons for saving. Reading tidies the code and discount
 * type after the general record read; the state checks then build on one another, from start and
 * expiry up to canApply and status. Where a caller gives no time, the current UTC time is used.
 * Saving works on a normalised copy and leaves the original coupon unchanged.
 */
#include "shared/models/marketplace_coupon.h"

#include <QRegularExpression>

#include <cmath>

#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Strings are taken as they are and other kinds go through the general text form, so a code stored
// as a number can still be read.
QString textFormOf(const Value& v) { return v.isString() ? v.toString() : fields::textForm(v); }

DateTime nowOr(const std::optional<DateTime>& now) {
  return now ? *now : DateTime(QDateTime::currentDateTimeUtc());
}

}  // namespace

const QStringList& MarketplaceCouponDiscountType::values() {
  static const QStringList list{flat, percentage};
  return list;
}
bool MarketplaceCouponDiscountType::isSupported(const QString& value) { return values().contains(value); }
QString MarketplaceCouponDiscountType::normalize(const QString& value) {
  const QString v = value.trimmed().toLower();
  if (v == QLatin1String("percent") || v == percentage) return percentage;
  // Unknown types end up flat, so a value such as 20 then counts as an amount of money and not as
  // 20 percent.
  return flat;
}

const QStringList& MarketplaceCouponStatus::values() {
  static const QStringList list{active, scheduled, disabled, expired, usageLimitReached, deleted};
  return list;
}
QString MarketplaceCouponStatus::label(const QString& status) {
  if (status == active) return QStringLiteral("Active");
  if (status == scheduled) return QStringLiteral("Scheduled");
  if (status == expired) return QStringLiteral("Expired");
  if (status == usageLimitReached) return QStringLiteral("Usage Limit Reached");
  if (status == deleted) return QStringLiteral("Deleted");
  // The fallback also serves the disabled status itself, which has no test of its own above.
  return QStringLiteral("Disabled");
}

bool MarketplaceCouponLimits::isValidCode(const QString& normalizedCode) {
  static const QRegularExpression pattern(codeRegex);
  return pattern.match(normalizedCode).hasMatch();
}

QString MarketplaceCouponLimits::requireValidCode(const QString& code) {
  // Normalising comes before the check because the pattern admits capitals only: " save10 " passes
  // as "SAVE10", while "save-10" is refused for its hyphen.
  const QString normalized = code.trimmed().toUpper();
  if (!isValidCode(normalized))
    throw AppException(QStringLiteral("Enter a valid coupon code."), QStringLiteral("invalid-coupon-code"));
  return normalized;
}

QString marketplaceCouponDiscountLabel(const std::function<QString(double)>& formatMoney,
                                       const QString& discountType, double discountValue,
                                       double maxDiscountAmount) {
  if (MarketplaceCouponDiscountType::normalize(discountType) != MarketplaceCouponDiscountType::percentage)
    return formatMoney(discountValue) + QStringLiteral(" OFF");
  // The finite test is needed because truncating infinity gives infinity again, which would count
  // as whole. So 12 prints as "12" and 12.5 as "12.50".
  const bool whole = std::isfinite(discountValue) && discountValue == std::trunc(discountValue);
  const QString value = QString::number(discountValue, 'f', whole ? 0 : 2);
  if (maxDiscountAmount > 0) return value + QStringLiteral("% OFF up to ") + formatMoney(maxDiscountAmount);
  return value + QStringLiteral("% OFF");
}

MarketplaceCoupon MarketplaceCoupon::fromJson(const ValueMap& map) {
  MarketplaceCoupon c;
  // Must run first: code and discountType are custom fields, which the lines below fill from the
  // raw map.
  record::readRecord(c, map);
  const Value* code = fields::present(map, "code");
  c.code = code ? textFormOf(*code).trimmed().toUpper() : QString();
  const Value* type = fields::present(map, "discountType");
  if (!type) {
    c.discountType = MarketplaceCouponDiscountType::flat;
  } else {
    // A type no one can read is kept as stored, so that the coupon editor
    // asks for a valid one instead of silently turning it flat; every
    // calculation still normalises it.
    const QString stored = textFormOf(*type).trimmed().toLower();
    // "percent" is tested separately because it is an accepted spelling but not one of the listed
    // values.
    const bool known = stored == QLatin1String("percent") || MarketplaceCouponDiscountType::isSupported(stored);
    c.discountType = known ? MarketplaceCouponDiscountType::normalize(stored) : stored;
  }
  return c;
}

QString MarketplaceCoupon::normalizedCode() const { return code.trimmed().toUpper(); }

bool MarketplaceCoupon::isStarted(const std::optional<DateTime>& now) const {
  // No start time means already started, and a start equal to the current instant counts as
  // started.
  return !startAt || !startAt->isAfter(nowOr(now));
}

bool MarketplaceCoupon::isExpired(const std::optional<DateTime>& now) const {
  // Expired from the very instant of expiry.
  return expiresAt && !expiresAt->isAfter(nowOr(now));
}

bool MarketplaceCoupon::isActiveNow(const std::optional<DateTime>& now) const {
  // The time is fixed once, so that the start and expiry checks judge the same instant even when
  // the clock is used.
  const DateTime at = nowOr(now);
  return isActive && !isDeleted && isStarted(at) && !isExpired(at);
}

// A limit below 1 means unlimited. With a limit of 5, the coupon has uses left at 4 used and none
// at 5.
bool MarketplaceCoupon::hasUsesLeft() const { return usageLimit < 1 || usedCount < usageLimit; }

bool MarketplaceCoupon::canApply(const std::optional<DateTime>& now) const {
  // Neither the minimum order amount nor the limit per retailer is considered here; a caller has
  // to check those against the order and the buyer.
  return isActiveNow(now) && hasUsesLeft() && discountValue > 0;
}

QString MarketplaceCoupon::status(const std::optional<DateTime>& now) const {
  const DateTime at = nowOr(now);
  // The order of the tests sets which state wins when several hold: a deleted coupon never shows
  // as expired, an expired one shows as expired even when switched off, and a scheduled one hides
  // a used-up limit.
  if (isDeleted) return MarketplaceCouponStatus::deleted;
  if (isExpired(at)) return MarketplaceCouponStatus::expired;
  if (!isActive) return MarketplaceCouponStatus::disabled;
  if (!isStarted(at)) return MarketplaceCouponStatus::scheduled;
  if (hasUsesLeft()) return MarketplaceCouponStatus::active;
  return MarketplaceCouponStatus::usageLimitReached;
}

QString MarketplaceCoupon::statusLabel(const std::optional<DateTime>& now) const {
  return MarketplaceCouponStatus::label(status(now));
}

QString MarketplaceCoupon::discountLabel(const std::function<QString(double)>& formatMoney) const {
  return marketplaceCouponDiscountLabel(formatMoney, discountType, discountValue, maxDiscountAmount);
}

MarketplaceCoupon MarketplaceCoupon::normalizedForSave(const QString& businessIdForSave,
                                                       const DateTime& savedAt,
                                                       const QString& createdByFallback) const {
  auto nonNegative = [](double v) { return v < 0 ? 0.0 : v; };  // NaN stays as it is
  auto nonNegativeCount = [](std::int64_t v) { return v < 0 ? std::int64_t{0} : v; };
  MarketplaceCoupon c = *this;
  c.code = normalizedCode();
  // The id follows the code, so saving under a changed code yields a different id.
  c.couponId = c.code;
  c.businessId = businessIdForSave;
  c.discountType = MarketplaceCouponDiscountType::normalize(discountType);
  c.discountValue = nonNegative(discountValue);
  c.minimumOrderAmount = nonNegative(minimumOrderAmount);
  c.maxDiscountAmount = nonNegative(maxDiscountAmount);
  // Only deletion forces the switch; a coupon that is not deleted keeps the isActive it had.
  if (isDeleted) c.isActive = false;
  c.usageLimit = nonNegativeCount(usageLimit);
  c.usedCount = nonNegativeCount(usedCount);
  c.perRetailerLimit = nonNegativeCount(perRetailerLimit);
  c.updatedAt = savedAt.toUtc();
  // A creator of blanks alone counts as missing, while a recorded one is kept on later saves.
  if (createdBy.trimmed().isEmpty()) c.createdBy = createdByFallback;
  return c;
}

}  // namespace zk
