/*
 * Answers from the scope alone when it is complete, and otherwise goes through the repository and
 * then local storage.
 */
#include "core/providers/account_session_providers.h"

namespace zk {

QCoro::Task<std::optional<ActiveBusinessContext>> loadActiveBusinessContext(
    std::optional<AccountScope> scope, std::shared_ptr<BusinessRepository> businesses,
    std::shared_ptr<LocalStorageService> storage) {
  if (!scope) co_return std::nullopt;
  // The category is tested although the result does not carry it: a scope with only a type still
  // reads the profile, so the saved context gets both.
  if (!scope->businessCategory.isEmpty() && !scope->businessType.isEmpty())
    co_return ActiveBusinessContext{scope->businessId, scope->businessType};
  const std::optional<BusinessProfile> profile = co_await businesses->getBusinessProfile(scope->businessId);
  if (!profile)
    throw AppException(QStringLiteral("Your active business profile was not found."),
                       QStringLiteral("business-not-found"));
  // Awaited before the answer, so an error while saving reaches the caller instead of a context.
  co_await storage->saveBusinessContext(profile->businessId, profile->category, profile->currencyCode,
                                        profile->businessName, profile->businessType);
  co_return ActiveBusinessContext{profile->businessId, profile->businessType};
}

}  // namespace zk
