/*
 * Holds the light and dark colour tables and works out the few colours that depend on which of
 * them is in use. Each table is built on its first call and then shared by reference for the rest
 * of the program. The tables copy the orange, white and status constants, so that first call must
 * come after these constants are initialised, not from a static initialiser in another file.
 */
#include "core/theme/app_color_scheme.h"

namespace zk {

namespace {

// fromRgb ignores the top byte and gives an opaque colour, so six hex digits are enough.
QColor rgb(unsigned v) { return QColor::fromRgb(v); }
// Keeps the top byte as alpha: 0x1A0D47A1 is 0D47A1 at 26 of 255, about 10 percent.
QColor argb(unsigned v) { return QColor::fromRgba(v); }

const QColor kOrange = rgb(0xFF5E00);
const QColor kSuccess = rgb(0x2E7D32);
const QColor kError = rgb(0xD32F2F);
const QColor kWarning = rgb(0xF57C00);
const QColor kInfo = rgb(0x0288D1);
const QColor kWhite = rgb(0xFFFFFF);

}  // namespace

const AppColorScheme& AppColorScheme::light() {
  // Values reach their members by position alone. Nearly all are QColor, so two swapped lines
  // still compile and show up only as wrong colours.
  static const AppColorScheme s{AppBrightness::light,
                                rgb(0x0D47A1),
                                kOrange,
                                rgb(0xF5F7FA),
                                kWhite,
                                rgb(0xEEF2F7),
                                rgb(0x1E293B),
                                rgb(0x64748B),
                                rgb(0xCBD5E1),
                                rgb(0xE2E8F0),
                                kSuccess,
                                kError,
                                kWarning,
                                kInfo,
                                kWhite,
                                argb(0x1A0D47A1),
                                rgb(0xE3F2FD),
                                rgb(0x08357D),
                                rgb(0xFFF3E0),
                                rgb(0x1E293B),
                                rgb(0x0D47A1),
                                kWhite,
                                rgb(0x1E293B),
                                kWhite};
  return s;
}

const AppColorScheme& AppColorScheme::dark() {
  static const AppColorScheme s{AppBrightness::dark,
                                rgb(0x3B82F6),
                                kOrange,
                                rgb(0x0F172A),
                                rgb(0x1E293B),
                                rgb(0x334155),
                                rgb(0xF8FAFC),
                                rgb(0xCBD5E1),
                                rgb(0x475569),
                                rgb(0x334155),
                                kSuccess,
                                kError,
                                kWarning,
                                kInfo,
                                rgb(0x1E293B),
                                argb(0x66000000),
                                rgb(0x1E3A8A),
                                rgb(0xEFF6FF),
                                rgb(0x7C2D12),
                                rgb(0xFFEDD5),
                                rgb(0x1E293B),
                                rgb(0xF8FAFC),
                                rgb(0xF8FAFC),
                                rgb(0x0F172A)};
  return s;
}

QColor AppColorScheme::disabledFill() const { return isDark() ? surfaceVariant : rgb(0xE2E8F0); }
QColor AppColorScheme::mutedFill() const { return isDark() ? surfaceVariant : rgb(0xF8FAFC); }
// Dark in both schemes, because the orange it is drawn on is the same in both.
QColor AppColorScheme::onPrimaryOrange() const { return isDark() ? rgb(0x0F172A) : rgb(0x1E293B); }
QColor AppColorScheme::selectedNavBackground() const {
  // The tint is translucent, so the surface beneath it shows through.
  return withOpacity(primary, isDark() ? 0.18 : 0.10);
}

AppThemeExtension AppColorScheme::toThemeExtension() const {
  // Positional as well, in the member order of AppThemeExtension; the container, app bar and snack
  // bar colours have no token there.
  return {primary,        kOrange, background, surface,  surfaceVariant,
          textPrimary,    textSecondary, border, divider, kSuccess,
          kError,         kWarning, kInfo,     inputFill, shadow};
}

}  // namespace zk
