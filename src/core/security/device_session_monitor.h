// Watches this device's session document, checks it against the ids kept in
// the local store and the device information, writes the heartbeat, and
// announces when the session has ended. Every start for new ids and every
// stop begin a new generation, so late callbacks of an older run do nothing.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/platform/device_info_service.h"
#include "core/services/event_stream.h"
#include "core/services/local_storage_service.h"
#include "platform/async/clock.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/document_store.h"

namespace zk {

struct SessionSecurityEvent {
  static inline const QString kSessionEndedMessage =
      QStringLiteral("Your session ended because this account was opened on another device or logged out.");
  QString message;
  bool requiresSignOut = false;
  std::optional<QString> uid;
};

class DeviceSessionMonitor : public std::enable_shared_from_this<DeviceSessionMonitor> {
 public:
  static constexpr std::chrono::seconds kHeartbeatInterval{300};

  DeviceSessionMonitor(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<AuthBackend> auth,
                       std::shared_ptr<LocalStorageService> storage, std::shared_ptr<DeviceInfoService> deviceInfo,
                       Clock& clock = defaultClock());
  ~DeviceSessionMonitor();

  QCoro::Task<void> start();
  void stop();
  QCoro::Task<bool> validateNow();
  QCoro::Task<void> updateHeartbeat(int generation);
  void dispose();

  Subscription events(std::function<void(const SessionSecurityEvent&)> listener) {
    return events_.listen(std::move(listener));
  }
  int generation() const { return generation_; }
  bool isMonitoring() const { return uid_.has_value() && registration_.isActive(); }

 private:
  bool isCurrent(int generation, const QString& uid, const QString& sessionId) const;
  QCoro::Task<bool> validate(backend::DocumentSnapshot snapshot, int generation, QString uid, QString sessionId);
  void announceSignOut(const QString& uid);
  void emitFailure(const QString& message);
  QString sessionPath(const QString& uid, const QString& sessionId) const;

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<AuthBackend> auth_;
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<DeviceInfoService> deviceInfo_;
  Clock& clock_;
  EventStream<SessionSecurityEvent> events_;
  backend::ListenerRegistration registration_;
  TimerHandle heartbeat_;
  std::optional<QString> uid_;
  std::optional<QString> sessionId_;
  bool announced_ = false;
  int generation_ = 0;
};

}  // namespace zk
