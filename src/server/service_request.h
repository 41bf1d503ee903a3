// One call to the server's services beside the document store (files,
// callable functions, remote configuration), as their answering code sees
// it: the uid comes from the verified session, never from the request.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/backend/document_store.h"

namespace zk::server {

struct ServiceRequest {
  QString path;       // "/v1/files/put", ...
  QByteArray query;   // after "?", still encoded
  QByteArray body;
  QString uid;        // empty: signed out
  // The store acting for that user, checked with the access rules.
  std::shared_ptr<backend::DocumentStore> store;
};

}  // namespace zk::server
