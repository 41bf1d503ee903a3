/*
 * Wraps one libpq connection to the document database. Params encodes values in PostgreSQL's
 * binary format, and Connection sends them in one of three ways: exec waits for one statement,
 * pipeline sends several before it reads any answer, and send with repeated calls of advance runs
 * one without blocking. All three share a bounded table of prepared statements that is valid only
 * for the current server session, so every path that closes the connection also forgets it. Server
 * errors reach failed, which picks the exception type, except on the send and advance path, which
 * reports failure by its return value.
 */
#include "server/store/postgres_connection.h"

#include <QtEndian>

#include "platform/backend/document_store.h"

namespace zk::server::pg {

namespace {

// Type oids of the built-in types the store binds.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;
constexpr Oid kJsonbOid = 3802;
constexpr Oid kTextArrayOid = 1009;
constexpr Oid kBoolArrayOid = 1000;
constexpr Oid kByteaArrayOid = 1001;
constexpr Oid kInt8ArrayOid = 1016;
constexpr Oid kJsonbArrayOid = 3807;

// libpq prints server notices to stderr unless another processor is set; this one drops them.
void quietNotices(void*, const char*) {}

// The same component as the store's own errors (document_store.h).
const QString kStoreComponent = QStringLiteral("cloud_firestore");

[[noreturn]] void unavailable(const QString& message) {
  throw BackendException(backend::ErrorCode::Unavailable, message, kStoreComponent);
}

// PostgreSQL's binary format is big-endian whatever the machine's own byte order.
void appendInt32(QByteArray& out, std::int32_t v) {
  char b[4];
  qToBigEndian(v, b);
  out.append(b, 4);
}

}  // namespace

// Values and types are appended together, so that index i means the same parameter in both lists.
Params& Params::add(QByteArray v, Oid type) {
  values_.push_back(std::move(v));
  types_.push_back(type);
  return *this;
}

Params& Params::text(const QString& s) { return add(s.toUtf8(), kTextOid); }
Params& Params::bytes(QByteArray b) { return add(std::move(b), kByteaOid); }
Params& Params::int8(std::int64_t v) {
  QByteArray b(8, Qt::Uninitialized);
  qToBigEndian(v, b.data());
  return add(std::move(b), kInt8Oid);
}
Params& Params::boolean(bool b) { return add(QByteArray(1, b ? 1 : 0), kBoolOid); }
Params& Params::json(QByteArray jsonText) {
  // jsonb's binary form: a version byte, then the text.
  jsonText.prepend('\x01');
  return add(std::move(jsonText), kJsonbOid);
}
Params& Params::array(Oid arrayType, Oid elementType, const std::vector<QByteArray>& elements) {
  // The binary array form: dimensions, flags, element type, then per
  // dimension its length and lower bound, then each element with its length.
  QByteArray b;
  // One dimension, no null elements, and indexes starting at 1. Two int8 elements take 20 bytes of
  // header and 12 bytes each, 44 in all.
  appendInt32(b, 1);
  appendInt32(b, 0);
  appendInt32(b, static_cast<std::int32_t>(elementType));
  appendInt32(b, static_cast<std::int32_t>(elements.size()));
  appendInt32(b, 1);
  for (const QByteArray& e : elements) {
    appendInt32(b, static_cast<std::int32_t>(e.size()));
    b.append(e);
  }
  return add(std::move(b), arrayType);
}

Params& Params::textArray(const std::vector<QString>& items) {
  std::vector<QByteArray> elements;
  elements.reserve(items.size());
  for (const QString& s : items) elements.push_back(s.toUtf8());
  return array(kTextArrayOid, kTextOid, elements);
}

Params& Params::bytesArray(const std::vector<QByteArray>& items) { return array(kByteaArrayOid, kByteaOid, items); }

Params& Params::int8Array(const std::vector<std::int64_t>& items) {
  std::vector<QByteArray> elements;
  elements.reserve(items.size());
  for (std::int64_t v : items) {
    QByteArray e(8, Qt::Uninitialized);
    qToBigEndian(v, e.data());
    elements.push_back(std::move(e));
  }
  return array(kInt8ArrayOid, kInt8Oid, elements);
}

Params& Params::booleanArray(const std::vector<bool>& items) {
  std::vector<QByteArray> elements;
  elements.reserve(items.size());
  for (bool v : items) elements.push_back(QByteArray(1, v ? 1 : 0));
  return array(kBoolArrayOid, kBoolOid, elements);
}

Params& Params::jsonArray(const std::vector<QByteArray>& jsonTexts) {
  std::vector<QByteArray> elements;
  elements.reserve(jsonTexts.size());
  for (const QByteArray& t : jsonTexts) elements.push_back('\x01' + t);  // as json()'s
  return array(kJsonbArrayOid, kJsonbOid, elements);
}

// The width of the binary value tells bigint (8 bytes) from integer (4 bytes). Any other width,
// such as a 2-byte smallint, gives 0 and no error.
std::int64_t Result::int8(int row, int col) const {
  const QByteArrayView b = bytes(row, col);
  if (b.size() == 8) return qFromBigEndian<std::int64_t>(b.data());
  if (b.size() == 4) return qFromBigEndian<std::int32_t>(b.data());
  return 0;
}

Connection::Connection(const QString& connectionInfo) : info_(connectionInfo) { ensureOpen(); }

Connection::~Connection() {
  if (conn_) PQfinish(conn_);
}

bool Connection::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

void Connection::ensureOpen() {
  lost_ = false;
  if (isOpen()) return;
  if (conn_) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
  // Prepared statements live in the server session, so their names mean nothing on a new
  // connection.
  forgetPrepared();
  conn_ = PQconnectdb(info_.toUtf8().constData());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection object and has to be copied before PQfinish frees it.
    // PQfinish is needed even though the connection failed.
    const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQfinish(conn_);
    conn_ = nullptr;
    unavailable(QStringLiteral("The document database cannot be reached: %1").arg(why));
  }
  PQsetNoticeProcessor(conn_, &quietNotices, nullptr);
  // Statements are prepared only where one plan serves all their values
  // (exec): they keep that plan rather than being planned at every run.
  script("SET plan_cache_mode = force_generic_plan");
  // Records are compressed with LZ4 where the server has it: read back
  // several times faster than with the default, for a few percent of size.
  PGresult* lz4 = PQexec(conn_, "SET default_toast_compression = lz4");
  // The result is not checked: a server built without LZ4 refuses the setting, and the connection
  // works on with the default.
  PQclear(lz4);
}

