// Reads, writes and follows the stored appearance record.
#pragma once

#include <functional>
#include <memory>

#include "core/services/local_storage_service.h"
#include "features/settings/domain/entities/appearance_settings.h"
#include "platform/async/clock.h"
#include "platform/state/subscription.h"

namespace zk {

class AppearanceLocalService {
 public:
  explicit AppearanceLocalService(std::shared_ptr<LocalStorageService> storage, Clock* clock = nullptr)
      : storage_(std::move(storage)), clock_(clock) {}

  // Never fails: anything unreadable gives the defaults.
  AppearanceSettings readAppearanceSettings() const;
  QCoro::Task<AppearanceSettings> getAppearanceSettings();
  // Stamps, normalises and stores; fails with "appearance-local-save-failed".
  QCoro::Task<void> saveAppearanceSettings(AppearanceSettings settings);
  // Calls onChange after every write or deletion of the stored record; an
  // empty subscription while the store is not open.
  Subscription watchAppearanceSettings(std::function<void()> onChange) const;

 private:
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }
  std::shared_ptr<LocalStorageService> storage_;
  Clock* clock_;
};

}  // namespace zk
