// The counter bill: one bill built in memory from inventory products (picked
// or scanned) and typed lines, checked against fixed rules and finalised as an
// invoice in one step, without a stored draft.
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/providers/account_session_providers.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/domain/repositories/billing_repository.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/inventory/domain/repositories/inventory_repository.h"
#include "platform/async/clock.h"
#include "platform/state/observable.h"
#include "shared/models/bill.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/product.h"

namespace zk {

struct FastBillState {
  std::vector<BillItem> items;
  bool isLoading = false;
  std::optional<QString> errorMessage;
  QString selectedPaymentMode = QStringLiteral("cash");
  QString billType = QStringLiteral("non_gst");
  double subtotal = 0;
  double totalDiscount = 0;
  double taxableAmount = 0;
  double totalTax = 0;
  double roundOff = 0;
  double grandTotal = 0;
  std::int64_t totalItemCount = 0;
  std::optional<QString> lastScannedBarcode;
  bool hasLowStockWarning = false;
  bool hasOutOfStockWarning = false;
  bool canSave = false;
  std::optional<QString> selectedCustomerId;
  std::optional<QString> selectedCustomerName;
  std::optional<QString> selectedCustomerPhone;
  std::optional<QString> selectedCustomerAddress;
  std::optional<QString> selectedCustomerGstin;

  friend bool operator==(const FastBillState&, const FastBillState&) = default;
};

// A check of the bill: "OK" / "ok" when it passes, else the message to show
// and a snake_case code.
struct FastBillValidationResult {
  bool isValid = true;
  QString message = QStringLiteral("OK");
  QString code = QStringLiteral("ok");
  static FastBillValidationResult fail(QString message, QString code) { return {false, std::move(message), std::move(code)}; }
};

struct FastBillDefaults {
  double taxPercent = 0;
  QString billType = QStringLiteral("non_gst");
  // "gst" when settings exist and show GST details, else "non_gst".
  static FastBillDefaults fromSettings(const std::optional<InvoiceSettings>& settings);
};

struct ManualItemInput {
  QString name;
  std::int64_t quantity = 1;
  QString unit;
  double rate = 0;
  double discount = 0;
  double taxPercent = 0;
  std::optional<QString> hsnCode;
};

class FastBillController : public Observable<FastBillState> {
 public:
  static constexpr int kMaxLines = 50;
  static constexpr std::int64_t kMaxQuantity = 50;

  FastBillController(std::shared_ptr<InventoryRepository> inventory, std::shared_ptr<BillingRepository> billing,
                     QString businessId, QString userId, FastBillDefaults defaults, Clock* clock = nullptr);

  void recalculate();
  void addProduct(const Product& product);
  QCoro::Task<bool> addProductByBarcode(QString barcode);
  void addManualItem(ManualItemInput input);
  void increaseQty(const QString& productId);
  void decreaseQty(const QString& productId);
  void removeItem(const QString& productId);
  void selectCustomer(QString id, QString name, std::optional<QString> phone, std::optional<QString> address,
                      std::optional<QString> gstin);
  void selectPaymentMode(const QString& mode);
  void toggleBillType();
  std::optional<Product> getProductFromCache(const QString& productId) const;
  FastBillValidationResult validateForDraft() const;
  FastBillValidationResult validateForSave() const;
  Bill buildBillForFinalize();
  // Refused (throws "fast-bill-busy") while a save runs, so one bill is
  // never finalised twice.
  QCoro::Task<Bill> finalizeFastBill();
  void clearBill();

  // New invoice settings: the next bill starts with these defaults; an empty
  // bill takes them at once. The bill in progress is kept.
  void updateDefaults(FastBillDefaults defaults);
  const FastBillDefaults& defaults() const { return defaults_; }

 private:
  DateTime now() const;
  void fail(const QString& message);
  void storeLines(std::vector<BillItem> lines);
  std::optional<QString> quantityProblem(std::int64_t quantity) const;
  double productTaxPercent(const Product& product, const QString& billType) const;

  std::shared_ptr<InventoryRepository> inventory_;
  std::shared_ptr<BillingRepository> billing_;
  QString businessId_;
  QString userId_;
  FastBillDefaults defaults_;
  Clock* clock_;
  QHash<QString, Product> productCache_;
  // One bill id per bill until it is cleared: a second finalisation of the
  // same bill is refused by the backend instead of making a second invoice.
  std::optional<QString> billId_;
};

inline const Provider<std::shared_ptr<FastBillController>> fastBillControllerProvider{
    QStringLiteral("fastBillController"),
    [](Ref& ref) {
      const AccountScope scope = requireAccountScope(ref);
      auto inventory = ref.watch(inventoryRepositoryProvider);
      auto billing = ref.watch(billingRepositoryProvider);
      // The settings are read once: new settings give the next bill its
      // defaults (FastBillScreen passes them on) instead of replacing the
      // controller and the bill the cashier is ringing up.
      std::optional<InvoiceSettings> settings;
      try {
        if (const InvoiceSettings* v = ref.read(billingInvoiceSettingsProvider)->state().valueOrNull()) settings = *v;
      } catch (...) {
      }
      return std::make_shared<FastBillController>(inventory, billing, scope.businessId, scope.userId,
                                                  FastBillDefaults::fromSettings(settings));
    },
    Lifetime::AutoDispose};

}  // namespace zk
