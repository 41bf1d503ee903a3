// Serves the documents of one server data folder: a store per user over the
// same database file (the embedded store is built for several connections
// to one file), each checked with the application's access rules.
#pragma once

#include <QString>

#include "server/document_api.h"

namespace zk::server {

StoreForUser embeddedStoresIn(const QString& dataFolder);

}  // namespace zk::server
