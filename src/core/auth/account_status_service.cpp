/*
 * Reads the account status out of a user document, once through getStatus or on every live change
 * through watchStatus. Both hand the document's data to fromData, so the two paths apply the same
 * rules for missing or odd fields. The answers the snapshot gives later rest on what fromData has
 * already combined.
 */
#include "core/auth/account_status_service.h"

#include "platform/value/json.h"
#include "shared/models/value_text.h"

namespace zk {

namespace {
std::optional<QDateTime> readDate(const Value* value) {
  if (!value) return std::nullopt;
  if (value->isTimestamp() || value->isDateTime()) {
    const QDateTime dt = value->toDateTime();
    return dt.isValid() ? std::optional<QDateTime>(dt.toUTC()) : std::nullopt;
  }
  // A date may also be stored as ISO text. Text that does not parse falls through to nullopt, like
  // a value of any other type.
  if (value->isString()) {
    if (auto parsed = json::parseIsoDateTime(value->toString())) return parsed->toUTC();
  }
  return std::nullopt;
}
}  // namespace

AccountStatusSnapshot AccountStatusSnapshot::fromData(const ValueMap& data) {
  AccountStatusSnapshot s;
  const Value* status = data.find(QStringLiteral("accountStatus"));
  const QString text = status ? valueText(*status).value_or(QString()).trimmed() : QString();
  s.accountStatus = text.isEmpty() ? QStringLiteral("active") : text;
  const Value* deleted = data.find(QStringLiteral("isDeleted"));
  // Either sign is enough: accountStatus "deleted" with isDeleted false still gives isDeleted
  // true, and so isActive false.
  s.isDeleted = (deleted && deleted->isBool() && deleted->toBool()) || s.accountStatus == QStringLiteral("deleted");
  const Value* active = data.find(QStringLiteral("isActive"));
  // Only a real boolean false counts; a missing isActive, or one of another type, leaves the
  // account active.
  const bool explicitlyInactive = active && active->isBool() && !active->toBool();
  s.isActive = !explicitlyInactive && !s.isDeleted;
  s.deletionScheduledAt = readDate(data.find(QStringLiteral("deletionScheduledAt")));
  return s;
}

bool AccountStatusSnapshot::isBlocked() const {
  if (accountStatus == QStringLiteral("blocked")) return true;
  if (isActive) return false;
  // Inactive but not deleted means blocked: {isActive: false} alone keeps the status text "active"
  // and is still blocked.
  return !isDeletedAccount();
}

QCoro::Task<AccountStatusSnapshot> AccountStatusService::getStatus(QString uid) {
  const backend::DocumentSnapshot snapshot = co_await store_->doc(QStringLiteral("users/") + uid).get();
  co_return AccountStatusSnapshot::fromData(snapshot.data);
}

backend::ListenerRegistration AccountStatusService::watchStatus(
    const QString& uid, std::function<void(const AccountStatusSnapshot&)> onNext,
    std::function<void(const BackendException&)> onError) {
  return store_->doc(QStringLiteral("users/") + uid)
      .onSnapshot([onNext](const backend::DocumentSnapshot& snapshot) { onNext(AccountStatusSnapshot::fromData(snapshot.data)); },
                  std::move(onError));
}

}  // namespace zk
