#include "features/billing/presentation/bill_list_pages.h"

#include <QDebug>

#include <exception>
#include <functional>

#include "core/errors/error_handler.h"
#include "core/widgets/app_empty_state.h"
#include "features/billing/presentation/screens/bill_details_screen.h"
#include "features/billing/presentation/screens/bill_preview_screen.h"
#include "features/billing/presentation/screens/billing_screen.h"
#include "features/fast_bill/presentation/screens/fast_bill_screen.h"

namespace zk {

namespace {

// A page whose data cannot be reached (no ready account scope, say) shows
// why instead of taking the window down.
QWidget* guardedBillPage(const std::function<QWidget*()>& build) {
  std::exception_ptr failure;
  try {
    return build();
  } catch (...) {
    failure = std::current_exception();
  }
  const Failure shown = ErrorHandler::handle(failure);
  qWarning().noquote() << "Bill page could not be built:" << shown.message;
  return new AppErrorView(shown.message);
}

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
    return guardedBillPage([c, id = billIdOf(s)] { return new BillDetailsScreen(*c, id); });
  });
  registry.add(QStringLiteral("billPreview"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedBillPage([c, id = billIdOf(s)] { return new BillPreviewScreen(*c, id); });
  });
  registry.add(QStringLiteral("fastBill"), [c](const routing::RouteState&) -> QWidget* {
    return guardedBillPage([c] { return new FastBillScreen(*c); });
  });
}

}  // namespace zk
