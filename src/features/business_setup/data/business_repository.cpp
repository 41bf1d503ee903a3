/*
 * Reads one business document by its id and turns its fields into a profile, or answers none when
 * the document does not exist.
 */
#include "features/business_setup/data/business_repository.h"

namespace zk {

QCoro::Task<std::optional<BusinessProfile>> BusinessRepositoryImpl::getBusinessProfile(QString businessId) {
  const backend::DocumentSnapshot snapshot =
      co_await store_->doc(QStringLiteral("businesses/") + businessId).get();
  if (!snapshot.exists) co_return std::nullopt;
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("businessId"), Value(businessId));
  co_return BusinessProfile::fromJson(data);
}

}  // namespace zk
