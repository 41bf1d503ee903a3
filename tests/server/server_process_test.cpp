// The real zorvikavro-server program over PostgreSQL, started as a child
// process: killed in the middle of a bill's finalisation, it leaves nothing
// half-written, and the program's retry succeeds once a server is back;
// killed during a run of keyed commits and started again, every commit the
// program calls saved is stored once and every other one is absent. Its
// files are private, and its database's password need not be on its
// command line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "../platform/backend/store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_document_store.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/backend/remote/wire_protocol.h"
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

// The connection string of a new, empty database of the shared cluster.
QString freshDatabase(const char* prefix) {
  const QString name = QStringLiteral("%1_%2_%3")
                           .arg(QLatin1String(prefix))
                           .arg(QCoreApplication::applicationPid())
                           .arg(++gProcessDatabaseCounter);
  test::sharedPostgres().createDatabase(name);
  return test::sharedPostgres().connectionInfo(name);
}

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
                                         QStringLiteral("--data"), path(QStringLiteral("data"))} +
                             (databaseArgs_.isEmpty() ? QStringList{QStringLiteral("--database"), databaseInfo_}
                                                      : databaseArgs_) +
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

  // How the program is told its database, in place of --database CONNINFO.
  void setDatabaseArgs(QStringList args) { databaseArgs_ = std::move(args); }
  QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

  std::unique_ptr<backend::RemoteDocumentStore> openStore(int commitWaitMs = 30'000) const {
    backend::RemoteDocumentStore::Options o;
    o.serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_));
    o.pinnedCertificate = test::testCertificate().certificate.toDer();
    o.requestTimeoutMs = 20'000;
    o.commitWaitMs = commitWaitMs;
    o.sessionToken = [](QString uid) -> QCoro::Task<QString> { co_return SessionTokens(sessionKey()).issue(uid); };
    return std::make_unique<backend::RemoteDocumentStore>(std::move(o));
  }

 private:
  void writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QString folder_;
  QString databaseInfo_;
  QStringList databaseArgs_;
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
  const QString info = freshDatabase("server_process");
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

  auto store = program.openStore(1'000);
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  // The server stops with the bill's write sent and the counter's not, and
  // dies there: the program learns that the outcome is unknown, never that it
  // worked, nor that it did not.
  EXPECT_EQ(errorCodeOf([&] { await(finaliseBill(*store, QStringLiteral("bill-1"))); }), ErrorCode::DeadlineExceeded);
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

// One of a run's keyed commits: a bill and the counter of bills, together.
QCoro::Task<void> saveBill(backend::DocumentStore* store, int n, std::map<int, QString>* outcomes) {
  QString outcome = QStringLiteral("saved");
  try {
    backend::WriteBatch batch = store->batch();
    batch.set(store->doc(QStringLiteral("users/u1/bills/b%1").arg(n)), ValueMap{{"n", n}});
    batch.set(store->doc(QStringLiteral("users/u1/counters/bills")), ValueMap{{"count", backend::FieldValue::increment(1)}},
              backend::SetOptions::mergeAll());
    QCoro::Task<void> commit = batch.commit();
    co_await commit;
  } catch (const BackendException& e) {
    outcome = e.code();
  }
  outcomes->emplace(n, outcome);
}

QCoro::Task<void> saveBills(backend::DocumentStore* store, int first, int step, int last,
                            std::map<int, QString>* outcomes) {
  for (int n = first; n <= last; n += step) {
    QCoro::Task<void> save = saveBill(store, n, outcomes);
    co_await save;
  }
}

QJsonObject postKeyed(const ServerProgram& program, const QString& path, const QJsonObject& body, const QByteArray& key) {
  backend::remote::ServerConnections connections;
  backend::remote::CallSettings settings{QUrl(QStringLiteral("https://127.0.0.1:%1").arg(program.port())),
                                         test::testCertificate().certificate.toDer(), 10'000};
  settings.idempotencyKey = key;
  const QString token = SessionTokens(ServerProgram::sessionKey()).issue(QStringLiteral("u1"));
  QCoro::Task<QJsonObject> post = backend::remote::postJson(connections, settings, path, body, token);
  return await(std::move(post));
}

TEST(ServerProcess, KeyedCommitsAcrossAKilledServerAreStoredOnceWhenCalledSavedAndElseAbsent) {
  const QString info = freshDatabase("server_kill");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ServerProgram program(dir.path(), info);
  program.start();

  // A commit and a transaction whose repeats are sent after the restart.
  const backend::WriteOp bump{backend::WriteOp::Kind::Merge, QStringLiteral("users/u1/counters/hand"),
                              ValueMap{{"n", backend::FieldValue::increment(1)}}};
  const QJsonObject commit{{QStringLiteral("writes"), backend::wire::encodeWrites({bump})}};
  postKeyed(program, QStringLiteral("/v1/commit"), commit, "before-1");
  PostgresDocumentStore::Options o;
  o.uncheckedAdminAccess = true;
  PostgresDocumentStore admin(PostgresDatabase::open(info), std::move(o));
  const std::int64_t revision = await(admin.doc("users/u1/counters/hand").get()).revision;
  const QJsonObject transaction{
      {QStringLiteral("reads"), QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("users/u1/counters/hand")},
                                                       {QStringLiteral("revision"), QString::number(revision)}}}},
      {QStringLiteral("writes"), backend::wire::encodeWrites({bump})}};
  const QJsonObject committed{{QStringLiteral("committed"), true}};
  EXPECT_EQ(postKeyed(program, QStringLiteral("/v1/transaction"), transaction, "before-2"), committed);

  auto store = program.openStore();
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  constexpr int kLanes = 4;
  constexpr int kBills = 60;
  std::map<int, QString> outcomes;
  std::vector<QCoro::Task<void>> lanes;
  for (int lane = 1; lane <= kLanes; ++lane) lanes.push_back(saveBills(store.get(), lane, kLanes, kBills, &outcomes));
  // Killed with commits on their way, and started again at once.
  ASSERT_TRUE(test::waitUntil([&] { return outcomes.size() >= 12; }, 30'000));
  program.kill();
  program.start();
  ASSERT_TRUE(test::waitUntil([&] { return outcomes.size() == static_cast<size_t>(kBills); }, 60'000));
  for (auto& lane : lanes) await(std::move(lane));

  std::int64_t saved = 0;
  for (const auto& [n, outcome] : outcomes) {
    SCOPED_TRACE(n);
    // Nothing is left unknown once the server is back; a commit begun while
    // it was away was refused unsent.
    EXPECT_TRUE(outcome == QLatin1String("saved") || outcome == ErrorCode::Unavailable || outcome == ErrorCode::Aborted)
        << outcome.toStdString();
    const bool stored = await(admin.doc(QStringLiteral("users/u1/bills/b%1").arg(n)).get()).exists;
    EXPECT_EQ(stored, outcome == QLatin1String("saved"));
    saved += outcome == QLatin1String("saved") ? 1 : 0;
  }
  EXPECT_EQ(await(admin.doc("users/u1/counters/bills").get()).data["count"], Value(saved));

  // The new process answers the repeats as the first one did, applying
  // nothing: the transaction's reads are stale by now, yet it is committed.
  EXPECT_EQ(postKeyed(program, QStringLiteral("/v1/commit"), commit, "before-1"), QJsonObject());
  EXPECT_EQ(postKeyed(program, QStringLiteral("/v1/transaction"), transaction, "before-2"), committed);
  EXPECT_EQ(await(admin.doc("users/u1/counters/hand").get()).data["n"], Value(2));
}

TEST(ServerProcess, TheServersFolderIsPrivateAndItsDatabaseNeedNotBeOnItsCommandLine) {
  const QString info = freshDatabase("server_files");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ServerProgram program(dir.path(), info);
  // A folder and a file an earlier version left open to everyone.
  const QString data = program.path(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  QFile::setPermissions(data, QFile::Permissions(0x7755));
  QFile signIns(data + QStringLiteral("/sign_ins.json"));
  ASSERT_TRUE(signIns.open(QIODevice::WriteOnly));
  signIns.write("{}");
  signIns.close();
  QFile::setPermissions(signIns.fileName(), QFile::Permissions(0x6644));

  // The connection string in a file, refused while others may read it.
  const QString conninfo = program.path(QStringLiteral("database.conf"));
  QFile file(conninfo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(info.toUtf8() + '\n');
  file.close();
  QFile::setPermissions(conninfo, QFile::Permissions(0x6644));
  QProcess refused;
  refused.start(QStringLiteral(ZK_SERVER_PROGRAM), {"--data", data, "--database-file", conninfo});
  ASSERT_TRUE(refused.waitForFinished(60000));
  EXPECT_NE(refused.exitCode(), 0);
  EXPECT_TRUE(refused.readAllStandardError().contains("chmod 600"));

  QFile::setPermissions(conninfo, QFile::ReadOwner | QFile::WriteOwner);
  program.setDatabaseArgs({QStringLiteral("--database-file"), conninfo});
  program.start();
  // Started without an issuer it serves, and says once that nobody can sign in.
  EXPECT_EQ(program.process().readAllStandardError().count("no --oidc-issuer: no sign-in is accepted"), 1);
  auto store = program.openStore();
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  await(store->doc("users/u1/items/a").set({{"v", 1}}));
  program.kill();
  EXPECT_EQ(QFileInfo(data).permissions() & 0x0777, QFile::Permissions(0x0700));
  EXPECT_EQ(QFileInfo(signIns.fileName()).permissions() & 0x0777, QFile::Permissions(0x0600));

  // Nothing on the command line: libpq's own environment names it all.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& part : info.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString key = part.section(QLatin1Char('='), 0, 0);
    const QString value = part.section(QLatin1Char('='), 1);
    if (key == QLatin1String("host")) env.insert(QStringLiteral("PGHOST"), value);
    if (key == QLatin1String("port")) env.insert(QStringLiteral("PGPORT"), value);
    if (key == QLatin1String("user")) env.insert(QStringLiteral("PGUSER"), value);
    if (key == QLatin1String("dbname")) env.insert(QStringLiteral("PGDATABASE"), value);
  }
  program.process().setProcessEnvironment(env);
  program.setDatabaseArgs({QStringLiteral("--database"), QString()});
  program.start();
  EXPECT_EQ(await(store->doc("users/u1/items/a").get(Source::Server)).data["v"], Value(1));
}

// A key set the server cannot read is told apart from one that holds no key: the cure is the
// file's permissions (or a copy the server's user may read), not the issuer.
TEST(ServerProcess, AnUnreadableKeySetIsToldApartFromOneWithoutAKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ServerProgram program(dir.path(), QString());
  QFile empty(program.path(QStringLiteral("empty-jwks.json")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write(R"({"keys":[]})");
  empty.close();
  const struct {
    QString jwks;
    const char* said;
  } cases[] = {
      {program.path(QStringLiteral("missing-jwks.json")), "cannot read the key set --oidc-jwks"},
      {empty.fileName(), "--oidc-jwks holds no usable RSA key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jwks.toStdString());
    QProcess process;
    process.start(QStringLiteral(ZK_SERVER_PROGRAM),
                  {"--data", program.path(QStringLiteral("data")), "--cert", program.path(QStringLiteral("server.pem")),
                   "--key", program.path(QStringLiteral("server.key")), "--session-key",
                   program.path(QStringLiteral("session.key")), "--oidc-issuer", "https://id.example",
                   "--oidc-audience", "zorvikavro", "--oidc-jwks", c.jwks});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QLatin1String(c.said))) << errors.toStdString();
  }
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
  explicit OperatorBackings(const char* prefix) : info_(freshDatabase(prefix)) {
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
  OperatorBackings backings("server_approval");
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
  OperatorBackings backings("server_pending");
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
