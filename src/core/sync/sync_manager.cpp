// Life cycle, listeners and status publishing of the sync manager.
#include "core/sync/sync_manager.h"

#include <QDebug>

#include "core/services/local_storage_service.h"
#include "core/sync/sync_queue_service.h"
#include "platform/async/fire_and_forget.h"
#include "platform/localdb/box.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"

namespace zk {

using backend::DocumentSnapshot;
using backend::QuerySnapshot;

// Held by shared_ptr, with subscriptions keeping only a weak pointer, so a subscription may be
// cancelled after the manager is gone. The map is ordered by id, so listeners are called in the
// order they subscribed. Ids are not reused, so a late cancel cannot remove another listener.
struct SyncManager::StatusListeners {
  std::map<int, std::function<void(const SyncStatusState&)>> listeners;
  int nextId = 0;
  bool closed = false;
};

namespace {

const QString kSyncing = QStringLiteral("Syncing...");
const QString kOnlineAndSynced = QStringLiteral("Online and synced");
const QString kOfflineMode = QStringLiteral("Offline mode");
const QString kWaitingForAccount = QStringLiteral("Waiting for account context.");

// The draft migration reads the key-value store's box through this view.
class LocalStorageDraftSource final : public LegacyDraftSource {
 public:
  explicit LocalStorageDraftSource(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}
  QCoro::Task<> initialize() override { return storage_->initialize(); }
  std::shared_ptr<localdb::Box> openBox() const override { return storage_->box(); }

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

bool notEmpty(const std::optional<QString>& id) { return id && !id->isEmpty(); }

}  // namespace

// Builds on a default state instead of currentStatus_, so the pending count and the time of the
// last sync are not carried over from the status before.
SyncStatusState SyncManager::forcedLogoutStatus() {
  SyncStatusState state;
  state.status = SyncStatus::conflict;
  state.message = forcedLogoutMessage;
  state.hasConflict = true;
  state.errorMessage = QStringLiteral("Session invalid");
  return state;
}

// A missing conflict resolver or clock is replaced by a default one; the other dependencies are
// taken as given.
SyncManager::SyncManager(Dependencies d)
    : firestore_(std::move(d.firestore)),
      auth_(std::move(d.auth)),
      networkStatus_(std::move(d.networkStatus)),
      localDatabase_(d.localDatabase),
      localStorage_(std::move(d.localStorage)),
      syncQueue_(std::move(d.syncQueue)),
      conflictResolver_(d.conflictResolver ? std::move(d.conflictResolver)
                                           : std::make_shared<const ConflictResolver>()),
      onSessionInvalidated_(std::move(d.onSessionInvalidated)),
      temporaryFiles_(std::move(d.temporaryFiles)),
      clock_(d.clock ? *d.clock : defaultClock()),
      statusListeners_(std::make_shared<StatusListeners>()) {}

SyncManager::~SyncManager() {
  // Whatever still waits finds the manager gone and does nothing more.
  life_.reset();
  // A destructor cannot wait for stop(), so the registrations are removed directly here.
  for (auto& registration : listenerSubscriptions_) registration->remove();
}

// Gives all three ids or nothing, so a caller never gets a partly filled scope.
std::optional<SyncRunIds> SyncManager::runIds() const {
  if (!isRunning_ || !uid_ || !businessId_ || !sessionId_) return std::nullopt;
  return SyncRunIds{*uid_, *businessId_, *sessionId_};
}

int SyncManager::statusListenerCount() const { return static_cast<int>(statusListeners_->listeners.size()); }

// ---- start and stop

QCoro::Task<> SyncManager::start(QString uid, QString businessId, QString sessionId) {
  // The token expires when the manager is destroyed. After a co_await it has to be tested before
  // any member is touched, because the manager may have gone while the coroutine was suspended.
  // The ids are taken by value for the same reason: the coroutine needs its own copies.
  const auto life = lifeToken();
  uid = uid.trimmed();
  businessId = businessId.trimmed();
  sessionId = sessionId.trimmed();

  // An id that is empty after trimming means there is no account to sync for. A running sync is
  // stopped and the waiting status is published at once.
  if (uid.isEmpty() || businessId.isEmpty() || sessionId.isEmpty()) {
    co_await stop();
    if (life.expired()) co_return;
    emitStatus(SyncStatusState::initial().copyWith(kWaitingForAccount, SyncStatus::idle, SyncStatusChanges::clearingError()), true);
    co_return;
  }

  // A second start of the running scope does not restart anything; it only makes sure that the
  // product and bill listeners are there.
  if (isRunning_ && uid_ == uid && businessId_ == businessId && sessionId_ == sessionId) {
    co_await ensureProductAndBillListenersActive(businessId, uid);
    co_return;
  }

  // Of overlapping starts the latest wins: a stop or start asked for while
  // this one waits for its stop makes this one give up.
  const std::int64_t expectedStop = stopGeneration_ + 1;
  // With stopGeneration_ at 4, expectedStop is 5, which is what this stop() raises it to. Another
  // stop() during the wait makes it 6, and this start returns without recording its scope.
  co_await stop();
  if (life.expired() || stopGeneration_ != expectedStop) co_return;

  isRunning_ = true;
  uid_ = uid;
  businessId_ = businessId;
  sessionId_ = sessionId;
  // The two counters serve different spans: syncGeneration_ marks one run, while
  // listenerGeneration_ also rises when listeners are cancelled within a run, as when the network
  // goes.
  const std::int64_t generation = ++syncGeneration_;
  const std::int64_t listeners = ++listenerGeneration_;

  // The exception is kept and handled after the catch block, because co_await is not allowed
  // inside a handler.
  std::exception_ptr failure;
  try {
    co_await runStart(generation, listeners);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // A start that failed half-way must not leave the scope recorded as
  // running without its listeners, network subscription and timer: that
  // state is never repaired by a restart of the same scope.
  if (!life.expired() && isStartCurrent(generation)) co_await rollBackFailedStart(failure);
  std::rethrow_exception(failure);
}

// Does the work of start() once the scope is recorded. An exception from the draft migration, the
// online check or the starting of listeners goes back to start(), which rolls back. A failure of
// the queue retry, session check or pending count goes to handleSyncError instead, and the run
// stays up.
QCoro::Task<> SyncManager::runStart(std::int64_t generation, std::int64_t listeners) {
  const auto life = lifeToken();
  // Lives in the coroutine frame, so it outlasts the migration that is awaited with it.
  LocalStorageDraftSource drafts(localStorage_);
  co_await localDatabase_->migrateLegacyDraftsIfNeeded(drafts);
  if (life.expired() || !isStartCurrent(generation)) co_return;

  emitStatus(currentStatus_.copyWith(kSyncing, SyncStatus::syncing, SyncStatusChanges::clearingError(false)), true);

  const bool online = co_await networkStatus_->isOnline();
  if (life.expired() || !isStartCurrent(generation)) co_return;
  isOnline_ = online;

  // Subscribed before the offline branch below returns: a run that starts offline gets its
  // listeners through this callback when the network comes back.
  networkSubscription_ = networkStatus_->watchOnlineStatus(
      [this, life, generation](bool value) {
        if (life.expired() || !isStartCurrent(generation)) return;
        fireAndForget(handleNetworkChange(value), QStringLiteral("Sync reconnection"));
      },
      [this, life, generation](std::exception_ptr error) {
        if (life.expired() || !isStartCurrent(generation)) return;
        fireAndForget(handleSyncError(error, QStringLiteral("networkStatus")), QStringLiteral("Sync network watch"));
      });

  if (!isOnline_) {
    co_await refreshPendingCount(SyncStatus::offline, kOfflineMode);
    co_return;
  }

  startFirestoreListeners(listeners);
  startSessionValidationTimer();
  std::exception_ptr failure;
  try {
    // The scope may have changed during each wait, so every step is followed by a check; otherwise
    // an old run could go on under the ids of a new one.
    co_await syncQueue_->retryPendingItems(businessId_, uid_, isOnline_);
    if (life.expired() || !isStartCurrent(generation)) co_return;
    co_await validateCurrentSession();
    if (life.expired() || !isStartCurrent(generation)) co_return;
    co_await refreshPendingCount(SyncStatus::synced, kOnlineAndSynced);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !life.expired()) co_await handleSyncError(failure, QStringLiteral("startupValidation"));
}

// Stops the half-started run, so that the next start() of the same scope goes the full way instead
// of taking the shortcut for a running one. A failure of the stop is only logged, and the error
// status is still published.
QCoro::Task<> SyncManager::rollBackFailedStart(std::exception_ptr error) {
  const auto life = lifeToken();
  const bool online = isOnline_;
  try {
    co_await stop();
  } catch (...) {
    qDebug() << "Sync stop after a failed start failed as well";
  }
  if (life.expired()) co_return;
  // The scope flags are given as true because stop() has already cleared the ids; read from the
  // members they would make classify ignore the error as a missing scope.
  const SyncErrorClassification classification = SyncErrorClassifier::classify(
      error, SyncErrorContext{QStringLiteral("start"), std::nullopt, true, true, online, true});
  emitStatus(currentStatus_.copyWith(QStringLiteral("Sync temporarily paused"), SyncStatus::error,
                                     SyncStatusChanges::failure(classification.message, classification.code, QStringLiteral("persistentTechnical"), false, true)),
             true);
}

QCoro::Task<> SyncManager::stop() {
  // Raised on every call, before performStop is run through stopCall_, so that a start() waiting
  // for its own stop notices that another was asked for.
  ++stopGeneration_;
  return stopCall_.run([this] { return performStop(); });
}

// Everything up to the co_await runs without a break. By the time the listeners are being
// cancelled, the generations have moved on and the scope is empty, so callbacks of the old run
// find themselves out of date and return.
QCoro::Task<> SyncManager::performStop() {
  ++syncGeneration_;
  ++listenerGeneration_;
  isRunning_ = false;
  uid_.reset();
  businessId_.reset();
  sessionId_.reset();
  sessionValidationTimer_.cancel();
  cancelRecovery();
  // A status waiting for the publishing timer is never published.
  emitTimer_.cancel();
  pendingStatus_.reset();
  networkSubscription_.cancel();
  co_await detachAndCancelFirestoreListeners();
}

// Both callers raise listenerGeneration_ first, so snapshots and errors that still arrive from the
// detached listeners are dropped.
QCoro::Task<> SyncManager::detachAndCancelFirestoreListeners() {
  // The map and the registry are emptied at once, so that new listeners may
  // register while the old ones are still being cancelled.
  std::vector<std::shared_ptr<backend::ListenerRegistration>> detached;
  detached.reserve(listenerSubscriptions_.size());
  for (const auto& registration : std::as_const(listenerSubscriptions_)) detached.push_back(registration);
  listenerSubscriptions_.clear();
  listenerRegistry_.clear();
  customerSyncFuture_.reset();
  customerSyncScopeKey_.reset();

  // Cancellations form a chain. Each one publishes its own completer before it waits for the one
  // before it, so a third call waits for the second, and registrations are removed in the order
  // the calls were made.
  const std::optional<Completer<void>> previous = listenerCancellation_;
  Completer<void> cancellation;
  const std::int64_t id = ++listenerCancellationId_;
  listenerCancellation_ = cancellation;

  std::exception_ptr previousFailure;
  if (previous) {
    try {
      co_await *previous;
    } catch (...) {
      previousFailure = std::current_exception();
    }
  }
  std::exception_ptr firstFailure;
  // One failing removal does not keep the others from being tried; the first failure is kept and
  // reported at the end.
  for (auto& registration : detached) {
    try {
      registration->remove();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  // A failure of this call's own removals takes precedence over one handed on from the previous
  // cancellation.
  if (!firstFailure) firstFailure = previousFailure;
  // Only the newest cancellation clears the member. With ids 1 and 2 under way, the end of 1 must
  // leave the completer of 2 in place for the next caller to wait for.
  if (listenerCancellationId_ == id) listenerCancellation_.reset();
  if (firstFailure) {
    // The completer is settled on both paths, as a later cancellation may be waiting for it.
    cancellation.fail(firstFailure);
    std::rethrow_exception(firstFailure);
  }
  cancellation.complete();
}

// Ends the listeners without ending the run: the scope, the network subscription and
// syncGeneration_ stay as they are.
QCoro::Task<> SyncManager::cancelFirestoreListeners() {
  ++listenerGeneration_;
  co_await detachAndCancelFirestoreListeners();
}

void SyncManager::dispose() {
  // Does not wait for the stop. The status listeners are closed right after it is launched, so no
  // status that follows from it reaches them; publish still records it in currentStatus_.
  fireAndForget(stop(), QStringLiteral("Sync stop at dispose"));
  statusListeners_->closed = true;
  statusListeners_->listeners.clear();
}

// ---- listeners

void SyncManager::startFirestoreListeners(std::int64_t generation) {
  // The ids are copied because the steps below need them by value, while a stop may clear the
  // members.
  if (!businessId_ || !uid_ || !sessionId_) return;
  const QString businessId = *businessId_;
  const QString uid = *uid_;
  const QString sessionId = *sessionId_;
  const QString businessPath = QStringLiteral("businesses/") + businessId;

  startProductListener(businessId, generation, uid);

  if (isRunning_ && listenerGeneration_ == generation) {
    const auto life = lifeToken();
    // The customer sync is not a listener and is not awaited, so its errors come through this
    // callback, which drops them once the listener generation has moved on.
    fireAndForget(syncCustomersInBatches(generation),
                  std::function<void(std::exception_ptr)>([this, life, generation](std::exception_ptr error) {
                    if (life.expired() || !isRunning_ || listenerGeneration_ != generation) return;
                    fireAndForget(handleSyncError(error, QStringLiteral("customerBatchSync")),
                                  QStringLiteral("Customer sync error dispatch"));
                  }));
  }

  // The two order listeners that follow differ in the strings of their identity. They therefore
  // count as separate listeners in the registry, though both feed cacheOrderSnapshot.
  startBillListener(businessId, generation, uid);
  startQueryListener(
      generation,
      SyncQueryIdentity::coreOrders(businessId, QStringLiteral("businessScopedChangedDocuments"),
                                    QStringLiteral("business"), uid),
      store().collection(businessPath + QStringLiteral("/orders")).orderBy("updatedAt", true).limit(20),
      [this](QuerySnapshot s) { return cacheOrderSnapshot(std::move(s)); });
  startQueryListener(
      generation,
      SyncQueryIdentity::coreOrders(businessId, QStringLiteral("incomingChangedDocuments"),
                                    QStringLiteral("wholesaler"), uid),
      store().collection(businessPath + QStringLiteral("/incoming_orders")).orderBy("updatedAt", true).limit(20),
      [this](QuerySnapshot s) { return cacheOrderSnapshot(std::move(s)); });
  startDocumentListener(generation, SyncQueryIdentity::businessDocument(businessId, uid), store().doc(businessPath),
                        [this](DocumentSnapshot s) { return handleBusinessProfileSnapshot(std::move(s)); });
  startDocumentListener(generation, SyncQueryIdentity::sessionDocument(businessId, uid),
                        store().doc(QStringLiteral("users/%1/sessions/%2").arg(uid, sessionId)),
                        [this](DocumentSnapshot s) { return handleSessionSnapshot(std::move(s)); });
}

void SyncManager::startProductListener(const QString& businessId, std::int64_t generation, const QString& uid) {
  startQueryListener(generation, SyncQueryIdentity::coreProducts(businessId, uid),
                     store()
                         .collection(QStringLiteral("businesses/%1/products").arg(businessId))
                         .orderBy("updatedAt", true)
                         .limit(500),
                     [this](QuerySnapshot s) { return cacheProductSnapshot(std::move(s)); });
}

void SyncManager::startBillListener(const QString& businessId, std::int64_t generation, const QString& uid) {
  startQueryListener(generation, SyncQueryIdentity::coreBills(businessId, uid),
                     store()
                         .collection(QStringLiteral("businesses/%1/bills").arg(businessId))
                         .orderBy("updatedAt", true)
                         .limit(20),
                     [this](QuerySnapshot s) { return cacheBillSnapshot(std::move(s)); });
}

template <typename Source, typename OnSnapshot>
void SyncManager::startListener(std::int64_t generation, const SyncQueryIdentity& identity, const Source& source,
                                OnSnapshot onSnapshot) {
  // Refuses a caller that holds an old generation, for instance one whose listeners were cancelled
  // in the meantime.
  if (!isRunning_ || listenerGeneration_ != generation) return;
  // Registered before subscribing, so a second start of the same listener
  // in the same generation is refused.
  if (!listenerRegistry_.start(identity)) return;
  const auto life = lifeToken();
  const QString label = QStringLiteral("Sync snapshot of ") + identity.listenerName();
  // The callbacks capture the generation they were started with. A snapshot is checked against it
  // on arrival, and its caching task then runs unawaited under the label.
  auto registration = std::make_shared<backend::ListenerRegistration>(source.onSnapshot(
      [this, life, generation, onSnapshot, label](const auto& snapshot) {
        if (life.expired() || !isRunning_ || listenerGeneration_ != generation) return;
        fireAndForget(onSnapshot(snapshot), label);
      },
      [this, life, generation, identity](const BackendException& error) {
        // Only the life token is tested here; handleListenerError checks the generation itself.
        if (life.expired()) return;
        handleListenerError(generation, identity, std::make_exception_ptr(error));
      }));
  // This map holds the registrations that cancelling removes, and
  // ensureProductAndBillListenersActive looks in it to see which listeners exist.
  listenerSubscriptions_.insert(identity, registration);
}

void SyncManager::startQueryListener(std::int64_t generation, const SyncQueryIdentity& identity,
                                     const backend::Query& query, SnapshotTask onSnapshot) {
  startListener(generation, identity, query, std::move(onSnapshot));
}

void SyncManager::startDocumentListener(std::int64_t generation, const SyncQueryIdentity& identity,
                                        const backend::DocumentReference& document, DocumentTask onSnapshot) {
  startListener(generation, identity, document, std::move(onSnapshot));
}

void SyncManager::handleListenerError(std::int64_t generation, const SyncQueryIdentity& identity,
                                      std::exception_ptr error) {
  if (!isRunning_ || listenerGeneration_ != generation) return;
  // isCurrent is true because the generation was checked above. With isOnline_ false the result is
  // transientRetryable whatever the code, as long as both ids are set.
  const SyncErrorClassification classification = SyncErrorClassifier::classify(
      error, SyncErrorContext{QStringLiteral("syncManager"), identity.listenerName(), notEmpty(uid_),
                              notEmpty(businessId_), isOnline_, true});
  qDebug().noquote() << "Sync listener" << identity.key() << "failed:" << classification.code;
  // The store has ended the listener; one that failed in passing is started
  // again when the sync recovers.
  if (classification.category == SyncErrorCategory::transientRetryable) {
    if (const auto ended = listenerSubscriptions_.find(identity); ended != listenerSubscriptions_.end()) {
      // This copy keeps the registration alive after the map entry is erased, so that remove() can
      // still be called on it.
      const std::shared_ptr<backend::ListenerRegistration> registration = ended.value();
      listenerSubscriptions_.erase(ended);
      registration->remove();
    }
    // Without this the registry would refuse the restart as a duplicate. A listener that failed
    // for a lasting reason keeps its entries and is not restarted by the recovery.
    listenerRegistry_.finish(identity);
    listenerToRestart_ = true;
  }
  fireAndForget(handleSyncError(error, QStringLiteral("firestoreListener"), classification),
                QStringLiteral("Sync listener error dispatch"));
}

// Brings a running scope back in line with the network state. Online, it starts whichever of the
// two listeners is missing; offline, it cancels all listeners and publishes the offline status.
QCoro::Task<> SyncManager::ensureProductAndBillListenersActive(QString businessId, QString uid) {
  const auto life = lifeToken();
  auto sameScope = [&] { return isRunning_ && uid_ == uid && businessId_ == businessId; };
  if (!sameScope()) co_return;
  // Taken before the wait, so that a cancellation during the online check is noticed and no
  // listener is started for an old generation.
  const std::int64_t generation = listenerGeneration_;
  const bool online = co_await networkStatus_->isOnline();
  if (life.expired() || !sameScope() || listenerGeneration_ != generation) co_return;
  isOnline_ = online;
  if (online) {
    const bool missingProducts = !listenerSubscriptions_.contains(SyncQueryIdentity::coreProducts(businessId, uid));
    const bool missingBills = !listenerSubscriptions_.contains(SyncQueryIdentity::coreBills(businessId, uid));
    if (!missingProducts && !missingBills) co_return;
    if (missingProducts) startProductListener(businessId, generation, uid);
    if (missingBills) startBillListener(businessId, generation, uid);
    startSessionValidationTimer();
    co_return;
  }
  if (!listenerSubscriptions_.isEmpty()) {
    co_await cancelFirestoreListeners();
    if (life.expired()) co_return;
  }
  co_await refreshPendingCount(SyncStatus::offline, kOfflineMode);
}

// Going offline ends the listeners but keeps the run. Coming back starts them again and then
// checks the session, sends the queue and refreshes the count.
QCoro::Task<> SyncManager::handleNetworkChange(bool online) {
  const auto life = lifeToken();
  isOnline_ = online;
  if (!isRunning_) co_return;
  // syncGeneration_ is the one to compare afterwards, since cancelFirestoreListeners raises
  // listenerGeneration_ itself.
  const std::int64_t generation = syncGeneration_;
  if (!online) {
    // Back online is the network subscription's to tell.
    cancelRecovery();
    co_await cancelFirestoreListeners();
    if (life.expired() || !isStartCurrent(generation)) co_return;
    co_await refreshPendingCount(SyncStatus::offline, kOfflineMode);
    co_return;
  }
  emitStatus(currentStatus_.copyWith(kSyncing, SyncStatus::syncing, SyncStatusChanges::clearingError(false)));
  startSessionValidationTimer();
  co_await resync(generation, true);
}

// Shared by the return of the network and the recovery timer, which asks for listeners only if one
// was ended by a passing failure.
QCoro::Task<> SyncManager::resync(std::int64_t generation, bool startListeners) {
  const auto life = lifeToken();
  if (startListeners) {
    // Cleared before the listeners start, so that one failing again during this resync sets it
    // anew and keeps the recovery going.
    listenerToRestart_ = false;
    // Reads the current listener generation, because going offline has raised it since the run
    // began. Listeners that are still registered are refused by startListener, so only the missing
    // ones start.
    startFirestoreListeners(listenerGeneration_);
  }
  std::exception_ptr failure;
  try {
    // The session is checked before the queue is retried; if the run ends during that check,
    // nothing is sent.
    co_await validateCurrentSession();
    if (life.expired() || !isStartCurrent(generation)) co_return;
    co_await syncQueue_->retryPendingItems(businessId_, uid_, isOnline_);
    if (life.expired() || !isStartCurrent(generation)) co_return;
    co_await refreshPendingCount(SyncStatus::synced, kOnlineAndSynced);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !life.expired()) co_await handleSyncError(failure, QStringLiteral("reconnect"));
}

void SyncManager::scheduleRecovery() {
  // A recovery already waiting is left alone, so several failures in a row lead to one attempt and
  // lengthen the delay once.
  if (!isRunning_ || !isOnline_ || recoveryTimer_.isActive()) return;
  // The waits grow from firstRecoveryDelay to twice and four times that, up to
  // longestRecoveryDelay. The delay outlives the timer, so a failed attempt makes the next wait
  // longer; only cancelRecovery sets it back.
  recoveryDelay_ = recoveryDelay_.count() == 0 ? firstRecoveryDelay : std::min(recoveryDelay_ * 2, longestRecoveryDelay);
  const auto life = lifeToken();
  const std::int64_t generation = syncGeneration_;
  recoveryTimer_ = clock_.singleShot(recoveryDelay_, [this, life, generation] {
    if (life.expired() || !isStartCurrent(generation) || !isOnline_) return;
    // The listeners that still run tell by themselves; only those a failure
    // ended are started again.
    fireAndForget(resync(generation, listenerToRestart_), QStringLiteral("Sync recovery"));
  });
}

// Forgets the listener to restart and the grown delay as well as the timer, so the next failure
// begins again with the shortest wait.
void SyncManager::cancelRecovery() {
  recoveryTimer_.cancel();
  listenerToRestart_ = false;
  recoveryDelay_ = std::chrono::milliseconds(0);
}

// ---- status

QCoro::Task<> SyncManager::refreshPendingCount(SyncStatus status, QString message) {
  const auto life = lifeToken();
  const auto pending = co_await syncQueue_->getPendingItems();
  if (life.expired()) co_return;
  SyncStatusState::Changes changes;
  if (status == SyncStatus::synced) {
    changes.lastSyncedAt = clock_.now().toUTC();
    // A completed sync ends the recovery, unless a listener failed in the meantime and still has
    // to be restarted.
    if (!listenerToRestart_) cancelRecovery();
  }
  changes.pendingQueueCount = static_cast<int>(pending.size());
  changes.hasConflict = status == SyncStatus::conflict;
  // The previous error text is dropped unless the new status is itself an error or a conflict.
  changes.clearError = status != SyncStatus::error && status != SyncStatus::conflict;
  emitStatus(currentStatus_.copyWith(std::move(message), status, changes));
}

// Publishes at once or gathers states for a short window. An immediate state also discards the
// waiting one, which would otherwise be published later and replace the newer state with an older
// one.
void SyncManager::emitStatus(const SyncStatusState& state, bool immediate) {
  if (immediate) {
    emitTimer_.cancel();
    pendingStatus_.reset();
    publish(state);
    return;
  }
  pendingStatus_ = state;
  // The running timer is not restarted, so a steady flow of states cannot delay publishing beyond
  // one window. Of states A, B and C within a window only C is published.
  if (emitTimer_.isActive()) return;
  const auto life = lifeToken();
  emitTimer_ = clock_.singleShot(statusCoalescingWindow, [this, life] {
    if (life.expired()) return;
    std::optional<SyncStatusState> pending = std::move(pendingStatus_);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    pendingStatus_.reset();
    if (pending) publish(*pending);
  });
}

void SyncManager::publish(const SyncStatusState& state) {
  currentStatus_ = state;
  // This copy keeps the listener table alive should a callback destroy the manager during the
  // loop.
  auto listeners = statusListeners_;
  if (listeners->closed) return;
  // Callbacks may subscribe or cancel while the loop runs, so it goes over a copy of the ids. A
  // listener cancelled by an earlier one is skipped, and one added during the round is not called
  // in it.
  std::vector<int> ids;
  for (const auto& entry : listeners->listeners) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = listeners->listeners.find(id);
    if (it == listeners->listeners.end()) continue;
    auto fn = it->second;  // a listener may cancel itself while it runs
    fn(state);
  }
}

// Registers the callback and hands it the current status straight away, before the subscription is
// returned. After dispose() an empty subscription is returned and the callback is not called.
Subscription SyncManager::statusStream(std::function<void(const SyncStatusState&)> onStatus) {
  if (statusListeners_->closed) return {};
  const int id = statusListeners_->nextId++;
  statusListeners_->listeners.emplace(id, onStatus);
  std::weak_ptr<StatusListeners> weak = statusListeners_;
  Subscription subscription([weak, id] {
    if (auto listeners = weak.lock()) listeners->listeners.erase(id);
  });
  onStatus(currentStatus_);
  return subscription;
}

}  // namespace zk
