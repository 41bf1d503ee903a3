#include "core/layouts/shell_context.h"

#include <QStringList>

#include "core/constants/external_links.h"
#include "core/routing/app_router.h"

#ifndef ZK_VERSION
#error "ZK_VERSION comes from the build"
#endif

namespace zk {

QString ShellContext::supportEmail() const { return appSupportEmail(); }

QString appVersionText() { return QStringLiteral(ZK_VERSION); }

QString businessCodeText(const std::optional<QString>& businessId) {
  if (!businessId || businessId->isEmpty()) return QStringLiteral("BUSINESS");
  return businessId->left(7).toUpper();
}

QString appShareText() {
  const QStringList blocks{
      QStringLiteral("🚀 Grow Your Business with ZorviKavro!"),
      QStringLiteral("Billing, invoices aur inventory ko easily manage karein—all in one place."),
      QStringLiteral("📲 Android App\n") + ExternalLinks::storeListing,
      QStringLiteral("🛍️ Microsoft Store\n") + ExternalLinks::microsoftStoreListing,
      QStringLiteral("💻 Windows EXE\n") + ExternalLinks::windowsDownloadPage,
      QStringLiteral("🌐 Website\n") + ExternalLinks::webSite,
      QStringLiteral("ZorviKavro abhi download karein aur apni professional billing journey shuru karein! 📈"),
  };
  return blocks.join(QStringLiteral("\n\n"));
}

}  // namespace zk
