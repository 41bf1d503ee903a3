// Which of a wholesaler's own products the marketplace shows, page by page,
// and the marketplace approval request; plus the seller's live marketplace
// profile and the online flag of the seller screens.
#pragma once

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/marketplace/domain/repositories/marketplace_seller_operations.h"
#include "platform/async/generation.h"
#include "platform/state/async_value.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"

namespace zk {

struct MarketplaceVisibilityState {
  std::vector<Product> products;
  bool isLoadingProducts = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  bool isRequestingApproval = false;
  QSet<QString> busyProductIds;
  QString searchQuery;
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<Failure> error;
  std::optional<QString> successMessage;
  bool isFromCache = false;
  std::optional<QString> initializedBusinessId;
};

class MarketplaceVisibilityController : public Observable<MarketplaceVisibilityState> {
 public:
  explicit MarketplaceVisibilityController(std::shared_ptr<MarketplaceSellerOperations> repository);

  QCoro::Task<void> initialize(QString businessId);
  QCoro::Task<void> loadInitial(QString businessId);
  QCoro::Task<void> loadMore(QString businessId);
  QCoro::Task<void> search(QString businessId, QString query);
  QCoro::Task<void> updateProductVisibility(QString businessId, QString productId, bool visible);
  QCoro::Task<void> requestApproval(BusinessProfile profile);
  void clearMessages();

 private:
  std::shared_ptr<MarketplaceSellerOperations> repository_;
  // Each first-page load starts a new generation: a load or a further page
  // begun before it is dropped when it answers, so an older search finishing
  // last never replaces a newer one.
  Generation loadGeneration_;
};

std::shared_ptr<MarketplaceSellerOperations> makeMarketplaceSellerOperations(Ref& ref);
std::shared_ptr<AsyncState<MarketplaceProfile>> followMarketplaceProfile(Ref& ref, const QString& businessId);
std::shared_ptr<AsyncState<bool>> followVisibilityOnline(Ref& ref);

inline const Provider<std::shared_ptr<MarketplaceSellerOperations>> marketplaceSellerOperationsProvider{
    QStringLiteral("marketplaceSellerOperations"), [](Ref& ref) { return makeMarketplaceSellerOperations(ref); },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<MarketplaceVisibilityController>> marketplaceVisibilityControllerProvider{
    QStringLiteral("marketplaceVisibilityController"),
    [](Ref& ref) {
      return std::make_shared<MarketplaceVisibilityController>(ref.watch(marketplaceSellerOperationsProvider));
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<AsyncState<MarketplaceProfile>>, QString> marketplaceProfileProvider{
    QStringLiteral("marketplaceProfile"),
    [](Ref& ref, const QString& businessId) { return followMarketplaceProfile(ref, businessId); },
    Lifetime::AutoDispose};

// No value until the first check; the screens count that as online.
inline const Provider<std::shared_ptr<AsyncState<bool>>> marketplaceVisibilityOnlineProvider{
    QStringLiteral("marketplaceVisibilityOnline"), [](Ref& ref) { return followVisibilityOnline(ref); },
    Lifetime::AutoDispose};

}  // namespace zk
