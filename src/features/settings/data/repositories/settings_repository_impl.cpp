#include "features/settings/data/repositories/settings_repository_impl.h"

#include "core/errors/app_exception.h"
#include "shared/models/business_profile.h"
#include "shared/models/invoice_settings_from_profile.h"

namespace zk {

QCoro::Task<InvoiceSettings> SettingsRepositoryImpl::getInvoiceSettings() {
  const backend::DocumentReference settingsRef =
      store_->doc(QStringLiteral("businesses/%1/settings/invoice").arg(businessId_));
  const backend::DocumentReference businessRef = store_->doc(QStringLiteral("businesses/") + businessId_);
  const backend::DocumentSnapshot settings = co_await settingsRef.get();
  const backend::DocumentSnapshot business = co_await businessRef.get();
  if (!business.exists) {
    throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
  }
  ValueMap profileData = business.data;
  profileData.insert(QStringLiteral("businessId"), business.id);
  const BusinessProfile profile = BusinessProfile::fromJson(profileData);
  co_return invoiceSettingsForBusiness(settings.exists ? std::optional<ValueMap>(settings.data) : std::nullopt,
                                       profile);
}

}  // namespace zk
