// The current theme of the application: light, dark or following the system.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "core/theme/app_color_scheme.h"
#include "core/theme/app_theme_extension.h"

class QApplication;

namespace zk {
class PlatformMotionPreference;
}

namespace zk {

enum class AppThemeMode { system, light, dark };

// Stored appearance values, trimmed and lower-cased first; anything unknown follows the defaults.
AppThemeMode themeModeFromAppearance(const QString& storedThemeMode);
double textScaleFromAppearance(const QString& storedFontSize);
// Compact density shrinks paddings by this many logical pixels (0 for the standard density).
int visualDensityFromAppearance(const QString& storedDensity);

enum class AppVisualDensity { comfortable, compact };

class ThemeController : public QObject {
  Q_OBJECT
 public:
  explicit ThemeController(QObject* parent = nullptr);

  // The one controller of the process; created on first use.
  static ThemeController& instance();

  AppThemeMode mode() const { return mode_; }
  void setMode(AppThemeMode mode);

  double textScale() const { return textScale_; }
  void setTextScale(double scale);

  // How tightly controls are laid out (the appearance screen's density).
  AppVisualDensity density() const { return density_; }
  void setDensity(AppVisualDensity density);

  // The one answer to "do animations run?": the appearance's animations switch is on and the
  // desktop has not asked for reduced motion. With it false every animation of the program shows
  // its end at once (a looping one stands on one still frame), and the toolkit's menus, combo
  // boxes and tooltips open without their effects.
  bool animationsEnabled() const { return animationsSwitch_ && platformAllowsAnimations_; }
  // The appearance's animations switch.
  void setAnimationsEnabled(bool enabled);
  // The desktop's side (PlatformMotionPreference): false while it asks for reduced motion.
  void setPlatformAnimationsAllowed(bool allowed);
  // Follows `preference` from now on (it is started here); the last one given is kept.
  void followPlatformMotion(std::shared_ptr<PlatformMotionPreference> preference);

  // What "system" resolves to; read from the platform's palette when the controller is made.
  AppBrightness systemBrightness() const { return systemBrightness_; }
  void setSystemBrightness(AppBrightness b);

  AppBrightness brightness() const;
  const AppColorScheme& scheme() const { return AppColorScheme::forBrightness(brightness()); }
  AppThemeExtension tokens() const { return scheme().toThemeExtension(); }

  // Installs palette and style sheet on the application, now and after every change.
  void attach(QApplication* app);

 Q_SIGNALS:
  void themeChanged();
  // animationsEnabled() changed (the switch or the desktop); nothing else of the theme did.
  void animationsEnabledChanged(bool enabled);

 private:
  void changed(AppBrightness before, double scaleBefore);
  void applyTo(QApplication* app) const;
  void applyEffects() const;

  AppThemeMode mode_ = AppThemeMode::system;
  AppBrightness systemBrightness_ = AppBrightness::light;
  double textScale_ = 1.0;
  AppVisualDensity density_ = AppVisualDensity::comfortable;
  void animationsChanged(bool before);

  bool animationsSwitch_ = true;
  bool platformAllowsAnimations_ = true;
  std::shared_ptr<PlatformMotionPreference> platformMotion_;
  QApplication* attached_ = nullptr;
};

// Whether the program's animations run (the switch and the desktop's setting).
bool appAnimationsEnabled();
// The tokens of the current theme.
AppThemeExtension appThemeTokens();
// The scheme of the current theme (for the few colours outside the fifteen tokens).
const AppColorScheme& appColorScheme();

}  // namespace zk
