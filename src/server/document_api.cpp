/*
 * Decodes a document call, runs it on the caller's store and builds the answer. Reads go through
 * readDocuments or runQuery, which pick the PostgreSQL store's stored form where they can, and
 * docsAnswer writes the result as JSON text or bytes. Transactions, and commits that keep a
 * record, go through commitClientTransaction, so that checks, writes and record share one store
 * transaction. Helpers report bad input by throwing, and answerDocumentCall turns those exceptions
 * into error answers. The only state kept between calls is the log throttle in messageForCaller.
 */
#include "server/document_api.h"

#include <QDateTime>
#include <QJsonArray>

#include <mutex>

#include "platform/backend/remote/wire_protocol.h"
#include "server/store/postgres_document_store.h"

namespace zk::server {

namespace wire = backend::wire;
using backend::DocumentSnapshot;
namespace ErrorCode = backend::ErrorCode;
using backend::Transaction;
using backend::WriteOp;

// Status and code come from the code as given; only the text may be replaced, so an "unavailable"
// still reads as one to the program.
ApiReply ApiReply::error(const QString& code, const QString& message) {
  return ApiReply{wire::httpStatusFor(code), wire::encodeError(code, messageForCaller(code, message))};
}

QString messageForCaller(const QString& code, const QString& message) {
  if (code != QLatin1String("unavailable")) return message;
  // Every call fails alike while the database is down: the log gets a line
  // when the detail changes, and at most one a minute while it stays.
  static std::mutex guard;
  // Shared by all calls of the process, hence the lock. The same message at 0, 30 and 60 seconds
  // is logged at 0 and at 60; another message in between is logged at once and becomes the one
  // compared with.
  static QString lastLogged;
  static QDateTime loggedAt;
  const std::lock_guard lock(guard);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (message != lastLogged || !loggedAt.isValid() || loggedAt.secsTo(now) >= 60) {
    qWarning("zorvikavro-server: a call could not be served: %s", qPrintable(message));
    lastLogged = message;
    loggedAt = now;
  }
  return kCannotServeMessage;
}

// These are the six paths answerDocumentCall branches on; a new call has to be added in both
// places.
bool isDocumentCall(const QString& path) {
  return path == QLatin1String("/v1/get") || path == QLatin1String("/v1/getAll") ||
         path == QLatin1String("/v1/query") ||
         path == QLatin1String("/v1/count") || path == QLatin1String("/v1/commit") ||
         path == QLatin1String("/v1/transaction");
}

namespace {

// A document the client read has changed since: it runs its body again.
struct ReadChanged {};

// One document as the client's transaction saw it: the revision is compared with the current one
// before anything is written.
struct ClientRead {
  QString path;
  std::int64_t revision = 0;
};

// A request without "reads" counts as one that read nothing; any other value that is not an array
// is refused.
std::vector<ClientRead> decodeReads(const QJsonValue& v) {
  if (!v.isArray() && !v.isUndefined()) {
    backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Malformed request: reads."));
  }
  const QJsonArray array = v.toArray();
  if (array.size() > backend::kMaxWritesPerBatch) {
    backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("A transaction reads too many documents."));
  }
  std::vector<ClientRead> reads;
  for (const QJsonValue& r : array) {
    const QJsonObject o = r.toObject();
    ClientRead read{wire::requireString(o, "path"), 0};
    backend::validateDocumentPath(read.path);
    bool ok = false;
    // Revisions travel as decimal strings, because a JSON number read as a double loses whole
    // numbers above 2^53 (9007199254740993 would become 9007199254740992). One sent as a number
    // gives an empty string here and is refused.
    read.revision = o.value(QStringLiteral("revision")).toString().toLongLong(&ok);
    if (!ok) backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Malformed request: revision."));
    reads.push_back(std::move(read));
  }
  return reads;
}

// Queues one decoded write on the transaction. Set and Merge both call tx.set and differ only in
// the merge option, which must not get lost: without it a Merge would replace the document.
void applyToTransaction(backend::DocumentStore& store, Transaction& tx, const WriteOp& w) {
  const backend::DocumentReference ref = store.doc(w.path);
  switch (w.kind) {
    case WriteOp::Kind::Set: tx.set(ref, w.data); break;
    case WriteOp::Kind::Merge: tx.set(ref, w.data, backend::SetOptions::mergeAll()); break;
    case WriteOp::Kind::Update: tx.update(ref, w.data); break;
    case WriteOp::Kind::Delete: tx.remove(ref); break;
  }
}

// Commits the client's writes when every document it read still has the
// revision it saw; the store's own transaction makes the check and the writes
// one atomic step (and checks the reads again at its commit). With a record,
// the record is read first (found: CommitRecordFound) and written with them.
QCoro::Task<bool> commitClientTransaction(std::shared_ptr<backend::DocumentStore> store,
                                          std::vector<ClientRead> reads, std::vector<WriteOp> writes,
                                          CommitRecord* record, ApiReply done) {
  // The captures refer to this coroutine's own parameters, which live until run has been awaited.
  // The body moves nothing out of them, so it finds the same reads and writes if the store runs it
  // again.
  auto body = [&store, &reads, &writes, record, &done](Transaction& tx) -> QCoro::Task<void> {
    // The record is the server's own, read and written past the access rules
    // that judge the client's reads and writes.
    if (record) {
      QCoro::Task<DocumentSnapshot> reading = tx.getUnchecked(store->doc(record->path));
      const DocumentSnapshot kept = co_await reading;
      // Thrown before any write is queued, so a repeat changes nothing. It is not caught below and
      // reaches the caller with the kept record.
      if (kept.exists) throw CommitRecordFound{kept};
    }
    std::vector<backend::DocumentReference> refs;
    for (const ClientRead& read : reads) refs.push_back(store->doc(read.path));
    std::vector<DocumentSnapshot> now;
    if (!refs.empty()) {
      QCoro::Task<std::vector<DocumentSnapshot>> reading = tx.getAll(std::move(refs));
      now = co_await reading;
    }
    for (size_t i = 0; i < reads.size(); ++i) {
      // now[i] belongs to reads[i], since refs were built in the order of reads. A document read
      // at revision 7 that now stands at 9 ends the body here, before its first write.
      if (now[i].revision != reads[i].revision) throw ReadChanged{};
    }
    for (const WriteOp& w : writes) applyToTransaction(*store, tx, w);
    if (record) tx.setUnchecked(store->doc(record->path), record->fieldsFor(done));
  };
  bool committed = true;
  try {
    QCoro::Task<void> run = store->runTransaction(body);
    co_await run;
  } catch (const ReadChanged&) {
    // A changed read is an ordinary outcome, told as false; every other exception passes on to the
    // caller.
    committed = false;
  }
  // Set only once the transaction has gone through, so a conflict or a failure leaves written
  // false.
  if (record && committed) record->written = true;
  co_return committed;
}

// The document paths of a getAll call, at most as many as a batch writes.
std::vector<QString> decodePaths(const QJsonValue& v) {
  // Unlike the reads of a transaction, the paths must be there: a missing value is refused, while
  // an empty array is accepted.
  if (!v.isArray()) backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Malformed request: paths."));
  const QJsonArray array = v.toArray();
  if (array.size() > backend::kMaxWritesPerBatch) {
    backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("A call reads too many documents."));
  }
  std::vector<QString> paths;
  paths.reserve(static_cast<size_t>(array.size()));
  for (const QJsonValue& p : array) {
    if (!p.isString()) backend::throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Malformed request: paths."));
    paths.push_back(p.toString());
    backend::validateDocumentPath(paths.back());
  }
  return paths;
}

