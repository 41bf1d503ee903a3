#include "app_pages.h"

#include "features/printing/presentation/printing_pages.h"

// One include and one call per feature.

namespace zk {

std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container) {
  auto registry = std::make_shared<PageRegistry>();
  registerPrintingPages(*registry, container);
  return registry;
}

}  // namespace zk
