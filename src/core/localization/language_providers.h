// The providers that publish the language choice. All live as long as the
// application; the choice belongs to the device, not to an account.
#pragma once

#include <QLocale>

#include <memory>
#include <optional>

#include "core/localization/app_locale.h"
#include "core/localization/language_controller.h"
#include "core/localization/language_local_service.h"
#include "core/localization/language_store.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/provider_container.h"

namespace zk {

// A store that keeps the choice only in memory, for as long as the program runs.
class InMemoryLanguageStore final : public LanguageStore {
 public:
  QCoro::Task<void> initialize() override { co_return; }
  std::optional<QString> readString(const QString& key) const override;
  QCoro::Task<void> writeString(const QString& key, const QString& value) override;

 private:
  QHash<QString, QString> values_;
};

// Where the choice is kept. The program's wiring overrides this with the local
// key-value store; until then the choice lasts for the run only.
inline const Provider<std::shared_ptr<LanguageStore>> languageStoreProvider{
    QStringLiteral("languageStore"),
    [](Ref&) -> std::shared_ptr<LanguageStore> { return std::make_shared<InMemoryLanguageStore>(); }};

inline const Provider<std::shared_ptr<LanguageLocalService>> languageLocalServiceProvider{
    QStringLiteral("languageLocalService"), [](Ref& ref) {
      return std::make_shared<LanguageLocalService>(ref.watch(languageStoreProvider));
    }};

// Created at its first read, which also starts restoring the saved choice.
inline const Provider<std::shared_ptr<LanguageController>> languageControllerProvider{
    QStringLiteral("languageController"), [](Ref& ref) {
      auto controller = std::make_shared<LanguageController>(ref.watch(languageLocalServiceProvider));
      fireAndForget(controller->loadLanguage(), QStringLiteral("Restoring the language choice"));
      return controller;
    }};

inline const Provider<AppLanguage> currentLanguageProvider{
    QStringLiteral("currentLanguage"),
    [](Ref& ref) { return ref.watchState(languageControllerProvider).language; }};

// The locale the choice asks for; none means follow the system.
inline const Provider<std::optional<QLocale>> appLocaleProvider{
    QStringLiteral("appLocale"),
    [](Ref& ref) { return preferredLocaleFor(ref.watch(currentLanguageProvider)); }};

}  // namespace zk
