/*
 * Turns stock changes, sync troubles and an ended session into inbox notices and desktop toasts,
 * and holds back repeats with marks kept in local storage. A notice passes the user's settings and
 * its mark, is recorded through the repository, is then toasted, and last of all its mark is
 * written. The ended-session notice has neither settings nor mark in its way. The bootstrap
 * provider at the end feeds the service: it subscribes to the live inbox and to the sync status,
 * and the free function before it decides which status changes count. The bootstrap's callbacks
 * hold the service weakly and start its coroutines without awaiting them.
 */
#include "core/notifications/notification_service.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>

#include "core/constants/route_constants.h"
#include "core/notifications/notice_text.h"
#include "core/notifications/notification_firestore_service.h"
#include "core/providers/account_session_providers.h"
#include "core/sync/sync_status_provider.h"
#include "platform/async/fire_and_forget.h"
#include "platform/value/json.h"

namespace zk {
namespace {

QString sha256Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString lowStockKey(const QString& businessId) { return LocalStorageKeys::lowStockAlerted(businessId); }

}  // namespace

// Reads the clock given to the constructor, so with a substituted clock the notice stamps, the
// session notice ids and the day in the sync keys all follow it.
DateTime NotificationService::now() const { return DateTime::fromMicrosecondsSinceEpoch(clock_->nowMicros(), true); }

// The signed-in user of the auth backend wins; the id in local storage is the fallback when there
// is no backend or nobody is signed in to it. An empty id counts as none in both places, so
// callers only test whether a value is present.
std::optional<QString> NotificationService::currentUid() const {
  if (auth_) {
    if (const std::optional<AuthUser> user = auth_->currentUser(); user && !user->uid.isEmpty()) return user->uid;
  }
  if (storage_) {
    if (std::optional<QString> stored = storage_->currentUserId(); stored && !stored->isEmpty()) return stored;
  }
  return std::nullopt;
}

std::optional<QString> NotificationService::activeBusinessId() const {
  if (!storage_) return std::nullopt;
  std::optional<QString> id = storage_->activeBusinessId();
  // An empty id is turned into none, which lets callers treat a present value as usable.
  if (id && id->isEmpty()) return std::nullopt;
  return id;
}

QCoro::Task<void> NotificationService::initialize() {
  if (toasts_) co_await toasts_->initialize();
}

// Does nothing without a toast service, so callers need not check for one. The notice is taken by
// value because the coroutine frame must own it while the call is suspended.
QCoro::Task<void> NotificationService::toast(AppNotification notice) {
  if (!toasts_) co_return;
  // The notice is stored as written; the toast reads in the language shown.
  const NoticeText shown = noticeText(notice);
  co_await toasts_->show(shown.title, shown.body, notice.targetScreen, notice.priority);
}

// Builds the notice without touching storage or settings; the caller decides whether it is due.
AppNotification NotificationService::lowStockNotice(const Product& product, const DateTime& now) {
  AppNotification n;
  // The id depends only on the business and the product, so a later notice for the same product
  // carries the same id. Business b1 and product p7 give low_stock_b1_p7.
  n.notificationId = QStringLiteral("low_stock_%1_%2").arg(product.businessId, product.productId);
  n.type = QStringLiteral("low_stock");
  n.title = QStringLiteral("Low stock: ") + product.name;
  // All three values go into one arg call, which fills the places in a single pass: a unit that
  // itself contains %1 or %3 is left as it is. Stock 3, unit pcs and minimum 5 read "3 pcs left.
  // Minimum alert is 5."
  n.body = QStringLiteral("%1 %2 left. Minimum alert is %3.")
               .arg(QString::number(product.currentStock), product.unit, QString::number(product.minimumStockAlert));
  n.setData(ValueMap{{QStringLiteral("productId"), Value(product.productId)},
                     {QStringLiteral("productName"), Value(product.name)},
                     {QStringLiteral("currentStock"), Value(product.currentStock)},
                     {QStringLiteral("minimumStockAlert"), Value(product.minimumStockAlert)}});
  n.businessId = product.businessId;
  n.targetScreen = RouteConstants::productDetailsLocation(product.productId);
  n.priority = 3;
  n.isRead = false;
  n.createdAt = now.toUtc();
  return n;
}

// Keeps one JSON list of alerted product ids per business in local storage. Being in the list
// means the low-stock notice was already raised; leaving the low range takes the product out and
// arms the alert again.
QCoro::Task<void> NotificationService::handleProductStockSnapshot(Product product) {
  if (!repository_) co_return;
  const NotificationSettings settings = co_await repository_->getSettings();
  if (!settings.lowStockAlerts || !settings.inAppEnabled) co_return;
  // Reaching the minimum already counts as low: with a minimum of 5, a stock of 5 is low and 6 is
  // not.
  const bool low = product.currentStock <= product.minimumStockAlert;
  const QString key = lowStockKey(product.businessId);
  QStringList alerted;
  // Absent or blank text, or JSON that is not a list, leaves the list empty, as if no product had
  // been alerted yet.
  if (const std::optional<QString> text = storage_->readString(key); text && !text->trimmed().isEmpty()) {
    const Value decoded = json::decode(*text);
    if (decoded.isList()) {
      // An element that is not a string is turned back into its JSON text, so it can still be
      // compared with a product id and survives the next write.
      for (const Value& v : decoded.asList()) alerted << (v.isString() ? v.toString() : json::encodeToString(v));
    }
  }
  // The lambda captures nothing and takes its arguments by value: a coroutine keeps its parameters
  // in its own frame, while captures would stay in the lambda object.
  auto writeSet = [](std::shared_ptr<LocalStorageService> storage, QString k, QStringList ids) -> QCoro::Task<void> {
    ValueList list;
    for (const QString& id : ids) list.emplace_back(id);
    co_await storage->writeString(k, json::encodeToString(Value(std::move(list))));
  };
  if (!low) {
    // Storage is written only if the product was really in the list, so an ordinary change of a
    // well-stocked product costs no write.
    if (alerted.removeAll(product.productId) > 0) co_await writeSet(storage_, key, alerted);
    co_return;
  }
  if (alerted.contains(product.productId)) co_return;
  // The user is looked up only once a notice is due. A missing user is thrown to the caller,
  // unlike a failed recording, which is logged below and ends the call quietly.
  const std::optional<QString> uid = currentUid();
  if (!uid) throw AppException(QStringLiteral("Please sign in again to view notifications."), QStringLiteral("missing-auth-user"));
  const AppNotification notice = lowStockNotice(product, now());
  // Only a recorded notice marks the product; a failed one is tried again
  // at the next stock change.
  bool recorded = true;
  try {
    co_await repository_->createNotification(notice, *uid, false);
  } catch (const std::exception& e) {
    recorded = false;
    qWarning().noquote() << "Low-stock notice not recorded:" << e.what();
  }
  if (!recorded) co_return;
  if (settings.pushEnabled) co_await toast(notice);
  alerted << product.productId;
  co_await writeSet(storage_, key, alerted);
}

// Reduces text to lower-case letters, digits, dots and single dashes. No underscore survives,
// which leaves it free as the separator between the parts of the sync key. For example "
// Net_Error: 5" becomes net-error-5.
QString NotificationService::safeToken(const QString& text) {
  static const QRegularExpression other(QStringLiteral("[^a-z0-9.\\-]"));
  static const QRegularExpression dashes(QStringLiteral("-+"));
  QString t = text.trimmed().toLower();
  t.replace(QLatin1Char('_'), QLatin1Char('-'));
  t.replace(other, QStringLiteral("-"));
  t.replace(dashes, QStringLiteral("-"));
  return t;
}

// Names one kind of sync issue for one user, business and UTC day. The day is part of the key, so
// the same error at 23:59 and at 00:01 UTC gives two keys and may be notified twice. User and
// business enter only as the first 16 hex digits of their joint hash, which keeps the key short
// and the plain ids out of it.
QString NotificationService::syncIssueSignatureKey(const QString& errorClass, const QString& errorCode,
                                                   const QString& uid, const QString& businessId,
                                                   const DateTime& nowUtc) {
  const QStringList parts{safeToken(QStringLiteral("syncManager")), safeToken(errorClass), safeToken(errorCode),
                          sha256Hex(uid + QLatin1Char('|') + businessId).left(16),
                          nowUtc.toUtc().toQDateTime().toUTC().date().toString(QStringLiteral("yyyyMMdd"))};
  return kSyncIssuePrefix + parts.join(QLatin1Char('_'));
}

// The same key gives the same id, so a second attempt for the same issue on the same day reuses
// the notice id of the first.
QString NotificationService::syncIssueNoticeId(const QString& signatureKey) {
  return QStringLiteral("sync_error_") + sha256Hex(signatureKey).left(20);
}

// Gives the message with its white space collapsed, or the error code when the message is empty,
// holds a slash or is longer than 80 characters. A text of exactly 80 is still kept.
QString NotificationService::safeSyncIssueDetail(const std::optional<QString>& errorMessage, const QString& errorCode) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QString text = errorMessage.value_or(QString()).trimmed();
  text.replace(space, QStringLiteral(" "));
  if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.size() > 80) return errorCode;
  return text;
}

