// What the application root and the content gate read of the start-up and application-control
// services, in one interface: the program implements it over its providers, tests with fixed
// values.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/routing/app_router_factory.h"

namespace zk {

class ShellContext;
class StartupStatus;

// The application-control decision of the moment.
struct ContentGateState {
  bool maintenanceModeEnabled = false;
  QString maintenanceMessage;
  // While either application-control or remote-configuration refresh is loading.
  bool refreshing = false;
  bool forceUpdateEnabled = false;
  // The forced-update status; none while it is loading for the first time.
  struct ForceUpdate {
    bool isRequired = false;
    QString message;
    QString updateUrl;
    friend bool operator==(const ForceUpdate&, const ForceUpdate&) = default;
  };
  std::optional<ForceUpdate> forceUpdate;
  friend bool operator==(const ContentGateState&, const ContentGateState&) = default;
};

class AppEnvironment : public QObject {
  Q_OBJECT
 public:
  explicit AppEnvironment(QObject* parent = nullptr) : QObject(parent) {}

  // ---- the root ----
  virtual StartupStatus* startup() = 0;
  // A returning user (a complete local session and an active business) warms the dashboard.
  virtual bool shouldWarmDashboard() const = 0;
  // Completes normally in every case, within 1100 ms.
  virtual QCoro::Task<void> warmDashboard() = 0;
  // Once start-up is done: the stored appearance (theme mode, text size) is applied.
  virtual void applyAppearance() {}

  // ---- the gate ----
  virtual ContentGateState gateState() const = 0;
  virtual void retryApplicationControl() = 0;
  virtual void openUpdateTarget(const QString& url) = 0;
  // Creates the five bootstraps (once; later calls do nothing) and applies the switches.
  virtual void startBootstraps() = 0;
  // The router inputs of the moment.
  virtual AppRouterInputs routerInputs() = 0;
  virtual ShellContext* shellContext() = 0;

 Q_SIGNALS:
  void gateChanged();
  // The router inputs changed in a way that needs a new router.
  void routerInputsChanged();
  // A sign-in or sign-out: the current router re-checks its redirect.
  void authStateChanged();
  // A session-security event that ends the session, with its message.
  void sessionEnded(const QString& message);
};

}  // namespace zk
