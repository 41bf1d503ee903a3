#include "app_pages.h"

#include "features/customer/presentation/customer_pages.h"
#include "features/inventory/presentation/inventory_pages.h"
#include "features/printing/presentation/printing_pages.h"

// One include and one call per feature.

namespace zk {

std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container) {
  auto registry = std::make_shared<PageRegistry>();
  registerCustomerPages(*registry, container);
  registerInventoryPages(*registry, container);
  registerPrintingPages(*registry, container);
  return registry;
}

}  // namespace zk
