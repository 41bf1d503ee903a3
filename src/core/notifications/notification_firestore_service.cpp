/*
 * Reads, writes and clears the notices in one user's inbox. The live listener and the paged read
 * use the same newest-first query and pass their documents through readNotifications, while the
 * unread count and the bulk calls work on the documents as stored. The bulk calls repeat one query
 * and commit a batch each time, counting on the commit to take the handled documents out of that
 * query's result.
 */
#include "core/notifications/notification_firestore_service.h"

#include <QDebug>

#include "platform/errors.h"

namespace zk {

backend::CollectionReference NotificationFirestoreService::inbox(const QString& uid) const {
  return store_->collection(QStringLiteral("users/%1/notifications").arg(uid));
}

QCoro::Task<void> NotificationFirestoreService::createNotification(AppNotification notification, QString uid) {
  notification.uid = uid;
  const backend::DocumentReference ref = store_->doc(
      QStringLiteral("users/%1/notifications/%2").arg(uid, notification.notificationId));
  ValueMap data = notification.toJson();
  co_await ref.set(std::move(data), backend::SetOptions::mergeAll());
}

std::vector<AppNotification> NotificationFirestoreService::readNotifications(
    const std::vector<backend::DocumentSnapshot>& docs) {
  std::vector<AppNotification> out;
  out.reserve(docs.size());
  for (const backend::DocumentSnapshot& doc : docs) {
    if (isDemoId(doc.id)) continue;
    // users/{uid}/notifications/{id}: the owner is the second segment.
    const QStringList segments = doc.path.split(QLatin1Char('/'));
    ValueMap data = doc.data;
    // The id and owner come from where the document lies, so a notice whose fields lack them can
    // still be read. users/u1/notifications/n7 gives the owner u1.
    data.insert(QStringLiteral("notificationId"), doc.id);
    if (segments.size() >= 2) data.insert(QStringLiteral("uid"), segments.at(1));
    try {
      out.push_back(AppNotification::fromJson(data));
    } catch (const std::exception& e) {
      // One broken notice must not hide the whole inbox.
      qWarning().noquote() << QStringLiteral("Skipped unreadable notification %1: %2").arg(doc.path, QString::fromUtf8(e.what()));
    }
  }
  return out;
}

backend::ListenerRegistration NotificationFirestoreService::watchNotifications(
    const QString& uid, std::function<void(const std::vector<AppNotification>&)> onNext, backend::ErrorListener onError) {
  const backend::Query query = inbox(uid).orderBy(QStringLiteral("createdAt"), true).limit(kPageSize);
  // The callback is moved into the lambda because it is called long after this method returns.
  // readNotifications is static, so the lambda needs no pointer to the service.
  return query.onSnapshot(
      [onNext = std::move(onNext)](const backend::QuerySnapshot& snapshot) { onNext(readNotifications(snapshot.docs)); },
      std::move(onError));
}

QCoro::Task<NotificationPage> NotificationFirestoreService::getNotificationsPage(
    QString uid, std::optional<backend::DocumentSnapshot> lastDocument) {
  backend::Query query = inbox(uid).orderBy(QStringLiteral("createdAt"), true).limit(kPageSize);
  if (lastDocument) query = query.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await query.get();
  NotificationPage page;
  page.notifications = readNotifications(snapshot.docs);
  // The cursor is the last document of the query, not the last notice kept, so a page made up
  // wholly of demo documents still moves forward.
  page.lastDocument = snapshot.docs.empty() ? lastDocument : std::optional(snapshot.docs.back());
  // Counts documents before filtering: 30 documents with 4 demo ones give 26 notices and hasMore
  // true. If exactly 30 were left, the next page comes back empty with hasMore false.
  page.hasMore = snapshot.size() == kPageSize;
  co_return page;
}

QCoro::Task<std::int64_t> NotificationFirestoreService::getUnreadCount(QString uid) {
  const backend::Query query = inbox(uid).where(QStringLiteral("isRead"), "==", Value(false));
  const std::int64_t count = co_await query.count();
  co_return count;
}

QCoro::Task<void> NotificationFirestoreService::markAsRead(QString notificationId, QString uid) {
  const backend::DocumentReference ref =
      store_->doc(QStringLiteral("users/%1/notifications/%2").arg(uid, notificationId));
  bool missing = false;
  try {
    ValueMap fields{{QStringLiteral("isRead"), Value(true)}};
    // An update fails on a missing document, where a merge write would create one holding nothing
    // but isRead.
    co_await ref.update(std::move(fields));
  } catch (const BackendException& e) {
    // Other failures, such as a refused or unreachable store, still go to the caller.
    if (e.code() != QLatin1String("not-found")) throw;
    missing = true;
  }
  if (missing) qDebug().noquote() << "Notification already gone, nothing to mark:" << notificationId;
}

QCoro::Task<void> NotificationFirestoreService::markAllAsRead(QString uid, std::optional<DateTime> createdAtOrBefore) {
  backend::Query query = inbox(uid).where(QStringLiteral("isRead"), "==", Value(false));
  if (createdAtOrBefore) query = query.where(QStringLiteral("createdAt"), "<=", Value(createdAtOrBefore->toTimestamp()));
  query = query.limit(kBatchSize);
  // No cursor is needed: a notice marked read no longer fits the isRead filter, so the same query
  // brings the next ones. 1200 unread notices take rounds of 500, 500 and 200, and the short round
  // ends the loop.
  for (;;) {
    const backend::QuerySnapshot snapshot = co_await query.get();
    if (snapshot.empty()) break;
    backend::WriteBatch batch = store_->batch();
    for (const backend::DocumentSnapshot& doc : snapshot.docs)
      batch.set(store_->doc(doc.path), ValueMap{{QStringLiteral("isRead"), Value(true)}}, backend::SetOptions::mergeAll());
    // Each batch is committed on its own. A failure part way leaves the earlier batches marked,
    // and a new call goes on with what is still unread.
    co_await batch.commit();
    if (snapshot.size() < kBatchSize) break;
  }
}

QCoro::Task<void> NotificationFirestoreService::clearNotifications(QString uid, std::optional<DateTime> createdAtOrBefore) {
  // There is no isRead filter here, so read, unread and demo documents are all removed.
  backend::Query query = inbox(uid);
  if (createdAtOrBefore) query = query.where(QStringLiteral("createdAt"), "<=", Value(createdAtOrBefore->toTimestamp()));
  query = query.limit(kBatchSize);
  // Removed documents leave the query, so repeating it reaches the rest. With exactly 500 notices
  // the first round is full, and a second, empty read ends the loop.
  for (;;) {
    const backend::QuerySnapshot snapshot = co_await query.get();
    if (snapshot.empty()) break;
    backend::WriteBatch batch = store_->batch();
    for (const backend::DocumentSnapshot& doc : snapshot.docs) batch.remove(store_->doc(doc.path));
    co_await batch.commit();
    if (snapshot.size() < kBatchSize) break;
  }
}

}  // namespace zk
