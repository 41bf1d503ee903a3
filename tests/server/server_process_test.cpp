// The real zorvikavro-server program over PostgreSQL, started as a child
// process: killed in the middle of a bill's finalisation, it leaves nothing
// half-written, and the program's retry succeeds once a server is back.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

#include "../platform/backend/store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_document_store.h"
#include "server/session_tokens.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::DocumentSnapshot;
namespace ErrorCode = backend::ErrorCode;
using backend::Source;
using backend::Transaction;
using backend::test::await;
using backend::test::errorCodeOf;

std::atomic<int> gProcessDatabaseCounter{0};

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The server program with its files in a folder of the test.
class ServerProgram {
 public:
  ServerProgram(const QString& folder, QString databaseInfo) : folder_(folder), databaseInfo_(std::move(databaseInfo)) {
    writeFile(QStringLiteral("server.pem"), test::testCertificate().certificatePem);
    writeFile(QStringLiteral("server.key"), test::testCertificate().keyPem);
    writeFile(QStringLiteral("session.key"), sessionKey());
    port_ = freePort();
  }
  ~ServerProgram() { kill(); }

  static QByteArray sessionKey() { return QByteArray(32, 's'); }
  quint16 port() const { return port_; }
  QProcess& process() { return process_; }

  // Starts the program and waits until it listens.
  void start(QStringList extra = {}) {
    output_.clear();
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::disconnect(&process_, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] {
      output_ += process_.readAllStandardOutput();
      if (onOutput_) onOutput_(output_);
    });
    const QStringList args = QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("--port"), QString::number(port_),
                                         QStringLiteral("--cert"), path(QStringLiteral("server.pem")),
                                         QStringLiteral("--key"), path(QStringLiteral("server.key")),
                                         QStringLiteral("--session-key"), path(QStringLiteral("session.key")),
                                         QStringLiteral("--data"), path(QStringLiteral("data")),
                                         QStringLiteral("--database"), databaseInfo_} +
                             extra;
    process_.start(QStringLiteral(ZK_SERVER_PROGRAM), args);
    ASSERT_TRUE(process_.waitForStarted(10000)) << process_.errorString().toStdString();
    const bool listening = test::waitUntil(
        [&] { return output_.contains("listening on port") || process_.state() == QProcess::NotRunning; }, 30000);
    ASSERT_TRUE(listening && process_.state() == QProcess::Running)
        << output_.toStdString() << process_.readAllStandardError().toStdString();
  }

  // Called with everything the program printed so far, as it prints.
  void onOutput(std::function<void(const QByteArray&)> f) { onOutput_ = std::move(f); }

  // SIGKILL: no handler, no cleanup, the way a crash or an OOM kill ends it.
  void kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }

  std::unique_ptr<backend::RemoteDocumentStore> openStore() const {
    backend::RemoteDocumentStore::Options o;
    o.serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_));
    o.pinnedCertificate = test::testCertificate().certificate;
    o.requestTimeoutMs = 20'000;
    o.sessionToken = [](QString uid) -> QCoro::Task<QString> { co_return SessionTokens(sessionKey()).issue(uid); };
    return std::make_unique<backend::RemoteDocumentStore>(std::move(o));
  }

 private:
  QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }
  void writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QString folder_;
  QString databaseInfo_;
  quint16 port_ = 0;
  QProcess process_;
  QByteArray output_;
  std::function<void(const QByteArray&)> onOutput_;
};

// What the billing service's finalisation does at its core: read the
// business, its counter and the bill (which must not exist yet), then write
// the bill with the next number and the counter in one transaction.
QCoro::Task<std::int64_t> finaliseBill(backend::DocumentStore& store, QString billId) {
  auto body = [&store, billId](Transaction& tx) -> QCoro::Task<std::int64_t> {
    const DocumentSnapshot business = co_await tx.get(store.doc("businesses/b1"));
    if (!business.exists) throw BackendException(ErrorCode::NotFound, QStringLiteral("no business"));
    const DocumentSnapshot counter = co_await tx.get(store.doc("businesses/b1/bill_counters/main"));
    const DocumentSnapshot bill = co_await tx.get(store.doc("businesses/b1/bills/" + billId));
    if (bill.exists) throw BackendException(ErrorCode::AlreadyExists, QStringLiteral("already finalised"));
    const std::int64_t serial = counter.data["currentNumber"].toInt() + 1;
    tx.set(store.doc("businesses/b1/bills/" + billId),
           ValueMap{{"billId", billId}, {"invoiceNumber", QStringLiteral("INV-%1").arg(serial)}, {"status", "finalized"}});
    tx.set(store.doc("businesses/b1/bill_counters/main"), ValueMap{{"currentNumber", serial}},
           backend::SetOptions::mergeAll());
    co_return serial;
  };
  QCoro::Task<std::int64_t> run = store.runTransaction(body);
  co_return co_await run;
}

