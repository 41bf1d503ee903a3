/*
 * Runs a Google sign-in from binding a loopback server to returning the ID token and access token.
 * signIn makes fresh random values, opens the browser on authorizationUrl and suspends until
 * OneShotServer completes its Completer with the redirect or its timer fails it.
 * handleOAuthRedirect then checks the redirect, trades the code for tokens and answers the browser
 * on the same socket, so that socket has to stay open until the exchange has ended. Errors from
 * these steps travel as exceptions to the end of signIn, where the server is closed first and
 * mapFailure picks the AppException the caller sees.
 */
#include "features/auth/data/services/windows_google_oauth_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QtDebug>

#include <memory>
#include <stdexcept>

#include "platform/async/completer.h"
#include "platform/async/timeout_exception.h"
#include "platform/backend/auth/loopback_http.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/network_module.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// randomUrlSafeString draws its index with a bound of 66, the length of this string (52 letters,
// 10 digits, 4 signs), so the two must change together. None of these characters needs
// percent-encoding in a URL.
const QString kUnreserved = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
const QString kReturnMessage = QStringLiteral("You can close this window and return to ZorviKavro.");

// A socket failure of the flow (binding, the token request).
class NetworkFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void log(const QString& text) { qDebug().noquote() << "[WindowsOAuth]" << text; }

// The request stays with the connection it came on because the result page is written to that
// socket later, after the token exchange. The QPointer turns null if the socket is destroyed in
// between.
struct Redirect {
  QPointer<modules::LoopbackSocket> socket;
  http::Request request;
};

// The one-shot loopback server: the first complete request is the redirect;
// every later connection is dropped.
class OneShotServer : public QObject {
 public:
  ~OneShotServer() override { closeAll(); }

  // Loads the network module on first use (ModuleUnavailableException).
  bool listen(quint16 port) {
    if (!server_) {
      server_ = modules::network().newLoopbackServer(this);
      QObject::connect(server_, &modules::LoopbackServer::newConnection, this, [this] { onNewConnection(); });
    }
    return server_->listen(port);
  }
  // Call this after listen has succeeded: server_ is null before the first listen, and a requested
  // port of 0 gives way to a real one on binding.
  QString redirectUri() const { return QStringLiteral("http://%1:%2/").arg(server_->address()).arg(server_->port()); }

  // Settled from two sides: by the first complete request, or by startTimer with a
  // TimeoutException. signIn awaits a copy of it, so the copies have to share one state.
  Completer<Redirect> first;

  void startTimer(int ms) {
    // With this as the context object the timer is dropped together with the server and cannot
    // fire into a deleted one.
    QTimer::singleShot(ms, this, [this, ms] {
      first.failWith(TimeoutException(std::chrono::milliseconds(ms), QStringLiteral("No OAuth callback.")));
    });
  }

  // Runs twice for a sign-in, from signIn and again from the destructor; the second pass finds
  // sockets_ already empty.
  void closeAll() {
    if (server_) server_->close();
    for (auto& socket : sockets_) {
      if (socket) {
        // Disconnected before the abort, so that the readyRead handler cannot run for a socket
        // that is being torn down.
        socket->disconnect(this);
        socket->abort();
      }
    }
    sockets_.clear();
  }

 private:
  void onNewConnection() {
    // One newConnection signal may stand for several waiting connections, so the queue is drained.
    while (modules::LoopbackSocket* socket = server_->nextPendingConnection()) {
      sockets_.push_back(socket);
      if (taken_ || first.isCompleted()) {
        socket->abort();
        continue;
      }
      // Each connection has its own parser, kept alive by the lambda. A request split over several
      // readyRead signals is thus put together piece by piece, and NeedMore simply waits for the
      // next signal.
      auto parser = std::make_shared<http::RequestParser>();
      QObject::connect(socket, &modules::LoopbackSocket::readyRead, this, [this, socket, parser] {
        if (taken_ || first.isCompleted()) return;
        switch (parser->feed(socket->readAll())) {
          case http::RequestParser::State::Complete: {
            // Resumed from the event loop, never inside the socket's own signal.
            Redirect redirect{socket, parser->request()};
            QTimer::singleShot(0, this, [this, redirect] { first.complete(redirect); });
            // Set at once, because first is completed later, from the queued call. Until then
            // isCompleted still answers false, and a second request could queue another redirect.
            taken_ = true;
            break;
          }
          case http::RequestParser::State::Failed:
            // A failed parse drops this connection alone. taken_ stays false, so a later
            // connection can still deliver the redirect.
            socket->abort();
            break;
          case http::RequestParser::State::NeedMore:
            break;
        }
      });
    }
  }

