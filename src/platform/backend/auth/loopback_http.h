// A deliberately small HTTP/1.1 request reader and response writer for the
// servers the program runs on the loopback address. One request per
// connection; bodies only with Content-Length (no chunked uploads); every
// size is bounded, and anything malformed ends as an error status instead of
// a guess.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zk::http {

struct Request {
  QByteArray method;  // "GET", "POST", ...
  QByteArray target;  // as sent: path and query
  QByteArray path;    // before "?"
  QByteArray query;   // after "?", still encoded
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
  QByteArray body;

  // The value of a header (name in lower case), empty when absent.
  QByteArray header(const QByteArray& name) const;
};

struct Limits {
  int maxHeaderBytes = 16 * 1024;
  int maxBodyBytes = 64 * 1024;
  int maxHeaderCount = 64;
};

class RequestParser {
 public:
  enum class State { NeedMore, Complete, Failed };

  explicit RequestParser(Limits limits = {}) : limits_(limits) {}

  // Adds received bytes and says how far the request is.
  State feed(const QByteArray& data);
  State state() const { return state_; }
  // The status to answer a failed request with (400, 413, 431, 501, 505).
  int errorStatus() const { return errorStatus_; }
  const Request& request() const { return request_; }

 private:
  State fail(int status);
  State parseHead(const QByteArray& head);

  Limits limits_;
  QByteArray buffer_;
  Request request_;
  State state_ = State::NeedMore;
  int errorStatus_ = 0;
  bool headDone_ = false;
  qsizetype bodyLength_ = 0;
};

// The decoded fields of an application/x-www-form-urlencoded text (a query
// or a form body): "+" is a space, %XX bytes are UTF-8. `duplicated` is set
// when a name comes more than once; `malformed` for bad percent escapes.
struct FormFields {
  QHash<QString, QString> values;
  bool duplicated = false;
  bool malformed = false;
  QString value(const QString& name) const { return values.value(name); }
  bool contains(const QString& name) const { return values.contains(name); }
};
FormFields parseForm(const QByteArray& encoded);
// Encodes name=value pairs in order, every byte but the unreserved ones escaped.
QByteArray encodeForm(const QList<QPair<QString, QString>>& fields);

struct Response {
  int status = 200;
  QByteArray contentType;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  // The full response with Content-Length and "Connection: close".
  QByteArray serialize() const;
  static QByteArray reasonPhrase(int status);
};

}  // namespace zk::http
