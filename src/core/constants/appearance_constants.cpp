/*
 * Turns stored appearance settings into values the program knows. The text settings share one
 * path: normalized() cleans the text and looks it up in the setting's list, falling back to its
 * default. The labels are built on the normalised value, so they can only name an allowed choice.
 */
#include "core/constants/appearance_constants.h"

#include "shared/models/value_text.h"

namespace zk {

namespace {

// An absent value becomes empty text, which is in none of the lists and so gives the fallback.
// Entries in allowed must be lower case, since the text is lower-cased before the lookup.
QString normalized(const Value& value, const QStringList& allowed, const QString& fallback) {
  const QString text = valueText(value).value_or(QString()).trimmed().toLower();
  return allowed.contains(text) ? text : fallback;
}

// The label is the stored value with its first letter upper-cased.
QString capitalised(const QString& text) { return text.left(1).toUpper() + text.mid(1); }

}  // namespace

const QStringList& AppearanceConstants::themeModes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList values = {QStringLiteral("system"), QStringLiteral("light"),
                                     QStringLiteral("dark")};
  return values;
}

const QStringList& AppearanceConstants::fontSizes() {
  static const QStringList values = {QStringLiteral("small"), QStringLiteral("default"),
                                     QStringLiteral("large")};
  return values;
}

const QStringList& AppearanceConstants::uiDensities() {
  static const QStringList values = {QStringLiteral("compact"), QStringLiteral("comfortable")};
  return values;
}

const QStringList& AppearanceConstants::dashboardCardStyles() {
  static const QStringList values = {QStringLiteral("modern"), QStringLiteral("compact")};
  return values;
}

const QStringList& AppearanceConstants::invoicePreviewModes() {
  static const QStringList values = {QStringLiteral("pdf_preview_first"),
                                     QStringLiteral("summary_first")};
  return values;
}

// " Dark " gives "dark"; "purple" gives "system".
QString AppearanceConstants::normalizeThemeMode(const Value& value) {
  return normalized(value, themeModes(), defaultThemeMode);
}

QString AppearanceConstants::normalizeFontSize(const Value& value) {
  return normalized(value, fontSizes(), defaultFontSize);
}

QString AppearanceConstants::normalizeUiDensity(const Value& value) {
  return normalized(value, uiDensities(), defaultUiDensity);
}

QString AppearanceConstants::normalizeDashboardCardStyle(const Value& value) {
  return normalized(value, dashboardCardStyles(), defaultDashboardCardStyle);
}

// Underscores must match: "PDF_Preview_First" is accepted, but "pdf preview first" gives
// "summary_first".
QString AppearanceConstants::normalizeInvoicePreviewMode(const Value& value) {
  return normalized(value, invoicePreviewModes(), defaultInvoicePreviewMode);
}

bool AppearanceConstants::normalizeAnimationsEnabled(const Value& value) {
  if (value.isBool()) return value.toBool();
  // " FALSE " turns animations off, while "0", "no" and empty text leave them on.
  if (value.isString()) return value.toString().trimmed().toLower() != QLatin1String("false");
  // Null, numbers and other types count as enabled, so a stored number 0 doesn't turn animations
  // off.
  return true;
}

// Normalised first, so an unknown "blue" is labelled "System" and not "Blue".
QString AppearanceConstants::themeModeLabel(const Value& value) {
  return capitalised(normalizeThemeMode(value));
}

QString AppearanceConstants::fontSizeLabel(const Value& value) {
  return capitalised(normalizeFontSize(value));
}

QString AppearanceConstants::uiDensityLabel(const Value& value) {
  return capitalised(normalizeUiDensity(value));
}

}  // namespace zk
