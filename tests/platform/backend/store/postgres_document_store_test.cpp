// What the PostgreSQL store adds to the shared semantics: several database
// objects (server processes) over one database, commits interrupted by a lost
// connection or a crashed server, inputs the database itself cannot hold, and
// the readable form of the data column.
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/value_codec.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "store_test_support.h"
#include "support/postgres_cluster.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::DocumentSnapshot;
using backend::FieldPath;
namespace ErrorCode = backend::ErrorCode;
using backend::QuerySnapshot;
using backend::Transaction;
using backend::test::await;
using backend::test::errorCodeOf;

// A test's cluster, like the one scripts/run-server.sh makes, trusts no login over
// TCP: started on 127.0.0.1 all the same, it refuses one without a password there.
TEST(PostgresClusterTest, ALoginOverTcpWithoutAPasswordIsRefused) {
  test::PostgresCluster::Options o;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    o.tcpPort = probe.serverPort();
  }
  test::PostgresCluster cluster(o);
  const auto login = [](const QString& info) {
    PGconn* c = PQconnectdb(info.toUtf8().constData());
    const bool in = PQstatus(c) == CONNECTION_OK;
    const std::string why = PQerrorMessage(c);
    PQfinish(c);
    return std::make_pair(in, why);
  };
  const auto [overTcp, why] =
      login(QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres connect_timeout=10").arg(o.tcpPort));
  EXPECT_FALSE(overTcp);
  EXPECT_NE(why.find("password"), std::string::npos) << why;
  EXPECT_TRUE(login(cluster.connectionInfo()).first);
}

// Awaits task, then says it ended (and how, should it have failed).
QCoro::Task<void> finish(QCoro::Task<void> task, bool* done, std::exception_ptr* failure) {
  try {
    co_await task;
  } catch (...) {
    *failure = std::current_exception();
  }
  *done = true;
}

std::atomic<int> gPgDatabaseCounter{0};

// A fresh database on the given cluster, and admin stores over it.
class PostgresStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { useCluster(test::sharedPostgres()); }

  void useCluster(test::PostgresCluster& c) {
    cluster = &c;
    const QString name = QStringLiteral("pgstore_%1_%2").arg(QCoreApplication::applicationPid()).arg(++gPgDatabaseCounter);
    cluster->createDatabase(name);
    info = cluster->connectionInfo(name);
  }

  std::unique_ptr<PostgresDocumentStore> adminStore(const std::shared_ptr<PostgresDatabase>& db) {
    PostgresDocumentStore::Options o;
    o.uncheckedAdminAccess = true;
    return std::make_unique<PostgresDocumentStore>(db, std::move(o));
  }

  // A store of user u1, who reads a shop's bills when the shop names them
  // its owner.
  std::unique_ptr<PostgresDocumentStore> ownersStore(const std::shared_ptr<PostgresDatabase>& db) {
    PostgresDocumentStore::Options o;
    o.rules.allowRead("shops/{s}/bills/{b}", [](const backend::AccessRequest& r, const backend::RuleParams& params) {
      const ValueMap* shop = r.getDocument("shops/" + params.value(QStringLiteral("s")));
      return shop && shop->value("owner").toString() == r.uid;
    });
    auto store = std::make_unique<PostgresDocumentStore>(db, std::move(o));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    return store;
  }

  // A statement on a connection of its own (the database as anyone sees it).
  pg::Result inspect(const char* sql, const pg::Params& params = {}) {
    pg::Connection c(info);
    return c.exec(sql, params);
  }

  // Whether a session of the database waits for a lock.
  bool waitsForALock() {
    return inspect("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'")
               .int8(0, 0) > 0;
  }

  test::PostgresCluster* cluster = nullptr;
  QString info;
};

// Holds the next commit made through a database after its first write is
// sent, inside its SQL transaction, until let go (at the latest when this
// goes; the database, made before, outlives it).
class HeldCommit {
 public:
  explicit HeldCommit(PostgresDatabase& db) {
    db.setCommitStepHook([state = state_](int written) {
      if (written != 1 || state->holding.exchange(true)) return;
      state->released.wait();
    });
  }
  ~HeldCommit() { letGo(); }
  HeldCommit(const HeldCommit&) = delete;
  HeldCommit& operator=(const HeldCommit&) = delete;
  bool holding() const { return state_->holding.load(); }
  void letGo() {
    if (!std::exchange(let_, true)) state_->release.set_value();
  }

 private:
  struct State {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool let_ = false;
};

TEST_F(PostgresStoreTest, AWriteThroughOneProcessReachesListenersOfAnother) {
  const auto first = PostgresDatabase::open(info);
  const auto second = PostgresDatabase::open(info);  // opening again finds the schema in place
  auto listening = adminStore(first);
  auto writing = adminStore(second);

  std::vector<QuerySnapshot> seen;
  std::vector<DocumentSnapshot> docSeen;
  backend::ListenerRegistration q =
      listening->collection("businesses/b1/bills").where("status", "==", "open").onSnapshot([&](const QuerySnapshot& s) {
        seen.push_back(s);
      });
  backend::ListenerRegistration d =
      listening->doc("businesses/b1/bills/x").onSnapshot([&](const DocumentSnapshot& s) { docSeen.push_back(s); });
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1 && docSeen.size() == 1; }));

  await(writing->doc("businesses/b1/bills/x").set({{"status", "open"}, {"total", 10.5}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2 && docSeen.size() == 2; }));
  ASSERT_EQ(seen[1].size(), 1);
  EXPECT_EQ(seen[1].docChanges.at(0).type, backend::DocumentChangeType::Added);
  EXPECT_EQ(docSeen[1].data["total"], Value(10.5));

  // Leaving the query's filter is a removal; a write elsewhere is nothing.
  await(writing->doc("businesses/b1/bills/x").update({{"status", "paid"}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 3; }));
  EXPECT_TRUE(seen[2].empty());
  EXPECT_EQ(seen[2].docChanges.at(0).type, backend::DocumentChangeType::Removed);
  await(writing->doc("businesses/b2/bills/x").set({{"status", "open"}}));
  zk::test::runEventsFor(300);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PostgresStoreTest, SessionsListeningToOneQueryEachPassTheirOwnAccessRules) {
  const auto db = PostgresDatabase::open(info);
  auto admin = adminStore(db);
  await(admin->doc("shop/bills/all/b1").set({{"v", 1}}));
  bool secondAllowed = true;
  const auto sessionWith = [&](backend::AccessRules rules) {
    PostgresDocumentStore::Options o;
    o.rules = std::move(rules);
    auto store = std::make_unique<PostgresDocumentStore>(db, std::move(o));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    return store;
  };
  auto first = sessionWith(backend::AccessRules().allowRead("shop/bills/all/{b}", [](const auto&, const auto&) { return true; }));
  // The list itself stays allowed: only the documents it returns are refused.
  auto second = sessionWith(backend::AccessRules().allowRead("shop/bills/all/{b}", [&](const auto&, const auto& params) {
    return secondAllowed || params.value(QStringLiteral("b")) == backend::AccessRequest::kAnyDocument;
  }));

  int firstSeen = 0;
  int secondSeen = 0;
  std::optional<QString> secondError;
  backend::ListenerRegistration a =
      first->collection("shop/bills/all").onSnapshot([&](const QuerySnapshot&) { ++firstSeen; });
  backend::ListenerRegistration b = second->collection("shop/bills/all").onSnapshot(
      [&](const QuerySnapshot&) { ++secondSeen; }, [&](const BackendException& e) { secondError = e.code(); });
  ASSERT_TRUE(zk::test::waitUntil([&] { return firstSeen == 1 && secondSeen == 1; }));

  // Both re-read the query in one round of changes; the second may no longer.
  secondAllowed = false;
  await(admin->doc("shop/bills/all/b2").set({{"v", 2}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return firstSeen == 2 && secondError.has_value(); }));
  EXPECT_EQ(*secondError, ErrorCode::PermissionDenied);
  EXPECT_EQ(secondSeen, 1);
}

