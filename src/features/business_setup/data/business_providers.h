// The business repository over the application's document store.
#pragma once

#include "core/providers/backend_providers.h"
#include "features/business_setup/data/repositories/business_repository.h"

namespace zk {

inline const Provider<std::shared_ptr<BusinessRepository>> businessRepositoryProvider{
    QStringLiteral("businessRepository"),
    [](Ref& ref) { return std::make_shared<BusinessRepositoryImpl>(ref.watch(documentStoreProvider)); }};

}  // namespace zk
