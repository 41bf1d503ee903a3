// The notification data layer's providers: the inbox service, the
// repository over it and the push-token service.
#pragma once

#include "core/connectivity/connectivity_providers.h"
#include "core/notifications/fcm_token_service.h"
#include "core/notifications/local_notification_service.h"
#include "core/notifications/notification_repository.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"

namespace zk {

// The provider is typed by the base class, so code that watches it does not depend on the
// implementation built here.
inline const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider{
    QStringLiteral("notificationRepository"), [](Ref& ref) -> std::shared_ptr<NotificationRepository> {
      // The results of these three watches are dropped. They only tie the repository to those
      // providers, which its constructor does not take; the services it does use are watched in
      // the call below.
      ref.watch(firebaseServiceProvider);
      ref.watch(messagingProvider);
      ref.watch(deviceInfoServiceProvider);
      return std::make_shared<NotificationRepositoryImpl>(
          ref.watch(authBackendProvider), ref.watch(documentStoreProvider), ref.watch(notificationFirestoreServiceProvider),
          ref.watch(localStorageServiceProvider), ref.watch(networkStatusServiceProvider),
          ref.watch(localNotificationServiceProvider));
    }};

}  // namespace zk
