/*
 * Saves a business's default invoice template and reports the outcome as state. A save publishes a
 * loading state, waits for the repository, then publishes one final state with a message, an error
 * or both the new id and an error. The settings providers are invalidated before that final state,
 * so listeners react to it with the old settings already dropped.
 */
#include "features/templates/presentation/providers/template_providers.h"

#include <QPointer>

#include "core/errors/error_handler.h"

namespace zk {

TemplateSelectionController::TemplateSelectionController(ProviderContainer& container,
                                                         std::shared_ptr<InvoiceTemplateRepository> repository,
                                                         QString businessId, QString userId)
    : container_(container),
      repository_(std::move(repository)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

QCoro::Task<void> TemplateSelectionController::selectTemplate(QString templateId) {
  if (state().isLoading) co_return;
  TemplateSelectionState saving = state();
  saving.isLoading = true;
  saving.error.reset();
  saving.successMessage.reset();
  setState(saving);
  QPointer<TemplateSelectionController> guard(this);
  // This copy keeps the repository alive through the wait, since repository_ goes away with the
  // controller.
  std::shared_ptr<InvoiceTemplateRepository> repository = repository_;
  std::exception_ptr failure;
  try {
    co_await repository->selectDefaultTemplate(businessId_, templateId, userId_);
  } catch (...) {
    failure = std::current_exception();
  }
  // No member may be touched before this check: the controller can be destroyed during the wait.
  if (!guard) co_return;
  // Read again, so a change made during the wait, such as by clearError(), is kept.
  TemplateSelectionState done = state();
  done.isLoading = false;
  if (!failure) {
    invalidateSettings();
    done.selectedTemplateId = templateId;
    done.successMessage = QStringLiteral("Invoice template updated");
    done.error.reset();
  } else {
    const Failure shown = ErrorHandler::handle(failure);
    // The backend already holds the new template when only the device copy failed.
    if (shown.code == QStringLiteral("local-cache-failed")) {
      invalidateSettings();
      done.selectedTemplateId = templateId;
    }
    done.error = shown;
  }
  setState(done);
}

void TemplateSelectionController::invalidateSettings() {
  container_.invalidate(templateInvoiceSettingsProvider);
  container_.invalidate(selectedInvoiceTemplateProvider);
}

void TemplateSelectionController::clearError() {
  TemplateSelectionState next = state();
  next.error.reset();
  next.successMessage.reset();
  setState(next);
}

}  // namespace zk
