// Reads and writes the business document as a whole: created at the end of
// the setup wizard together with the owner's setup flags, updated with the
// wholesaler's marketplace card kept in step.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"

namespace zk {

class BusinessRepository {
 public:
  virtual ~BusinessRepository() = default;
  // businesses/{businessId} once; none when it does not exist.
  virtual QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString businessId) = 0;
  // Live snapshots of the document (none while it does not exist); errors go
  // to onError unchanged.
  virtual backend::ListenerRegistration watchBusinessProfile(
      QString businessId, std::function<void(const std::optional<BusinessProfile>&)> onNext,
      backend::ErrorListener onError = {}) = 0;
  // One transaction: the business document and the owner's setup flags.
  virtual QCoro::Task<BusinessProfile> createBusinessProfile(BusinessProfile profile) = 0;
  // One transaction: the business (version + 1, stored owner and createdAt)
  // and, for a wholesaler, its marketplace card.
  virtual QCoro::Task<BusinessProfile> updateBusinessProfile(BusinessProfile profile) = 0;
  virtual QCoro::Task<void> updateUserBusinessSetup(QString uid, QString businessId) = 0;
};

// The marketplace card of a profile, keeping what the wholesaler's
// marketplace settings own from the stored card.
MarketplaceBusiness marketplaceBusinessFromProfile(const BusinessProfile& profile,
                                                   const std::optional<MarketplaceBusiness>& existing);

class BusinessRepositoryImpl : public BusinessRepository {
 public:
  explicit BusinessRepositoryImpl(std::shared_ptr<backend::DocumentStore> store, Clock* clock = nullptr)
      : store_(std::move(store)), clock_(clock ? clock : &defaultClock()) {}

  QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString businessId) override;
  backend::ListenerRegistration watchBusinessProfile(QString businessId,
                                                     std::function<void(const std::optional<BusinessProfile>&)> onNext,
                                                     backend::ErrorListener onError = {}) override;
  QCoro::Task<BusinessProfile> createBusinessProfile(BusinessProfile profile) override;
  QCoro::Task<BusinessProfile> updateBusinessProfile(BusinessProfile profile) override;
  QCoro::Task<void> updateUserBusinessSetup(QString uid, QString businessId) override;

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  Clock* clock_;
};

}  // namespace zk
