// A shop owner backs up a shop with bills, payments and product images while
// the program is open, and restores it into a fresh folder: every document
// and every stored file comes back alike, and the restored folder opens. A
// backup restored over a shop that changed since shows the shop of the
// backup in the window, drafts included.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

#include "core/constants/payment_modes.h"
#include "core/widgets/app_button.h"
#include "features/billing/billing_fixture.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "platform/backend/storage/embedded_file_storage.h"
#include "platform/routing/router.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/local_record_rows.h"
#include "providers/local_cache_provider.h"
#include "support/plain_sqlite.h"
#include "support/program_instance.h"

namespace zk {
namespace {

test::ToolRun runScript(const QString& script, const QStringList& arguments) {
  return test::runTool(QStringLiteral("bash"), QStringList{QStringLiteral(ZK_SCRIPTS_DIR "/") + script} + arguments);
}

// Every stored document of the folder's database, by path, as stored.
std::map<QString, QByteArray> storedDocuments(const QString& folder) {
  std::map<QString, QByteArray> out;
  test::PlainConnection db(QDir(folder).filePath(QStringLiteral("documents.db")), SQLITE_OPEN_READONLY);
  if (!db.isOpen()) return out;
  for (const QByteArrayList& row : db.rows("SELECT c.parent, d.id, d.data FROM documents d JOIN collections c USING (cid)"))
    out[QString::fromUtf8(row[0]) + '/' + QString::fromUtf8(row[1])] = row[2];
  return out;
}

// The stored files and their metadata, by path under the folder.
std::map<QString, QByteArray> storedFiles(const QString& folder) {
  std::map<QString, QByteArray> out;
  for (const char* sub : {"storage", "storage_metadata"}) {
    QDirIterator it(QDir(folder).filePath(sub), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      out[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
  }
  return out;
}

class ShopBackupTest : public test::BillingFixture {};

TEST_F(ShopBackupTest, ABackupTakenWhileOpenRestoresEveryDocumentAndFile) {
  putProduct(product("p1", 100));
  putCustomer(customer("c1"));
  QString lastNumber;
  for (int i = 1; i <= 6; ++i) {
    Bill bill = draft(QStringLiteral("bill-%1").arg(i), {line("p1", i, 10)});
    bill.customerId = "c1";
    bill.customerName = "Ravi c1";
    lastNumber = finalize(bill.recalculated()).invoiceNumber.value_or(QString());
    if (i % 2 == 0) test::runTask(service->recordInvoicePayment(bill.billId, std::nullopt, PaymentModes::cash, 5));
  }
  EmbeddedFileStorage files(path());
  QByteArray image(40'000, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) % 251);
  test::runTask(files.putData("businesses/b1/products/p1/photo.jpg", image, {"image/jpeg", {}}));
  test::runTask(files.putData("businesses/b1/logo.png", image.left(999), {"image/png", {}}));

  const std::map<QString, QByteArray> documents = storedDocuments(path());
  ASSERT_GT(documents.size(), 20u);
  const std::map<QString, QByteArray> stored = storedFiles(path());
  ASSERT_EQ(stored.size(), 4u);

  // The store stays open: the backup runs beside the program.
  QTemporaryDir backups;
  const QString backup = QDir(backups.path()).filePath(QStringLiteral("shop.tar.gz"));
  const test::ToolRun backedUp = runScript("backup.sh", {backup, path()});
  ASSERT_EQ(backedUp.exitCode, 0) << backedUp.output.toStdString();
  EXPECT_EQ(QFile::permissions(backup) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

  // Not into the folder the program has open, even when told to replace it.
  const test::ToolRun intoOpen = runScript("restore.sh", {"--replace", backup, path()});
  EXPECT_NE(intoOpen.exitCode, 0);
  EXPECT_TRUE(intoOpen.output.contains("close every copy")) << intoOpen.output.toStdString();

  QTemporaryDir target;
  const QString fresh = QDir(target.path()).filePath("backend");
  const test::ToolRun restored = runScript("restore.sh", {backup, fresh});
  ASSERT_EQ(restored.exitCode, 0) << restored.output.toStdString();
  EXPECT_EQ(storedDocuments(fresh), documents);
  EXPECT_EQ(storedFiles(fresh), stored);
  EXPECT_EQ(QFile::permissions(fresh) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());

  // The restored folder opens as the shop: its next invoice follows on.
  store.reset();
  service.reset();
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = fresh;
  store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  service = makeService(store);
  const Bill next = finalize(draft("bill-7", {line("p1", 1, 10)}));
  EXPECT_EQ(next.invoiceNumber.value_or(QString()).right(6), "000007");
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(100 - 21 - 1));
  ASSERT_EQ(lastNumber.right(6), "000006");
  EXPECT_TRUE(restored.output.contains(QStringLiteral("the last invoice number in the backup:\n    ")));
  EXPECT_TRUE(restored.output.contains(lastNumber)) << restored.output.toStdString();

  // Restored again over the shop that has since given out bill 7: the owner is told both numbers,
  // since the program will give out the replaced data's numbers again.
  store.reset();
  service.reset();
  const test::ToolRun over = runScript("restore.sh", {"--replace", backup, fresh});
  ASSERT_EQ(over.exitCode, 0) << over.output.toStdString();
  const qsizetype backupAt = over.output.indexOf(lastNumber);
  const qsizetype replacedAt = over.output.indexOf(*next.invoiceNumber);
  EXPECT_GE(backupAt, 0) << over.output.toStdString();
  EXPECT_GT(replacedAt, backupAt) << over.output.toStdString();
  EXPECT_TRUE(over.output.contains(QLatin1String("the replaced data had given out"))) << over.output.toStdString();
}

TEST_F(ShopBackupTest, RestoreRefusesADamagedBackupAndAFolderThatHoldsAShop) {
  // A backup whose database is cut short.
  QTemporaryDir work;
  QDir(work.path()).mkpath("shop");
  {
    QFile source(QDir(path()).filePath("documents.db"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile cut(QDir(work.path()).filePath("shop/documents.db"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(source.read(source.size() / 2 + 100));
  }
  const QString damaged = QDir(work.path()).filePath("damaged.tar.gz");
  ASSERT_EQ(QProcess::execute("tar", {"-C", work.path(), "-czf", damaged, "shop"}), 0);
  QTemporaryDir target;
  const QString folder = QDir(target.path()).filePath("backend");
  const test::ToolRun refused = runScript("restore.sh", {damaged, folder});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(refused.output.contains("nothing was changed")) << refused.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder));

  // A good backup, into a closed folder that holds a shop: only with --replace,
  // and what it held is moved aside, not deleted.
  const QString backup = QDir(work.path()).filePath("good.tar.gz");
  ASSERT_EQ(runScript("backup.sh", {backup, path()}).exitCode, 0);
  ASSERT_EQ(runScript("restore.sh", {backup, folder}).exitCode, 0);
  const test::ToolRun again = runScript("restore.sh", {backup, folder});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_TRUE(again.output.contains("--replace")) << again.output.toStdString();
  const test::ToolRun replaced = runScript("restore.sh", {"--replace", backup, folder});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.output.toStdString();
  const QStringList aside = QDir(target.path()).entryList({"backend.before-restore-*"}, QDir::Dirs);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(QDir(target.path()).filePath(aside.front() + "/documents.db")));
}

// The program's own layout: the backend folder, and the local mirror beside
// it (the instance's "database" folder), in a computer's folder that the
// restore changes nothing else of.
class ShopRestoreWindowTest : public test::TempDirTest {
 protected:
  void TearDown() override { close(); }

  QString mirrorFolder() const { return file("shop/database"); }
  QString backendFolder() const { return file("shop/database/backend"); }

  void open() {
    shop = std::make_unique<test::ProgramInstance>(backendFolder(), file("shop"),
                                                   test::windowOverrides(file("machine")));
  }
  void showWindow() { window = std::make_unique<test::ProgramWindow>(*shop); }
  void close() {
    window.reset();
    shop.reset();
  }

  std::optional<localdb::Row> mirroredBill(const QString& billId) const {
    return shop->database->openDatabase()->findFirst(CachedBill::collection, {{localdb::Filter::eq("billId", billId)}});
  }
  bool rowShown(const QString& billId) const {
    const QWidget* row = window->visible<QWidget>("billRow_" + billId);
    return row && row->width() > 200;
  }

  Bill draft(const QString& billId, double quantity) const {
    Bill bill;
    bill.billId = billId;
    bill.businessId = "shop-1";
    bill.createdBy = "owner-1";
    bill.status = "draft";
    bill.customerName = "Ravi Kumar";
    BillItem line;
    line.productId = "p0";
    line.productName = "Basmati Rice";
    line.unit = "pcs";
    line.quantity = quantity;
    line.sellingPrice = 100;
    bill.items = {line};
    bill.paymentMode = "cash";
    bill.createdAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true).toUtc();
    bill.updatedAt = bill.createdAt;
    return bill.recalculated();
  }

  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<test::ProgramWindow> window;
};

TEST_F(ShopRestoreWindowTest, ABillDeletedAfterTheBackupIsInTheInvoiceListAgainAfterTheRestore) {
  open();
  const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
  shop->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
  const Product rice = test::sampleProduct("p0", "shop-1", "Basmati Rice", 100, 40);
  test::runTask(shop->store()->doc("businesses/shop-1/products/p0").set(rice.toJson()));
  std::shared_ptr<BillingRepository> bills = shop->read(billingRepositoryProvider);
  const Bill sold = test::runTask(bills->finalizeBill(draft("bill-1", 5)));
  ASSERT_TRUE(sold.invoiceNumber);
  test::runTask(bills->updateDraftBill(draft("draft-1", 2)));
  showWindow();
  ASSERT_TRUE(test::waitUntil([&] { return window->location() == "/dashboard"; }, 20000))
      << window->location().toStdString();

  // Backed up with the program open, as every evening.
  const QString backup = file("shop.tar.gz");
  const test::ToolRun backedUp = runScript("backup.sh", {backup, backendFolder()});
  ASSERT_EQ(backedUp.exitCode, 0) << backedUp.output.toStdString();
  EXPECT_TRUE(backedUp.output.contains("drafts (1)")) << backedUp.output.toStdString();

  // The next morning the bill is deleted in the window, and a new draft begun.
  window->router()->go("/billing/bill-1");
  ASSERT_TRUE(test::waitUntil([&] {
    QToolButton* remove = window->visible<QToolButton>("billDeleteButton");
    return remove && remove->isEnabled();
  }, 10000));
  QTest::mouseClick(window->visible<QToolButton>("billDeleteButton"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return window->visible<AppButton>("confirmationAction_delete_invoice"); }));
  window->visible<AppButton>("confirmationAction_delete_invoice")->click();
  // The live listener leaves the deletion in the mirror, newer than the bill the backup holds.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto row = mirroredBill("bill-1");
    return row && (*row)["isDeleted"].toBool();
  }, 10000));
  test::runTask(bills->updateDraftBill(draft("draft-2", 1)));
  bills.reset();
  close();

