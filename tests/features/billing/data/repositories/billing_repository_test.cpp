/*
 * Runs the billing repository against an embedded backend, a local database and files on disk,
 * with only the PDF service replaced by a recording fake. Tests write through the service or the
 * cache directly to put backend and device out of step, then call the repository to see which side
 * answers and what it brings back in line. The store's online flag also drives the connectivity
 * the repository sees, so one switch takes both offline. Single results are run to completion with
 * runTask, while watched bills are polled until the expected state arrives.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "features/billing/billing_fixture.h"
#include "features/billing/data/repositories/billing_repository_impl.h"
#include "features/billing/data/services/invoice_file_name.h"
#include "shared/local_models/local_database_service.h"

namespace zk {
namespace {

using test::runTask;

// Renders a text naming what it was asked for and saves it where the real
// service would.
class FakeInvoicePdfService : public InvoicePdfService {
 public:
  FakeInvoicePdfService(std::shared_ptr<AppDownloadService> downloads, QString tempFolder)
      : downloads_(std::move(downloads)), temp_(std::move(tempFolder)) {}

  // One recorded request. The template comes from the bill and the paper from the settings, so a
  // test can check that the repository changed both; thermal is filled only by generate, and a
  // save leaves paper empty.
  struct Call {
    QString op;
    QString templateId;
    QString paper;
    bool saveToDownloads = false;
    std::optional<ThermalPdfSettings> thermal;
    InvoiceSettings settings;
  };
  std::vector<Call> calls;

  // Not recorded, so a plain render does not count in renders().
  QCoro::Task<QByteArray> renderInvoicePdf(Bill bill, BusinessProfile, InvoiceSettings settings,
                                           std::optional<ThermalPdfSettings>) override {
    co_return bytesFor(bill, settings);
  }
  QCoro::Task<QString> generateInvoicePdf(Bill bill, BusinessProfile, InvoiceSettings settings, bool saveToDownloads,
                                          std::optional<ThermalPdfSettings> thermal) override {
    calls.push_back({"generate", bill.invoiceTemplateId.value_or(""), settings.defaultPaperSize, saveToDownloads, thermal,
                     settings});
    // The presence of thermal settings alone decides the kind, and with it whether the file is
    // named as a receipt or as an invoice.
    const InvoicePdfKind kind = thermal ? InvoicePdfKind::thermalReceipt : InvoicePdfKind::a4Invoice;
    QString file = co_await save(bill, bytesFor(bill, settings), saveToDownloads, kind);
    co_return file;
  }
  // Writes the bytes it is given without rendering, so renders() stays the same when a finished
  // PDF is copied.
  QCoro::Task<QString> saveInvoicePdf(Bill bill, QByteArray bytes, bool saveToDownloads, InvoicePdfKind kind) override {
    calls.push_back({"save", bill.invoiceTemplateId.value_or(""), "", saveToDownloads, std::nullopt, {}});
    QString file = co_await save(bill, std::move(bytes), saveToDownloads, kind);
    co_return file;
  }
  QCoro::Task<void> openInvoicePdf(Bill bill, BusinessProfile, InvoiceSettings settings) override {
    calls.push_back({"open", bill.invoiceTemplateId.value_or(""), settings.defaultPaperSize, false, std::nullopt, settings});
    co_return;
  }
  QCoro::Task<void> printInvoicePdf(Bill bill, BusinessProfile, InvoiceSettings settings) override {
    calls.push_back({"print", bill.invoiceTemplateId.value_or(""), settings.defaultPaperSize, false, std::nullopt, settings});
    co_return;
  }
  QCoro::Task<void> shareInvoicePdf(Bill bill, BusinessProfile, InvoiceSettings settings) override {
    calls.push_back({"share", bill.invoiceTemplateId.value_or(""), settings.defaultPaperSize, false, std::nullopt, settings});
    co_return;
  }
  // Counts generate calls only; an unchanged count is how the tests see that a saved receipt was
  // reused.
  int renders() const {
    int n = 0;
    for (const Call& c : calls) n += c.op == "generate";
    return n;
  }

 private:
  // The content depends on template and paper alone, for example "PDF thermal_58mm thermal58".
  // Bills that differ only in amounts give equal bytes, so file content cannot reveal a changed
  // bill.
  static QByteArray bytesFor(const Bill& bill, const InvoiceSettings& settings) {
    return ("PDF " + bill.invoiceTemplateId.value_or("") + " " + settings.defaultPaperSize).toUtf8();
  }
  // Takes the bill by reference across suspensions. That holds because the callers await this task
  // at once while their own copy of the bill lives in their coroutine frame.
  QCoro::Task<QString> save(const Bill& bill, QByteArray bytes, bool saveToDownloads, InvoicePdfKind kind) {
    const QString name = invoicePdfFileName(bill, kind);
    if (saveToDownloads) {
      QString saved = co_await downloads_->saveBytes(std::move(bytes), name, "Invoices");
      co_return saved;
    }
    // The folder under temp_ is not created by SetUp, so it is made here before the file is
    // opened.
    QDir().mkpath(temp_);
    QFile file(QDir(temp_).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    co_return file.fileName();
  }
  std::shared_ptr<AppDownloadService> downloads_;
  QString temp_;
};

class BillingRepositoryTest : public test::BillingFixture {
 protected:
  // Built from the bottom up: the fake needs downloads, and the repository needs the service,
  // cache, storage and downloads. Each lives in its own subfolder of the test's folder.
  void SetUp() override {
    BillingFixture::SetUp();
    database = std::make_unique<LocalDatabaseService>(file("local"));
    storage = std::make_shared<LocalStorageService>(file("documents"));
    downloads = std::make_shared<AppDownloadService>(file("downloads"), file("documents"));
    pdf = std::make_shared<FakeInvoicePdfService>(downloads, file("tmp"));
    // The connectivity objects keep this callback, so it holds the store weakly and does not
    // prolong its life. Once the store is gone it answers offline.
    std::weak_ptr<backend::EmbeddedDocumentStore> weak = store;
    auto online = [weak] {
      auto live = weak.lock();
      return live && live->isOnline();
    };
    // Network and reachability ask the same callback, so the two never disagree in these tests.
    auto connectivity = std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(online),
                                                              std::make_shared<EmbeddedBackendReachabilityChecker>(online));
    repository = std::make_shared<BillingRepositoryImpl>(
        service, pdf, cache(), std::make_shared<NetworkStatusService>(connectivity), "b1",
        std::make_shared<LocalThermalPdfSaveRecordStorage>(storage), downloads, &clock);
  }
  // The repository goes first because its cache manager was built on *database.
  void TearDown() override {
    repository.reset();
    database.reset();
  }
  // Each call makes a new manager over the same database, business and user, so a test sees what
  // the repository's own manager stored.
  LocalCacheManager cache() { return LocalCacheManager(*database, "b1", "u1"); }
  void goOffline() { store->setOnline(false); }

  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<AppDownloadService> downloads;
  std::shared_ptr<FakeInvoicePdfService> pdf;
  std::shared_ptr<BillingRepositoryImpl> repository;
};

// Totals tell the sources apart: the stored bill comes to 100, the draft of the same id to 2 * 100
// = 200.
TEST_F(BillingRepositoryTest, ReadsFollowDraftsThenConnectivity) {
  const Bill finalized = finalize(draft("bill-1", {line("m", 1, 100, false)}));
  // A draft of the same id wins, online or offline.
  Bill local = draft("bill-1", {line("m", 2, 100, false)});
  runTask(cache().saveBillDraft(local));
  EXPECT_EQ(runTask(repository->getBill("bill-1"))->grandTotal, 200);
  // With the draft gone, the next read has to go past the drafts to the backend.
  runTask(cache().deleteBillDraft("bill-1"));

  // Online: from the backend, mirrored.
  EXPECT_EQ(runTask(repository->getBill("bill-1"))->invoiceNumber, finalized.invoiceNumber);
  EXPECT_TRUE(runTask(cache().getCachedBill("bill-1")));
  // A bill the backend does not have is none, whatever the mirror holds.
  Bill mirroredOnly = finalized;
  // Gives the mirror a bill under an id the backend has never seen.
  mirroredOnly.billId = "ghost";
  runTask(cache().cacheBills({mirroredOnly}));
  EXPECT_FALSE(runTask(repository->getBill("ghost")));
  // Deleted on the backend: mirrored as deleted, answered as none.
  clock.advance(std::chrono::minutes(1));
  // Deleted through the service, so the mirror still holds the live bill until the getBill below
  // refreshes it.
  runTask(service->deleteFinalizedBill("bill-1"));
  EXPECT_FALSE(runTask(repository->getBill("bill-1")));
  EXPECT_FALSE(runTask(cache().getCachedBill("bill-1")));

  // Offline: the mirror.
  goOffline();
  // The online miss above did not clear the mirror's entry, so offline the same id is answered
  // again.
  EXPECT_EQ(runTask(repository->getBill("ghost"))->billId, "ghost");
  // The mirrored deletion holds offline too; the old copy does not come back.
  EXPECT_FALSE(runTask(repository->getBill("bill-1")));
}

TEST_F(BillingRepositoryTest, WatchingABill) {
  auto live = repository->watchBill("bill-1");
  ASSERT_TRUE(test::waitUntil([&] { return live->state().hasValue(); }));
  // A missing bill is a value holding an empty optional, not a loading or error state, so the
  // watcher can be told when the bill appears.
  EXPECT_FALSE(*live->state().valueOrNull());
  finalize(draft("bill-1", {line("m", 1, 100, false)}));
  ASSERT_TRUE(test::waitUntil([&] { return live->state().hasValue() && live->state().value().has_value(); }));
  EXPECT_EQ(live->state().value()->status, "finalized");
  EXPECT_TRUE(runTask(cache().getCachedBill("bill-1")));
  // The online watch stays open after delivering the bill; the offline one below ends after its
  // answer.
  EXPECT_FALSE(live->isDone());
  // Online it never consults drafts.
  runTask(cache().saveBillDraft(draft("bill-1", {line("m", 5, 100, false)})));
  // The payment forces a new state. Its arrival with a total still at 100, not the draft's 5 *
  // 100, shows that the draft was left out.
  runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 10));
  ASSERT_TRUE(test::waitUntil([&] { return live->state().value()->paidAmount == 10; }));
  EXPECT_EQ(live->state().value()->grandTotal, 100);

  goOffline();
  auto once = repository->watchBill("bill-1");
  // Offline there is nothing to follow, so the watch gives one answer and is done.
  ASSERT_TRUE(test::waitUntil([&] { return once->isDone(); }));
  EXPECT_EQ(once->state().value()->grandTotal, 500);  // offline the draft answers
}

TEST_F(BillingRepositoryTest, PagesOnlineAndOffline) {
  // Thirty bills a second apart, so newest and oldest have one definite order. Ids run from
  // bill-00 to bill-29 and totals from 10 to 39; odd numbers go to Ravi, even ones to Meena,
  // fifteen each.
  for (int i = 0; i < 30; ++i) {
    clock.advance(std::chrono::seconds(1));
    Bill b = draft(QString("bill-%1").arg(i, 2, 10, QChar('0')), {line("m", 1, 10 + i, false)});
    b.customerName = i % 2 ? "Ravi" : "Meena";
    finalize(b);
  }
  const BillPage online = runTask(repository->getBillsPage(20, InvoiceSortMode::newest));
  EXPECT_EQ(online.bills.size(), 20u);
  // A page carries the cursor of its source: a backend document online, a local cursor offline.
  // The next page has to be asked for with the matching one.
  EXPECT_TRUE(online.lastDocument);
  EXPECT_FALSE(online.localCursor);
  EXPECT_EQ(online.bills.front().billId, "bill-29");
  const BillPage search = runTask(
      repository->searchBillsPage(std::nullopt, 5, std::nullopt, false, std::nullopt, "ravi", InvoiceSortMode::newest));
  // The fifteen odd-numbered bills match, though the query is in lower case and the name is not.
  EXPECT_EQ(search.bills.size(), 15u);
  // The offline half relies on this call, since its pages of 20 and 10 need all thirty bills in
  // the mirror.
  EXPECT_EQ(runTask(repository->getBillsPage(30, InvoiceSortMode::oldest)).bills.size(), 30u);  // mirrors all

  goOffline();
  const BillPage offline = runTask(repository->getBillsPage(20, InvoiceSortMode::amountHigh));
  EXPECT_EQ(offline.bills.size(), 20u);
  EXPECT_FALSE(offline.lastDocument);
  EXPECT_TRUE(offline.localCursor);
  // The highest total belongs to the last bill: 10 + 29 = 39.
  EXPECT_EQ(offline.bills.front().grandTotal, 39);
  // Continues after the twentieth bill, leaving 30 - 20 = 10. The sort mode is the same as for the
  // first page, so the cursor points into the same order.
  const BillPage rest = runTask(repository->getBillsPage(20, InvoiceSortMode::amountHigh, std::nullopt, offline.localCursor));
  EXPECT_EQ(rest.bills.size(), 10u);
  const BillPage offlineSearch =
      runTask(repository->searchBillsPage(std::nullopt, 5, std::nullopt, false, std::nullopt, "", InvoiceSortMode::newest));
  EXPECT_EQ(offlineSearch.bills.size(), 25u);
}

TEST_F(BillingRepositoryTest, DraftsStayOnTheDevice) {
  Bill b = draft("d1", {line("m", 2, 50, false)});
  // A number and a finalized status are put on the draft to show that saving it clears the one and
  // resets the other.
  b.invoiceNumber = "ZK-2026-000009";
  b.status = "finalized";
  // Moves the clock so that a renewed updatedAt can be told from the createdAt that must stay.
  clock.advance(std::chrono::seconds(5));
  const Bill saved = runTask(repository->updateDraftBill(b));
  EXPECT_EQ(saved.invoiceNumber, "");
  EXPECT_EQ(saved.status, "draft");
  EXPECT_EQ(saved.updatedAt, now());
  EXPECT_EQ(saved.createdAt, b.createdAt);
  EXPECT_EQ(saved.grandTotal, 100);
  EXPECT_EQ(runTask(repository->getDraftBills()).size(), 1u);
  // The draft was stored on the device alone; the backend has no document for it.
  EXPECT_FALSE(get("businesses/b1/bills/d1").exists);

  // Opened before finalising, so the bill has to reach an already running watch. It starts empty
  // although a draft exists, as drafts are not part of the recent list.
  auto recent = repository->watchRecentBills();
  ASSERT_TRUE(test::waitUntil([&] { return recent->state().hasValue(); }));
  EXPECT_TRUE(recent->state().value().empty());
  // Finalising drops the draft and mirrors the bill, which the recent list shows.
  const Bill finalized = runTask(repository->finalizeBill(saved));
  EXPECT_TRUE(runTask(repository->getDraftBills()).empty());
  ASSERT_TRUE(test::waitUntil([&] { return recent->state().value().size() == 1; }));
  EXPECT_EQ(recent->state().value().front().invoiceNumber, finalized.invoiceNumber);
  // Deleting a draft that does not exist must pass quietly; runTask would let an exception through
  // and fail the test.
  runTask(repository->deleteDraftBill("none"));
}

TEST_F(BillingRepositoryTest, AStoredBillWinsOverItsLeftoverDraft) {
  // An earlier run committed but its draft clean-up never happened.
  const Bill b = draft("bill-1", {line("m", 1, 10, false)});
  // The draft is saved first and the bill finalised through the service, which leaves the draft
  // behind.
  runTask(cache().saveBillDraft(b));
  finalize(b);
  // The refusal must still remove the stale draft, or it would go on hiding the stored bill from
  // getBill.
  EXPECT_EQ(codeOf(repository->finalizeBill(b)), "bill-already-finalized");
  EXPECT_FALSE(runTask(cache().getBillDraft("bill-1")));
}

TEST_F(BillingRepositoryTest, WritesNeedTheNetwork) {
  finalize(draft("bill-1", {line("m", 1, 10, false)}));
  // Through the repository, so the mirror is updated along with the backend and needs no further
  // read.
  const Bill paid = runTask(repository->recordInvoicePayment("bill-1", "", "cash", 4));
  EXPECT_EQ(runTask(cache().getCachedBill("bill-1"))->paidAmount, paid.paidAmount);
  finalize(draft("unpaid", {line("m", 1, 10, false)}));
  const std::optional<Bill> deleted = runTask(repository->deleteFinalizedBill("unpaid"));
  EXPECT_TRUE(deleted && deleted->isDeleted);
  EXPECT_FALSE(runTask(cache().getCachedBill("unpaid")));

  // Finalised while online, so that only the payment and the deletion below meet the missing
  // network.
  finalize(draft("bill-2", {line("m", 1, 10, false)}));
  goOffline();
  EXPECT_EQ(messageOf(repository->recordInvoicePayment("bill-2", "", "cash", 4)),
            "Internet is required to record invoice payments.");
  EXPECT_EQ(codeOf(repository->deleteFinalizedBill("bill-2")), "network-offline");
  EXPECT_EQ(messageOf(repository->deleteFinalizedBill("bill-2")), "Internet is required to delete finalized invoices.");
  // Online again to read the backend itself. A version still at 1 shows that the refused writes
  // were neither applied nor replayed on reconnecting.
  store->setOnline(true);
  EXPECT_EQ(runTask(service->getBill("bill-2"))->version, 1);
}

// Follows one bill through the cases in which a saved receipt may be reused. The render count is
// the evidence, so a step added in the middle shifts the counts expected after it.
TEST_F(BillingRepositoryTest, ThermalReceiptIsReusedOnlyWhileItsFileIsUnchanged) {
  finalize(draft("bill-1", {line("m", 1, 10, false)}));
  const ThermalPdfSettings receipt;
  const QString first = runTask(repository->generateThermalBillPdf("bill-1", true, receipt));
  EXPECT_TRUE(first.endsWith("ZorviKavro_Receipt_ZK-2026-000001.pdf"));
  EXPECT_TRUE(runTask(repository->isThermalBillPdfCurrent("bill-1", receipt)));
  // Same bill, options and file: the path comes back and the count stays at 1.
  EXPECT_EQ(runTask(repository->generateThermalBillPdf("bill-1", true, receipt)), first);
  EXPECT_EQ(pdf->renders(), 1);
  ASSERT_EQ(pdf->calls[0].templateId, "thermal_58mm");
  EXPECT_EQ(pdf->calls[0].paper, "thermal58");

  // The A4 invoice of the bill is saved beside the receipt, never over it.
  const QString a4 = runTask(repository->saveTempPdfToDownloads(runTask(repository->generateBillPdf("bill-1")), "bill-1"));
  EXPECT_TRUE(a4.endsWith("ZorviKavro_Invoice_ZK-2026-000001.pdf"));
  EXPECT_TRUE(runTask(repository->checkPdfExists("bill-1")));
  EXPECT_TRUE(runTask(repository->isThermalBillPdfCurrent("bill-1", receipt)));
  EXPECT_EQ(runTask(repository->generateThermalBillPdf("bill-1", true, receipt)), first);
  EXPECT_EQ(pdf->renders(), 2);  // the A4 one
  // A receipt file changed by hand is not the receipt that was saved.
  {
    // The inner block closes the file before the next check, so the new content is on disk by
    // then. The path and the bill are unchanged; only the content gives the edit away.
    QFile changed(first);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("PDF something else");
  }
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("bill-1", receipt)));
  runTask(repository->generateThermalBillPdf("bill-1", true, receipt));
  EXPECT_EQ(pdf->renders(), 3);
  EXPECT_TRUE(runTask(repository->isThermalBillPdfCurrent("bill-1", receipt)));

  // Other options render again; a deleted file renders again.
  ThermalPdfSettings wide = receipt;
  wide.paperSize = "80mm";
  // The 58mm file is still there, but its record was made with other options, so it does not count
  // as an 80mm receipt.
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("bill-1", wide)));
  runTask(repository->generateThermalBillPdf("bill-1", true, wide));
  EXPECT_EQ(pdf->calls.back().paper, "thermal80");
  // The 80mm receipt took the same path as the 58mm one, so removing first removes the current
  // receipt. The A4 file is checked separately and stays.
  QFile::remove(first);
  EXPECT_FALSE(runTask(repository->checkThermalPdfExists("bill-1")));
  EXPECT_TRUE(runTask(repository->checkPdfExists("bill-1")));
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("bill-1", wide)));
  runTask(repository->generateThermalBillPdf("bill-1", true, wide));
  // Five renders: the first receipt, the A4 invoice, the receipt after the edit, the 80mm one and
  // the one after the removal.
  EXPECT_EQ(pdf->renders(), 5);
  EXPECT_TRUE(runTask(repository->checkThermalPdfExists("bill-1")));

  // A changed bill changes the signature.
  runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 1));
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("bill-1", wide)));

  // A temporary receipt saved to downloads replaces the saved receipt and
  // forgets the record; an A4 copy leaves both; a receipt rendered without
  // saving never touches the record.
  runTask(repository->generateThermalBillPdf("bill-1", true, wide));
  const QString temp = runTask(repository->generateBillPdf("bill-1"));
  EXPECT_FALSE(pdf->calls.back().saveToDownloads);
  runTask(repository->saveTempPdfToDownloads(temp, "bill-1"));
  EXPECT_TRUE(runTask(repository->isThermalBillPdfCurrent("bill-1", wide)));
  // The temporary receipt has the same file name as the saved one, and it is saved below as a
  // receipt, not as an invoice.
  const QString tempReceipt = runTask(repository->generateThermalBillPdf("bill-1", false, wide));
  EXPECT_TRUE(tempReceipt.endsWith("ZorviKavro_Receipt_ZK-2026-000001.pdf"));
  EXPECT_TRUE(runTask(repository->saveTempPdfToDownloads(tempReceipt, "bill-1"))
                  .endsWith("Invoices/ZorviKavro_Receipt_ZK-2026-000001.pdf"));
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("bill-1", wide)));
  // Looks at the stored key itself, made of business id and bill id: the record is gone, not
  // merely out of date.
  EXPECT_FALSE(storage->readString("thermalPdfSignature.b1.bill-1"));
  runTask(repository->generateThermalBillPdf("bill-1", false, wide));
  EXPECT_FALSE(storage->readString("thermalPdfSignature.b1.bill-1"));
  // An unknown bill answers false here, while opening or generating its PDF raises bill-not-found.
  EXPECT_FALSE(runTask(repository->isThermalBillPdfCurrent("missing", wide)));
}

TEST_F(BillingRepositoryTest, A4DocumentsOfAReceiptTemplate) {
  Bill b = draft("bill-1", {line("m", 1, 10, false)});
  // The bill itself asks for a receipt template, which the four A4 actions below must not use.
  b.invoiceTemplateId = "thermal_58mm";
  finalize(b);
  runTask(repository->shareBillPdf("bill-1"));
  runTask(repository->printBill("bill-1"));
  runTask(repository->openBillPdf("bill-1"));
  runTask(repository->generateBillPdf("bill-1"));
  ASSERT_EQ(pdf->calls.size(), 4u);
  // The template is replaced both on the bill and in the settings, and the paper with it. Changing
  // only one would leave the PDF service with two conflicting choices.
  for (const auto& call : pdf->calls) {
    EXPECT_EQ(call.templateId, "clean_retail_invoice") << call.op.toStdString();
    EXPECT_EQ(call.paper, "a4") << call.op.toStdString();
    EXPECT_EQ(call.settings.defaultInvoiceTemplateId, "clean_retail_invoice");
  }
  // A draft is saved under its DRAFT- name.
  runTask(cache().saveBillDraft(draft("abcdefghij", {line("m", 1, 10, false)})));
  // Without an invoice number the file name uses the id's first eight characters, so abcdefghij
  // becomes DRAFT-abcdefgh.
  const QString saved = runTask(repository->saveTempPdfToDownloads(runTask(repository->generateBillPdf("abcdefghij")), "abcdefghij"));
  EXPECT_TRUE(saved.endsWith("ZorviKavro_Invoice_DRAFT-abcdefgh.pdf"));
  EXPECT_EQ(codeOf(repository->openBillPdf("missing")), "bill-not-found");
  EXPECT_EQ(messageOf(repository->generateBillPdf("missing")), "Bill was not found.");
}

TEST_F(BillingRepositoryTest, TheLocalCustomerFollowsEveryBillChange) {
  // A customer the device knew before the bill: nothing owed.
  const Customer ravi = customer("c1");
  putCustomer(ravi);
  // The device has to know the customer beforehand, as the test follows how an existing cached
  // entry changes.
  runTask(cache().upsertCustomerCache(ravi));
  auto cachedDue = [&] {
    // Returns -1 when the customer is not cached, so a lost entry cannot pass for one that owes
    // nothing.
    for (const Customer& c : runTask(cache().getCachedCustomers()))
      if (c.customerId == "c1") return c.dueAmount;
    return -1.0;
  };

  Bill b = draft("bill-1", {line("m", 1, 520, false)});
  b.customerId = "c1";
  b.customerName = ravi.name;
  // Uses the repository, not the fixture's finalize, because the service alone would leave the
  // cached customer as it was.
  runTask(repository->finalizeBill(b));
  EXPECT_EQ(storedCustomer("c1").dueAmount, 520);
  EXPECT_EQ(cachedDue(), 520);

  runTask(repository->recordInvoicePayment("bill-1", "", "cash", 20));
  // 520 owed less the 20 just paid.
  EXPECT_EQ(cachedDue(), 500);

  Bill more = draft("bill-2", {line("m", 1, 80, false)});
  more.customerId = "c1";
  more.customerName = ravi.name;
  runTask(repository->finalizeBill(more));
  // A second unpaid bill adds to what is left: 500 + 80 = 580.
  EXPECT_EQ(cachedDue(), 580);
  clock.advance(std::chrono::minutes(1));
  // Deleting the unpaid bill takes its 80 off again, in the backend and on the device alike: 580 -
  // 80 = 500.
  runTask(repository->deleteFinalizedBill("bill-2"));
  EXPECT_EQ(storedCustomer("c1").dueAmount, 500);
  EXPECT_EQ(cachedDue(), 500);
}

}  // namespace
}  // namespace zk
