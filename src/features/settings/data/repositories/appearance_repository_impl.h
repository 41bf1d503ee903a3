/*
 * Binds the appearance repository interface to the local service, with immediate reads and change
 * notices forwarded inline and the awaited operations defined separately.
 */
#pragma once

#include <memory>

#include "features/settings/data/services/appearance_local_service.h"
#include "features/settings/domain/repositories/appearance_repository.h"

namespace zk {

class AppearanceRepositoryImpl : public AppearanceRepository {
 public:
  explicit AppearanceRepositoryImpl(std::shared_ptr<AppearanceLocalService> service) : service_(std::move(service)) {}

  // Returns at once without a coroutine, for callers that cannot await.
  AppearanceSettings readAppearanceSettings() const override { return service_->readAppearanceSettings(); }
  QCoro::Task<AppearanceSettings> getAppearanceSettings() override;
  // The callback carries no settings, so a listener has to read the new ones itself, for instance
  // with readAppearanceSettings.
  Subscription watchAppearanceSettings(std::function<void()> onChange) const override {
    return service_->watchAppearanceSettings(std::move(onChange));
  }
  QCoro::Task<void> saveAppearanceSettings(AppearanceSettings settings) override;
  QCoro::Task<void> updateThemeMode(QString value) override;
  QCoro::Task<void> updateFontSize(QString value) override;
  QCoro::Task<void> updateUiDensity(QString value) override;
  QCoro::Task<void> updateAnimationsEnabled(bool value) override;
  QCoro::Task<void> updateDashboardCardStyle(QString value) override;
  QCoro::Task<void> updateInvoicePreviewMode(QString value) override;
  QCoro::Task<void> resetToDefault() override;

 private:
  // Reads the stored record, changes one field and saves it normalised.
  QCoro::Task<void> update(std::function<void(AppearanceSettings&)> change);
  // Must not be null: the methods use it without a check.
  std::shared_ptr<AppearanceLocalService> service_;
};

}  // namespace zk
