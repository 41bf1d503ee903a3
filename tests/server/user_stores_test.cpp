// The server's per-user stores past their limit: the least recently used is
// let go, never one a call or a listener still holds.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../platform/backend/store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "server/store_backing.h"
#include "server/user_stores.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::test::await;

TEST(UserStores, TheLeastRecentlyUsedGoesAndAStoreStillHeldIsHandedOutAgain) {
  QTemporaryDir dir;
  QHash<QString, int> opened;
  const StoreForUser embedded = embeddedStoresIn(dir.path());
  UserStores stores([&](const QString& uid) {
    ++opened[uid];
    return embedded(uid);
  }, 2);

  const auto a = stores.storeFor("a").get();
  stores.storeFor("b");
  EXPECT_EQ(stores.storeFor("a").get(), a);  // a is now the most recent
  stores.storeFor("c");                      // so b goes
  EXPECT_EQ(stores.keptCount(), 2);
  EXPECT_EQ(stores.storeFor("a").get(), a);
  stores.storeFor("b");
  EXPECT_EQ(opened.value("a"), 1);
  EXPECT_EQ(opened.value("b"), 2);

  // A store held elsewhere (a listener's) outlives its place in the list,
  // keeps working, and is its user's store again when next asked for.
  std::shared_ptr<backend::DocumentStore> held = stores.storeFor("d");
  std::vector<backend::DocumentSnapshot> seen;
  backend::ListenerRegistration reg =
      held->doc("users/d").onSnapshot([&](const backend::DocumentSnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  for (const char* other : {"e", "f", "g"}) stores.storeFor(other);
  await(stores.storeFor("d")->doc("users/d").set({{"name", "Dev"}}));
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(opened.value("d"), 1);

  // Once nobody holds it, a user let go gets a new store.
  reg.remove();
  held.reset();
  for (const char* other : {"e", "f", "g"}) stores.storeFor(other);
  stores.storeFor("d");
  EXPECT_EQ(opened.value("d"), 2);
}

// Through the server: a listener keeps its user's store while more users
// than the server keeps come and go.
TEST(UserStores, AListenerInFlightSurvivesManyOtherUsersOnTheServer) {
  QTemporaryDir dir;
  test::InProcessServer::Settings settings;
  settings.keptStores = 2;
  auto server = std::make_shared<test::InProcessServer>(dir.path(), StoreForUser{}, settings);
  auto listening = test::InProcessServer::openStore(server);
  listening->setCurrentUserProvider([] { return QStringLiteral("u0"); });
  std::vector<backend::QuerySnapshot> seen;
  backend::ListenerRegistration reg =
      listening->collection("users/u0/notes").onSnapshot([&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }, 5000));

  for (int i = 1; i <= 6; ++i) {
    auto other = test::InProcessServer::openStore(server);
    const QString uid = QStringLiteral("u%1").arg(i);
    other->setCurrentUserProvider([uid] { return uid; });
    await(other->doc("users/" + uid).set({{"n", i}}));
  }
  await(listening->doc("users/u0/notes/n1").set({{"text", "still heard"}}));
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 5000));
  EXPECT_EQ(seen[1].docs.at(0).data["text"], Value("still heard"));
}

}  // namespace
}  // namespace zk::server