TEST(ServerProcess, AKilledServerMidFinalisationLeavesNoBillAndNoCounterChangeAndTheRetrySucceeds) {
  test::PostgresCluster& cluster = test::sharedPostgres();
  const QString name = QStringLiteral("server_process_%1_%2").arg(QCoreApplication::applicationPid()).arg(++gProcessDatabaseCounter);
  cluster.createDatabase(name);
  const QString info = cluster.connectionInfo(name);
  {
    PostgresDocumentStore::Options o;
    o.uncheckedAdminAccess = true;
    PostgresDocumentStore admin(PostgresDatabase::open(info), std::move(o));
    await(admin.doc("businesses/b1").set({{"ownerUid", "u1"}, {"businessName", "Asha Stores"}}));
    await(admin.doc("businesses/b1/bill_counters/main").set({{"currentNumber", 41}}));
  }
  const auto rowsOf = [&](const char* sql) {
    pg::Connection c(info);
    return c.exec(sql).int8(0, 0);
  };
  const std::int64_t revisionBefore = rowsOf("SELECT revision FROM zk_documents WHERE path = 'businesses/b1/bill_counters/main'");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ServerProgram program(dir.path(), info);
  program.start({QStringLiteral("--test-pause-mid-commit")});
  bool paused = false;
  program.onOutput([&](const QByteArray& out) {
    if (paused || !out.contains("paused mid-commit")) return;
    paused = true;
    program.kill();
  });

  auto store = program.openStore();
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  // The server stops with the bill's write sent and the counter's not, and
  // dies there: the program learns that the outcome is unknown, never that it
  // worked.
  EXPECT_EQ(errorCodeOf([&] { await(finaliseBill(*store, QStringLiteral("bill-1"))); }), ErrorCode::Unavailable);
  EXPECT_TRUE(paused);
  EXPECT_EQ(program.process().state(), QProcess::NotRunning);

  // A fresh server process sees no bill and the counter as it was.
  program.onOutput({});
  program.start();
  EXPECT_FALSE(await(store->doc("businesses/b1/bills/bill-1").get(Source::Server)).exists);
  EXPECT_EQ(await(store->doc("businesses/b1/bill_counters/main").get(Source::Server)).data["currentNumber"], Value(41));
  EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM zk_documents WHERE parent = 'businesses/b1/bills'"), 0);
  EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM zk_field_keys WHERE parent = 'businesses/b1/bills'"), 0);
  EXPECT_EQ(rowsOf("SELECT revision FROM zk_documents WHERE path = 'businesses/b1/bill_counters/main'"), revisionBefore);

  // The same store, retrying the same bill, now finalises it once.
  EXPECT_EQ(await(finaliseBill(*store, QStringLiteral("bill-1"))), 42);
  const DocumentSnapshot bill = await(store->doc("businesses/b1/bills/bill-1").get(Source::Server));
  ASSERT_TRUE(bill.exists);
  EXPECT_EQ(bill.data["invoiceNumber"], Value("INV-42"));
  EXPECT_EQ(await(store->doc("businesses/b1/bill_counters/main").get(Source::Server)).data["currentNumber"], Value(42));
  EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM zk_documents WHERE parent = 'businesses/b1/bills'"), 1);
}

// The operator's command, run on the server machine: the exit status, and
// what it printed on stderr.
struct CommandRun {
  int exitCode = -1;
  QString errors;
  QString output;
};
CommandRun runServerCommand(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(ZK_SERVER_PROGRAM), args);
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError()), QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// The two places the operator's commands work on: a PostgreSQL database
// of its own, and a data folder's documents; each with a store past the
// access rules and the arguments that name it.
class OperatorBackings {
 public:
  explicit OperatorBackings(const QString& prefix) {
    test::PostgresCluster& cluster = test::sharedPostgres();
    const QString name =
        QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++gProcessDatabaseCounter);
    cluster.createDatabase(name);
    info_ = cluster.connectionInfo(name);
    PostgresDocumentStore::Options o;
    o.uncheckedAdminAccess = true;
    postgres_ = std::make_unique<PostgresDocumentStore>(PostgresDatabase::open(info_), std::move(o));
    backend::EmbeddedDocumentStore::Options e;
    e.dataFolder = dir_.path();
    e.uncheckedAdminAccess = true;
    folder_ = std::make_unique<backend::EmbeddedDocumentStore>(std::move(e));
  }

  struct Backing {
    const char* what;
    backend::DocumentStore* store;
    QStringList where;
  };
  std::vector<Backing> both() const {
    return {{"PostgreSQL", postgres_.get(), {"--data", dir_.path(), "--database", info_}},
            {"data folder", folder_.get(), {"--data", dir_.path()}}};
  }

 private:
  QTemporaryDir dir_;
  QString info_;
  std::unique_ptr<PostgresDocumentStore> postgres_;
  std::unique_ptr<backend::EmbeddedDocumentStore> folder_;
};