// The error message is left out, so two states that differ only in their wording compare as equal.
QString NotificationService::syncIssueSignature(const SyncStatusState& state) {
  return QStringList{syncStatusName(state.status), state.errorClass.value_or(QString()), state.errorCode.value_or(QString()),
                     state.shouldNotifyUser ? QStringLiteral("true") : QStringLiteral("false")}
      .join(QLatin1Char('|'));
}

// Needs a user, an active business and a repository, and otherwise returns without a sign. Errors
// from the repository or the toast pass to whoever awaits the task.
QCoro::Task<void> NotificationService::notifySyncIssue(std::optional<QString> errorMessage, QString errorClass,
                                                       QString errorCode) {
  const std::optional<QString> uid = currentUid();
  const std::optional<QString> businessId = activeBusinessId();
  if (!uid || !businessId || !repository_) co_return;
  const NotificationSettings settings = co_await repository_->getSettings();
  if (!settings.adminAnnouncements || !settings.inAppEnabled) co_return;
  const DateTime at = now();
  const QString key = syncIssueSignatureKey(errorClass, errorCode, *uid, *businessId, at);
  // The mere presence of the key is the mark; the time stored under it is not read here.
  if (storage_->readString(key)) co_return;
  AppNotification n;
  n.notificationId = syncIssueNoticeId(key);
  n.type = QStringLiteral("sync_error");
  n.title = kSyncIssueTitle;
  n.body = kSyncIssueBody;
  n.setData(ValueMap{{QStringLiteral("module"), Value("syncManager")},
                     {QStringLiteral("errorCode"), Value(errorCode)},
                     {QStringLiteral("errorClass"), Value(errorClass)},
                     {QStringLiteral("details"), Value(safeSyncIssueDetail(errorMessage, errorCode))}});
  n.businessId = *businessId;
  n.targetScreen = QStringLiteral("/dashboard");
  n.priority = 3;
  n.createdAt = at;
  co_await repository_->createNotification(n, *uid, false);
  if (settings.pushEnabled) co_await toast(n);
  // Written last, so an exception while recording leaves no mark and the next report of the issue
  // is tried again.
  co_await storage_->writeString(key, at.toIso8601String());
}

