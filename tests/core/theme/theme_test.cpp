/*
 * Pins the theme's colours and the rules for choosing between them. The token tests compare whole
 * colour sets and the blend between light and dark; the controller test follows mode and system
 * brightness through to the change signal; the last one checks that the tokens reach the style
 * sheet and the palette.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "core/theme/app_color_scheme.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"

namespace zk {
namespace {

// The order here must match the expected lists below, which are compared position by position.
// Alpha is kept in the text because the shadow is translucent: 1A in light, 66 in dark.
QStringList names(const AppThemeExtension& t) {
  QStringList out;
  for (const QColor& c : {t.primary, t.primaryOrange, t.background, t.surface, t.surfaceVariant,
                          t.textPrimary, t.textSecondary, t.border, t.divider, t.success, t.error,
                          t.warning, t.info, t.inputFill, t.shadow}) {
    out << c.name(QColor::HexArgb).toUpper();
  }
  return out;
}

TEST(ThemeTokens, LightAndDarkAreTheFixedColumns) {
  EXPECT_EQ(names(AppColorScheme::light().toThemeExtension()),
            QStringList({"#FF0D47A1", "#FFFF5E00", "#FFF5F7FA", "#FFFFFFFF", "#FFEEF2F7",
                         "#FF1E293B", "#FF64748B", "#FFCBD5E1", "#FFE2E8F0", "#FF2E7D32",
                         "#FFD32F2F", "#FFF57C00", "#FF0288D1", "#FFFFFFFF", "#1A0D47A1"}));
  EXPECT_EQ(names(AppColorScheme::dark().toThemeExtension()),
            QStringList({"#FF3B82F6", "#FFFF5E00", "#FF0F172A", "#FF1E293B", "#FF334155",
                         "#FFF8FAFC", "#FFCBD5E1", "#FF475569", "#FF334155", "#FF2E7D32",
                         "#FFD32F2F", "#FFF57C00", "#FF0288D1", "#FF1E293B", "#66000000"}));
}

TEST(ThemeTokens, DerivedColoursAndInterpolation) {
  const auto& light = AppColorScheme::light();
  const auto& dark = AppColorScheme::dark();
  EXPECT_EQ(light.disabledFill(), QColor(0xE2E8F0));
  EXPECT_EQ(dark.disabledFill(), dark.surfaceVariant);
  EXPECT_EQ(light.onPrimaryOrange(), QColor(0x1E293B));
  EXPECT_EQ(dark.onPrimaryOrange(), QColor(0x0F172A));
  // Alpha may be held in steps of 1/255, so 0.10 can come back as 26/255, about 0.102. The
  // tolerance allows for that.
  EXPECT_NEAR(light.selectedNavBackground().alphaF(), 0.10, 0.005);
  EXPECT_NEAR(dark.selectedNavBackground().alphaF(), 0.18, 0.005);

  const auto a = light.toThemeExtension();
  const auto b = dark.toThemeExtension();
  EXPECT_EQ(a.lerp(b, 0), a);
  EXPECT_EQ(a.lerp(b, 1), b);
  // The channel sums are 260, 270 and 292, so the midpoints are 130, 135 and 146. All three sums
  // are even, and the result does not hang on a rounding rule.
  const QColor mid = a.lerp(b, 0.5).background;  // F5F7FA -> 0F172A
  EXPECT_EQ(mid, QColor((0xF5 + 0x0F + 1) / 2, (0xF7 + 0x17 + 1) / 2, (0xFA + 0x2A) / 2));
}

TEST(ThemeController, ModesFollowStoredAppearanceAndNotify) {
  EXPECT_EQ(themeModeFromAppearance("DARK "), AppThemeMode::dark);
  EXPECT_EQ(themeModeFromAppearance("light"), AppThemeMode::light);
  EXPECT_EQ(themeModeFromAppearance("sepia"), AppThemeMode::system);
  EXPECT_EQ(themeModeFromAppearance(""), AppThemeMode::system);
  EXPECT_DOUBLE_EQ(textScaleFromAppearance(" Small"), 0.9);
  EXPECT_DOUBLE_EQ(textScaleFromAppearance("large"), 1.12);
  EXPECT_DOUBLE_EQ(textScaleFromAppearance("huge"), 1.0);
  EXPECT_EQ(visualDensityFromAppearance("COMPACT"), -2);
  EXPECT_EQ(visualDensityFromAppearance("comfortable"), 0);

  ThemeController c;
  // Fixes the starting brightness whatever the machine uses, and comes before the connection so
  // that it is not counted.
  c.setSystemBrightness(AppBrightness::light);
  int notified = 0;
  QObject::connect(&c, &ThemeController::themeChanged, [&] { ++notified; });
  c.setMode(AppThemeMode::dark);
  EXPECT_EQ(c.tokens().background, QColor(0x0F172A));
  EXPECT_EQ(c.tokens().inputFill, QColor(0x1E293B));
  EXPECT_EQ(notified, 1);
  c.setMode(AppThemeMode::system);  // system is light: a real change
  EXPECT_EQ(notified, 2);
  c.setMode(AppThemeMode::light);  // same brightness as before: nothing to repaint
  EXPECT_EQ(notified, 2);
  // Still light, so this adds no notification. The system's turn to dark then brings the count to
  // 3, because the mode is following it.
  c.setMode(AppThemeMode::system);
  c.setSystemBrightness(AppBrightness::dark);
  EXPECT_EQ(c.brightness(), AppBrightness::dark);
  EXPECT_EQ(notified, 3);
}

TEST(AppTheme, StyleSheetCarriesTheTokensAndScalesText) {
  const QString sheet = AppTheme::buildStyleSheet(AppColorScheme::dark(), 1.12);
  // The search is case-sensitive, so the sheet must write its colours in lower-case hex.
  EXPECT_TRUE(sheet.contains("#0f172a"));  // page background
  EXPECT_TRUE(sheet.contains("*[zkText=\"titleLarge\"] {font-size:25px; font-weight:700;"));
  const QPalette p = AppTheme::buildPalette(AppColorScheme::light());
  EXPECT_EQ(p.color(QPalette::Window), QColor(0xF5F7FA));
  EXPECT_EQ(p.color(QPalette::Highlight), QColor(0x0D47A1));
}

}  // namespace
}  // namespace zk
