// The one form for creating a customer (/customers/add) and for changing one
// (/customers/{customerId}/edit): the fields, the customer photo, and the save
// through the customer form controller.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/image_upload_compressor.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "features/customer/presentation/providers/customer_form_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class AppTextField;
class AutoLocationButton;
class StoredImage;

class AddEditCustomerScreen : public QWidget {
  Q_OBJECT
 public:
  static const QStringList& countries();
  static const QStringList& indianStates();
  static const QStringList& paymentTermsOptions();
  // A stored state read as one of the 36 names: the name itself (any case) or
  // one of its listed short forms; none otherwise.
  static std::optional<QString> matchState(const QString& text);

  struct Dependencies {
    // The photo picker (the shared sheet when empty): a picked file, or none.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> pickPhoto;
    // The compressor (the shared one when empty).
    std::function<QCoro::Task<CompressedUploadImage>(QString file)> compress;
    // What happens after a save or Cancel (the router when empty): the saved
    // customer, or none for Cancel.
    std::function<void(QWidget* screen, std::optional<Customer> saved)> leave;
  };

  AddEditCustomerScreen(ProviderContainer& container, std::optional<QString> customerId, Dependencies dependencies = {},
                        QWidget* parent = nullptr);

  bool isEditing() const { return customerId_.has_value(); }
  bool isFilled() const { return filled_; }
  bool isShowingNotFound() const;
  bool isShowingProgress() const;

  AppTextField* field(const QString& objectName) const;
  QComboBox* countryField() const { return country_; }
  QComboBox* stateField() const { return stateCombo_; }
  QComboBox* paymentTermsField() const { return terms_; }
  QString customerType() const { return customerType_; }
  void chooseCustomerType(const QString& type);
  void chooseCountry(const QString& country);
  QString stateText() const;
  AppButton* saveButton() const { return save_; }
  const std::optional<CompressedUploadImage>& newImage() const { return newImage_; }
  const std::optional<QString>& currentImageUrl() const { return currentImageUrl_; }

  QCoro::Task<void> pickImage();
  void removeImage();
  QCoro::Task<void> save();

 private:
  struct FormColumn;
  void buildForm(QWidget* page);
  void buildBasicCard(const FormColumn& form);
  void buildBillingCard(const FormColumn& form);
  void buildExtraCard(const FormColumn& form);
  void buildButtons(const FormColumn& form);
  void fillFrom(const Customer& customer);
  void renderPhoto();
  void renderFormState(const CustomerFormState& state);
  bool validateFields();
  CustomerFormInput collectInput(const QString& businessId) const;
  void leave(std::optional<Customer> saved);

  ProviderContainer& container_;
  std::optional<QString> customerId_;
  Dependencies deps_;
  std::shared_ptr<CustomerFormController> form_;
  std::optional<Customer> edited_;
  bool filled_ = false;
  bool compressing_ = false;
  QString customerType_ = QStringLiteral("Retailer");
  std::optional<CompressedUploadImage> newImage_;
  std::optional<QString> currentImageUrl_;
  QString state_;
  std::optional<QString> storedPaymentTerms_;

  QStackedWidget* stack_;
  QWidget* formPage_;
  QWidget* progressPage_;
  QWidget* notFoundPage_;
  QWidget* photoBox_;
  QButtonGroup* typeGroup_;
  QComboBox* country_;
  QComboBox* stateCombo_;
  AppTextField* stateText_;
  QComboBox* terms_;
  QLabel* stateError_;
  AppButton* save_;
};

}  // namespace zk
