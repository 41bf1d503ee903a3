// Holds the language in effect, restores the saved choice and writes a new one.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/localization/language_local_service.h"
#include "core/localization/language_state.h"
#include "platform/state/observable.h"

namespace zk {

class LanguageController : public Observable<LanguageState> {
 public:
  explicit LanguageController(std::shared_ptr<LanguageLocalService> service,
                              QObject* parent = nullptr);

  // Never fails; a second call while one is loading returns at once.
  QCoro::Task<void> loadLanguage();
  // The new language takes effect before it is written. When the write fails the
  // previous language comes back, the failure stays in the state and is rethrown.
  // A call while a write is running is dropped, not queued.
  QCoro::Task<void> setLanguage(AppLanguage language);

 private:
  std::shared_ptr<LanguageLocalService> service_;
};

}  // namespace zk
