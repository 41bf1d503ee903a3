/*
 * Fills in the one promotion defined here. The limits it leaves alone keep their defaults: 3
 * dashboard openings, 7 days of rest after a postponement and 3 showings. The id is part of the
 * storage keys, so a changed id starts with empty records, and the dialog picks bullet points by
 * position, so their order matters.
 */
#include "features/cross_platform_promo/domain/entities/cross_platform_promo_config.h"

#include "core/constants/external_links.h"

namespace zk {

CrossPlatformPromoConfig CrossPlatformPromoConfig::windowsToAndroid() {
  CrossPlatformPromoConfig c;
  c.promoId = QStringLiteral("windows_to_android");
  c.target = CrossPlatformPromoTarget::android;
  c.title = QStringLiteral("ZorviKavro Pocket Mode");
  c.subtitle = QStringLiteral("Keep your shop connected even when you are away from the counter.");
  c.bulletPoints = {QStringLiteral("Check stock, invoices, and ledger anytime"),
                    QStringLiteral("View customer dues and payment status on mobile"),
                    QStringLiteral("Same Google account sync across Windows and Android"),
                    QStringLiteral("Stay updated outside your shop counter")};
  c.primaryButtonText = QStringLiteral("Get Android App");
  c.secondaryButtonText = QStringLiteral("Maybe Later");
  c.tertiaryButtonText = QStringLiteral("Don\u2019t Show Again");
  c.promoUrl = ExternalLinks::storeListing;
  return c;
}

}  // namespace zk
