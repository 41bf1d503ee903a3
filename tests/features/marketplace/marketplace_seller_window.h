// One copy of the program's window with the order and the wholesaler's
// marketplace pages on the route table.
#pragma once

#include <QLabel>

#include "features/marketplace/presentation/marketplace_seller_pages.h"
#include "features/orders/orders_test_world.h"

namespace zk::test {

class SellerWindow : public RoutedTestWindow {
 public:
  SellerWindow(ProgramInstance& app, const QString& initial, int width = 1280, int height = 800)
      : RoutedTestWindow(app, initial, {registerOrdersPages, registerMarketplaceSellerPages},
                         QStringLiteral("seller_"), width, height) {}
  QString textOf(const QString& name) const {
    auto* l = find<QLabel>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }
};

}  // namespace zk::test
