// Reads and watches the application-control document, keeps its last good
// copy in memory and in the local store, and falls back to remote
// configuration when it is missing or unreachable. Never fails its caller.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/app_control/app_control_config.h"
#include "platform/state/subscription.h"

namespace zk {

namespace backend {
class DocumentStore;
}
class LocalStorageService;
class AppRemoteConfigService;

class AppControlService {
 public:
  static inline const QString kDocumentPath = QStringLiteral("platform_settings/main/app_control/main");

  AppControlService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<LocalStorageService> storage,
                    std::shared_ptr<AppRemoteConfigService> remoteConfig);
  ~AppControlService();

  QCoro::Task<AppControlConfig> getConfig();
  QCoro::Task<AppControlConfig> getCachedOrDefaultConfig();
  // First the cached or default configuration, then every live snapshot;
  // when the live stream fails, the cached or default one once more, then
  // nothing (onDone is called then).
  Subscription watchConfig(std::function<void(const AppControlConfig&)> onConfig, std::function<void()> onDone = {});
  AppControlConfig remoteFallbackConfig() const;

  const std::optional<AppControlConfig>& cachedConfig() const { return cachedConfig_; }

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AppRemoteConfigService> remoteConfig_;
  std::optional<AppControlConfig> cachedConfig_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Holds the current configuration for the features that ask for a switch.
class FeatureGateService {
 public:
  explicit FeatureGateService(AppControlConfig config) : config_(std::move(config)) {}
  const AppControlConfig& config() const { return config_; }
  bool adminNotificationsEnabled() const { return config_.adminNotificationsEnabled; }

 private:
  AppControlConfig config_;
};

}  // namespace zk
