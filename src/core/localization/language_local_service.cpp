/*
 * Converts between AppLanguage and the code string kept in the store under one key. Loading opens
 * the store first and swallows a failure; saving does not open it and wraps a failure in an
 * AppException.
 */
#include "core/localization/language_local_service.h"

#include <exception>

#include "shared/models/app_exception.h"

namespace zk {

LanguageLocalService::LanguageLocalService(std::shared_ptr<LanguageStore> store)
    : store_(std::move(store)) {}

QCoro::Task<AppLanguage> LanguageLocalService::loadLanguage() {
  // The coroutine's own reference keeps the store alive if the service is destroyed during the
  // wait.
  auto store = store_;
  try {
    co_await store->initialize();
    co_return AppLanguage::fromCode(store->readString(languageCodeKey));
  } catch (...) {
    co_return AppLanguage::system;
  }
}

QCoro::Task<void> LanguageLocalService::saveLanguage(AppLanguage language) {
  auto store = store_;
  try {
    co_await store->writeString(languageCodeKey, language.code());
  } catch (...) {
    throw AppException(QStringLiteral("Could not save language settings on this device."),
                       QStringLiteral("language-local-save-failed"), std::current_exception());
  }
}

}  // namespace zk