using StoredDocument = PostgresDocumentStore::StoredDocument;

// {"doc": ...} for one document, {"docs": [...]} for several; or, with
// bytes, the documents' own bytes (one document or several alike).
template <typename Docs>
ApiReply docsAnswer(const Docs& docs, bool one, bool bytes) {
  // Chosen at compile time: stored documents carry their record as held by the store and are
  // passed on without decoding; snapshots are encoded by the wire functions.
  constexpr bool stored = std::is_same_v<typename Docs::value_type, StoredDocument>;
  ApiReply reply;
  QByteArray out;
  if (bytes) {
    qsizetype size = 8;
    if constexpr (stored) {
      // Room for the path at its longest, as a UTF-16 unit takes at most three bytes in UTF-8. A
      // path of 10 units with a record of 200 bytes adds 30 + 200 + 17 = 247. This only saves
      // regrowing the buffer.
      for (const StoredDocument& d : docs) size += d.path.size() * 3 + d.record.size() + 17;
    }
    out.reserve(size);
    wire::appendDocumentsHead(out, static_cast<std::uint32_t>(docs.size()));
    for (const auto& d : docs) {
      if constexpr (stored) {
        wire::appendDocumentBytes(out, d.path, d.exists, d.revision, d.record);
      } else {
        wire::appendDocumentBytes(out, d);
      }
    }
    reply.raw = ApiReply::RawBody{QByteArray(wire::kDocumentsContentType), std::move(out)};
    return reply;
  }
  out.reserve(64 + static_cast<qsizetype>(docs.size()) * 256);
  // The single form has no brackets, so it needs exactly one document: none, or two, would not
  // give valid JSON.
  out += one ? "{\"doc\":" : "{\"docs\":[";
  bool first = true;
  for (const auto& d : docs) {
    if (!first) out += ',';
    first = false;
    if constexpr (stored) {
      wire::appendSnapshotJson(out, d.path, d.exists, d.revision, d.record);
    } else {
      wire::appendSnapshotJson(out, d);
    }
  }
  out += one ? "}" : "]}";
  reply.json = std::move(out);
  return reply;
}

