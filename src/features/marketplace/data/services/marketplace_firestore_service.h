// The seller's side of the marketplace in the document store: its joined
// marketplace profile, the approval request, the count of shown products on
// its public card, its own product pages and showing or hiding a product.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/marketplace/domain/repositories/marketplace_repository.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_settings.h"
#include "shared/models/product.h"

namespace zk {

class MarketplaceFirestoreService {
 public:
  MarketplaceFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId,
                              Clock* clock = nullptr);

  // Emits once the business document has arrived, then on every change of
  // it or of the card. A missing business is an error of the stream, which
  // keeps listening.
  Subscription watchMarketplaceProfile(MarketplaceProfileListener onData, MarketplaceErrorListener onError);
  // Marks the business, its card and its settings pending in one
  // transaction, then refreshes the card's product count.
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile);
  QCoro::Task<void> updateProductMarketplaceVisibility(QString productId, bool visible);
  QCoro::Task<void> syncVisibleProductsCount();
  QCoro::Task<std::int64_t> countVisibleProducts();
  QCoro::Task<MarketplaceProductManagementPage> getProductsPage(int pageSize, QString searchText,
                                                                std::optional<backend::DocumentSnapshot> lastDocument);

  // The settings a request stores, from the profile, what is stored and now.
  static MarketplaceSettings marketplaceSettingsFromBusiness(const BusinessProfile& profile,
                                                             const std::optional<MarketplaceSettings>& stored,
                                                             const std::optional<MarketplaceBusiness>& card,
                                                             const DateTime& now, const QString& updatedBy);
  // The public card a request stores: hidden and pending.
  static MarketplaceBusiness publicProfileFromBusiness(const BusinessProfile& profile,
                                                       const std::optional<MarketplaceBusiness>& card,
                                                       const DateTime& now, const MarketplaceSettings& settings);
  // The seller's view joined from its business document and card.
  static MarketplaceProfile profileFrom(const BusinessProfile& business, const std::optional<MarketplaceBusiness>& card);
  // Name, barcode, SKU or brand containing the trimmed, lower-cased search.
  static bool productMatchesSearch(const Product& product, const QString& search);

 private:
  backend::DocumentReference businessRef() const;
  backend::DocumentReference marketplaceRef() const;
  backend::DocumentReference settingsRef() const;
  backend::CollectionReference productsRef() const;
  BusinessProfile businessFromDoc(const backend::DocumentSnapshot& doc) const;
  Product productFromDoc(const backend::DocumentSnapshot& doc) const;
  void ensureOwner(const BusinessProfile& profile) const;
  static void ensureWholesaler(const BusinessProfile& profile);
  // Committed changes stay committed: a failed count refresh is only logged.
  QCoro::Task<void> refreshCountAfterCommit(const char* what);
  DateTime now() const;

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
  Clock* clock_;
};

}  // namespace zk
