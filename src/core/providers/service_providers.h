// The application-wide service providers: one shared instance each, kept for
// the life of the process.
#pragma once

#include "core/connectivity/connectivity_providers.h"
#include "core/platform/device_info_service.h"
#include "core/providers/backend_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/services/auto_location_service.h"
#include "core/services/local_storage_service.h"
#include "core/sync/local_database_service.h"

namespace zk {

// Being inline, this is a single provider object for the whole program, so a read in one file and
// an override in another refer to the same provider. It hands out what instance() returns and does
// not construct a service itself.
inline const Provider<std::shared_ptr<LocalStorageService>> localStorageServiceProvider{
    QStringLiteral("localStorageService"), [](Ref&) { return LocalStorageService::instance(); }};

// Takes its object from instance() as well, so code calling instance() directly and code going
// through the provider are meant to share one database service.
inline const Provider<std::shared_ptr<LocalDatabaseService>> localDatabaseServiceProvider{
    QStringLiteral("localDatabaseService"), [](Ref&) { return LocalDatabaseService::instance(); }};

// The platform's device-information reader (the device id file sits in the
// application data folder).
inline const Provider<std::shared_ptr<DeviceInfoReader>> deviceInfoReaderProvider{
    QStringLiteral("deviceInfoReader"),
    [](Ref&) -> std::shared_ptr<DeviceInfoReader> { return std::make_shared<LocalDeviceInfoReader>(); }};

// The reader is watched and not built here, so overriding deviceInfoReaderProvider also changes
// what this service reads from.
inline const Provider<std::shared_ptr<DeviceInfoService>> deviceInfoServiceProvider{
    QStringLiteral("deviceInfoService"),
    [](Ref& ref) { return std::make_shared<DeviceInfoService>(ref.watch(deviceInfoReaderProvider)); }};

inline const Provider<std::shared_ptr<AppPlatformService>> appPlatformServiceProvider{
    QStringLiteral("appPlatformService"), [](Ref&) { return std::make_shared<AppPlatformService>(); }};

// Exposed under the AutoLocationReader interface, so an override can supply another reader without
// its users changing.
inline const Provider<std::shared_ptr<AutoLocationReader>> autoLocationServiceProvider{
    QStringLiteral("autoLocationService"), [](Ref&) -> std::shared_ptr<AutoLocationReader> {
      // The Qt location platform is created inside the callback, not while the header's globals
      // are initialized.
      return std::make_shared<AutoLocationService>(makeQtLocationPlatform());
    }};

// Watches no other provider, so no change elsewhere can cause it to be built again.
inline const Provider<std::shared_ptr<AppCacheCleanupService>> appCacheCleanupServiceProvider{
    QStringLiteral("appCacheCleanupService"), [](Ref&) { return std::make_shared<AppCacheCleanupService>(); }};

inline const Provider<std::shared_ptr<AppDownloadService>> appDownloadServiceProvider{
    QStringLiteral("appDownloadService"), [](Ref&) { return std::make_shared<AppDownloadService>(); }};

}  // namespace zk
