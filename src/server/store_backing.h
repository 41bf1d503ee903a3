// Where the server keeps its documents: a store per user over one shared
// backing, each checked with the application's access rules.
#pragma once

#include <QString>

#include <memory>

#include "server/document_api.h"

namespace zk::server {

class PostgresDatabase;

// The PostgreSQL database every server process of an installation shares.
StoreForUser postgresStoresOver(std::shared_ptr<PostgresDatabase> database);
// One server data folder (the embedded store is built for several
// connections to one file): for a single server process without PostgreSQL.
StoreForUser embeddedStoresIn(const QString& dataFolder);

// The store that acts for the backend itself, without access rules: only the
// callable functions use it, for what no user may write directly.
using BackendStore = std::function<std::shared_ptr<backend::DocumentStore>()>;
BackendStore postgresBackendStoreOver(std::shared_ptr<PostgresDatabase> database);
BackendStore embeddedBackendStoreIn(const QString& dataFolder);

}  // namespace zk::server
