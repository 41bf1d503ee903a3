/*
 * Reads and writes the language choice asynchronously and publishes each stage by copying the
 * state, changing the copy and handing it to setState. Both methods hold their own reference to
 * the service and watch the controller through a QPointer, since the controller may be destroyed
 * while a coroutine is suspended. A failed load ends in the system language plus an error, while a
 * failed save also reaches the caller.
 */
#include "core/localization/language_controller.h"

#include <QPointer>

#include <exception>

#include "core/errors/error_handler.h"

namespace zk {

LanguageController::LanguageController(std::shared_ptr<LanguageLocalService> service,
                                       QObject* parent)
    : Observable<LanguageState>(LanguageState{}, parent), service_(std::move(service)) {}

QCoro::Task<void> LanguageController::loadLanguage() {
  if (state().isLoading) co_return;
  QPointer<LanguageController> self(this);
  auto service = service_;
  {
    LanguageState next = state();
    next.isLoading = true;
    next.error.reset();
    setState(std::move(next));
  }
  std::exception_ptr failure;
  AppLanguage loaded = AppLanguage::system;
  try {
    loaded = co_await service->loadLanguage();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  LanguageState next = state();
  next.language = failure ? AppLanguage(AppLanguage::system) : loaded;
  next.isLoading = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
  } else {
    next.error.reset();
  }
  setState(std::move(next));
}

QCoro::Task<void> LanguageController::setLanguage(AppLanguage language) {
  if (state().isSaving) co_return;
  QPointer<LanguageController> self(this);
  auto service = service_;
  const AppLanguage previous = state().language;
  {
    LanguageState next = state();
    next.language = language;
    next.isSaving = true;
    next.error.reset();
    setState(std::move(next));
  }
  std::exception_ptr failure;
  try {
    co_await service->saveLanguage(language);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    // Taken afresh after the wait, so that a change to isLoading made meanwhile is not overwritten
    // by an old copy.
    LanguageState next = state();
    next.isSaving = false;
    if (failure) {
      next.language = previous;
      next.error = ErrorHandler::handle(failure);
    } else {
      next.error.reset();
    }
    setState(std::move(next));
  }
  // Stands outside the check on self, so the awaiting caller learns of the failed write even when
  // the controller is gone.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zk
