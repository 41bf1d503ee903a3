// Keeps the chosen language in the local key-value store. The choice belongs to the
// device: signing out leaves it in place.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/localization/app_language.h"
#include "core/localization/language_store.h"

namespace zk {

class LanguageLocalService {
 public:
  static inline const QString languageCodeKey = QStringLiteral("app_language_code");

  explicit LanguageLocalService(std::shared_ptr<LanguageStore> store);

  // Never fails: a store that cannot be opened or read, or a value it does not
  // recognise, gives the system language.
  QCoro::Task<AppLanguage> loadLanguage();
  // Throws AppException "language-local-save-failed" when the write fails.
  QCoro::Task<void> saveLanguage(AppLanguage language);

 private:
  std::shared_ptr<LanguageStore> store_;
};

}  // namespace zk
