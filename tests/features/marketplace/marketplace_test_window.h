// A window over one program with the order and the retailer's marketplace
// pages on the route table, and a fixed position for the directory.
#pragma once

#include "features/marketplace/data/services/marketplace_location_service.h"
#include "features/marketplace/presentation/marketplace_buyer_pages.h"
#include "features/orders/orders_test_world.h"

namespace zk::test {

class PuneLocation : public MarketplaceLocationService {
 public:
  QCoro::Task<MarketplaceLocationResult> readPassiveLocation() const override {
    MarketplaceLocationResult r;
    r.location = MarketplaceLocation{18.52, 73.85};
    co_return r;
  }
};

class MarketWindow : public RoutedTestWindow {
 public:
  MarketWindow(ProgramInstance& app, const QString& initial, int width = 1280, int height = 800)
      : RoutedTestWindow(app, initial, {registerOrdersPages, registerMarketplaceBuyerPages},
                         QStringLiteral("market_"), width, height) {}
};

}  // namespace zk::test
