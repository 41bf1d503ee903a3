// The bill being written in the bill editor: one immutable state, changed
// only by the controller's operations, each of which validates its input,
// recomputes the bill with the one bill arithmetic and publishes the result
// or a failure. Drafts are stored on this device through the billing
// repository; nothing here writes to the backend.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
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
#include "shared/models/app_exception.h"
#include "shared/models/bill.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/product.h"

namespace zk {

struct BillFormState {
  Bill bill;
  // A draft save or a draft load is running.
  bool isSaving = false;
  // A barcode lookup is running.
  bool isSearchingProducts = false;
  InvoiceSettings invoiceSettings;
  std::optional<Failure> error;
  // The bill as the last successful save of this editor returned it; cleared
  // by every accepted edit.
  std::optional<Bill> savedDraft;
  // The bill as last loaded from or saved to the draft store.
  std::optional<Bill> persistedDraft;

  // Lines, a customer text or a note that is not blank, a paid amount or a
  // round-off: what makes leaving the editor worth a question.
  bool hasUnfinishedBill() const { return hasBillDraftContent(bill); }
  static bool hasBillDraftContent(const Bill& bill);

  // The empty editor: a new non-GST, unpaid, cash draft without dates.
  static BillFormState initial(const QString& businessId, const QString& userId, const QString& billId,
                               const DateTime& now);
};

class BillFormController : public Observable<BillFormState> {
 public:
  struct Dependencies {
    std::shared_ptr<BillingRepository> billing;
    std::shared_ptr<InventoryRepository> inventory;
    QString businessId;
    QString userId;
    std::function<QString()> newUuid;  // a random version-4 UUID when null
    Clock* clock = nullptr;            // the default clock when null
  };

  static constexpr int maxLines = 50;
  static constexpr std::int64_t maxQuantity = 50;

  explicit BillFormController(Dependencies dependencies);

  // Never throws; a failure is published in the state.
  QCoro::Task<void> loadBill(QString billId);
  QCoro::Task<void> addProductByBarcode(QString code);
  void addProduct(const Product& product);
  void addProducts(const std::vector<Product>& products);
  void updateItem(const QString& productId, std::int64_t quantity, double sellingPrice, double discount,
                  double taxPercent, const std::optional<QString>& hsnCode);
  void removeItem(const QString& productId);
  void updateCustomerDetails(const QString& name, const QString& phone, const QString& address,
                             const std::optional<QString>& customerId);
  void updateInvoiceSnapshot(std::optional<DateTime> invoiceDate = std::nullopt,
                             std::optional<DateTime> dueDate = std::nullopt,
                             std::optional<QString> customerGstin = std::nullopt);
  void updateNotes(const QString& notes);
  void updatePaymentDetails(const std::vector<BillExtraCharge>& extraCharges, const QString& paidAmount,
                            const QString& paymentMode, const QString& roundOff);
  void updateInvoiceSettings(const InvoiceSettings& settings);
  // The stored draft, or nothing when a save or load was running or the save
  // failed (the failure is then in the state).
  QCoro::Task<std::optional<Bill>> saveDraft();
  void reset();

  // The first message of the charges' rules, or none.
  static std::optional<QString> validateExtraCharges(const std::vector<BillExtraCharge>& charges);
  // At most two decimals: the amount times 100 within 0.000001 of a whole number.
  static bool hasAtMostTwoDecimals(double amount);
  // A number as the shortest decimal text that reads back as it.
  static QString decimalText(double value);

 private:
  DateTime nowUtc() const;
  QString newUuid() const;
  void fail(const QString& message, std::optional<QString> code = std::nullopt);
  // The common commit: updatedAt now, recalculated, failure and saved marker cleared.
  void commit(Bill bill);
  void publish(BillFormState next);
  BillItem billItemFromProduct(const Product& product) const;

  Dependencies deps_;
  // Raised by every change of the bill, so that a save can tell whether the
  // bill changed while it was stored.
  std::uint64_t billRevision_ = 0;
};

// One editor per create-bill screen, gone with it. Fails with
// "account-session-not-ready" before the account is ready.
inline const Provider<std::shared_ptr<BillFormController>> billFormProvider{
    QStringLiteral("billForm"),
    [](Ref& ref) {
      const AccountScope scope = requireAccountScope(ref);
      BillFormController::Dependencies d;
      d.billing = ref.watch(billingRepositoryProvider);
      d.inventory = ref.watch(inventoryRepositoryProvider);
      d.businessId = scope.businessId;
      d.userId = scope.userId;
      return std::make_shared<BillFormController>(std::move(d));
    },
    Lifetime::AutoDispose};

}  // namespace zk
