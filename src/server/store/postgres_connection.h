// A thin owner of one libpq connection: parameterised statements only (no
// text of a caller ever becomes SQL), binary results, errors turned into the
// store's codes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/errors.h"

namespace zk::server::pg {

// The values of a statement's $1, $2, ... in order, all sent in binary.
class Params {
 public:
  Params& text(const QString& s);
  Params& bytes(QByteArray b);
  Params& int8(std::int64_t v);
  Params& boolean(bool b);
  // A jsonb value from its JSON text.
  Params& json(QByteArray jsonText);
  // Arrays of those (for unnest), so that a statement's text stays the same
  // however many values it carries and it can be prepared.
  Params& textArray(const std::vector<QString>& items);
  Params& bytesArray(const std::vector<QByteArray>& items);
  Params& int8Array(const std::vector<std::int64_t>& items);
  Params& booleanArray(const std::vector<bool>& items);
  // jsonb values, each from its JSON text.
  Params& jsonArray(const std::vector<QByteArray>& jsonTexts);

  // "$n" of the value added last.
  QByteArray last() const { return '$' + QByteArray::number(static_cast<int>(values_.size())); }
  int size() const { return static_cast<int>(values_.size()); }

  const std::vector<QByteArray>& values() const { return values_; }
  const std::vector<Oid>& types() const { return types_; }

 private:
  Params& add(QByteArray v, Oid type);
  // The binary array form of elements, each already in its binary form.
  Params& array(Oid arrayType, Oid elementType, const std::vector<QByteArray>& elements);
  std::vector<QByteArray> values_;
  std::vector<Oid> types_;
};

// A finished statement's rows (binary columns).
class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r, &PQclear) {}
  int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
  bool isNull(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
  QByteArrayView bytes(int row, int col) const {
    return QByteArrayView(PQgetvalue(r_.get(), row, col), PQgetlength(r_.get(), row, col));
  }
  QString text(int row, int col) const { return QString::fromUtf8(bytes(row, col)); }
  std::int64_t int8(int row, int col) const;
  bool boolean(int row, int col) const { return bytes(row, col).front() != 0; }
  // Keeps the rows' bytes alive for as long as it is held (views of them
  // stay valid past this object).
  std::shared_ptr<const void> owner() const { return r_; }

 private:
  std::shared_ptr<PGresult> r_;
};

// Thrown for a serialization failure or a deadlock: the whole SQL
// transaction may be tried again.
class SerializationFailure : public BackendException {
 public:
  using BackendException::BackendException;
};

// Thrown when the connection to the server was lost: nothing of the open SQL
// transaction was committed (unless the loss came during COMMIT itself).
class ConnectionLost : public BackendException {
 public:
  using BackendException::BackendException;
};

class Connection {
 public:
  // Throws BackendException("unavailable") when it cannot connect.
  explicit Connection(const QString& connectionInfo);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // prepared: the statement is prepared on this connection the first time
  // and run by name after that, which spares the database parsing it and,
  // once it settles on a plan that serves every value, planning it. Only for
  // statements whose best plan does not depend on their values (a document
  // by its path, say): the database may keep one plan for all of them.
  Result exec(const char* sql, const Params& params = {}, bool prepared = false);
  // Sends every statement before reading any answer (one round trip), and
  // calls afterSend(i) once statement i is on its way. Throws for the first
  // statement that failed; nothing after it ran.
  struct Statement {
    QByteArray sql;
    Params params;
    bool prepared = false;  // as exec's
  };
  std::vector<Result> pipeline(const std::vector<Statement>& statements,
                               const std::function<void(int)>& afterSend = {});
  // EXPLAIN's lines for a statement as it runs: for a prepared one, the plan
  // the database keeps for all its values.
  Result explain(const Statement& statement);
  // Statements without parameters, several separated by ';'.
  void script(const char* sql);

  // A read sent without waiting for its answer, for a thread that must not
  // block (the event loop): the connection stays non-blocking until the
  // answer is read, and a statement new to it is prepared in the same round
  // trip. send() is false, and sends nothing, when the connection is not
  // open or is encrypted (its decrypted bytes could wait unseen by the
  // socket). advance() reads what has arrived when the socket is readable,
  // or writes what is left when it is writable, and says which it waits for.
  // Anything gone wrong, the statement's own error included, gives the
  // connection up (opened afresh on next use), so that a caller falls back
  // to exec(), which reconnects and reports the error as it should.
  enum class Progress { Reading, Writing, Answered, Failed };
  bool send(const Statement& statement);
  Progress advance();
  // The answer once advance() said Answered.
  Result answer() { return Result(answer_.release()); }

  // Whether the connection works; a lost one is opened again (throws
  // "unavailable" when the server cannot be reached).
  void ensureOpen();
  bool isOpen() const;
  // Whether a statement failed because the connection broke since the last
  // ensureOpen().
  bool lost() const { return lost_; }

  PGconn* raw() const { return conn_; }
  int backendPid() const { return PQbackendPID(conn_); }

 private:
  [[noreturn]] void failed(PGresult* r, const char* sql);
  [[noreturn]] void abandon();
  // Closes the connection; the next use opens it afresh.
  void giveUp();
  // Sends one statement, by its prepared name when it has one.
  bool sendOne(const Statement& statement, const QByteArray& name);
  // The name sql is already prepared under on this connection, if any.
  QByteArray knownName(const QByteArray& sql);
  // The name sql is prepared under on this connection (prepared first when
  // new). Past kMaxPrepared statements the one used longest ago gives way.
  QByteArray preparedName(const QByteArray& sql, const Params& params);
  void forgetPrepared() { prepared_.clear(); }
  static constexpr int kMaxPrepared = 64;
  QString info_;
  PGconn* conn_ = nullptr;
  bool lost_ = false;
  struct Prepared {
    QByteArray name;
    std::uint64_t lastUse = 0;
  };
  QHash<QByteArray, Prepared> prepared_;
  // The read in flight after send().
  bool flushed_ = false;
  bool errored_ = false;
  QByteArray preparing_;      // its SQL, when it is prepared with it
  QByteArray preparingName_;
  std::unique_ptr<PGresult, void (*)(PGresult*)> answer_{nullptr, &PQclear};
  Progress dropAsync();
  std::uint64_t uses_ = 0;
  std::uint64_t names_ = 0;
};

}  // namespace zk::server::pg
