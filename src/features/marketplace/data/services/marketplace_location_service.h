// The user's last known position, read without asking for a permission or a
// fresh fix; every failure becomes one of four messages.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "platform/state/provider_container.h"

namespace zk {

struct MarketplaceLocation {
  double latitude = 0;
  double longitude = 0;
};

// Exactly one of the two is set.
struct MarketplaceLocationResult {
  std::optional<MarketplaceLocation> location;
  std::optional<QString> message;
};

class MarketplaceLocationService {
 public:
  virtual ~MarketplaceLocationService() = default;
  virtual QCoro::Task<MarketplaceLocationResult> readPassiveLocation() const;
};

inline const Provider<std::shared_ptr<const MarketplaceLocationService>> marketplaceLocationServiceProvider{
    QStringLiteral("marketplaceLocationService"),
    [](Ref&) { return std::make_shared<const MarketplaceLocationService>(); }, Lifetime::AutoDispose};

}  // namespace zk