// Takes ownership of r, which may be null, and always throws. The connection is tested first,
// since a broken one often leaves no SQLSTATE to judge by.
void Connection::failed(PGresult* r, const char* sql) {
  Result owned(r);
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const QString code = state ? QString::fromLatin1(state) : QString();
  const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK || code.startsWith(QLatin1String("08")) ||
      code == QLatin1String("57P01") || code == QLatin1String("57P02") || code == QLatin1String("57P03")) {
    lost_ = true;
    throw ConnectionLost(backend::ErrorCode::Unavailable,
                         QStringLiteral("The connection to the document database was lost: %1").arg(message),
                         kStoreComponent);
  }
  // A serialization failure or a deadlock: the server has rolled the transaction back, and the
  // separate exception type lets a caller tell this from other failures.
  if (code == QLatin1String("40001") || code == QLatin1String("40P01")) {
    throw SerializationFailure(backend::ErrorCode::Aborted,
                               QStringLiteral("The transaction conflicted with another one."), kStoreComponent);
  }
  // Data that the database cannot hold (a NUL character in a text, say).
  if (code.startsWith(QLatin1String("22"))) {
    throw BackendException(backend::ErrorCode::InvalidArgument,
                           QStringLiteral("The document database refused a value: %1").arg(message), kStoreComponent);
  }
  unavailable(QStringLiteral("The document database failed (%1): %2").arg(code, message));
  Q_UNUSED(sql);
}

