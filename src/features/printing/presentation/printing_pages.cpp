#include "features/printing/presentation/printing_pages.h"

#include <QPointer>

#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "features/business_setup/data/business_providers.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "features/printing/presentation/screens/printer_connection_screen.h"
#include "features/printing/presentation/screens/thermal_print_preview_screen.h"
#include "shared/providers/local_cache_provider.h"

namespace zk {

namespace {

// The bill of the preview: its local draft first, then the local mirror.
std::function<QCoro::Task<std::optional<Bill>>()> previewBillLoader(ProviderContainer& container, QString billId) {
  ProviderContainer* owner = &container;
  return [owner, billId]() -> QCoro::Task<std::optional<Bill>> {
    LocalCacheManager cache = owner->read(localCacheProvider);
    std::optional<Bill> bill = co_await cache.getBillDraft(billId);
    if (!bill) bill = co_await cache.getCachedBill(billId);
    if (bill && bill->isDeleted) bill.reset();
    co_return bill;
  };
}

std::function<QCoro::Task<std::optional<BusinessProfile>>()> previewBusinessLoader(ProviderContainer& container) {
  ProviderContainer* owner = &container;
  return [owner]() -> QCoro::Task<std::optional<BusinessProfile>> {
    std::optional<BusinessProfile> profile;
    const std::optional<AccountScope> scope = owner->read(readyAccountScopeProvider);
    if (!scope || scope->businessId.isEmpty()) co_return profile;
    std::shared_ptr<BusinessRepository> businesses = owner->read(businessRepositoryProvider);
    profile = co_await businesses->getBusinessProfile(scope->businessId);
    co_return profile;
  };
}

}  // namespace

void registerPrintingPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("printerConnection"), [&container](const routing::RouteState&) -> QWidget* {
    return new PrinterConnectionScreen(container.read(printerProvider));
  });
  registry.add(QStringLiteral("thermalPrintPreview"), [&container](const routing::RouteState& s) -> QWidget* {
    ThermalPrintPreviewScreen::Dependencies deps;
    deps.billId = s.pathParameter(QStringLiteral("billId")).value_or(QString());
    deps.printer = container.read(printerProvider);
    deps.loadBill = previewBillLoader(container, deps.billId);
    deps.loadBusiness = previewBusinessLoader(container);
    deps.images = container.read(networkImageCacheProvider);
    auto page = std::make_shared<QPointer<QWidget>>();
    deps.pushWithSource = [page](const QString& location) {
      if (*page) RouteBackSource::pushWithSource(*page, location);
    };
    auto* screen = new ThermalPrintPreviewScreen(std::move(deps));
    *page = screen;
    return screen;
  });
}

}  // namespace zk
