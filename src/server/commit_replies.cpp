/*
 * Runs a change sent under an idempotency key and gives repeats of that key the first run's
 * answer. answerOnce looks in memory first, where a repeat can also wait for a run still in
 * progress, and otherwise hands the call to settle. settle passes a record along with the commit,
 * so that the answer can be stored under the user's documents, and stores it separately when the
 * commit did not. Answers that are not final are dropped, so a repeat runs the change again. Old
 * entries are cleared from memory on each keyed call and from the store by an occasional
 * background sweep.
 */
#include "server/commit_replies.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QStringList>

#include <exception>

#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/access_rules.h"

namespace zk::server {

namespace {

// These names are part of the stored records: after a rename, answerOf would no longer recognise a
// record written before it, and the sweep would miss its time.
const QString kRequestField = QStringLiteral("request");
const QString kStatusField = QStringLiteral("status");
const QString kAnswerField = QStringLiteral("answer");
const QString kAtField = QStringLiteral("at");

qint64 nowMs() { return defaultClock().nowMicros() / 1000; }

QByteArray sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Yields an empty string when the body has no error object, since Qt's JSON lookups return empty
// values for missing keys.
QString errorCodeOf(const ApiReply& reply) {
  return reply.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
}

QByteArray answerText(const ApiReply& reply) {
  return reply.json.isEmpty() ? QJsonDocument(reply.body).toJson(QJsonDocument::Compact) : reply.json;
}

ApiReply differentRequest() {
  return ApiReply::error(QStringLiteral("invalid-argument"),
                         QStringLiteral("This idempotency key was used for a different change; nothing was applied."));
}

ApiReply sentTooLate() {
  return ApiReply::error(QStringLiteral("failed-precondition"),
                         QStringLiteral("This change was sent again too long after it was made, so it was not "
                                        "applied. Enter it again if it is still needed."));
}

// The types matter when the record is read back: answerOf insists on an integer status and string
// texts, and sweepRecords compares the time as a Timestamp.
ValueMap recordFields(const QByteArray& requestHash, const ApiReply& reply, qint64 at) {
  return ValueMap{{kRequestField, QString::fromLatin1(requestHash)},
                  {kStatusField, static_cast<std::int64_t>(reply.status)},
                  {kAnswerField, QString::fromUtf8(answerText(reply))},
                  {kAtField, Timestamp::fromMillis(at)}};
}

// The answer a record holds for a repeat of requestHash.
ApiReply answerOf(const backend::DocumentSnapshot& record, const QByteArray& requestHash) {
  // The request hash is checked before anything else, so a key reused for another change gets a
  // refusal and not the first change's answer.
  const Value* request = record.data.find(kRequestField);
  if (!request || !request->isString() || request->toString().toLatin1() != requestHash) return differentRequest();
  const Value* status = record.data.find(kStatusField);
  const Value* answer = record.data.find(kAnswerField);
  const QJsonDocument body =
      QJsonDocument::fromJson(answer && answer->isString() ? answer->toString().toUtf8() : QByteArray());
  if (!status || !status->isInt() || !body.isObject()) {
    return ApiReply::error(QStringLiteral("internal"), QStringLiteral("The kept answer of this change cannot be read."));
  }
  return ApiReply{static_cast<int>(status->toInt()), body.object()};
}

// The record's answer; nullopt when there is none yet.
QCoro::Task<std::optional<ApiReply>> readRecord(std::shared_ptr<backend::DocumentStore> store, QString path,
                                                QByteArray requestHash) {
  QCoro::Task<backend::DocumentSnapshot> reading = store->getDocumentUnchecked(path);
  const backend::DocumentSnapshot record = co_await reading;
  if (!record.exists) co_return std::nullopt;
  co_return answerOf(record, requestHash);
}

// Keeps a final answer whose commit wrote nothing (a refusal, a transaction
// whose reads had changed) or could not hold the record: the answer kept
// first wins, should another process have kept one meanwhile. A record that
// cannot be written leaves the answer kept in memory only.
QCoro::Task<ApiReply> keepRecord(std::shared_ptr<backend::DocumentStore> store, QString path, QByteArray requestHash,
                                 ApiReply reply) {
  const ValueMap fields = recordFields(requestHash, reply, nowMs());
  // The captures refer to this coroutine's own parameters and locals, which stay alive because the
  // transaction is awaited before the function ends.
  auto body = [&store, &path, &fields, &requestHash](backend::Transaction& tx) -> QCoro::Task<std::optional<ApiReply>> {
    QCoro::Task<backend::DocumentSnapshot> reading = tx.getUnchecked(store->doc(path));
    const backend::DocumentSnapshot earlier = co_await reading;
    // An existing record ends the transaction without a write, and its answer replaces ours. An
    // empty result means that our own record was set.
    if (earlier.exists) co_return answerOf(earlier, requestHash);
    tx.setUnchecked(store->doc(path), fields);
    co_return std::nullopt;
  };
  std::optional<ApiReply> earlier;
  try {
    QCoro::Task<std::optional<ApiReply>> keeping = store->runTransaction(body);
    earlier = co_await keeping;
  } catch (const BackendException& e) {
    qWarning("zorvikavro-server: the answer of a commit could not be kept: %s", qPrintable(e.message()));
  }
  co_return earlier ? *earlier : reply;
}

QCoro::Task<void> sweepRecords(std::shared_ptr<backend::DocumentStore> store, QString collection, Timestamp before) {
  // One sweep removes at most kSweptAtOnce records; what remains waits for a later sweep.
  const backend::Query old =
      store->collection(collection).where(kAtField, "<", before).limit(CommitReplies::kSweptAtOnce).unchecked();
  QCoro::Task<backend::QuerySnapshot> finding = old.get(backend::Source::Server);
  const backend::QuerySnapshot found = co_await finding;
  if (found.docs.empty()) co_return;
  std::vector<backend::WriteOp> deletes;
  for (const backend::DocumentSnapshot& d : found.docs) {
    backend::WriteOp gone{backend::WriteOp::Kind::Delete, d.path, {}};
    gone.unchecked = true;
    deletes.push_back(std::move(gone));
  }
  QCoro::Task<void> deleting = store->commitWrites(std::move(deletes));
  co_await deleting;
}

}  // namespace

// Hashing the key gives a document name of 64 hex digits whatever the key holds, so a slash in it
// cannot add a path segment.
QString CommitReplies::recordPath(const QString& uid, const QString& key) {
  return QStringLiteral("users/%1/%2/%3")
      .arg(uid, backend::AccessRules::kCommitRecordsCollection, QString::fromLatin1(sha256Hex(key.toUtf8())));
}

// Final answers are the ones kept for repeats. Codes outside the list, such as "unavailable" or
// "internal", let the same key run again.
bool CommitReplies::isFinal(const ApiReply& reply) {
  if (reply.status == 200) return true;
  static const QStringList kFinalCodes{QStringLiteral("invalid-argument"),  QStringLiteral("not-found"),
                                       QStringLiteral("already-exists"),    QStringLiteral("permission-denied"),
                                       QStringLiteral("failed-precondition"), QStringLiteral("out-of-range")};
  return kFinalCodes.contains(errorCodeOf(reply));
}

void CommitReplies::forgetOld(qint64 now) {
  // The front of order_ is the oldest entry. Entries go while they are too old or while kept_ is
  // over its limit, whichever holds.
  while (!order_.empty() && (now - order_.front().first >= kKeptMs || kept_.size() > kMaxKeptInMemory)) {
    const auto it = kept_.constFind(order_.front().second);
    // A key asked again later sits further back in the order as well.
    if (it != kept_.cend() && it->at == order_.front().first) kept_.erase(it);
    order_.pop_front();
  }
}

QCoro::Task<ApiReply> CommitReplies::answerOnce(Call call) {
  if (call.key.size() > kMaxKeyLength) {
    co_return ApiReply::error(QStringLiteral("invalid-argument"), QStringLiteral("The idempotency key is too long."));
  }
  // The path is part of the hash, so the same body sent to another path counts as a different
  // request. Both this and slot must be computed before call is moved into settle.
  const QByteArray requestHash = sha256Hex(call.path.toUtf8() + '\n' + call.body);
  const qint64 now = nowMs();
  forgetOld(now);
  const QString slot = call.uid + QLatin1Char('\n') + call.key;
  if (const auto it = kept_.constFind(slot); it != kept_.cend()) {
    if (it->requestHash != requestHash) co_return differentRequest();
    // Copied out of the table because the entry may be removed by another call while this one is
    // suspended.
    Completer<ApiReply> earlier = it->reply;
    co_return co_await earlier;
  }
  Completer<ApiReply> reply;
  // Nothing is awaited between the lookup above and this insert, so a repeat interleaved on the
  // same thread finds the entry and waits instead of running the change twice.
  kept_.insert(slot, Kept{reply, requestHash, now});
  order_.emplace_back(now, slot);
  std::exception_ptr failure;
  ApiReply answer;
  try {
    QCoro::Task<ApiReply> running = settle(std::move(call), requestHash);
    answer = co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  // A passing failure is not the key's answer: a repeat runs afresh.
  if (failure || !isFinal(answer)) {
    const auto it = kept_.constFind(slot);
    // The time check spares an entry that a later call made for the same key after forgetOld had
    // dropped this one. Erasing comes before the waiters are woken, so one that asks again at once
    // gets a fresh run.
    if (it != kept_.cend() && it->at == now) kept_.erase(it);
  }
  if (failure) {
    // Calls already waiting share this run's outcome, even a failure or an answer that is not
    // kept.
    reply.fail(failure);
    std::rethrow_exception(failure);
  }
  reply.complete(answer);
  co_return answer;
}

// Goes from the cheapest certainty to the weakest: a record found by the commit, a record written
// with it, one written afterwards, and last a look for a record when the outcome is unknown.
QCoro::Task<ApiReply> CommitReplies::settle(Call call, QByteArray requestHash) {
  // A signed-out caller has no documents of its own to keep a record in;
  // nothing it may write would need one.
  if (call.uid.isEmpty()) {
    QCoro::Task<ApiReply> answer = answerDocumentCall(call.path, call.body, call.store);
    co_return co_await answer;
  }
  const QString path = recordPath(call.uid, call.key);
  std::optional<ApiReply> kept;
  // The commit itself looks for the record, under its locks; a repeat too
  // old to run is answered only from a record.
  if (call.ageMs > kMaxRepeatAgeMs) {
    // Nothing is run on this path. Without the age limit, a repeat arriving after its record had
    // been swept would be applied a second time.
    try {
      QCoro::Task<std::optional<ApiReply>> reading = readRecord(call.store, path, requestHash);
      kept = co_await reading;
    } catch (const BackendException& e) {
      co_return ApiReply::error(e.code(), e.message());
    }
    co_return kept ? *kept : sentTooLate();
  }

  const qint64 now = nowMs();
  // The record stays in this frame while the call runs, as the call gets its address and its
  // written flag is read afterwards. The time stored is the one taken before the commit.
  CommitRecord record{path, [requestHash, now](const ApiReply& done) { return recordFields(requestHash, done, now); }};
  ApiReply answer;
  std::optional<backend::DocumentSnapshot> found;
  try {
    QCoro::Task<ApiReply> running = answerDocumentCall(call.path, call.body, call.store, false, &record);
    answer = co_await running;
  } catch (const CommitRecordFound& f) {
    // Copied out because the exception object ends with the handler.
    found = f.record;
  }
  if (found) co_return answerOf(*found, requestHash);
  sweepSoon(call.uid, call.store, now);
  if (record.written) co_return answer;
  if (isFinal(answer)) {
    QCoro::Task<ApiReply> keeping = keepRecord(call.store, path, requestHash, answer);
    co_return co_await keeping;
  }
  // The store could not tell whether its commit landed (its database went
  // away during COMMIT, say): the record, once it can be read, does.
  if (errorCodeOf(answer) == QLatin1String("unavailable")) {
    try {
      QCoro::Task<std::optional<ApiReply>> reading = readRecord(call.store, path, requestHash);
      kept = co_await reading;
    } catch (const BackendException&) {
    }
    if (kept) co_return *kept;
  }
  co_return answer;
}

void CommitReplies::sweepSoon(const QString& uid, const std::shared_ptr<backend::DocumentStore>& store, qint64 now) {
  const auto it = sweptAt_.constFind(uid);
  if (it != sweptAt_.cend() && now - *it < kSweepEveryMs) return;
  // Forgetting the sweep times costs no more than some sweeps that come early.
  if (sweptAt_.size() > kMaxKeptInMemory) sweptAt_.clear();
  // Noted before the sweep starts, so further calls for this user do not start another one
  // meanwhile.
  sweptAt_.insert(uid, now);
  const QString collection = QStringLiteral("users/%1/%2").arg(uid, backend::AccessRules::kCommitRecordsCollection);
  // The reply does not wait for the sweep. The coroutine takes its arguments by value because it
  // can outlive this call.
  fireAndForget(sweepRecords(store, collection, Timestamp::fromMillis(now - kKeptMs)),
                QStringLiteral("Sweeping old commit answers"));
}

}  // namespace zk::server
