// The sync status the sync manager publishes for the screens, and the names
// of the live listeners it keeps (their identities and the registry that
// allows one listener per identity).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

enum class SyncStatus { idle, syncing, synced, offline, error, conflict };

QString syncStatusName(SyncStatus status);

// The named fields of copyWith: a field left empty keeps its value.
// clearError wins over the three error texts and shouldNotifyUser.
struct SyncStatusChanges {
  std::optional<QDateTime> lastSyncedAt;
  std::optional<int> pendingQueueCount;
  std::optional<bool> hasConflict;
  std::optional<QString> errorMessage;
  std::optional<QString> errorCode;
  std::optional<QString> errorClass;
  std::optional<bool> shouldNotifyUser;
  bool clearError = false;

  // The error cleared; the conflict flag set when given.
  static SyncStatusChanges clearingError(std::optional<bool> conflict = std::nullopt) {
    SyncStatusChanges c;
    c.hasConflict = conflict;
    c.clearError = true;
    return c;
  }
  // A failure to show: its texts, the conflict flag and whether to notify.
  static SyncStatusChanges failure(QString message, QString code, QString errorClassName, bool conflict,
                                   bool notify) {
    SyncStatusChanges c;
    c.hasConflict = conflict;
    c.errorMessage = std::move(message);
    c.errorCode = std::move(code);
    c.errorClass = std::move(errorClassName);
    c.shouldNotifyUser = notify;
    return c;
  }
};

// An immutable record; copies are made with copyWith.
struct SyncStatusState {
  SyncStatus status = SyncStatus::idle;
  QString message = QStringLiteral("Sync is idle.");
  std::optional<QDateTime> lastSyncedAt;  // UTC
  int pendingQueueCount = 0;
  bool hasConflict = false;
  std::optional<QString> errorMessage;
  std::optional<QString> errorCode;
  std::optional<QString> errorClass;
  bool shouldNotifyUser = false;

  static SyncStatusState initial() { return {}; }

  using Changes = SyncStatusChanges;

  SyncStatusState copyWith(QString newMessage, SyncStatus newStatus, const Changes& changes = {}) const;
};

// Names one live listener. Equal identities have equal keys.
struct SyncQueryIdentity {
  QString collection;
  QString businessId;
  QString userId;
  QString scope;
  QString filter;
  QString orderBy;
  bool descending = true;
  std::optional<int> limit;
  QString purpose;

  // collection|businessId|userId|scope|filter|orderBy|desc|limit|purpose, each
  // text trimmed with every character outside [A-Za-z0-9_.-] made "_".
  QString key() const;
  QString toString() const { return key(); }
  // collection "." scope "." purpose: how a listener names itself to the
  // error classifier.
  QString listenerName() const;

  static QString safe(const QString& text);

  static SyncQueryIdentity coreProducts(const QString& businessId, const QString& userId);
  static SyncQueryIdentity coreBills(const QString& businessId, const QString& userId);
  static SyncQueryIdentity coreOrders(const QString& businessId, const QString& filter, const QString& scope,
                                      const QString& userId);
  static SyncQueryIdentity businessDocument(const QString& businessId, const QString& userId);
  static SyncQueryIdentity sessionDocument(const QString& businessId, const QString& userId);

  friend bool operator==(const SyncQueryIdentity& a, const SyncQueryIdentity& b) { return a.key() == b.key(); }
};

inline size_t qHash(const SyncQueryIdentity& identity, size_t seed = 0) { return qHash(identity.key(), seed); }

// The identities being listened to.
class SyncListenerRegistry {
 public:
  // False when the identity is already registered; otherwise registers it.
  bool start(const SyncQueryIdentity& identity);
  void clear() { activeIdentities_.clear(); }
  // Forgets a listener that ended, so that it may be started again.
  void finish(const SyncQueryIdentity& identity) { activeIdentities_.remove(identity.key()); }
  bool contains(const SyncQueryIdentity& identity) const { return activeIdentities_.contains(identity.key()); }
  int size() const { return static_cast<int>(activeIdentities_.size()); }

 private:
  QSet<QString> activeIdentities_;
};

}  // namespace zk
