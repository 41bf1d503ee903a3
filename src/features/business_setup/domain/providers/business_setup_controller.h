// Behind the first-run setup wizard: validates the collected details once
// more, creates the business (or, on a retry, updates the one already
// created), activates it on this device, uploads logo and signature,
// publishes the ready account scope and starts the sync.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/business_repository.h"
#include "features/auth/domain/auth_dependencies.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_profile.h"

namespace zk {

struct BusinessSetupState {
  bool isLoading = false;
  bool isSuccess = false;
  std::optional<Failure> error;
  std::optional<QString> selectedCategory;
  std::optional<QString> selectedBusinessType = QStringLiteral("wholesaler");
  std::optional<QString> businessId;
  std::optional<BusinessProfile> createdProfile;
  std::optional<QString> successRoute;

  friend bool operator==(const BusinessSetupState& a, const BusinessSetupState& b) {
    const auto sameError = [](const std::optional<Failure>& x, const std::optional<Failure>& y) {
      return x.has_value() == y.has_value() && (!x || (x->message == y->message && x->code == y->code));
    };
    return a.isLoading == b.isLoading && a.isSuccess == b.isSuccess && sameError(a.error, b.error) &&
           a.selectedCategory == b.selectedCategory && a.selectedBusinessType == b.selectedBusinessType &&
           a.businessId == b.businessId && a.createdProfile == b.createdProfile && a.successRoute == b.successRoute;
  }
};

struct BusinessSetupFormInput {
  QString businessName;
  QString ownerName;
  QString phone;
  QString email;
  QString gstNumber;
  QString invoicePrefix = QStringLiteral("INV");
  QString currencyCode = QStringLiteral("INR");
  QString address;
  QString country = QStringLiteral("India");
  QString city;
  QString state;
  QString pincode;
  QString upiId;
  QString bankName;
  QString accountNumber;
  QString ifscCode;
  QString termsAndConditions = BusinessProfile::defaultTerms;
  std::optional<QByteArray> signatureBytes;
  std::optional<QString> logoFile;  // path of the compressed logo
};

// The uploads of the setup (logo and drawn signature); each answers the
// download link.
class BusinessAssetUploads {
 public:
  virtual ~BusinessAssetUploads() = default;
  virtual QCoro::Task<QString> uploadBusinessLogo(QString businessId, QString filePath) = 0;
  virtual QCoro::Task<QString> uploadSignatureBytes(QString businessId, QByteArray bytes) = 0;
};

// The account session as the sign-in feature drives it (generations guard
// against stale runs: a sign-out or newer attempt moves the generation on).
class SignInAccountSession {
 public:
  enum class Phase { signedOut, authenticating, initializing, ready, failed };
  virtual ~SignInAccountSession() = default;
  virtual Phase phase() const = 0;
  virtual int generation() const = 0;
  virtual int beginAuthentication() = 0;
  virtual int beginInitialization() = 0;
  virtual void markReady(QString uid, QString sessionId, QString businessId, QString businessCategory,
                         QString businessType, int generation) = 0;
  virtual void markFailed(std::any error, int generation) = 0;
  virtual int markSignedOut() = 0;
  bool isCurrentGeneration(int g) const { return g == generation(); }
};

// The first failing rule's message, or none.
std::optional<QString> validateBusinessSetupInput(const BusinessSetupFormInput& input,
                                                  const std::optional<QString>& category,
                                                  const std::optional<QString>& businessType);

class BusinessSetupController : public Observable<BusinessSetupState> {
 public:
  struct Dependencies {
    std::shared_ptr<AuthBackend> auth;
    std::shared_ptr<BusinessRepository> businesses;
    std::shared_ptr<backend::DocumentStore> store;  // the user document, for the completed-setup path
    std::shared_ptr<BusinessAssetUploads> uploads;
    std::shared_ptr<AuthLocalState> localState;
    // Clears the previous business's local data when the two differ.
    std::function<QCoro::Task<void>(QString next, std::optional<QString> previous)> businessScopeChanged;
    std::function<QCoro::Task<void>(QString uid, QString businessId, QString sessionId)> startSync;
    std::function<void(std::exception_ptr, QString reason)> recordError;
    std::shared_ptr<SignInAccountSession> accountSession;
    Clock* clock = nullptr;
    std::function<QString()> newBusinessId;  // a version-4 UUID when null
  };

  explicit BusinessSetupController(Dependencies dependencies);

  void updateCategory(QString category);
  void updateBusinessType(QString businessType);
  QCoro::Task<void> submitBusinessProfile(BusinessSetupFormInput input);

  BusinessProfile profileFromInput(const QString& businessId, const QString& businessType, const QString& category,
                                   const BusinessSetupFormInput& input, const QString& ownerUid,
                                   const std::optional<BusinessProfile>& existing) const;

 private:
  QCoro::Task<BusinessProfile> createOrContinue(BusinessProfile profile, QString uid);
  QCoro::Task<void> activateBusinessContext(BusinessProfile profile);
  QCoro::Task<BusinessProfile> uploadBusinessAssets(BusinessSetupFormInput input, BusinessProfile profile);
  void publishReadyScope(const BusinessProfile& profile);
  void queuePostSetupTasks(const BusinessProfile& profile, const QString& uid);

  Dependencies deps_;
};

}  // namespace zk
