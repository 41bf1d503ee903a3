/*
 * Turns the bytes received on one connection into a checked HTTP request, and an answer back into
 * bytes, without touching a socket itself. Each chunk goes to RequestParser::feed, which gathers
 * the head in a buffer, has parseHead check and split it once the blank line is there, and then
 * waits for the announced body length. A refusal at either stage goes through fail, which ends the
 * parser with the status to answer. parseForm and encodeForm stand apart from the parser and work
 * on a query or form body.
 */
#include "platform/backend/auth/loopback_http.h"

#include <QUrl>

namespace zk::http {

namespace {

bool isTokenChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

bool hasControlBytes(const QByteArray& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control bytes. Tab passes because header values may contain it.
    if ((u < 0x20 && u != '\t') || u == 0x7f) return true;
  }
  return false;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

QByteArray Request::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return {};
}

// Ends the parser for good, since feed does nothing in any state but NeedMore. request_ may still
// hold the parts read before the refusal.
RequestParser::State RequestParser::fail(int status) {
  state_ = State::Failed;
  errorStatus_ = status;
  buffer_.clear();
  return state_;
}

RequestParser::State RequestParser::feed(const QByteArray& data) {
  if (state_ != State::NeedMore) return state_;
  // Earlier calls have checked the bytes before this point for bare LFs. The blank line may be
  // split between chunks, so its search steps back three bytes: with "\r\n\r" held and "\n"
  // arriving, the match begins before the new data.
  const qsizetype scanFrom = buffer_.size();
  buffer_.append(data);
  if (!headDone_) {
    // Every line of the head ends in CRLF; a bare LF is refused at once.
    const qsizetype end = buffer_.indexOf("\r\n\r\n", std::max<qsizetype>(0, scanFrom - 3));
    // Bytes after the blank line belong to the body, where a bare LF is allowed, so the scan stops
    // here.
    const qsizetype headEnd = end < 0 ? buffer_.size() : end + 4;
    for (qsizetype i = scanFrom; i < headEnd; ++i) {
      if (buffer_[i] == '\n' && (i == 0 || buffer_[i - 1] != '\r')) return fail(400);
    }
    if (end < 0) {
      if (buffer_.size() > limits_.maxHeaderBytes) return fail(431);
      return state_;
    }
    if (end + 4 > limits_.maxHeaderBytes) return fail(431);
    if (parseHead(buffer_.left(end)) == State::Failed) return state_;
    buffer_.remove(0, end + 4);
    headDone_ = true;
  }
  // Also reached in the call that ends the head, so a request with no body completes there. With
  // Content-Length 5 and "hel" received, the state stays NeedMore until two more bytes come.
  if (buffer_.size() >= bodyLength_) {
    // Anything after the body is ignored: the connection closes after one answer.
    request_.body = buffer_.left(bodyLength_);
    buffer_.clear();
    state_ = State::Complete;
  }
  return state_;
}

RequestParser::State RequestParser::parseHead(const QByteArray& head) {
  const QList<QByteArray> lines = head.split('\n');
  QList<QByteArray> clean;
  for (const QByteArray& line : lines) clean.append(line.endsWith('\r') ? line.chopped(1) : line);
  const QList<QByteArray> requestLine = clean.first().split(' ');
  if (requestLine.size() != 3) return fail(400);
  const QByteArray& method = requestLine[0];
  const QByteArray& target = requestLine[1];
  const QByteArray& version = requestLine[2];
  if (!isToken(method)) return fail(400);
  if (!version.startsWith("HTTP/")) return fail(400);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return fail(505);
  if (!target.startsWith('/') || hasControlBytes(target) || target.contains(' ')) return fail(400);

  request_.method = method;
  request_.target = target;
  const qsizetype q = target.indexOf('?');
  request_.path = q < 0 ? target : target.left(q);
  request_.query = q < 0 ? QByteArray() : target.mid(q + 1);
  const qsizetype hash = request_.query.indexOf('#');
  if (hash >= 0) request_.query.truncate(hash);

  std::optional<qsizetype> contentLength;
  int hosts = 0;
  for (qsizetype i = 1; i < clean.size(); ++i) {
    const QByteArray& line = clean[i];
    if (line.isEmpty()) return fail(400);
    if (line.startsWith(' ') || line.startsWith('\t')) return fail(400);  // obsolete folding
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return fail(400);
    const QByteArray name = line.left(colon).toLower();
    if (!isToken(name)) return fail(400);
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (hasControlBytes(value)) return fail(400);
    if (request_.headers.size() >= limits_.maxHeaderCount) return fail(431);
    request_.headers.append({name, value});

    if (name == "content-length") {
      // Nine digits are at most 999999999, which fits even a 32-bit qsizetype; a longer text gets
      // 413 before any conversion. The digit check then keeps out signs such as "+5", which
      // toLongLong would accept.
      if (value.isEmpty() || value.size() > 9) return value.size() > 9 ? fail(413) : fail(400);
      for (char c : value)
        if (c < '0' || c > '9') return fail(400);
      const qsizetype length = value.toLongLong();
      if (contentLength && *contentLength != length) return fail(400);
      contentLength = length;
    } else if (name == "transfer-encoding") {
      return fail(501);
    } else if (name == "host" && ++hosts > 1) {
      return fail(400);  // one request, one authority
    }
  }
  if (version == "HTTP/1.1" && request_.header("host").isEmpty()) return fail(400);
  bodyLength_ = contentLength.value_or(0);
  if (bodyLength_ > limits_.maxBodyBytes) return fail(413);
  return state_;
}

// A plus is replaced before the escapes are decoded, so "a=1+2%2B3" gives "1 2+3", and splitting
// at "=" first keeps an escaped %3D inside its value. A repeated name keeps its last value. After
// a bad escape the earlier fields remain, so check malformed before using them.
FormFields parseForm(const QByteArray& encoded) {
  FormFields fields;
  if (encoded.isEmpty()) return fields;
  for (QByteArray pair : encoded.split('&')) {
    if (pair.isEmpty()) continue;
    pair.replace('+', ' ');
    for (qsizetype i = 0; i < pair.size(); ++i) {
      if (pair[i] == '%' &&
          (i + 2 >= pair.size() || !isHexDigit(pair[i + 1]) || !isHexDigit(pair[i + 2]))) {
        fields.malformed = true;
        return fields;
      }
    }
    const qsizetype eq = pair.indexOf('=');
    const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
    const QByteArray rawValue = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(rawName));
    const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(rawValue));
    if (fields.values.contains(name)) fields.duplicated = true;
    fields.values.insert(name, value);
  }
  return fields;
}

QByteArray encodeForm(const QList<QPair<QString, QString>>& fields) {
  QByteArray out;
  for (const auto& [name, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

QByteArray Response::reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

// Headers are written as given, so they must contain no line breaks and must not repeat the length
// or connection lines.
QByteArray Response::serialize() const {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  out += "Connection: close\r\n\r\n";
  out += body;
  return out;
}

}  // namespace zk::http