// Deletes the marks by their common prefix, for all users, businesses and days. After that an
// issue already notified today can be notified again.
QCoro::Task<void> NotificationService::clearSyncIssueDedupState() {
  if (!storage_) co_return;
  QStringList prefixes;
  prefixes << kSyncIssuePrefix;
  co_await storage_->deleteKeysWithPrefixes(prefixes);
}

QCoro::Task<void> NotificationService::notifySessionInvalid() {
  const std::optional<QString> uid = currentUid();
  const std::optional<QString> businessId = activeBusinessId();
  AppNotification n;
  const DateTime at = now();
  // The time in milliseconds makes the id differ from one ended session to the next, where the
  // low-stock and sync ids repeat on purpose.
  n.notificationId = QStringLiteral("session_invalid_") + QString::number(at.millisecondsSinceEpoch());
  n.type = QStringLiteral("session_invalid");
  n.title = kSessionEndedTitle;
  n.body = kSessionEndedBody;
  n.businessId = businessId.value_or(QString());
  n.targetScreen = QStringLiteral("/login");
  n.priority = 4;
  n.createdAt = at;
  // The inbox entry needs both ids and a repository. The toast below depends on none of them, so a
  // user whose ids are already gone is still told.
  if (uid && businessId && repository_) co_await repository_->createNotification(n, *uid, false);
  if (toasts_) {
    const NoticeText shown = noticeText(n);
    co_await toasts_->show(shown.title, shown.body, QStringLiteral("/login"), 4);
  }
}

// Records nothing, because the notice is already in the inbox it came from.
QCoro::Task<void> NotificationService::toastArrivedNotice(AppNotification notice) {
  if (!repository_) co_return;
  const NotificationSettings settings = co_await repository_->getSettings();
  if (settings.pushEnabled) co_await toast(std::move(notice));
}

// Compares the list with the ids of the list before. If the first list holds new unread order
// notices A and B, both are returned; if the next holds C and A, only C is.
std::vector<AppNotification> ArrivedOrderNotices::take(const std::vector<AppNotification>& list) {
  std::vector<AppNotification> arrived;
  QSet<QString> listed;
  for (const AppNotification& n : list) {
    // The id is noted before the filters, so a notice passed over now, for instance because it was
    // read, is not picked from the next list either.
    listed.insert(n.notificationId);
    if (listed_.contains(n.notificationId) || n.isRead || !n.isOrderNotification()) continue;
    if (n.createdAt.isBefore(since_)) continue;
    arrived.push_back(n);
  }
  // The ids are replaced, not added to, so the set stays no larger than the last list.
  listed_ = std::move(listed);
  return arrived;
}

