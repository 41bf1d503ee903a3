/*
 * Registers the builders for the two printing routes and wires each screen to what it needs from
 * the provider container. The preview screen knows no providers: it gets loader functions, a
 * printer, an image cache and an adapter that translates billing action state into its own PDF
 * state. Provider failures met while the bill, the business profile or the PDF actions are read
 * are turned into an error state or a null, so the page can still be built.
 */
#include "features/printing/presentation/printing_pages.h"

#include <QPointer>

#include "core/localization/app_ui_copy.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "features/billing/domain/providers/billing_action_controller.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "features/printing/presentation/screens/printer_connection_screen.h"
#include "features/printing/presentation/screens/thermal_print_preview_screen.h"
#include "platform/async/completer.h"

namespace zk {

namespace {

// The value of an asynchronous state once it has one (its error rethrown).
template <typename T>
QCoro::Task<T> settledValue(std::shared_ptr<AsyncState<T>> state) {
  if (state->state().isLoading()) {
    // Copies of a Completer share one result, so the copy completed inside the callback wakes the
    // wait on this one.
    Completer<void> settled;
    Subscription watch = state->subscribe([settled](const AsyncValue<T>& v) mutable {
      if (!v.isLoading()) settled.complete();
    });
    co_await settled;
  }
  T value = state->state().value();
  co_return value;
}

// The provider's state, or a state holding the error its build threw (no account scope yet).
template <typename T>
std::shared_ptr<AsyncState<T>> stateOrError(ProviderContainer& container, const Provider<std::shared_ptr<AsyncState<T>>>& provider) {
  // A throwing build becomes an ordinary failed state, so the error reaches the screen when it
  // awaits its loader instead of breaking the route builder.
  try {
    return container.read(provider);
  } catch (...) {
    auto failed = std::make_shared<AsyncState<T>>();
    failed->setState(AsyncValue<T>::error(std::current_exception()));
    return failed;
  }
}

// The preview's side of the billing actions: the thermal PDF of the bill.
class BillingThermalPdfActions : public ThermalPdfActions {
 public:
  explicit BillingThermalPdfActions(std::shared_ptr<BillingActionController> controller)
      : controller_(std::move(controller)) {}

  ThermalPdfActionState actionState() const override { return of(controller_->state()); }
  Subscription watch(std::function<void(const ThermalPdfActionState&)> onChange) override {
    return controller_->subscribe([onChange](const BillingActionState& s) { onChange(of(s)); });
  }
  QCoro::Task<void> saveThermalPdf(QString billId, ThermalPdfSettings settings) override {
    return controller_->saveThermalPdf(std::move(billId), true, std::move(settings));
  }
  // The preview's PDF is the thermal receipt.
  QCoro::Task<bool> checkPdfExists(QString billId) override {
    return controller_->checkThermalPdfExists(std::move(billId));
  }
  QCoro::Task<bool> isThermalPdfCurrent(QString billId, ThermalPdfSettings settings) override {
    return controller_->isThermalPdfCurrent(std::move(billId), std::move(settings));
  }

 private:
  // Being busy and saving the PDF are kept apart: while another billing action runs, isBusy is
  // true and isSavingThermalPdf is false. The error text is set only when the state carries an
  // error.
  static ThermalPdfActionState of(const BillingActionState& s) {
    ThermalPdfActionState out;
    out.isBusy = s.isBusy;
    out.isSavingThermalPdf = s.isBusy && s.activeAction == BillingActionType::saveThermalPdf;
    if (s.error) out.errorMessage = AppUiCopy::errorMessage(s.error->code, s.error->message);
    out.generatedFilePath = s.generatedFile;
    return out;
  }

  std::shared_ptr<BillingActionController> controller_;
};

}  // namespace

// The builders capture the container by reference, so it must outlive the registry entries made
// here.
void registerPrintingPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("printerConnection"), [&container](const routing::RouteState&) -> QWidget* {
    return new PrinterConnectionScreen(container.read(printerProvider));
  });
  registry.add(QStringLiteral("thermalPrintPreview"), [&container](const routing::RouteState& s) -> QWidget* {
    // A route without the parameter leads to an empty id, not to a failure at this point.
    const QString billId = s.pathParameter(QStringLiteral("billId")).value_or(QString());
    ThermalPrintPreviewScreen::Dependencies deps;
    deps.billId = billId;
    deps.printer = container.read(printerProvider);
    // The state is fetched once per page, and the loader shares it, so repeated calls of loadBill
    // wait on the same state.
    std::shared_ptr<AsyncState<std::optional<Bill>>> bill = stateOrError(container, billDetailsProvider(billId));
    deps.loadBill = [bill]() { return settledValue(bill); };
    std::shared_ptr<AsyncState<std::optional<BusinessProfile>>> business =
        stateOrError(container, billingBusinessProfileProvider);
    deps.loadBusiness = [business]() { return settledValue(business); };
    try {
      deps.pdf = std::make_shared<BillingThermalPdfActions>(container.read(billingActionProvider));
    } catch (...) {
      deps.pdf = nullptr;  // without an account scope the screen shows the bill's failure
    }
    deps.images = container.read(networkImageCacheProvider);
    // The callback is needed before the screen exists, so it holds a shared slot that is filled
    // after construction. QPointer turns null when the widget is destroyed, which makes a late
    // call do nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    deps.pushWithSource = [page](const QString& location) {
      if (*page) RouteBackSource::pushWithSource(*page, location);
    };
    // This moves deps away, so the code below uses the local billId and not deps.billId.
    auto* screen = new ThermalPrintPreviewScreen(std::move(deps));
    *page = screen;
    // The billing providers stay while the screen shows; the action controller is shared with the
    // other bill screens of the stack.
    const auto keep = [](const auto&) {};
    container.listen(billDetailsProvider(billId), screen, keep);
    container.listen(billingBusinessProfileProvider, screen, keep);
    container.listen(billingActionProvider, screen, keep);
    return screen;
  });
}

}  // namespace zk
