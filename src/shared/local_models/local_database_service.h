// The one local object database of the process, "zorvikavro_sync": the
// mirror of backend documents, the drafts, the dormant sync queue and the
// application's meta rows, in twelve collections. Opened on first use and
// kept open for the life of the process.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "platform/localdb/database.h"

namespace zk::localdb {
class Box;
}

namespace zk {

// What the one-time draft migration needs of the local key-value store: to
// open it, and its "local_state" box once open.
class LegacyDraftSource {
 public:
  virtual ~LegacyDraftSource() = default;
  virtual QCoro::Task<> initialize() = 0;
  // The open box, or null when the store could not open it.
  virtual std::shared_ptr<localdb::Box> openBox() const = 0;
};

class LocalDatabaseService {
 public:
  static inline const QString databaseName = QStringLiteral("zorvikavro_sync");
  // The marker of version 1 of the draft migration, kept in LocalAppMeta.
  static inline const QString legacyDraftMigrationKey = QStringLiteral("legacy_draft_migration_v1");
  static inline const QString migrationDone = QStringLiteral("done");

  // The service of the process, on the application-support folder.
  static LocalDatabaseService& instance();
  // A service on its own folder (empty: the application-support folder).
  explicit LocalDatabaseService(QString folder = {});

  // The twelve collections in their registration order.
  static std::vector<localdb::CollectionSchema> collectionSchemas();
  // The eight collections that copy backend documents.
  static QStringList downloadedCollections();

  QCoro::Task<> initialize();
  QCoro::Task<std::shared_ptr<localdb::Database>> database();
  // The same, synchronously (opening does not suspend).
  std::shared_ptr<localdb::Database> openDatabase();
  bool isInitialized() const { return static_cast<bool>(db_); }

  // Empties all twelve collections in one transaction (drafts, queue and the
  // migration marker included; the two draft collections stay with
  // keepDrafts).
  QCoro::Task<> clearAllUserCache(bool keepDrafts = false);
  // Deletes one business's rows of every user from the eight downloaded
  // collections; the id is compared exactly.
  QCoro::Task<> clearBusinessDownloadedCache(QString businessId);
  // Whether any bill or order draft exists, of any business.
  QCoro::Task<bool> hasLocalDrafts();
  // Moves the drafts older installations kept in the key-value store into
  // the draft collections, once. A draft that already has a row keeps the
  // copy updated last.
  QCoro::Task<> migrateLegacyDraftsIfNeeded(LegacyDraftSource& storage);
  void markLegacyMigrationDone(localdb::Database& db);

 private:
  QString folder_;
  std::shared_ptr<localdb::Database> db_;
};

}  // namespace zk
