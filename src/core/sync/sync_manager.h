// Keeps the local mirror of the active business current while a user is
// signed in: live listeners on the latest products, bills, orders and
// incoming orders, on the business document and on the device session; a
// batch sync of the customers per start; a session check every 120 s; and a
// sync status for the screens.
//
// Everything runs on the UI thread. Work that waits captures a generation
// (start, listeners, stop) and acts only while that generation is current, so
// the late answer of a stopped or replaced scope is dropped.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/sync/conflict_resolver.h"
#include "core/sync/customer_sync_checkpoint.h"
#include "core/sync/sync_error_classifier.h"
#include "core/sync/sync_manager_status.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/shared_call.h"
#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"

namespace zk {

class AuthBackend;
class AppCacheCleanupService;
class LocalCacheManager;
class LocalDatabaseService;
class LocalStorageService;
class SyncQueueService;

// What the sync manager needs of the connectivity service: a fresh online
// check, and the online changes (repeated values left out).
class SyncNetworkStatus {
 public:
  virtual ~SyncNetworkStatus() = default;
  virtual QCoro::Task<bool> isOnline() = 0;
  virtual Subscription watchOnlineStatus(std::function<void(bool)> onOnline,
                                         std::function<void(std::exception_ptr)> onError) = 0;
};

// The ids of the running scope.
struct SyncRunIds {
  QString uid;
  QString businessId;
  QString sessionId;
  friend bool operator==(const SyncRunIds&, const SyncRunIds&) = default;
};

class SyncManager {
 public:
  struct Dependencies {
    std::shared_ptr<backend::DocumentStore> firestore;
    std::shared_ptr<AuthBackend> auth;
    std::shared_ptr<SyncNetworkStatus> networkStatus;
    LocalDatabaseService* localDatabase = nullptr;
    std::shared_ptr<LocalStorageService> localStorage;
    std::shared_ptr<SyncQueueService> syncQueue;
    std::shared_ptr<const ConflictResolver> conflictResolver;
    // Run first by a forced logout: marks the account session signed out.
    std::function<void()> onSessionInvalidated;
    // The temporary-file clean-up the forced logout's clean-up service uses.
    std::shared_ptr<AppCacheCleanupService> temporaryFiles;
    Clock* clock = nullptr;  // defaultClock() when null
  };

  static constexpr std::chrono::milliseconds statusCoalescingWindow{250};
  static constexpr std::chrono::seconds sessionCheckInterval{120};
  // After a failure that passes (the shared server away or without its
  // records) the manager tries again by itself: first after this pause,
  // doubled each time up to the longest, so a return is seen within it.
  static constexpr std::chrono::milliseconds firstRecoveryDelay{1000};
  static constexpr std::chrono::milliseconds longestRecoveryDelay{8000};
  static constexpr int customerPageSize = 100;
  static constexpr int customerCleanupChunk = 10;

  static inline const QString forcedLogoutMessage =
      QStringLiteral("You were logged out because this account was opened on another device.");
  static SyncStatusState forcedLogoutStatus();

  explicit SyncManager(Dependencies dependencies);
  ~SyncManager();
  SyncManager(const SyncManager&) = delete;
  SyncManager& operator=(const SyncManager&) = delete;

  QCoro::Task<> start(QString uid, QString businessId, QString sessionId);
  // Concurrent calls share one stop.
  QCoro::Task<> stop();
  // The current status at once, then every published one, until the
  // subscription goes.
  Subscription statusStream(std::function<void(const SyncStatusState&)> onStatus);
  const SyncStatusState& currentStatus() const { return currentStatus_; }
  // Fails with AppException "session-invalid" when the device session is
  // gone or inactive on the server.
  QCoro::Task<> validateCurrentSession();
  QCoro::Task<> forceLogoutForInvalidSession();
  QCoro::Task<> syncCustomersNow(bool surfaceErrors = true);
  // Stops without waiting and closes the status stream; the manager is not
  // used again.
  void dispose();

