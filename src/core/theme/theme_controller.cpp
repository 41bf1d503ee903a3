/*
 * Keeps the inputs of the theme (mode, system brightness, text scale, density and two animation
 * flags) and pushes their result to the attached application. A setter stores its input, restyles
 * the application if the outcome differs, and only then emits its signal, so listeners already
 * find the new look in place. Animation changes take a lighter path that leaves palette and style
 * sheet alone. Until attach() is called, the setters just store and signal.
 */
#include "core/theme/theme_controller.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleFactory>

#include "core/theme/app_theme.h"
#include "core/theme/platform_motion_preference.h"

namespace zk {

namespace {
QString normalised(const QString& v) { return v.trimmed().toLower(); }
}  // namespace

AppThemeMode themeModeFromAppearance(const QString& stored) {
  const QString v = normalised(stored);
  if (v == QLatin1String("light")) return AppThemeMode::light;
  if (v == QLatin1String("dark")) return AppThemeMode::dark;
  return AppThemeMode::system;
}

double textScaleFromAppearance(const QString& stored) {
  const QString v = normalised(stored);
  if (v == QLatin1String("small")) return 0.9;
  if (v == QLatin1String("large")) return 1.12;
  return 1.0;
}

int visualDensityFromAppearance(const QString& stored) {
  return normalised(stored) == QLatin1String("compact") ? -2 : 0;
}

ThemeController::ThemeController(QObject* parent) : QObject(parent) {
  // Without a GUI application there is no palette to judge by, so the light default stays.
  // Otherwise a window colour with lightness below 0.5 counts as dark.
  if (qGuiApp) {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    systemBrightness_ = window.lightnessF() < 0.5 ? AppBrightness::dark : AppBrightness::light;
  }
}

ThemeController& ThemeController::instance() {
  // Parent and system brightness are both taken at the first call, so that call belongs after the
  // application object is constructed.
  static ThemeController* controller = new ThemeController(qApp);
  return *controller;
}

AppBrightness ThemeController::brightness() const {
  switch (mode_) {
    case AppThemeMode::light:
      return AppBrightness::light;
    case AppThemeMode::dark:
      return AppBrightness::dark;
    case AppThemeMode::system:
      break;
  }
  return systemBrightness_;
}

void ThemeController::setMode(AppThemeMode mode) {
  if (mode == mode_) return;
  // Taken before mode_ is written, because brightness() derives from it. Going from system to dark
  // on a dark desktop gives dark both times, so changed() neither restyles nor signals.
  const AppBrightness before = brightness();
  mode_ = mode;
  changed(before, textScale_);
}

void ThemeController::setTextScale(double scale) {
  if (scale == textScale_) return;
  const double before = textScale_;
  textScale_ = scale;
  changed(brightness(), before);
}

void ThemeController::setSystemBrightness(AppBrightness b) {
  if (b == systemBrightness_) return;
  const AppBrightness before = brightness();
  systemBrightness_ = b;
  changed(before, textScale_);
}

void ThemeController::setDensity(AppVisualDensity density) {
  if (density == density_) return;
  density_ = density;
  // Applied directly because changed() compares only brightness and text scale and would miss a
  // new density.
  if (attached_) applyTo(attached_);
  Q_EMIT themeChanged();
}

void ThemeController::setAnimationsEnabled(bool enabled) {
  // The combined answer is compared, not the switch: while the desktop disallows animations,
  // flipping the switch goes from false to false and emits nothing.
  const bool before = animationsEnabled();
  animationsSwitch_ = enabled;
  animationsChanged(before);
}

void ThemeController::setPlatformAnimationsAllowed(bool allowed) {
  const bool before = animationsEnabled();
  platformAllowsAnimations_ = allowed;
  animationsChanged(before);
}

void ThemeController::followPlatformMotion(std::shared_ptr<PlatformMotionPreference> preference) {
  // A replaced preference may still be held elsewhere; without this it would go on setting the
  // flag, and passing the same one twice would connect it twice.
  if (platformMotion_) disconnect(platformMotion_.get(), nullptr, this, nullptr);
  platformMotion_ = std::move(preference);
  if (!platformMotion_) {
    setPlatformAnimationsAllowed(true);
    return;
  }
  connect(platformMotion_.get(), &PlatformMotionPreference::animationsAllowedChanged, this,
          &ThemeController::setPlatformAnimationsAllowed);
  // The signal reports only later changes, so the answer already held is copied here. Connecting
  // before start() keeps the first reply from being missed.
  setPlatformAnimationsAllowed(platformMotion_->animationsAllowed());
  platformMotion_->start();
}

void ThemeController::animationsChanged(bool before) {
  if (animationsEnabled() == before) return;
  // Palette and style sheet stay as they are: setting them again would restyle every widget.
  if (attached_) applyEffects();
  Q_EMIT animationsEnabledChanged(animationsEnabled());
}

void ThemeController::changed(AppBrightness before, double scaleBefore) {
  if (before == brightness() && scaleBefore == textScale_) return;
  if (attached_) applyTo(attached_);
  Q_EMIT themeChanged();
}

void ThemeController::attach(QApplication* app) {
  attached_ = app;
  // The application takes ownership of the style. If Fusion cannot be created, the current style
  // stays.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app->setStyle(fusion);
  applyTo(app);
}

void ThemeController::applyTo(QApplication* app) const {
  app->setPalette(AppTheme::buildPalette(scheme()));
  QString sheet = AppTheme::buildStyleSheet(scheme(), textScale_);
  // Compact density trims the inner padding of the text inputs.
  if (density_ == AppVisualDensity::compact) {
    // Appended last so that it wins over equally specific rules before it. The sheet is rebuilt on
    // each call, so returning to comfortable drops it.
    sheet += QStringLiteral("\nQLineEdit, QPlainTextEdit, QComboBox { padding-top: 2px; padding-bottom: 2px; }\n");
  }
  app->setStyleSheet(sheet);
  applyEffects();
}

void ThemeController::applyEffects() const {
  for (const Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip,
                                    Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox}) {
    QApplication::setEffectEnabled(effect, animationsEnabled());
  }
}

bool appAnimationsEnabled() { return ThemeController::instance().animationsEnabled(); }
AppThemeExtension appThemeTokens() { return ThemeController::instance().tokens(); }
const AppColorScheme& appColorScheme() { return ThemeController::instance().scheme(); }

}  // namespace zk