  modules::LoopbackServer* server_ = nullptr;
  std::vector<QPointer<modules::LoopbackSocket>> sockets_;
  bool taken_ = false;
};

// Writes the result page, then waits for the connection to close. The wait matters because signIn
// calls closeAll soon afterwards, and an abort discards bytes that have not been sent yet. A
// browser that has already gone is no error: the coroutine just returns.
QCoro::Task<void> sendBrowserResponse(QPointer<modules::LoopbackSocket> socket, QString message,
                                      WindowsGoogleOAuthCallbackStatus status, QString title) {
  if (!socket || !socket->isConnected()) co_return;
  http::Response response;
  response.status = 200;
  response.contentType = "text/html; charset=utf-8";
  response.body = buildWindowsGoogleOAuthCallbackHtml(message, status, title,
                                                      WindowsGoogleOAuthService::resolveLogoPngDataUri())
                      .toUtf8();
  socket->write(response.serialize());
  Completer<void> closed;
  // The wait ends with the disconnect or with the 3000 ms timer, which covers a browser that holds
  // the connection open. Being queued, the disconnect is delivered from the event loop and not
  // from inside disconnectFromHost.
  QObject::connect(socket, &modules::LoopbackSocket::disconnected, socket, [closed]() mutable { closed.complete(); },
                   Qt::QueuedConnection);
  QTimer::singleShot(3000, socket, [closed]() mutable { closed.complete(); });
  socket->disconnectFromHost();
  if (socket && !socket->isClosed()) co_await closed;
}

// The issuer hashes the verifier and compares it with the challenge from the browser URL, so both
// must come from the same signIn call; redirectUri must likewise repeat the one sent there.
// Parameters are taken by value, so the coroutine owns them while it is suspended.
QCoro::Task<GoogleOAuthTokens> exchangeAuthorizationCode(IdentityProviderSettings settings, QString code,
                                                         QString verifier, QString redirectUri, int timeoutMs) {
  QList<QPair<QString, QString>> fields{{QStringLiteral("client_id"), settings.clientId}};
  // Without a configured secret the field is left out altogether, not sent empty.
  if (!settings.clientSecret.isEmpty()) fields.append({QStringLiteral("client_secret"), settings.clientSecret});
  fields.append({QStringLiteral("code"), code});
  fields.append({QStringLiteral("code_verifier"), verifier});
  fields.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
  fields.append({QStringLiteral("redirect_uri"), redirectUri});

  modules::HttpRequest request;
  request.url = settings.tokenEndpoint;
  request.method = QByteArrayLiteral("POST");
  request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
  request.body = http::encodeForm(fields);
  request.transferTimeoutMs = timeoutMs;
  std::unique_ptr<modules::HttpClient> client = modules::network().newHttpClient(QString());
  std::unique_ptr<modules::HttpCall> call = client->send(std::move(request));
  QCoro::Task<void> finished = call->finished();
  co_await finished;

  // The answer is copied out first, since the call and then the client are destroyed before it is
  // examined.
  const modules::HttpAnswer answer = call->answer();
  const QByteArray body = answer.body;
  call.reset();
  client.reset();
  // No status means that no HTTP answer came. Timeouts are told apart because mapFailure reports
  // them as sign-in-cancelled and the rest as network-error.
  if (!answer.status) {
    if (answer.cancelledOrTimedOut) {
      throw TimeoutException(std::chrono::milliseconds(timeoutMs), QStringLiteral("Token request timed out."));
    }
    throw NetworkFailure("token request failed: " + std::to_string(answer.errorCode));
  }
  const int status = *answer.status;

  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
  // The body is parsed before the status is looked at. An HTML error page with status 502
  // therefore ends here and reaches the caller as windows-oauth-unexpected-error, not as
  // token-exchange-failed.
  if (parseError.error != QJsonParseError::NoError) throw std::runtime_error("token response is not JSON");
  if (!document.isObject()) {
    throw AppException(QStringLiteral("Google returned an invalid login response."),
                       QStringLiteral("invalid-google-token-response"));
  }
  const QJsonObject decoded = document.object();
  if (status < 200 || status > 299) {
    // The issuer's own words win where present. A 400 whose body holds just an error of
    // invalid_grant gives that code with the fallback message; a 400 with an empty object gives
    // token-exchange-failed.
    const QJsonValue description = decoded.value(QStringLiteral("error_description"));
    const QJsonValue error = decoded.value(QStringLiteral("error"));
    throw AppException(description.isUndefined() || description.isNull()
                           ? QStringLiteral("Google login failed during token exchange.")
                           : description.toVariant().toString(),
                       error.isUndefined() || error.isNull() ? QStringLiteral("token-exchange-failed")
                                                             : error.toVariant().toString(),
                       withoutTokens(decoded));
  }
  // toString yields an empty string for a missing value and for one that is not a string, so the
  // check below covers both.
  const QString idToken = decoded.value(QStringLiteral("id_token")).toString();
  const QString accessToken = decoded.value(QStringLiteral("access_token")).toString();
  if (idToken.isEmpty() || accessToken.isEmpty()) {
    throw AppException(QStringLiteral("Google did not return the required authentication tokens."),
                       QStringLiteral("missing-google-auth-token"), withoutTokens(decoded));
  }
  co_return GoogleOAuthTokens{idToken, accessToken};
}

