/*
 * Ties the signed-in device to its session document through a snapshot listener and a periodic
 * heartbeat write, both set up by start(). Snapshots go through validate(), and the outcome leaves
 * as events: a sign-out request at most once per run, or a plain failure message. The monitor must
 * be owned by a shared_ptr, because its callbacks hold weak pointers and its coroutines call
 * shared_from_this().
 */
#include "core/security/device_session_monitor.h"
#include "platform/error_text.h"

#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {
// Built outside the coroutines: GCC cannot put an initializer list into a
// coroutine frame.
ValueMap heartbeatFields(const Timestamp& now) { return ValueMap{{QStringLiteral("lastActiveAt"), Value(now)}}; }

// The backend no longer accepts this sign-in (a shared server's session ran
// out and could not be renewed): the same as a session ended elsewhere.
bool endsTheSession(const BackendException& e) { return e.code() == QLatin1String("unauthenticated"); }

}  // namespace

DeviceSessionMonitor::DeviceSessionMonitor(std::shared_ptr<backend::DocumentStore> store,
                                           std::shared_ptr<AuthBackend> auth,
                                           std::shared_ptr<LocalStorageService> storage,
                                           std::shared_ptr<DeviceInfoService> deviceInfo, Clock& clock)
    : store_(std::move(store)),
      auth_(std::move(auth)),
      storage_(std::move(storage)),
      deviceInfo_(std::move(deviceInfo)),
      clock_(clock) {}

DeviceSessionMonitor::~DeviceSessionMonitor() { dispose(); }

QString DeviceSessionMonitor::sessionPath(const QString& uid, const QString& sessionId) const {
  return QStringLiteral("users/%1/sessions/%2").arg(uid, sessionId);
}

// Equal ids are not enough: a stop and a new start for the same session differ only in the
// generation. The first start makes it 2 (one step in stop(), one in start()), a stop makes it 3
// and the next start 5.
bool DeviceSessionMonitor::isCurrent(int generation, const QString& uid, const QString& sessionId) const {
  return generation == generation_ && uid_ == uid && sessionId_ == sessionId && !events_.isClosed();
}

// The signed-in user's id wins over the stored one. Without a user id or a session id nothing
// starts, and a run already going is left as it is.
QCoro::Task<void> DeviceSessionMonitor::start() {
  const auto user = auth_->currentUser();
  const QString uid = user ? user->uid : storage_->currentUserId().value_or(QString());
  const QString sessionId = storage_->currentSessionId().value_or(QString());
  if (uid.isEmpty() || sessionId.isEmpty()) co_return;
  // A repeated start for a session still being listened to keeps its listener and timer. The
  // security bootstrap and the session bootstrapper both start the monitor, so this happens in
  // normal use.
  if (uid_ == uid && sessionId_ == sessionId && registration_.isActive()) co_return;

  // Has to come before the new ids are stored, because stop() resets them.
  stop();
  const int generation = ++generation_;
  uid_ = uid;
  sessionId_ = sessionId;
  announced_ = false;

  // The monitor owns the listener and the timer, so a shared pointer in their callbacks would keep
  // it alive forever.
  std::weak_ptr<DeviceSessionMonitor> weak = weak_from_this();
  // Generation and ids are already set here, so a snapshot that arrives during registration still
  // passes isCurrent().
  registration_ = store_->doc(sessionPath(uid, sessionId))
                      .onSnapshot(
                          [weak, generation, uid, sessionId](const backend::DocumentSnapshot& snapshot) {
                            auto self = weak.lock();
                            if (!self || !self->isCurrent(generation, uid, sessionId)) return;
                            fireAndForget(self->validate(snapshot, generation, uid, sessionId),
                                          QStringLiteral("Session validation"));
                          },
                          [weak, generation, uid, sessionId](const BackendException& error) {
                            auto self = weak.lock();
                            if (!self || !self->isCurrent(generation, uid, sessionId)) return;
                            // Only a rejected sign-in ends the session; other listener errors are
                            // reported and the run goes on.
                            if (endsTheSession(error)) {
                              self->announceSignOut(uid);
                              return;
                            }
                            self->emitFailure(QString::fromUtf8(error.what()));
                          });
  heartbeat_ = clock_.periodic(kHeartbeatInterval, [weak, generation] {
    if (auto self = weak.lock()) fireAndForget(self->updateHeartbeat(generation), QStringLiteral("Session heartbeat"));
  });
  // The first heartbeat is written now, not 300 seconds later.
  co_await updateHeartbeat(generation);
}

