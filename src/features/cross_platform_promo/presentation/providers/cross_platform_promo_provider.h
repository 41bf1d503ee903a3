// The promotion's state shared by the dashboard, which reports its openings
// and shows the dialog when it is due, and the dialog, which records the
// answers. It lives as long as the application.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"
#include "features/cross_platform_promo/data/services/cross_platform_promo_service.h"
#include "features/cross_platform_promo/domain/entities/cross_platform_promo_config.h"
#include "platform/state/state.h"

namespace zk {

struct CrossPlatformPromoState {
  std::optional<CrossPlatformPromoConfig> currentConfig;
  bool shouldShow = false;
  bool isLoading = false;

  friend bool operator==(const CrossPlatformPromoState&, const CrossPlatformPromoState&) = default;
};

class CrossPlatformPromoNotifier : public Observable<CrossPlatformPromoState> {
  Q_OBJECT
 public:
  CrossPlatformPromoNotifier(std::shared_ptr<CrossPlatformPromoService> service,
                             std::shared_ptr<LocalStorageService> storage);

  // Loads the record of this platform once.
  QCoro::Task<void> init();
  // Counts one opening of the dashboard, then runs the rule.
  QCoro::Task<void> onDashboardOpened();
  QCoro::Task<void> checkEligibility();
  // Records a showing just before the dialog opens.
  QCoro::Task<void> markShown();
  QCoro::Task<void> maybeLater();
  QCoro::Task<void> primaryClicked();
  QCoro::Task<void> dontShowAgain();

  const std::shared_ptr<CrossPlatformPromoService>& service() const { return service_; }

 private:
  void update(const std::function<void(CrossPlatformPromoState&)>& change);

  std::shared_ptr<CrossPlatformPromoService> service_;
  std::shared_ptr<LocalStorageService> storage_;
};

extern const Provider<std::shared_ptr<CrossPlatformPromoService>> crossPlatformPromoServiceProvider;
extern const Provider<std::shared_ptr<CrossPlatformPromoNotifier>> crossPlatformPromoProvider;

}  // namespace zk
