/*
 * Follows the stored appearance record and runs the changes made to it. A change goes from a
 * setter through run to the repository, whose watch callback then invalidates the settings
 * provider so that the record is read again. The controller's own state carries only the progress
 * and outcome of an action, not the settings.
 */
#include "features/settings/domain/providers/appearance_provider.h"

#include "core/errors/error_handler.h"

namespace zk {

const Provider<AppearanceSettings> appearanceSettingsProvider{
    QStringLiteral("appearanceSettings"), [](Ref& ref) {
      auto repository = ref.watch(appearanceRepositoryProvider);
      ProviderContainer* container = &ref.container();
      // The watch is set up before the read, so a change in between still invalidates. The ref
      // owns the watch, which ties it to this provider's life.
      ref.own(repository->watchAppearanceSettings([container] { container->invalidate(appearanceSettingsProvider); }));
      return repository->readAppearanceSettings();
    }};

const Provider<std::shared_ptr<AppearanceController>> appearanceControllerProvider{
    QStringLiteral("appearanceController"),
    [](Ref& ref) { return std::make_shared<AppearanceController>(ref.watch(appearanceRepositoryProvider)); }};

QCoro::Task<void> AppearanceController::run(std::function<QCoro::Task<void>(AppearanceRepository&)> action,
                                            std::optional<QString> successMessage) {
  // A dropped call ends like a finished one; the caller gets no sign of it.
  if (state().isBusy) co_return;
  setState(AppearanceActionState{true, std::nullopt, std::nullopt});
  // The controller may be destroyed while the action runs. The weak pointer and the repository
  // copy live in the coroutine frame, so after the await they can be used without touching
  // members; once alive has expired, state must not be set.
  std::weak_ptr<bool> alive = alive_;
  auto repository = repository_;
  std::exception_ptr failure;
  try {
    co_await action(*repository);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.expired()) co_return;
  if (failure) setState(AppearanceActionState{false, ErrorHandler::handle(failure), std::nullopt});
  else setState(AppearanceActionState{false, std::nullopt, successMessage});
}

// Generates one setter per setting; the value is captured by copy and success stays without a
// message.
#define ZK_APPEARANCE_ACTION(method, Type, update)                                                        \
  QCoro::Task<void> AppearanceController::method(Type value) {                                            \
    std::function<QCoro::Task<void>(AppearanceRepository&)> action = [value](AppearanceRepository& r) { \
      return r.update(value);                                                                             \
    };                                                                                                    \
    co_await run(std::move(action), std::nullopt);                                                        \
  }

ZK_APPEARANCE_ACTION(setThemeMode, QString, updateThemeMode)
ZK_APPEARANCE_ACTION(setFontSize, QString, updateFontSize)
ZK_APPEARANCE_ACTION(setUiDensity, QString, updateUiDensity)
ZK_APPEARANCE_ACTION(setAnimationsEnabled, bool, updateAnimationsEnabled)
ZK_APPEARANCE_ACTION(setDashboardCardStyle, QString, updateDashboardCardStyle)
ZK_APPEARANCE_ACTION(setInvoicePreviewMode, QString, updateInvoicePreviewMode)
#undef ZK_APPEARANCE_ACTION

QCoro::Task<void> AppearanceController::resetToDefault() {
  std::function<QCoro::Task<void>(AppearanceRepository&)> action = [](AppearanceRepository& r) {
    return r.resetToDefault();
  };
  co_await run(std::move(action), QStringLiteral("Appearance settings reset."));
}

}  // namespace zk
