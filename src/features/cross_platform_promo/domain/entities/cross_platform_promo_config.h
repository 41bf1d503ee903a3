// The promotion that invites a desktop user to the other edition, and the
// edition it advertises.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

enum class CrossPlatformPromoTarget { android, windows };

struct CrossPlatformPromoConfig {
  QString promoId;
  CrossPlatformPromoTarget target = CrossPlatformPromoTarget::android;
  QString title;
  QString subtitle;
  QStringList bulletPoints;
  QString primaryButtonText;
  QString secondaryButtonText;
  QString tertiaryButtonText;
  QString promoUrl;
  int minDashboardOpens = 3;
  int maybeLaterCooldownDays = 7;
  int maxImpressions = 3;
  bool isEnabled = true;

  friend bool operator==(const CrossPlatformPromoConfig&, const CrossPlatformPromoConfig&) = default;

  // The invitation from this desktop edition to the Android one.
  static CrossPlatformPromoConfig windowsToAndroid();
};

}  // namespace zk
