/*
 * Builds the factories that open document stores, over either a shared PostgreSQL database or a
 * data folder. The per-user factories check calls against the application's access rules under the
 * uid they are given; the backend ones skip the rules and set no user. Each factory call
 * constructs a new store, so reuse is up to the caller.
 */
#include "server/store_backing.h"

#include "core/platform/application_access_rules.h"
#include "platform/backend/embedded_document_store.h"
#include "server/store/postgres_document_store.h"

namespace zk::server {

StoreForUser postgresStoresOver(std::shared_ptr<PostgresDatabase> database) {
  // The captured shared_ptr keeps the database alive as long as the returned function exists.
  return [database](const QString& uid) -> std::shared_ptr<backend::DocumentStore> {
    PostgresDocumentStore::Options o;
    o.rules = applicationAccessRules();
    auto store = std::make_shared<PostgresDocumentStore>(database, std::move(o));
    store->setCurrentUserProvider([uid] { return uid; });
    return store;
  };
}

StoreForUser embeddedStoresIn(const QString& dataFolder) {
  // The folder is captured by copy, as the function outlives the caller's reference.
  return [dataFolder](const QString& uid) -> std::shared_ptr<backend::DocumentStore> {
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = dataFolder;
    o.rules = applicationAccessRules();
    auto store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(o));
    store->setCurrentUserProvider([uid] { return uid; });
    return store;
  };
}

BackendStore postgresBackendStoreOver(std::shared_ptr<PostgresDatabase> database) {
  return [database]() -> std::shared_ptr<backend::DocumentStore> {
    PostgresDocumentStore::Options o;
    // Nothing limits what this store reads or writes, so it must not serve a user's own calls.
    o.uncheckedAdminAccess = true;
    return std::make_shared<PostgresDocumentStore>(database, std::move(o));
  };
}

BackendStore embeddedBackendStoreIn(const QString& dataFolder) {
  return [dataFolder]() -> std::shared_ptr<backend::DocumentStore> {
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = dataFolder;
    o.uncheckedAdminAccess = true;
    return std::make_shared<backend::EmbeddedDocumentStore>(std::move(o));
  };
}

}  // namespace zk::server
