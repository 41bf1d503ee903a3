// Turns a colour scheme into the toolkit's look: a palette, one style sheet, fonts.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

#include "core/theme/app_color_scheme.h"

class QWidget;

namespace zk {

// Spacing steps shared by every layout.
namespace AppSpacing {
inline constexpr int xs = 4;
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
}  // namespace AppSpacing

// Corner radii.
namespace AppRadii {
inline constexpr int checkBox = 4;
inline constexpr int control = 12;  // fields, buttons, cards, chips, menus
inline constexpr int fab = 16;
inline constexpr int dialog = 16;
inline constexpr int sheet = 28;
}  // namespace AppRadii

// One entry of the text theme: size in logical pixels, weight, line height.
struct AppTextStyle {
  const char* name;
  int pixelSize;
  int weight;
  double lineHeight;
  bool secondary;  // drawn in textSecondary instead of textPrimary
};

namespace AppTextStyles {
inline constexpr AppTextStyle displayLarge{"displayLarge", 36, 700, 1.15, false};
inline constexpr AppTextStyle displayMedium{"displayMedium", 34, 700, 1.15, false};
inline constexpr AppTextStyle displaySmall{"displaySmall", 30, 700, 1.15, false};
inline constexpr AppTextStyle headlineMedium{"headlineMedium", 26, 700, 1.2, false};
inline constexpr AppTextStyle headlineSmall{"headlineSmall", 24, 700, 1.2, false};
inline constexpr AppTextStyle titleLarge{"titleLarge", 22, 700, 1.25, false};
inline constexpr AppTextStyle titleMedium{"titleMedium", 18, 700, 1.25, false};
inline constexpr AppTextStyle titleSmall{"titleSmall", 14, 600, 1.2, false};
inline constexpr AppTextStyle bodyLarge{"bodyLarge", 16, 400, 1.45, false};
inline constexpr AppTextStyle bodyMedium{"bodyMedium", 14, 400, 1.4, false};
inline constexpr AppTextStyle bodySmall{"bodySmall", 14, 400, 1.4, true};
inline constexpr AppTextStyle labelLarge{"labelLarge", 14, 600, 1.2, false};
inline constexpr AppTextStyle labelMedium{"labelMedium", 12, 600, 1.2, true};
inline constexpr AppTextStyle labelSmall{"labelSmall", 11, 600, 1.2, true};
}  // namespace AppTextStyles

class AppTheme {
 public:
  static QPalette buildPalette(const AppColorScheme& s);
  // One style sheet for the whole application; font sizes are multiplied by textScale.
  static QString buildStyleSheet(const AppColorScheme& s, double textScale = 1.0);

  // A font of the given pixel size and weight in the application's family.
  static QFont font(int pixelSize, int weight = 400);
  static QFont font(const AppTextStyle& style) { return font(style.pixelSize, style.weight); }
};

// Marks a label (or any widget) with a text style of the text theme; the global style sheet
// gives it size, weight and colour, so it follows theme changes by itself.
void setTextStyle(QWidget* w, const AppTextStyle& style);
// "primary" or "secondary" text colour, or a status tone: "error", "success", "warning".
void setTextTone(QWidget* w, const char* tone);
// Surfaces of the style sheet: "card", "panel", "page".
void setSurface(QWidget* w, const char* surface);

}  // namespace zk
