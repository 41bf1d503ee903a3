// The appearance preferences of this device.
#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

#include "features/settings/domain/entities/appearance_settings.h"
#include "platform/state/subscription.h"

namespace zk {

// Declares the contract for storing appearance preferences: they can be read directly or through a
// task, saved whole, changed one value at a time or reset, and watched for changes.
class AppearanceRepository {
 public:
  virtual ~AppearanceRepository() = default;
  virtual AppearanceSettings readAppearanceSettings() const = 0;
  virtual QCoro::Task<AppearanceSettings> getAppearanceSettings() = 0;
  // onChange carries no value, so a listener has to read the settings again. The caller holds the
  // returned Subscription.
  virtual Subscription watchAppearanceSettings(std::function<void()> onChange) const = 0;
  virtual QCoro::Task<void> saveAppearanceSettings(AppearanceSettings settings) = 0;
  virtual QCoro::Task<void> updateThemeMode(QString value) = 0;
  virtual QCoro::Task<void> updateFontSize(QString value) = 0;
  virtual QCoro::Task<void> updateUiDensity(QString value) = 0;
  virtual QCoro::Task<void> updateAnimationsEnabled(bool value) = 0;
  virtual QCoro::Task<void> updateDashboardCardStyle(QString value) = 0;
  virtual QCoro::Task<void> updateInvoicePreviewMode(QString value) = 0;
  virtual QCoro::Task<void> resetToDefault() = 0;
};

}  // namespace zk