void handleSyncStatusChange(const std::shared_ptr<NotificationService>& service,
                            const std::optional<SyncStatusState>& previous, const SyncStatusState& next) {
  // Only the step into synced clears the marks, or a first status that is already synced. A
  // repeated synced falls through and ends at the checks below.
  if (next.status == SyncStatus::synced && (!previous || previous->status != SyncStatus::synced)) {
    fireAndForget(service->clearSyncIssueDedupState(), QStringLiteral("Clearing the sync-issue marks"));
    return;
  }
  if (!next.shouldNotifyUser) return;
  // Stops repeats that follow one another directly. If another status comes between two equal
  // errors, this check lets the second through, and the stored day key in notifySyncIssue holds it
  // back.
  if (previous && NotificationService::syncIssueSignature(*previous) == NotificationService::syncIssueSignature(next))
    return;
  if (next.status != SyncStatus::error && next.status != SyncStatus::conflict) return;
  // Not awaited: a failure reaches the handler of unawaited errors.
  fireAndForget(service->notifySyncIssue(next.errorMessage, next.errorClass.value_or(QStringLiteral("persistentTechnical")),
                                         next.errorCode.value_or(QStringLiteral("unknown-sync-error"))),
                QStringLiteral("Sync-issue notice"));
}

const Provider<bool> notificationBootstrapProvider{QStringLiteral("notificationBootstrap"), [](Ref& ref) {
  const AccountSessionState session = ref.watchState(accountSessionProvider);
  std::shared_ptr<NotificationService> service = ref.watch(notificationServiceProvider);
  std::shared_ptr<FcmTokenService> tokens = ref.watch(fcmTokenServiceProvider);
  if (session.isReady()) {
    const AccountScope& scope = *session.scope;
    fireAndForget(service->initialize(), QStringLiteral("Desktop toasts"));
    fireAndForget(tokens->saveToken(scope.businessId, scope.businessType, scope.userId), QStringLiteral("Push token"));
    // The watch has its own try block, so a failure to start it does not keep the sync status
    // below from being followed.
    try {
      // Without push messages on the desktop, an order notice written by the
      // other business's program is seen in the live inbox and toasted here.
      // The watch begins once the session is ready, which may be just after
      // the notice came, and two devices' clocks differ a little: a notice
      // stamped up to two minutes before the watch began still counts as new.
      auto arrivals = std::make_shared<ArrivedOrderNotices>(
          DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros() - 120LL * 1000 * 1000, true));
      // The stored callback must not keep the service alive after its provider lets it go; it
      // locks the pointer on each list instead.
      std::weak_ptr<NotificationService> weak = service;
      ref.own(ref.watch(notificationRepositoryProvider)
                  ->watchNotifications(
                      NotificationFirestoreService::kPageSize,
                      [weak, arrivals](const std::vector<AppNotification>& list) {
                        auto live = weak.lock();
                        // take returns a fresh vector by value, so its elements may be moved from.
                        for (AppNotification& n : arrivals->take(list)) {
                          if (live) fireAndForget(live->toastArrivedNotice(std::move(n)), QStringLiteral("Order notice toast"));
                        }
                      },
                      [](std::exception_ptr) {}));
    } catch (const std::exception& e) {
      qDebug().noquote() << "Arriving notices not watched:" << e.what();
    }
  }
  try {
    std::shared_ptr<AsyncState<SyncStatusState>> status = ref.watch(syncStatusProvider);
    auto previous = std::make_shared<std::optional<SyncStatusState>>();
    // Starts from the status already known, so a synced value that merely repeats it is not taken
    // for a step into synced.
    if (const SyncStatusState* current = status->state().valueOrNull()) *previous = *current;
    std::weak_ptr<NotificationService> weak = service;
    ref.own(status->subscribe([weak, previous](const AsyncValue<SyncStatusState>& value) {
      const SyncStatusState* next = value.valueOrNull();
      auto live = weak.lock();
      // A value without data, such as loading or an error, is skipped and leaves the remembered
      // status unchanged.
      if (!next || !live) return;
      // Copied out before the slot is overwritten, since the comparison needs both the old and the
      // new status.
      const std::optional<SyncStatusState> before = *previous;
      *previous = *next;
      handleSyncStatusChange(live, before, *next);
    }));
  } catch (const std::exception& e) {
    qDebug().noquote() << "Sync-issue notices not started:" << e.what();
  }
  // The value carries no result: it is also true after a failure caught above. The provider is
  // read for its effects.
  return true;
}};

}  // namespace zk
