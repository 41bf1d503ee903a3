// A billing repository for the list and screen tests: a live list of mirrored
// bills the test sets, drafts, and backend pages the test hands out (held
// until released when `holdPages` is set).
#pragma once

#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "features/billing/domain/repositories/billing_repository.h"
#include "platform/async/completer.h"
#include "shared/models/app_exception.h"

namespace zk::test {

// Tests drive it by filling the public fields and then read calls for what was asked. Only some
// methods add an entry, so a missing entry proves nothing for the others, such as printBill or
// watchBill.
class FakeBillListRepository : public BillingRepository {
 public:
  // The live list starts as loaded data with no bills, so a watcher that reads it before setCached
  // sees an empty list and not a pending one.
  FakeBillListRepository() : recent(std::make_shared<LiveState<std::vector<Bill>>>()) {
    recent->setState(AsyncValue<std::vector<Bill>>::data({}));
  }

  // The new list goes into the same shared object that watchRecentBills hands out, so a holder
  // sees it without asking again.
  void setCached(std::vector<Bill> bills) { recent->setState(AsyncValue<std::vector<Bill>>::data(std::move(bills))); }

  std::shared_ptr<LiveState<std::vector<Bill>>> recent;
  std::vector<Bill> drafts;
  std::vector<Bill> stored;  // what getBill finds
  // Used up from the front, one page for each search; once it is empty a search answers a default
  // BillPage.
  std::deque<BillPage> searchPages;
  bool holdPages = false;
  std::vector<Completer<void>> heldPages;
  bool failDraftDelete = false;
  QStringList calls;

  // Drafts are searched first, so a draft hides a stored bill with the same id.
  QCoro::Task<std::optional<Bill>> getBill(QString billId) override {
    for (const Bill& b : drafts)
      if (b.billId == billId) co_return b;
    for (const Bill& b : stored)
      if (b.billId == billId) co_return b;
    co_return std::nullopt;
  }
  // Each call makes a new live object holding what stored contains at that moment. Later changes
  // to stored do not reach it, and drafts are not searched.
  std::shared_ptr<LiveState<std::optional<Bill>>> watchBill(QString billId) override {
    auto live = std::make_shared<LiveState<std::optional<Bill>>>();
    std::optional<Bill> found;
    for (const Bill& b : stored)
      if (b.billId == billId) found = b;
    live->setState(AsyncValue<std::optional<Bill>>::data(found));
    return live;
  }
  QCoro::Task<BillPage> getBillsPage(int limit, InvoiceSortMode, std::optional<backend::DocumentSnapshot>,
                                     std::optional<LocalPageCursor>, bool, std::optional<QString>) override {
    calls << QStringLiteral("page %1").arg(limit);
    co_return BillPage{};
  }
  QCoro::Task<BillPage> searchBillsPage(std::optional<backend::DocumentSnapshot>, int, std::optional<LocalPageCursor>,
                                        bool, std::optional<QString>, QString query, InvoiceSortMode) override {
    calls << QStringLiteral("search ") + query;
    BillPage page;
    // The page is taken before the wait. With two held searches the first keeps the first page
    // even if the second is released earlier, which lets a test deliver answers out of order.
    if (!searchPages.empty()) {
      page = searchPages.front();
      searchPages.pop_front();
    }
    // The flag is read once for each search, so clearing it later does not release searches that
    // already wait; their entries in heldPages do that.
    if (holdPages) {
      Completer<void> gate;
      heldPages.push_back(gate);
      co_await gate;
    }
    co_return page;
  }
  QCoro::Task<std::vector<Bill>> getDraftBills() override { co_return drafts; }
  QCoro::Task<Bill> updateDraftBill(Bill bill) override { co_return bill; }
  QCoro::Task<void> deleteDraftBill(QString billId) override {
    calls << QStringLiteral("deleteDraft ") + billId;
    // The call is recorded before the throw, so a failed delete still shows in calls.
    if (failDraftDelete) throw AppException(QStringLiteral("Could not delete draft."), QStringLiteral("draft-error"));
    co_return;
  }
  std::shared_ptr<LiveState<std::vector<Bill>>> watchRecentBills() override { return recent; }
  // Numbers run INV-1, INV-2 and so on through finalizeCount. The finalized copy is added to
  // stored but not to recent, so a watched list changes only when the test calls setCached.
  QCoro::Task<Bill> finalizeBill(Bill bill) override {
    calls << QStringLiteral("finalize ") + bill.billId;
    bill.status = QStringLiteral("finalized");
    bill.invoiceNumber = QStringLiteral("INV-%1").arg(++finalizeCount);
    stored.push_back(bill);
    co_return bill;
  }
  QCoro::Task<Bill> recordInvoicePayment(QString billId, QString, QString, double) override {
    calls << QStringLiteral("pay ") + billId;
    co_return Bill{};
  }
  QCoro::Task<std::optional<Bill>> deleteFinalizedBill(QString billId) override {
    calls << QStringLiteral("delete ") + billId;
    co_return std::nullopt;
  }
  // Each answers a copy: GCC 12 moves a member named in a co_return, which would empty it.
  QCoro::Task<QString> generateBillPdf(QString) override {
    QString file = pdfFile;
    co_return file;
  }
  QCoro::Task<QString> generateThermalBillPdf(QString, bool, ThermalPdfSettings) override {
    QString file = pdfFile;
    co_return file;
  }
  QCoro::Task<bool> isThermalBillPdfCurrent(QString, ThermalPdfSettings) override { co_return false; }
  QCoro::Task<QString> saveTempPdfToDownloads(QString, QString) override {
    calls << QStringLiteral("save temp");
    QString file = pdfFile;
    co_return file;
  }
  QCoro::Task<bool> checkPdfExists(QString) override {
    calls << QStringLiteral("exists a4");
    co_return a4Saved;
  }
  QCoro::Task<bool> checkThermalPdfExists(QString) override {
    calls << QStringLiteral("exists thermal");
    co_return false;
  }
  QCoro::Task<void> shareBillPdf(QString billId) override {
    calls << QStringLiteral("share ") + billId;
    co_return;
  }
  QCoro::Task<void> printBill(QString) override { co_return; }
  QCoro::Task<void> openBillPdf(QString) override { co_return; }

  // The one path that the A4, thermal and save-to-downloads calls all answer.
  QString pdfFile;
  bool a4Saved = false;
  int finalizeCount = 0;
};

}  // namespace zk::test
