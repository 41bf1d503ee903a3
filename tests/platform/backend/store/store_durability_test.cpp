// What the embedded store keeps through a killed program, and what it refuses
// to open: an emptied, cut, missing or scrambled database, or one whose log of
// recent commits was deleted or cut, stops the open with one plain sentence and
// leaves the folder as it was. The writer that dies is this test program run
// again with only the child test selected.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <optional>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/commit_marker.h"
#include "platform/backend/store/page_check.h"
#include "platform/backend/store/sqlite_statements.h"
#include "platform/backend/store/store_damage.h"
#include "store_test_support.h"
#include "support/plain_sqlite.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;
using store::StoreDamage;

const char* kWriterFolder = "ZK_STORE_WRITER_FOLDER";
const char* kWriterFirst = "ZK_STORE_WRITER_FIRST";
const char* kWriterCount = "ZK_STORE_WRITER_COUNT";
const char* kOpener = "ZK_STORE_OPENER";
const char* kWriterCheckpoints = "ZK_STORE_WRITER_CHECKPOINTS";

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
// acknowledged it; then it dies without closing the store. With checkpoints,
// a checkpoint follows every tenth bill, as the program's own run while it
// is idle between bills.
TEST(StoreWriterChild, CommitsAndDiesWithTheStoreOpen) {
  const QByteArray folder = qgetenv(kWriterFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "run by the store durability tests only";
  auto store = openAdmin(QString::fromLocal8Bit(folder));
  const int first = qEnvironmentVariableIntValue(kWriterFirst);
  const int count = qEnvironmentVariableIntValue(kWriterCount);
  std::optional<zk::test::PlainConnection> checkpoints;
  if (qEnvironmentVariableIsSet(kWriterCheckpoints)) checkpoints.emplace(store->databasePath());
  for (int n = first; n < first + count; ++n) {
    await(store->doc(billPath(n)).set(bill(n)));
    std::printf("acked %d\n", n);
    std::fflush(stdout);
    if (checkpoints && n % 10 == 9) sqlite3_exec(checkpoints->db(), "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
  }
  std::_Exit(0);
}

QProcess* startWriter(const QString& folder, int first, int count, bool withCheckpoints = false) {
  auto* child = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kWriterFolder, folder);
  env.insert(kWriterFirst, QString::number(first));
  env.insert(kWriterCount, QString::number(count));
  if (withCheckpoints) env.insert(kWriterCheckpoints, "1");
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

// An opener: told "ready" once started, it opens the store at the "go" its
// parent writes to every opener at once, writes one document and tells what
// came of it.
TEST(StoreOpenerChild, OpensAtTheGoAndWritesOneDocument) {
  const QByteArray folder = qgetenv(kWriterFolder);
  if (folder.isEmpty() || qEnvironmentVariableIsEmpty(kOpener)) GTEST_SKIP() << "run by the store durability tests only";
  std::printf("ready\n");
  std::fflush(stdout);
  char go[8] = {};
  if (!std::fgets(go, sizeof go, stdin)) std::_Exit(2);
  try {
    auto store = openAdmin(QString::fromLocal8Bit(folder));
    await(store->doc(QStringLiteral("openers/%1").arg(QCoreApplication::applicationPid())).set({{"opened", true}}));
    std::printf("opened\n");
  } catch (const BackendException& e) {
    std::printf("refused %s\n", e.message().toUtf8().constData());
  }
  std::fflush(stdout);
  std::_Exit(0);
}

class StoreDurabilityTest : public zk::test::TempDirTest {};

TEST_F(StoreDurabilityTest, FourWritersKilledAtOnceAtRandomPointsKeepEveryAcknowledgedCommit) {
  const QString folder = file("shop");
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  constexpr int kWriters = 4;
  std::set<int> everAcknowledged;
  for (int round = 0; round < 13; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) writers.emplace_back(startWriter(folder, (round * kWriters + w) * 1000, 400, true));
    // Killed together, at any point of their commits or checkpoints.
    const size_t killAfter = std::uniform_int_distribution<size_t>(1, 160)(random);
    std::vector<QByteArray> outputs(kWriters);
    const auto acks = [&] {
      size_t total = 0;
      for (int w = 0; w < kWriters; ++w) {
        outputs[w] += writers[w]->readAllStandardOutput();
        total += acknowledged(outputs[w]).size();
      }
      return total;
    };
    EXPECT_TRUE(zk::test::waitUntil([&] { return acks() >= killAfter; }));
    for (auto& writer : writers) ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
    for (int w = 0; w < kWriters; ++w) {
      writers[w]->waitForFinished(30'000);
      outputs[w] += writers[w]->readAllStandardOutput();
      const std::set<int> acked = acknowledged(outputs[w]);
      everAcknowledged.insert(acked.begin(), acked.end());
    }

    // The next start finds the store left open, checks it whole, and holds
    // every bill any writer was told was kept.
    std::unique_ptr<EmbeddedDocumentStore> store;
    ASSERT_NO_THROW(store = openAdmin(folder));
    const std::set<int> stored = storedBills(*store);
    for (int n : everAcknowledged) EXPECT_TRUE(stored.count(n)) << "bill " << n << " was acknowledged and is lost";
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

// A shop of bills 0 to count - 1, closed by its program.
void closeShopWithBills(const QString& folder, int count) {
  auto store = openAdmin(folder);
  WriteBatch batch = store->batch();
  for (int n = 0; n < count; ++n) batch.set(store->doc(billPath(n)), bill(n));
  await(batch.commit());
}

void scrambleThePageOfTheFirstBill(const QString& database) {
  zk::test::scramblePageHolding(database, bill(0)["customerName"].toString().toUtf8());
}

TEST_F(StoreDurabilityTest, ADamagedFileStopsTheOpenWithAPlainSentenceAndIsLeftAsItWas) {
  // Two states of one shop: closed by its program (everything in the database
  // file), and after the program died with later commits in the log.
  const QString closed = file("closed");
  closeShopWithBills(closed, 300);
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
      {"cut at a page in a folder without a marker, as older versions left it", &closed,
       [&](const QString& f) {
         QFile::remove(store::CommitMarker::pathFor(f + "/documents.db"));
         resizeFile(f + "/documents.db", databaseBytes - 8192);
       },
       StoreDamage::Damaged},
      {"not a database", &closed, [&](const QString& f) { overwrite(f + "/documents.db", 0, QByteArray(100, 'x')); },
       StoreDamage::Damaged},
      {"a scrambled page after the program died", &crashed,
       // The page that holds the first bill, which the later commits left alone.
       [&](const QString& f) { scrambleThePageOfTheFirstBill(f + "/documents.db"); },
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
    const QString folder = file(QStringLiteral("case-%1").arg(QString::fromLatin1(c.name).replace(' ', '-').replace(',', "")));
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

// The frames of a write-ahead log, oldest first: the page each holds and its
// bytes.
std::vector<std::pair<quint32, QByteArray>> logFrames(const QString& wal, int pageSize) {
  QFile f(wal);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  std::vector<std::pair<quint32, QByteArray>> frames;
  for (qsizetype at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    frames.emplace_back(quint32(h[0]) << 24 | quint32(h[1]) << 16 | quint32(h[2]) << 8 | h[3],
                        bytes.mid(at + 24, pageSize));
  }
  return frames;
}

TEST_F(StoreDurabilityTest, AFileACheckpointOrAFullDiskLeftShorterThanItsPagesOpensWithEveryCommit) {
  // A shop whose program died with its last commits in the log, which made
  // the database longer than the file is.
  const QString crashed = file("crashed");
  closeShopWithBills(crashed, 100);
  {
    std::unique_ptr<QProcess> child(startWriter(crashed, 100, 60));
    ASSERT_TRUE(child->waitForFinished(60'000));
    ASSERT_EQ(acknowledged(child->readAllStandardOutput()).size(), 60u);
  }
  const QString database = crashed + "/documents.db";
  const qint64 pagesInFile = QFileInfo(database).size() / 8192;
  // The newest copy of each page the log holds.
  std::map<quint32, QByteArray> newest;
  for (auto& [page, bytes] : logFrames(database + "-wal", 8192)) newest[page] = std::move(bytes);
  ASSERT_TRUE(newest.count(1));
  ASSERT_GT(newest.rbegin()->first, pagesInFile + 1) << "the log's commits did not make the database longer";

  const struct {
    const char* name;
    std::function<void(const QString& db)> cut;
  } cases[] = {
      // A checkpoint writes its pages in order, the first (which counts the
      // pages) before any that makes the file longer.
      {"a checkpoint stopped after its first page", [&](const QString& db) { overwrite(db, 0, newest[1]); }},
      // A full disk stops it where the file could grow no further, part-way
      // through a page; the commit it refused left half a frame in the log.
      {"a checkpoint stopped by a full disk, then the disk freed",
       [&](const QString& db) {
         for (const auto& [page, bytes] : newest) {
           if (page > pagesInFile + 1) break;
           overwrite(db, (page - 1) * qint64{8192}, bytes);
         }
         overwrite(db, (pagesInFile + 1) * 8192, newest.rbegin()->second.left(4096));
         overwrite(db + "-wal", QFileInfo(db + "-wal").size(), QByteArray(24 + 4096, '\x5a'));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = file(QStringLiteral("case-%1").arg(&c - cases));
    copyFolder(crashed, folder);
    c.cut(folder + "/documents.db");
    ASSERT_TRUE(store::inspectDatabaseHeader(folder + "/documents.db").shorterThanItsPages);
    std::set<int> stored;
    ASSERT_NO_THROW(stored = storedBills(*openAdmin(folder)));
    EXPECT_EQ(stored.size(), 160u);
    // Closed, the file is whole again and opens as it is.
    EXPECT_FALSE(store::inspectDatabaseHeader(folder + "/documents.db").shorterThanItsPages);
    EXPECT_EQ(storedBills(*openAdmin(folder)).size(), 160u);
  }
}

// Runs `call` as a user other than the one who owns the test's files: as
// itself when the tests do not run as root, otherwise as "nobody" (root
// reads and writes every file). False when that cannot be.
bool asAnotherUser(const std::function<void()>& call) {
  if (::geteuid() != 0) {
    call();
    return true;
  }
  constexpr uid_t kNobody = 65534;
  if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) return false;
  struct Back {
    ~Back() {
      EXPECT_EQ(::seteuid(0), 0);
      EXPECT_EQ(::setegid(0), 0);
    }
  } back;
  call();
  return true;
}

TEST_F(StoreDurabilityTest, AFileTheUserMayNotUseStopsTheOpenWithASentenceThatNamesIt) {
  const QString shop = file("shop");
  {
    std::unique_ptr<QProcess> child(startWriter(shop, 0, 5));  // leaves its log and the log's index
    ASSERT_TRUE(child->waitForFinished(60'000));
  }
  ASSERT_TRUE(QFileInfo::exists(shop + "/documents.db-wal"));
  ASSERT_TRUE(QFileInfo::exists(shop + "/documents.db-shm"));
  ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::Permissions(0x7755)));  // "nobody" finds the folders
  for (const char* name : {"documents.db", "documents.db-wal", "documents.db-shm", "documents.db-state"}) {
    for (const bool directory : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (directory ? " is a folder" : " belongs to another user"));
      const QString folder = file(QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(directory));
      copyFolder(shop, folder);
      const QString locked = QDir(folder).filePath(QString::fromLatin1(name));
      // Everything else the other user may use.
      ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
      for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        ASSERT_TRUE(QFile::setPermissions(info.filePath(), QFileDevice::Permissions(0x6666)));
      }
      if (directory) {
        ASSERT_TRUE(QFile::remove(locked));
        ASSERT_TRUE(QDir().mkdir(locked));
      } else {
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
      }
      const std::map<QString, QByteArray> before = directory ? folderDigest(folder) : std::map<QString, QByteArray>{};
      std::optional<store::StoreDamagedException> refused;
      const auto open = [&] {
        try {
          openAdmin(folder);
        } catch (const store::StoreDamagedException& e) {
          refused = e;
        }
      };
      if (directory) {
        open();
      } else if (!asAnotherUser(open)) {
        GTEST_SKIP() << "the tests run as root and cannot act as another user";
      }
      ASSERT_TRUE(refused) << "opened";
      EXPECT_EQ(refused->damage(), StoreDamage::NoAccess);
      EXPECT_EQ(refused->file(), locked);
      EXPECT_EQ(refused->message(), store::storeDamageTemplate(StoreDamage::NoAccess).arg(locked));
      EXPECT_EQ(refused->code(), "unavailable");
      if (directory) {
        EXPECT_EQ(folderDigest(folder), before);
      }
    }
  }
}

// Runs `call` as the user the folder and its files belong to: as itself
// when the tests do not run as root; otherwise they are given to "nobody"
// first. False when that cannot be.
bool asTheirOwner(const QString& folder, const std::function<void()>& call) {
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    QStringList paths{folder};
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) paths << info.filePath();
    for (const QString& p : paths) {
      if (::chown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0) return false;
    }
  }
  return asAnotherUser(call);
}

mode_t modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

TEST_F(StoreDurabilityTest, FilesAndAFolderTheirOwnUserMadeReadOnlyAreTakenBack) {
  const QString shop = file("shop");
  {
    std::unique_ptr<QProcess> child(startWriter(shop, 0, 5));  // leaves its log and the log's index
    ASSERT_TRUE(child->waitForFinished(60'000));
  }
  ASSERT_TRUE(QFileInfo::exists(shop + "/documents.db-shm"));
  ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::Permissions(0x7755)));  // "nobody" finds the folders
  const QStringList files{"documents.db", "documents.db-wal", "documents.db-shm", "documents.db-state"};
  const struct {
    const char* name;
    QStringList readOnly;
    bool folder;
  } cases[] = {
      {"the database", {"documents.db"}, false},
      {"the marker", {"documents.db-state"}, false},
      {"the folder", {}, true},
      {"everything", files, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = file(QString::fromLatin1(c.name).replace(' ', '-'));
    copyFolder(shop, folder);
    for (const QString& name : c.readOnly) {
      ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + name).constData(), 0400), 0);
    }
    if (c.folder) {
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    }
    std::optional<QString> refused;
    const auto open = [&] {
      try {
        auto store = openAdmin(folder);
        EXPECT_EQ(storedBills(*store).size(), 5u);
        await(store->doc(billPath(5)).set(bill(5)));
      } catch (const BackendException& e) {
        refused = e.message();
      }
    };
    if (!asTheirOwner(folder, open)) GTEST_SKIP() << "the tests run as root and cannot act as another user";
    EXPECT_FALSE(refused) << refused->toStdString();
    EXPECT_EQ(modeOf(folder), 0700u);
    // The log and its index go with the last close.
    for (const QString& name : c.readOnly) {
      if (QFileInfo::exists(folder + "/" + name)) {
        EXPECT_EQ(modeOf(folder + "/" + name), 0600u) << name.toStdString();
      }
    }
  }
}

const char* kReadOnlyDiskFolder = "ZK_STORE_READ_ONLY_DISK_FOLDER";

// Opens the store of a folder on a disk mounted read-only and tells what
// came of it.
TEST(StoreReadOnlyDiskChild, OpensTheFolder) {
  const QByteArray folder = qgetenv(kReadOnlyDiskFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "run by the store durability tests only";
  try {
    openAdmin(QString::fromLocal8Bit(folder));
    std::printf("opened\n");
  } catch (const store::StoreDamagedException& e) {
    std::printf("refused %d %s\n%s\n%s\n", static_cast<int>(e.damage()), e.code().toUtf8().constData(),
                e.file().toUtf8().constData(), e.message().toUtf8().constData());
  } catch (const BackendException& e) {
    std::printf("failed %s\n", e.message().toUtf8().constData());
  }
  std::fflush(stdout);
  std::_Exit(0);
}

TEST_F(StoreDurabilityTest, AFolderOnADiskMountedReadOnlyStopsTheOpenWithASentenceOfItsOwn) {
  const QString shop = file("shop");
  closeShopWithBills(shop, 5);
  const QString empty = file("empty");
  ASSERT_TRUE(QDir().mkpath(empty));
  for (const QString& folder : {shop, empty}) {
    SCOPED_TRACE(folder.toStdString());
    // The folder mounted read-only over itself, for the child alone.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kReadOnlyDiskFolder, folder);
    child.setProcessEnvironment(env);
    child.start("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                            "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 3; "
                            "shift; exec \"$@\"",
                            "sh", folder, QCoreApplication::applicationFilePath(),
                            "--gtest_filter=StoreReadOnlyDiskChild.OpensTheFolder"});
    if (!child.waitForStarted(30'000)) GTEST_SKIP() << "no unshare to mount a folder read-only";
    ASSERT_TRUE(child.waitForFinished(60'000));
    if (child.exitCode() != 0) GTEST_SKIP() << "a folder cannot be mounted read-only here";
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QStringList told = output.mid(output.indexOf("refused ")).split('\n');
    const QString database = QDir(folder).filePath("documents.db");
    ASSERT_GE(told.size(), 3) << output.toStdString();
    EXPECT_EQ(told[0], QStringLiteral("refused %1 unavailable").arg(static_cast<int>(StoreDamage::ReadOnlyDisk)));
    EXPECT_EQ(told[1], database);
    EXPECT_EQ(told[2], store::storeDamageTemplate(StoreDamage::ReadOnlyDisk).arg(database));
  }
  EXPECT_NE(store::storeDamageTemplate(StoreDamage::ReadOnlyDisk), store::storeDamageTemplate(StoreDamage::NoAccess));
}

// A write, or a start, refused with the damage sentence of the file.
void expectRefusedAsDamaged(const std::function<void()>& call, const QString& database) {
  try {
    call();
    ADD_FAILURE() << "not refused";
  } catch (const store::StoreDamagedException& e) {
    EXPECT_EQ(e.code(), "data-loss");
    EXPECT_EQ(e.message(), store::storeDamageTemplate(StoreDamage::Damaged).arg(database));
  }
}

auto payment(EmbeddedDocumentStore& store, int n) {
  return store.doc(QStringLiteral("businesses/b1/payments/p%1").arg(n)).set({{"amount", 100.0 * n}});
}

TEST_F(StoreDurabilityTest, DamageFoundWhileOpenStopsEveryWriteWithTheSentenceOfTheStart) {
  const auto expectRefused = expectRefusedAsDamaged;
  // A shop closed by its program, whose file is damaged afterwards or while
  // a program has it open: the start reads no page of a file closed cleanly.
  const QString closed = file("closed");
  closeShopWithBills(closed, 300);
  const auto damagedOpen = [&](const char* name) {
    const QString folder = file(QString::fromLatin1(name));
    copyFolder(closed, folder);
    return folder;
  };
  VirtualClock clock;
  const ScopedClockOverride useClock(clock);

  struct {
    const char* name;
    // Makes the store meet the damage; returns once it has.
    std::function<void(EmbeddedDocumentStore& store)> find;
  } const cases[] = {
      {"by a read",
       [&](EmbeddedDocumentStore& store) {
         expectRefused([&] { storedBills(store); }, store.databasePath());
       }},
      {"by the check of every page once the store is idle",
       [&](EmbeddedDocumentStore& store) {
         await(payment(store, 1));  // before the damage is known, a write goes in
         clock.advance(std::chrono::minutes(1));
         EXPECT_TRUE(zk::test::waitUntil([&] { return store.isDamaged(); }));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = damagedOpen(c.name);
    const QString database = QDir(folder).filePath("documents.db");
    auto store = openAdmin(folder);
    int told = 0;
    store->setDamageListener([&] { ++told; });
    scrambleThePageOfTheFirstBill(database);
    EXPECT_FALSE(store->isDamaged());
    c.find(*store);
    EXPECT_TRUE(store->isDamaged());
    EXPECT_TRUE(zk::test::waitUntil([&] { return told == 1; }));
    // Nothing more goes into the file: no write, no transaction, no
    // checkpoint, not even when the store closes.
    const std::map<QString, QByteArray> before = folderDigest(folder);
    expectRefused([&] { await(payment(*store, 2)); }, database);
    expectRefused([&] { await(store->batch().set(store->doc(billPath(900)), bill(900)).commit()); }, database);
    expectRefused([&] {
      await(store->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
        co_await tx.get(store->doc(billPath(901)));
        tx.set(store->doc(billPath(901)), bill(901));
      }));
    }, database);
    zk::test::runEventsFor(500);  // past the idle checkpoint
    store.reset();
    EXPECT_EQ(folderDigest(folder), before);
    EXPECT_EQ(told, 1);
    // And the next start checks every page and refuses the file.
    expectRefused([&] { openAdmin(folder); }, database);
  }

  // Damage that comes while the store is open and unused is found when it
  // closes: the next start refuses the file.
  const QString folder = damagedOpen("at the close");
  {
    auto store = openAdmin(folder);
    scrambleThePageOfTheFirstBill(QDir(folder).filePath("documents.db"));
  }
  expectRefused([&] { openAdmin(folder); }, QDir(folder).filePath("documents.db"));
  // A sound file is checked the same way and opens.
  EXPECT_EQ(storedBills(*openAdmin(closed)).size(), 300u);
}

TEST_F(StoreDurabilityTest, PartsOfTheCheckGoRoundTheWholeFileAndFindADamagedTableInTurn) {
  const QString folder = file("shop");
  closeShopWithBills(folder, 300);
  const QString database = QDir(folder).filePath("documents.db");
  // Parts as small as they come: a table or two each.
  const auto parts = [&](QString& next, int count) {
    const store::SqliteConnection reader = store::openForReading(database);
    std::vector<store::PageCheck> verdicts;
    for (int i = 0; i < count; ++i) verdicts.push_back(store::checkSomeTables(reader.get(), next, {}, 1));
    return verdicts;
  };
  // Each part checks the tables from where it began to where the next
  // begins; within one round, every table of the file and the schema's own.
  QStringList tables{"sqlite_schema"};
  {
    zk::test::PlainConnection plain(database);
    for (const QByteArrayList& row : plain.rows("SELECT name FROM sqlite_schema WHERE type = 'table'")) {
      tables << QString::fromUtf8(row[0]);
    }
  }
  std::set<QString> checked;
  QString next;
  int count = 0;
  for (bool round = false; !round && count < 40; ++count) {
    const QString from = next;
    EXPECT_EQ(parts(next, 1), std::vector{store::PageCheck::Sound});
    ASSERT_NE(next, from);
    round = !from.isEmpty() && next <= from;  // past the last table, to the first again
    for (const QString& t : tables) {
      if (round ? (t >= from || t < next) : (t >= from && t < next)) checked.insert(t);
    }
  }
  EXPECT_GT(count, 2);
  EXPECT_EQ(checked, std::set<QString>(tables.begin(), tables.end()));

  scrambleThePageOfTheFirstBill(database);
  // A part of other tables reads it sound; the parts after it come to the
  // bills' table within one round.
  next = QStringLiteral("field_index");
  std::vector<store::PageCheck> verdicts = parts(next, count);
  EXPECT_EQ(verdicts.front(), store::PageCheck::Sound);
  EXPECT_TRUE(std::find(verdicts.begin(), verdicts.end(), store::PageCheck::Damaged) != verdicts.end());
  // A part of a quarter of a small file reads it whole.
  next = QStringLiteral("field_index");
  const store::SqliteConnection reader = store::openForReading(database);
  EXPECT_EQ(store::checkSomeTables(reader.get(), next), store::PageCheck::Damaged);
}

// Runs a commit that has nothing to wait for without giving the event loop a
// turn; false when it is refused as damaged.
bool committedWithoutTheLoop(QCoro::Task<void> task, const QString& database) {
  bool done = false;
  std::exception_ptr error;
  auto running = test::runUntilItWaits(std::move(task), done, error);
  EXPECT_TRUE(done) << "the commit waited";
  if (!error) return true;
  expectRefusedAsDamaged([&] { std::rethrow_exception(error); }, database);
  return false;
}

// How long commits go on before the damage must have been found: the checks
// read on threads of their own, at the machine's speed.
constexpr qint64 kWallBoundMs = 60'000;

// Copies of the program on a shop of 300 bills closed by its program, on
// virtual time.
class StoreCopiesTest : public StoreDurabilityTest {
 protected:
  void SetUp() override {
    StoreDurabilityTest::SetUp();
    closeShopWithBills(closed, 300);
  }
  const QString closed = file("closed");
  const QString database = QDir(closed).filePath("documents.db");
  VirtualClock clock;
  const ScopedClockOverride useClock{clock};
};

TEST_F(StoreCopiesTest, DamageFoundWhileWritesGoOnStopsTheWritesOfEveryCopy) {
  const auto expectRefused = [&](const std::function<void()>& call) { expectRefusedAsDamaged(call, database); };

  // A busy counter, and two copies of the program beside it: one that does
  // nothing, one whose window listens.
  auto busy = openAdmin(closed);
  auto idle = openAdmin(closed);
  auto listening = openAdmin(closed);
  int told = 0;
  idle->setDamageListener([&] { ++told; });
  listening->setDamageListener([&] { ++told; });
  const ListenerRegistration listener =
      listening->doc("businesses/b1/settings/invoice").onSnapshot([](const DocumentSnapshot&) {});
  scrambleThePageOfTheFirstBill(database);

  // A payment every 200 ms, and never a turn of the event loop between them:
  // never idle long enough for the check of every page, and no read of the
  // damaged page. A part of the check finds it, and the next payment is
  // refused.
  QElapsedTimer wall;
  wall.start();
  int n = 0;
  while (committedWithoutTheLoop(payment(*busy, n), database)) {
    ASSERT_LT(wall.elapsed(), kWallBoundMs) << n + 1 << " payments went into the damaged file";
    ++n;
    clock.advance(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(busy->isDamaged());
  expectRefused([&] { await(payment(*busy, n)); });

  // The listening copy stops its window without a write; the idle one
  // refuses its next write, and tells its window then.
  EXPECT_TRUE(zk::test::waitUntil([&] { return listening->isDamaged(); }));
  EXPECT_FALSE(idle->isDamaged());
  expectRefused([&] { await(payment(*idle, 100'000)); });
  expectRefused([&] { await(idle->batch().set(idle->doc(billPath(900)), bill(900)).commit()); });
  expectRefused([&] {
    await(idle->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      co_await tx.get(idle->doc(billPath(901)));
      tx.set(idle->doc(billPath(901)), bill(901));
    }));
  });
  EXPECT_TRUE(idle->isDamaged());
  EXPECT_TRUE(zk::test::waitUntil([&] { return told == 2; }));

  // Every later start refuses the file at once and leaves it as it is.
  busy.reset();
  idle.reset();
  listening.reset();
  const std::map<QString, QByteArray> before = folderDigest(closed);
  expectRefused([&] { openAdmin(closed); });
  EXPECT_EQ(folderDigest(closed), before);
}

// A shop whose bills fill more than one part of the check reads (32 MB):
// 40 bills with 900 KB of notes each, closed by its program.
void closeShopWithLargeBills(const QString& folder) {
  auto store = openAdmin(folder);
  for (int n = 0; n < 40; ++n) {
    ValueMap large = bill(n);
    large.insert("notes", QString(900'000, QChar('a' + n % 26)));
    await(store->doc(billPath(n)).set(large));
  }
}

// The page where a small table's rows are (its root).
std::int64_t pageOfTheRowsOf(const QString& database, const QString& table) {
  zk::test::PlainConnection plain(database);
  EXPECT_EQ(plain.number(QStringLiteral("SELECT COUNT(*) > 0 FROM \"%1\"").arg(table)), 1) << "no rows";
  return plain.number(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = '%1'").arg(table));
}

// Random bytes over a page, as a failing disk leaves it.
void scramblePage(const QString& database, std::int64_t page) {
  ASSERT_GT(page, 1);
  QByteArray garbage(8192, '\0');
  std::mt19937 random(7);
  for (char& c : garbage) c = static_cast<char>(random());
  overwrite(database, (page - 1) * 8192, garbage);
}

TEST_F(StoreDurabilityTest, PartsGoOnFromWhereTheLastEndedAndFindDamageInATableThatSortsLast) {
  const QString shop = file("shop");
  closeShopWithLargeBills(shop);
  VirtualClock clock;
  const ScopedClockOverride useClock(clock);
  struct {
    const char* name;
    // How long the main thread is kept from looking once the first part
    // has begun, and whether the writes after it let the event loop run.
    std::chrono::seconds busy;
    bool events;
  } const cases[] = {
      {"writes that never let the event loop run", std::chrono::seconds(0), false},
      {"a main thread kept busy while the first part reads", std::chrono::seconds(18), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = file(QString::fromLatin1(c.name));
    copyFolder(shop, folder);
    const QString database = QDir(folder).filePath("documents.db");
    // Only the open reads the field lists, and they sort after the bills:
    // the first part (from the first table through the bills) does not
    // reach them, the second begins where it ended.
    const std::int64_t fieldLists = pageOfTheRowsOf(database, "field_lists");
    auto store = openAdmin(folder);
    scramblePage(database, fieldLists);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(committedWithoutTheLoop(payment(*store, 0), database));  // the first part begins
    clock.advance(c.busy);
    // Found within a minute of the store's time: the next part waits a
    // second after the last one's own end, and four times as long as it
    // read, however late the main thread looks.
    const std::int64_t until = clock.nowMicros() + 60'000'000;
    QElapsedTimer wall;
    wall.start();
    int n = 1;
    while (committedWithoutTheLoop(payment(*store, n), database)) {
      ASSERT_LT(wall.elapsed(), kWallBoundMs) << n << " payments went into the damaged file";
      ++n;
      if (c.events) QCoreApplication::processEvents();
      if (clock.nowMicros() < until) clock.advance(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(store->isDamaged());
  }
}

TEST_F(StoreCopiesTest, TheLastCopyToCloseReadsEveryPageAfterAnotherCopysWrites) {
  // The first copy reads every page once idle, and writes nothing after.
  auto first = openAdmin(closed);
  clock.advance(std::chrono::minutes(1));
  zk::test::runEventsFor(300);  // lets that check end before the damage comes (the test holds either way)
  // A second copy writes, the file is damaged where it did not write, and
  // the second closes first.
  {
    auto second = openAdmin(closed);
    for (int n = 0; n < 5; ++n) await(payment(*second, n));
    scrambleThePageOfTheFirstBill(database);
  }
  first.reset();
  expectRefusedAsDamaged([&] { openAdmin(closed); }, database);
}

QByteArray contentsOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StoreDurabilityTest, AStartThatOnlyReadsWritesNothingAndADamagedFileIsRefusedBeforeAnyWrite) {
  const QString closed = file("closed");
  closeShopWithBills(closed, 300);
  const QString database = QDir(closed).filePath("documents.db");
  const QString marker = store::CommitMarker::pathFor(database);
  const QByteArray markerBefore = contentsOf(marker);
  {
    auto store = openAdmin(closed);
    EXPECT_EQ(storedBills(*store).size(), 300u);
    // While it runs, nothing of it is in the log, and the marker is as it was.
    EXPECT_EQ(QFileInfo(database + "-wal").size(), 0);
    EXPECT_EQ(contentsOf(marker), markerBefore);
    // Its first write tells the marker.
    await(store->doc("businesses/b1/payments/p1").set({{"amount", 1.0}}));
    EXPECT_NE(contentsOf(marker), markerBefore);
  }
  EXPECT_TRUE(contentsOf(marker).contains(" closed ")) << contentsOf(marker).constData();

  // A page damaged after a clean close: the start reads no page, and writes
  // nothing either; the read that meets the damage refuses it, and every
  // start after that refuses it before anything is written.
  scrambleThePageOfTheFirstBill(database);
  const QByteArray damagedFile = contentsOf(database);
  const QByteArray markerClosed = contentsOf(marker);
  {
    auto store = openAdmin(closed);
    EXPECT_EQ(QFileInfo(database + "-wal").size(), 0);
    EXPECT_EQ(contentsOf(marker), markerClosed);
    EXPECT_THROW(storedBills(*store), store::StoreDamagedException);
  }
  EXPECT_EQ(contentsOf(database), damagedFile);
  EXPECT_EQ(QFileInfo(database + "-wal").size(), 0);
  const auto refused = [&](EmbeddedDocumentStore::Options options) {
    try {
      EmbeddedDocumentStore store(std::move(options));
      return false;
    } catch (const store::StoreDamagedException& e) {
      EXPECT_EQ(e.damage(), StoreDamage::Damaged);
      return true;
    }
  };
  EmbeddedDocumentStore::Options options;
  options.dataFolder = closed;
  options.uncheckedAdminAccess = true;
  const std::map<QString, QByteArray> found = folderDigest(closed);
  EXPECT_TRUE(refused(options));
  EXPECT_EQ(folderDigest(closed), found);

  // A start that must write (an index declared anew) reads every page first,
  // also when the last program closed the file as sound.
  const QString other = file("other");
  closeShopWithBills(other, 300);
  scrambleThePageOfTheFirstBill(QDir(other).filePath("documents.db"));
  const std::map<QString, QByteArray> otherBefore = folderDigest(other);
  options.dataFolder = other;
  options.indexes.add(QStringLiteral("payments"), {QStringLiteral("amount"), QStringLiteral("paidAt")});
  EXPECT_TRUE(refused(options));
  EXPECT_EQ(folderDigest(other), otherBefore);
}

TEST_F(StoreDurabilityTest, ProgramsStartingAtOnceOnANewFolderAllOpen) {
  constexpr int kPrograms = 4;
  constexpr int kTries = 6;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE(testing::Message() << "try " << attempt);
    const QString folder = file(QStringLiteral("new-%1").arg(attempt));
    std::vector<std::unique_ptr<QProcess>> openers;
    for (int i = 0; i < kPrograms; ++i) {
      auto child = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(kWriterFolder, folder);
      env.insert(kOpener, "1");
      child->setProcessEnvironment(env);
      child->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=StoreOpenerChild.OpensAtTheGoAndWritesOneDocument"});
      ASSERT_TRUE(child->waitForStarted(30'000));
      openers.push_back(std::move(child));
    }
    std::vector<QByteArray> outputs(kPrograms);
    for (int i = 0; i < kPrograms; ++i) {
      while (!outputs[i].contains("ready\n") && openers[i]->waitForReadyRead(30'000)) {
        outputs[i] += openers[i]->readAllStandardOutput();
      }
      ASSERT_TRUE(outputs[i].contains("ready\n")) << outputs[i].toStdString();
    }
    for (auto& child : openers) {
      child->write("go\n");
      ASSERT_TRUE(child->waitForBytesWritten(30'000));
    }
    for (int i = 0; i < kPrograms; ++i) {
      ASSERT_TRUE(openers[i]->waitForFinished(60'000));
      outputs[i] += openers[i]->readAllStandardOutput();
      EXPECT_TRUE(outputs[i].contains("opened\n")) << outputs[i].toStdString();
    }
  }
}

}  // namespace
}  // namespace zk::backend