// The store's reads as the server sends them: from a PostgreSQL store, with
// the records it holds, passed on as they are.
QCoro::Task<ApiReply> readDocuments(std::shared_ptr<backend::DocumentStore> store, std::vector<QString> paths,
                                    backend::Source source, bool one, bool bytes) {
  // The stored read takes no source, so source counts only for other stores. paths is moved in one
  // branch alone, as the first one returns.
  if (auto* postgres = dynamic_cast<PostgresDocumentStore*>(store.get())) {
    QCoro::Task<std::vector<StoredDocument>> get = postgres->getDocumentsStored(std::move(paths));
    const std::vector<StoredDocument> docs = co_await get;
    co_return docsAnswer(docs, one, bytes);
  }
  QCoro::Task<std::vector<DocumentSnapshot>> get = store->getDocuments(std::move(paths), source);
  const std::vector<DocumentSnapshot> docs = co_await get;
  co_return docsAnswer(docs, one, bytes);
}

QCoro::Task<ApiReply> runQuery(std::shared_ptr<backend::DocumentStore> store, backend::QueryPlan plan, bool bytes) {
  if (auto* postgres = dynamic_cast<PostgresDocumentStore*>(store.get())) {
    QCoro::Task<std::vector<StoredDocument>> query = postgres->runQueryStored(std::move(plan));
    const std::vector<StoredDocument> docs = co_await query;
    co_return docsAnswer(docs, false, bytes);
  }
  QCoro::Task<backend::QuerySnapshot> query = store->runQuery(std::move(plan), backend::Source::Server);
  const backend::QuerySnapshot result = co_await query;
  co_return docsAnswer(result.docs, false, bytes);
}

// The record a commit keeps, when one more write still fits beside its own.
CommitRecord* roomFor(CommitRecord* record, const std::vector<WriteOp>& writes) {
  // The record is itself a write in the same transaction. A batch of kMaxWritesPerBatch - 1 writes
  // still takes it, a full one gets nullptr; a null record stays null.
  return writes.size() < static_cast<size_t>(backend::kMaxWritesPerBatch) ? record : nullptr;
}

}  // namespace

