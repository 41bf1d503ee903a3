// Two copies of the program on one data folder finalise bills at the same
// time: every invoice gets its own number and every sale reaches the stock and
// the customer's dues. The second program is this test binary run again with
// only the child test selected.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <set>

#include "features/billing/billing_fixture.h"

namespace zk {
namespace {

const char* kChildFolder = "ZK_FINALIZE_CHILD_FOLDER";
const char* kChildTag = "ZK_FINALIZE_CHILD_TAG";
constexpr int kBillsPerProgram = 20;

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

// Finalises kBillsPerProgram bills tagged `tag` in the store of `folder`; the
// movement ids are random, as in the program. `opened` runs once the store is
// open, before the first bill.
void finaliseBillsIn(const QString& folder, const QString& tag, const std::function<void()>& opened = {}) {
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = folder;
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  VirtualClock clock{kFinalisedAt};
  auto service = std::make_shared<BillingFirestoreService>(store, "b1", "u1", nullptr, UpiQrService{},
                                                           std::function<QString()>{}, &clock);
  if (opened) opened();
  for (int i = 0; i < kBillsPerProgram; ++i) {
    const Bill bill = creditSale(QStringLiteral("%1-%2").arg(tag).arg(i));
    // Two programs finalising back to back on a busy machine can keep beating one another
    // to the counter; the finalisation then gives up with "aborted", writing nothing, and
    // the user finalises the bill again. What must hold is that no number is shared.
    for (int tries = 1;; ++tries) {
      try {
        test::runTask(service->finalizeBill(bill));
        break;
      } catch (const BackendException& e) {
        if (e.code() != backend::ErrorCode::Aborted || tries == 20) throw;
      }
    }
  }
}

// The second program: does nothing unless started by the test below.
TEST(BillFinalizationChild, FinalisesBillsIntoTheGivenFolder) {
  const QByteArray folder = qgetenv(kChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "run by BillFinalizationProcessesTest only";
  const QString where = QString::fromLocal8Bit(folder);
  finaliseBillsIn(where, QString::fromLocal8Bit(qgetenv(kChildTag)), [&] {
    QFile ready(QDir(where).filePath("child-ready"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
  });
}

class BillFinalizationProcessesTest : public test::BillingFixture {};

TEST_F(BillFinalizationProcessesTest, TwoProgramsOnOneFolderNeverShareANumber) {
  putProduct(product("p1", 1000));
  putCustomer(customer("c1"));

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFolder, path());
  env.insert(kChildTag, "child");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=BillFinalizationChild.FinalisesBillsIntoTheGivenFolder"});
  ASSERT_TRUE(child.waitForStarted(10'000));
  // Both programs finalise at once from here on.
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(file("child-ready")); }, 60'000));
  finaliseBillsIn(path(), "parent");
  // The child may have ended while this program waited in its event loop: Qt then already
  // knows, and waitForFinished would report false for a finished process.
  if (child.state() != QProcess::NotRunning) {
    ASSERT_TRUE(child.waitForFinished(120'000));
  }
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  const QString output = QString::fromLocal8Bit(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains("[       OK ]")) << output.toStdString();

  std::set<QString> numbers;
  for (const auto& doc : list("businesses/b1/bills")) numbers.insert(doc.data.value("invoiceNumber").toString());
  std::set<QString> expected;
  for (int serial = 1; serial <= 2 * kBillsPerProgram; ++serial) {
    expected.insert(QStringLiteral("ZK-2026-%1").arg(serial, 6, 10, QChar('0')));
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(get("businesses/b1/bill_counters/main").data.value("currentNumber"), Value(2 * kBillsPerProgram));
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(1000 - 2 * kBillsPerProgram));
  EXPECT_EQ(list("businesses/b1/stock_movements").size(), static_cast<std::size_t>(2 * kBillsPerProgram));
  EXPECT_EQ(storedCustomer("c1").dueAmount, 10.0 * 2 * kBillsPerProgram);
  EXPECT_EQ(list("businesses/b1/customers/c1/ledger_transactions").size(), static_cast<std::size_t>(2 * kBillsPerProgram));
}

}  // namespace
}  // namespace zk
