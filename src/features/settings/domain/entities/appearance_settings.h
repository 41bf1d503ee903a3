// The device's appearance preferences, kept only in the local key-value store
// under "appearanceSettings". Every record that leaves here is normalised.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/constants/appearance_constants.h"

namespace zk {

struct AppearanceSettings {
  QString themeMode = AppearanceConstants::defaultThemeMode;
  QString fontSize = AppearanceConstants::defaultFontSize;
  QString uiDensity = AppearanceConstants::defaultUiDensity;
  bool animationsEnabled = AppearanceConstants::defaultAnimationsEnabled;
  QString dashboardCardStyle = AppearanceConstants::defaultDashboardCardStyle;
  QString invoicePreviewMode = AppearanceConstants::defaultInvoicePreviewMode;
  std::optional<QDateTime> updatedAt;

  static AppearanceSettings fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  AppearanceSettings sanitized() const { return fromJson(toJson()); }
  // The stored text: absent, blank, not JSON or not an object gives the defaults.
  static AppearanceSettings fromStoredJson(const std::optional<QString>& stored);
  QString toStoredJson() const;

  friend bool operator==(const AppearanceSettings&, const AppearanceSettings&) = default;
};

}  // namespace zk