// The nonce claim of an ID token, read without checking the signature: the
// issuer's signature is the server's to check, the nonce is the flow's.
QString idTokenNonce(const QString& idToken) {
  // A signed JWT has three parts separated by dots: header, payload, signature. A wrong count, a
  // payload that is not JSON and a missing claim all end in an empty string, which can never equal
  // the non-empty nonce it is compared with.
  const QStringList parts = idToken.split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  const QByteArray payload =
      QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QJsonDocument::fromJson(payload).object().value(QStringLiteral("nonce")).toString();
}

QCoro::Task<GoogleOAuthTokens> handleOAuthRedirect(IdentityProviderSettings settings, QString verifier,
                                                   QString expectedState, QString nonce, QString redirectUri,
                                                   Redirect redirect, int tokenTimeoutMs) {
  const http::FormFields query = http::parseForm(redirect.request.query);
  if (query.contains(QStringLiteral("error"))) {
    const QString error = query.value(QStringLiteral("error"));
    co_await sendBrowserResponse(redirect.socket, kReturnMessage, WindowsGoogleOAuthCallbackStatus::cancelled,
                                 QStringLiteral("Login cancelled"));
    // A denial gets the fixed code sign-in-cancelled, while another error, say server_error, is
    // passed on as the code itself.
    if (WindowsGoogleOAuthService::isUserDenied(error)) {
      throw AppException(QStringLiteral("Google login was cancelled."), QStringLiteral("sign-in-cancelled"));
    }
    throw AppException(QStringLiteral("Google login failed. Please try again."), error);
  }
  const QString code = query.value(QStringLiteral("code"));
  // The state ties the redirect to the request this call sent. The check comes before the
  // exchange, so a code from a redirect that does not match is never sent to the token endpoint.
  if (!query.contains(QStringLiteral("state")) || query.value(QStringLiteral("state")) != expectedState ||
      code.isEmpty() || query.duplicated || query.malformed) {
    co_await sendBrowserResponse(redirect.socket, QStringLiteral("The login response could not be verified."),
                                 WindowsGoogleOAuthCallbackStatus::failure, QStringLiteral("Login failed"));
    throw AppException(QStringLiteral("Google login response could not be verified."),
                       QStringLiteral("invalid-google-oauth-response"));
  }
  std::exception_ptr failure;
  GoogleOAuthTokens tokens;
  // The nonce check sits inside the try with the exchange, so the success page is sent only after
  // both have passed. The exception is stored because C++ does not allow co_await in a catch
  // handler, and the failure page has to be sent before it is rethrown.
  try {
    tokens = co_await exchangeAuthorizationCode(settings, code, verifier, redirectUri, tokenTimeoutMs);
    // A token for another request (or none at all) is not this sign-in's.
    if (!nonce.isEmpty() && idTokenNonce(tokens.idToken) != nonce) {
      throw AppException(QStringLiteral("Google login response could not be verified."),
                         QStringLiteral("invalid-google-oauth-response"));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    co_await sendBrowserResponse(redirect.socket, QStringLiteral("Return to ZorviKavro and try again."),
                                 WindowsGoogleOAuthCallbackStatus::failure, QStringLiteral("Login failed"));
    std::rethrow_exception(failure);
  }
  co_await sendBrowserResponse(
      redirect.socket, QStringLiteral("Your Google login is complete. Please return to the ZorviKavro app to continue."),
      WindowsGoogleOAuthCallbackStatus::success, QStringLiteral("Login successful"));
  co_return tokens;
}

// Every failure leaves the flow as an AppException.
AppException mapFailure(std::exception_ptr error) {
  // Rethrowing lets the handlers sort the error by type. Their order counts: NetworkFailure
  // derives from std::exception, so its handler must stand before the general one. An AppException
  // passes through unchanged.
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e;
  } catch (const modules::ModuleUnavailableException& e) {
    return AppException(e.message(), e.code());
  } catch (const NetworkFailure& e) {
    log(QStringLiteral("SocketException: ") + QString::fromStdString(e.what()));
    return AppException(QStringLiteral("A network error occurred. Please check your internet connection and try again."),
                        QStringLiteral("network-error"));
  } catch (const TimeoutException& e) {
    // Both time limits end here, the wait for the redirect and the token request, and the caller
    // sees the same code as for a denial in the browser.
    log(QStringLiteral("TimeoutException: ") + e.message());
    return AppException(QStringLiteral("Google login was cancelled or timed out."),
                        QStringLiteral("sign-in-cancelled"));
  } catch (const std::exception& e) {
    log(QStringLiteral("Unexpected error: ") + QString::fromStdString(e.what()));
    return AppException(QStringLiteral("Google login failed unexpectedly. Please try again."),
                        QStringLiteral("windows-oauth-unexpected-error"), QString::fromStdString(e.what()));
  } catch (...) {
    log(QStringLiteral("Unexpected error: unknown"));
    return AppException(QStringLiteral("Google login failed unexpectedly. Please try again."),
                        QStringLiteral("windows-oauth-unexpected-error"));
  }
}

