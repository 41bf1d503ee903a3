// The user's security alert switches: users/{uid}/settings/security_alerts.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/backend/document_store.h"
#include "platform/value/value.h"

namespace zk {

class SecurityAlertFirestoreService {
 public:
  explicit SecurityAlertFirestoreService(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}

  // The stored data; none when the document does not exist.
  QCoro::Task<std::optional<ValueMap>> getSettingsData(QString uid);
  QCoro::Task<void> setSettingsData(ValueMap data, QString uid);
  backend::ListenerRegistration watchSettingsData(const QString& uid,
                                                  std::function<void(const std::optional<ValueMap>&)> onNext,
                                                  backend::ErrorListener onError);

 private:
  backend::DocumentReference settingsDoc(const QString& uid) const {
    return store_->doc(QStringLiteral("users/%1/settings/security_alerts").arg(uid));
  }
  std::shared_ptr<backend::DocumentStore> store_;
};

// The signed-in user and the active business as the security screens read
// them: users/{uid} live, businesses/{businessId} once per change.
class SecurityFirestoreService {
 public:
  SecurityFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString uid)
      : store_(std::move(store)), uid_(std::move(uid)) {}

  backend::ListenerRegistration watchUserData(std::function<void(const std::optional<ValueMap>&)> onNext,
                                              backend::ErrorListener onError);
  // A copy of the business's data with "businessId" set to its id; none when
  // it does not exist.
  QCoro::Task<std::optional<ValueMap>> getBusinessData(QString businessId);

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  QString uid_;
};

}  // namespace zk
