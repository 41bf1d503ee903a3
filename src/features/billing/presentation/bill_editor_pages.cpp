/*
 * Registers the editor's route, treating a blank draftId as none so that the screen is not handed
 * an empty id.
 */
#include "features/billing/presentation/bill_editor_pages.h"

#include "core/routing/guarded_page.h"
#include "core/routing/page_registry.h"
#include "features/billing/presentation/screens/create_bill_screen.h"

namespace zk {

void registerBillEditorPages(PageRegistry& registry, ProviderContainer& container) {
  // The page builder keeps this pointer, so the container must live as long as pages can be built.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("createBill"), [c](const routing::RouteState& s) -> QWidget* {
    std::optional<QString> draftId = s.queryParameter(QStringLiteral("draftId"));
    if (draftId && draftId->trimmed().isEmpty()) draftId.reset();
    return guardedPage(QStringLiteral("Bill editor"), [c, draftId] { return new CreateBillScreen(*c, draftId); });
  });
}

}  // namespace zk
