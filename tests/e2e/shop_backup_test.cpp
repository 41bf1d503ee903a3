// A shop owner backs up a shop with bills, payments and product images while
// the program is open, and restores it into a fresh folder: every document
// and every stored file comes back alike, and the restored folder opens.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

#include "core/constants/payment_modes.h"
#include "features/billing/billing_fixture.h"
#include "platform/backend/storage/embedded_file_storage.h"
#include "support/plain_sqlite.h"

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
  for (int i = 1; i <= 6; ++i) {
    Bill bill = draft(QStringLiteral("bill-%1").arg(i), {line("p1", i, 10)});
    bill.customerId = "c1";
    bill.customerName = "Ravi c1";
    finalize(bill.recalculated());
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
  const QString backup = QDir::temp().filePath(QStringLiteral("zk-backup-%1.tar.gz").arg(QCoreApplication::applicationPid()));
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
  QFile::remove(backup);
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

}  // namespace
}  // namespace zk
