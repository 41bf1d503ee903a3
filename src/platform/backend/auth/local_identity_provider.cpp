/*
 * Serves the OAuth authorization code flow with PKCE over HTTP on a loopback port. Bytes from a
 * socket go through that connection's parser; a complete request goes to handle(), which picks a
 * handler by path and method, and respond() sends one answer and closes. A sign-in passes through
 * two tables: GET /authorize adds an entry to pending_, the posted choice turns it into a one-time
 * code in codes_, and POST /token trades that code for signed tokens. start() has to come before
 * settings(), because the endpoints carry the port in use.
 */
#include "platform/backend/auth/local_identity_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include "platform/backend/auth/auth_backend.h"
#include "platform/errors.h"
#include "platform/modules/network_module.h"

namespace zk {

namespace {

// Bounds on the two tables, so that repeated requests cannot grow them without end. When one is
// full, the entry that expires first makes room for the new one.
constexpr int kMaxPendingAuthorizations = 64;
constexpr int kMaxIssuedCodes = 64;

// Takes a number of bytes, not of characters: unpadded base64url writes 6 bits per character, so
// 16 bytes give 22 characters, 24 give 32 and 32 give 43. The system generator is used because the
// results serve as request ids and codes that nobody should be able to predict.
QString randomToken(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(base64UrlNoPadding(raw));
}

// Accepts just the characters that PKCE allows in a verifier. An empty text passes, so callers
// check the length themselves.
bool isUnreservedText(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                    u == '-' || u == '.' || u == '_' || u == '~';
    if (!ok) return false;
  }
  return true;
}

QString esc(const QString& text) {
  QString out = text.toHtmlEscaped();
  // toHtmlEscaped() leaves the single quote alone; replacing it too makes the result fit for
  // attributes in either kind of quotes.
  out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
  return out;
}

http::Response htmlResponse(int status, const QString& html) {
  http::Response r;
  r.status = status;
  r.contentType = "text/html; charset=utf-8";
  r.body = html.toUtf8();
  // The policy blocks scripts and outside content, and the inline style exception is there for the
  // style element in pageShell(). The chooser's forms can still post, since form-action does not
  // fall back to default-src. A page that gains a script or a linked image needs a change here.
  r.headers = {{"Cache-Control", "no-store"},
               {"Pragma", "no-cache"},
               {"X-Frame-Options", "DENY"},
               {"X-Content-Type-Options", "nosniff"},
               {"Referrer-Policy", "no-referrer"},
               {"Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                "frame-ancestors 'none'"}};
  return r;
}

http::Response jsonResponse(int status, const QJsonObject& body) {
  http::Response r;
  r.status = status;
  r.contentType = "application/json; charset=utf-8";
  r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  // Token answers go through here, and no cache may keep them.
  r.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
  return r;
}

// The error shape OAuth prescribes for the token endpoint: status 400 with a fixed error code for
// the program and a description for people.
http::Response oauthError(const QString& error, const QString& description) {
  return jsonResponse(400, QJsonObject{{QStringLiteral("error"), error},
                                       {QStringLiteral("error_description"), description}});
}

http::Response plainResponse(int status, const QByteArray& text) {
  http::Response r;
  r.status = status;
  r.contentType = "text/plain; charset=utf-8";
  r.body = text;
  return r;
}

const char* kStyle = R"CSS(
*{box-sizing:border-box}
body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;
 font-family:"Segoe UI",Roboto,"Noto Sans",Arial,sans-serif;background:#f3f5f9;color:#1f2937}
main{width:100%;max-width:440px;margin:24px;background:#fff;border-radius:14px;
 box-shadow:0 6px 24px rgba(15,23,42,.08);padding:28px}
h1{font-size:20px;margin:0 0 4px}
p.lead{margin:0 0 20px;color:#6b7280;font-size:14px}
h2{font-size:14px;margin:22px 0 10px;color:#374151;text-transform:uppercase;letter-spacing:.04em}
form.account{margin:0 0 8px}
button.account{width:100%;display:flex;flex-direction:column;align-items:flex-start;gap:2px;
 padding:12px 14px;border:1px solid #e5e7eb;border-radius:10px;background:#fff;cursor:pointer;
 font:inherit;text-align:left}
button.account:hover,button.account:focus{border-color:#2563eb;background:#f8faff}
.name{font-weight:600}.email{color:#6b7280;font-size:13px}
label{display:block;font-size:13px;margin:10px 0 4px;color:#374151}
input[type=text],input[type=email]{width:100%;padding:10px 12px;border:1px solid #d1d5db;
 border-radius:8px;font:inherit}
.primary{margin-top:14px;width:100%;padding:11px;border:0;border-radius:8px;background:#2563eb;
 color:#fff;font:inherit;font-weight:600;cursor:pointer}
.secondary{margin-top:18px;width:100%;padding:10px;border:1px solid #d1d5db;border-radius:8px;
 background:#fff;color:#374151;font:inherit;cursor:pointer}
.error{background:#fef2f2;color:#991b1b;border:1px solid #fecaca;border-radius:8px;padding:10px 12px;
 font-size:14px;margin:0 0 14px}
.empty{color:#6b7280;font-size:14px}
)CSS";

// The title is escaped here but the content is inserted as it is, so callers must escape each
// piece of outside text in it. All three values go into one arg() call, which replaces the markers
// in a single pass; a "%1" inside the content is therefore not taken for a marker.
QString pageShell(const QString& title, const QString& content) {
  return QStringLiteral(
             "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
             "<title>%1</title><style>%2</style></head><body><main>%3</main></body></html>\n")
      .arg(esc(title), QString::fromLatin1(kStyle), content);
}

http::Response errorPage(int status, const QString& title, const QString& message) {
  return htmlResponse(status, pageShell(title, QStringLiteral("<h1>%1</h1><p class=\"lead\">%2</p>")
                                                   .arg(esc(title), esc(message))));
}

// The separator depends on the address: ".../cb" becomes ".../cb?code=...", while ".../cb?x=1"
// becomes ".../cb?x=1&code=...". Appending at the end works because isAllowedRedirectUri() refuses
// addresses with a fragment, behind which the fields would be lost.
QString appendQuery(const QString& redirectUri, const QList<QPair<QString, QString>>& fields) {
  const QString separator = redirectUri.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
  return redirectUri + separator + QString::fromLatin1(http::encodeForm(fields));
}

http::Response redirectTo(const QString& location) {
  http::Response r;
  // After a form post, browsers follow a 302 with a GET, so the program's redirect address gets
  // the fields in the query and not the posted form.
  r.status = 302;
  r.headers = {{"Location", location.toUtf8()}, {"Cache-Control", "no-store"}};
  return r;
}

// Call this only with an address that isAllowedRedirectUri() has accepted, because it sends the
// browser there. The state goes back unchanged so that the program can match the answer to its
// request; an empty one is left out.
http::Response redirectWithError(const QString& redirectUri, const QString& state, const QString& error,
                                 const QString& description) {
  QList<QPair<QString, QString>> fields{{QStringLiteral("error"), error},
                                        {QStringLiteral("error_description"), description}};
  if (!state.isEmpty()) fields.append({QStringLiteral("state"), state});
  return redirectTo(appendQuery(redirectUri, fields));
}

bool isFormBody(const http::Request& request) {
  // Parameters after the semicolon are ignored, so "application/x-www-form-urlencoded;
  // charset=UTF-8" counts as a form.
  const QByteArray type = request.header("content-type").split(';').first().trimmed().toLower();
  return type == "application/x-www-form-urlencoded";
}

}  // namespace

// What is known about one open socket. An entry in connections_ lasts until the socket
// disconnects, is dropped or the server stops. The deadline timer is a child of the socket and is
// deleted with it; answered goes from false to true once and never back.
struct LocalIdentityProvider::Connection {
  http::RequestParser parser;
  QTimer* deadline = nullptr;
  bool answered = false;
  quint64 opened = 0;  // order of arrival
};

LocalIdentityProvider::LocalIdentityProvider(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      signer_(options_.dataDir, options_.now),
      accounts_(options_.dataDir) {}

LocalIdentityProvider::~LocalIdentityProvider() { stop(); }

QDateTime LocalIdentityProvider::now() const { return signer_.now(); }

void LocalIdentityProvider::start() {
  if (isListening()) return;
  // The server object is made and connected once and reused when start() follows stop();
  // connecting again would run onNewConnection twice for each signal.
  if (!server_) {
    server_ = modules::network().newLoopbackServer(this);
    connect(server_, &modules::LoopbackServer::newConnection, this, &LocalIdentityProvider::onNewConnection);
  }
  if (!server_->listen(options_.port)) {
    throw BackendException(auth_error::kInternalError,
                           QStringLiteral("The local sign-in service could not start: ") +
                               server_->errorString(),
                           auth_error::kComponent);
  }
}

// Closes the listener first so that no new socket arrives during the clean-up. The table is
// emptied and the signals are cut before abort(), so the disconnected handler does not run for
// these sockets and deleteLater() is called once for each.
void LocalIdentityProvider::stop() {
  if (server_) server_->close();
  const auto sockets = connections_.keys();
  connections_.clear();
  for (modules::LoopbackSocket* socket : sockets) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

bool LocalIdentityProvider::isListening() const { return server_ && server_->isListening(); }

quint16 LocalIdentityProvider::port() const { return isListening() ? server_->port() : 0; }

// Reads the port at the moment of the call. While the server is not listening, port() is 0 and the
// endpoints lead nowhere, so fetch the settings after start() and again after a restart.
IdentityProviderSettings LocalIdentityProvider::settings() const {
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port());
  IdentityProviderSettings s;
  s.authorizationEndpoint = QUrl(base + QStringLiteral("/authorize"));
  s.tokenEndpoint = QUrl(base + QStringLiteral("/token"));
  s.clientId = options_.clientId;
  return s;
}

bool LocalIdentityProvider::isAllowedRedirectUri(const QString& uri) {
  if (uri.isEmpty() || uri.size() > 2048) return false;
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("http")) return false;
  if (!url.userInfo().isEmpty() || url.hasFragment()) return false;
  // QUrl gives -1 when the address names no port, so this refuses both a missing port and port 0.
  if (url.port() < 1) return false;
  const QString host = url.host();
  if (host != QStringLiteral("127.0.0.1") && host != QStringLiteral("localhost")) return false;
  // The text must name the host exactly as parsed: no tricks with encodings.
  const QString authority = uri.mid(7).section(QLatin1Char('/'), 0, 0).section(QLatin1Char('?'), 0, 0);
  return authority == host + QLatin1Char(':') + QString::number(url.port());
}

void LocalIdentityProvider::onNewConnection() {
  // One signal may stand for several waiting connections, so the loop takes them until none is
  // left.
  while (modules::LoopbackSocket* socket = server_->nextPendingConnection()) {
    // When full, the connection that has waited longest gives way (one still
    // waiting for its request first), so idle local clients cannot keep
    // sign-in unavailable.
    if (connections_.size() >= options_.maxConnections) dropOldestConnection();
    auto connection = std::make_shared<Connection>();
    connection->opened = ++connectionsOpened_;
    connection->deadline = new QTimer(socket);
    connection->deadline->setSingleShot(true);
    connect(connection->deadline, &QTimer::timeout, this, [this, socket] {
      // The socket may have left the table by the time the timer fires. It serves only as a key
      // until the lookup has found it.
      auto it = connections_.find(socket);
      if (it == connections_.end()) return;
      if (!(*it)->answered) respond(socket, plainResponse(408, "Request timeout\n"));
    });
    // The time covers the whole request and is not restarted when data arrives, so a client that
    // sends one byte at a time is cut off as well.
    connection->deadline->start(options_.requestTimeoutMs);
    connections_.insert(socket, connection);
    connect(socket, &modules::LoopbackSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &modules::LoopbackSocket::disconnected, this, [this, socket] {
      connections_.remove(socket);
      socket->deleteLater();
    });
    // Data that came in before readyRead was connected may not be announced again, so it is read
    // here.
    if (socket->bytesAvailable() > 0) onReadyRead(socket);
  }
}

void LocalIdentityProvider::dropOldestConnection() {
  modules::LoopbackSocket* oldest = nullptr;
  bool oldestIdle = false;
  quint64 oldestOrder = 0;
  for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
    const bool idle = !(*it)->answered;
    // An unanswered connection beats an answered one, and within the same group the lower arrival
    // number wins. With 1 answered and 2 and 3 still waiting, 2 is dropped, in whatever order the
    // table is walked.
    const bool better = !oldest || (idle && !oldestIdle) || (idle == oldestIdle && (*it)->opened < oldestOrder);
    if (better) {
      oldest = it.key();
      oldestIdle = idle;
      oldestOrder = (*it)->opened;
    }
  }
  if (!oldest) return;
  // Removed and cut off from this object before abort(), so the disconnected handler does not run
  // for it as well.
  connections_.remove(oldest);
  oldest->disconnect(this);
  oldest->abort();
  oldest->deleteLater();
}

void LocalIdentityProvider::onReadyRead(modules::LoopbackSocket* socket) {
  auto it = connections_.find(socket);
  if (it == connections_.end()) return;
  // A copy of the shared pointer keeps the parser and its request alive until the end of this
  // method, even if the table entry goes away meanwhile.
  auto connection = *it;
  if (connection->answered) {
    // One request per connection: whatever follows the answer is read and thrown away.
    socket->readAll();
    return;
  }
  // The parser keeps its state between calls, so a request may arrive in any number of pieces.
  // Until it is complete nothing is sent and the deadline keeps running.
  const auto state = connection->parser.feed(socket->readAll());
  if (state == http::RequestParser::State::NeedMore) return;
  if (state == http::RequestParser::State::Failed) {
    respond(socket, plainResponse(connection->parser.errorStatus(),
                                  http::Response::reasonPhrase(connection->parser.errorStatus()) + "\n"));
    return;
  }
  http::Response response;
  // Turns an exception into an answer, so that none leaves this slot into the event loop. One case
  // is accounts_.create() failing to save, which handleAuthorizeChoice() does not catch. The
  // client learns no details.
  try {
    response = handle(connection->parser.request());
  } catch (const std::exception&) {
    response = plainResponse(500, "Internal error\n");
  }
  respond(socket, response);
}

// Every answer goes out through here. The check and the flag make sure that a socket gets one
// answer at most, whether the request or its deadline comes first.
void LocalIdentityProvider::respond(modules::LoopbackSocket* socket, const http::Response& response) {
  auto it = connections_.find(socket);
  if (it == connections_.end() || (*it)->answered) return;
  (*it)->answered = true;
  (*it)->deadline->stop();
  socket->write(response.serialize());
  // Closes only after the pending bytes are written, as Qt sockets do, where abort() would throw
  // the answer away.
  socket->disconnectFromHost();
}

http::Response LocalIdentityProvider::handle(const http::Request& request) {
  // Only requests addressed to this server by its loopback name: a page of
  // another site that re-points its own name at 127.0.0.1 is turned away.
  const QByteArray host = request.header("host").toLower();
  const QByteArray portText = QByteArray::number(port());
  if (host != "127.0.0.1:" + portText && host != "localhost:" + portText)
    return plainResponse(400, "Unknown host\n");

  // Runs ahead of the handlers, so that an entry they find in a table has only just been checked
  // for age.
  forgetExpired();
  if (request.path == "/authorize") {
    if (request.method == "GET") return handleAuthorizePage(request);
    if (request.method == "POST") return handleAuthorizeChoice(request);
    auto r = plainResponse(405, "Method not allowed\n");
    r.headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET, POST")));
    return r;
  }
  if (request.path == "/token") {
    if (request.method == "POST") return handleToken(request);
    auto r = plainResponse(405, "Method not allowed\n");
    r.headers.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
    return r;
  }
  return plainResponse(404, "Not found\n");
}

void LocalIdentityProvider::forgetExpired() {
  const QDateTime t = now();
  for (auto it = pending_.begin(); it != pending_.end();)
    it = it->expiresAt <= t ? pending_.erase(it) : std::next(it);
  for (auto it = codes_.begin(); it != codes_.end();)
    it = it->expiresAt <= t ? codes_.erase(it) : std::next(it);
}

http::Response LocalIdentityProvider::handleAuthorizePage(const http::Request& request) {
  // A duplicated field is refused like a malformed query, since two values for one name would
  // leave open which of them was checked.
  const http::FormFields query = http::parseForm(request.query);
  if (query.malformed || query.duplicated)
    return errorPage(400, QStringLiteral("Sign-in request not valid"),
                     QStringLiteral("The sign-in request is malformed. Return to ZorviKavro and try again."));
  // Until the client and its redirect URI are known good, nothing is sent
  // anywhere: the person sees an error page instead.
  if (query.value(QStringLiteral("client_id")) != options_.clientId)
    return errorPage(400, QStringLiteral("Unknown application"),
                     QStringLiteral("This sign-in request comes from an application this service does not know."));
  const QString redirectUri = query.value(QStringLiteral("redirect_uri"));
  if (!isAllowedRedirectUri(redirectUri))
    return errorPage(400, QStringLiteral("Sign-in request not valid"),
                     QStringLiteral("Sign-in can only return to this computer's own address."));

  const QString state = query.value(QStringLiteral("state"));
  // From here on the redirect address is accepted, so errors go back to the program. The overlong
  // state is not echoed, which is why this call passes an empty one.
  if (state.size() > 512)
    return redirectWithError(redirectUri, {}, QStringLiteral("invalid_request"), QStringLiteral("state too long"));
  if (query.value(QStringLiteral("response_type")) != QStringLiteral("code"))
    return redirectWithError(redirectUri, state, QStringLiteral("unsupported_response_type"),
                             QStringLiteral("Only the authorization code flow is supported."));
  if (query.value(QStringLiteral("code_challenge_method")) != QStringLiteral("S256"))
    return redirectWithError(redirectUri, state, QStringLiteral("invalid_request"),
                             QStringLiteral("code_challenge_method must be S256."));
  const QString challenge = query.value(QStringLiteral("code_challenge"));
  // A SHA-256 hash has 32 bytes, and 256 bits at 6 per character make 43. Base64url uses letters,
  // digits, "-" and "_", so the two other characters that isUnreservedText() lets through are
  // refused separately.
  if (challenge.size() != 43 || !isUnreservedText(challenge) || challenge.contains(QLatin1Char('.')) ||
      challenge.contains(QLatin1Char('~')))
    return redirectWithError(redirectUri, state, QStringLiteral("invalid_request"),
                             QStringLiteral("code_challenge is missing or malformed."));

  if (pending_.size() >= kMaxPendingAuthorizations) {
    // Drop the request that expires first.
    auto oldest = std::min_element(pending_.begin(), pending_.end(),
                                   [](const auto& a, const auto& b) { return a.expiresAt < b.expiresAt; });
    pending_.erase(oldest);
  }
  const QString requestId = randomToken(24);
  // Everything the later steps need is stored under the request id. The page carries only that id,
  // so the posted form cannot change the redirect address, the state or the challenge.
  pending_.insert(requestId, PendingAuthorization{redirectUri, state, challenge,
                                                  query.value(QStringLiteral("scope")),
                                                  now().addSecs(options_.pendingLifetimeSeconds)});
  return chooserPage(requestId, {}, 200);
}

// Builds the account page, for the first visit and again after a mistake. In the second case it
// shows the error and puts the typed name and e-mail back into the form. The same request id goes
// into every form, so the pending entry has to stay in place while the page is in use.
http::Response LocalIdentityProvider::chooserPage(const QString& requestId, const QString& error,
                                                  int status, const QString& name, const QString& email) {
  const QString hidden =
      QStringLiteral("<input type=\"hidden\" name=\"request_id\" value=\"%1\">").arg(esc(requestId));
  QString content = QStringLiteral("<h1>Choose an account</h1><p class=\"lead\">to continue to ZorviKavro</p>");
  if (!error.isEmpty()) content += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(esc(error));

  const auto all = accounts_.accounts();
  if (all.isEmpty()) {
    content += QStringLiteral("<p class=\"empty\">No accounts on this computer yet.</p>");
  } else {
    content += QStringLiteral("<h2>Accounts on this computer</h2>");
    for (const auto& account : all) {
      content += QStringLiteral(
                     "<form class=\"account\" method=\"post\" action=\"/authorize\">%1"
                     "<input type=\"hidden\" name=\"action\" value=\"choose\">"
                     "<input type=\"hidden\" name=\"account\" value=\"%2\">"
                     "<button type=\"submit\" class=\"account\"><span class=\"name\">%3</span>"
                     "<span class=\"email\">%4</span></button></form>")
                     .arg(hidden, esc(account.uid), esc(account.displayName), esc(account.email));
    }
  }
  content += QStringLiteral(
                 "<h2>Create an account</h2>"
                 "<form method=\"post\" action=\"/authorize\">%1"
                 "<input type=\"hidden\" name=\"action\" value=\"create\">"
                 "<label for=\"name\">Name</label>"
                 "<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"100\" required value=\"%2\">"
                 "<label for=\"email\">E-mail</label>"
                 "<input type=\"email\" id=\"email\" name=\"email\" maxlength=\"254\" required value=\"%3\">"
                 "<button type=\"submit\" class=\"primary\">Create and continue</button></form>"
                 "<form method=\"post\" action=\"/authorize\">%1"
                 "<input type=\"hidden\" name=\"action\" value=\"cancel\">"
                 "<button type=\"submit\" class=\"secondary\">Cancel</button></form>")
                 .arg(hidden, esc(name), esc(email));
  return htmlResponse(status, pageShell(QStringLiteral("Sign in - ZorviKavro"), content));
}

// Finishes a pending request by cancelling it, choosing an account or creating one. Each of the
// three removes the entry, so sending the same form again meets the expired page. A mistake the
// person can correct keeps the entry and shows the chooser again.
http::Response LocalIdentityProvider::handleAuthorizeChoice(const http::Request& request) {
  if (!isFormBody(request))
    return errorPage(400, QStringLiteral("Sign-in request not valid"),
                     QStringLiteral("The sign-in form could not be read."));
  const http::FormFields form = http::parseForm(request.body);
  const QString requestId = form.value(QStringLiteral("request_id"));
  // A form with malformed or duplicated fields is treated like an unknown request id.
  auto it = form.malformed || form.duplicated ? pending_.end() : pending_.find(requestId);
  if (it == pending_.end())
    return errorPage(400, QStringLiteral("Sign-in expired"),
                     QStringLiteral("This sign-in request has expired. Return to ZorviKavro and start again."));

  const QString action = form.value(QStringLiteral("action"));
  if (action == QStringLiteral("cancel")) {
    // Copied because erase() destroys the entry that the redirect still needs.
    const PendingAuthorization pending = *it;
    pending_.erase(it);
    return redirectWithError(pending.redirectUri, pending.state, QStringLiteral("access_denied"),
                             QStringLiteral("The person cancelled the sign-in."));
  }
  if (action == QStringLiteral("choose")) {
    const auto account = accounts_.find(form.value(QStringLiteral("account")));
    // The account list is read afresh, so an account can be gone since the page was drawn. The
    // request stays pending and another one can be chosen.
    if (!account) return chooserPage(requestId, QStringLiteral("That account no longer exists."), 400);
    const PendingAuthorization pending = *it;
    pending_.erase(it);
    return redirectWithCode(pending, account->uid);
  }
  if (action == QStringLiteral("create")) {
    const QString name = form.value(QStringLiteral("name"));
    const QString email = form.value(QStringLiteral("email"));
    LocalAccount account;
    try {
      account = accounts_.create(name, email, now());
    } catch (const std::invalid_argument& e) {
      // The input is cut to the limits of the form fields before it goes back into the page. Only
      // invalid_argument is caught, as its text is meant for the person; a failed save goes on to
      // onReadyRead().
      return chooserPage(requestId, QString::fromUtf8(e.what()), 400, name.left(100), email.left(254));
    }
    const PendingAuthorization pending = *it;
    pending_.erase(it);
    return redirectWithCode(pending, account.uid);
  }
  return chooserPage(requestId, QStringLiteral("Please choose an account."), 400);
}

// Issues the code that stands for this person's choice. It is bound to the redirect address and
// challenge of the pending request, and handleToken() compares both. The token endpoint learns the
// uid from this entry and not from the client.
http::Response LocalIdentityProvider::redirectWithCode(const PendingAuthorization& pending,
                                                       const QString& uid) {
  if (codes_.size() >= kMaxIssuedCodes) {
    // The table is full here and so not empty, which means min_element() finds a real entry to
    // erase.
    auto oldest = std::min_element(codes_.begin(), codes_.end(),
                                   [](const auto& a, const auto& b) { return a.expiresAt < b.expiresAt; });
    codes_.erase(oldest);
  }
  const QString code = randomToken(32);
  codes_.insert(code, IssuedCode{uid, options_.clientId, pending.redirectUri, pending.codeChallenge,
                                 pending.scope, now().addSecs(options_.codeLifetimeSeconds)});
  QList<QPair<QString, QString>> fields{{QStringLiteral("code"), code}};
  if (!pending.state.isEmpty()) fields.append({QStringLiteral("state"), pending.state});
  return redirectTo(appendQuery(pending.redirectUri, fields));
}

// Trades a code for an ID token and an access token. The checks before the lookup concern the form
// alone and leave the code usable; from the lookup on, any failure costs the code and the person
// has to sign in again.
http::Response LocalIdentityProvider::handleToken(const http::Request& request) {
  if (!isFormBody(request))
    return oauthError(QStringLiteral("invalid_request"),
                      QStringLiteral("The body must be application/x-www-form-urlencoded."));
  const http::FormFields form = http::parseForm(request.body);
  if (form.malformed || form.duplicated)
    return oauthError(QStringLiteral("invalid_request"), QStringLiteral("The request is malformed."));
  if (form.value(QStringLiteral("grant_type")) != QStringLiteral("authorization_code"))
    return oauthError(QStringLiteral("unsupported_grant_type"),
                      QStringLiteral("Only authorization_code is supported."));
  if (form.value(QStringLiteral("client_id")) != options_.clientId)
    return oauthError(QStringLiteral("invalid_client"), QStringLiteral("Unknown client."));
  const QString codeText = form.value(QStringLiteral("code"));
  const QString verifier = form.value(QStringLiteral("code_verifier"));
  if (codeText.isEmpty() || verifier.isEmpty())
    return oauthError(QStringLiteral("invalid_request"), QStringLiteral("code and code_verifier are required."));

  // The code is spent by this attempt whatever its outcome, so a wrong
  // verifier cannot be retried against it.
  auto it = codes_.find(codeText);
  if (it == codes_.end())
    return oauthError(QStringLiteral("invalid_grant"),
                      QStringLiteral("The authorization code is invalid, expired or already used."));
  // Copied before the erase, because all later checks and the claims read from it.
  const IssuedCode issued = *it;
  codes_.erase(it);
  // The clock has moved on since forgetExpired() ran for this request, so the age is checked once
  // more.
  if (issued.expiresAt <= now())
    return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("The authorization code has expired."));
  // The redirect address must be the same text as in the authorization request; one that differs
  // only by a closing slash does not match.
  if (issued.clientId != form.value(QStringLiteral("client_id")) ||
      issued.redirectUri != form.value(QStringLiteral("redirect_uri")))
    return oauthError(QStringLiteral("invalid_grant"),
                      QStringLiteral("The redirect URI does not match the authorization request."));
  // Hashes the verifier and compares the result with the stored challenge, which shows that the
  // caller is the one who began the sign-in. The order matters: the character check comes first,
  // so toLatin1() has nothing to lose. The comparison takes constant time so that its duration
  // does not tell how much matched.
  if (verifier.size() < 43 || verifier.size() > 128 || !isUnreservedText(verifier) ||
      !constantTimeEquals(pkceS256Challenge(verifier.toLatin1()).toLatin1(), issued.codeChallenge.toLatin1()))
    return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("The code verifier does not match."));

  // The account is read again, so the claims carry its present name and e-mail, and a removed
  // account gets no tokens.
  const auto account = accounts_.find(issued.uid);
  if (!account)
    return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("The account no longer exists."));

  const qint64 authTime = now().toSecsSinceEpoch();
  // The embedded backend verifies these claims: it asks for token_use "id" here and "access"
  // below, and takes sub as the uid. It also copies email and name into the user's record, so a
  // renamed claim has to change in both places.
  QJsonObject idClaims{{QStringLiteral("iss"), kLocalIdentityProviderIssuer},
                       {QStringLiteral("aud"), issued.clientId},
                       {QStringLiteral("sub"), account->uid},
                       {QStringLiteral("token_use"), QStringLiteral("id")},
                       {QStringLiteral("auth_time"), authTime},
                       {QStringLiteral("email"), account->email},
                       {QStringLiteral("name"), account->displayName}};
  // The subject must equal that of the ID token, or the backend refuses the pair. The random jti
  // makes two access tokens differ even when their other claims are the same.
  QJsonObject accessClaims{{QStringLiteral("iss"), kLocalIdentityProviderIssuer},
                           {QStringLiteral("aud"), issued.clientId},
                           {QStringLiteral("sub"), account->uid},
                           {QStringLiteral("token_use"), QStringLiteral("access")},
                           {QStringLiteral("scope"), issued.scope},
                           {QStringLiteral("jti"), randomToken(16)}};
  return jsonResponse(
      200, QJsonObject{{QStringLiteral("access_token"), signer_.sign(accessClaims, options_.tokenLifetimeSeconds)},
                       {QStringLiteral("id_token"), signer_.sign(idClaims, options_.tokenLifetimeSeconds)},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                       {QStringLiteral("expires_in"), options_.tokenLifetimeSeconds},
                       {QStringLiteral("scope"), issued.scope}});
}

}  // namespace zk
