#include "features/billing/presentation/bill_editor_pages.h"

#include <QDebug>

#include <exception>

#include "core/errors/error_handler.h"
#include "core/routing/page_registry.h"
#include "core/widgets/app_empty_state.h"
#include "features/billing/presentation/screens/create_bill_screen.h"

namespace zk {

void registerBillEditorPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("createBill"), [c](const routing::RouteState& s) -> QWidget* {
    std::optional<QString> draftId = s.queryParameter(QStringLiteral("draftId"));
    if (draftId && draftId->trimmed().isEmpty()) draftId.reset();
    std::exception_ptr failure;
    try {
      return new CreateBillScreen(*c, draftId);
    } catch (...) {
      failure = std::current_exception();
    }
    // No ready account scope, say: the page says why instead of taking the window down.
    const Failure shown = ErrorHandler::handle(failure);
    qWarning().noquote() << "Bill editor could not be built:" << shown.message;
    return new AppErrorView(shown.message);
  });
}

}  // namespace zk
