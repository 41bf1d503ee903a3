/*
 * Drives a billing action controller against in-memory fakes and checks the state it publishes
 * after each action. The repository fake records requests, can suspend finalisation, and can throw
 * a chosen exception; the launcher fake records opened paths and returns a settable result. The
 * fixture shares both fakes with the controller, so a test can change their behaviour between
 * actions. The tests cover refusal of overlapping actions, rules applied before finalising, and
 * how file and repository failures reach the state or the caller.
 */
#include "features/billing/domain/providers/billing_action_controller.h"

#include <gtest/gtest.h>

#include "features/billing/billing_fixture.h"
#include "platform/async/completer.h"
#include "platform/backend/auth/task_runner.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Most methods return a fixed value. Those that matter to the tests note the request first and
// call check() afterwards, so a request that fails is still recorded.
class FakeBillingRepository : public BillingRepository {
 public:
  std::vector<Bill> finalized;
  // Empty by default, so finalisation runs straight through. Set it before starting the action,
  // since finalizeBill tests it once on entry.
  std::optional<Completer<void>> gate;  // holds finalisation until completed
  // Null means success. Once set it stays in force for every later call that goes through check(),
  // until a test resets it.
  std::exception_ptr failWith;
  // Returned by the PDF-producing methods whatever their arguments, so tests can compare the
  // controller's generatedFile with it.
  QString file = "/downloads/ZorviKavro_Invoice_X.pdf";
  int deletes = 0;
  QStringList calls;

  QCoro::Task<std::optional<Bill>> getBill(QString) override { co_return std::nullopt; }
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
  QCoro::Task<Bill> updateDraftBill(Bill bill) override { co_return bill; }
  QCoro::Task<void> deleteDraftBill(QString) override { co_return; }
  std::shared_ptr<LiveState<std::vector<Bill>>> watchRecentBills() override { return nullptr; }
  QCoro::Task<Bill> finalizeBill(Bill bill) override {
    // Logged before the wait, so a test can see that the request arrived while the gate still
    // holds it.
    calls << "finalize";
    if (gate) co_await *gate;
    check();
    // Stores the bill as the controller passed it, before the status changes below. Assertions on
    // finalized therefore show the controller's own adjustments, while the returned copy carries
    // the "finalized" status.
    finalized.push_back(bill);
    bill.status = "finalized";
    co_return bill;
  }
  QCoro::Task<Bill> recordInvoicePayment(QString billId, QString, QString, double) override {
    calls << "pay " + billId;
    check();
    co_return Bill{};
  }
  QCoro::Task<std::optional<Bill>> deleteFinalizedBill(QString) override {
    // Counts attempts, including those that then throw.
    ++deletes;
    check();
    co_return std::nullopt;
  }
  QCoro::Task<QString> generateBillPdf(QString) override {
    calls << "generate";
    check();
    const QString copy = file;
    co_return copy;
  }
  QCoro::Task<QString> generateThermalBillPdf(QString, bool saveToDownloads, ThermalPdfSettings settings) override {
    // The bool is formatted as 1 or 0, so saving to downloads with 58mm paper logs "thermal 1
    // 58mm".
    calls << QString("thermal %1 %2").arg(saveToDownloads).arg(settings.paperSize);
    check();
    const QString copy = file;
    co_return copy;
  }
  QCoro::Task<bool> isThermalBillPdfCurrent(QString, ThermalPdfSettings) override {
    check();
    co_return true;
  }
  QCoro::Task<QString> saveTempPdfToDownloads(QString, QString) override {
    calls << "saveTemp";
    const QString copy = file;
    co_return copy;
  }
  QCoro::Task<bool> checkPdfExists(QString) override {
    check();
    // Answers true unless check() throws, so a false seen through the controller comes from its
    // handling of the exception.
    co_return true;
  }
  QCoro::Task<bool> checkThermalPdfExists(QString) override {
    check();
    co_return false;
  }
  QCoro::Task<void> shareBillPdf(QString) override { co_return; }
  QCoro::Task<void> printBill(QString) override {
    check();
    co_return;
  }
  QCoro::Task<void> openBillPdf(QString) override { co_return; }

 private:
  void check() {
    // The guard is required: rethrowing a null exception_ptr is undefined behaviour.
    if (failWith) std::rethrow_exception(failWith);
  }
};

class FakeLauncher : public LinkLauncher {
 public:
  bool canOpen(const QUrl&) const override { return true; }
  bool open(const QUrl&, LinkLaunchMode) override { return true; }
  FileOpenResult openFile(const QString& path) override {
    opened << path;
    return result;
  }
  // Success by default. It persists across calls, so a failure set by a test also affects later
  // opens.
  FileOpenResult result{true, {}};
  QStringList opened;
};

class BillingActionControllerTest : public ::testing::Test {
 protected:
  // Builds a one-item bill for 1 x 100, by default with 50 paid. The amounts are set before
  // recalculated() so that the derived fields follow from them.
  Bill bill(const QString& mode = "cash", double paid = 50) {
    Bill b;
    b.billId = "bill-1";
    b.customerName = "Ravi";
    b.paymentMode = mode;
    BillItem item;
    item.productId = "p1";
    item.productName = "Tea";
    item.unit = "pcs";
    item.quantity = 1;
    item.sellingPrice = 100;
    b.items = {item};
    b.paidAmount = paid;
    return b.recalculated();
  }
  std::shared_ptr<FakeBillingRepository> repository = std::make_shared<FakeBillingRepository>();
  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  // Must stay declared after repository and launcher: members initialise in declaration order, and
  // this initialiser reads both pointers.
  BillingActionController controller{repository, std::make_shared<AppCrashlyticsService>(), launcher};
};

