/*
 * Adds the "fastBill" route, whose guarded builder makes a new FastBillScreen per call and keeps
 * the container's address, so the container must outlive the registry.
 */
#include "features/fast_bill/presentation/fast_bill_pages.h"

#include "core/routing/guarded_page.h"
#include "features/fast_bill/presentation/screens/fast_bill_screen.h"

namespace zk {

void registerFastBillPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("fastBill"), [c](const routing::RouteState&) -> QWidget* {
    return guardedPage(QStringLiteral("Bill page"), [c] { return new FastBillScreen(*c); });
  });
}

}  // namespace zk