TEST(ServerProcess, TheOperatorApprovesAndRejectsAWholesalerOnTheServersOwnDocuments) {
  OperatorBackings backings(QStringLiteral("server_approval"));
  for (const OperatorBackings::Backing& b : backings.both()) {
    SCOPED_TRACE(b.what);
    await(b.store->doc("businesses/w1").set({{"ownerUid", "uw"}, {"approvalStatus", "pending"}, {"version", 3}}));
    await(b.store->doc("marketplace_businesses/w1").set({{"approvalStatus", "pending"}, {"acceptOrders", true}}));
    await(b.store->doc("businesses/w1/marketplace_settings/main").set({{"approvalStatus", "pending"}}));

    EXPECT_EQ(runServerCommand(QStringList{"approve", "w1"} + b.where).exitCode, 0);
    DocumentSnapshot business = await(b.store->doc("businesses/w1").get());
    EXPECT_EQ(business.data["approvalStatus"], Value("approved"));
    EXPECT_EQ(business.data["marketplaceVisible"], Value(true));
    EXPECT_EQ(business.data["version"], Value(4));
    const DocumentSnapshot card = await(b.store->doc("marketplace_businesses/w1").get());
    EXPECT_EQ(card.data["marketplaceVisible"], Value(true));
    EXPECT_EQ(card.data["acceptOrders"], Value(true));
    EXPECT_EQ(await(b.store->doc("businesses/w1/marketplace_settings/main").get()).data["approvalStatus"],
              Value("approved"));

    EXPECT_EQ(runServerCommand(QStringList{"reject", "w1", "--reason", " GST number does not match "} + b.where).exitCode, 0);
    business = await(b.store->doc("businesses/w1").get());
    EXPECT_EQ(business.data["approvalStatus"], Value("rejected"));
    EXPECT_EQ(business.data["rejectionReason"], Value("GST number does not match"));
    EXPECT_EQ(business.data["marketplaceVisible"], Value(false));
    EXPECT_EQ(await(b.store->doc("marketplace_businesses/w1").get()).data["marketplaceVisible"], Value(false));

    // Refused, with nothing written: no reason, no such business, a path.
    for (const QStringList& bad : {QStringList{"reject", "w1"}, QStringList{"approve", "w9"},
                                   QStringList{"approve", "w1/x"}, QStringList{"approve"}}) {
      const CommandRun run = runServerCommand(bad + b.where);
      EXPECT_NE(run.exitCode, 0) << bad.join(' ').toStdString();
      EXPECT_FALSE(run.errors.isEmpty());
    }
    EXPECT_EQ(await(b.store->doc("businesses/w1").get()).data["approvalStatus"], Value("rejected"));
    EXPECT_FALSE(await(b.store->doc("businesses/w9").get()).exists);
  }
}

// "pending" lists who asked, oldest request first, with the full id that
// approve takes; an approved business leaves the list.
TEST(ServerProcess, TheOperatorListsTheBusinessesWaitingForApproval) {
  OperatorBackings backings(QStringLiteral("server_pending"));
  for (const OperatorBackings::Backing& b : backings.both()) {
    SCOPED_TRACE(b.what);
    EXPECT_TRUE(runServerCommand(QStringList{"pending"} + b.where).output.contains("no business is waiting"));
    const auto asked = [](int day) { return Timestamp::fromDateTime(QDateTime(QDate(2025, 3, day), QTime(9, 30), Qt::UTC)); };
    await(b.store->doc("businesses/d74c891f-2a5e-4c1b-9d0e-5f3a7b2c1e90")
              .set({{"businessName", "Deepak Traders"}, {"gstNumber", "27AAPFD1234C1Z5"}, {"approvalStatus", "pending"},
                    {"approvalRequestedAt", asked(9)}}));
    await(b.store->doc("businesses/w2").set({{"businessName", "Meena Wholesale"}, {"approvalStatus", "pending"},
                                             {"approvalRequestedAt", asked(2)}}));
    await(b.store->doc("businesses/w3").set({{"businessName", "Already Approved"}, {"approvalStatus", "approved"}}));
    await(b.store->doc("businesses/r1").set({{"businessName", "A Retailer"}, {"approvalStatus", "not_requested"}}));

    const CommandRun listed = runServerCommand(QStringList{"pending"} + b.where);
    ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    const QStringList lines = listed.output.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << listed.output.toStdString();
    EXPECT_TRUE(lines[0].startsWith("BUSINESS ID"));
    EXPECT_EQ(lines[1].simplified(), "w2 Meena Wholesale - 2025-03-02 09:30");
    EXPECT_EQ(lines[2].simplified(),
              "d74c891f-2a5e-4c1b-9d0e-5f3a7b2c1e90 Deepak Traders 27AAPFD1234C1Z5 2025-03-09 09:30");

    ASSERT_EQ(runServerCommand(QStringList{"approve", "w2"} + b.where).exitCode, 0);
    const QString after = runServerCommand(QStringList{"pending"} + b.where).output;
    EXPECT_FALSE(after.contains("w2 ")) << after.toStdString();
    EXPECT_TRUE(after.contains("d74c891f-2a5e-4c1b-9d0e-5f3a7b2c1e90"));
    EXPECT_NE(runServerCommand(QStringList{"pending", "extra"} + b.where).exitCode, 0);
  }
}

}  // namespace
}  // namespace zk::server