namespace {

// A statement's values as libpq takes them.
struct Bound {
  // Holds pointers into the values of params and no copies, so params must outlive it unchanged.
  // The format 1 marks every value as binary.
  explicit Bound(const Params& params)
      : n(params.size()), values(static_cast<size_t>(n)), lengths(static_cast<size_t>(n)),
        formats(static_cast<size_t>(n), 1) {
    for (size_t i = 0; i < values.size(); ++i) {
      values[i] = params.values()[i].constData();
      lengths[i] = static_cast<int>(params.values()[i].size());
    }
  }
  // Declared before the vectors because members are initialized in this order and n gives the
  // vectors their size.
  int n;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

}  // namespace

// Looking a statement up also counts as using it, which protects it from eviction. An empty name
// means it is not prepared.
QByteArray Connection::knownName(const QByteArray& sql) {
  const auto it = prepared_.find(sql);
  if (it == prepared_.end()) return {};
  it->lastUse = ++uses_;
  return it->name;
}

// Finds the statement's name or prepares it, waiting for the server. When the table is full, the
// least recently used statement makes room.
QByteArray Connection::preparedName(const QByteArray& sql, const Params& params) {
  if (QByteArray known = knownName(sql); !known.isEmpty()) return known;
  if (prepared_.size() >= kMaxPrepared) {
    auto oldest = prepared_.begin();
    for (auto p = prepared_.begin(); p != prepared_.end(); ++p) {
      if (p->lastUse < oldest->lastUse) oldest = p;
    }
    const QByteArray drop = "DEALLOCATE " + oldest->name;
    PGresult* r = PQexec(conn_, drop.constData());
    // The entry is erased only after the server has dropped the statement. If that fails, the
    // exception leaves the table as it was.
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) failed(r, drop.constData());
    PQclear(r);
    prepared_.erase(oldest);
  }
  const QByteArray name = "zk_" + QByteArray::number(++names_);
  PGresult* r = PQprepare(conn_, name.constData(), sql.constData(), params.size(), params.types().data());
  if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) failed(r, sql.constData());
  PQclear(r);
  // Entered only once the server has accepted it, so a statement that failed to prepare is tried
  // again next time.
  prepared_.insert(sql, Prepared{name, ++uses_});
  return name;
}

Result Connection::exec(const char* sql, const Params& params, bool prepared) {
  if (!conn_) ensureOpen();
  const QByteArray name = prepared ? preparedName(QByteArray(sql), params) : QByteArray();
  const Bound b(params);
  // The final 1 asks for binary results, which Result::int8 relies on when it reads raw big-endian
  // bytes.
  PGresult* r = name.isEmpty()
                    ? PQexecParams(conn_, sql, b.n, params.types().data(), b.values.data(), b.lengths.data(),
                                   b.formats.data(), 1)
                    : PQexecPrepared(conn_, name.constData(), b.n, b.values.data(), b.lengths.data(), b.formats.data(), 1);
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed(r, sql);
  return Result(r);
}

// Closes the connection and leaves conn_ null, which makes the next exec, pipeline, explain or
// script open a new one. lost_ stays set until ensureOpen clears it.
void Connection::giveUp() {
  PQfinish(conn_);
  conn_ = nullptr;
  forgetPrepared();
  lost_ = true;
}

// Only queues the statement and does not wait for an answer; false means that libpq did not take
// it.
bool Connection::sendOne(const Statement& statement, const QByteArray& name) {
  const Params& params = statement.params;
  const Bound b(params);
  return (name.isEmpty() ? PQsendQueryParams(conn_, statement.sql.constData(), b.n, params.types().data(),
                                             b.values.data(), b.lengths.data(), b.formats.data(), 1)
                         : PQsendQueryPrepared(conn_, name.constData(), b.n, b.values.data(), b.lengths.data(),
                                               b.formats.data(), 1)) == 1;
}

