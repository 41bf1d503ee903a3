/*
 * Turns stored session documents into the device list of the security screen and forwards remote
 * sign-outs to the service. With each delivery of documents, the watch listener reads this
 * installation's ids from local storage, and mapDocument compares every document with them to mark
 * the current device. The sign-out methods return the number the service reports.
 */
#include "features/settings/data/repositories/session_security_repository.h"

#include "features/settings/domain/entities/security_value_readers.h"

namespace zk {

settings::DeviceSession SessionSecurityRepositoryImpl::mapDocument(const SessionDocument& doc,
                                                         const std::optional<QString>& currentSessionId,
                                                         const std::optional<QString>& currentDeviceId,
                                                         const std::optional<QString>& currentDeviceType) {
  using security_values::text;
  settings::DeviceSession out;
  // A document that lacks the field is identified by its own document id.
  out.sessionId = text(doc.data.value(QStringLiteral("sessionId"))).value_or(doc.id);
  out.deviceId = text(doc.data.value(QStringLiteral("deviceId"))).value_or(QString());
  // This fallback also takes part in the type comparison below, so a session without a type
  // matches only a current type of "device".
  out.deviceType = text(doc.data.value(QStringLiteral("deviceType"))).value_or(QStringLiteral("device"));
  out.deviceName = text(doc.data.value(QStringLiteral("deviceName")));
  out.platform = text(doc.data.value(QStringLiteral("platform")));
  out.appVersion = text(doc.data.value(QStringLiteral("appVersion"))).value_or(QStringLiteral("Not available"));
  out.lastActiveAt = security_values::instant(doc.data.value(QStringLiteral("lastActiveAt")));
  // The session id decides first: a session "s1" is current when the stored id is "s1", whatever
  // its device id. With "s2" stored, it is still current if the device id and type both agree.
  if (currentSessionId && out.sessionId == *currentSessionId) {
    out.isCurrentDevice = true;
  } else if (!out.deviceId.isEmpty() && currentDeviceId && out.deviceId == *currentDeviceId) {
    // An unknown current type gives false, since the device id alone is not enough.
    out.isCurrentDevice = currentDeviceType && out.deviceType == *currentDeviceType;
  }
  return out;
}

backend::ListenerRegistration SessionSecurityRepositoryImpl::watchActiveSessions(
    const QString& uid, std::function<void(const std::vector<settings::DeviceSession>&)> onNext,
    backend::ErrorListener onError) {
  return service_->watchActiveSessions(
      uid,
      [storage = storage_, onNext = std::move(onNext)](const std::vector<SessionDocument>& docs) {
        // Read inside the listener and not when watching starts, so a session id that changes
        // later is used from the next delivery on.
        const auto sessionId = storage->currentSessionId();
        const auto deviceId = storage->currentDeviceId();
        const auto deviceType = storage->currentDeviceType();
        std::vector<settings::DeviceSession> sessions;
        sessions.reserve(docs.size());
        for (const auto& doc : docs) sessions.push_back(mapDocument(doc, sessionId, deviceId, deviceType));
        onNext(sessions);
      },
      std::move(onError));
}

QCoro::Task<int> SessionSecurityRepositoryImpl::logoutOtherDevices(QString currentSessionId, QString uid) {
  const int marked = co_await service_->logoutOtherDevices(std::move(currentSessionId), std::move(uid));
  co_return marked;
}

QCoro::Task<int> SessionSecurityRepositoryImpl::logoutAllDevices(QString uid) {
  const int marked = co_await service_->logoutAllDevices(std::move(uid));
  co_return marked;
}

}  // namespace zk
