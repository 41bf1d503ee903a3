/*
 * Ties the names of the business profile, invoice, payment and inventory pages to builders that
 * each return a newly allocated screen bound to the shared container.
 */
#include "features/settings/presentation/business_settings_pages.h"

#include "features/settings/presentation/screens/business_profile_edit_screen.h"
#include "features/settings/presentation/screens/inventory_settings_screen.h"
#include "features/settings/presentation/screens/invoice_settings_screen.h"
#include "features/settings/presentation/screens/payment_settings_screen.h"

namespace zk {

void registerBusinessSettingsPages(PageRegistry& registry, ProviderContainer& container) {
  // Copied into each builder below, so a builder can run long after this function has returned, as
  // long as the container still exists.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("businessProfileEdit"),
               [c](const routing::RouteState&) -> QWidget* { return new BusinessProfileEditScreen(*c); });
  registry.add(QStringLiteral("invoiceSettings"),
               [c](const routing::RouteState&) -> QWidget* { return new InvoiceSettingsScreen(*c); });
  registry.add(QStringLiteral("paymentSettings"),
               [c](const routing::RouteState&) -> QWidget* { return new PaymentSettingsScreen(*c); });
  registry.add(QStringLiteral("inventorySettings"),
               [c](const routing::RouteState&) -> QWidget* { return new InventorySettingsScreen(*c); });
}

}  // namespace zk
