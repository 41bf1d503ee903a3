// The allowed stored values of the appearance settings, their defaults and
// labels. The normalisers take any stored value and never fail.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/value/value.h"

namespace zk {

class AppearanceConstants {
 public:
  static const QStringList& themeModes();          // "system", "light", "dark"
  static const QStringList& fontSizes();           // "small", "default", "large"
  static const QStringList& uiDensities();         // "compact", "comfortable"
  static const QStringList& dashboardCardStyles();  // "modern", "compact"
  static const QStringList& invoicePreviewModes();  // "pdf_preview_first", "summary_first"

  static inline const QString defaultThemeMode = QStringLiteral("system");
  static inline const QString defaultFontSize = QStringLiteral("default");
  static inline const QString defaultUiDensity = QStringLiteral("comfortable");
  static constexpr bool defaultAnimationsEnabled = true;
  static inline const QString defaultDashboardCardStyle = QStringLiteral("modern");
  static inline const QString defaultInvoicePreviewMode = QStringLiteral("summary_first");

  // As text, trimmed and lower-cased; absent, empty or unknown gives the default.
  static QString normalizeThemeMode(const Value& value);
  static QString normalizeFontSize(const Value& value);
  static QString normalizeUiDensity(const Value& value);
  static QString normalizeDashboardCardStyle(const Value& value);
  static QString normalizeInvoicePreviewMode(const Value& value);
  // A boolean is kept; only the text "false" (any case, trimmed) gives false.
  static bool normalizeAnimationsEnabled(const Value& value);

  static QString themeModeLabel(const Value& value);  // "System", "Light", "Dark"
  static QString fontSizeLabel(const Value& value);   // "Small", "Default", "Large"
  static QString uiDensityLabel(const Value& value);  // "Compact", "Comfortable"
};

}  // namespace zk
