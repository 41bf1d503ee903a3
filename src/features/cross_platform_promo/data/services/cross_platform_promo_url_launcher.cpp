/*
 * Trims and parses the link, then passes it to the launcher, and turns a missing launcher, a link
 * without a scheme or an exception into false.
 */
#include "features/cross_platform_promo/data/services/cross_platform_promo_url_launcher.h"

#include <QUrl>

namespace zk {

QCoro::Task<bool> CrossPlatformPromoUrlLauncher::openPromoUrl(std::shared_ptr<LinkLauncher> launcher, QString link) {
  const QUrl url(link.trimmed(), QUrl::TolerantMode);
  if (!launcher || !url.isValid() || url.scheme().isEmpty()) co_return false;
  try {
    co_return launcher->open(url, LinkLaunchMode::externalApplication);
  } catch (...) {
    co_return false;
  }
}

}  // namespace zk