  // ---- read-only views of the state, for the bootstrapper and tests
  bool isRunning() const { return isRunning_; }
  std::optional<SyncRunIds> runIds() const;
  bool isOnline() const { return isOnline_; }
  int activeListenerCount() const { return static_cast<int>(listenerSubscriptions_.size()); }
  bool hasListener(const SyncQueryIdentity& identity) const { return listenerSubscriptions_.contains(identity); }
  bool hasNetworkSubscription() const { return networkSubscription_.isActive(); }
  bool hasSessionTimer() const { return sessionValidationTimer_.isActive(); }
  bool hasPendingStatusTimer() const { return emitTimer_.isActive(); }
  bool hasRecoveryTimer() const { return recoveryTimer_.isActive(); }
  bool isCustomerSyncRunning() const { return customerSyncFuture_.has_value(); }
  int statusListenerCount() const;

 private:
  using SnapshotTask = std::function<QCoro::Task<>(backend::QuerySnapshot)>;
  using DocumentTask = std::function<QCoro::Task<>(backend::DocumentSnapshot)>;
  struct StatusListeners;

  // ---- life cycle and listeners
  QCoro::Task<> runStart(std::int64_t syncGeneration, std::int64_t listenerGeneration);
  bool isStartCurrent(std::int64_t syncGeneration) const { return isRunning_ && syncGeneration_ == syncGeneration; }
  QCoro::Task<> performStop();
  QCoro::Task<> detachAndCancelFirestoreListeners();
  QCoro::Task<> cancelFirestoreListeners();
  void startFirestoreListeners(std::int64_t generation);
  void startQueryListener(std::int64_t generation, const SyncQueryIdentity& identity,
                          const backend::Query& query, SnapshotTask onSnapshot);
  void startDocumentListener(std::int64_t generation, const SyncQueryIdentity& identity,
                             const backend::DocumentReference& document, DocumentTask onSnapshot);
  // Either of the two above: `source` is the query or the document listened to.
  template <typename Source, typename OnSnapshot>
  void startListener(std::int64_t generation, const SyncQueryIdentity& identity, const Source& source,
                     OnSnapshot onSnapshot);
  void handleListenerError(std::int64_t generation, const SyncQueryIdentity& identity, std::exception_ptr error);
  void startProductListener(const QString& businessId, std::int64_t generation, const QString& uid);
  void startBillListener(const QString& businessId, std::int64_t generation, const QString& uid);
  QCoro::Task<> ensureProductAndBillListenersActive(QString businessId, QString uid);
  QCoro::Task<> handleNetworkChange(bool online);
  // Starts the listeners that are missing (with startListeners; the
  // customer batch sync with them), checks the session, retries the queue
  // and reports synced; a failure goes to the error dispatch.
  QCoro::Task<> resync(std::int64_t syncGeneration, bool startListeners);
  void scheduleRecovery();
  void cancelRecovery();
  QCoro::Task<> refreshPendingCount(SyncStatus status, QString message);
  void emitStatus(const SyncStatusState& state, bool immediate = false);
  void publish(const SyncStatusState& state);
  QCoro::Task<> rollBackFailedStart(std::exception_ptr error);

  // ---- snapshots
  QCoro::Task<> cacheBillSnapshot(backend::QuerySnapshot snapshot);
  QCoro::Task<> cacheProductSnapshot(backend::QuerySnapshot snapshot);
  QCoro::Task<> cacheOrderSnapshot(backend::QuerySnapshot snapshot);
  QCoro::Task<> handleBusinessProfileSnapshot(backend::DocumentSnapshot snapshot);
  QCoro::Task<> handleSessionSnapshot(backend::DocumentSnapshot snapshot);
  QCoro::Task<bool> removeCachedBillIfSourceDeleted(QString billId, QString businessId,
                                                    std::shared_ptr<LocalCacheManager> cache);
  static std::optional<DateTime> dateFromData(const ValueMap& data);
  QCoro::Task<> markSynced();
  std::shared_ptr<LocalCacheManager> snapshotCacheManager() const;

