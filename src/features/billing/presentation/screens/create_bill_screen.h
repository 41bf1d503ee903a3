// The invoice editor at "/billing/create" (optionally "draftId"): keeps what
// is typed and picked, pushes it into the bill form controller after every
// change, saves the bill as a local draft, opens its preview and asks before
// an unfinished bill is left.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/billing/presentation/providers/bill_form_provider.h"
#include "shared/models/customer.h"

namespace zk {

class AppButton;
class NetworkImageCache;
class ProviderContainer;
class UnsavedChangesGuard;

class CreateBillScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kDefaultInvoiceNumber = QStringLiteral("INV-100124");

  CreateBillScreen(ProviderContainer& container, std::optional<QString> draftId, QWidget* parent = nullptr);
  ~CreateBillScreen() override;

  // One or two capital letters, or "?" for a blank name.
  static QString customerInitials(const QString& name);
  // The date in the settings' pattern with English month names.
  static QString formatInvoiceDate(const QDateTime& date, const QString& pattern);

  BillFormController* controller() const { return controller_.get(); }
  UnsavedChangesGuard* guard() const { return guard_; }
  const QString& invoiceNumber() const { return invoiceNumber_; }
  const QDateTime& invoiceDate() const { return invoiceDate_; }
  const QDateTime& dueDate() const { return dueDate_; }
  const std::vector<QVariantMap>& extraCharges() const { return extraCharges_; }

  // What the buttons and pickers run; public so that tests can drive them.
  QCoro::Task<void> saveDraft(bool openPreview);
  QCoro::Task<bool> confirmLeaveBill();
  void applyCustomer(const Customer& customer);
  void addOrVerifyProducts(const std::vector<Product>& products);
  // Appends one charge as the add-charge dialog does after its checks.
  void addCharge(const QString& name, double amount);
  void setInvoiceNumber(const QString& number);
  void setInvoiceDate(const QDateTime& date);
  void setDueDate(const QDateTime& date);
  void selectPaymentMode(const QString& mode);
  void clearForm();

  // The checks of an add-charge entry, the first message or none.
  static std::optional<QString> chargeEntryError(const QString& name, const QString& amount);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildUi();
  QWidget* buildCustomerCard();
  QWidget* buildChargesCard();
  QWidget* buildPaidAmountCard();
  QWidget* buildSummaryCard();
  QWidget* buildPaymentSelector();
  QWidget* buildNotesCard();
  void render();
  void renderItems(const Bill& bill);
  void renderCharges();
  QWidget* buildItemRow(const BillItem& item, bool compact);

  QCoro::Task<void> hydrateDraft();
  void handleCustomerFieldChanged();
  void syncCustomerAndNotes();
  void syncPayment();
  void syncAll();
  bool hasNotesMetadataContent() const;
  bool validateEditableFields(bool forInvoice);
  bool validateCharges();
  void showInputError(const QString& message);
  void onInvoiceSettings(const InvoiceSettings& settings);

  QCoro::Task<void> showCustomerPicker();
  QCoro::Task<void> showProductPicker();
  QCoro::Task<void> editItem(BillItem item);
  QCoro::Task<void> addChargeDialog();
  QCoro::Task<void> editInvoiceNumber();
  QCoro::Task<void> selectDate(bool due);
  QCoro::Task<void> scanBarcode(QString code);

  double actualRoundOff() const;
  double chargesTotal() const;
  std::vector<BillExtraCharge> billExtraCharges() const;
  static QVariantMap chargeMapFromBillExtraCharge(const BillExtraCharge& charge);
  QDateTime defaultDueDate(std::optional<std::int64_t> dueDays = std::nullopt) const;
  static bool isSameDate(const QDateTime& a, const QDateTime& b);
  QDateTime now() const;
  bool isCompact() const { return width() < 720; }

  ProviderContainer& container_;
  std::optional<QString> draftId_;
  std::shared_ptr<BillFormController> controller_;
  std::shared_ptr<NetworkImageCache> images_;
  QMap<QString, Product> productsById_;
  std::optional<InvoiceSettings> lastSettings_;

  // The values the screen keeps.
  QLineEdit* customerName_;
  QLineEdit* customerPhone_;
  QLineEdit* customerAddress_;
  QLineEdit* paidAmount_ = nullptr;
  QLineEdit* roundOff_;
  QPlainTextEdit* notes_ = nullptr;
  bool draftHydrated_ = false;
  std::vector<QVariantMap> extraCharges_;
  std::optional<QString> selectedCustomerId_;
  std::optional<QString> selectedCustomerGstin_;
  bool isApplyingCustomer_ = false;
  QDateTime dueDate_;
  QDateTime invoiceDate_;
  QString invoiceNumber_ = kDefaultInvoiceNumber;

  // What the screen shows.
  UnsavedChangesGuard* guard_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* errorBox_ = nullptr;
  QLabel* avatar_ = nullptr;
  QLabel* customerNameLabel_ = nullptr;
  QLabel* customerCheck_ = nullptr;
  QLabel* customerPhoneLabel_ = nullptr;
  QLabel* invoiceNumberLabel_ = nullptr;
  QLabel* invoiceDateLabel_ = nullptr;
  QLabel* dueDateLabel_ = nullptr;
  QWidget* columnHeads_ = nullptr;
  QVBoxLayout* itemRows_ = nullptr;
  QWidget* emptyItems_ = nullptr;
  QWidget* scanRow_ = nullptr;
  QVBoxLayout* chargeRows_ = nullptr;
  QLabel* noCharges_ = nullptr;
  AppButton* fullPaid_ = nullptr;
  QMap<QString, QLabel*> summaryValues_;
  QLabel* taxLabel_ = nullptr;
  QMap<QString, QWidget*> paymentChips_;
  QLabel* notesCounter_ = nullptr;
  AppButton* saveDraftButton_ = nullptr;
  AppButton* previewButton_ = nullptr;
  std::optional<std::vector<BillItem>> renderedItems_;
  bool renderedCompact_ = false;
  bool leaving_ = false;
};

}  // namespace zk
