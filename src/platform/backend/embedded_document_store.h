// The program's default document store: one database file in the data
// folder, shared safely by several copies of the program (each sees the
// others' commits through its listeners within a second). A file written by
// an earlier version is migrated in place when opened.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/backend/access_rules.h"
#include "platform/backend/document_store.h"
#include "platform/backend/index_declarations.h"

namespace zk::backend {

class EmbeddedDocumentStore final : public DocumentStore {
 public:
  struct Options {
    QString dataFolder;
    QString fileName = QStringLiteral("documents.db");
    // The access rules every call is checked against.
    AccessRules rules = AccessRules::baseline();
    // Skips every access rule. Only for tests and for seeding data; the
    // program itself never sets it.
    bool uncheckedAdminAccess = false;
    // The server time of a commit; the system clock (UTC) when empty.
    std::function<Timestamp()> clock;
    // How often other programs' commits are looked for while listeners run.
    int pollIntervalMs = 200;
    // The indexes kept for queries (index_declarations.h).
    IndexDeclarations indexes = IndexDeclarations::baseline();
    // Called as a migration of the file goes: after each document a file of
    // schema 1 has moved, after each collection whose single-field indexes
    // are brought to new field lists (tests stop a migration half-way).
    std::function<void(int migrated)> migrationProgress;
  };

  // Opens (and creates when needed) the database. Throws
  // BackendException("unavailable") when the file cannot be used, and
  // store::StoreDamagedException (store_damage.h) for a file it must not open.
  explicit EmbeddedDocumentStore(Options options);
  ~EmbeddedDocumentStore() override;
  EmbeddedDocumentStore(const EmbeddedDocumentStore&) = delete;
  EmbeddedDocumentStore& operator=(const EmbeddedDocumentStore&) = delete;

  // Later rule sets (marketplace, inboxes) are added here at start-up.
  AccessRules& accessRules();

  // Whether the backend counts as reachable. Offline, server reads and all
  // writes fail with "unavailable", default reads answer from the cache.
  void setOnline(bool online);
  bool isOnline() const;

  QString databasePath() const;

  // Whether SQLite has called the file damaged since the open: a statement
  // it refused, the check of every page that runs once the store has been
  // idle a while after its open or a write (and when the last copy closes
  // it), or the check of a part of the file that runs every so often while
  // writes go on; or another copy of the program found it so (each looks
  // before every write). From then on every write fails with the damage
  // sentence (StoreDamagedException, "data-loss") and nothing more is
  // written into the file.
  bool isDamaged() const;
  // Called once, from the event loop, when the store finds its file damaged.
  void setDamageListener(std::function<void()> listener);

  // The query shapes answered so far without the index they need: a
  // composite ("bills: customerId, createdAt desc") or a field without a
  // single-field index ("bills: tags"), each also named once in the debug
  // log; declaring them in IndexDeclarations makes those queries flat.
  QStringList missingIndexes() const;

  QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) override;
  QCoro::Task<std::vector<DocumentSnapshot>> getDocuments(std::vector<QString> paths, Source source) override;
  QCoro::Task<QuerySnapshot> runQuery(QueryPlan queryPlan, Source source) override;
  // Hands each record over as stored, undecoded.
  QCoro::Task<void> readStoredDocuments(QueryPlan queryPlan, Source source, StoredDocumentReader read) override;
  QCoro::Task<std::int64_t> runCount(QueryPlan queryPlan) override;
  QCoro::Task<void> commitWrites(std::vector<WriteOp> writes) override;
  ListenerRegistration listenDocument(const QString& path, DocumentListener onNext,
                                      ErrorListener onError) override;
  ListenerRegistration listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                   ErrorListener onError) override;

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<Transaction::Read> reads,
                                      std::vector<WriteOp> writes) override;
  QCoro::Task<bool> lockForTransaction() override;
  QCoro::Task<bool> commitLockedTransaction(std::vector<Transaction::Read> reads,
                                            std::vector<WriteOp> writes) override;
  void unlockTransaction() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace zk::backend
