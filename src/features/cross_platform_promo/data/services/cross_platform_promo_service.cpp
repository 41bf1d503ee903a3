/*
 * Decides whether a cross-edition promotion is due and records what became of it. shouldShowPromo
 * picks the configuration for the running platform and lets isDue test it against the link, the
 * stored answers, the dashboard openings, the number of showings and the rest after a
 * postponement. The mark methods write the records that later checks read. shownThisRun_ lives in
 * memory, so one service object offers nothing more once a showing is marked, whatever the storage
 * holds.
 */
#include "features/cross_platform_promo/data/services/cross_platform_promo_service.h"

#include <QUrl>

namespace zk {

CrossPlatformPromoService::CrossPlatformPromoService(std::shared_ptr<AppPlatformService> platform,
                                                     std::shared_ptr<CrossPlatformPromoStorageService> storage,
                                                     Clock& clock)
    : platform_(std::move(platform)), storage_(std::move(storage)), clock_(clock) {}

DateTime CrossPlatformPromoService::now() const {
  return DateTime::fromMicrosecondsSinceEpoch(clock_.nowMicros());
}

std::int64_t CrossPlatformPromoService::wholeDaysBetween(const DateTime& since, const DateTime& now) {
  constexpr std::int64_t microsPerDay = 86'400'000'000LL;
  // Six days and 23 hours give 6, so a rest of 7 days lasts a full 168 hours and does not end at a
  // change of date. A `since` in the future gives zero or less, which counts as still resting.
  return (now.microsecondsSinceEpoch() - since.microsecondsSinceEpoch()) / microsPerDay;
}

bool CrossPlatformPromoService::isUsableLink(const QString& link) {
  const QString trimmed = link.trimmed();
  if (trimmed.isEmpty()) return false;
  const QUrl url(trimmed, QUrl::TolerantMode);
  // A link with a scheme and a host but no slash after the host has an empty path and is refused.
  return url.isValid() && !url.scheme().isEmpty() && url.path().startsWith(QLatin1Char('/'));
}

std::optional<CrossPlatformPromoConfig> CrossPlatformPromoService::configForCurrentPlatform() const {
  if (platform_ && platform_->isWindows()) return CrossPlatformPromoConfig::windowsToAndroid();
  return std::nullopt;
}

QCoro::Task<std::optional<CrossPlatformPromoConfig>> CrossPlatformPromoService::getConfigForCurrentPlatform() const {
  co_return configForCurrentPlatform();
}

bool CrossPlatformPromoService::isDue(const CrossPlatformPromoConfig& config) const {
  if (!config.isEnabled || !isUsableLink(config.promoUrl)) return false;
  const QString& id = config.promoId;
  if (storage_->getDontShowAgain(id)) return false;
  const DateTime current = now();
  if (storage_->getPrimaryClicked(id)) {
    // A missing showing time also refuses, because the 30 days cannot be measured without it. Once
    // they have passed, the click no longer blocks, but the tests below still apply.
    const auto lastShown = storage_->getLastShownAt(id);
    if (!lastShown || wholeDaysBetween(*lastShown, current) < primaryClickCooldownDays) return false;
  }
  if (storage_->getDashboardOpenCount() < config.minDashboardOpens) return false;
  if (storage_->getImpressionCount(id) >= config.maxImpressions) return false;
  if (const auto maybeLater = storage_->getLastMaybeLaterAt(id);
      maybeLater && wholeDaysBetween(*maybeLater, current) < config.maybeLaterCooldownDays)
    return false;
  return true;
}

QCoro::Task<bool> CrossPlatformPromoService::shouldShowPromo(bool sessionActive, bool businessActive) {
  if (!sessionActive || !businessActive || shownThisRun_) co_return false;
  try {
    const auto config = configForCurrentPlatform();
    co_return config && isDue(*config);
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<void> CrossPlatformPromoService::incrementDashboardOpen() { co_await storage_->incrementDashboardOpenCount(); }

QCoro::Task<void> CrossPlatformPromoService::markPromoShown(QString promoId) {
  // Set before the first write, so a rule that runs meanwhile already says no.
  shownThisRun_ = true;
  const DateTime at = now();
  co_await storage_->setLastShownAt(promoId, at);
  co_await storage_->incrementImpressionCount(promoId);
}

QCoro::Task<void> CrossPlatformPromoService::markMaybeLater(QString promoId) {
  const DateTime at = now();
  co_await storage_->setLastMaybeLaterAt(promoId, at);
}

QCoro::Task<void> CrossPlatformPromoService::markPrimaryClicked(QString promoId) {
  co_await storage_->setPrimaryClicked(promoId);
  const DateTime at = now();
  // The click renews the showing time, since isDue measures the 30 days from it.
  co_await storage_->setLastShownAt(promoId, at);
}

QCoro::Task<void> CrossPlatformPromoService::markDontShowAgain(QString promoId) {
  co_await storage_->setDontShowAgain(promoId);
}

}  // namespace zk
