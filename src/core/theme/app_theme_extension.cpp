/*
 * Blends, fades and derives the colour tokens that widgets paint with. A theme change can be
 * stepped through lerp(), which blends each token with its counterpart, while fallbackFrom() reads
 * the roles AppTheme::buildPalette fills and adds fixed colours where a palette has no role.
 */
#include "core/theme/app_theme_extension.h"

#include <cmath>

namespace zk {

QColor lerpColor(const QColor& a, const QColor& b, double t) {
  auto mix = [t](int x, int y) {
    // Rounds to the nearest step, so halfway from 0 to 255 is 128. The clamp keeps a channel valid
    // when t lies outside 0 to 1.
    return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
  };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                mix(a.alpha(), b.alpha()));
}

QColor withOpacity(const QColor& c, double opacity) {
  QColor out = c;
  // Multiplies instead of replacing: a colour at half alpha with opacity 0.5 ends at a quarter.
  out.setAlphaF(std::clamp(c.alphaF() * opacity, 0.0, 1.0));
  return out;
}

AppThemeExtension AppThemeExtension::lerp(const AppThemeExtension& o, double t) const {
  // Filled by position, so the lines must keep the member order.
  return {lerpColor(primary, o.primary, t),
          lerpColor(primaryOrange, o.primaryOrange, t),
          lerpColor(background, o.background, t),
          lerpColor(surface, o.surface, t),
          lerpColor(surfaceVariant, o.surfaceVariant, t),
          lerpColor(textPrimary, o.textPrimary, t),
          lerpColor(textSecondary, o.textSecondary, t),
          lerpColor(border, o.border, t),
          lerpColor(divider, o.divider, t),
          lerpColor(success, o.success, t),
          lerpColor(error, o.error, t),
          lerpColor(warning, o.warning, t),
          lerpColor(info, o.info, t),
          lerpColor(inputFill, o.inputFill, t),
          lerpColor(shadow, o.shadow, t)};
}

AppThemeExtension AppThemeExtension::fallbackFrom(const QPalette& p) {
  AppThemeExtension t;
  t.primary = p.color(QPalette::Highlight);
  t.primaryOrange = QColor(0xFF, 0x5E, 0x00);  // a plain palette has no secondary role
  t.background = p.color(QPalette::Base);
  t.surface = p.color(QPalette::Base);
  t.inputFill = p.color(QPalette::Base);
  t.surfaceVariant = p.color(QPalette::AlternateBase);
  t.textPrimary = p.color(QPalette::Text);
  t.textSecondary = p.color(QPalette::PlaceholderText);
  t.border = p.color(QPalette::Mid);
  t.divider = p.color(QPalette::Midlight);
  // The status colours repeat the constants in app_color_scheme.cpp and must be changed together
  // with them.
  t.error = QColor(0xD3, 0x2F, 0x2F);
  t.success = QColor(0x2E, 0x7D, 0x32);
  t.warning = QColor(0xF5, 0x7C, 0x00);
  t.info = QColor(0x02, 0x88, 0xD1);
  // Alpha 26 equals the 0x1A of the light scheme's shadow.
  t.shadow = QColor(0, 0, 0, 26);
  return t;
}

}  // namespace zk
