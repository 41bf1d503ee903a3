// Run-time permissions. On the desktop every permission is granted without
// asking the system; only opening the application's settings page reaches it.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace zk {

// The service below only ever answers granted; the other values are there for callers that handle
// the full range.
enum class PermissionStatus { granted, denied, permanentlyDenied, restricted, limited };

// The requests are coroutines although they have nothing to wait for, so callers await them like
// real system calls.
class PermissionService {
 public:
  // openSettings: the platform's way to the application's settings page
  // (the system settings when empty).
  explicit PermissionService(std::function<QCoro::Task<void>()> openSettings = {});
  QCoro::Task<PermissionStatus> requestNotification() { co_return PermissionStatus::granted; }
  QCoro::Task<PermissionStatus> notificationStatus() { co_return PermissionStatus::granted; }
  QCoro::Task<PermissionStatus> requestLegacyStorage() { co_return PermissionStatus::granted; }
  QCoro::Task<PermissionStatus> requestCamera() { co_return PermissionStatus::granted; }
  QCoro::Task<void> openAppSettings();

 private:
  // May be empty; openAppSettings tests it before calling.
  std::function<QCoro::Task<void>()> openSettings_;
};

// Forwards to the service and adds no state or checks of its own. The service must not be null.
class PermissionController {
 public:
  explicit PermissionController(std::shared_ptr<PermissionService> service) : service_(std::move(service)) {}
  QCoro::Task<PermissionStatus> requestNotification() { return service_->requestNotification(); }
  QCoro::Task<PermissionStatus> notificationStatus() { return service_->notificationStatus(); }
  QCoro::Task<PermissionStatus> requestLegacyStorage() { return service_->requestLegacyStorage(); }
  // Completes when the service's task does, and an exception from a supplied opener reaches the
  // awaiting caller.
  QCoro::Task<void> openSettings() { return service_->openAppSettings(); }

 private:
  std::shared_ptr<PermissionService> service_;
};

// Built without an opener, so openAppSettings takes the route through the system settings.
inline const Provider<std::shared_ptr<PermissionService>> permissionServiceProvider{
    QStringLiteral("permissionService"), [](Ref&) { return std::make_shared<PermissionService>(); }};
inline const Provider<std::shared_ptr<PermissionController>> permissionControllerProvider{
    QStringLiteral("permissionController"),
    [](Ref& ref) { return std::make_shared<PermissionController>(ref.watch(permissionServiceProvider)); }};
// Wraps the one-time status task as an async state for the screens. It is a single answer and not
// a watch: a fresh one is asked for only when the provider is built again, for example after it
// was disposed for want of listeners.
inline const Provider<std::shared_ptr<AsyncState<PermissionStatus>>> notificationPermissionStatusProvider{
    QStringLiteral("notificationPermissionStatus"),
    [](Ref& ref) { return asyncStateOf(ref.watch(permissionControllerProvider)->notificationStatus()); },
    Lifetime::AutoDispose};

}  // namespace zk
