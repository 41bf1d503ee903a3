// The one product form: /inventory/add (an optional "barcode" query presets
// the barcode) and /inventory/{productId}/edit. The screen owns what the user
// types, the switches, the chosen image and the unsaved-changes check; the
// category, the unit and the save belong to the product form controller.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/image_upload_compressor.h"
#include "core/utils/validators.h"
#include "features/inventory/presentation/providers/product_form_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class NeumorphicToggleSwitch;
class NetworkImageCache;
class ProductFormField;
class UnsavedChangesGuard;

// What the unsaved-changes check compares.
struct ProductFormSnapshot {
  QStringList texts;  // the twelve texts, trimmed
  bool taxApplicable = false;
  QString taxRateLabel;
  bool isActive = true;
  QString category;
  QString unit;
  int imageGeneration = 0;  // the chosen image, by identity
  std::optional<QString> imageUrl;
  friend bool operator==(const ProductFormSnapshot&, const ProductFormSnapshot&) = default;
};

class AddEditProductScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditProductScreen(ProviderContainer& container, std::optional<QString> productId, std::optional<QString> barcode,
                       QWidget* parent = nullptr);
  ~AddEditProductScreen() override;

  bool isEditing() const { return productId_ && !productId_->isEmpty(); }
  bool hasUnsavedChanges() const;
  bool isHydrated() const { return hydrated_; }
  QString profitMarginText() const { return profitMargin_; }
  QString taxRateLabel() const { return taxRateLabel_; }
  bool taxApplicable() const { return taxApplicable_; }
  bool activeProduct() const { return activeProduct_; }
  const std::optional<CompressedUploadImage>& newImage() const { return newImage_; }
  const std::optional<QString>& imageUrl() const { return imageUrl_; }
  std::shared_ptr<ProductFormController> controller() const { return controller_; }
  // The field whose object name is given ("productNameField", ...).
  QLineEdit* lineEdit(const QString& objectName) const;

  QCoro::Task<void> save();
  QCoro::Task<void> handleBarcode(QString code);
  QCoro::Task<void> pickImage();
  void setNewImage(std::optional<CompressedUploadImage> image);
  void removeImage();
  void setTaxApplicable(bool on);
  void setActiveProduct(bool on);
  void setTaxRateLabel(const QString& label);
  void cancel();

  // "25.0%", or "Auto calculated" while it cannot be worked out.
  static QString profitMarginFor(const QString& sellingText, const QString& costText);
  // A stored price as the form shows it: at most two decimals, no trailing zeros.
  static QString priceText(double value);
  // "12%" for 12; a rate outside the four choices keeps its own label.
  static QString taxRateLabelFor(double rate);
  // The rate of a label without its "%", 0 when it cannot be read.
  static double taxRateOf(const QString& label);

 private:
  void buildForm();
  // The steps of the form: its cards top to bottom and the bar under them.
  ProductFormField* formField(const QString& label, bool required, QWidget* control,
                              std::function<ValidationResult()> check);
  QFrame* basicSection(QWidget* form);
  QFrame* pricingSection(QWidget* form);
  QFrame* stockSection(QWidget* form);
  QFrame* settingsSection(QWidget* form);
  QWidget* bottomBar(QWidget* page);
  void buildStatusView(QWidget* view);
  void dropBody();
  QWidget* buildImageCard(QWidget* parent);
  void refreshImageCard();
  void refreshTaxChoices();
  void onFormChanged();
  void onControllerState(const ProductFormState& state);
  void onSettings(const InventorySettings& settings);
  void onProduct(const AsyncValue<std::optional<Product>>& value);
  void hydrate(const Product& product);
  void applyDefaults(const InventorySettings& settings);
  void updateProfitMargin();
  void takeBaseline(std::optional<QString> category = std::nullopt, std::optional<QString> unit = std::nullopt);
  ProductFormSnapshot snapshot() const;
  void setSavingLook(bool saving);
  bool validateFields();
  ProductFormInput formInput(const QString& businessId) const;

  ProviderContainer& container_;
  std::optional<QString> productId_;
  std::optional<QString> initialBarcode_;
  std::shared_ptr<ProductFormController> controller_;
  std::shared_ptr<NetworkImageCache> images_;
  std::optional<ProductFormState> lastState_;

  bool taxApplicable_ = false;
  QString taxRateLabel_ = QStringLiteral("18%");
  bool activeProduct_ = true;
  bool showInSales_ = true;
  QString profitMargin_ = QStringLiteral("Auto calculated");
  std::optional<CompressedUploadImage> newImage_;
  int imageGeneration_ = 0;
  std::optional<QString> imageUrl_;
  bool compressing_ = false;
  std::optional<Product> loadedProduct_;
  std::optional<ProductFormSnapshot> baseline_;
  bool hydrated_ = false;
  bool defaultsApplied_ = false;
  bool defaultsScheduled_ = false;
  bool programmatic_ = false;
  bool formBuilt_ = false;

  QWidget* body_ = nullptr;
  UnsavedChangesGuard* guard_ = nullptr;
  QLabel* errorBanner_ = nullptr;
  QWidget* imageCard_ = nullptr;
  std::vector<ProductFormField*> fields_;
  QLineEdit* name_ = nullptr;
  QLineEdit* barcode_ = nullptr;
  QLineEdit* sku_ = nullptr;
  QString subCategory_;
  QLineEdit* brand_ = nullptr;
  QLineEdit* currentStock_ = nullptr;
  QLineEdit* minimumStock_ = nullptr;
  QLineEdit* costPrice_ = nullptr;
  QLineEdit* sellingPrice_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QLineEdit* mrp_ = nullptr;
  QLineEdit* reorder_ = nullptr;
  QLineEdit* margin_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* unit_ = nullptr;
  QComboBox* taxRate_ = nullptr;
  QWidget* taxRateRow_ = nullptr;
  NeumorphicToggleSwitch* taxSwitch_ = nullptr;
  NeumorphicToggleSwitch* activeSwitch_ = nullptr;
  QCheckBox* showInSalesBox_ = nullptr;
  AppButton* cancelButton_ = nullptr;
  AppButton* saveButton_ = nullptr;
};

}  // namespace zk