TEST_F(BillingActionControllerTest, OneActionAtATime) {
  repository->gate = Completer<void>();
  // Started without waiting, because runTask would block on a gate that is only completed further
  // down.
  auto first = test::detail::capture(controller.finalizeBill(bill()), std::make_shared<test::detail::TaskOutcome<test::detail::Nothing>>());
  EXPECT_TRUE(controller.state().isBusy);
  EXPECT_EQ(controller.state().activeAction, BillingActionType::finalize);
  // A second press, or any other action, while busy leaves no trace.
  runTask(controller.finalizeBill(bill()));
  runTask(controller.deleteFinalizedBill("bill-1"));
  EXPECT_EQ(repository->deletes, 0);
  // One entry for two finalize calls shows the second was refused before reaching the repository.
  EXPECT_EQ(repository->calls, QStringList{"finalize"});
  repository->gate->complete();
  // Waits for the controller to go idle, so the checks below do not depend on the coroutine
  // finishing inside complete().
  ASSERT_TRUE(test::waitUntil([&] { return !controller.state().isBusy; }));
  EXPECT_EQ(repository->finalized.size(), 1u);
  ASSERT_TRUE(controller.state().finalizedBill);
  EXPECT_EQ(controller.state().finalizedBill->status, "finalized");
  EXPECT_FALSE(controller.state().activeAction);
  EXPECT_FALSE(controller.state().error);
}

TEST_F(BillingActionControllerTest, FinalizeRules) {
  // A credit bill is finalised as wholly unpaid: the 60 passed in is dropped, leaving 0 paid and
  // 100 due.
  runTask(controller.finalizeBill(bill("credit", 60)));
  ASSERT_EQ(repository->finalized.size(), 1u);
  EXPECT_EQ(repository->finalized[0].paidAmount, 0);
  EXPECT_EQ(repository->finalized[0].dueAmount, 100);
  EXPECT_EQ(repository->finalized[0].paymentStatus, "unpaid");

  Bill nameless = bill();
  // A name of spaces only counts as missing. The bill is rejected before the repository is called,
  // so finalized stays at one entry.
  nameless.customerName = "   ";
  runTask(controller.finalizeBill(nameless));
  EXPECT_EQ(repository->finalized.size(), 1u);
  ASSERT_TRUE(controller.state().error);
  EXPECT_EQ(controller.state().error->code, "missing-customer");
  EXPECT_EQ(controller.state().error->message, "Please add a customer before creating invoice.");
  EXPECT_FALSE(controller.state().isBusy);
  EXPECT_FALSE(controller.state().finalizedBill);  // cleared when the action started

  // The next action clears the error; its own success field is set.
  runTask(controller.deleteFinalizedBill("bill-9"));
  EXPECT_FALSE(controller.state().error);
  EXPECT_EQ(controller.state().deletedBillId, "bill-9");
  runTask(controller.recordInvoicePayment("bill-9", "", "cash", 10));
  EXPECT_FALSE(controller.state().deletedBillId);
  EXPECT_EQ(controller.state().paymentRecordedBillId, "bill-9");
}

TEST_F(BillingActionControllerTest, PdfActions) {
  std::vector<BillingActionState> seen;
  // Declared after seen, so it is destroyed first and the callback's reference to the vector stays
  // valid.
  auto subscription = controller.subscribe([&](const BillingActionState& s) { seen.push_back(s); });

  runTask(controller.saveTempPdf("bill-1", "/tmp/x.pdf"));
  ASSERT_GE(seen.size(), 2u);
  // The first state received is already the running action, so subscribing does not replay the
  // idle state.
  EXPECT_EQ(seen.front().activeAction, BillingActionType::generatePdf);
  EXPECT_EQ(controller.state().generatedFile, repository->file);

  // Saved to downloads, the receipt is opened; a failed open keeps the file
  // and reports the opener's words.
  runTask(controller.saveThermalPdf("bill-1"));
  EXPECT_EQ(repository->calls.back(), "thermal 1 58mm");
  EXPECT_EQ(launcher->opened, QStringList{repository->file});
  launcher->result = {false, "No application can open this file."};
  runTask(controller.saveThermalPdf("bill-1"));
  EXPECT_EQ(controller.state().generatedFile, repository->file);
  ASSERT_TRUE(controller.state().error);
  EXPECT_EQ(controller.state().error->code, "open-file-error");
  EXPECT_EQ(controller.state().error->message, "No application can open this file.");
  ThermalPdfSettings wide;
  wide.paperSize = "80mm";
  // With saving to downloads off, the file is not opened: opened stays at 2, from the two earlier
  // saves, and the failing launcher result causes no error.
  runTask(controller.saveThermalPdf("bill-1", false, wide));
  EXPECT_EQ(repository->calls.back(), "thermal 0 80mm");
  EXPECT_EQ(launcher->opened.size(), 2);
  EXPECT_FALSE(controller.state().error);

  // Repository failures become the state's failure.
  repository->failWith = std::make_exception_ptr(AppException("Could not print invoice.", QString("print-error")));
  runTask(controller.printBill("bill-1"));
  EXPECT_EQ(controller.state().error->code, "print-error");
  // The direct calls answer false on errors and leave the state alone.
  const auto before = controller.state();
  EXPECT_FALSE(runTask(controller.checkPdfExists("missing")));
  EXPECT_FALSE(runTask(controller.isThermalPdfCurrent("missing", wide)));
  // Compares the whole state, so the earlier print-error must still be there after both calls.
  EXPECT_EQ(controller.state(), before);
  // The launcher still returns the failure set earlier; here it reaches the caller as an
  // exception.
  EXPECT_THROW(controller.openPdfFile("/x.pdf"), AppException);
}

}  // namespace
}  // namespace zk
