#include "features/settings/data/services/appearance_local_service.h"

#include "platform/localdb/box.h"
#include "shared/models/app_exception.h"

namespace zk {

AppearanceSettings AppearanceLocalService::readAppearanceSettings() const {
  try {
    return AppearanceSettings::fromStoredJson(storage_->readString(LocalStorageKeys::appearanceSettings));
  } catch (...) {
    return {};
  }
}

QCoro::Task<AppearanceSettings> AppearanceLocalService::getAppearanceSettings() {
  try {
    co_await storage_->initialize();
  } catch (...) {
    co_return AppearanceSettings{};
  }
  co_return readAppearanceSettings();
}

QCoro::Task<void> AppearanceLocalService::saveAppearanceSettings(AppearanceSettings settings) {
  settings.updatedAt = clock().now().toUTC();
  const QString text = settings.toStoredJson();
  std::exception_ptr failure;
  try {
    co_await storage_->writeString(LocalStorageKeys::appearanceSettings, text);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    throw AppException(QStringLiteral("Could not save appearance settings on this device."),
                       QStringLiteral("appearance-local-save-failed"), failure);
  }
}

Subscription AppearanceLocalService::watchAppearanceSettings(std::function<void()> onChange) const {
  auto box = storage_->box();
  if (!box) return {};
  auto watch = std::make_shared<localdb::Subscription>(box->watch(
      LocalStorageKeys::appearanceSettings, [onChange = std::move(onChange)](const std::optional<Value>&) { onChange(); }));
  return Subscription([watch] { watch->cancel(); });
}

}  // namespace zk