QUrl authorizationUrl(const IdentityProviderSettings& settings, const QString& redirectUri, const QString& state,
                      const QString& challenge, const QString& nonce) {
  QList<QPair<QString, QString>> fields{
      {QStringLiteral("client_id"), settings.clientId},
      {QStringLiteral("redirect_uri"), redirectUri},
      {QStringLiteral("response_type"), QStringLiteral("code")},
      {QStringLiteral("scope"), settings.scope},
      {QStringLiteral("prompt"), QStringLiteral("select_account")},
      {QStringLiteral("state"), state},
      {QStringLiteral("code_challenge"), challenge},
      {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
  // An empty nonce means that none was asked for; handleOAuthRedirect then skips its comparison as
  // well.
  if (!nonce.isEmpty()) fields.append({QStringLiteral("nonce"), nonce});
  QUrl url = settings.authorizationEndpoint;
  QByteArray query = http::encodeForm(fields);
  // Spaces are sent in the form style: a scope of "openid email", encoded as openid%20email, goes
  // out as openid+email. StrictMode then takes the query as already encoded.
  query.replace("%20", "+");
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

}  // namespace

WindowsGoogleOAuthService::BrowserLauncher WindowsGoogleOAuthService::browserOver(std::shared_ptr<LinkLauncher> links) {
  // The lambda holds its own shared_ptr, so the launcher lives as long as the returned function
  // does.
  return [links](const QUrl& url, LaunchMode mode) {
    return links->open(url, mode == LaunchMode::externalApplication ? LinkLaunchMode::externalApplication
                                                                     : LinkLaunchMode::platformDefault);
  };
}

WindowsGoogleOAuthService::WindowsGoogleOAuthService(Options options) : options_(std::move(options)) {
  if (!options_.openUrl) options_.openUrl = browserOver(std::make_shared<DesktopLinkLauncher>());
}

WindowsGoogleOAuthService::IssuerRequirements WindowsGoogleOAuthService::sharedBackendRequirements(
    const QString& dataFolder) {
  const std::optional<backend::remote::BackendSettings> shared = backend::remote::readBackendSettings(dataFolder);
  // Without shared settings the defaults stand: port 0 and no nonce.
  if (!shared) return {};
  // Some OpenID Connect issuers refuse a request without a nonce; every one
  // accepts it.
  return {shared->redirectPort, true};
}

QString WindowsGoogleOAuthService::randomUrlSafeString(int length) {
  QString out;
  out.reserve(length);
  // The system generator is cryptographically secure, which the state, verifier and nonce depend
  // on. bounded(66u) yields 0 to 65, exactly the valid indexes of kUnreserved. The 64 characters
  // signIn asks for as a verifier lie within PKCE's limits of 43 to 128.
  auto* generator = QRandomGenerator::system();
  for (int i = 0; i < length; ++i) out.append(kUnreserved.at(static_cast<int>(generator->bounded(66u))));
  return out;
}

QString WindowsGoogleOAuthService::base64UrlNoPadding(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString WindowsGoogleOAuthService::codeChallengeFor(const QString& verifier) {
  // This is PKCE's S256 method, as named in authorizationUrl. The 32 hash bytes would make 44
  // Base64 characters with one padding sign; without it the challenge has 43.
  return base64UrlNoPadding(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

bool WindowsGoogleOAuthService::isUserDenied(const QString& error) {
  // The comparison is exact and case-sensitive.
  return error == QLatin1String("access_denied") || error == QLatin1String("cancelled") ||
         error == QLatin1String("canceled");
}

QString WindowsGoogleOAuthService::resolveLogoPngDataUri() {
  // The logo is embedded in the page because the one-shot server drops later connections, so the
  // browser could not fetch an image from it. The first readable, non-empty candidate wins; the
  // relative ones depend on the working directory. With none found the result is empty.
  const QString asset = QStringLiteral("assets/logo/logo.png");
  const QStringList candidates{asset, QDir(QCoreApplication::applicationDirPath()).filePath(asset),
                               QStringLiteral("../") + asset, QStringLiteral("../../") + asset};
  for (const QString& candidate : candidates) {
    QFile file(candidate);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) continue;
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
  }
  return {};
}

QCoro::Task<GoogleOAuthTokens> WindowsGoogleOAuthService::signIn() const {
  log(QStringLiteral("Starting Google sign-in flow..."));
  const IdentityProviderSettings settings = options_.settings ? options_.settings() : IdentityProviderSettings{};
  auto server = std::make_unique<OneShotServer>();
  std::exception_ptr failure;
  GoogleOAuthTokens tokens;
  try {
    const IssuerRequirements needs = options_.requirements ? options_.requirements() : IssuerRequirements{};
    // Binding comes first because the authorization URL needs the port actually in use.
    if (!server->listen(needs.redirectPort)) {
      throw NetworkFailure("could not bind the loopback server on port " + std::to_string(needs.redirectPort));
    }
    const QString redirectUri = server->redirectUri();
    log(QStringLiteral("Loopback server bound on ") + redirectUri);
    const QString state = randomUrlSafeString(32);
    const QString verifier = randomUrlSafeString(64);
    const QString nonce = needs.nonce ? randomUrlSafeString(32) : QString();
    // The browser URL carries the challenge alone; the verifier stays here until the token
    // request.
    const QUrl url = authorizationUrl(settings, redirectUri, state, codeChallengeFor(verifier), nonce);

    log(QStringLiteral("Launching browser for authorization..."));
    if (!options_.openUrl(url, LaunchMode::externalApplication)) {
      log(QStringLiteral("externalApplication failed, trying platformDefault..."));
      // A failed first launch is not yet an error; the sign-in gives up when the second mode fails
      // too.
      if (!options_.openUrl(url, LaunchMode::platformDefault)) {
        log(QStringLiteral("Browser launch failed completely."));
        throw AppException(
            QStringLiteral("Could not open the Google login window. Please ensure a default browser is set on this device."),
            QStringLiteral("google-login-window-failed"));
      }
    }
    log(QStringLiteral("Browser launched. Waiting for the OAuth callback (%1 s)...")
            .arg(options_.redirectTimeoutMs / 1000));
    // The clock starts once the browser is open, so launching it does not use up the waiting time.
    // The default of 180000 ms is logged above as 180 s.
    server->startTimer(options_.redirectTimeoutMs);
    Completer<Redirect> first = server->first;
    Redirect redirect;
    try {
      redirect = co_await first;
    } catch (const TimeoutException&) {
      log(QStringLiteral("Timed out waiting for OAuth callback."));
      throw;
    }
    // Just the path is logged, since the query holds the code and the state.
    log(QStringLiteral("Callback received: ") + QString::fromUtf8(redirect.request.path));
    tokens = co_await handleOAuthRedirect(settings, verifier, state, nonce, redirectUri, redirect,
                                          options_.tokenRequestTimeoutMs);
  } catch (...) {
    failure = std::current_exception();
  }
  log(QStringLiteral("Closing loopback server."));
  // Success and failure both pass through here, after the result page has been dealt with, because
  // this aborts the sockets that remain.
  server->closeAll();
  // The coroutine may have been resumed from one of the server's own timer callbacks, so the
  // deletion is left to the event loop.
  server.release()->deleteLater();
  if (failure) throw mapFailure(failure);
  co_return tokens;
}

QJsonObject withoutTokens(QJsonObject response) {
  // Removing an absent key does nothing. The parameter is taken by value, so the caller's object
  // keeps its tokens.
  for (const char* key : {"access_token", "id_token", "refresh_token"}) response.remove(QLatin1String(key));
  return response;
}

}  // namespace zk
