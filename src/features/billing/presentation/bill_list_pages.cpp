/*
 * Registers the three bill routes, each building its screen through guardedBillPage so that all
 * share one label for guardedPage. The builders hold a pointer to the container, which must
 * outlive them.
 */
#include "features/billing/presentation/bill_list_pages.h"

#include <functional>

#include "core/routing/guarded_page.h"
#include "features/billing/presentation/screens/bill_details_screen.h"
#include "features/billing/presentation/screens/bill_preview_screen.h"
#include "features/billing/presentation/screens/billing_screen.h"

namespace zk {

namespace {

QWidget* guardedBillPage(const std::function<QWidget*()>& build) {
  return guardedPage(QStringLiteral("Bill page"), build);
}

// A route without a billId gives an empty id, and the screen is still built with it.
QString billIdOf(const routing::RouteState& s) {
  return s.pathParameter(QStringLiteral("billId")).value_or(QString());
}

}  // namespace

void registerBillListPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("billing"), [c](const routing::RouteState&) -> QWidget* {
    return guardedBillPage([c] { return new BillingScreen(*c); });
  });
  registry.add(QStringLiteral("billDetails"), [c](const routing::RouteState& s) -> QWidget* {
    // The id is copied out of the route here, so the inner builder holds no reference to s.
    return guardedBillPage([c, id = billIdOf(s)] { return new BillDetailsScreen(*c, id); });
  });
  registry.add(QStringLiteral("billPreview"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedBillPage([c, id = billIdOf(s)] { return new BillPreviewScreen(*c, id); });
  });
}

}  // namespace zk
