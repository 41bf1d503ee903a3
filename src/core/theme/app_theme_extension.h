// The fifteen colour tokens every screen and shared control paints with.
#pragma once

#include <QColor>
#include <QPalette>

namespace zk {

struct AppThemeExtension {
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

  // Channel-by-channel interpolation of every token (t = 0 gives *this, 1 gives other).
  AppThemeExtension lerp(const AppThemeExtension& other, double t) const;

  // Tokens derived from a plain palette, for a widget tree that carries no theme of ours.
  static AppThemeExtension fallbackFrom(const QPalette& palette);

  bool operator==(const AppThemeExtension&) const = default;
};

// Interpolates two colours channel by channel, alpha included.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// The same colour with its alpha replaced by `opacity` (0..1) times its own.
QColor withOpacity(const QColor& c, double opacity);

}  // namespace zk
