// Push tokens. The desktop receives no push messages and registers no token;
// what acts is the sign-out clean-up, which marks a token recorded for this
// device inactive: users/{uid}/fcmTokens/{tokenId}.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/local_storage_service.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"

namespace zk {

class FcmTokenService {
 public:
  FcmTokenService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<LocalStorageService> storage,
                  Clock* clock = nullptr)
      : store_(std::move(store)), storage_(std::move(storage)), clock_(clock ? clock : &defaultClock()) {}

  // Nothing to register on the desktop: writes nothing anywhere.
  QCoro::Task<void> saveToken(QString businessId, QString businessType, QString uid,
                              std::optional<QString> token = std::nullopt);
  // Marks the stored token inactive, then forgets it locally. A blank token
  // id writes nothing but still removes both keys; a failed write keeps them.
  QCoro::Task<void> markCurrentTokenInactive();
  // Merges isActive false, updatedAt and lastSeenAt (equal) when both ids are
  // non-blank.
  QCoro::Task<void> markTokenInactive(QString tokenId, QString uid);

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<LocalStorageService> storage_;
  Clock* clock_;
};

inline const Provider<std::shared_ptr<FcmTokenService>> fcmTokenServiceProvider{
    QStringLiteral("fcmTokenService"), [](Ref& ref) {
      ref.watch(firebaseServiceProvider);
      ref.watch(messagingProvider);
      ref.watch(deviceInfoServiceProvider);
      return std::make_shared<FcmTokenService>(ref.watch(documentStoreProvider), ref.watch(localStorageServiceProvider));
    }};

}  // namespace zk
