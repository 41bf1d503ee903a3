/*
 * Reads and writes the appearance preferences as JSON text. Each preference passes through its
 * normaliser in fromJson, and toStoredJson runs the record through toJson and fromJson once more
 * before serialising it. Values set directly on the struct are thus normalised on the way out as
 * well as on the way in.
 */
#include "features/settings/domain/entities/appearance_settings.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace zk {
namespace {

// The JSON value as a stored value, so the shared normalisers read it.
Value appearanceValue(const QJsonValue& json) {
  // Null, arrays, objects and missing keys match none of these types and end as a default Value,
  // leaving the outcome to the normaliser.
  if (json.isBool()) return Value(json.toBool());
  if (json.isString()) return Value(json.toString());
  if (json.isDouble()) return Value(json.toDouble());
  return Value();
}

std::optional<QDateTime> appearanceTime(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  const QString text = json.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  // Second attempt for ISO text the format with milliseconds did not accept; if this fails too,
  // the time counts as absent and the other preferences are still read.
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

}  // namespace

AppearanceSettings AppearanceSettings::fromJson(const QJsonObject& json) {
  AppearanceSettings out;
  out.themeMode = AppearanceConstants::normalizeThemeMode(appearanceValue(json.value(QStringLiteral("themeMode"))));
  out.fontSize = AppearanceConstants::normalizeFontSize(appearanceValue(json.value(QStringLiteral("fontSize"))));
  out.uiDensity = AppearanceConstants::normalizeUiDensity(appearanceValue(json.value(QStringLiteral("uiDensity"))));
  out.animationsEnabled =
      AppearanceConstants::normalizeAnimationsEnabled(appearanceValue(json.value(QStringLiteral("animationsEnabled"))));
  out.dashboardCardStyle =
      AppearanceConstants::normalizeDashboardCardStyle(appearanceValue(json.value(QStringLiteral("dashboardCardStyle"))));
  out.invoicePreviewMode =
      AppearanceConstants::normalizeInvoicePreviewMode(appearanceValue(json.value(QStringLiteral("invoicePreviewMode"))));
  out.updatedAt = appearanceTime(json.value(QStringLiteral("updatedAt")));
  return out;
}

QJsonObject AppearanceSettings::toJson() const {
  QJsonObject json;
  json.insert(QStringLiteral("themeMode"), themeMode);
  json.insert(QStringLiteral("fontSize"), fontSize);
  json.insert(QStringLiteral("uiDensity"), uiDensity);
  json.insert(QStringLiteral("animationsEnabled"), animationsEnabled);
  json.insert(QStringLiteral("dashboardCardStyle"), dashboardCardStyle);
  json.insert(QStringLiteral("invoicePreviewMode"), invoicePreviewMode);
  // A default QJsonValue is JSON null, so the key stays in the object; appearanceTime turns it
  // back into no time because it is not a string.
  json.insert(QStringLiteral("updatedAt"), updatedAt ? QJsonValue(updatedAt->toString(Qt::ISODateWithMs)) : QJsonValue());
  return json;
}

AppearanceSettings AppearanceSettings::fromStoredJson(const std::optional<QString>& stored) {
  if (!stored || stored->trimmed().isEmpty()) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
  // Valid JSON can still be an array, and a failed parse leaves a null document; both stop here
  // and give the defaults.
  if (!doc.isObject()) return {};
  return fromJson(doc.object());
}

QString AppearanceSettings::toStoredJson() const {
  return QString::fromUtf8(QJsonDocument(sanitized().toJson()).toJson(QJsonDocument::Compact));
}

}  // namespace zk
