/*
 * Derives new sync status records from old ones, and builds the text keys that keep live listeners
 * unique. A status change copies the current record and lays the given fields over it. A listener
 * is described by an identity from one of the factories; its key is what the registry stores and
 * compares. Two identities with the same key therefore count as one listener, whatever object they
 * came from.
 */
#include "core/sync/sync_manager_status.h"

#include <QRegularExpression>

namespace zk {

QString syncStatusName(SyncStatus status) {
  switch (status) {
    case SyncStatus::idle: return QStringLiteral("idle");
    case SyncStatus::syncing: return QStringLiteral("syncing");
    case SyncStatus::synced: return QStringLiteral("synced");
    case SyncStatus::offline: return QStringLiteral("offline");
    case SyncStatus::error: return QStringLiteral("error");
    case SyncStatus::conflict: return QStringLiteral("conflict");
  }
  // Reached just by a value outside the enumerators, such as one cast from a number.
  return QStringLiteral("idle");
}

// Message and status are replaced on every call; the other fields change when given. An empty
// field means "keep", so lastSyncedAt cannot be emptied this way.
SyncStatusState SyncStatusState::copyWith(QString newMessage, SyncStatus newStatus, const Changes& changes) const {
  SyncStatusState next = *this;
  next.message = std::move(newMessage);
  next.status = newStatus;
  if (changes.lastSyncedAt) next.lastSyncedAt = changes.lastSyncedAt;
  if (changes.pendingQueueCount) next.pendingQueueCount = *changes.pendingQueueCount;
  if (changes.hasConflict) next.hasConflict = *changes.hasConflict;
  // The early return comes after the conflict flag was applied, so clearingError(false) resets the
  // flag as well as the error.
  if (changes.clearError) {
    next.errorMessage.reset();
    next.errorCode.reset();
    next.errorClass.reset();
    next.shouldNotifyUser = false;
    return next;
  }
  // Without clearError an earlier error stays: a copy with default changes still carries the old
  // errorMessage, even under a new status.
  if (changes.errorMessage) next.errorMessage = changes.errorMessage;
  if (changes.errorCode) next.errorCode = changes.errorCode;
  if (changes.errorClass) next.errorClass = changes.errorClass;
  if (changes.shouldNotifyUser) next.shouldNotifyUser = *changes.shouldNotifyUser;
  return next;
}

// Since "|" is replaced too, a field cannot add a separator to the key: " a|b " becomes "a_b".
QString SyncQueryIdentity::safe(const QString& text) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
  QString result = text.trimmed();
  result.replace(unsafe, QStringLiteral("_"));
  return result;
}

// For business b1 and user u1, coreBills gives
// bills|b1|u1|none|recentChangedDocuments|updatedAt|desc|20|backgroundCache. A missing limit is
// written as "unlimited".
QString SyncQueryIdentity::key() const {
  return QStringList{safe(collection),
                     safe(businessId),
                     safe(userId),
                     safe(scope),
                     safe(filter),
                     safe(orderBy),
                     QStringLiteral("desc"),
                     limit ? QString::number(*limit) : QStringLiteral("unlimited"),
                     safe(purpose)}
      .join(QLatin1Char('|'));
}

// Holds no ids and is not unique: the bills listeners of two businesses are both
// "bills.none.backgroundCache". Use key() to tell listeners apart.
QString SyncQueryIdentity::listenerName() const {
  return collection + QLatin1Char('.') + scope + QLatin1Char('.') + purpose;
}

// The factories fill the struct by position, so a field added or moved in the header shifts these
// values.
SyncQueryIdentity SyncQueryIdentity::coreProducts(const QString& businessId, const QString& userId) {
  return {QStringLiteral("products"),       businessId, userId, QStringLiteral("none"),
          QStringLiteral("allChangedDocuments"), QStringLiteral("updatedAt"), true, 500,
          QStringLiteral("backgroundCache")};
}

SyncQueryIdentity SyncQueryIdentity::coreBills(const QString& businessId, const QString& userId) {
  return {QStringLiteral("bills"),          businessId, userId, QStringLiteral("none"),
          QStringLiteral("recentChangedDocuments"), QStringLiteral("updatedAt"), true, 20,
          QStringLiteral("backgroundCache")};
}

// The parameters put filter before scope, the struct scope before filter. All are QString, so a
// swap would compile unnoticed.
SyncQueryIdentity SyncQueryIdentity::coreOrders(const QString& businessId, const QString& filter,
                                                const QString& scope, const QString& userId) {
  return {QStringLiteral("orders"), businessId, userId, scope, filter, QStringLiteral("updatedAt"), true, 20,
          QStringLiteral("backgroundCache")};
}

SyncQueryIdentity SyncQueryIdentity::businessDocument(const QString& businessId, const QString& userId) {
  return {QStringLiteral("businessProfile"), businessId, userId, QStringLiteral("none"), QStringLiteral("document"),
          QStringLiteral("none"), true, std::nullopt, QStringLiteral("backgroundCache")};
}

// The business id is part of the key although this is the session's listener, so another business
// gives another identity.
SyncQueryIdentity SyncQueryIdentity::sessionDocument(const QString& businessId, const QString& userId) {
  return {QStringLiteral("session"), businessId, userId, QStringLiteral("none"), QStringLiteral("document"),
          QStringLiteral("none"), true, std::nullopt, QStringLiteral("sessionValidation")};
}

// The key stays taken until finish() or clear(), so a listener that ended must be released before
// it can start again.
bool SyncListenerRegistry::start(const SyncQueryIdentity& identity) {
  const QString key = identity.key();
  if (activeIdentities_.contains(key)) return false;
  activeIdentities_.insert(key);
  return true;
}

}  // namespace zk