// A write or read in flight is not aborted; the new generation makes its result stale. Clearing
// announced_ lets the next run announce a sign-out again.
void DeviceSessionMonitor::stop() {
  ++generation_;
  heartbeat_.cancel();
  registration_.remove();
  uid_.reset();
  sessionId_.reset();
  announced_ = false;
}

// May run twice, from the provider's disposal and then from the destructor. Once the event stream
// is closed, isCurrent() is false for every run.
void DeviceSessionMonitor::dispose() {
  stop();
  events_.close();
}

QCoro::Task<void> DeviceSessionMonitor::updateHeartbeat(int generation) {
  if (!uid_ || !sessionId_ || announced_) co_return;
  const QString uid = *uid_;
  const QString sessionId = *sessionId_;
  if (!isCurrent(generation, uid, sessionId)) co_return;
  // Keeps the monitor alive while the write is suspended.
  auto self = shared_from_this();
  QString failure;
  bool ended = false;
  try {
    // Merging writes only lastActiveAt and leaves the fields that validate() reads untouched.
    co_await store_->doc(sessionPath(uid, sessionId))
        .set(heartbeatFields(clock_.nowTimestamp()), backend::SetOptions::mergeAll());
  } catch (const BackendException& e) {
    ended = endsTheSession(e);
    failure = errorText(std::current_exception());
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // The run may have been stopped or replaced during the write, and then neither its success nor
  // its failure matters.
  if (!isCurrent(generation, uid, sessionId)) co_return;
  if (ended) {
    announceSignOut(uid);
  } else if (!failure.isEmpty()) {
    emitFailure(failure);
  }
}

// Returns false when no run is active. A failed read is thrown to the caller, unlike a session
// found to be over, which returns false and is announced.
QCoro::Task<bool> DeviceSessionMonitor::validateNow() {
  if (!uid_ || !sessionId_) co_return false;
  const QString uid = *uid_;
  const QString sessionId = *sessionId_;
  const int generation = generation_;
  auto self = shared_from_this();
  // Asks the server, since a cached copy could still show a session that was ended elsewhere as
  // active.
  const backend::DocumentSnapshot snapshot = co_await store_->doc(sessionPath(uid, sessionId)).get(backend::Source::Server);
  co_return co_await validate(snapshot, generation, uid, sessionId);
}

// Checks the stored device ids first against the document, then against the device itself. The
// arguments are taken by value because the coroutine can outlive the callback that passed them.
QCoro::Task<bool> DeviceSessionMonitor::validate(backend::DocumentSnapshot snapshot, int generation, QString uid,
                                                 QString sessionId) {
  if (!isCurrent(generation, uid, sessionId) || announced_) co_return false;
  auto self = shared_from_this();
  const auto storedDeviceId = storage_->currentDeviceId();
  const auto storedDeviceType = storage_->currentDeviceType();
  const Value* isActive = snapshot.data.find(QStringLiteral("isActive"));
  const Value* deviceId = snapshot.data.find(QStringLiteral("deviceId"));
  const Value* deviceType = snapshot.data.find(QStringLiteral("deviceType"));
  // A missing document, or a missing or wrongly typed field, counts as an ended session. With a
  // stored device id of "a1" and "b2" in the document, the result is a sign-out.
  const bool documentValid = snapshot.exists && isActive && isActive->isBool() && isActive->toBool() && deviceId &&
                             deviceId->isString() && storedDeviceId && deviceId->toString() == *storedDeviceId &&
                             deviceType && deviceType->isString() && storedDeviceType &&
                             deviceType->toString() == *storedDeviceType;
  if (!documentValid) {
    announceSignOut(uid);
    co_return false;
  }
  std::optional<DeviceInfoSnapshot> info;
  QString failure;
  try {
    info = co_await deviceInfo_->loadDeviceInfo();
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // Failing to read the device information does not prove that the session ended, so it is
  // reported and the session still counts as valid.
  if (!info) {
    emitFailure(failure);
    co_return true;
  }
  if (!isCurrent(generation, uid, sessionId)) co_return false;
  // Both stored values are known to be set here, because documentValid required them.
  if (info->deviceId == *storedDeviceId && info->deviceType == *storedDeviceType) co_return true;
  announceSignOut(uid);
  co_return false;
}

void DeviceSessionMonitor::announceSignOut(const QString& uid) {
  if (announced_ || events_.isClosed()) return;
  // Set before the event goes out, so a listener that calls back into the monitor cannot cause a
  // second announcement.
  announced_ = true;
  events_.add(SessionSecurityEvent{SessionSecurityEvent::kSessionEndedMessage, true, uid});
}

void DeviceSessionMonitor::emitFailure(const QString& message) {
  if (events_.isClosed()) return;
  events_.add(SessionSecurityEvent{message, false, std::nullopt});
}

}  // namespace zk
