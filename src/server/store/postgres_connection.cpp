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

void quietNotices(void*, const char*) {}

// The same component as the store's own errors (document_store.h).
const QString kStoreComponent = QStringLiteral("cloud_firestore");

[[noreturn]] void unavailable(const QString& message) {
  throw BackendException(backend::ErrorCode::Unavailable, message, kStoreComponent);
}

void appendInt32(QByteArray& out, std::int32_t v) {
  char b[4];
  qToBigEndian(v, b);
  out.append(b, 4);
}

}  // namespace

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
Params& Params::textArray(const std::vector<QString>& items) {
  // The binary array form: dimensions, flags, element type, then per
  // dimension its length and lower bound, then each element with its length.
  QByteArray b;
  appendInt32(b, 1);
  appendInt32(b, 0);
  appendInt32(b, static_cast<std::int32_t>(kTextOid));
  appendInt32(b, static_cast<std::int32_t>(items.size()));
  appendInt32(b, 1);
  for (const QString& s : items) {
    const QByteArray u = s.toUtf8();
    appendInt32(b, static_cast<std::int32_t>(u.size()));
    b.append(u);
  }
  return add(std::move(b), kTextArrayOid);
}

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
  conn_ = PQconnectdb(info_.toUtf8().constData());
  if (PQstatus(conn_) != CONNECTION_OK) {
    const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQfinish(conn_);
    conn_ = nullptr;
    unavailable(QStringLiteral("The document database cannot be reached: %1").arg(why));
  }
  PQsetNoticeProcessor(conn_, &quietNotices, nullptr);
}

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

Result Connection::exec(const char* sql, const Params& params) {
  if (!conn_) ensureOpen();
  const int n = params.size();
  std::vector<const char*> values(static_cast<size_t>(n));
  std::vector<int> lengths(static_cast<size_t>(n));
  std::vector<int> formats(static_cast<size_t>(n), 1);
  for (int i = 0; i < n; ++i) {
    values[static_cast<size_t>(i)] = params.values()[static_cast<size_t>(i)].constData();
    lengths[static_cast<size_t>(i)] = static_cast<int>(params.values()[static_cast<size_t>(i)].size());
  }
  PGresult* r = PQexecParams(conn_, sql, n, params.types().data(), values.data(), lengths.data(), formats.data(), 1);
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed(r, sql);
  return Result(r);
}

void Connection::abandon() {
  const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  PQfinish(conn_);
  conn_ = nullptr;
  lost_ = true;
  throw ConnectionLost(backend::ErrorCode::Unavailable,
                       QStringLiteral("The connection to the document database was lost: %1").arg(why), kStoreComponent);
}

std::vector<Result> Connection::pipeline(const std::vector<Statement>& statements,
                                         const std::function<void(int)>& afterSend) {
  if (!conn_) ensureOpen();
  if (PQenterPipelineMode(conn_) != 1) abandon();
  // Anything but a statement's own error leaves the connection half-way
  // through the pipeline: it is given up (and opened afresh on next use).
  for (size_t i = 0; i < statements.size(); ++i) {
    const Params& params = statements[i].params;
    const int n = params.size();
    std::vector<const char*> values(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    std::vector<int> formats(static_cast<size_t>(n), 1);
    for (int k = 0; k < n; ++k) {
      values[static_cast<size_t>(k)] = params.values()[static_cast<size_t>(k)].constData();
      lengths[static_cast<size_t>(k)] = static_cast<int>(params.values()[static_cast<size_t>(k)].size());
    }
    if (PQsendQueryParams(conn_, statements[i].sql.constData(), n, params.types().data(), values.data(), lengths.data(),
                          formats.data(), 1) != 1) {
      abandon();
    }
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
  if (PQexitPipelineMode(conn_) != 1) abandon();
  if (failedOne) failed(firstError.release(), "pipeline");
  return results;
}

void Connection::script(const char* sql) {
  if (!conn_) ensureOpen();
  PGresult* r = PQexec(conn_, sql);
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed(r, sql);
  PQclear(r);
}

}  // namespace zk::server::pg