  // The mirror as a program killed mid-write leaves it, with changes still in its write-ahead log
  // (copied while a writer holds it open): the log must go aside with it, or SQLite would replay
  // it onto the restored mirror.
  const QString mirror = QDir(mirrorFolder()).filePath("zorvikavro_sync.sqlite");
  {
    test::PlainConnection writer(mirror);
    ASSERT_TRUE(writer.isOpen());
    writer.rows("PRAGMA journal_mode=WAL");
    writer.rows("PRAGMA wal_autocheckpoint=0");
    writer.rows("CREATE TABLE left_in_the_log (x)");
    ASSERT_TRUE(QFile::copy(mirror, mirror + ".killed"));
    ASSERT_TRUE(QFile::copy(mirror + "-wal", mirror + "-wal.killed"));
  }
  for (const QString& name : {mirror, mirror + "-wal"}) {
    QFile::remove(name);
    ASSERT_TRUE(QFile::rename(name + ".killed", name));
  }

  const test::ToolRun restored = runScript("restore.sh", {"--replace", backup, backendFolder()});
  ASSERT_EQ(restored.exitCode, 0) << restored.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(mirror + "-wal"));
  {
    test::PlainConnection restoredMirror(mirror, SQLITE_OPEN_READONLY);
    EXPECT_EQ(restoredMirror.rows("SELECT COUNT(*) FROM sqlite_master WHERE name = 'left_in_the_log'").at(0).at(0),
              "0");
  }

