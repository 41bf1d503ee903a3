// The two fixed colour schemes of the application, light and dark.
#pragma once

#include <QColor>

#include "core/theme/app_theme_extension.h"

namespace zk {

enum class AppBrightness { light, dark };

struct AppColorScheme {
  AppBrightness brightness;
  QColor primary;
  QColor primaryOrange;
  QColor background;
  QColor surface;
  QColor surfaceVariant;
  QColor textPrimary;
  QColor textSecondary;
  QColor border;
  QColor divider;
  QColor success;
  QColor error;
  QColor warning;
  QColor info;
  QColor inputFill;
  QColor shadow;
  QColor primaryContainer;
  QColor onPrimaryContainer;
  QColor secondaryContainer;
  QColor onSecondaryContainer;
  QColor appBarBackground;
  QColor appBarForeground;
  QColor snackBarBackground;
  QColor snackBarForeground;

  static const AppColorScheme& light();
  static const AppColorScheme& dark();
  static const AppColorScheme& forBrightness(AppBrightness b) {
    return b == AppBrightness::dark ? dark() : light();
  }

  bool isDark() const { return brightness == AppBrightness::dark; }
  QColor disabledFill() const;
  QColor mutedFill() const;
  QColor onPrimaryOrange() const;
  QColor selectedNavBackground() const;

  // The token set; the brand orange and the four status colours are always the fixed ones.
  AppThemeExtension toThemeExtension() const;
};

}  // namespace zk