void Connection::abandon() {
  // Read before giveUp, which frees the connection holding the message.
  const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  giveUp();
  throw ConnectionLost(backend::ErrorCode::Unavailable,
                       QStringLiteral("The connection to the document database was lost: %1").arg(why), kStoreComponent);
}

// Returns one result per statement in the order given, or throws the first statement error after
// reading everything to the end. Results that came before the error are then discarded.
std::vector<Result> Connection::pipeline(const std::vector<Statement>& statements,
                                         const std::function<void(int)>& afterSend) {
  if (!conn_) ensureOpen();
  // Statements to prepare are prepared before the pipeline, each once.
  std::vector<QByteArray> names(statements.size());
  for (size_t i = 0; i < statements.size(); ++i) {
    // This has to happen before pipeline mode begins, because libpq refuses the blocking PQprepare
    // and PQexec inside it.
    if (statements[i].prepared) names[i] = preparedName(statements[i].sql, statements[i].params);
  }
  if (PQenterPipelineMode(conn_) != 1) abandon();
  // Anything but a statement's own error leaves the connection half-way
  // through the pipeline: it is given up (and opened afresh on next use).
  for (size_t i = 0; i < statements.size(); ++i) {
    if (!sendOne(statements[i], names[i])) abandon();
    // Runs after each statement is queued and before any answer is read.
    if (afterSend) afterSend(static_cast<int>(i));
  }
  if (PQpipelineSync(conn_) != 1) abandon();
  std::vector<Result> results;
  std::unique_ptr<PGresult, void (*)(PGresult*)> firstError(nullptr, &PQclear);
  bool failedOne = false;
  for (size_t i = 0; i < statements.size(); ++i) {
    PGresult* r = PQgetResult(conn_);
    if (!r || PQstatus(conn_) != CONNECTION_OK) {
      if (r) PQclear(r);
      abandon();
    }
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      results.emplace_back(r);
    } else if (status == PGRES_PIPELINE_ABORTED || failedOne) {
      PQclear(r);
    } else {
      firstError.reset(r);
      failedOne = true;
    }
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);  // up to the statement's end
  }
  // The synchronisation point that ends the pipeline.
  for (;;) {
    PGresult* r = PQgetResult(conn_);
    if (!r) abandon();
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  // Pipeline mode is left before the statement's error is thrown, so the connection remains usable
  // after an ordinary SQL error.
  if (PQexitPipelineMode(conn_) != 1) abandon();
  if (failedOne) failed(firstError.release(), "pipeline");
  return results;
}

Result Connection::explain(const Statement& statement) {
  if (!conn_) ensureOpen();
  if (statement.prepared) {
    const QByteArray name = preparedName(statement.sql, statement.params);
    if (!name.isEmpty()) {
      // The kept plan is the same for all values: nulls stand for them.
      QByteArray sql = "EXPLAIN EXECUTE " + name;
      // Two parameters give "(NULL,NULL)"; with none, no parentheses are written at all.
      for (int i = 0; i < statement.params.size(); ++i) sql += i ? ",NULL" : "(NULL";
      if (statement.params.size() > 0) sql += ')';
      return exec(sql.constData());
    }
  }
  return exec(("EXPLAIN " + statement.sql).constData(), statement.params);
}

// PQexec takes no parameters but accepts several statements in one string, and returns the result
// of the last.
void Connection::script(const char* sql) {
  if (!conn_) ensureOpen();
  PGresult* r = PQexec(conn_, sql);
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed(r, sql);
  PQclear(r);
}

