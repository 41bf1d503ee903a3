/*
 * Reads and writes the appearance settings through the local service. The single-field setters
 * wrap their new value in a small closure and pass it to update, which loads the record, applies
 * the closure and saves the whole record again. Saving a complete record and resetting skip that
 * read.
 */
#include "features/settings/data/repositories/appearance_repository_impl.h"

namespace zk {

QCoro::Task<AppearanceSettings> AppearanceRepositoryImpl::getAppearanceSettings() {
  const AppearanceSettings settings = co_await service_->getAppearanceSettings();
  co_return settings;
}

QCoro::Task<void> AppearanceRepositoryImpl::saveAppearanceSettings(AppearanceSettings settings) {
  co_await service_->saveAppearanceSettings(std::move(settings));
}

QCoro::Task<void> AppearanceRepositoryImpl::update(std::function<void(AppearanceSettings&)> change) {
  AppearanceSettings settings = co_await service_->getAppearanceSettings();
  // The change is applied to a freshly read record, so the fields it does not touch keep their
  // stored values.
  change(settings);
  // Normalising happens on this path only; saveAppearanceSettings passes on the caller's record as
  // it is.
  co_await service_->saveAppearanceSettings(settings.sanitized());
}

QCoro::Task<void> AppearanceRepositoryImpl::updateThemeMode(QString value) {
  // The closure holds its own copy of the value, because update runs it only after the awaited
  // read.
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.themeMode = value; };
  co_await update(std::move(change));
}
QCoro::Task<void> AppearanceRepositoryImpl::updateFontSize(QString value) {
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.fontSize = value; };
  co_await update(std::move(change));
}
QCoro::Task<void> AppearanceRepositoryImpl::updateUiDensity(QString value) {
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.uiDensity = value; };
  co_await update(std::move(change));
}
QCoro::Task<void> AppearanceRepositoryImpl::updateAnimationsEnabled(bool value) {
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.animationsEnabled = value; };
  co_await update(std::move(change));
}
QCoro::Task<void> AppearanceRepositoryImpl::updateDashboardCardStyle(QString value) {
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.dashboardCardStyle = value; };
  co_await update(std::move(change));
}
QCoro::Task<void> AppearanceRepositoryImpl::updateInvoicePreviewMode(QString value) {
  std::function<void(AppearanceSettings&)> change = [value](AppearanceSettings& s) { s.invoicePreviewMode = value; };
  co_await update(std::move(change));
}
// The braces make a default record, which replaces the stored settings without reading them.
QCoro::Task<void> AppearanceRepositoryImpl::resetToDefault() { co_await service_->saveAppearanceSettings({}); }

}  // namespace zk
