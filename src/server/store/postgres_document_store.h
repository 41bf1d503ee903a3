// The document store over PostgreSQL that the server gives each client
// session: the same operations and semantics as the embedded store, the
// documents kept in the shared database (postgres_database.h), so that several
// server processes serve one set of documents. Cheap to construct: the
// database object holds the connections.
#pragma once

#include <functional>
#include <memory>

#include "platform/backend/access_rules.h"
#include "platform/backend/document_store.h"

namespace zk::server {

class PostgresDatabase;

class PostgresDocumentStore final : public backend::DocumentStore {
 public:
  struct Options {
    // The access rules every call is checked against, with the uid of the
    // current-user provider.
    backend::AccessRules rules = backend::AccessRules::baseline();
    // Skips every access rule (tests, seeding data).
    bool uncheckedAdminAccess = false;
    // The server time of a commit; the system clock (UTC) when empty.
    std::function<Timestamp()> clock;
  };

  explicit PostgresDocumentStore(std::shared_ptr<PostgresDatabase> database);
  PostgresDocumentStore(std::shared_ptr<PostgresDatabase> database, Options options);
  ~PostgresDocumentStore() override;
  PostgresDocumentStore(const PostgresDocumentStore&) = delete;
  PostgresDocumentStore& operator=(const PostgresDocumentStore&) = delete;

  backend::AccessRules& accessRules();

  // What the database plans for the SQL that finds a query's documents
  // (EXPLAIN's lines; for a prepared statement, the one plan it keeps for
  // all values), for an operator looking at a slow query.
  QString explain(const backend::QueryPlan& queryPlan);

  // A document as the server sends it on: its name, revision and record as
  // stored (the store's encoding of its data, value_codec.h), so that it is
  // not decoded and encoded again on the way. Each read is checked against
  // the access rules as any other; a missing document has no record.
  struct StoredDocument {
    QString path;
    bool exists = false;
    std::int64_t revision = 0;
    QByteArray record;
    // What record's bytes belong to when they are not its own (the
    // database's answer, read without a copy): held as long as record is.
    std::shared_ptr<const void> recordOwner;
  };
  // runQuery and getDocuments (from the database), answered with records.
  QCoro::Task<std::vector<StoredDocument>> runQueryStored(backend::QueryPlan queryPlan);
  QCoro::Task<std::vector<StoredDocument>> getDocumentsStored(std::vector<QString> paths);

  QCoro::Task<backend::DocumentSnapshot> getDocument(QString path, backend::Source source) override;
  QCoro::Task<std::vector<backend::DocumentSnapshot>> getDocuments(std::vector<QString> paths,
                                                                   backend::Source source) override;
  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan queryPlan, backend::Source source) override;
  QCoro::Task<std::int64_t> runCount(backend::QueryPlan queryPlan) override;
  QCoro::Task<void> commitWrites(std::vector<backend::WriteOp> writes) override;
  backend::ListenerRegistration listenDocument(const QString& path, backend::DocumentListener onNext,
                                               backend::ErrorListener onError) override;
  backend::ListenerRegistration listenQuery(const backend::QueryPlan& queryPlan, backend::QueryListener onNext,
                                            backend::ErrorListener onError) override;

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read> reads,
                                      std::vector<backend::WriteOp> writes) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace zk::server
