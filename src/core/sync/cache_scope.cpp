/*
 * Builds store keys from trimmed, non-blank ids and decides which rows a user and business may
 * use. The key builders all pass through requiredSegment, so a blank id throws instead of yielding
 * a key shared by nobody in particular. Stored entries are found again by these exact strings, so
 * changing a prefix or the prefix layout loses sight of what is already saved.
 */
#include "core/sync/cache_scope.h"

namespace zk {

QString CacheScope::requiredSegment(const QString& value, const QString& name) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) throw CacheScopeArgumentError(name, value);
  return trimmed;
}

CacheScope CacheScope::userBusiness(const QString& userId, const QString& businessId) {
  QString user = requiredSegment(userId, QStringLiteral("userId"));
  QString business = requiredSegment(businessId, QStringLiteral("businessId"));
  return CacheScope(CacheScopeType::userAndBusiness, std::move(user), std::move(business));
}

// For user "u1" and business "b1" this gives "user_u1_business_b1".
QString CacheScope::keyPrefix() const {
  return QStringLiteral("user_") + userId_ + QStringLiteral("_business_") + businessId_;
}

namespace {
// The prefix is read as Latin-1 and brings its own trailing underscore; " b1 " with
// "dashboard_stats_" gives "dashboard_stats_b1".
QString businessKey(const char* prefix, const QString& businessId) {
  return QLatin1String(prefix) + CacheScope::requiredSegment(businessId, QStringLiteral("businessId"));
}
QString userKey(const char* prefix, const QString& userId) {
  return QLatin1String(prefix) + CacheScope::requiredSegment(userId, QStringLiteral("userId"));
}
}  // namespace

QString CacheKeys::dashboardStats(const QString& businessId) {
  return businessKey("dashboard_stats_", businessId);
}
QString CacheKeys::dashboardSummary(const QString& businessId) {
  return businessKey("dashboard_summary_", businessId);
}
QString CacheKeys::invoiceTemplateDefault(const QString& businessId) {
  return businessKey("invoice_template_default_", businessId);
}
QString CacheKeys::notificationSettings(const QString& userId) {
  return userKey("notification_settings_user_", userId);
}
QString CacheKeys::notificationQueue(const QString& userId) {
  return userKey("notification_action_queue_", userId);
}
QString CacheKeys::notificationCache(const QString& userId) {
  return userKey("notification_cache_", userId);
}
QString CacheKeys::notificationUnreadCount(const QString& userId) {
  return userKey("notification_unread_count_", userId);
}
QString CacheKeys::customerSyncCheckpoint(const QString& userId, const QString& businessId) {
  return QStringLiteral("customer_sync_checkpoint_") +
         CacheScope::userBusiness(userId, businessId).keyPrefix();
}

bool isCacheRecordUsableForScope(const QString& activeBusinessId, const QString& activeUserId,
                                 const QString& recordBusinessId,
                                 const std::optional<QString>& recordOwnerUserId) {
  const QString rowBusiness = recordBusinessId.trimmed();
  const QString business = activeBusinessId.trimmed();
  // Two blank business ids would compare equal below, so a row without a business is refused
  // first.
  if (rowBusiness.isEmpty() || business.isEmpty()) return false;
  if (rowBusiness != business) return false;
  // A missing owner and one of only spaces both become empty, which makes the row shared.
  const QString owner = recordOwnerUserId.value_or(QString()).trimmed();
  if (owner.isEmpty()) return true;
  const QString user = activeUserId.trimmed();
  if (user.isEmpty()) return false;
  return owner == user;
}

int cacheScopeRank(const QString& activeUserId, const std::optional<QString>& recordOwnerUserId) {
  const QString owner = recordOwnerUserId.value_or(QString()).trimmed();
  // The empty check keeps a shared row from ranking as the user's own when no user is active: both
  // sides would be empty, yet the rank must be 1.
  if (!activeUserId.isEmpty() && activeUserId == owner) return 0;
  if (!owner.isEmpty()) return 2;
  return 1;
}

}  // namespace zk
