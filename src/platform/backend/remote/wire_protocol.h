// The wire form of the document store between the program and
// zorvikavro-server: JSON bodies over HTTP for calls, JSON text messages over
// a WebSocket for listeners. Values travel in the store's own record encoding
// (base64 inside the JSON), so integers stay apart from doubles, bytes stay
// bytes and timestamps keep their microseconds.
//
// Calls (POST, body and answer JSON objects; "Authorization: Bearer <session
// token>" names the user, none means signed out):
//   /v1/get          {path, source}            -> {doc}
//   /v1/getAll       {paths: [path], source}   -> {docs: [doc]} (in the order asked)
//   /v1/query        {query}                   -> {docs: [doc]}
//   /v1/count        {query}                   -> {count}
//   /v1/commit       {writes: [write]}         -> {}
//   /v1/transaction  {reads: [{path, revision}], writes: [write]}
//                                              -> {committed: bool}
//   /v1/session      {idToken, deviceSession?, renewsSession?}
//                                              -> {sessionToken, uid, expiresIn}
// (Files, callable functions and remote configuration have calls of their
// own: server/file_api.h, server/functions_api.h, server/config_api.h.)
// A program that sends "Accept: application/x-zorvikavro-documents" with
// get, getAll or query is answered in the documents' own bytes instead (see
// appendDocumentBytes), without JSON or base64.
// A failure answers {error: {code, message}} with an HTTP status that fits
// the code. The listener socket is /v1/listen; the program sends
//   {op: "listen", id, token, path} or {op: "listen", id, token, query}
//   {op: "unlisten", id}
// and the server answers {id, doc} / {id, docs} for every change, or
// {id, error} once, after which that listener is finished.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

#include "platform/backend/document_store.h"

namespace zk::backend::wire {

inline constexpr int kProtocolVersion = 1;

// A single value and a map. Decoding throws "invalid-argument" for anything
// that is not a well-formed record.
QString encodeValue(const Value& v);
Value decodeValue(const QJsonValue& encoded);
QString encodeMap(const ValueMap& m);
ValueMap decodeMap(const QJsonValue& encoded);

QJsonValue encodeFieldPath(const FieldPath& f);
FieldPath decodeFieldPath(const QJsonValue& v);

QJsonObject encodeSnapshot(const DocumentSnapshot& s);
// record, when given, receives the document's record (empty for a missing
// document): its data in the store's encoding, as it came.
DocumentSnapshot decodeSnapshot(const QJsonValue& v, QByteArray* record = nullptr);

// The JSON text of encodeSnapshot, written straight onto out: from the
// document's record as stored (empty when it does not exist), or from a
// snapshot. Answers of many documents are written this way, without a tree of
// JSON values.
void appendSnapshotJson(QByteArray& out, const QString& path, bool exists, std::int64_t revision,
                        QByteArrayView record);
void appendSnapshotJson(QByteArray& out, const DocumentSnapshot& s);
// A JSON string literal of text (UTF-8, quotes and control characters escaped).
void appendJsonString(QByteArray& out, QStringView text);

// The documents' answer as bytes (integers little-endian):
//   "ZKD1", u32 count, then for each document
//   u32 path length, the path (UTF-8), u8 1 when it exists (else 0),
//   i64 revision, and when it exists u32 record length, the record.
// An answer of many bills is a fifth smaller than its JSON and is read with
// no tree of values and no base64 on either side.
inline constexpr char kDocumentsContentType[] = "application/x-zorvikavro-documents";
void appendDocumentsHead(QByteArray& out, std::uint32_t count);
void appendDocumentBytes(QByteArray& out, QStringView path, bool exists, std::int64_t revision,
                         QByteArrayView record);
void appendDocumentBytes(QByteArray& out, const DocumentSnapshot& s);
// The snapshots of such an answer, each with its record (empty for a missing
// document), a view of bytes: valid while they are, to be copied if kept.
// Anything but a well-formed answer (short, long, a bad path or record)
// throws "unavailable": the server sent an answer that cannot be read.
void decodeDocumentBytes(QByteArrayView bytes, std::vector<DocumentSnapshot>& docs, std::vector<QByteArray>& records);
// Throws that "unavailable" error, for any answer of the server that is not what its call asks for.
[[noreturn]] void throwUnreadableAnswer();

QJsonObject encodeQuery(const QueryPlan& q);
QueryPlan decodeQuery(const QJsonValue& v);

QJsonObject encodeWrite(const WriteOp& w);
WriteOp decodeWrite(const QJsonValue& v);
QJsonArray encodeWrites(const std::vector<WriteOp>& writes);
// Refuses more than maxWrites entries before decoding any of them.
std::vector<WriteOp> decodeWrites(const QJsonValue& v, int maxWrites);

QString sourceName(Source s);
Source decodeSource(const QJsonValue& v);

QJsonObject encodeError(const QString& code, const QString& message);
// The HTTP status a failure with that code is answered with.
int httpStatusFor(const QString& code);

// The JSON object of a body; throws "invalid-argument" when it is not one.
QJsonObject parseObject(const QByteArray& body);
// A required member of the given JSON type; throws "invalid-argument".
QString requireString(const QJsonObject& o, const char* key);

}  // namespace zk::backend::wire