// The reads the server passes on as records are judged as decoded ones: a
// rule that reads each result's fields sees the whole document, a query whose
// check reads its owner (sent with the page) is refused with nothing of the
// page, and a path asked twice is answered twice.
TEST_F(PostgresStoreTest, StoredQueriesAndReadsPassTheSameRulesAsDecodedOnes) {
  const auto db = PostgresDatabase::open(info);
  auto admin = adminStore(db);
  await(admin->doc("shops/s1").set({{"owner", "u1"}}));
  for (int i = 0; i < 5; ++i) {
    await(admin->doc(QStringLiteral("shops/s1/bills/b%1").arg(i)).set({{"n", i}, {"shown", i != 2}}));
  }
  PostgresDocumentStore::Options o;
  o.rules.allowRead("shops/{s}/bills/{b}", [](const backend::AccessRequest& r, const backend::RuleParams& params) {
    const ValueMap* shop = r.getDocument("shops/" + params.value(QStringLiteral("s")));
    if (!shop || shop->value("owner").toString() != r.uid) return false;
    if (params.value(QStringLiteral("b")) == backend::AccessRequest::kAnyDocument) return true;
    return !r.resource || r.resource->value("shown").toBool();  // a missing bill reads as missing
  });
  PostgresDocumentStore store(db, std::move(o));
  QString user = QStringLiteral("u1");
  store.setCurrentUserProvider([&] { return user; });
  const auto recordsOf = [](const std::vector<PostgresDocumentStore::StoredDocument>& docs) {
    std::vector<std::int64_t> n;
    for (const auto& d : docs) n.push_back(d.exists ? backend::store::decodeDocument(d.record).value("n").toInt() : -1);
    return n;
  };
  const auto page = [](backend::QueryPlan plan, int limit) {
    plan.orders = {{FieldPath("n"), false}};
    plan.limit = limit;
    return plan;
  };
  backend::QueryPlan bills;
  bills.collectionPath = QStringLiteral("shops/s1/bills");

  EXPECT_EQ(recordsOf(await(store.runQueryStored(page(bills, 2)))), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(errorCodeOf([&] { await(store.runQueryStored(page(bills, 3))); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(recordsOf(await(store.getDocumentsStored({"shops/s1/bills/b4", "shops/s1/bills/b9", "shops/s1/bills/b4"}))),
            (std::vector<std::int64_t>{4, -1, 4}));
  EXPECT_EQ(errorCodeOf([&] { await(store.getDocumentsStored({"shops/s1/bills/b2"})); }), ErrorCode::PermissionDenied);

  user = QStringLiteral("u2");
  EXPECT_EQ(errorCodeOf([&] { await(store.runQueryStored(page(bills, 2))); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(errorCodeOf([&] { await(store.getDocumentsStored({"shops/s1/bills/b0"})); }), ErrorCode::PermissionDenied);
}

// The pages and reads the server answers most run on the event loop around
// their one statement: they are answered while every database thread is
// busy, find what the threads find (those that need more than one statement
// are run there) and come through connections cut under them.
TEST_F(PostgresStoreTest, StoredReadsOnTheEventLoopAnswerAsTheDatabaseThreadsDo) {
  const auto db = PostgresDatabase::open(info, backend::IndexDeclarations::baseline(), 1);
  auto admin = adminStore(db);
  await(admin->doc("shops/s1").set({{"owner", "u1"}}));
  backend::WriteBatch batch = admin->batch();
  for (int i = 0; i < 30; ++i) {
    batch.set(admin->doc(QStringLiteral("shops/s1/bills/b%1").arg(i, 2, 10, QLatin1Char('0'))),
              {{"n", i % 10}, {"meta", ValueMap{{"hidden", i % 3 == 0}}}});
  }
  await(batch.commit());
  auto owned = ownersStore(db);
  PostgresDocumentStore& store = *owned;

  const auto pathsOf = [](const auto& docs) {
    QStringList paths;
    for (const auto& d : docs) paths << d.path + (d.exists ? "" : " (missing)");
    return paths;
  };
  const auto plan = [](std::function<void(backend::QueryPlan&)> shape) {
    backend::QueryPlan p;
    p.collectionPath = QStringLiteral("shops/s1/bills");
    shape(p);
    return p;
  };
  const std::vector<std::pair<const char*, backend::QueryPlan>> queries = {
      {"a page", plan([](auto& p) { p.orders = {{FieldPath("n"), true}}; p.limit = 7; })},
      {"the whole collection", plan([](auto&) {})},
      {"filtered in memory", plan([](auto& p) {
         p.filters = {{FieldPath("meta.hidden"), backend::FilterOp::Equal, Value(false)}};
         p.orders = {{FieldPath("n"), false}};
         p.limit = 4;
       })},
      {"filtered in memory past a walk's first reading", plan([](auto& p) {
         p.filters = {{FieldPath("meta.hidden"), backend::FilterOp::Equal, Value(true)}};
         p.orders = {{FieldPath("n"), false}};
         p.limit = 6;
       })},
  };
  const std::vector<QString> paths{"shops/s1/bills/b04", "shops/s1/bills/none", "shops/s1/bills/b04"};
  const QStringList expectedPaths{"shops/s1/bills/b04", "shops/s1/bills/none (missing)", "shops/s1/bills/b04"};
  const auto allAgree = [&](const char* when) {
    for (const auto& [what, q] : queries) {
      EXPECT_EQ(pathsOf(await(store.runQueryStored(q))), pathsOf(await(store.runQuery(q, backend::Source::Server)).docs))
          << what << ", " << when;
    }
    EXPECT_EQ(pathsOf(await(store.getDocumentsStored(paths))), expectedPaths) << when;
    EXPECT_EQ(pathsOf(await(store.getDocuments(paths, backend::Source::Server))), expectedPaths) << when;
    EXPECT_EQ(await(store.getDocument(paths[0], backend::Source::Server)).data["n"], Value(4)) << when;
  };
  allAgree("at first");

  // The database's one thread is held: the page and the read still come.
  std::promise<void> letGo;
  QFuture<void> held = db->run([go = letGo.get_future().share()] { go.wait(); });
  std::optional<QStringList> page, read, decoded;
  auto reads = [&]() -> QCoro::Task<void> {
    QCoro::Task<std::vector<PostgresDocumentStore::StoredDocument>> p = store.runQueryStored(queries[0].second);
    page = pathsOf(co_await p);
    QCoro::Task<std::vector<DocumentSnapshot>> d = store.getDocuments(paths, backend::Source::Server);
    decoded = pathsOf(co_await d);
    QCoro::Task<std::vector<PostgresDocumentStore::StoredDocument>> r = store.getDocumentsStored(paths);
    read = pathsOf(co_await r);
  };
  QCoro::Task<void> running = reads();
  const bool whileHeld = zk::test::waitUntil([&] { return read.has_value(); });
  letGo.set_value();
  held.waitForFinished();
  ASSERT_TRUE(zk::test::waitUntil([&] { return read.has_value(); }));
  EXPECT_TRUE(whileHeld);
  EXPECT_EQ(*page, pathsOf(await(store.runQuery(queries[0].second, backend::Source::Server)).docs));
  EXPECT_EQ(*read, expectedPaths);
  EXPECT_EQ(*decoded, expectedPaths);

  // Every connection of the store's is cut, the change channel's aside (what
  // the rules read stays kept, so the reads are still tried on the loop).
  inspect("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
          " AND pid <> pg_backend_pid() AND query NOT LIKE 'LISTEN%'");
  allAgree("after the cut");

  // Both connections open and free, two reads go out on the loop while a new
  // listener's first answer is read on it, with a statement of the loop's
  // own: that statement finds a connection.
  {
    std::promise<void> opened;
    std::shared_future<void> bothOpen = opened.get_future().share();
    std::atomic<int> leased{0};
    std::vector<std::thread> openers;
    for (int i = 0; i < 2; ++i) {
      openers.emplace_back([&] {
        const PostgresDatabase::Lease lease = db->lease();
        if (++leased == 2) opened.set_value();
        bothOpen.wait();
      });
    }
    for (std::thread& t : openers) t.join();
  }
  int answered = 0;
  bool heard = false;
  auto aPage = [&]() -> QCoro::Task<void> {
    QCoro::Task<std::vector<PostgresDocumentStore::StoredDocument>> p = store.runQueryStored(queries[0].second);
    co_await p;
    ++answered;
  };
  QCoro::Task<void> first = aPage();
  QCoro::Task<void> second = aPage();
  const backend::ListenerRegistration listening =
      store.listenQuery(queries[0].second, [&](const QuerySnapshot&) { heard = true; }, [](const BackendException&) {});
  EXPECT_TRUE(zk::test::waitUntil([&] { return answered == 2 && heard; }));
}

// The document a shop's rules read on every call is kept between calls: it
// must be judged afresh once it changed, whether through this process, through
// another (heard on the change channel) or while that channel was lost.
TEST_F(PostgresStoreTest, WhatTheRulesReadIsJudgedAfreshOnceItChanged) {
  const auto db = PostgresDatabase::open(info);
  const auto otherProcess = PostgresDatabase::open(info);
  auto here = adminStore(db);
  auto there = adminStore(otherProcess);
  await(here->doc("shops/s1").set({{"owner", "u1"}}));
  await(here->doc("shops/s1/bills/b1").set({{"n", 1}}));
  auto owned = ownersStore(db);
  PostgresDocumentStore& store = *owned;
  backend::QueryPlan bills;
  bills.collectionPath = QStringLiteral("shops/s1/bills");
  // A change heard between the query and the read may judge them apart, so
  // a wait ends only once both agree.
  const auto judged = [&] {
    const bool query = errorCodeOf([&] { await(store.runQueryStored(bills)); }).isEmpty();
    const bool read = errorCodeOf([&] { await(store.getDocumentsStored({"shops/s1/bills/b1"})); }).isEmpty();
    return std::pair{query, read};
  };
  const auto allowed = [&] { return judged() == std::pair{true, true}; };
  const auto refused = [&] { return judged() == std::pair{false, false}; };
  const auto owner = [](const char* uid) { return ValueMap{{"owner", QString::fromLatin1(uid)}}; };

  ASSERT_TRUE(allowed());
  ASSERT_TRUE(allowed());
  await(here->doc("shops/s1").set(owner("u2")));
  EXPECT_TRUE(refused());  // at once: the change was made here
  await(there->doc("shops/s1").set(owner("u1")));
  EXPECT_TRUE(zk::test::waitUntil(allowed, 10000));
  await(there->doc("shops/s1").remove());
  EXPECT_TRUE(zk::test::waitUntil(refused, 10000));
  await(there->doc("shops/s1").set(owner("u1")));
  EXPECT_TRUE(zk::test::waitUntil(allowed, 10000));

  // This process's change channel is cut, and the change made meanwhile is
  // never heard; once the channel is back, it is read.
  inspect("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE 'LISTEN%'");
  await(there->doc("shops/s1").set(owner("u2")));
  EXPECT_TRUE(zk::test::waitUntil(refused, 10000));
}

TEST_F(PostgresStoreTest, ACommitWhoseConnectionIsCutIsRunAgainOnAFreshOneExactlyOnce) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  await(store->doc("counters/bills").set({{"next", 7}}));

  // Half-way through the commit's writes, the server ends the session.
  bool cut = false;
  db->setCommitStepHook([&](int written) {
    if (cut || written != 1) return;
    cut = true;
    inspect("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
  });
  const std::int64_t number = await(store->runTransaction([&](Transaction& tx) -> QCoro::Task<std::int64_t> {
    const DocumentSnapshot counter = co_await tx.get(store->doc("counters/bills"));
    const std::int64_t n = counter.data["next"].toInt();
    tx.update(store->doc("counters/bills"), {{"next", n + 1}});
    tx.set(store->doc(QStringLiteral("bills/b%1").arg(n)), {{"number", n}});
    co_return n;
  }));
  db->setCommitStepHook({});
  EXPECT_TRUE(cut);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(await(store->doc("counters/bills").get()).data["next"], Value(8));
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_documents WHERE parent = 'bills'").int8(0, 0), 1);
}

TEST_F(PostgresStoreTest, AServerKilledMidCommitLeavesNothingAndTheRetrySucceeds) {
  test::PostgresCluster own;  // this test crashes its server
  useCluster(own);
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  await(store->doc("counters/bills").set({{"next", 1}}));

  const auto finalise = [&]() -> QCoro::Task<void> {
    co_await store->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      const DocumentSnapshot counter = co_await tx.get(store->doc("counters/bills"));
      const std::int64_t n = counter.data["next"].toInt();
      tx.update(store->doc("counters/bills"), {{"next", n + 1}});
      tx.set(store->doc(QStringLiteral("bills/b%1").arg(n)), {{"number", n}});
    });
  };
  db->setCommitStepHook([&](int written) {
    if (written == 1) own.killServer();
  });
  EXPECT_EQ(errorCodeOf([&] { await(finalise()); }), ErrorCode::Unavailable);
  db->setCommitStepHook({});

  own.start();  // crash recovery
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_documents WHERE parent = 'bills'").int8(0, 0), 0);
  EXPECT_EQ(await(store->doc("counters/bills").get()).data["next"], Value(1));

  await(finalise());  // the same store, connected again
  EXPECT_EQ(await(store->doc("counters/bills").get()).data["next"], Value(2));
  EXPECT_TRUE(await(store->doc("bills/b1").get()).exists);

  // A listener of this process hears another process's commits again once
  // the change channel is back.
  std::vector<DocumentSnapshot> seen;
  backend::ListenerRegistration reg =
      store->doc("bills/b1").onSnapshot([&](const DocumentSnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1; }));
  const auto otherProcess = PostgresDatabase::open(info);
  await(adminStore(otherProcess)->doc("bills/b1").update({{"paid", true}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2; }, 5000));
  EXPECT_EQ(seen[1].data["paid"], Value(true));
}

// Two server processes commit transactions over the same documents at once:
// the first is held inside its SQL transaction (after its first write) while
// the second commits, so that each outcome must come from the commits'
// isolation, never from their timing. Whatever the second does meanwhile
// (waits, or is refused and tried again), the result is that of one commit
// after the other.
TEST_F(PostgresStoreTest, CommitsOfTwoProcessesOverTheSameDocumentsEndAsIfOneCameAfterTheOther) {
  struct Case {
    const char* what;
    // The transaction of process 0 or 1.
    std::function<QCoro::Task<void>(PostgresDocumentStore&, int)> body;
    std::function<void(PostgresDocumentStore&)> expect;
  };
  const std::vector<Case> cases = {
      {"both raise one counter: neither raise is lost",
       [](PostgresDocumentStore& s, int who) -> QCoro::Task<void> {
         const auto raise = [&s, who](Transaction& tx) -> QCoro::Task<void> {
           QCoro::Task<DocumentSnapshot> reading = tx.get(s.doc("counters/bills"));
           const DocumentSnapshot counter = co_await reading;
           tx.update(s.doc("counters/bills"), {{"next", counter.data["next"].toInt() + 1}});
           tx.set(s.doc(QStringLiteral("bills/by%1").arg(who)), {{"number", counter.data["next"].toInt()}});
         };
         QCoro::Task<void> run = s.runTransaction(raise);
         co_await run;
       },
       [](PostgresDocumentStore& s) {
         EXPECT_EQ(await(s.doc("counters/bills").get()).data["next"].toInt(), 3);
         EXPECT_NE(await(s.doc("bills/by0").get()).data["number"].toInt(),
                   await(s.doc("bills/by1").get()).data["number"].toInt());
       }},
      {"each writes the document the other read while it was missing: one sees the other's",
       [](PostgresDocumentStore& s, int who) -> QCoro::Task<void> {
         const QString mine = QStringLiteral("guards/g%1").arg(who);
         const QString other = QStringLiteral("guards/g%1").arg(1 - who);
         const auto guard = [&s, mine, other](Transaction& tx) -> QCoro::Task<void> {
           QCoro::Task<DocumentSnapshot> reading = tx.get(s.doc(other));
           const DocumentSnapshot seen = co_await reading;
           tx.set(s.doc(mine), {{"sawTheOther", seen.exists}});
         };
         QCoro::Task<void> run = s.runTransaction(guard);
         co_await run;
       },
       [](PostgresDocumentStore& s) {
         const bool first = await(s.doc("guards/g0").get()).data["sawTheOther"].toBool();
         const bool second = await(s.doc("guards/g1").get()).data["sawTheOther"].toBool();
         EXPECT_TRUE(first || second);
         EXPECT_FALSE(first && second);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useCluster(test::sharedPostgres());  // a fresh database for each case
    const auto held = PostgresDatabase::open(info);
    const auto other = PostgresDatabase::open(info);
    auto heldStore = adminStore(held);
    auto otherStore = adminStore(other);
    await(heldStore->doc("counters/bills").set({{"next", 1}}));

    HeldCommit hold(*held);
    bool firstDone = false;
    bool secondDone = false;
    std::exception_ptr firstFailure;
    std::exception_ptr secondFailure;
    QCoro::Task<void> first = finish(c.body(*heldStore, 0), &firstDone, &firstFailure);
    ASSERT_TRUE(zk::test::waitUntil([&] { return hold.holding(); }, 30'000));
    QCoro::Task<void> second = finish(c.body(*otherStore, 1), &secondDone, &secondFailure);
    // The second either ends or waits for a lock the first holds.
    ASSERT_TRUE(zk::test::waitUntil([&] { return secondDone || waitsForALock(); }, 30'000));
    hold.letGo();
    ASSERT_TRUE(zk::test::waitUntil([&] { return firstDone && secondDone; }, 30'000));
    held->setCommitStepHook({});
    EXPECT_FALSE(firstFailure);
    EXPECT_FALSE(secondFailure);
    c.expect(*otherStore);
  }
}

// The document a commit's rules judge by is locked for the commit, whether
// the rules read it with a statement of their own (a store's first commit) or
// the commit read it in its first round (the store's later commits, once it
// knows what its rules read): a change to it through another process waits
// for the commit's end, and the next commit judges by the change.
TEST_F(PostgresStoreTest, WhatACommitsRulesReadStaysAsJudgedUntilItCommits) {
  const auto held = PostgresDatabase::open(info);
  const auto other = PostgresDatabase::open(info);
  auto admin = adminStore(other);
  const auto owner = [](const char* uid) { return ValueMap{{"owner", QString::fromLatin1(uid)}}; };
  await(admin->doc("shops/s1").set(owner("u1")));
  PostgresDocumentStore::Options o;
  o.rules.allowWrite("shops/{s}/bills/{b}", [](const backend::AccessRequest& r, const backend::RuleParams& params) {
    const ValueMap* shop = r.getDocument("shops/" + params.value(QStringLiteral("s")));
    return shop && shop->value("owner").toString() == r.uid;
  });
  PostgresDocumentStore store(held, std::move(o));
  store.setCurrentUserProvider([] { return QStringLiteral("u1"); });

  for (int bill = 1; bill <= 3; ++bill) {
    SCOPED_TRACE(bill);
    HeldCommit hold(*held);
    bool written = false;
    bool changed = false;
    std::exception_ptr writeFailure;
    std::exception_ptr changeFailure;
    QCoro::Task<void> writing =
        finish(store.doc(QStringLiteral("shops/s1/bills/b%1").arg(bill)).set({{"n", bill}}), &written, &writeFailure);
    ASSERT_TRUE(zk::test::waitUntil([&] { return hold.holding(); }, 30'000));
    QCoro::Task<void> changing = finish(admin->doc("shops/s1").set(owner("u2")), &changed, &changeFailure);
    EXPECT_TRUE(zk::test::waitUntil([&] { return waitsForALock(); }, 30'000));
    EXPECT_FALSE(changed);
    hold.letGo();
    ASSERT_TRUE(zk::test::waitUntil([&] { return written && changed; }, 30'000));
    held->setCommitStepHook({});
    EXPECT_FALSE(writeFailure);
    EXPECT_FALSE(changeFailure);
    EXPECT_EQ(errorCodeOf([&] { await(store.doc("shops/s1/bills/refused").set({{"n", 0}})); }), ErrorCode::PermissionDenied);
    await(admin->doc("shops/s1").set(owner("u1")));
  }
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_documents WHERE parent = 'shops/s1/bills'").int8(0, 0), 3);
}

// The server's commit of a program's transaction judges the reads the
// program names as reads of the documents under the commit's locks: one it
// may not make is refused whatever its revision (so that no revision of such
// a document can be guessed), a changed one leaves everything unwritten, and
// a record already kept is answered in place of the commit.
TEST_F(PostgresStoreTest, AClientsCommitJudgesItsReadsUnderTheLocksAndAnswersAKeptRecord) {
  const auto db = PostgresDatabase::open(info);
  auto admin = adminStore(db);
  await(admin->doc("shops/s1").set({{"owner", "u1"}}));
  await(admin->doc("shops/s2").set({{"owner", "u2"}}));
  await(admin->doc("shops/s1/bills/b1").set({{"n", 1}}));
  await(admin->doc("shops/s2/bills/b1").set({{"n", 1}}));
  PostgresDocumentStore::Options o;
  const auto owns = [](const backend::AccessRequest& r, const backend::RuleParams& params) {
    const ValueMap* shop = r.getDocument("shops/" + params.value(QStringLiteral("s")));
    return shop && shop->value("owner").toString() == r.uid;
  };
  o.rules.allowRead("shops/{s}/bills/{b}", owns);
  o.rules.allowWrite("shops/{s}/bills/{b}", owns);
  PostgresDocumentStore store(db, std::move(o));
  store.setCurrentUserProvider([] { return QStringLiteral("u1"); });
  const auto revisionOf = [&](const char* path) { return await(admin->doc(path).get()).revision; };
  const backend::WriteOp write{backend::WriteOp::Kind::Set, QStringLiteral("shops/s1/bills/new"), ValueMap{{"n", 9}}};
  const QString record = QStringLiteral("users/u1/zk_commit_replies/k");

  struct Case {
    const char* what;
    std::vector<Transaction::Read> reads;
    QString code;  // empty: answered
    bool committed;
  };
  const std::vector<Case> cases = {
      {"another shop's bill, at its revision", {{"shops/s2/bills/b1", revisionOf("shops/s2/bills/b1")}},
       ErrorCode::PermissionDenied, false},
      {"another shop's bill, at a guess", {{"shops/s2/bills/b1", 1}}, ErrorCode::PermissionDenied, false},
      {"its own bill, changed since", {{"shops/s1/bills/b1", revisionOf("shops/s1/bills/b1") - 1}}, {}, false},
      {"its own bill and a missing one, as read",
       {{"shops/s1/bills/b1", revisionOf("shops/s1/bills/b1")}, {"shops/s1/bills/none", 0}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostgresDocumentStore::ClientCommit commit{c.reads, {write}, record, ValueMap{{"answer", "done"}}};
    bool committed = false;
    EXPECT_EQ(errorCodeOf([&] { committed = await(store.commitForClient(commit)).committed; }), c.code);
    EXPECT_EQ(committed, c.committed);
    EXPECT_EQ(await(admin->doc("shops/s1/bills/new").get()).exists, c.committed);
    EXPECT_EQ(await(admin->doc(record).get()).exists, c.committed);
  }

  // The record is there now: the same commit again writes nothing.
  await(admin->doc("shops/s1/bills/new").remove());
  PostgresDocumentStore::ClientCommit again{cases.back().reads, {write}, record, ValueMap{{"answer", "other"}}};
  const PostgresDocumentStore::ClientCommitted repeat = await(store.commitForClient(again));
  EXPECT_FALSE(repeat.committed);
  ASSERT_TRUE(repeat.record);
  EXPECT_EQ(repeat.record->data["answer"], Value("done"));
  EXPECT_FALSE(await(admin->doc("shops/s1/bills/new").get()).exists);
}

TEST_F(PostgresStoreTest, InputTheDatabaseCannotHoldIsRefusedWithClearCodes) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  await(store->doc("items/a").set({{"n", 1}}));
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const QString longId(2000, QLatin1Char('x'));

  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"NUL in a document path", [&] { await(store->doc(QStringLiteral("items/") + nul).get()); }},
      {"NUL in a written path", [&] { await(store->doc(QStringLiteral("items/") + nul).set({{"n", 1}})); }},
      {"overlong path", [&] { await(store->doc(QStringLiteral("items/") + longId).set({{"n", 1}})); }},
      {"NUL in a collection path", [&] { await(store->collection(nul).get()); }},
      {"collection group with a slash", [&] { await(store->collectionGroup("a/b").get()); }},
      {"NUL in a field name", [&] { await(store->doc("items/b").set({{nul, 1}})); }},
      {"NUL in a filtered field", [&] { await(store->collection("items").where(FieldPath(nul), "==", 1).get()); }},
      {"cursor longer than the orderings",
       [&] { await(store->collection("items").orderBy("n").startAfter(ValueList{1, 2, 3}).get()); }},
      {"odd document path", [&] { await(store->doc("items").get()); }},
  };
  for (const auto& [what, call] : cases) EXPECT_EQ(errorCodeOf(call), ErrorCode::InvalidArgument) << what;

  // The store still works, and nothing of the refused writes is there.
  EXPECT_EQ(await(store->collection("items").count()), 1);
  // A NUL inside a string value is data like any other.
  await(store->doc("items/c").set({{"s", nul}}));
  EXPECT_EQ(await(store->doc("items/c").get()).data["s"], Value(nul));
}

TEST_F(PostgresStoreTest, TheDataColumnKeepsIntegersDoublesAndMicroseconds) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  await(store->doc("items/a").set({{"count", 3},
                                   {"price", 3.0},
                                   {"at", Timestamp{1714538730, 123456000}},
                                   {"big", std::int64_t{9007199254740993}},
                                   {"tag", ValueMap{{"$double", "not a tag"}}}}));
  const pg::Result r = inspect(
      "SELECT (data->'count')::text, (data->'price'->'$double')::text, (data->'at'->'$timestamp')::text,"
      " (data->'big')::text, (data->'tag'->'$map'->>'$double'), jsonb_typeof(data->'count') FROM zk_documents"
      " WHERE path = 'items/a'");
  ASSERT_EQ(r.rows(), 1);
  EXPECT_EQ(r.text(0, 0), "3");
  EXPECT_EQ(r.text(0, 1), "3");
  EXPECT_EQ(r.text(0, 2), "1714538730123456");
  EXPECT_EQ(r.text(0, 3), "9007199254740993");
  EXPECT_EQ(r.text(0, 4), "not a tag");
  EXPECT_EQ(r.text(0, 5), "number");
}

TEST_F(PostgresStoreTest, LimitedWalksStayExactWhenKeysTieOrTheMatcherRejects) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  // Names longer than an index key: the index sees them all as equal, only
  // their ends differ. Every third document is hidden by a nested flag that
  // only the in-memory matcher reads.
  const QString prefix(300, QLatin1Char('p'));
  backend::WriteBatch batch = store->batch();
  for (int i = 0; i < 60; ++i) {
    batch.set(store->doc(QStringLiteral("long/d%1").arg(i, 2, 10, QLatin1Char('0'))),
              {{"name", prefix + QStringLiteral("%1").arg(59 - i, 2, 10, QLatin1Char('0'))},
               {"meta", ValueMap{{"hidden", i % 3 == 0}}}});
  }
  await(batch.commit());

  QStringList expected;
  for (int i = 59; i >= 0; --i) {
    if (i % 3 != 0) expected << QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
  }
  const backend::Query q = store->collection("long").where("meta.hidden", "==", false).orderBy("name").limit(5);
  QStringList paged;
  std::optional<DocumentSnapshot> cursor;
  for (;;) {
    const QuerySnapshot page = await((cursor ? q.startAfter(*cursor) : q).get());
    for (const auto& d : page.docs) paged << d.id;
    if (page.size() < 5) break;
    cursor = page.docs.back();
  }
  EXPECT_EQ(paged, expected);
  EXPECT_EQ(await(store->collection("long").orderBy("name", true).limit(3).get()).docs.at(0).id, "d00");
}

// A page walked along its ordering's index takes each candidate's key from
// the index where it holds it whole, and from the record where it does not
// (long texts, lists, maps): either way the page is in the store's order,
// ties broken by name, and a second ordering still read from the records.
TEST_F(PostgresStoreTest, PagesOrderByTheIndexKeyOrTheRecordAlike) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  const QString longText(400, QLatin1Char('t'));
  const std::vector<Value> values{Value(3),        Value(1.5),       Value(3),           Value(),
                                  Value(true),     Value("b"),       Value(longText + "b"), Value(longText + "a"),
                                  Value::list({2}), Value::list({1}), Value(ValueMap{{"k", 1}}), Value(3.0)};
  backend::WriteBatch batch = store->batch();
  for (size_t i = 0; i < values.size(); ++i) {
    batch.set(store->doc(QStringLiteral("mixed/m%1").arg(i, 2, 10, QLatin1Char('0'))),
              {{"v", values[i]}, {"w", static_cast<std::int64_t>(i % 4)}});
  }
  batch.set(store->doc("mixed/without"), {{"w", 0}});
  await(batch.commit());

  // The expected order from the sort keys themselves.
  std::vector<std::pair<QByteArray, QString>> byKey;
  for (size_t i = 0; i < values.size(); ++i) {
    const QString id = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
    byKey.emplace_back(backend::store::sortKey(values[i]), id);
  }
  std::sort(byKey.begin(), byKey.end());
  QStringList ascending;
  for (const auto& [key, id] : byKey) ascending << id;
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());

  const backend::CollectionReference c = store->collection("mixed");
  for (int limit : {1, 3, 5, 12, 20}) {
    SCOPED_TRACE(limit);
    QStringList up, down;
    for (const auto& d : await(c.orderBy("v").limit(limit).get()).docs) up << d.id;
    for (const auto& d : await(c.orderBy("v", true).limit(limit).get()).docs) down << d.id;
    EXPECT_EQ(up, ascending.mid(0, limit));
    EXPECT_EQ(down, descending.mid(0, limit));
  }
  // The three equal numbers (3, 3 and 3.0) ordered by w, descending, then by name.
  QStringList threes;
  for (const auto& d : await(c.where("v", "==", 3).orderBy("v").orderBy("w", true).get()).docs) threes << d.id;
  EXPECT_EQ(threes, (QStringList{"m11", "m02", "m00"}));
  // Behind the map, the two lists and the three texts, the same numbers by w.
  QStringList nine;
  for (const auto& d : await(c.orderBy("v", true).orderBy("w").limit(9).get()).docs) nine << d.id;
  EXPECT_EQ(nine.mid(6), (QStringList{"m00", "m02", "m11"}));
}

// A page's statement is prepared and keeps one plan for every collection:
// that plan walks the ordering's index to the page's limit, for a collection
// of thousands as for one of three, and the pages it finds are the right ones.
TEST_F(PostgresStoreTest, PreparedPagesKeepTheirIndexWalkOverCollectionsOfVeryDifferentSizes) {
  const auto db = PostgresDatabase::open(info);
  auto store = adminStore(db);
  for (int chunk = 0; chunk < 5; ++chunk) {
    backend::WriteBatch batch = store->batch();
    for (int i = chunk * 400; i < (chunk + 1) * 400; ++i) {
      batch.set(store->doc(QStringLiteral("businesses/big/bills/x%1").arg(i, 4, 10, QLatin1Char('0'))),
                {{"createdAt", Timestamp{1'700'000'000 + i, 0}}, {"n", i}});
    }
    await(batch.commit());
  }
  for (int i = 0; i < 3; ++i) {
    await(store->doc(QStringLiteral("businesses/small/bills/y%1").arg(i)).set({{"createdAt", Timestamp{1'600'000'000 + i, 0}}}));
  }
  inspect("ANALYZE");

  for (const char* collection : {"businesses/small/bills", "businesses/big/bills"}) {
    SCOPED_TRACE(collection);
    const backend::CollectionReference c = store->collection(collection);
    for (const backend::Query& page : {c.orderBy("createdAt", true).limit(25), c.orderBy(FieldPath::documentId()).limit(25)}) {
      // Run often enough for the database to have settled on its plan.
      for (int i = 0; i < 8; ++i) await(page.get());
      const QString plan = store->explain(page.queryPlan());
      EXPECT_TRUE(plan.contains("Index")) << plan.toStdString();
      EXPECT_FALSE(plan.contains("Sort")) << plan.toStdString();
      EXPECT_FALSE(plan.contains("Seq Scan")) << plan.toStdString();
    }
  }
  const QuerySnapshot newest = await(store->collection("businesses/big/bills").orderBy("createdAt", true).limit(25).get());
  ASSERT_EQ(newest.size(), 25);
  EXPECT_EQ(newest.docs.front().id, "x1999");
  EXPECT_EQ(newest.docs.back().id, "x1975");
  const QuerySnapshot next =
      await(store->collection("businesses/big/bills").orderBy("createdAt", true).limit(25).startAfter(newest.docs.back()).get());
  ASSERT_EQ(next.size(), 25);
  EXPECT_EQ(next.docs.front().id, "x1974");
  const QuerySnapshot small = await(store->collection("businesses/small/bills").orderBy("createdAt", true).limit(25).get());
  ASSERT_EQ(small.size(), 3);
  EXPECT_EQ(small.docs.front().id, "y2");
  // Documents named by id are read by their paths, whatever the collection.
  const QuerySnapshot named = await(
      store->collection("businesses/big/bills").where(FieldPath::documentId(), "in", Value::list({"x0007", "x1500"})).get());
  ASSERT_EQ(named.size(), 2);
  EXPECT_EQ(named.docs[1].data["n"].toInt(), 1500);
}

TEST_F(PostgresStoreTest, DeclaredCompositeIndexesExistAreFilledAndServeTheirQueries) {
  // Documents written before any index was declared...
  {
    const auto bare = PostgresDatabase::open(info, backend::IndexDeclarations());
    auto store = adminStore(bare);
    for (int chunk = 0; chunk < 6; ++chunk) {
      backend::WriteBatch batch = store->batch();
      for (int i = chunk * 400; i < (chunk + 1) * 400; ++i) {
        batch.set(store->doc(QStringLiteral("businesses/b1/bills/x%1").arg(i, 4, 10, QLatin1Char('0'))),
                  {{"isDeleted", i % 10 == 0},
                   {"paymentStatus", i % 3 == 0 ? "paid" : i % 3 == 1 ? "unpaid" : "partial"},
                   {"createdAt", Timestamp{1'700'000'000 + i, 0}},
                   {"grandTotal", i * 1.5}});
      }
      await(batch.commit());
    }
  }
  // ...are in the indexes once a process that declares them opens the database.
  const auto db = PostgresDatabase::open(info);
  const std::int64_t declared = static_cast<std::int64_t>(backend::IndexDeclarations::baseline().all().size());
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_composite_defs").int8(0, 0), declared);
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('zk_composite_keys_by_parent',"
                    " 'zk_composite_keys_by_path')").int8(0, 0), 2);
  auto store = adminStore(db);
  // A key longer than an index entry can hold is kept, and still found.
  const QString longName(3000, QLatin1Char('n'));
  await(store->doc("businesses/b1/bills/long").set(
      {{"isDeleted", false}, {"customerNameSearch", longName}, {"createdAt", Timestamp{1'800'000'000, 0}}}));
  await(store->doc("businesses/b1/bills/x0001").update({{"isDeleted", true}}));
  inspect("ANALYZE");

  const backend::Query page =
      store->collection("businesses/b1/bills").where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  const QString plan = store->explain(page.queryPlan());
  EXPECT_TRUE(plan.contains("zk_composite_keys_by_parent")) << plan.toStdString();
  const QuerySnapshot first = await(page.get());
  ASSERT_EQ(first.size(), 25);
  EXPECT_EQ(first.docs[0].id, "long");
  EXPECT_EQ(first.docs[1].id, "x2399");
  const QuerySnapshot next = await(page.startAfter(first.docs.back()).get());
  ASSERT_EQ(next.size(), 25);
  EXPECT_GT(first.docs.back().data["createdAt"].toTimestamp().toMicros(), next.docs.front().data["createdAt"].toTimestamp().toMicros());
  QSet<QString> deleted;
  for (const QuerySnapshot* s : {&first, &next}) {
    for (const auto& d : s->docs) {
      if (d.data["isDeleted"].toBool()) deleted << d.id;
    }
  }
  EXPECT_TRUE(deleted.isEmpty());
  // The updated document left the index range it was in.
  const QuerySnapshot oldest = await(
      store->collection("businesses/b1/bills").where("isDeleted", "==", false).orderBy("createdAt").limit(3).get());
  ASSERT_EQ(oldest.size(), 3);
  EXPECT_EQ(oldest.docs[0].id, "x0002");
  EXPECT_EQ(await(store->collection("businesses/b1/bills")
                      .where("isDeleted", "==", false)
                      .orderBy("customerNameSearch")
                      .limit(2)
                      .get())
                .docs.at(0)
                .id,
            "long");
  // An "in" walks one range per key, merged in the query's order.
  const QuerySnapshot owing = await(store->collection("businesses/b1/bills")
                                        .where("isDeleted", "==", false)
                                        .where("paymentStatus", "in", ValueList{"unpaid", "partial"})
                                        .orderBy("createdAt", true)
                                        .limit(4)
                                        .get());
  QStringList owingIds;
  for (const auto& d : owing.docs) owingIds << d.id;
  EXPECT_EQ(owingIds, (QStringList{"x2399", "x2398", "x2396", "x2395"}));
  // Deleting a document takes its keys with it.
  await(store->doc("businesses/b1/bills/long").remove());
  EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_composite_keys WHERE path = 'businesses/b1/bills/long'").int8(0, 0), 0);
}


// Where the SQL decides a query's filters (a declared composite index, the
// key index's exact keys), its rows are not read again to judge them, and a
// walk of one composite range is taken in the order it comes. The answers
// stay those of the embedded store, page by page, over values of every kind
// in the indexed fields: missing ones, other types, ties (1 and 1.0), and
// texts long enough that the composite keys are cut.
TEST_F(PostgresStoreTest, PagesTheSqlDecidesAnswerAsTheEmbeddedStoreDoes) {
  const auto db = PostgresDatabase::open(info);
  auto postgres = adminStore(db);
  QTemporaryDir dir;
  backend::EmbeddedDocumentStore::Options eo;
  eo.dataFolder = dir.path();
  eo.uncheckedAdminAccess = true;
  backend::EmbeddedDocumentStore embedded(std::move(eo));

  const QString longName(2100, QLatin1Char('n'));
  const std::vector<Value> deleted{Value(false), Value(false), Value(false), Value(true), Value(), Value("false"), Value(0)};
  const std::vector<Value> times{Value(Timestamp{1'700'000'000, 0}), Value(Timestamp{1'700'000'100, 0}), Value(5),
                                 Value("2024"), Value(Timestamp{1'700'000'100, 0})};
  const std::vector<Value> totals{Value(1), Value(1.0), Value(2.5), Value(-3)};
  for (backend::DocumentStore* store : std::initializer_list<backend::DocumentStore*>{postgres.get(), &embedded}) {
    backend::WriteBatch batch = store->batch();
    for (int i = 0; i < 70; ++i) {
      ValueMap bill{{"isDeleted", deleted[static_cast<size_t>(i) % deleted.size()]},
                    {"paymentStatus", i % 3 == 0 ? "paid" : i % 3 == 1 ? "unpaid" : "partial"},
                    {"grandTotal", totals[static_cast<size_t>(i) % totals.size()]},
                    {"customerId", i % 4 == 0 ? "c1" : "c2"},
                    {"customerNameSearch", i % 5 == 0 ? longName + QString::number(70 - i) : QStringLiteral("n%1").arg(i % 9)}};
      if (i % 11 != 10) bill.insert("createdAt", times[static_cast<size_t>(i) % times.size()]);
      batch.set(store->doc(QStringLiteral("businesses/b1/bills/x%1").arg(i, 2, 10, QLatin1Char('0'))), bill);
      // A collection whose every field is in the key index.
      batch.set(store->doc(QStringLiteral("items/i%1").arg(i, 2, 10, QLatin1Char('0'))),
                {{"kind", i % 3 == 0 ? Value("a") : i % 3 == 1 ? Value(longName + (i % 2 ? "x" : "y")) : Value(1)},
                 {"at", times[static_cast<size_t>(i) % times.size()]},
                 {"n", i % 7}});
    }
    await(batch.commit());
  }

  using Shape = std::function<backend::Query(backend::DocumentStore&)>;
  const auto bills = [](backend::DocumentStore& s) { return s.collection("businesses/b1/bills").where("isDeleted", "==", false); };
  const std::vector<std::pair<const char*, Shape>> queries{
      {"newest", [&](auto& s) { return bills(s).orderBy("createdAt", true); }},
      {"oldest", [&](auto& s) { return bills(s).orderBy("createdAt"); }},
      {"since", [&](auto& s) { return bills(s).where("createdAt", ">=", Timestamp{1'700'000'000, 0}).orderBy("createdAt", true); }},
      {"before", [&](auto& s) { return bills(s).where("createdAt", "<", Timestamp{1'700'000'100, 0}).orderBy("createdAt"); }},
      {"owing", [&](auto& s) { return bills(s).where("paymentStatus", "in", ValueList{"unpaid", "partial"}).orderBy("createdAt", true); }},
      {"by status", [&](auto& s) { return bills(s).where("paymentStatus", "==", "paid").orderBy("grandTotal", true); }},
      {"by amount", [&](auto& s) { return bills(s).orderBy("grandTotal"); }},
      {"by long name", [&](auto& s) { return bills(s).orderBy("customerNameSearch"); }},
      {"by long name, last", [&](auto& s) { return bills(s).orderBy("customerNameSearch", true); }},
      {"a customer's", [](auto& s) { return s.collection("businesses/b1/bills").where("customerId", "==", "c1").orderBy("createdAt", true); }},
      // A declared index walks these, but what they leave out is the matcher's to judge.
      {"not then", [&](auto& s) { return bills(s).where("createdAt", "!=", Timestamp{1'700'000'100, 0}).orderBy("createdAt", true); }},
      {"not these amounts", [&](auto& s) { return bills(s).where("grandTotal", "not-in", ValueList{1, -3}).orderBy("grandTotal"); }},
      {"not paid", [&](auto& s) { return bills(s).where("paymentStatus", "!=", "paid").orderBy("paymentStatus").orderBy("createdAt"); }},
      {"other customers'", [&](auto& s) {
         return bills(s).where("customerId", "not-in", ValueList{"c1"}).orderBy("customerId", true).orderBy("createdAt", true);
       }},
      {"a kind", [](auto& s) { return s.collection("items").where("kind", "==", "a").orderBy("at", true); }},
      {"kinds", [](auto& s) { return s.collection("items").where("kind", "in", ValueList{"a", 1}).orderBy("at"); }},
      {"a long kind", [&](auto& s) { return s.collection("items").where("kind", "==", longName + "x").orderBy("at", true); }},
      {"a kind by n", [](auto& s) { return s.collection("items").where("kind", "==", "a").orderBy("n").orderBy("at", true); }},
  };
  const auto idsOf = [](const std::vector<DocumentSnapshot>& docs) {
    std::string ids;
    for (const DocumentSnapshot& d : docs) ids += d.id.toStdString() + ' ';
    return ids;
  };
  for (const auto& [name, shape] : queries) {
    SCOPED_TRACE(name);
    EXPECT_EQ(idsOf(await(shape(*postgres).get()).docs), idsOf(await(shape(embedded).get()).docs));
    for (int limit : {1, 4, 25}) {
      SCOPED_TRACE(limit);
      // Page after page, each from the last one's end.
      const auto pages = [&](backend::DocumentStore& s, bool stored) {
        std::string all;
        std::optional<DocumentSnapshot> cursor;
        for (int page = 0; page < 80; ++page) {
          const backend::Query q = cursor ? shape(s).limit(limit).startAfter(*cursor) : shape(s).limit(limit);
          const std::vector<DocumentSnapshot> docs = await(q.get()).docs;
          if (stored) {
            QStringList paths;
            for (const auto& d : await(postgres->runQueryStored(q.queryPlan()))) paths << d.path;
            QStringList expected;
            for (const DocumentSnapshot& d : docs) expected << d.path;
            EXPECT_EQ(paths.join(' ').toStdString(), expected.join(' ').toStdString());
          }
          all += idsOf(docs);
          if (static_cast<int>(docs.size()) < limit) break;
          cursor = docs.back();
        }
        return all;
      };
      EXPECT_EQ(pages(*postgres, true), pages(embedded, false));
      EXPECT_EQ(idsOf(await(shape(*postgres).limitToLast(limit).get()).docs),
                idsOf(await(shape(embedded).limitToLast(limit).get()).docs));
    }
  }
}

// A collection with a field list keeps keys of its listed fields only; the
// keys of a database written under another list follow the one it is opened
// with, and queries on any field give the same answers whatever is listed.
TEST_F(PostgresStoreTest, FieldListsDecideWhichKeysAreKeptAndQueriesStayExact) {
  {
    const auto bare = PostgresDatabase::open(info, backend::IndexDeclarations());
    auto store = adminStore(bare);
    backend::WriteBatch batch = store->batch();
    for (int i = 0; i < 40; ++i) {
      batch.set(store->doc(QStringLiteral("shops/s1/bills/b%1").arg(i, 2, 10, QLatin1Char('0'))),
                {{"createdAt", Timestamp{1'700'000'000 + i, 0}},
                 {"grandTotal", (i * 7 % 40) * 1.5},
                 {"paymentMode", i % 3 ? "cash" : "upi"},
                 {"tags", ValueList{QStringLiteral("t%1").arg(i % 4)}}});
    }
    batch.set(store->doc("shops/s1/notes/n1"), {{"text", "kept whole"}});
    await(batch.commit());
  }
  const auto keyedFields = [&](const char* collection) {
    const pg::Result r = inspect("SELECT DISTINCT field FROM zk_field_keys WHERE collection_id = $1 ORDER BY field",
                                 pg::Params().text(QString::fromLatin1(collection)));
    QStringList fields;
    for (int i = 0; i < r.rows(); ++i) fields << r.text(i, 0);
    return fields;
  };
  const auto ids = [](const QuerySnapshot& s) {
    QStringList out;
    for (const auto& d : s.docs) out << d.id;
    return out;
  };
  // The same answers under every list (computed from the data above).
  const auto expectAnswers = [&](backend::DocumentStore& store) {
    const auto bills = store.collection("shops/s1/bills");
    EXPECT_EQ(ids(await(bills.orderBy("grandTotal", true).limit(3).get())), (QStringList{"b17", "b34", "b11"}));
    EXPECT_EQ(ids(await(bills.where("grandTotal", ">=", 57.0).orderBy("grandTotal").get())),
              (QStringList{"b34", "b17"}));
    EXPECT_EQ(ids(await(bills.where("paymentMode", "==", "upi").orderBy("createdAt", true).limit(2).get())),
              (QStringList{"b39", "b36"}));
    EXPECT_EQ(await(bills.where("tags", "array-contains", "t1").get()).size(), 10);
    EXPECT_EQ(await(bills.where("paymentMode", "==", "cash").count()), 26);
    EXPECT_EQ(await(store.collection("shops/s1/notes").where("text", "==", "kept whole").get()).size(), 1);
  };

  backend::IndexDeclarations narrow;
  narrow.indexFields("bills", {"createdAt"});
  {
    const auto db = PostgresDatabase::open(info, narrow);
    EXPECT_EQ(keyedFields("bills"), (QStringList{"createdAt"}));
    EXPECT_EQ(keyedFields("notes"), (QStringList{"text"}));
    auto store = adminStore(db);
    expectAnswers(*store);
    // A new write keeps the listed field's key alone.
    await(store->doc("shops/s1/bills/b05").update({{"grandTotal", 1.5}, {"paymentMode", "upi"}}));
    await(store->doc("shops/s1/bills/b05").update({{"grandTotal", 52.5}, {"paymentMode", "cash"}}));
    EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_field_keys WHERE path = 'shops/s1/bills/b05'").int8(0, 0), 1);
  }
  backend::IndexDeclarations wider;
  wider.indexFields("bills", {"createdAt", "grandTotal"});
  {
    // Keys the narrower list left out are written again from the documents.
    const auto db = PostgresDatabase::open(info, wider);
    EXPECT_EQ(keyedFields("bills"), (QStringList{"createdAt", "grandTotal"}));
    EXPECT_EQ(inspect("SELECT COUNT(*) FROM zk_field_keys WHERE collection_id = 'bills'").int8(0, 0), 80);
    expectAnswers(*adminStore(db));
  }
  {
    // Without a list every field is keyed again.
    const auto db = PostgresDatabase::open(info, backend::IndexDeclarations());
    EXPECT_EQ(keyedFields("bills"), (QStringList{"createdAt", "grandTotal", "paymentMode", "tags"}));
    expectAnswers(*adminStore(db));
  }
}

}  // namespace
}  // namespace zk::server