  // The program started again shows the shop as the backup holds it: the bill
  // and the draft of that evening.
  open();
  showWindow();
  ASSERT_TRUE(test::waitUntil([&] { return window->location() == "/dashboard"; }, 20000))
      << window->location().toStdString();
  window->router()->go("/billing");
  ASSERT_TRUE(test::waitUntil([&] { return rowShown("bill-1") && rowShown("draft-1"); }, 15000));
  EXPECT_FALSE(rowShown("draft-2"));
  const auto row = mirroredBill("bill-1");
  ASSERT_TRUE(row);
  EXPECT_FALSE((*row)["isDeleted"].toBool());
  close();

  // The draft begun after the backup is set aside with the old mirror, not lost.
  const QStringList aside = QDir(mirrorFolder()).entryList({"zorvikavro_sync.before-restore-*.sqlite"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1) << QDir(mirrorFolder()).entryList().join(' ').toStdString();
  test::PlainConnection old(QDir(mirrorFolder()).filePath(aside.front()), SQLITE_OPEN_READONLY);
  const std::vector<QByteArrayList> drafts =
      old.rows("SELECT billId FROM " + localrecords::billDraftCollection + " ORDER BY billId");
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[1].front(), "draft-2");
  EXPECT_EQ(QFile::permissions(QDir(mirrorFolder()).filePath("zorvikavro_sync.sqlite")) &
                (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
}

// What the backup keeps of the mirror: the drafts, none of the copies of
// backend documents (the backup script knows them by the name of their
// collections).
TEST_F(ShopRestoreWindowTest, TheBackupKeepsTheDraftsButNoCopyOfTheBackendDocuments) {
  for (const QString& collection : LocalDatabaseService::downloadedCollections())
    EXPECT_TRUE(collection.startsWith("Cached")) << collection.toStdString();
  open();
  const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
  shop->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
  const Product rice = test::sampleProduct("p0", "shop-1", "Basmati Rice", 100, 40);
  test::runTask(shop->store()->doc("businesses/shop-1/products/p0").set(rice.toJson()));
  test::runTask(shop->read(localCacheProvider).cacheProducts({rice}));
  std::shared_ptr<BillingRepository> bills = shop->read(billingRepositoryProvider);
  test::runTask(bills->finalizeBill(draft("bill-1", 5)));
  test::runTask(bills->updateDraftBill(draft("draft-1", 2)));

  const QString backup = file("shop.tar.gz");
  ASSERT_EQ(runScript("backup.sh", {backup, backendFolder()}).exitCode, 0);
  QTemporaryDir unpacked;
  ASSERT_EQ(QProcess::execute("tar", {"-C", unpacked.path(), "-xzf", backup}), 0);
  test::PlainConnection kept(QDir(unpacked.path()).filePath("mirror/zorvikavro_sync.sqlite"), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(kept.isOpen());
  for (const QString& collection : LocalDatabaseService::downloadedCollections())
    EXPECT_EQ(kept.rows("SELECT COUNT(*) FROM " + collection).front().front(), "0") << collection.toStdString();
  EXPECT_EQ(kept.rows("SELECT billId FROM " + localrecords::billDraftCollection).size(), 1u);
  EXPECT_EQ(kept.rows("PRAGMA journal_mode").front().front(), "delete");
  EXPECT_FALSE(QFileInfo::exists(QDir(unpacked.path()).filePath("mirror/zorvikavro_sync.sqlite-wal")));

  // A mirror that cannot be read costs the drafts, never the backup of the shop's records.
  bills.reset();
  close();
  QFile mirror(QDir(mirrorFolder()).filePath("zorvikavro_sync.sqlite"));
  ASSERT_TRUE(mirror.open(QIODevice::ReadWrite));
  mirror.write("not a database, no longer");
  mirror.close();
  const test::ToolRun withoutDrafts = runScript("backup.sh", {backup, backendFolder()});
  EXPECT_EQ(withoutDrafts.exitCode, 0) << withoutDrafts.output.toStdString();
  EXPECT_TRUE(withoutDrafts.output.contains("the backup holds no drafts")) << withoutDrafts.output.toStdString();
  QTemporaryDir target;
  const test::ToolRun restored = runScript("restore.sh", {backup, QDir(target.path()).filePath("backend")});
  ASSERT_EQ(restored.exitCode, 0) << restored.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(target.path()).filePath("zorvikavro_sync.sqlite")));
}

}  // namespace
}  // namespace zk
