// Account deletion requests: the field rules, the pending check, the creation
// data and the security notices around them.
#pragma once

#include <memory>
#include <optional>

#include "features/settings/data/services/account_deletion_firestore_service.h"
#include "features/settings/data/services/security_notification_service.h"
#include "shared/models/app_exception.h"

namespace zk {

struct AccountDeletionSubmission {
  QString uid;
  QString email;
  QString reason;
  std::optional<QString> message;
  std::optional<QString> displayName;
  std::optional<QString> businessId;
  std::optional<QString> businessName;
  std::optional<QString> businessType;
};

class AccountDeletionRepository {
 public:
  virtual ~AccountDeletionRepository() = default;
  virtual QCoro::Task<AccountDeletionRequest> submitRequest(AccountDeletionSubmission submission) = 0;
  // Fails with "account-deletion-cancel-not-allowed" when the stored request
  // is no longer the user's pending one.
  virtual QCoro::Task<void> cancelRequest(QString requestId, QString uid) = 0;
  virtual QCoro::Task<bool> hasPendingRequest(QString uid) = 0;
  virtual backend::ListenerRegistration watchLatestRequest(
      const QString& uid, std::function<void(const std::optional<AccountDeletionRequest>&)> onNext,
      backend::ErrorListener onError) = 0;
};

class AccountDeletionRepositoryImpl : public AccountDeletionRepository {
 public:
  AccountDeletionRepositoryImpl(std::shared_ptr<AccountDeletionFirestoreService> service,
                                std::shared_ptr<SecurityNotificationService> notices, Clock* clock = nullptr)
      : service_(std::move(service)), notices_(std::move(notices)), clock_(clock) {}

  QCoro::Task<AccountDeletionRequest> submitRequest(AccountDeletionSubmission submission) override;
  QCoro::Task<void> cancelRequest(QString requestId, QString uid) override;
  QCoro::Task<bool> hasPendingRequest(QString uid) override;
  backend::ListenerRegistration watchLatestRequest(
      const QString& uid, std::function<void(const std::optional<AccountDeletionRequest>&)> onNext,
      backend::ErrorListener onError) override;

  // The stored form of a new request: every key, the times as server times
  // and the review fields empty.
  static ValueMap toCreateData(const AccountDeletionRequest& request);

 private:
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }
  std::shared_ptr<AccountDeletionFirestoreService> service_;
  std::shared_ptr<SecurityNotificationService> notices_;
  Clock* clock_;
};

AppException accountDeletionPendingError();
AppException accountDeletionCancelNotAllowedError();

}  // namespace zk
