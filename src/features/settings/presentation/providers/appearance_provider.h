// The device's appearance settings as the screens read them: the stored
// "appearanceSettings" JSON, each value normalised.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "core/constants/appearance_constants.h"
#include "core/providers/service_providers.h"
#include "core/services/local_storage_service.h"
#include "platform/state/provider_container.h"

namespace zk {

// Compared by value, so two reads that yield the same mode are equal.
struct AppearanceSettings {
  QString invoicePreviewMode = AppearanceConstants::defaultInvoicePreviewMode;

  // Anything unreadable keeps the defaults.
  static AppearanceSettings fromStoredJson(const std::optional<QString>& stored) {
    AppearanceSettings out;
    if (!stored) return out;
    // Broken JSON, or JSON whose top level is not an object, gives an empty object here instead of
    // an error, and the lookup below then finds nothing.
    const QJsonObject object = QJsonDocument::fromJson(stored->toUtf8()).object();
    const QJsonValue mode = object.value(QStringLiteral("invoicePreviewMode"));
    // A mode that is absent or not a string, such as {"invoicePreviewMode": 5}, reaches the
    // normaliser as an empty Value, not as the text "5".
    out.invoicePreviewMode = AppearanceConstants::normalizeInvoicePreviewMode(
        mode.isString() ? Value(mode.toString()) : Value());
    return out;
  }
  friend bool operator==(const AppearanceSettings&, const AppearanceSettings&) = default;
};

inline const Provider<AppearanceSettings> appearanceSettingsProvider{
    QStringLiteral("appearanceSettings"), [](Ref& ref) {
      // With nothing stored the optional is empty and the defaults apply.
      return AppearanceSettings::fromStoredJson(
          ref.watch(localStorageServiceProvider)->readString(LocalStorageKeys::appearanceSettings));
    }};

}  // namespace zk
