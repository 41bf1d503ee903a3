// What the embedded store keeps through a killed program, and what it refuses
// to open: an emptied, cut, missing or scrambled database, or one whose log of
// recent commits was deleted or cut, stops the open with one plain sentence and
// leaves the folder as it was. The writer that dies is this test program run
// again with only the child test selected.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/commit_marker.h"
#include "platform/backend/store/store_damage.h"
#include "store_test_support.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;
using store::StoreDamage;

const char* kWriterFolder = "ZK_STORE_WRITER_FOLDER";
const char* kWriterFirst = "ZK_STORE_WRITER_FIRST";
const char* kWriterCount = "ZK_STORE_WRITER_COUNT";

std::unique_ptr<EmbeddedDocumentStore> openAdmin(const QString& folder) {
  EmbeddedDocumentStore::Options options;
  options.dataFolder = folder;
  options.uncheckedAdminAccess = true;
  return std::make_unique<EmbeddedDocumentStore>(std::move(options));
}

QString billPath(int n) { return QStringLiteral("businesses/b1/bills/bill%1").arg(n, 5, 10, QChar('0')); }

ValueMap bill(int n) {
  return {{"invoiceNumber", QStringLiteral("ZK-2026-%1").arg(n, 6, 10, QChar('0'))},
          {"grandTotal", 10.0 * n},
          {"customerName", QStringLiteral("Customer %1 ").arg(n).repeated(8)},
          {"createdAt", Timestamp{1'770'000'000 + n, 0}}};
}

// The writer: one commit per bill, each told on stdout once the store has
// acknowledged it; then it dies without closing the store.
TEST(StoreWriterChild, CommitsAndDiesWithTheStoreOpen) {
  const QByteArray folder = qgetenv(kWriterFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "run by the store durability tests only";
  auto store = openAdmin(QString::fromLocal8Bit(folder));
  const int first = qEnvironmentVariableIntValue(kWriterFirst);
  const int count = qEnvironmentVariableIntValue(kWriterCount);
  for (int n = first; n < first + count; ++n) {
    await(store->doc(billPath(n)).set(bill(n)));
    std::printf("acked %d\n", n);
    std::fflush(stdout);
  }
  std::_Exit(0);
}

QProcess* startWriter(const QString& folder, int first, int count) {
  auto* child = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kWriterFolder, folder);
  env.insert(kWriterFirst, QString::number(first));
  env.insert(kWriterCount, QString::number(count));
  child->setProcessEnvironment(env);
  child->start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=StoreWriterChild.CommitsAndDiesWithTheStoreOpen"});
  EXPECT_TRUE(child->waitForStarted(30'000));
  return child;
}

// The bills a writer told as acknowledged in its output.
std::set<int> acknowledged(const QByteArray& output) {
  std::set<int> out;
  for (const QByteArray& line : output.split('\n')) {
    if (line.startsWith("acked ")) out.insert(line.mid(6).toInt());
  }
  return out;
}

std::set<int> storedBills(EmbeddedDocumentStore& store) {
  std::set<int> out;
  for (const DocumentSnapshot& doc : await(store.collection("businesses/b1/bills").get()).docs) {
    out.insert(doc.id.mid(4).toInt());
  }
  return out;
}

class StoreDurabilityTest : public zk::test::TempDirTest {};

TEST_F(StoreDurabilityTest, AWriterKilledAtRandomPointsKeepsEveryAcknowledgedCommit) {
  const QString folder = file("shop");
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::set<int> everAcknowledged;
  int next = 0;
  for (int round = 0; round < 4; ++round) {
    std::unique_ptr<QProcess> child(startWriter(folder, next, 400));
    const int killAfter = std::uniform_int_distribution<int>(1, 120)(random);
    QByteArray output;
    while (acknowledged(output).size() < static_cast<size_t>(killAfter) && child->state() == QProcess::Running) {
      child->waitForReadyRead(30'000);
      output += child->readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
    child->waitForFinished(30'000);
    output += child->readAllStandardOutput();
    const std::set<int> acked = acknowledged(output);
    ASSERT_FALSE(acked.empty()) << output.toStdString();
    everAcknowledged.insert(acked.begin(), acked.end());

    // The next start finds the store left open, checks it whole, and holds
    // every bill any writer was told was kept.
    auto store = openAdmin(folder);
    const std::set<int> stored = storedBills(*store);
    for (int n : everAcknowledged) EXPECT_TRUE(stored.count(n)) << "bill " << n << " was acknowledged and is lost";
    next = *stored.rbegin() + 1;
  }
}

// The folder's files, each with a digest of its bytes. SQLite's shared-memory
// index (-shm) is left out: every reader of a log rebuilds it from the log, and
// it holds nothing of the shop's.
std::map<QString, QByteArray> folderDigest(const QString& folder) {
  std::map<QString, QByteArray> out;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    if (info.fileName().endsWith("-shm")) continue;
    QFile f(info.filePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    out[info.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  return out;
}

void copyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Hidden)) {
    ASSERT_TRUE(QFile::copy(info.filePath(), QDir(to).filePath(info.fileName())));
  }
}

void resizeFile(const QString& path, qint64 size) {
  QFile f(path);
  ASSERT_TRUE(f.resize(size));
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(at));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST_F(StoreDurabilityTest, ADamagedFileStopsTheOpenWithAPlainSentenceAndIsLeftAsItWas) {
  // Two states of one shop: closed by its program (everything in the database
  // file), and after the program died with later commits in the log.
  const QString closed = file("closed");
  {
    auto store = openAdmin(closed);
    WriteBatch batch = store->batch();
    for (int n = 0; n < 300; ++n) batch.set(store->doc(billPath(n)), bill(n));
    await(batch.commit());
  }
  const QString crashed = file("crashed");
  copyFolder(closed, crashed);
  {
    std::unique_ptr<QProcess> child(startWriter(crashed, 300, 20));
    ASSERT_TRUE(child->waitForFinished(60'000));
    ASSERT_EQ(acknowledged(child->readAllStandardOutput()).size(), 20u);
  }
  ASSERT_GT(QFileInfo(crashed + "/documents.db-wal").size(), 0);
  const qint64 databaseBytes = QFileInfo(closed + "/documents.db").size();
  ASSERT_GT(databaseBytes, 20 * 8192);

  const struct {
    const char* name;
    const QString* from;
    std::function<void(const QString& folder)> damage;
    StoreDamage expected;
  } cases[] = {
      {"emptied", &closed, [](const QString& f) { resizeFile(f + "/documents.db", 0); }, StoreDamage::Empty},
      {"deleted", &closed, [](const QString& f) { QFile::remove(f + "/documents.db"); }, StoreDamage::Missing},
      {"cut in half", &closed, [&](const QString& f) { resizeFile(f + "/documents.db", databaseBytes / 2); },
       StoreDamage::Damaged},
      {"cut at a page", &closed, [&](const QString& f) { resizeFile(f + "/documents.db", databaseBytes - 8192); },
       StoreDamage::Damaged},
      {"not a database", &closed, [&](const QString& f) { overwrite(f + "/documents.db", 0, QByteArray(100, 'x')); },
       StoreDamage::Damaged},
      {"a scrambled page after the program died", &crashed,
       [&](const QString& f) {
         // The page that holds the first bill, which the later commits left alone.
         QFile db(f + "/documents.db");
         ASSERT_TRUE(db.open(QIODevice::ReadOnly));
         const qint64 at = db.readAll().indexOf(bill(0)["customerName"].toString().toUtf8());
         ASSERT_GT(at, 0);
         QByteArray garbage(8192, '\0');
         std::mt19937 random(7);
         for (char& c : garbage) c = static_cast<char>(random());
         overwrite(f + "/documents.db", at / 8192 * 8192, garbage);
       },
       StoreDamage::Damaged},
      {"the log deleted", &crashed, [](const QString& f) { QFile::remove(f + "/documents.db-wal"); },
       StoreDamage::LostChanges},
      {"the log deleted with its index", &crashed,
       [](const QString& f) {
         QFile::remove(f + "/documents.db-wal");
         QFile::remove(f + "/documents.db-shm");
       },
       StoreDamage::LostChanges},
      {"the log cut short", &crashed,
       [](const QString& f) { resizeFile(f + "/documents.db-wal", QFileInfo(f + "/documents.db-wal").size() / 2); },
       StoreDamage::LostChanges},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = file(QStringLiteral("case-%1").arg(QString::fromLatin1(c.name).replace(' ', '-')));
    copyFolder(*c.from, folder);
    c.damage(folder);
    const std::map<QString, QByteArray> before = folderDigest(folder);
    const QString database = QDir(folder).filePath("documents.db");
    try {
      openAdmin(folder);
      ADD_FAILURE() << "opened";
    } catch (const store::StoreDamagedException& e) {
      EXPECT_EQ(e.damage(), c.expected);
      EXPECT_EQ(e.code(), "data-loss");
      EXPECT_EQ(e.message(), store::storeDamageTemplate(c.expected).arg(database));
      EXPECT_FALSE(e.message().contains("malformed") || e.message().contains("SQLite"));
    }
    EXPECT_EQ(folderDigest(folder), before);
  }

  // Untouched, both open with every bill, and a folder that never held a
  // shop starts a new store.
  EXPECT_EQ(storedBills(*openAdmin(closed)).size(), 300u);
  EXPECT_EQ(storedBills(*openAdmin(crashed)).size(), 320u);
  EXPECT_TRUE(storedBills(*openAdmin(file("new"))).empty());
}

}  // namespace
}  // namespace zk::backend
