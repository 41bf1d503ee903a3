/*
 * Binds four route names to builders that make a fresh screen at each call, handing over route
 * parameters where the screen needs them.
 */
#include "features/inventory/presentation/inventory_pages.h"

#include "features/inventory/presentation/screens/add_edit_product_screen.h"
#include "features/inventory/presentation/screens/inventory_screen.h"
#include "features/inventory/presentation/screens/product_details_screen.h"

namespace zk {

// The builders keep a reference to the container, so it must outlive the registry's use of them.
void registerInventoryPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("inventory"),
               [&container](const routing::RouteState&) -> QWidget* { return new InventoryScreen(container); });
  // The same form serves two routes: no product id means adding, while editProduct passes the id
  // and no barcode.
  registry.add(QStringLiteral("addProduct"), [&container](const routing::RouteState& s) -> QWidget* {
    return new AddEditProductScreen(container, std::nullopt, s.queryParameter(QStringLiteral("barcode")));
  });
  registry.add(QStringLiteral("editProduct"), [&container](const routing::RouteState& s) -> QWidget* {
    return new AddEditProductScreen(container, s.pathParameter(QStringLiteral("productId")), std::nullopt);
  });
  registry.add(QStringLiteral("productDetails"), [&container](const routing::RouteState& s) -> QWidget* {
    return new ProductDetailsScreen(container, s.pathParameter(QStringLiteral("productId")).value_or(QString()));
  });
}

}  // namespace zk
