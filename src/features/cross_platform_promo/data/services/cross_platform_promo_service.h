// The promotion's rule and the recording of its showings and answers.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/device_info_service.h"
#include "features/cross_platform_promo/data/services/cross_platform_promo_storage_service.h"
#include "features/cross_platform_promo/domain/entities/cross_platform_promo_config.h"
#include "platform/async/clock.h"

namespace zk {

class CrossPlatformPromoService {
 public:
  // After the main button the promotion rests this long.
  static constexpr int primaryClickCooldownDays = 30;

  CrossPlatformPromoService(std::shared_ptr<AppPlatformService> platform,
                            std::shared_ptr<CrossPlatformPromoStorageService> storage, Clock& clock = defaultClock());

  QCoro::Task<std::optional<CrossPlatformPromoConfig>> getConfigForCurrentPlatform() const;
  QCoro::Task<bool> shouldShowPromo(bool sessionActive, bool businessActive);
  QCoro::Task<void> incrementDashboardOpen();
  QCoro::Task<void> markPromoShown(QString promoId);
  QCoro::Task<void> markMaybeLater(QString promoId);
  QCoro::Task<void> markPrimaryClicked(QString promoId);
  QCoro::Task<void> markDontShowAgain(QString promoId);

  bool shownThisRun() const { return shownThisRun_; }
  const std::shared_ptr<CrossPlatformPromoStorageService>& storage() const { return storage_; }

  // Whole days from `since` to `now`, truncated toward zero.
  static std::int64_t wholeDaysBetween(const DateTime& since, const DateTime& now);
  // A link the promotion may open: a scheme and an absolute path.
  static bool isUsableLink(const QString& link);

 private:
  std::optional<CrossPlatformPromoConfig> configForCurrentPlatform() const;
  bool isDue(const CrossPlatformPromoConfig& config) const;
  DateTime now() const;

  std::shared_ptr<AppPlatformService> platform_;
  std::shared_ptr<CrossPlatformPromoStorageService> storage_;
  Clock& clock_;
  bool shownThisRun_ = false;
};

}  // namespace zk
