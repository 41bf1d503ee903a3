// In-memory stand-ins for the two repositories the bill editor talks to: the
// drafts it stores (a save can be held open) and the products a barcode finds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "features/billing/domain/repositories/billing_repository.h"
#include "features/inventory/domain/repositories/inventory_repository.h"
#include "platform/async/completer.h"

namespace zk::test {

// Only the draft methods and recordInvoicePayment() keep anything; the rest give back an empty
// value, a null watch or their own argument. getDraftBills() is among these and stays empty even
// when drafts holds bills. The fields are public so that a test can prepare and inspect them
// directly.
class DraftBillingRepository : public BillingRepository {
 public:
  std::map<QString, Bill> drafts;
  std::optional<Completer<void>> saveGate;  // holds updateDraftBill until completed
  // Counts the saves that were started, including held and failing ones.
  int saves = 0;
  std::exception_ptr failSave;
  // One line per payment in the order id, note, mode, amount, such as "b7 advance cash 250".
  QStringList payments;

  QCoro::Task<std::optional<Bill>> getBill(QString billId) override {
    const auto found = drafts.find(billId);
    if (found == drafts.end()) co_return std::nullopt;
    co_return found->second;
  }
  std::shared_ptr<LiveState<std::optional<Bill>>> watchBill(QString) override { return nullptr; }
  QCoro::Task<BillPage> getBillsPage(int, InvoiceSortMode, std::optional<backend::DocumentSnapshot>,
                                     std::optional<LocalPageCursor>, bool, std::optional<QString>) override {
    co_return BillPage{};
  }
  QCoro::Task<BillPage> searchBillsPage(std::optional<backend::DocumentSnapshot>, int, std::optional<LocalPageCursor>,
                                        bool, std::optional<QString>, QString, InvoiceSortMode) override {
    co_return BillPage{};
  }
  QCoro::Task<std::vector<Bill>> getDraftBills() override { co_return std::vector<Bill>{}; }
  // The bill is taken by value, so the coroutine owns it while it waits at the gate and later
  // changes by the caller don't reach the stored draft.
  QCoro::Task<Bill> updateDraftBill(Bill bill) override {
    // Counted before the gate, so a test can see that a save has begun while it is still held
    // open.
    ++saves;
    if (saveGate) co_await *saveGate;
    // Comes after the gate, so a held save can still be made to fail before it is released. A
    // failed save leaves drafts as it was.
    if (failSave) std::rethrow_exception(failSave);
    // Whatever the caller passed, a stored draft has no invoice number and has the status draft.
    bill.invoiceNumber.reset();
    bill.status = QStringLiteral("draft");
    // The totals are worked out again from the lines, and the caller gets the same bill that was
    // stored, which may differ from the one it sent.
    Bill stored = bill.recalculated();
    drafts[stored.billId] = stored;
    co_return stored;
  }
  QCoro::Task<void> deleteDraftBill(QString billId) override {
    // Erasing an id that is not there does nothing, so deleting twice is no error.
    drafts.erase(billId);
    co_return;
  }
  std::shared_ptr<LiveState<std::vector<Bill>>> watchRecentBills() override { return nullptr; }
  QCoro::Task<Bill> finalizeBill(Bill bill) override { co_return bill; }
  QCoro::Task<Bill> recordInvoicePayment(QString billId, QString note, QString mode, double amount) override {
    payments << QStringLiteral("%1 %2 %3 %4").arg(billId, note, mode).arg(amount);
    co_return Bill{};
  }
  QCoro::Task<std::optional<Bill>> deleteFinalizedBill(QString) override { co_return std::nullopt; }
  QCoro::Task<QString> generateBillPdf(QString) override { co_return QString(); }
  QCoro::Task<QString> generateThermalBillPdf(QString, bool, ThermalPdfSettings) override { co_return QString(); }
  QCoro::Task<bool> isThermalBillPdfCurrent(QString, ThermalPdfSettings) override { co_return false; }
  QCoro::Task<QString> saveTempPdfToDownloads(QString, QString) override { co_return QString(); }
  QCoro::Task<bool> checkPdfExists(QString) override { co_return false; }
  QCoro::Task<bool> checkThermalPdfExists(QString) override { co_return false; }
  QCoro::Task<void> shareBillPdf(QString) override { co_return; }
  QCoro::Task<void> printBill(QString) override { co_return; }
  QCoro::Task<void> openBillPdf(QString) override { co_return; }
};

// Only the products list has an effect, through watchProducts() and findByBarcode(). The writing
// methods don't change it, so a test that needs other stock or prices edits the list itself.
class BarcodeInventoryRepository : public InventoryRepository {
 public:
  std::vector<Product> products;

  Subscription watchProducts(Listener<std::vector<Product>> onData, ErrorListener) override {
    // The listener is called once, before the subscription is returned, so a caller must be ready
    // for data during the call itself. Later changes to products are not reported.
    onData(products);
    return Subscription([] {});
  }
  QCoro::Task<std::optional<Product>> findByBarcode(QString barcode) override {
    for (const Product& p : products) {
      // Inactive and deleted products are passed over and the search goes on, so an active product
      // further down with the same barcode is still found. Among several usable ones the first
      // wins.
      if (p.barcode == barcode && p.isActive && !p.isDeleted) co_return p;
    }
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<Product>> getProduct(QString) override { co_return std::nullopt; }
  QCoro::Task<Product> createProduct(Product product) override { co_return product; }
  QCoro::Task<Product> updateProduct(Product product) override { co_return product; }
  QCoro::Task<void> hardDeleteProduct(QString) override { co_return; }
  QCoro::Task<bool> canHardDeleteProduct(QString) override { co_return true; }
  QCoro::Task<void> adjustStock(QString, QString, std::int64_t, std::optional<QString>, std::optional<QString>) override {
    co_return;
  }
  Subscription watchStockMovements(QString, Listener<std::vector<StockMovement>>, ErrorListener) override {
    return Subscription([] {});
  }
  Subscription watchProduct(QString, Listener<std::optional<Product>>, ErrorListener) override {
    return Subscription([] {});
  }
};

// A product ready for sale with fixed stock and version, so tests can rely on 20 and 3. No barcode
// is set, so a product that findByBarcode() should find needs one filled in, and active = false
// makes one it skips.
inline Product editorProduct(const QString& id, double price = 10, bool active = true) {
  Product p;
  p.productId = id;
  p.businessId = QStringLiteral("b1");
  p.name = QStringLiteral("Product ") + id;
  p.unit = QStringLiteral("pcs");
  p.sellingPrice = price;
  p.currentStock = 20;
  p.isActive = active;
  p.version = 3;
  return p;
}

}  // namespace zk::test
