/*
 * Opens the settings page through the function given at construction, or, when that is empty,
 * through the Windows settings address for installed apps.
 */
#include "core/permissions/permission_service.h"

#include <QDesktopServices>
#include <QUrl>

namespace zk {

PermissionService::PermissionService(std::function<QCoro::Task<void>()> openSettings)
    : openSettings_(std::move(openSettings)) {}

QCoro::Task<void> PermissionService::openAppSettings() {
  if (openSettings_) {
    co_await openSettings_();
    co_return;
  }
  QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:appsfeatures")));
}

}  // namespace zk
