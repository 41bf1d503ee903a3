// The business repository, so far with the one read start-up and the shell
// need; the business setup feature grows it (create, update, logo upload).
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "shared/models/business_profile.h"

namespace zk {

class BusinessRepository {
 public:
  virtual ~BusinessRepository() = default;
  // businesses/{businessId} once; none when it does not exist. Backend
  // errors pass through unchanged.
  virtual QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString businessId) = 0;
};

class BusinessRepositoryImpl : public BusinessRepository {
 public:
  explicit BusinessRepositoryImpl(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}
  QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString businessId) override;

 private:
  std::shared_ptr<backend::DocumentStore> store_;
};

inline const Provider<std::shared_ptr<BusinessRepository>> businessRepositoryProvider{
    QStringLiteral("businessRepository"),
    [](Ref& ref) { return std::make_shared<BusinessRepositoryImpl>(ref.watch(documentStoreProvider)); }};

}  // namespace zk
