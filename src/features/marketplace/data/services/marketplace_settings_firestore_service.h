// A wholesaler's marketplace settings in the document store. The settings
// document, the marketplace keys of the business document and the public
// card that retailers browse are kept in step: every settings write rewrites
// the card in the same transaction, and the card is visible only when the
// settings ask for it and the business is approved and active.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

struct MarketplaceSettingsStreamHandlers {
  std::function<void(const MarketplaceSettings&)> onData;
  std::function<void(std::exception_ptr)> onError;
};

// A stored card: the record, and its data as stored (some defaults depend on
// whether a key is there at all).
struct StoredMarketplaceCard {
  MarketplaceBusiness card;
  ValueMap data;
};

class MarketplaceSettingsFirestoreService {
 public:
  MarketplaceSettingsFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId);

  // The live join of business, settings and card. It waits until the
  // business and the settings document have each delivered once, so stored
  // settings are never preceded by defaults that an early edit could save
  // over them. Guard failures and unreadable documents arrive as errors; the
  // view keeps listening. Dropping the handle stops it.
  Subscription watchSettings(MarketplaceSettingsStreamHandlers handlers) const;

  // Creates the settings from the business and its card when there are
  // none; otherwise brings the mirrored owner, approval and active fields in
  // step. Rewrites the card either way.
  QCoro::Task<MarketplaceSettings> getOrCreateDefaultSettings(std::optional<QString> approvalStatus, QString ownerUid);
  QCoro::Task<MarketplaceSettings> updateSettings(MarketplaceSettings settings);

  static MarketplaceSettings defaultSettingsFromBusiness(const BusinessProfile& business, const DateTime& now,
                                                         const std::optional<QString>& approvalStatus = std::nullopt,
                                                         const std::optional<StoredMarketplaceCard>& card = std::nullopt);
  static MarketplaceBusiness publicProfileFromBusiness(const BusinessProfile& business,
                                                       const std::optional<StoredMarketplaceCard>& card,
                                                       const DateTime& now, const MarketplaceSettings& settings);

 private:
  backend::DocumentReference businessRef() const;
  backend::DocumentReference settingsRef() const;
  backend::DocumentReference marketplaceRef() const;

  BusinessProfile requiredBusiness(const backend::DocumentSnapshot& doc) const;
  void ensureOwner(const BusinessProfile& business) const;
  static void ensureWholesaler(const BusinessProfile& business);
  MarketplaceSettings settingsFromDoc(const backend::DocumentSnapshot& doc) const;
  static std::optional<StoredMarketplaceCard> cardFromDoc(const backend::DocumentSnapshot& doc);
  MarketplaceSettings settingsFromSnapshots(const backend::DocumentSnapshot& business,
                                            const std::optional<backend::DocumentSnapshot>& card,
                                            const std::optional<backend::DocumentSnapshot>& settings) const;
  MarketplaceSettings normalizeSettingsForSave(MarketplaceSettings settings, const BusinessProfile& business,
                                               const DateTime& now) const;
  static void validateMarketplaceVisibility(const MarketplaceSettings& settings, const BusinessProfile& business);
  static MarketplaceSettings mirrorBusiness(MarketplaceSettings settings, const BusinessProfile& business);

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
};

}  // namespace zk
