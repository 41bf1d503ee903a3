// Behind the add and edit customer screen: checks the collected values again,
// uploads a newly chosen photo, creates or updates the customer through the
// repository, removes the photo the save replaced, and publishes the outcome.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/image_upload_compressor.h"
#include "features/customer/domain/providers/customer_data_providers.h"
#include "platform/async/clock.h"
#include "platform/backend/storage/file_storage.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct CustomerFormState {
  bool isSaving = false;
  std::optional<Failure> error;
  // What the repository returned after the last successful save.
  std::optional<Customer> savedCustomer;
  // "/customers" after a successful save: the screen's success signal.
  std::optional<QString> successRoute;
  // The edited customer read by id, for a form opened before the list had it.
  bool isLoadingCustomer = false;
  std::optional<Customer> loadedCustomer;
  bool customerNotFound = false;
};

// What the screen hands to save: the texts as typed and what it knows of the
// edited customer.
struct CustomerFormInput {
  std::optional<QString> customerId;  // none when adding
  QString businessId;
  QString name;
  QString phone;
  QString email;
  QString address;
  QString alternatePhone;
  QString gstin;
  QString customerType = QStringLiteral("Retailer");
  QString businessName;
  QString city;
  QString state;
  QString pincode;
  QString creditLimitText = QStringLiteral("0");
  QString openingBalanceText = QStringLiteral("0");
  QString paymentTerms;
  QString notes;
  bool hasDefaultDiscount = false;
  QString defaultDiscountText = QStringLiteral("0");
  std::int64_t version = 1;
  std::optional<DateTime> createdAt;
  std::optional<CompressedUploadImage> newImage;
  std::optional<QString> currentImageUrl;
  std::optional<QString> storedImageUrl;
  std::optional<QString> storedNotes;
  std::optional<double> existingDueAmount;
  std::optional<double> existingOverdueAmount;
  std::optional<double> existingPaidAmountMonth;

  bool isEdit() const { return customerId && !customerId->isEmpty(); }
};

class CustomerFormController : public Observable<CustomerFormState> {
 public:
  struct Dependencies {
    std::shared_ptr<CustomerRepository> repository;
    QString userId;
    std::shared_ptr<FileStorage> storage;
    std::function<QString()> newUuid;  // a version-4 UUID when null
    Clock* clock = nullptr;            // the default clock when null
  };

  explicit CustomerFormController(Dependencies dependencies);

  // Never throws; the outcome is in the state. A save while one runs is ignored.
  QCoro::Task<void> save(CustomerFormInput input);
  void clearError();
  // Reads the edited customer by id: loadedCustomer, or customerNotFound.
  QCoro::Task<void> loadCustomer(QString customerId);

  // The first message of the form's rules, or none.
  static std::optional<QString> validate(const CustomerFormInput& input);
  // The document a save writes, before the repository adds its own fields.
  Customer buildCustomer(const CustomerFormInput& input, const QString& customerId,
                         const std::optional<QString>& imageUrl, const DateTime& savedAt) const;

 private:
  struct Upload {
    QString path;
    QString url;
  };
  QCoro::Task<Upload> uploadImage(CompressedUploadImage image, QString businessId, QString customerId);
  QCoro::Task<void> deleteStaleImage(std::optional<QString> imageUrl, std::optional<Upload> uploaded,
                                     std::optional<QString> storedImageUrl, QString businessId);
  DateTime nowUtc() const;

  Dependencies deps_;
};

inline const Provider<std::shared_ptr<CustomerFormController>> customerFormProvider{
    QStringLiteral("customerForm"),
    [](Ref& ref) {
      CustomerFormController::Dependencies d;
      d.repository = ref.watch(customerRepositoryProvider);
      d.userId = requireAccountScope(ref).userId;
      ref.watch(firebaseServiceProvider);
      d.storage = ref.watch(fileStorageProvider);
      return std::make_shared<CustomerFormController>(std::move(d));
    },
    Lifetime::AutoDispose};

}  // namespace zk
