// Device sessions as the security screen shows them, and the remote
// sign-outs, over the session service and this installation's stored ids.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/services/local_storage_service.h"
#include "features/settings/data/services/session_security_firestore_service.h"
#include "features/settings/domain/entities/device_session.h"

namespace zk {

class SessionSecurityRepository {
 public:
  virtual ~SessionSecurityRepository() = default;
  virtual backend::ListenerRegistration watchActiveSessions(
      const QString& uid, std::function<void(const std::vector<settings::DeviceSession>&)> onNext,
      backend::ErrorListener onError) = 0;
  virtual QCoro::Task<int> logoutOtherDevices(QString currentSessionId, QString uid) = 0;
  virtual QCoro::Task<int> logoutAllDevices(QString uid) = 0;
};

class SessionSecurityRepositoryImpl : public SessionSecurityRepository {
 public:
  SessionSecurityRepositoryImpl(std::shared_ptr<SessionSecurityFirestoreService> service,
                                std::shared_ptr<LocalStorageService> storage)
      : service_(std::move(service)), storage_(std::move(storage)) {}

  backend::ListenerRegistration watchActiveSessions(const QString& uid,
                                                    std::function<void(const std::vector<settings::DeviceSession>&)> onNext,
                                                    backend::ErrorListener onError) override;
  QCoro::Task<int> logoutOtherDevices(QString currentSessionId, QString uid) override;
  QCoro::Task<int> logoutAllDevices(QString uid) override;

  // One stored session, recognised as this installation's by the stored
  // session id, else by the device id together with the device type.
  static settings::DeviceSession mapDocument(const SessionDocument& doc, const std::optional<QString>& currentSessionId,
                                   const std::optional<QString>& currentDeviceId,
                                   const std::optional<QString>& currentDeviceType);

 private:
  std::shared_ptr<SessionSecurityFirestoreService> service_;
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace zk
