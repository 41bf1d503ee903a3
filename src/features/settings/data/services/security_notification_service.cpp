/*
 * Turns security events into entries of the user's notification list. Each notify method fills in
 * a Notice with its texts, data, target and priority, and hands it to createIfAllowed with the
 * preference that governs it. That step checks the uid, reads the alert settings, stops quietly if
 * the switch is off, and otherwise writes one notification document. The settings are read anew
 * for each notice, so a changed switch counts from the next notice on. Errors from the check, the
 * read or the write reach whoever awaits the notify call.
 */
#include "features/settings/data/services/security_notification_service.h"

#include <optional>

#include "core/platform/device_info_service.h"
#include "shared/models/app_exception.h"
#include "shared/models/app_notification.h"
#include "shared/models/date_time.h"

namespace zk {

namespace {

const QString kAccountDeletionTarget = QStringLiteral("/settings/security/account-deletion");

// The uid becomes a path segment: one that is empty or holds "/" would
// address some other document.
void requireUserSegment(const QString& uid) {
  if (uid.isEmpty() || uid.contains(QLatin1Char('/')))
    throw AppException(QStringLiteral("The user id cannot be used in a document path."),
                       QStringLiteral("invalid-argument"), uid);
}

}  // namespace

// These strings are the field names in the stored settings document. Changing one would make
// isAllowed miss the user's saved choice and fall back to on.
QString securityAlertSettingKey(SecurityAlertPreference preference) {
  switch (preference) {
    case SecurityAlertPreference::newDeviceLogin: return QStringLiteral("newDeviceLoginAlert");
    case SecurityAlertPreference::sessionRemoved: return QStringLiteral("sessionRemovedAlert");
    case SecurityAlertPreference::accountActivity: return QStringLiteral("accountActivityAlert");
  }
  // Reached only by a value outside the three enumerators; it is then treated as account activity.
  return QStringLiteral("accountActivityAlert");
}

// Gives the noun used inside the notice texts. The type is compared in lower case, so "Android"
// and "android" both give "Android device", while an unlisted type such as "tablet" gives plain
// "device".
QString SecurityNotificationService::deviceLabel(const QString& deviceType) {
  const QString type = deviceType.toLower();
  if (type == QStringLiteral("android")) return QStringLiteral("Android device");
  // The desktop program's sessions are all of the "windows" kind; the notice
  // names the system the program actually signed in on.
  if (type == QStringLiteral("windows")) return thisMachine().system + QStringLiteral(" device");
  return QStringLiteral("device");
}

// Leans towards sending: only a stored false, or a text other than "true", turns a notice off.
bool SecurityNotificationService::isAllowed(const std::optional<ValueMap>& settings,
                                            SecurityAlertPreference preference) {
  if (!settings) return true;
  const Value* value = settings->find(securityAlertSettingKey(preference));
  if (!value) return true;
  if (value->isBool()) return value->toBool();
  // Case is ignored but spaces are not: "TRUE" lets the notice through, while "yes" and " true"
  // hold it back.
  if (value->isString()) return value->toString().toLower() == QStringLiteral("true");
  // A value that is neither boolean nor text, such as a number, does not count as a choice, so the
  // notice goes out.
  return true;
}

QCoro::Task<void> SecurityNotificationService::notifyNewDeviceLogin(QString deviceType, QString uid) {
  Notice notice;
  notice.type = QStringLiteral("security_new_device_login");
  notice.title = QStringLiteral("New device login");
  notice.body = QStringLiteral("Your account was opened on a new ") + deviceLabel(deviceType) + QStringLiteral(".");
  // The data keeps the device type as it was passed in; only the body uses the readable label.
  notice.data.insert(QStringLiteral("deviceType"), deviceType);
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::newDeviceLogin, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::notifySessionReplaced(QString deviceType, QString uid) {
  Notice notice;
  notice.type = QStringLiteral("security_session_replaced");
  notice.title = QStringLiteral("Session replaced");
  notice.body = QStringLiteral("An older ") + deviceLabel(deviceType) +
                QStringLiteral(" session was replaced by a new login.");
  notice.data.insert(QStringLiteral("deviceType"), deviceType);
  // A replaced session shares its switch with a removed one, so turning off sessionRemoved
  // silences both notices.
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::sessionRemoved, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::notifyAccountDeletionRequested(QString requestId, QString uid) {
  Notice notice;
  notice.type = QStringLiteral("account_deletion_requested");
  notice.title = QStringLiteral("Account deletion request submitted");
  notice.body = QStringLiteral("Your request has been submitted and is pending admin review.");
  notice.data.insert(QStringLiteral("requestId"), requestId);
  // Replaces the default target, the general security screen, so that the notice opens the
  // deletion page.
  notice.targetScreen = kAccountDeletionTarget;
  notice.priority = 3;
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::accountActivity, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::notifyAccountDeletionCancelled(QString requestId, QString uid) {
  Notice notice;
  notice.type = QStringLiteral("account_deletion_cancelled");
  notice.title = QStringLiteral("Account deletion request cancelled");
  notice.body = QStringLiteral("Your account deletion request has been cancelled.");
  notice.data.insert(QStringLiteral("requestId"), requestId);
  notice.targetScreen = kAccountDeletionTarget;
  // One below the default of 3 that the request notice carries.
  notice.priority = 2;
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::accountActivity, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::notifyLogoutAllDevices(QString uid) {
  Notice notice;
  notice.type = QStringLiteral("security_logout_all_devices");
  notice.title = QStringLiteral("All devices logged out");
  notice.body = QStringLiteral("Your account was logged out from all devices.");
  // Signing out everywhere is governed by the account activity switch, not by the one for removed
  // sessions. Target and priority keep the defaults of Notice.
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::accountActivity, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::notifySessionRemoved(QString uid) {
  Notice notice;
  notice.type = QStringLiteral("security_session_removed");
  notice.title = QStringLiteral("Device logged out");
  notice.body = QStringLiteral("A device session was removed from your account.");
  auto write = createIfAllowed(std::move(notice), SecurityAlertPreference::sessionRemoved, std::move(uid));
  co_await write;
}

QCoro::Task<void> SecurityNotificationService::createIfAllowed(Notice notice, SecurityAlertPreference preference,
                                                               QString uid) {
  // Must stay ahead of the first path built from uid, so that a refused id causes neither a read
  // nor a write.
  requireUserSegment(uid);
  const QString userPath = QStringLiteral("users/") + uid;
  auto read = store_->doc(userPath + QStringLiteral("/settings/security_alerts")).get();
  const backend::DocumentSnapshot settings = co_await read;
  std::optional<ValueMap> data;
  if (settings.exists) data = settings.data;
  // A switched-off notice ends as a normal completion; the caller cannot tell it from a written
  // one.
  if (!isAllowed(data, preference)) co_return;

  // One clock reading serves both the id and createdAt, so the two agree. With a reading of
  // 1000000 a removed session gets the id "security_session_removed_1000000". Two notices share a
  // document only if type and microsecond are both equal.
  const std::int64_t micros = clock().nowMicros();
  AppNotification n;
  n.notificationId = notice.type + QLatin1Char('_') + QString::number(micros);
  n.type = notice.type;
  n.title = notice.title;
  n.body = notice.body;
  n.setData(notice.data);
  n.isRead = false;
  n.createdAt = DateTime::fromMicrosecondsSinceEpoch(micros, true);
  n.businessId = QString();
  n.targetScreen = notice.targetScreen;
  n.priority = notice.priority;
  ValueMap stored = n.toJson();
  auto write = store_->doc(userPath + QStringLiteral("/notifications/") + n.notificationId)
                   .set(std::move(stored), backend::SetOptions::mergeAll());
  co_await write;
}

}  // namespace zk