// The store is held by value, so it lives across every co_await. CommitRecordFound is no
// std::exception and passes both handlers below: a caller that gives a record must catch it.
QCoro::Task<ApiReply> answerDocumentCall(QString path, QByteArray body, std::shared_ptr<backend::DocumentStore> store,
                                         bool documentBytes, CommitRecord* record) {
  ApiReply reply;
  try {
    const QJsonObject request = wire::parseObject(body);
    if (path == QLatin1String("/v1/get")) {
      const QString docPath = wire::requireString(request, "path");
      backend::validateDocumentPath(docPath);
      const backend::Source source = wire::decodeSource(request.value(QStringLiteral("source")));
      std::vector<QString> paths{docPath};
      QCoro::Task<ApiReply> get = readDocuments(store, std::move(paths), source, true, documentBytes);
      reply = co_await get;
    } else if (path == QLatin1String("/v1/getAll")) {
      std::vector<QString> paths = decodePaths(request.value(QStringLiteral("paths")));
      const backend::Source source = wire::decodeSource(request.value(QStringLiteral("source")));
      QCoro::Task<ApiReply> get = readDocuments(store, std::move(paths), source, false, documentBytes);
      reply = co_await get;
    } else if (path == QLatin1String("/v1/query")) {
      backend::QueryPlan plan = wire::decodeQuery(request.value(QStringLiteral("query")));
      QCoro::Task<ApiReply> query = runQuery(store, std::move(plan), documentBytes);
      reply = co_await query;
    } else if (path == QLatin1String("/v1/count")) {
      backend::QueryPlan plan = wire::decodeQuery(request.value(QStringLiteral("query")));
      QCoro::Task<std::int64_t> count = store->runCount(std::move(plan));
      const std::int64_t n = co_await count;
      // Sent as a string, like the revisions, to keep all 64 bits.
      reply.body.insert(QStringLiteral("count"), QString::number(n));
    } else if (path == QLatin1String("/v1/commit")) {
      std::vector<WriteOp> writes =
          wire::decodeWrites(request.value(QStringLiteral("writes")), backend::kMaxWritesPerBatch);
      if (CommitRecord* kept = roomFor(record, writes)) {
        // reply is still the untouched success answer, so the record keeps just what is sent. With
        // no reads there is no ReadChanged, and the result needs no look.
        QCoro::Task<bool> commit = commitClientTransaction(store, {}, std::move(writes), kept, reply);
        co_await commit;
      } else {
        // Taken without a record or with a full batch; record->written then stays false, which
        // tells the caller that no answer was stored.
        QCoro::Task<void> commit = store->commitWrites(std::move(writes));
        co_await commit;
      }
    } else if (path == QLatin1String("/v1/transaction")) {
      std::vector<ClientRead> reads = decodeReads(request.value(QStringLiteral("reads")));
      std::vector<WriteOp> writes =
          wire::decodeWrites(request.value(QStringLiteral("writes")), backend::kMaxWritesPerBatch);
      // The answer to record is made up before the commit, because it is written inside it. If a
      // read has changed, nothing is recorded and the client gets committed false with status 200,
      // not an error.
      ApiReply done;
      done.body.insert(QStringLiteral("committed"), true);
      CommitRecord* kept = roomFor(record, writes);
      QCoro::Task<bool> commit = commitClientTransaction(store, std::move(reads), std::move(writes), kept, done);
      const bool committed = co_await commit;
      reply.body.insert(QStringLiteral("committed"), committed);
    } else {
      reply = ApiReply::error(QStringLiteral("unimplemented"), QStringLiteral("No such call: %1").arg(path));
    }
  } catch (const BackendException& e) {
    reply = ApiReply::error(e.code(), e.message());
  } catch (const std::exception& e) {
    // The details stay in the server's log; the program learns only that it failed.
    qWarning("zorvikavro-server: a call failed: %s", e.what());
    reply = ApiReply::error(QStringLiteral("internal"), QStringLiteral("The server could not answer this call."));
  }
  co_return reply;
}

}  // namespace zk::server
