// The account status of the user document users/{uid}: disabled, deleted or
// scheduled for deletion by the backend.
#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// The defaults equal what fromData gives for an empty document: active, not deleted, no date. A
// snapshot is a plain value, so it can be copied and compared freely.
struct AccountStatusSnapshot {
  QString accountStatus = QStringLiteral("active");
  bool isActive = true;
  bool isDeleted = false;
  std::optional<QDateTime> deletionScheduledAt;

  // A missing document reads as an empty one.
  static AccountStatusSnapshot fromData(const ValueMap& data);

  // fromData already folds the status text into isDeleted; the second test serves snapshots whose
  // fields were set directly.
  bool isDeletedAccount() const { return isDeleted || accountStatus == QStringLiteral("deleted"); }
  bool isBlocked() const;
  // Goes by the status text alone. deletionScheduledAt is not consulted, so a date without this
  // status does not count, and the status counts even without a date.
  bool isScheduledForDeletion() const { return accountStatus == QStringLiteral("deletion_scheduled"); }

  friend bool operator==(const AccountStatusSnapshot&, const AccountStatusSnapshot&) = default;
};

class AccountStatusService {
 public:
  explicit AccountStatusService(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}
  QCoro::Task<AccountStatusSnapshot> getStatus(QString uid);
  // Every live snapshot of users/{uid}, read the same way.
  backend::ListenerRegistration watchStatus(const QString& uid, std::function<void(const AccountStatusSnapshot&)> onNext,
                                            std::function<void(const BackendException&)> onError = {});

 private:
  std::shared_ptr<backend::DocumentStore> store_;
};

inline const Provider<std::shared_ptr<AccountStatusService>> accountStatusServiceProvider{
    QStringLiteral("accountStatusService"), [](Ref& ref) {
      // The value is dropped; the call only ties this service to the backend's provider before the
      // store is taken.
      ref.watch(firebaseServiceProvider);
      return std::make_shared<AccountStatusService>(ref.watch(documentStoreProvider));
    }};

inline const ProviderFamily<std::shared_ptr<AsyncState<AccountStatusSnapshot>>, QString> accountStatusSnapshotProvider{
    QStringLiteral("accountStatusSnapshot"),
    [](Ref& ref, const QString& uid) {
      auto state = std::make_shared<AsyncState<AccountStatusSnapshot>>();
      // The listener callbacks hold the state weakly, so a snapshot that arrives after the state
      // is gone is dropped instead of keeping it alive.
      std::weak_ptr<AsyncState<AccountStatusSnapshot>> weak = state;
      auto registration = std::make_shared<backend::ListenerRegistration>(ref.watch(accountStatusServiceProvider)->watchStatus(
          uid,
          [weak](const AccountStatusSnapshot& snapshot) {
            if (auto live = weak.lock()) live->setState(AsyncValue<AccountStatusSnapshot>::data(snapshot));
          },
          [weak](const BackendException& error) {
            // make_exception_ptr copies by the declared type, so whoever rethrows this catches a
            // BackendException.
            if (auto live = weak.lock()) live->setState(AsyncValue<AccountStatusSnapshot>::error(std::make_exception_ptr(error)));
          }));
      // The lambda shares ownership of the registration, which keeps it at hand until disposal,
      // when the listener on users/{uid} is removed.
      ref.onDispose([registration] { registration->remove(); });
      return state;
    },
    Lifetime::AutoDispose};

}  // namespace zk
