// The device's appearance settings as the program follows them, and the
// controller the appearance screen changes them through.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "core/providers/service_providers.h"
#include "features/settings/data/repositories/appearance_repository_impl.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"

namespace zk {

inline const Provider<std::shared_ptr<AppearanceLocalService>> appearanceLocalServiceProvider{
    QStringLiteral("appearanceLocalService"),
    [](Ref& ref) { return std::make_shared<AppearanceLocalService>(ref.watch(localStorageServiceProvider)); }};

inline const Provider<std::shared_ptr<AppearanceRepository>> appearanceRepositoryProvider{
    QStringLiteral("appearanceRepository"), [](Ref& ref) -> std::shared_ptr<AppearanceRepository> {
      return std::make_shared<AppearanceRepositoryImpl>(ref.watch(appearanceLocalServiceProvider));
    }};

// The stored record, read again after every change of it (the defaults while
// nothing readable is stored).
extern const Provider<AppearanceSettings> appearanceSettingsProvider;

struct AppearanceActionState {
  bool isBusy = false;
  std::optional<Failure> error;
  std::optional<QString> successMessage;
};

class AppearanceController : public Observable<AppearanceActionState> {
 public:
  explicit AppearanceController(std::shared_ptr<AppearanceRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<void> setThemeMode(QString value);
  QCoro::Task<void> setFontSize(QString value);
  QCoro::Task<void> setUiDensity(QString value);
  QCoro::Task<void> setAnimationsEnabled(bool value);
  QCoro::Task<void> setDashboardCardStyle(QString value);
  QCoro::Task<void> setInvoicePreviewMode(QString value);
  QCoro::Task<void> resetToDefault();

 private:
  // One action at a time; a second one while one runs is dropped.
  QCoro::Task<void> run(std::function<QCoro::Task<void>(AppearanceRepository&)> action,
                        std::optional<QString> successMessage);
  std::shared_ptr<AppearanceRepository> repository_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<AppearanceController>> appearanceControllerProvider;

}  // namespace zk
