// The document store's calls as the server answers them: a decoded request,
// the store of the user its token names, and a JSON answer. Every failure
// becomes an error answer with the store's code; nothing here throws.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "platform/backend/document_store.h"

namespace zk::server {

struct ApiReply {
  int status = 200;
  QJsonObject body;
  // A body that is not JSON (a stored file): sent as it is, with this content
  // type, when the type is set.
  struct RawBody {
    QByteArray contentType;
    QByteArray bytes;
  };
  RawBody raw = {};
  // The JSON text of the answer, when it was written as text (documents are):
  // sent in place of body.
  QByteArray json = {};

  // The error as the caller is told it (see messageForCaller).
  static ApiReply error(const QString& code, const QString& message);
};

// What a caller is told of a failure with this code and message: an
// "unavailable" (the database, or the server's own files, cannot be used)
// becomes kCannotServeMessage, and its message, which may name sockets,
// folders and the driver's own texts, goes to the server's log.
inline const QString kCannotServeMessage =
    QStringLiteral("The shared server cannot reach its database just now. Try again in a moment.");
QString messageForCaller(const QString& code, const QString& message);

// Opens the store that acts for one user (empty uid: signed out). The server
// keeps one per user while it is in use.
using StoreForUser = std::function<std::shared_ptr<backend::DocumentStore>(const QString& uid)>;

// Where a commit call keeps its answer, written in the commit's own
// transaction (commit_replies.h): the record's document and its fields for
// an answer. written tells whether the commit stored it along.
struct CommitRecord {
  QString path;
  std::function<ValueMap(const ApiReply&)> fieldsFor;
  bool written = false;
};
// Thrown by a commit with a record when the record is there already: the
// same commit ran before (on another server process, say) and nothing was
// written now.
struct CommitRecordFound {
  backend::DocumentSnapshot record;
};

// Answers one call ("/v1/get", ...) for the store of the calling user. With
// documentBytes (the program's Accept header asks for them), reads answer
// in the documents' own bytes (wire::appendDocumentBytes) rather than JSON.
// A commit call given a record keeps it with its writes; a batch too full to
// hold one more write commits without it.
QCoro::Task<ApiReply> answerDocumentCall(QString path, QByteArray body,
                                         std::shared_ptr<backend::DocumentStore> store, bool documentBytes = false,
                                         CommitRecord* record = nullptr);

// Whether path names one of the document calls.
bool isDocumentCall(const QString& path);

}  // namespace zk::server
