// Reacts to the monitor's events (notify, stop, sign out) and republishes
// them to the application, one sign-out at a time.
#pragma once

#include <memory>

#include "core/notifications/notification_service.h"
#include "core/security/device_session_monitor.h"
#include "core/security/session_sign_out.h"

namespace zk {

class SessionSecurityService : public std::enable_shared_from_this<SessionSecurityService> {
 public:
  SessionSecurityService(std::shared_ptr<DeviceSessionMonitor> monitor, std::shared_ptr<SessionSignOut> auth,
                         std::shared_ptr<NotificationService> notifications);
  ~SessionSecurityService();

  // Attaches to the monitor's events; called once by whoever creates it.
  void attach();

  QCoro::Task<void> start() { return monitor_->start(); }
  QCoro::Task<void> stop() {
    monitor_->stop();
    co_return;
  }
  QCoro::Task<bool> validateNow() { return monitor_->validateNow(); }
  Subscription events(std::function<void(const SessionSecurityEvent&)> listener) {
    return events_.listen(std::move(listener));
  }
  void dispose();
  bool isSignOutInProgress() const { return signOutInProgress_; }

 private:
  QCoro::Task<> onMonitorEvent(SessionSecurityEvent event);

  std::shared_ptr<DeviceSessionMonitor> monitor_;
  std::shared_ptr<SessionSignOut> auth_;
  std::shared_ptr<NotificationService> notifications_;
  EventStream<SessionSecurityEvent> events_;
  Subscription monitorSub_;
  bool signOutInProgress_ = false;
};

// Follows the account session: starts or stops the session checks and the
// sync manager, one refresh at a time; changes during a refresh cause exactly
// one more.
class AuthenticatedSessionBootstrapper : public std::enable_shared_from_this<AuthenticatedSessionBootstrapper> {
 public:
  struct Operations {
    std::function<QString()> readUserId;
    std::function<QString()> readSessionId;
    std::function<QString()> readBusinessId;
    std::function<bool()> isSessionReady;
    std::function<QCoro::Task<void>()> startSessionChecks;
    std::function<QCoro::Task<bool>()> validateSession;
    std::function<QCoro::Task<void>()> stopSessionChecks;
    std::function<QCoro::Task<void>(QString uid, QString businessId, QString sessionId)> startSync;
    std::function<QCoro::Task<void>()> startCustomerSync;
    std::function<QCoro::Task<void>()> stopSync;
    std::function<void(std::exception_ptr)> reportError;
  };

  explicit AuthenticatedSessionBootstrapper(Operations operations) : ops_(std::move(operations)) {}

  void start();
  QCoro::Task<void> refresh();
  void dispose() { disposed_ = true; }
  bool isRefreshing() const { return refreshing_; }

 private:
  QCoro::Task<void> refreshOnce();

  Operations ops_;
  bool started_ = false;
  bool disposed_ = false;
  bool refreshing_ = false;
  bool refreshRequested_ = false;
};

}  // namespace zk
