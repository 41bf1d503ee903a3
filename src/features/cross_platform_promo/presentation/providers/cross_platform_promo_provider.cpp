/*
 * Keeps the promotion's observable state in step with what the service records. Each public
 * coroutine awaits a service call and then publishes a changed copy of the state, provided the
 * notifier still exists. Recording a showing and the three answers need the loaded record for its
 * promoId, so they do nothing while it is absent. The providers at the end build the service and
 * the notifier over the same storage lookup and start the loading.
 */
#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"

#include <QPointer>

#include "core/providers/service_providers.h"
#include "platform/async/async.h"

namespace zk {

CrossPlatformPromoNotifier::CrossPlatformPromoNotifier(std::shared_ptr<CrossPlatformPromoService> service,
                                                       std::shared_ptr<LocalStorageService> storage)
    : service_(std::move(service)), storage_(std::move(storage)) {}

// The change runs on a copy and reaches observers through one setState, so fields changed
// together, such as the record and isLoading in init, are published together.
void CrossPlatformPromoNotifier::update(const std::function<void(CrossPlatformPromoState&)>& change) {
  CrossPlatformPromoState next = state();
  change(next);
  setState(next);
}

QCoro::Task<void> CrossPlatformPromoNotifier::init() {
  // Turns null when the notifier is destroyed during the await; no member may be touched after a
  // co_await before it is tested.
  QPointer<CrossPlatformPromoNotifier> self(this);
  update([](CrossPlatformPromoState& s) { s.isLoading = true; });
  // The copy in the coroutine frame keeps the service alive until its call ends, even if the
  // notifier and its service_ go first.
  auto service = service_;
  const std::optional<CrossPlatformPromoConfig> config = co_await service->getConfigForCurrentPlatform();
  if (!self) co_return;
  update([&config](CrossPlatformPromoState& s) {
    s.currentConfig = config;
    s.isLoading = false;
  });
}

QCoro::Task<void> CrossPlatformPromoNotifier::onDashboardOpened() {
  QPointer<CrossPlatformPromoNotifier> self(this);
  auto service = service_;
  co_await service->incrementDashboardOpen();
  // The opening is already counted at this point; without the notifier only the check is dropped.
  if (!self) co_return;
  co_await checkEligibility();
}

QCoro::Task<void> CrossPlatformPromoNotifier::checkEligibility() {
  QPointer<CrossPlatformPromoNotifier> self(this);
  const bool sessionActive = storage_ && storage_->hasActiveSession();
  // With no storage, or with an empty business id, the business counts as inactive.
  const auto business = storage_ ? storage_->activeBusinessId() : std::nullopt;
  const bool businessActive = business && !business->isEmpty();
  auto service = service_;
  const bool due = co_await service->shouldShowPromo(sessionActive, businessActive);
  if (!self) co_return;
  update([due](CrossPlatformPromoState& s) { s.shouldShow = due; });
}

QCoro::Task<void> CrossPlatformPromoNotifier::markShown() {
  if (!state().currentConfig) co_return;
  QPointer<CrossPlatformPromoNotifier> self(this);
  // Copied out before the await, because the state belongs to the notifier and may be gone while
  // the service writes.
  const QString promoId = state().currentConfig->promoId;
  auto service = service_;
  co_await service->markPromoShown(promoId);
  // Falls only after the service has recorded the showing; if that call throws, shouldShow keeps
  // its value.
  if (self) update([](CrossPlatformPromoState& s) { s.shouldShow = false; });
}

QCoro::Task<void> CrossPlatformPromoNotifier::maybeLater() {
  if (!state().currentConfig) co_return;
  QPointer<CrossPlatformPromoNotifier> self(this);
  const QString promoId = state().currentConfig->promoId;
  auto service = service_;
  co_await service->markMaybeLater(promoId);
  if (self) update([](CrossPlatformPromoState& s) { s.shouldShow = false; });
}

QCoro::Task<void> CrossPlatformPromoNotifier::primaryClicked() {
  if (!state().currentConfig) co_return;
  QPointer<CrossPlatformPromoNotifier> self(this);
  const QString promoId = state().currentConfig->promoId;
  auto service = service_;
  co_await service->markPrimaryClicked(promoId);
  if (self) update([](CrossPlatformPromoState& s) { s.shouldShow = false; });
}

QCoro::Task<void> CrossPlatformPromoNotifier::dontShowAgain() {
  if (!state().currentConfig) co_return;
  QPointer<CrossPlatformPromoNotifier> self(this);
  const QString promoId = state().currentConfig->promoId;
  auto service = service_;
  co_await service->markDontShowAgain(promoId);
  if (self) update([](CrossPlatformPromoState& s) { s.shouldShow = false; });
}

const Provider<std::shared_ptr<CrossPlatformPromoService>> crossPlatformPromoServiceProvider{
    QStringLiteral("crossPlatformPromoService"), [](Ref& ref) {
      auto storage = ref.watch(localStorageServiceProvider);
      if (!storage) storage = LocalStorageService::instance();
      return std::make_shared<CrossPlatformPromoService>(ref.watch(appPlatformServiceProvider),
                                                         std::make_shared<CrossPlatformPromoStorageService>(storage));
    }};

const Provider<std::shared_ptr<CrossPlatformPromoNotifier>> crossPlatformPromoProvider{
    QStringLiteral("crossPlatformPromo"), [](Ref& ref) {
      auto storage = ref.watch(localStorageServiceProvider);
      if (!storage) storage = LocalStorageService::instance();
      auto notifier = std::make_shared<CrossPlatformPromoNotifier>(ref.watch(crossPlatformPromoServiceProvider), storage);
      // Nobody waits for the loading, so a reader can receive the notifier while currentConfig is
      // still empty.
      fireAndForget(notifier->init());
      return notifier;
    }};

}  // namespace zk
