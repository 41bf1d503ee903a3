// A keyed commit's answer is kept in the user's documents with its writes:
// a server that starts afresh over the same documents (a restart, another
// process) answers a repeat as the first time, refuses the key with another
// change, keeps no passing failure, refuses a repeat past a day and sweeps
// what is older.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../platform/backend/store/store_test_support.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/wire_protocol.h"
#include "server/commit_replies.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::test::await;
namespace wire = backend::wire;

const QString kCounter = QStringLiteral("users/u1/counters/c");

QByteArray bodyOf(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

backend::WriteOp bump(const QString& path = kCounter) {
  return {backend::WriteOp::Kind::Merge, path, ValueMap{{"n", backend::FieldValue::increment(1)}}};
}

QByteArray commitOf(const std::vector<backend::WriteOp>& writes) {
  return bodyOf(QJsonObject{{QStringLiteral("writes"), wire::encodeWrites(writes)}});
}

QString codeOf(const ApiReply& reply) {
  return reply.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
}

class CommitRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = dir_.path();
    store_ = std::make_shared<backend::EmbeddedDocumentStore>(o);
    store_->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    o.uncheckedAdminAccess = true;
    admin_ = std::make_unique<backend::EmbeddedDocumentStore>(o);
  }

  ApiReply answer(CommitReplies& replies, const QString& key, const QString& path, const QByteArray& body,
                  qint64 ageMs = 0) {
    return await(replies.answerOnce(CommitReplies::Call{QStringLiteral("u1"), key, ageMs, path, body, store_}));
  }
  ApiReply commit(CommitReplies& replies, const QString& key, const QByteArray& body, qint64 ageMs = 0) {
    return answer(replies, key, QStringLiteral("/v1/commit"), body, ageMs);
  }

  std::int64_t count() { return await(admin_->doc(kCounter).get()).data.value(QStringLiteral("n")).toInt(); }
  bool recorded(const QString& key) {
    return await(admin_->doc(CommitReplies::recordPath(QStringLiteral("u1"), key)).get()).exists;
  }

  VirtualClock clock_;
  ScopedClockOverride useClock_{clock_};
  QTemporaryDir dir_;
  std::shared_ptr<backend::EmbeddedDocumentStore> store_;
  std::unique_ptr<backend::EmbeddedDocumentStore> admin_;
};

TEST_F(CommitRepliesTest, ARepeatIsAnsweredFromTheRecordAfterARestartAndAnotherChangeIsRefused) {
  CommitReplies first;
  EXPECT_EQ(commit(first, "k", commitOf({bump()})).status, 200);
  EXPECT_TRUE(recorded("k"));

  CommitReplies restarted;
  EXPECT_EQ(commit(restarted, "k", commitOf({bump()})).status, 200);
  EXPECT_EQ(count(), 1);
  // The key with another change: refused by either, and nothing applied.
  const QByteArray other = commitOf({bump(QStringLiteral("users/u1/counters/other"))});
  for (CommitReplies* replies : {&first, &restarted}) {
    EXPECT_EQ(codeOf(commit(*replies, "k", other)), "invalid-argument");
  }
  EXPECT_FALSE(await(admin_->doc("users/u1/counters/other").get()).exists);

  // A transaction repeated after its reads went stale is answered as it
  // was first, not refused as stale.
  const std::int64_t revision = await(admin_->doc(kCounter).get()).revision;
  const QByteArray transaction = bodyOf(QJsonObject{
      {QStringLiteral("reads"), QJsonArray{QJsonObject{{QStringLiteral("path"), kCounter},
                                                       {QStringLiteral("revision"), QString::number(revision)}}}},
      {QStringLiteral("writes"), wire::encodeWrites({bump()})}});
  const ApiReply done = answer(first, "t", QStringLiteral("/v1/transaction"), transaction);
  EXPECT_EQ(done.body.value(QStringLiteral("committed")), QJsonValue(true));
  CommitReplies again;
  EXPECT_EQ(answer(again, "t", QStringLiteral("/v1/transaction"), transaction).body, done.body);
  EXPECT_EQ(count(), 2);
}

TEST_F(CommitRepliesTest, APassingFailureIsNotTheKeysAnswerButARefusalIs) {
  CommitReplies replies;
  store_->setOnline(false);
  EXPECT_EQ(codeOf(commit(replies, "u", commitOf({bump()}))), "unavailable");
  store_->setOnline(true);
  EXPECT_EQ(commit(replies, "u", commitOf({bump()})).status, 200);
  EXPECT_EQ(count(), 1);

  // Another user's documents: refused for good, and kept so.
  const QByteArray theirs = commitOf({bump(QStringLiteral("users/u2/counters/c"))});
  EXPECT_EQ(codeOf(commit(replies, "p", theirs)), "permission-denied");
  EXPECT_TRUE(recorded("p"));
  CommitReplies restarted;
  EXPECT_EQ(codeOf(commit(restarted, "p", theirs)), "permission-denied");
}

// A record the user wrote would make the server answer "committed" for a
// change it never applied: the user can neither write one nor read one, and
// the keyed commit still keeps its own.
TEST_F(CommitRepliesTest, AUserCanNeitherForgeNorReadTheRecords) {
  const QString forged = CommitReplies::recordPath(QStringLiteral("u1"), QStringLiteral("k"));
  const QJsonObject done{{QStringLiteral("committed"), true}};
  const backend::WriteOp forge{backend::WriteOp::Kind::Set, forged,
                               ValueMap{{"request", "any"}, {"status", 200}, {"answer", QString::fromUtf8(QJsonDocument(done).toJson())}}};
  const QByteArray get = bodyOf(QJsonObject{{QStringLiteral("path"), forged}});
  EXPECT_EQ(codeOf(await(answerDocumentCall(QStringLiteral("/v1/commit"), commitOf({forge}), store_))), "permission-denied");
  EXPECT_EQ(codeOf(await(answerDocumentCall(QStringLiteral("/v1/get"), get, store_))), "permission-denied");
  EXPECT_FALSE(recorded("k"));

  CommitReplies replies;
  EXPECT_EQ(commit(replies, "k", commitOf({bump()})).status, 200);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(recorded("k"));
  EXPECT_EQ(codeOf(await(answerDocumentCall(QStringLiteral("/v1/get"), get, store_))), "permission-denied");
  // Nor can it overwrite the record the server kept, even under another key.
  EXPECT_EQ(codeOf(commit(replies, "other", commitOf({forge}))), "permission-denied");
  CommitReplies restarted;
  EXPECT_EQ(commit(restarted, "k", commitOf({bump()})).status, 200);
  EXPECT_EQ(count(), 1);
}

TEST_F(CommitRepliesTest, ARepeatPastADayIsRefusedUnappliedAndOldRecordsAreSwept) {
  CommitReplies replies;
  const ApiReply late = commit(replies, "late", commitOf({bump()}), 25LL * 60 * 60 * 1000);
  EXPECT_EQ(codeOf(late), "failed-precondition");
  EXPECT_EQ(count(), 0);

  EXPECT_EQ(commit(replies, "a", commitOf({bump()})).status, 200);
  clock_.advance(std::chrono::hours(25));
  EXPECT_EQ(commit(replies, "b", commitOf({bump()})).status, 200);
  EXPECT_TRUE(test::waitUntil([&] { return !recorded("a"); }, 30'000));
  EXPECT_TRUE(recorded("b"));
  EXPECT_EQ(count(), 2);
}

}  // namespace
}  // namespace zk::server
