// Four copies of the program on one data folder finalise bills and take
// payments at the same time: no operation gives up, every invoice gets its own
// number, and every sale and payment reaches the stock, the customer's dues and
// the ledger. The other programs are this test binary run again with only the
// child test selected.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "core/constants/payment_modes.h"
#include "features/billing/billing_fixture.h"

namespace zk {
namespace {

const char* kChildFolder = "ZK_FINALIZE_CHILD_FOLDER";
const char* kChildTag = "ZK_FINALIZE_CHILD_TAG";
constexpr int kBillsPerProgram = 12;
constexpr int kOtherPrograms = 3;
constexpr int kPrograms = kOtherPrograms + 1;
constexpr double kPaidLater = 4;

const QDateTime kFinalisedAt(QDate(2026, 3, 10), QTime(6, 30), QTimeZone::utc());

// One credit bill of one unit of p1 at 10.00 for customer c1.
Bill creditSale(const QString& billId) {
  BillItem item;
  item.productId = "p1";
  item.productName = "Product p1";
  item.unit = "pcs";
  item.quantity = 1;
  item.sellingPrice = 10;
  item.stockTracked = true;
  Bill bill;
  bill.billId = billId;
  bill.businessId = "b1";
  bill.customerId = "c1";
  bill.customerName = "Ravi";
  bill.items = {item};
  bill.createdBy = "u1";
  bill.createdAt = DateTime::fromMicrosecondsSinceEpoch(kFinalisedAt.toMSecsSinceEpoch() * 1000, true);
  bill.updatedAt = bill.createdAt;
  return bill.recalculated();
}

// Finalises kBillsPerProgram bills tagged `tag` in the store of `folder`, each
// followed by a part payment; the movement ids are random, as in the program.
// `opened` runs once the store is open, before the first bill.
void finaliseBillsIn(const QString& folder, const QString& tag, const std::function<void()>& opened = {}) {
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = folder;
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  VirtualClock clock{kFinalisedAt};
  auto service = std::make_shared<BillingFirestoreService>(store, "b1", "u1", nullptr, UpiQrService{},
                                                           std::function<QString()>{}, &clock);
  if (opened) opened();
  // Every one must go through at the first try, however often the others win.
  for (int i = 0; i < kBillsPerProgram; ++i) {
    const Bill bill = creditSale(QStringLiteral("%1-%2").arg(tag).arg(i));
    test::runTask(service->finalizeBill(bill));
    test::runTask(service->recordInvoicePayment(bill.billId, std::nullopt, PaymentModes::cash, kPaidLater));
  }
}

// The second program: does nothing unless started by the test below.
TEST(BillFinalizationChild, FinalisesBillsIntoTheGivenFolder) {
  const QByteArray folder = qgetenv(kChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "run by BillFinalizationProcessesTest only";
  const QString where = QString::fromLocal8Bit(folder);
  const QString tag = QString::fromLocal8Bit(qgetenv(kChildTag));
  finaliseBillsIn(where, tag, [&] {
    QFile ready(QDir(where).filePath("ready-" + tag));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    // All start together.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(QDir(where).filePath("go")); }, 60'000));
  });
}

class BillFinalizationProcessesTest : public test::BillingFixture {};

TEST_F(BillFinalizationProcessesTest, FourProgramsOnOneFolderFinishEveryOperationAndNeverShareANumber) {
  putProduct(product("p1", 1000));
  putCustomer(customer("c1"));

  std::vector<std::unique_ptr<QProcess>> children;
  for (int n = 0; n < kOtherPrograms; ++n) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFolder, path());
    env.insert(kChildTag, QStringLiteral("child%1").arg(n));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=BillFinalizationChild.FinalisesBillsIntoTheGivenFolder"});
    ASSERT_TRUE(child->waitForStarted(10'000));
    children.push_back(std::move(child));
  }
  // All four finalise and pay at once from here on.
  ASSERT_TRUE(test::waitUntil(
      [&] {
        for (int n = 0; n < kOtherPrograms; ++n) {
          if (!QFile::exists(file(QStringLiteral("ready-child%1").arg(n)))) return false;
        }
        return true;
      },
      60'000));
  {
    QFile go(file("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  }
  finaliseBillsIn(path(), "parent");
  for (auto& child : children) {
    // A child may have ended while this program waited in its event loop: Qt then already
    // knows, and waitForFinished would report false for a finished process.
    if (child->state() != QProcess::NotRunning) {
      ASSERT_TRUE(child->waitForFinished(120'000));
    }
    ASSERT_EQ(child->exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromLocal8Bit(child->readAll());
    ASSERT_EQ(child->exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[       OK ]")) << output.toStdString();
  }

  constexpr int kBills = kPrograms * kBillsPerProgram;
  std::set<QString> numbers;
  int partlyPaid = 0;
  for (const auto& doc : list("businesses/b1/bills")) {
    numbers.insert(doc.data.value("invoiceNumber").toString());
    if (doc.data.value("paidAmount") == Value(kPaidLater) && doc.data.value("paymentStatus") == Value("partial")) {
      ++partlyPaid;
    }
  }
  std::set<QString> expected;
  for (int serial = 1; serial <= kBills; ++serial) {
    expected.insert(QStringLiteral("ZK-2026-%1").arg(serial, 6, 10, QChar('0')));
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(partlyPaid, kBills);
  EXPECT_EQ(get("businesses/b1/bill_counters/main").data.value("currentNumber"), Value(kBills));
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(1000 - kBills));
  EXPECT_EQ(list("businesses/b1/stock_movements").size(), static_cast<std::size_t>(kBills));
  EXPECT_EQ(storedCustomer("c1").dueAmount, (10.0 - kPaidLater) * kBills);
  std::map<QString, std::pair<int, double>> ledger;  // by type: entries, amount
  for (const auto& doc : list("businesses/b1/customers/c1/ledger_transactions")) {
    auto& [entries, amount] = ledger[doc.data.value("type").toString()];
    ++entries;
    amount += doc.data.value("amount").toDouble();
  }
  EXPECT_EQ(ledger.size(), 2u);
  EXPECT_EQ(ledger["payment"], std::make_pair(kBills, kPaidLater * kBills));
  for (const auto& [type, sums] : ledger) {
    if (type != "payment") {
      EXPECT_EQ(sums, std::make_pair(kBills, 10.0 * kBills)) << type.toStdString();
    }
  }
}

}  // namespace
}  // namespace zk
