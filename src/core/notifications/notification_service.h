// Stand-in for the notification service of the dashboard and notifications
// feature, with the one call session security makes. It writes the
// "session_invalid" notice to the user's notifications and shows it on the
// desktop (the debug log until the toast service exists).
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "shared/models/product.h"

namespace zk {

class NotificationService {
 public:
  static inline const QString kSessionEndedTitle = QStringLiteral("Session ended");
  static inline const QString kSessionEndedBody =
      QStringLiteral("Your session ended because this account was opened on another device or logged out.");

  NotificationService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<LocalStorageService> storage)
      : store_(std::move(store)), storage_(std::move(storage)) {}
  virtual ~NotificationService() = default;

  // Errors propagate to the caller.
  virtual QCoro::Task<void> notifySessionInvalid();
  // After a committed stock change: raises or clears the product's low-stock
  // notice. Does nothing until the notifications feature provides it.
  virtual QCoro::Task<void> handleProductStockSnapshot(Product product) {
    (void)product;
    co_return;
  }

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<LocalStorageService> storage_;
};

inline const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider{
    QStringLiteral("notificationService"), [](Ref& ref) {
      return std::make_shared<NotificationService>(ref.watch(documentStoreProvider),
                                                   ref.watch(localStorageServiceProvider));
    }};

// Stand-in: the notification bootstrap the content gate watches; the
// notifications feature makes it initialise the service for a ready scope.
inline const Provider<bool> notificationBootstrapProvider{QStringLiteral("notificationBootstrap"),
                                                          [](Ref&) { return true; }};

}  // namespace zk