// Starts a statement without waiting; after true, advance must be called until it reports Answered
// or Failed. False from the first check leaves the connection open for another way of running the
// statement, while false after a failed send means that it has been given up.
bool Connection::send(const Statement& statement) {
  // An encrypted connection may hold answer bytes already decrypted, which
  // no wait on its socket would see.
  if (!isOpen() || PQsslInUse(conn_) || PQgssEncInUse(conn_) || PQsetnonblocking(conn_, 1) != 0) return false;
  flushed_ = false;
  errored_ = false;
  preparing_.clear();
  answer_.reset();
  QByteArray name = statement.prepared ? knownName(statement.sql) : QByteArray();
  if (statement.prepared && name.isEmpty() && prepared_.size() < kMaxPrepared) {
    // Making room would take a round trip of its own: past the bound the
    // statement goes unprepared.
    name = "zk_" + QByteArray::number(++names_);
    // Remembered only for now: advance enters the name into the table once the whole exchange has
    // succeeded.
    preparing_ = statement.sql;
    preparingName_ = name;
  }
  const Params& params = statement.params;
  // The preparation is queued ahead of the statement that uses it. The server works through them
  // in order, so the new name can be used without waiting for a reply.
  const bool sent =
      PQenterPipelineMode(conn_) == 1 &&
      (preparing_.isEmpty() ||
       PQsendPrepare(conn_, name.constData(), statement.sql.constData(), params.size(), params.types().data()) == 1) &&
      sendOne(statement, name) && PQpipelineSync(conn_) == 1;
  if (!sent) {
    dropAsync();
    return false;
  }
  return true;
}

// Always answers Failed, so that advance can return it directly. Closing the connection also does
// away with the pipeline and non-blocking modes.
Connection::Progress Connection::dropAsync() {
  giveUp();
  answer_.reset();
  return Progress::Failed;
}

// Does what is possible without blocking and says what to wait for: Writing while queued bytes
// remain to be sent, Reading while the answer is incomplete. Answered and Failed end the exchange.
Connection::Progress Connection::advance() {
  if (!conn_) return Progress::Failed;
  if (!flushed_) {
    const int left = PQflush(conn_);
    if (left < 0) return dropAsync();
    // The server may be answering while the rest is written.
    if (left == 1) return PQconsumeInput(conn_) == 1 ? Progress::Writing : dropAsync();
    flushed_ = true;
  }
  if (PQconsumeInput(conn_) != 1) return dropAsync();
  bool between = false;
  // PQgetResult could block while libpq is busy, so it is called only when a result or a null is
  // ready. A newly prepared query yields the preparation, null, the rows, null, then the
  // synchronisation point.
  while (!PQisBusy(conn_)) {
    PGresult* r = PQgetResult(conn_);
    if (!r) {
      // Once between one statement's results and the next's; twice, or a
      // broken connection, and nothing more will come.
      if (between || PQstatus(conn_) != CONNECTION_OK) return dropAsync();
      between = true;
      continue;
    }
    between = false;
    switch (PQresultStatus(r)) {
      case PGRES_PIPELINE_SYNC:
        PQclear(r);
        // Success needs rows, no error, and a connection back in its normal blocking mode for
        // exec. A statement that returns no row set leaves answer_ empty and ends as Failed.
        if (errored_ || !answer_ || PQexitPipelineMode(conn_) != 1 || PQsetnonblocking(conn_, 0) != 0) {
          return dropAsync();
        }
        if (!preparing_.isEmpty()) prepared_.insert(preparing_, Prepared{preparingName_, ++uses_});
        return Progress::Answered;
      case PGRES_TUPLES_OK:
        answer_.reset(r);
        break;
      case PGRES_COMMAND_OK:  // the preparation
        PQclear(r);
        break;
      default:
        PQclear(r);
        // The error is only noted here; reading goes on to the synchronisation point, where the
        // connection is dropped.
        errored_ = true;
    }
  }
  return Progress::Reading;
}

}  // namespace zk::server::pg