  // ---- customers
  QCoro::Task<> syncCustomersInBatches(std::int64_t generation);
  QCoro::Task<> runCustomerBatchSync(QString businessId, std::int64_t generation, QString uid);
  backend::Query customerBatchQuery(const QString& businessId, const std::optional<CustomerSyncCheckpoint>& checkpoint,
                                    const std::optional<backend::DocumentSnapshot>& lastDocument) const;
  QCoro::Task<std::optional<CustomerSyncCheckpoint>> cacheCustomerDocuments(
      QString businessId, std::vector<CustomerSyncBatchDocument> documents, QString uid, std::int64_t generation);
  QCoro::Task<> removeDeletedCachedCustomers(QString businessId, std::int64_t generation, QString uid);
  QCoro::Task<std::optional<CustomerSyncCheckpoint>> readCustomerSyncCheckpoint(QString businessId, QString uid);
  QCoro::Task<std::optional<CustomerSyncCheckpoint>> readUsableCustomerSyncCheckpoint(QString businessId,
                                                                                      QString uid);
  QCoro::Task<> clearCustomerSyncCheckpoint(QString businessId, QString uid);
  QCoro::Task<> writeCustomerSyncCheckpoint(QString businessId, QString uid, CustomerSyncCheckpoint checkpoint);
  bool isCustomerRunCurrent(std::int64_t generation) const;

  // ---- session, forced logout, error dispatch
  void startSessionValidationTimer();
  QCoro::Task<> validateSessionSafely();
  QCoro::Task<> clearUserSessionData();
  QCoro::Task<> signOutFromGoogleProvider();
  QCoro::Task<> handleSyncError(std::exception_ptr error, QString operation,
                                std::optional<SyncErrorClassification> preclassified = std::nullopt);
  static bool isActiveSession(const backend::DocumentSnapshot& snapshot);

  // Whether the manager still lives: coroutines check it after every wait.
  std::weak_ptr<void> lifeToken() const { return life_; }

  backend::DocumentStore& store() const { return *firestore_; }

  std::shared_ptr<backend::DocumentStore> firestore_;
  std::shared_ptr<AuthBackend> auth_;
  std::shared_ptr<SyncNetworkStatus> networkStatus_;
  LocalDatabaseService* localDatabase_;
  std::shared_ptr<LocalStorageService> localStorage_;
  std::shared_ptr<SyncQueueService> syncQueue_;
  std::shared_ptr<const ConflictResolver> conflictResolver_;
  std::function<void()> onSessionInvalidated_;
  std::shared_ptr<AppCacheCleanupService> temporaryFiles_;
  Clock& clock_;

  std::shared_ptr<StatusListeners> statusListeners_;
  QHash<SyncQueryIdentity, std::shared_ptr<backend::ListenerRegistration>> listenerSubscriptions_;
  SyncListenerRegistry listenerRegistry_;
  Subscription networkSubscription_;
  TimerHandle sessionValidationTimer_;
  TimerHandle emitTimer_;
  TimerHandle recoveryTimer_;
  std::chrono::milliseconds recoveryDelay_{0};
  // A listener ended by a failure in passing waits for the recovery.
  bool listenerToRestart_ = false;
  SyncStatusState currentStatus_ = SyncStatusState::initial();
  std::optional<SyncStatusState> pendingStatus_;
  std::optional<QString> uid_;
  std::optional<QString> businessId_;
  std::optional<QString> sessionId_;
  bool isRunning_ = false;
  bool isOnline_ = true;
  std::int64_t syncGeneration_ = 0;
  std::int64_t listenerGeneration_ = 0;
  std::int64_t stopGeneration_ = 0;
  SharedCall<void> stopCall_;
  std::optional<Completer<void>> listenerCancellation_;
  std::int64_t listenerCancellationId_ = 0;
  std::optional<Completer<void>> customerSyncFuture_;
  std::int64_t customerSyncRunId_ = 0;
  std::optional<QString> customerSyncScopeKey_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace zk
