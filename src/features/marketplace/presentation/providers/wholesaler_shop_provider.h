// One wholesaler's shop: whether it may be shown, its categories, the live
// first page of its catalogue with later pages merged in, and the three
// search modes (a text filter over what is loaded, exact barcode and SKU).
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"
#include "shared/models/marketplace_product.h"

namespace zk {

enum class MarketplaceProductSearchMode { product, barcode, sku };

struct WholesalerShopState {
  std::optional<MarketplaceBusiness> wholesaler;
  std::vector<MarketplaceProduct> products;
  QStringList categories;
  std::optional<QString> selectedCategory;
  QString searchQuery;
  MarketplaceProductSearchMode searchMode = MarketplaceProductSearchMode::product;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = true;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool isInitialized = false;
  std::optional<Failure> error;
  std::optional<QString> unavailableMessage;
  bool isFromCache = false;
};

class WholesalerShopController : public Observable<WholesalerShopState> {
 public:
  explicit WholesalerShopController(std::shared_ptr<MarketplaceRepository> repository);
  ~WholesalerShopController() override;

  QCoro::Task<void> initialize(QString wholesalerBusinessId);
  QCoro::Task<void> loadInitialProducts();
  QCoro::Task<void> loadMore();
  QCoro::Task<void> updateCategory(std::optional<QString> category);
  QCoro::Task<void> search(QString text, MarketplaceProductSearchMode mode);
  void dispose();

  // None when the shop may be shown, else why not.
  static std::optional<QString> availabilityMessage(const std::optional<MarketplaceBusiness>& card);
  // Keyed by id, the second list winning; newest first, ties by id.
  static std::vector<MarketplaceProduct> mergeProducts(const std::vector<MarketplaceProduct>& first,
                                                       const std::vector<MarketplaceProduct>& second);
  static std::vector<MarketplaceProduct> filterProducts(const std::vector<MarketplaceProduct>& products,
                                                        const std::optional<QString>& category, const QString& search);

 private:
  std::vector<MarketplaceProduct> filteredMerge() const;
  void startProductSync();
  void stopProductSync();
  void fail(std::exception_ptr error);

  std::shared_ptr<MarketplaceRepository> repository_;
  Subscription liveSubscription_;
  std::vector<MarketplaceProduct> firstPageProducts_;
  std::vector<MarketplaceProduct> loadedMoreProducts_;
  // Each reload starts a new generation; answers of an older one are dropped.
  Generation loadGeneration_;
};

inline const ProviderFamily<std::shared_ptr<WholesalerShopController>, QString> wholesalerShopProvider{
    QStringLiteral("wholesalerShop"),
    [](Ref& ref, const QString& wholesalerBusinessId) {
      auto controller = std::make_shared<WholesalerShopController>(ref.watch(marketplaceRepositoryProvider));
      ref.onDispose([controller] { controller->dispose(); });
      fireAndForget(controller->initialize(wholesalerBusinessId), QStringLiteral("Wholesaler shop start"));
      return controller;
    },
    Lifetime::AutoDispose};

}  // namespace zk
