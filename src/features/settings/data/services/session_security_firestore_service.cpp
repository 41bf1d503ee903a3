/*
 * Lists a user's active sessions and signs devices out by marking their session documents
 * inactive. The watch queries the active documents, sorts them for display and passes on the whole
 * list with each snapshot. Both sign-outs go through markInactive, which queries the same active
 * set, writes the marks in batches and then tells the sign-in backend, if there is one, to end its
 * other sessions.
 */
#include "features/settings/data/services/session_security_firestore_service.h"

#include <algorithm>

#include "features/settings/domain/entities/security_value_readers.h"

namespace zk {

backend::CollectionReference SessionSecurityFirestoreService::sessionsRef(const QString& uid) const {
  return store_->collection(QStringLiteral("users/%1/sessions").arg(uid));
}

// Gives the sort rank, lower first: "Android" gives 0, "WINDOWS" gives 1. Null, non-text and other
// values give 2.
int SessionSecurityFirestoreService::deviceTypeOrder(const Value& deviceType) {
  if (deviceType.isNull()) return 2;
  // The rank reads the stored text as it is, untrimmed.
  const QString type = (deviceType.isString() ? deviceType.toString() : QString()).toLower();
  if (type == QStringLiteral("android")) return 0;
  if (type == QStringLiteral("windows")) return 1;
  return 2;
}

void SessionSecurityFirestoreService::sortSessions(std::vector<SessionDocument>& sessions) {
  // The stable sort keeps the snapshot's order for sessions that compare equal, so such rows do
  // not swap places between updates of the same list.
  std::stable_sort(sessions.begin(), sessions.end(), [](const SessionDocument& a, const SessionDocument& b) {
    const int rankA = deviceTypeOrder(a.data.value(QStringLiteral("deviceType")));
    const int rankB = deviceTypeOrder(b.data.value(QStringLiteral("deviceType")));
    if (rankA != rankB) return rankA < rankB;
    const auto timeA = security_values::instant(a.data.value(QStringLiteral("lastActiveAt")));
    const auto timeB = security_values::instant(b.data.value(QStringLiteral("lastActiveAt")));
    // The comparison must stay strict: equal times answer false both ways, as std::stable_sort
    // requires.
    if (timeA && timeB) return *timeA > *timeB;
    // A session with a time precedes one without; if both lack one, neither comes first.
    return timeA.has_value() && !timeB.has_value();
  });
}

backend::ListenerRegistration SessionSecurityFirestoreService::watchActiveSessions(
    const QString& uid, std::function<void(const std::vector<SessionDocument>&)> onNext,
    backend::ErrorListener onError) {
  return sessionsRef(uid)
      .where(QStringLiteral("isActive"), "==", Value(true))
      .onSnapshot(
          [onNext = std::move(onNext)](const backend::QuerySnapshot& snapshot) {
            std::vector<SessionDocument> sessions;
            sessions.reserve(snapshot.docs.size());
            for (const auto& doc : snapshot.docs) sessions.push_back({doc.id, doc.data});
            sortSessions(sessions);
            onNext(sessions);
          },
          std::move(onError));
}

QCoro::Task<int> SessionSecurityFirestoreService::logoutOtherDevices(QString currentSessionId, QString uid) {
  const int marked = co_await markInactive(std::move(uid), std::move(currentSessionId), kLogoutOtherDevices);
  co_return marked;
}

QCoro::Task<int> SessionSecurityFirestoreService::logoutAllDevices(QString uid) {
  // The empty skip id means that no session is spared.
  const int marked = co_await markInactive(std::move(uid), QString(), kLogoutAllDevices);
  co_return marked;
}

QCoro::Task<int> SessionSecurityFirestoreService::markInactive(QString uid, QString skipSessionId, QString reason) {
  const auto query = sessionsRef(uid).where(QStringLiteral("isActive"), "==", Value(true));
  const backend::QuerySnapshot snapshot = co_await query.get();
  // One reading for the whole run, so the three time fields match within a session and across
  // batches.
  const Value stamp(clock().nowTimestamp());
  const ValueMap update{{"isActive", false},
                        {"lastActiveAt", stamp},
                        {"loggedOutAt", stamp},
                        {"logoutAt", stamp},
                        {"logoutReason", reason}};
  std::vector<backend::DocumentReference> targets;
  for (const auto& doc : snapshot.docs) {
    if (!skipSessionId.isEmpty()) {
      const Value& stored = doc.data.value(QStringLiteral("sessionId"));
      // A document without a sessionId field goes by its own id. Both ids are compared with the
      // one to skip, so the current session is spared whichever of them the caller holds.
      const QString sessionId = stored.isNull() ? doc.id : stored.toString();
      if (doc.id == skipSessionId || sessionId == skipSessionId) continue;
    }
    targets.push_back(store_->doc(doc.path));
  }
  // A batch holds at most 500 writes; a user with more sessions gets several.
  for (std::size_t start = 0; start < targets.size(); start += backend::kMaxWritesPerBatch) {
    backend::WriteBatch batch = store_->batch();
    const std::size_t end = std::min(targets.size(), start + backend::kMaxWritesPerBatch);
    for (std::size_t i = start; i < end; ++i) batch.set(targets[i], update, backend::SetOptions::mergeAll());
    co_await batch.commit();
  }
  // A session the backend handed out without a device record (or before one
  // was written) has no mark to meet: the backend ends it itself. This
  // device's session stays for what follows (the notice); signing out all
  // devices has marked its record too, which ends it there.
  if (auth_) {
    QCoro::Task<void> ended = auth_->endOtherSessions(uid);
    co_await ended;
  }
  // Counts the marked documents only, not the sessions the backend ended.
  co_return static_cast<int>(targets.size());
}

}  // namespace zk
