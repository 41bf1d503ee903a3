/*
 * Serves a user's notices, unread count and notification settings from the backend while online
 * and from local storage while offline. Changes to the read state go to the local cache first;
 * then, online, any queued offline actions are replayed and the backend is called, while offline
 * the action joins the user's queue. Adding to the queue and replaying it both pass through one
 * gate keyed by user id, because each reads the whole stored queue and writes it back. The two
 * watches share a pattern: a detached task asks for the network state, gives one cached value or
 * subscribes, and looks at a shared alive flag after its suspensions. Settings are looked up in
 * the user's document, then two business documents, then the defaults.
 */
#include "core/notifications/notification_repository.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>

#include "core/constants/route_constants.h"
#include "core/sync/cache_scope.h"
#include "platform/async/fire_and_forget.h"
#include "platform/value/json.h"
#include "shared/models/app_exception.h"

namespace zk {
namespace {

const QString kMissingUser = QStringLiteral("Please sign in again to view notifications.");

// A JSON array of objects under the key; anything else reads as empty.
std::vector<ValueMap> readObjectArray(const LocalStorageService& storage, const QString& key) {
  const std::optional<QString> text = storage.readString(key);
  std::vector<ValueMap> out;
  if (!text || text->trimmed().isEmpty()) return out;
  Value decoded;
  try {
    decoded = json::decode(*text);
  } catch (const json::JsonError& e) {
    qWarning().noquote() << "Unreadable notification data under" << key << ":" << e.message();
    return out;
  }
  if (!decoded.isList()) return out;
  // Entries are judged one by one, so an array holding an object and a number yields just the
  // object.
  for (const Value& entry : decoded.asList())
    if (entry.isMap()) out.push_back(entry.asMap());
  return out;
}

// Writes the form readObjectArray reads back; an empty vector becomes an empty JSON array.
QString encodeObjects(const std::vector<ValueMap>& objects) {
  ValueList list;
  list.reserve(objects.size());
  for (const ValueMap& m : objects) list.emplace_back(m);
  return json::encodeToString(Value(std::move(list)));
}

// Replaces the creation time with UTC ISO 8601 text, so the stored time does not depend on the
// zone of the device.
ValueMap cachedForm(const AppNotification& n) {
  ValueMap m = n.toJson();
  m.insert(QStringLiteral("createdAt"), Value(n.createdAt.toUtc().toIso8601String()));
  return m;
}

// Null reads as empty text and a string as itself; other values come back as their JSON text, so
// the number 7 reads as "7".
QString textOrEmpty(const ValueMap& m, const QString& key) {
  const Value& v = m.value(key);
  if (v.isNull()) return {};
  if (v.isString()) return v.toString();
  return json::encodeToString(v);
}

std::optional<DateTime> parseStoredTime(const QString& text) {
  const std::optional<Timestamp> ts = json::parseIsoTimestamp(text);
  if (!ts) return std::nullopt;
  return DateTime::fromTimestamp(*ts, true);
}

}  // namespace

// The caller that finds the lane free takes it and goes on without waiting. Testing and setting
// busy have no suspension between them, so tasks on one thread cannot both take it. Each enter
// must be matched by one leave with the same key, or the later callers for that key wait forever.
// A task that holds the lane must not enter it again, since it would wait for itself.
QCoro::Task<void> SerialGate::enter(QString key) {
  std::shared_ptr<Lane>& slot = lanes_[key];
  if (!slot) slot = std::make_shared<Lane>();
  std::shared_ptr<Lane> lane = slot;
  if (!lane->busy) {
    lane->busy = true;
    co_return;
  }
  // The queue gets a copy of this completer and leave completes that copy, so the wait depends on
  // copies sharing one state. Waiting tasks are served in the order they came.
  Completer<void> turn;
  lane->waiting.push_back(turn);
  co_await turn;
}

// Hands the lane to the longest waiting task, or marks it free if nobody waits. A key that was
// never entered is ignored.
void SerialGate::leave(const QString& key) {
  auto it = lanes_.find(key);
  if (it == lanes_.end()) return;
  std::shared_ptr<Lane> lane = it->second;
  if (lane->waiting.empty()) {
    lane->busy = false;
    return;
  }
  // The lane stays busy: the turn passes straight to the next in line.
  Completer<void> next = lane->waiting.front();
  // The entry is taken off before it is completed: if completing resumes the waiter at once and it
  // leaves in turn, it must not find its own entry still at the front.
  lane->waiting.pop_front();
  next.complete();
}

// The clock is held by plain pointer and not owned, so one that is passed in must outlive the
// repository; null selects the default clock. Without a toast service, local toasts are skipped.
NotificationRepositoryImpl::NotificationRepositoryImpl(std::shared_ptr<AuthBackend> auth,
                                                       std::shared_ptr<backend::DocumentStore> store,
                                                       std::shared_ptr<NotificationFirestoreService> service,
                                                       std::shared_ptr<LocalStorageService> storage,
                                                       std::shared_ptr<NetworkStatusService> network,
                                                       std::shared_ptr<LocalNotificationService> toasts, Clock* clock)
    : auth_(std::move(auth)),
      store_(std::move(store)),
      service_(std::move(service)),
      storage_(std::move(storage)),
      network_(std::move(network)),
      toasts_(std::move(toasts)),
      clock_(clock ? clock : &defaultClock()) {}

DateTime NotificationRepositoryImpl::now() const { return DateTime::fromMicrosecondsSinceEpoch(clock_->nowMicros(), true); }

// The auth backend is asked first and the user id in local storage is the fallback, so offline
// work can go on when the backend reports no user. An empty id counts as none in both places.
std::optional<QString> NotificationRepositoryImpl::currentUidOrNull() const {
  if (auth_) {
    if (const std::optional<AuthUser> user = auth_->currentUser(); user && !user->uid.isEmpty()) return user->uid;
  }
  if (storage_) {
    if (std::optional<QString> stored = storage_->currentUserId(); stored && !stored->isEmpty()) return stored;
  }
  return std::nullopt;
}

// Blank ids are refused too, but the id is returned untrimmed, so storage keys and document paths
// use it exactly as stored. In the watch methods, which are not coroutines, the exception reaches
// the caller at the call itself; in the task methods it arrives when the task is awaited.
QString NotificationRepositoryImpl::requireUid() const {
  const std::optional<QString> uid = currentUidOrNull();
  if (!uid || uid->trimmed().isEmpty()) throw AppException(kMissingUser, QStringLiteral("missing-auth-user"));
  return *uid;
}

// ---- cache ----

std::vector<AppNotification> NotificationRepositoryImpl::readCachedNotifications(const QString& uid) const {
  std::vector<AppNotification> out;
  for (const ValueMap& entry : readObjectArray(*storage_, CacheKeys::notificationCache(uid))) {
    // The try sits inside the loop so that one bad entry costs only itself and the rest of the
    // cache stays readable.
    try {
      AppNotification n = AppNotification::fromJson(entry);
      if (!NotificationFirestoreService::isDemoId(n.notificationId)) out.push_back(std::move(n));
    } catch (const std::exception& e) {
      qWarning().noquote() << "Skipped an unreadable cached notification:" << e.what();
    }
  }
  return out;
}

// Replaces the whole cached list. The first kCacheLimit entries are kept in the order given, so
// callers must pass the newest first: of 75 ordinary notices the first 60 stay. Demo entries are
// skipped before counting and use up no place.
QCoro::Task<void> NotificationRepositoryImpl::cacheNotifications(QString uid, std::vector<AppNotification> list) {
  std::vector<ValueMap> kept;
  for (const AppNotification& n : list) {
    if (NotificationFirestoreService::isDemoId(n.notificationId)) continue;
    kept.push_back(cachedForm(n));
    if (static_cast<int>(kept.size()) >= kCacheLimit) break;
  }
  const QString key = CacheKeys::notificationCache(uid);
  co_await storage_->writeString(key, encodeObjects(kept));
}

// Puts the notice at the front and drops an earlier copy with the same id. The result says whether
// the unread count grows: an unread notice that is new or replaces a read copy gives true, one
// that replaces an unread copy gives false, and so does a notice that is already read.
QCoro::Task<bool> NotificationRepositoryImpl::appendCachedNotification(QString uid, AppNotification notification) {
  if (NotificationFirestoreService::isDemoId(notification.notificationId)) co_return false;
  std::vector<AppNotification> cached = readCachedNotifications(uid);
  bool wasUnread = false;
  std::vector<AppNotification> next{notification};
  for (AppNotification& n : cached) {
    if (n.notificationId == notification.notificationId) {
      wasUnread = wasUnread || !n.isRead;
      continue;
    }
    next.push_back(std::move(n));
  }
  co_await cacheNotifications(uid, std::move(next));
  co_return !notification.isRead && !wasUnread;
}

// Tells whether a cached copy was still unread, so the caller lowers the count once. A second call
// for the same id, or one for an id outside the cache, returns false.
QCoro::Task<bool> NotificationRepositoryImpl::markCachedRead(QString uid, QString id) {
  std::vector<AppNotification> cached = readCachedNotifications(uid);
  bool wasUnread = false;
  for (AppNotification& n : cached) {
    if (n.notificationId != id) continue;
    wasUnread = wasUnread || !n.isRead;
    n.isRead = true;
  }
  co_await cacheNotifications(uid, std::move(cached));
  co_return wasUnread;
}

QCoro::Task<void> NotificationRepositoryImpl::markAllCachedRead(QString uid) {
  std::vector<AppNotification> cached = readCachedNotifications(uid);
  for (AppNotification& n : cached) n.isRead = true;
  co_await cacheNotifications(uid, std::move(cached));
}

// No value means the count is unknown, which differs from zero. Text that is not a number, or is
// negative, also reads as unknown.
std::optional<std::int64_t> NotificationRepositoryImpl::readCachedUnreadCount(const QString& uid) const {
  const std::optional<QString> text = storage_->readString(CacheKeys::notificationUnreadCount(uid));
  if (!text) return std::nullopt;
  bool ok = false;
  const qlonglong n = text->trimmed().toLongLong(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

QCoro::Task<void> NotificationRepositoryImpl::cacheUnreadCount(QString uid, std::int64_t count) {
  const QString key = CacheKeys::notificationUnreadCount(uid);
  co_await storage_->writeString(key, QString::number(std::max<std::int64_t>(0, count)));
}

// An unknown count stays unknown, because a change of one says nothing about the total;
// watchUnreadCount can then count the cached list instead. The result stops at zero, so 0 with a
// delta of -1 remains 0.
QCoro::Task<void> NotificationRepositoryImpl::adjustCachedUnreadCount(QString uid, std::int64_t delta) {
  const std::optional<std::int64_t> cached = readCachedUnreadCount(uid);
  if (!cached) co_return;
  co_await cacheUnreadCount(uid, std::max<std::int64_t>(0, *cached + delta));
}

// ---- notices ----

QCoro::Task<void> NotificationRepositoryImpl::createNotification(AppNotification notification, QString uid,
                                                                 bool toastWhenOffline) {
  const std::optional<QString> current = currentUidOrNull();
  const bool forCurrentUser = current && *current == uid;
  // The inbox owner given by the caller wins over an owner already set in the notice.
  notification.uid = uid;
  if (forCurrentUser) {
    const bool newUnread = co_await appendCachedNotification(uid, notification);
    // Creating the same unread notice twice raises the count once, since the second append finds
    // the unread copy.
    if (newUnread) co_await adjustCachedUnreadCount(uid, 1);
  }
  const bool online = co_await network_->isOnline();
  if (online) {
    co_await service_->createNotification(notification, uid);
    co_return;
  }
  // For another user nothing was cached above, so returning quietly would lose the notice; the
  // caller gets an error instead.
  if (!forCurrentUser)
    throw AppException(QStringLiteral("Internet is required to send this notification."),
                       QStringLiteral("network-offline"));
  // With the toast turned off, the cache entry and the count are the only offline effects of this
  // call.
  if (!toastWhenOffline) co_return;
  co_await sendLocalNotification(notification.title, notification.body, notification.targetScreen,
                                 notification.priority);
}

QCoro::Task<void> NotificationRepositoryImpl::sendLocalNotification(QString title, QString body,
                                                                    std::optional<QString> payload,
                                                                    std::int64_t priority) {
  if (!toasts_) co_return;
  co_await toasts_->show(std::move(title), std::move(body), std::move(payload), priority);
}

backend::ListenerRegistration NotificationRepositoryImpl::watchNotifications(int limit, NotificationListListener onNext,
                                                                             NotificationErrorListener onError,
                                                                             std::function<void()> onDone) {
  (void)limit;
  const QString uid = requireUid();
  // Shared by the returned registration and the running tasks. The flag tells a suspended task
  // that the caller has removed the watch; live holds the backend subscription and is set only on
  // the online path.
  struct Watch {
    bool alive = true;
    backend::ListenerRegistration live;
  };
  auto watch = std::make_shared<Watch>();
  std::weak_ptr<NotificationRepositoryImpl> weakSelf = weak_from_this();
  // Everything this coroutine needs comes in by value as a parameter and nothing is captured.
  // Parameters live in the coroutine's own frame, while captures belong to the lambda object,
  // which is gone when this method returns, possibly before the task has finished.
  auto start = [](std::shared_ptr<NotificationRepositoryImpl> self, QString owner, std::shared_ptr<Watch> w,
                  NotificationListListener next, NotificationErrorListener fail,
                  std::function<void()> done) -> QCoro::Task<void> {
    bool online = false;
    try {
      online = co_await self->network_->isOnline();
    } catch (...) {
      // A failed network check counts as offline, so the caller still gets the cached list.
      online = false;
    }
    // The watch may have been removed during the check above, when live was still unset.
    // Subscribing now would start a listener that the earlier removal can no longer stop.
    if (!w->alive) co_return;
    if (!online) {
      const std::vector<AppNotification> cached = self->readCachedNotifications(owner);
      next(cached);
      // The flag is read again because the listener may itself have removed the watch. This branch
      // delivers once and does not subscribe later when the network returns.
      if (w->alive && done) done();
      co_return;
    }
    // The subscription keeps only a weak pointer, so an open watch does not by itself keep the
    // repository alive; a list that arrives after its end is dropped.
    std::weak_ptr<NotificationRepositoryImpl> weak = self;
    w->live = self->service_->watchNotifications(
        owner,
        [weak, owner, w, next, fail](const std::vector<AppNotification>& list) {
          auto repo = weak.lock();
          if (!repo || !w->alive) return;
          // Replay first, then mirror and hand on what the backend said.
          auto deliver = [](std::shared_ptr<NotificationRepositoryImpl> r, QString u, std::vector<AppNotification> items,
                            std::shared_ptr<Watch> ww, NotificationListListener n,
                            NotificationErrorListener f) -> QCoro::Task<void> {
            // The error is kept and reported after the try block. The listener is called outside
            // it as well, so an exception thrown by the listener is not mistaken for a failed
            // replay or cache write. If either of those fails, the error listener is called and
            // the list is not delivered.
            std::exception_ptr failure;
            try {
              co_await r->flushQueuedActions(u);
              co_await r->cacheNotifications(u, items);
            } catch (...) {
              failure = std::current_exception();
            }
            if (!ww->alive) co_return;
            if (failure) {
              if (f) f(failure);
              co_return;
            }
            n(items);
          };
          fireAndForget(deliver(repo, owner, list, w, next, fail), QStringLiteral("Notification list delivery"));
        },
        [w, fail](const BackendException& e) {
          if (w->alive && fail) fail(std::make_exception_ptr(e));
        });
  };
  if (auto self = weakSelf.lock()) {
    fireAndForget(start(self, uid, watch, std::move(onNext), std::move(onError), std::move(onDone)),
                  QStringLiteral("Notification list watch"));
  }
  return backend::ListenerRegistration([watch] {
    // The flag goes down first, so a delivery that is suspended at this moment stays silent even
    // though its snapshot arrived before the removal.
    watch->alive = false;
    watch->live.remove();
  });
}

QCoro::Task<NotificationPage> NotificationRepositoryImpl::getNotificationsPage(
    int limit, std::optional<backend::DocumentSnapshot> lastDocument) {
  (void)limit;
  const QString uid = requireUid();
  const bool online = co_await network_->isOnline();
  if (online) {
    // Queued actions run before the fetch, so the page can reflect what the user read or cleared
    // offline.
    co_await flushQueuedActions(uid);
    NotificationPage page = co_await service_->getNotificationsPage(uid, lastDocument);
    // Only the first page goes into the cache. Writing a later page would replace the newest
    // notices with older ones.
    if (!lastDocument) co_await cacheNotifications(uid, page.notifications);
    co_return page;
  }
  const std::vector<AppNotification> cached = readCachedNotifications(uid);
  NotificationPage page;
  // Offline there is one page, taken from the front of the cache whatever document was passed in.
  // The minimum keeps the end iterator within a shorter list, and an empty cache gives an empty
  // page.
  const int n = std::min<int>(NotificationFirestoreService::kPageSize, static_cast<int>(cached.size()));
  page.notifications.assign(cached.begin(), cached.begin() + n);
  page.hasMore = static_cast<int>(cached.size()) > NotificationFirestoreService::kPageSize;
  co_return page;
}

QCoro::Task<std::int64_t> NotificationRepositoryImpl::watchUnreadCount() {
  // Nobody signed in has no notices: the count is zero, read without raising (and unwinding) an error.
  const std::optional<QString> signedIn = currentUidOrNull();
  if (!signedIn || signedIn->trimmed().isEmpty()) co_return 0;
  const QString uid = *signedIn;
  const bool online = co_await network_->isOnline();
  if (online) {
    // Replaying first lets the backend's figure include notices read offline; otherwise the older,
    // higher count would be cached over the local one.
    co_await flushQueuedActions(uid);
    const std::int64_t count = co_await service_->getUnreadCount(uid);
    co_await cacheUnreadCount(uid, count);
    co_return count;
  }
  // The stored count is preferred to counting the list, because the list stops at 60 entries while
  // the backend's count may be higher.
  if (const std::optional<std::int64_t> cached = readCachedUnreadCount(uid)) co_return *cached;
  std::int64_t unread = 0;
  for (const AppNotification& n : readCachedNotifications(uid))
    if (!n.isRead) ++unread;
  // Storing the counted figure turns an unknown count into a known one, so later changes of one
  // have a number to work on.
  co_await cacheUnreadCount(uid, unread);
  co_return unread;
}

QCoro::Task<void> NotificationRepositoryImpl::markAsRead(QString notificationId) {
  const QString uid = requireUid();
  const bool wasUnread = co_await markCachedRead(uid, notificationId);
  // Lowering the count only for a notice that was unread keeps repeated calls harmless: a count of
  // 5 becomes 4 on the first call and stays 4 on the next.
  if (wasUnread) co_await adjustCachedUnreadCount(uid, -1);
  const bool online = co_await network_->isOnline();
  if (online) {
    // Older offline actions go before this one, so the backend receives them in the order the user
    // made them.
    co_await flushQueuedActions(uid);
    co_await service_->markAsRead(notificationId, uid);
    co_return;
  }
  ValueMap action{{QStringLiteral("type"), Value("mark_read")}, {QStringLiteral("notificationId"), Value(notificationId)}};
  co_await queueAction(uid, std::move(action));
}

QCoro::Task<void> NotificationRepositoryImpl::markAllAsRead() {
  const QString uid = requireUid();
  co_await markAllCachedRead(uid);
  co_await cacheUnreadCount(uid, 0);
  const bool online = co_await network_->isOnline();
  if (online) {
    co_await flushQueuedActions(uid);
    // No cut-off is passed for an action made online; the replay of a queued one passes the time
    // it was made.
    co_await service_->markAllAsRead(uid);
    co_return;
  }
  ValueMap action{{QStringLiteral("type"), Value("mark_all_read")}};
  co_await queueAction(uid, std::move(action));
}

QCoro::Task<void> NotificationRepositoryImpl::clearNotifications() {
  const QString uid = requireUid();
  std::vector<AppNotification> none;
  // The cache is emptied before the network is asked, so the list is gone at once for the user,
  // offline as well.
  co_await cacheNotifications(uid, std::move(none));
  co_await cacheUnreadCount(uid, 0);
  const bool online = co_await network_->isOnline();
  if (online) {
    co_await flushQueuedActions(uid);
    co_await service_->clearNotifications(uid);
    co_return;
  }
  ValueMap action{{QStringLiteral("type"), Value("clear")}};
  co_await queueAction(uid, std::move(action));
}

// ---- queue ----

QString NotificationRepositoryImpl::idempotencyKey(const QString& type, const std::optional<QString>& notificationId) {
  // The key names what an action does, so repeats can be recognised: "mark_read" with id "n1"
  // gives "mark_read:n1", while "clear" without an id gives just "clear".
  if (notificationId && !notificationId->isEmpty()) return type + QLatin1Char(':') + *notificationId;
  return type;
}

// Accepts the forms a stored count may have: 2, 2.9 and " 2 " all give 2, while null, other types
// and text such as "abc" give 0.
std::int64_t NotificationRepositoryImpl::parseRetryCount(const Value& value) {
  if (value.isInt()) return value.toInt();
  if (value.isDouble()) {
    const double d = value.toDouble();
    // The finite test must come before the cast, since converting NaN or infinity to an integer is
    // undefined in C++.
    return std::isfinite(d) ? static_cast<std::int64_t>(std::trunc(d)) : 0;
  }
  if (value.isString()) {
    bool ok = false;
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

// Makes an error fit for the queue record: runs of whitespace, line breaks included, become one
// space and the text is cut to 160 characters.
QString NotificationRepositoryImpl::cleanedErrorText(const QString& error) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QString text = error.trimmed();
  text.replace(space, QStringLiteral(" "));
  return text.left(160);
}

// Brings a record to the full set of fields and drops fields not listed here. Values already
// present are kept and only null or absent ones are filled in. For user "u1", a bare "mark_read"
// of "n1" gets the key "mark_read:n1", the id "u1_mark_read:n1", retry count 0 and status
// "pending". An owner already in the record is kept even if it differs from the queue's user, so
// that the replay can detect it.
ValueMap NotificationRepositoryImpl::normalizeQueuedAction(const ValueMap& record, const QString& queueUserId,
                                                           const DateTime& now) {
  const QString nowText = now.toUtc().toIso8601String();
  const QString type = textOrEmpty(record, QStringLiteral("type"));
  const Value& rawId = record.value(QStringLiteral("notificationId"));
  std::optional<QString> notificationId;
  if (!rawId.isNull()) notificationId = textOrEmpty(record, QStringLiteral("notificationId"));
  auto textOr = [&record](const QString& key, const QString& fallback) {
    const Value& v = record.value(key);
    return v.isNull() ? fallback : textOrEmpty(record, key);
  };
  const QString key = textOr(QStringLiteral("idempotencyKey"), idempotencyKey(type, notificationId));
  ValueMap out;
  out.insert(QStringLiteral("id"), textOr(QStringLiteral("id"), queueUserId + QLatin1Char('_') + key));
  out.insert(QStringLiteral("type"), type);
  out.insert(QStringLiteral("ownerUserId"), textOr(QStringLiteral("ownerUserId"), queueUserId));
  out.insert(QStringLiteral("businessId"), textOr(QStringLiteral("businessId"), QString()));
  out.insert(QStringLiteral("notificationId"), notificationId ? Value(*notificationId) : Value());
  out.insert(QStringLiteral("createdAt"), textOr(QStringLiteral("createdAt"), nowText));
  out.insert(QStringLiteral("updatedAt"), textOr(QStringLiteral("updatedAt"), nowText));
  out.insert(QStringLiteral("retryCount"), Value(parseRetryCount(record.value(QStringLiteral("retryCount")))));
  out.insert(QStringLiteral("status"), textOr(QStringLiteral("status"), QStringLiteral("pending")));
  out.insert(QStringLiteral("idempotencyKey"), key);
  if (!record.value(QStringLiteral("lastError")).isNull())
    out.insert(QStringLiteral("lastError"), textOrEmpty(record, QStringLiteral("lastError")));
  return out;
}

std::vector<ValueMap> NotificationRepositoryImpl::readQueue(const QString& uid) const {
  std::vector<ValueMap> out;
  // One time is taken for the whole read, so records without times all get the same one.
  const DateTime at = now();
  for (const ValueMap& raw : readObjectArray(*storage_, CacheKeys::notificationQueue(uid)))
    out.push_back(normalizeQueuedAction(raw, uid, at));
  return out;
}

QCoro::Task<void> NotificationRepositoryImpl::writeQueue(QString uid, std::vector<ValueMap> records) {
  const QString key = CacheKeys::notificationQueue(uid);
  if (records.empty()) {
    // An empty queue is stored as no value instead of an empty array; readObjectArray reads both
    // as empty.
    co_await storage_->writeString(key, std::nullopt);
    co_return;
  }
  co_await storage_->writeString(key, encodeObjects(records));
}

// Adds the action at the end of the user's queue, replacing an earlier one with the same key. The
// gate is held from reading to writing, so a replay cannot write back its older view of the queue
// over the new action.
QCoro::Task<void> NotificationRepositoryImpl::queueAction(QString uid, ValueMap action) {
  co_await queueGate_.enter(uid);
  std::exception_ptr failure;
  try {
    const DateTime at = now();
    const QString nowText = at.toIso8601String();
    ValueMap full = action;
    full.insert(QStringLiteral("ownerUserId"), uid);
    // The creation time later serves as the cut-off for a replayed mark-all or clear, so it must
    // be the moment of the action and not of the replay.
    if (full.value(QStringLiteral("createdAt")).isNull()) full.insert(QStringLiteral("createdAt"), nowText);
    full.insert(QStringLiteral("updatedAt"), nowText);
    const ValueMap record = normalizeQueuedAction(full, uid, at);
    const QString key = record.value(QStringLiteral("idempotencyKey")).toString();
    std::vector<ValueMap> next;
    for (ValueMap& existing : readQueue(uid)) {
      if (existing.value(QStringLiteral("status")).toString() == QLatin1String("completed")) continue;
      // The new record takes the place of the old one but moves to the end: "mark_read:n1",
      // "clear" plus a new "mark_read:n1" becomes "clear", "mark_read:n1". Its retry count starts
      // at 0 again, which also gives an action marked as failed another chance.
      if (existing.value(QStringLiteral("idempotencyKey")).toString() == key) continue;
      next.push_back(std::move(existing));
    }
    next.push_back(record);
    co_await writeQueue(uid, std::move(next));
  } catch (...) {
    // The exception is held back so that the gate is left on both paths before it goes on to the
    // caller. Without that, the user's next queue operation would wait forever.
    failure = std::current_exception();
  }
  queueGate_.leave(uid);
  if (failure) std::rethrow_exception(failure);
}

// Counts one more failed attempt and returns the changed copy. With a limit of 3, counts of 0 and
// 1 become 1 and 2 and stay "pending"; a count of 2 becomes 3 and turns "failed".
ValueMap NotificationRepositoryImpl::queueFailure(const ValueMap& record, const QString& error) const {
  ValueMap out = record;
  const std::int64_t retries = parseRetryCount(record.value(QStringLiteral("retryCount"))) + 1;
  out.insert(QStringLiteral("retryCount"), Value(retries));
  out.insert(QStringLiteral("status"), retries < kMaxAttempts ? QStringLiteral("pending") : QStringLiteral("failed"));
  out.insert(QStringLiteral("updatedAt"), now().toIso8601String());
  out.insert(QStringLiteral("lastError"), cleanedErrorText(error));
  return out;
}

QCoro::Task<void> NotificationRepositoryImpl::flushQueuedActions(QString uid) {
  const bool online = co_await network_->isOnline();
  if (!online) co_return;
  // Spares the gate when there is nothing to do. runQueuedRecords reads the queue again once
  // inside, because another replay may have emptied it during the wait.
  if (readObjectArray(*storage_, CacheKeys::notificationQueue(uid)).empty()) co_return;
  // One replay per user at a time: overlapping replays would run an action
  // twice and the later write of the queue would drop what the other kept.
  co_await queueGate_.enter(uid);
  std::exception_ptr failure;
  try {
    co_await runQueuedRecords(uid);
  } catch (...) {
    failure = std::current_exception();
  }
  queueGate_.leave(uid);
  if (failure) std::rethrow_exception(failure);
}

// Runs the records in stored order and then writes back those that must stay; the ones that
// succeeded are simply not kept. It must be called with the user's gate held, since the single
// write at the end replaces the entire queue.
QCoro::Task<void> NotificationRepositoryImpl::runQueuedRecords(QString uid) {
  const std::vector<ValueMap> records = readQueue(uid);
  if (records.empty()) co_return;
  std::vector<ValueMap> kept;
  for (const ValueMap& record : records) {
    if (record.value(QStringLiteral("status")).toString() == QLatin1String("failed")) {
      // A failed record stays in its place but is not run again, until queueAction replaces it
      // with a new action of the same key.
      kept.push_back(record);
      continue;
    }
    if (record.value(QStringLiteral("ownerUserId")).toString() != uid) {
      // A record of another owner is never sent under this user's id. Each replay counts as a
      // failed attempt, so it ends as "failed" on the third.
      kept.push_back(queueFailure(record, QStringLiteral("owner-scope-mismatch")));
      continue;
    }
    const QString type = record.value(QStringLiteral("type")).toString();
    // An offline clear or mark-all covers what the user saw then, never a
    // notice that arrived after it.
    const std::optional<DateTime> cutOff = parseStoredTime(record.value(QStringLiteral("createdAt")).toString());
    QString error;
    try {
      if (type == QLatin1String("mark_read")) {
        const Value& id = record.value(QStringLiteral("notificationId"));
        // A record without a usable id has nothing to mark; no error is set, so it leaves the
        // queue.
        if (id.isString() && !id.toString().isEmpty()) co_await service_->markAsRead(id.toString(), uid);
      } else if (type == QLatin1String("mark_all_read")) {
        // For a mark-all made offline at 10:00 and replayed at 12:00, the cut-off passed is 10:00.
        // A creation time that cannot be parsed gives no cut-off.
        co_await service_->markAllAsRead(uid, cutOff);
      } else if (type == QLatin1String("clear")) {
        co_await service_->clearNotifications(uid, cutOff);
      } else {
        error = QStringLiteral("missing-executor");
      }
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      // An empty error means success further down, so an exception without a message needs some
      // text or its record would be dropped as done.
      if (error.isEmpty()) error = QStringLiteral("unknown error");
    }
    if (!error.isEmpty()) kept.push_back(queueFailure(record, error));
  }
  co_await writeQueue(uid, std::move(kept));
}

// ---- settings ----

std::optional<NotificationSettings> NotificationRepositoryImpl::settingsFromDocument(
    const backend::DocumentSnapshot& doc) const {
  if (!doc.exists) return std::nullopt;
  return NotificationSettings::fromJson(doc.data);
}

// Tries two business-level documents in turn, then falls back to the defaults; without an active
// business it reads nothing. The result is only returned, so callers do the caching.
QCoro::Task<NotificationSettings> NotificationRepositoryImpl::legacyOrDefaultSettings() {
  const QString businessId = storage_->activeBusinessId().value_or(QString());
  if (businessId.isEmpty()) co_return NotificationSettings{};
  const backend::DocumentReference older =
      store_->doc(QStringLiteral("businesses/%1/settings/notifications").arg(businessId));
  const backend::DocumentSnapshot olderDoc = co_await older.get();
  if (auto found = settingsFromDocument(olderDoc)) co_return *found;
  const backend::DocumentReference oldest =
      store_->doc(QStringLiteral("businesses/%1/notification_settings/main").arg(businessId));
  const backend::DocumentSnapshot oldestDoc = co_await oldest.get();
  if (auto found = settingsFromDocument(oldestDoc)) co_return *found;
  co_return NotificationSettings{};
}

QCoro::Task<void> NotificationRepositoryImpl::cacheSettings(QString uid, NotificationSettings settings) {
  const QString key = CacheKeys::notificationSettings(uid);
  co_await storage_->writeString(key, json::encodeToString(Value(settings.toCacheJson())));
}

// Although it reads, this may also write: settings found under the legacy key are stored under the
// current one, so the next read finds them there. The legacy key is tried only if the current one
// has no value at all. Blank or unreadable text gives the defaults and is not overwritten.
QCoro::Task<NotificationSettings> NotificationRepositoryImpl::readCachedSettings(QString uid) {
  std::optional<QString> text = storage_->readString(CacheKeys::notificationSettings(uid));
  if (!text) text = storage_->readString(LocalStorageKeys::notificationSettingsLegacy(uid));
  if (!text || text->trimmed().isEmpty()) co_return NotificationSettings{};
  std::optional<NotificationSettings> settings;
  try {
    const Value decoded = json::decode(*text);
    if (decoded.isMap()) settings = NotificationSettings::fromJson(decoded.asMap());
  } catch (const std::exception& e) {
    qWarning().noquote() << "Unreadable cached notification settings:" << e.what();
  }
  if (!settings) co_return NotificationSettings{};
  co_await cacheSettings(uid, *settings);
  co_return *settings;
}

QCoro::Task<NotificationSettings> NotificationRepositoryImpl::getSettings() {
  const QString uid = requireUid();
  const bool online = co_await network_->isOnline();
  if (!online) {
    NotificationSettings cached = co_await readCachedSettings(uid);
    co_return cached;
  }
  const backend::DocumentReference ref = store_->doc(QStringLiteral("users/%1/settings/notifications").arg(uid));
  const backend::DocumentSnapshot doc = co_await ref.get();
  std::optional<NotificationSettings> settings = settingsFromDocument(doc);
  // The user's own document wins; the business-level lookup costs further reads and runs only when
  // that document does not exist.
  if (!settings) settings = co_await legacyOrDefaultSettings();
  co_await cacheSettings(uid, *settings);
  co_return *settings;
}

QCoro::Task<void> NotificationRepositoryImpl::saveSettings(NotificationSettings settings) {
  const QString uid = requireUid();
  const bool online = co_await network_->isOnline();
  // Settings are not queued like read actions: an offline save is refused and leaves the cached
  // copy as it was.
  if (!online)
    throw AppException(QStringLiteral("Go online to update notification settings."), QStringLiteral("network-offline"));
  settings.updatedAt = now();
  const backend::DocumentReference ref = store_->doc(QStringLiteral("users/%1/settings/notifications").arg(uid));
  co_await ref.set(settings.toJson(), backend::SetOptions::mergeAll());
  // The local copy follows the backend write, so a write that throws leaves the previous settings
  // in the cache.
  co_await cacheSettings(uid, settings);
}

backend::ListenerRegistration NotificationRepositoryImpl::watchSettings(
    std::function<void(const NotificationSettings&)> onNext, NotificationErrorListener onError) {
  const QString uid = requireUid();
  struct Watch {
    bool alive = true;
    backend::ListenerRegistration live;
  };
  auto watch = std::make_shared<Watch>();
  using Next = std::function<void(const NotificationSettings&)>;
  auto start = [](std::shared_ptr<NotificationRepositoryImpl> self, QString owner, std::shared_ptr<Watch> w, Next next,
                  NotificationErrorListener fail) -> QCoro::Task<void> {
    // Stays false if the network check throws, which leads to the cached settings below.
    bool online = false;
    try {
      online = co_await self->network_->isOnline();
    } catch (...) {
    }
    if (!w->alive) co_return;
    if (!online) {
      std::exception_ptr failure;
      NotificationSettings cached;
      try {
        cached = co_await self->readCachedSettings(owner);
      } catch (...) {
        failure = std::current_exception();
      }
      // Reading the cache may suspend for its write-back, so the watch may have been removed in
      // the meantime; neither listener may be called then.
      if (!w->alive) co_return;
      if (failure) {
        if (fail) fail(failure);
      } else {
        next(cached);
      }
      co_return;
    }
    std::weak_ptr<NotificationRepositoryImpl> weak = self;
    const backend::DocumentReference ref = self->store_->doc(QStringLiteral("users/%1/settings/notifications").arg(owner));
    w->live = ref.onSnapshot(
        [weak, owner, w, next, fail](const backend::DocumentSnapshot& doc) {
          auto repo = weak.lock();
          if (!repo || !w->alive) return;
          auto deliver = [](std::shared_ptr<NotificationRepositoryImpl> r, QString u, backend::DocumentSnapshot snapshot,
                            std::shared_ptr<Watch> ww, Next n, NotificationErrorListener f) -> QCoro::Task<void> {
            std::exception_ptr failure;
            NotificationSettings settings;
            try {
              std::optional<NotificationSettings> found = r->settingsFromDocument(snapshot);
              // Without a user document, each snapshot repeats the business-level lookup, so the
              // listener still gets full settings instead of nothing.
              if (!found) found = co_await r->legacyOrDefaultSettings();
              settings = *found;
              co_await r->cacheSettings(u, settings);
            } catch (...) {
              failure = std::current_exception();
            }
            if (!ww->alive) co_return;
            if (failure) {
              if (f) f(failure);
              co_return;
            }
            n(settings);
          };
          fireAndForget(deliver(repo, owner, doc, w, next, fail), QStringLiteral("Notification settings delivery"));
        },
        [w, fail](const BackendException& e) {
          if (w->alive && fail) fail(std::make_exception_ptr(e));
        });
  };
  // shared_from_this requires that a shared_ptr owns the repository. The task holds that pointer
  // while it runs, so the object cannot vanish between its suspensions.
  fireAndForget(start(shared_from_this(), uid, watch, std::move(onNext), std::move(onError)),
                QStringLiteral("Notification settings watch"));
  return backend::ListenerRegistration([watch] {
    watch->alive = false;
    watch->live.remove();
  });
}

// ---- order notices ----

std::int64_t NotificationPriorities::fromLabel(const QString& label) {
  // Trimming and lowering come first, so " HIGH " gives 3; an empty label gives 2.
  const QString l = label.trimmed().toLower();
  if (l == QLatin1String("low")) return 1;
  if (l == QLatin1String("high")) return 3;
  if (l == QLatin1String("critical")) return 4;
  return 2;
}

// Builds the notice from its arguments alone, without storage or network, so the same request and
// time give the same notice. The receiver takes the side named by viewType and the sender the
// other: with "retailer", receiver "b1" and sender "b2", the retailer is "b1" and the wholesaler
// "b2".
AppNotification NotificationRepository::buildOrderNotification(const OrderNotificationRequest& request,
                                                               const DateTime& now) {
  const bool toRetailer = request.viewType == QLatin1String("retailer");
  const bool toWholesaler = request.viewType == QLatin1String("wholesaler");
  // A blank order number falls back to the order id, so the notice data has something to refer to
  // the order by.
  const QString number = request.orderNumber.trimmed().isEmpty() ? request.orderId : request.orderNumber.trimmed();
  AppNotification n;
  // The id follows from order and type, so a repeat for order "o1" and type "placed" is again
  // "o1_placed" and replaces the cached copy instead of adding a second one.
  n.notificationId = request.orderId + QLatin1Char('_') + request.type;
  n.uid = request.receiverOwnerUid;
  n.type = request.type;
  n.title = request.title;
  n.body = request.body;
  n.setData(ValueMap{
      {QStringLiteral("orderId"), request.orderId},
      {QStringLiteral("orderNumber"), number},
      {QStringLiteral("retailerBusinessId"), toRetailer ? request.receiverBusinessId : request.senderBusinessId},
      {QStringLiteral("wholesalerBusinessId"), toWholesaler ? request.receiverBusinessId : request.senderBusinessId},
      {QStringLiteral("viewType"), request.viewType},
      {QStringLiteral("status"), request.status}});
  n.isRead = false;
  n.createdAt = now.toUtc();
  n.businessId = request.receiverBusinessId;
  n.orderId = request.orderId;
  n.targetScreen = RouteConstants::orderDetailsByIdLocationForNotification(request.receiverBusinessId, request.orderId,
                                                                           request.viewType);
  n.priority = NotificationPriorities::fromLabel(request.priorityLabel);
  n.senderBusinessId = request.senderBusinessId;
  n.receiverBusinessId = request.receiverBusinessId;
  return n;
}

QCoro::Task<void> NotificationRepository::createOrderNotification(OrderNotificationRequest request) {
  // This base class holds no clock, so the time comes from the default clock and not from one
  // given to the implementation. A fixed time can be passed to buildOrderNotification directly.
  const AppNotification notice = buildOrderNotification(request, DateTime(defaultClock().now()));
  QCoro::Task<void> writing = createNotification(notice, request.receiverOwnerUid);
  co_await writing;
}

}  // namespace zk
