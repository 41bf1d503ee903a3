// The browser sign-in flow over real loopback sockets: the test plays the
// browser, and either the local identity provider or a canned token server
// plays the identity provider.
#include "features/auth/data/services/windows_google_oauth_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/auth/embedded_auth_backend.h"
#include "platform/backend/auth/local_identity_provider.h"
#include "platform/backend/auth/loopback_http.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/models/app_exception.h"
#include "support/loopback_browser.h"
#include "support/test_support.h"

namespace zk {
namespace {

using CallbackStatus = WindowsGoogleOAuthCallbackStatus;

using Browser = test::LoopbackBrowser;

// A token endpoint that answers every request with one canned response.
class CannedTokenServer {
 public:
  // Once the constructor returns, the server is listening and url() is valid. The answer is fixed
  // here, so a test that needs another status or body makes another server.
  CannedTokenServer(int status, QByteArray body) {
    response_.status = status;
    response_.contentType = "application/json";
    response_.body = std::move(body);
    // Port 0 lets the system pick a free port; url() then reads the real one back from
    // serverPort().
    server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      // One signal may stand for several waiting connections, so the queue is drained until it
      // gives null.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Each connection has its own parser, kept alive by the readyRead handler that captures
        // it, so a request that arrives in pieces is put together across reads.
        auto parser = std::make_shared<http::RequestParser>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, parser] {
          if (parser->feed(socket->readAll()) != http::RequestParser::State::Complete) return;
          // Counted only when a whole request has been parsed. Tests rely on the exact number: 0
          // shows that the flow stopped before the token exchange, 1 that it was tried once and
          // not repeated.
          ++requests;
          lastForm = http::parseForm(parser->request().body);
          socket->write(response_.serialize());
          // Qt closes the socket only after the bytes just written have gone out, so the answer is
          // not cut short.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(server_.serverPort())); }

  int requests = 0;
  // The form of the newest complete request; each further request overwrites it.
  http::FormFields lastForm;

 private:
  QTcpServer server_;
  http::Response response_;
};

// Runs a sign-in that is meant to fail and returns its exception for the caller to check. If the
// sign-in succeeds, the test is marked as failed but goes on, with an exception whose text is
// empty. An exception that is not an AppException is not caught here and reaches the test itself.
AppException signInFailure(const WindowsGoogleOAuthService& service) {
  try {
    test::runTask(service.signIn(), 15000);
  } catch (const AppException& e) {
    return e;
  }
  ADD_FAILURE() << "sign-in did not fail";
  return AppException(QString());
}

class OAuthFlowTest : public test::TempDirTest {
 protected:
  // A flow against a canned token server; the browser answers the redirect
  // with query(authorizeUrl).
  WindowsGoogleOAuthService cannedFlow(CannedTokenServer& tokens, std::function<QString(const QUrl&)> query,
                                       WindowsGoogleOAuthService::IssuerRequirements needs = {}) {
    // The callbacks set below capture this fixture, so the service must not be used after it is
    // gone. Only the address of the token server is copied, yet the server has to be alive while
    // signIn() runs, or nothing answers the exchange.
    WindowsGoogleOAuthService::Options options;
    const QUrl tokenUrl = tokens.url();
    options.requirements = [needs] { return needs; };
    options.settings = [tokenUrl] {
      IdentityProviderSettings s;
      s.authorizationEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9/authorize"));
      s.tokenEndpoint = tokenUrl;
      s.clientId = QStringLiteral("client-1");
      s.clientSecret = QStringLiteral("secret-1");
      return s;
    };
    options.openUrl = [this, query](const QUrl& url, WindowsGoogleOAuthService::LaunchMode) {
      opened = url;
      // The redirect is put off to the next turn of the event loop, so openUrl has already
      // returned true when the browser lands. Landing inside the call would bring the redirect
      // before the service knows that the launch worked.
      QTimer::singleShot(0, [this, url, query] { browser.land(url, query(url)); });
      return true;
    };
    return WindowsGoogleOAuthService(options);
  }

  // Gives back the state the service put in its authorization URL, so a canned redirect can echo
  // it and pass the state check.
  static QString stateOf(const QUrl& url) { return QUrlQuery(url).queryItemValue(QStringLiteral("state")); }

  Browser browser;
  // The last authorization URL handed to openUrl; tests compare its parameters with what the token
  // server received.
  QUrl opened;
};

TEST(OAuthPkceTest, ChallengeMatchesTheRfcVectorAndRandomStringsUseTheUnreservedAlphabet) {
  // A fixed pair from the PKCE standard, which pins the S256 method: the SHA-256 of the verifier
  // in URL-safe base64 without padding.
  EXPECT_EQ(WindowsGoogleOAuthService::codeChallengeFor(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
  const QString verifier = WindowsGoogleOAuthService::randomUrlSafeString(64);
  EXPECT_EQ(verifier.size(), 64);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9._~-]{64}$")).match(verifier).hasMatch());
  EXPECT_NE(verifier, WindowsGoogleOAuthService::randomUrlSafeString(64));
  // A SHA-256 digest has 32 bytes, which make 43 base64 characters once the padding is left off,
  // whatever the verifier's length.
  EXPECT_EQ(WindowsGoogleOAuthService::codeChallengeFor(verifier).size(), 43);
}

TEST_F(OAuthFlowTest, FullSignInAgainstTheLocalIdentityProvider) {
  LocalIdentityProvider::Options providerOptions;
  // The embedded backend further down opens this same folder, which is how it can accept tokens
  // that this provider issued.
  providerOptions.dataDir = path() + QStringLiteral("/idp");
  LocalIdentityProvider provider(providerOptions);
  provider.start();

  WindowsGoogleOAuthService::Options options;
  // The settings are asked for through a reference, so the provider must be started before the
  // sign-in and outlive the service.
  options.settings = [&provider] { return provider.settings(); };
  options.openUrl = [this](const QUrl& url, WindowsGoogleOAuthService::LaunchMode) {
    opened = url;
    // The person creates an account on the chooser page.
    browser.createAccountAndReturn(url, QStringLiteral("Asha Rao"), QStringLiteral("asha@example.in"));
    return true;
  };
  WindowsGoogleOAuthService service(options);
  const GoogleOAuthTokens tokens = test::runTask(service.signIn(), 15000);
  // signIn() can finish before the browser has read its last page, so the page is awaited before
  // anything is checked on it.
  ASSERT_TRUE(test::waitUntil([this] { return !browser.page.isEmpty(); }, 5000));

  const QUrlQuery query(opened);
  EXPECT_EQ(query.queryItemValue("response_type"), "code");
  EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(query.queryItemValue("state").size(), 32);
  EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);
  // Checked on the encoded query because the spaces between scopes are sent as plus signs, which
  // QUrlQuery does not turn back into spaces.
  EXPECT_TRUE(opened.query(QUrl::FullyEncoded).contains("scope=openid+email+profile"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/$"))
                  .match(query.queryItemValue("redirect_uri", QUrl::FullyDecoded))
                  .hasMatch());
  EXPECT_EQ(browser.pageStatus, 200);
  EXPECT_TRUE(browser.page.contains("Login successful"));
  EXPECT_TRUE(browser.page.contains("zorvikavro://auth/success"));

  // The tokens are good for the embedded backend.
  EmbeddedAuthBackend::Options backendOptions;
  backendOptions.dataDir = path() + QStringLiteral("/idp");
  EmbeddedAuthBackend backend(backendOptions);
  const AuthUser user = test::runTask(backend.signInWithCredential(tokens.idToken, tokens.accessToken));
  EXPECT_EQ(user.email, QStringLiteral("asha@example.in"));

  // The loopback port is released.
  QTcpSocket probe;
  // The port is taken from the redirect address the service sent, since the system chose it for
  // this run; a refused connection there shows that the listener has closed.
  const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
  probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(redirect.port()));
  EXPECT_FALSE(probe.waitForConnected(1000));
}

TEST_F(OAuthFlowTest, RedirectsThatFailBeforeTheTokenRequest) {
  struct Case {
    const char* name;
    std::function<QString(const QUrl&)> query;
    QString code;
    QString message;
    QString page;
  };
  // An error in the redirect is acted on before the state is checked: the denied case carries no
  // state and still counts as a cancellation, while a code without a state is refused. An error
  // other than a denial becomes the exception's code as it stands, here server_error, though its
  // page still says cancelled.
  const std::vector<Case> cases{
      {"state mismatch", [](const QUrl&) { return QStringLiteral("code=abc&state=someone-else"); },
       "invalid-google-oauth-response", "Google login response could not be verified.", "Login failed"},
      {"no state", [](const QUrl&) { return QStringLiteral("code=abc"); }, "invalid-google-oauth-response",
       "Google login response could not be verified.", "Login failed"},
      {"empty code", [](const QUrl& u) { return QStringLiteral("code=&state=") + stateOf(u); },
       "invalid-google-oauth-response", "Google login response could not be verified.", "Login failed"},
      {"user denied", [](const QUrl&) { return QStringLiteral("error=access_denied"); }, "sign-in-cancelled",
       "Google login was cancelled.", "Login cancelled"},
      {"other error", [](const QUrl& u) { return QStringLiteral("error=server_error&state=") + stateOf(u); },
       "server_error", "Google login failed. Please try again.", "Login cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This server would hand out usable tokens, so a redirect wrongly let through would end in a
    // successful sign-in and a request count of 1.
    CannedTokenServer tokens(200, R"({"id_token":"i","access_token":"a"})");
    // The browser is shared by all cases; without clearing, the wait below would be met at once by
    // the page of the case before.
    browser.page.clear();
    const AppException e = signInFailure(cannedFlow(tokens, c.query));
    EXPECT_EQ(e.codeOr(), c.code);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(tokens.requests, 0);
    ASSERT_TRUE(test::waitUntil([this] { return !browser.page.isEmpty(); }, 5000));
    EXPECT_TRUE(browser.page.contains(c.page));
  }
}

TEST_F(OAuthFlowTest, TokenResponsesThatFailAndCarryNoTokens) {
  struct Case {
    const char* name;
    int status;
    QByteArray body;
    QString code;
    QString message;
  };
  // A refusal from the endpoint lends its error and error_description to the exception, so
  // invalid_grant becomes the code and "Bad Request" the message; an empty object falls back to a
  // general code. A 200 is still refused when the JSON is not an object or the id token is empty.
  // The token values in the bodies are marked so that the check on the details can spot them.
  const std::vector<Case> cases{
      {"array", 200, R"([{"id_token":"i","access_token":"a"}])", "invalid-google-token-response",
       "Google returned an invalid login response."},
      {"400 with error", 400,
       R"({"error":"invalid_grant","error_description":"Bad Request","access_token":"leaked-a","id_token":"leaked-i","refresh_token":"leaked-r"})",
       "invalid_grant", "Bad Request"},
      {"400 bare", 400, R"({})", "token-exchange-failed", "Google login failed during token exchange."},
      {"empty id token", 200, R"({"id_token":"","access_token":"secret-access"})", "missing-google-auth-token",
       "Google did not return the required authentication tokens."},
      {"not json", 200, "<html>", "windows-oauth-unexpected-error",
       "Google login failed unexpectedly. Please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannedTokenServer tokens(c.status, c.body);
    browser.page.clear();
    const AppException e =
        signInFailure(cannedFlow(tokens, [](const QUrl& u) { return QStringLiteral("code=c0de&state=") + stateOf(u); }));
    EXPECT_EQ(e.codeOr(), c.code);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(tokens.requests, 1);
    EXPECT_EQ(tokens.lastForm.value("grant_type"), "authorization_code");
    EXPECT_EQ(tokens.lastForm.value("code"), "c0de");
    EXPECT_EQ(tokens.lastForm.value("client_secret"), "secret-1");
    // Ties the two requests together: hashing the verifier sent to the token endpoint must give
    // the challenge that went out earlier in the authorization URL.
    EXPECT_EQ(WindowsGoogleOAuthService::codeChallengeFor(tokens.lastForm.value("code_verifier")),
              QUrlQuery(opened).queryItemValue("code_challenge"));
    // The pointer form of any_cast gives null when the details hold another type, so a failure
    // without JSON details skips this check instead of throwing.
    if (const auto* details = std::any_cast<QJsonObject>(&e.details())) {
      const QByteArray text = QJsonDocument(*details).toJson();
      EXPECT_FALSE(text.contains("leaked") || text.contains("secret-access")) << text.constData();
    }
    ASSERT_TRUE(test::waitUntil([this] { return !browser.page.isEmpty(); }, 5000));
    // The redirect itself was good, so this text shows that the browser gets its page only after
    // the token exchange has been decided.
    EXPECT_TRUE(browser.page.contains("Return to ZorviKavro and try again."));
  }
}

TEST_F(OAuthFlowTest, AnIssuerGetsItsFixedRedirectPortAndANonceThatItsIdTokenMustCarryBack) {
  // Borrows a free port from the system to serve as the issuer's fixed one. It must be closed
  // again before the flow, because the service has to listen on it itself.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  // Builds an id token of three parts joined by dots, where only the middle one, the claims,
  // varies. The claims are in URL-safe base64 without padding, as a JWT needs.
  const auto token = [](const char* claims) {
    return QByteArray("eyJhbGciOiJSUzI1NiJ9.") +
           QByteArray(claims).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".c2ln";
  };
  // A foreign nonce and an absent one must be refused alike. Both rounds use the same port, so the
  // first flow has to release it before the second can listen.
  for (const QByteArray& idToken : {token(R"({"sub":"s1","nonce":"someone-elses"})"), token(R"({"sub":"s1"})")}) {
    CannedTokenServer tokens(200, R"({"access_token":"a","id_token":")" + idToken + R"("})");
    browser.page.clear();
    const AppException e = signInFailure(cannedFlow(
        tokens, [](const QUrl& u) { return QStringLiteral("code=c0de&state=") + stateOf(u); },
        {port, true}));
    EXPECT_EQ(e.codeOr(), "invalid-google-oauth-response");
    const QUrlQuery sent(opened);
    EXPECT_EQ(sent.queryItemValue("nonce").size(), 32);
    EXPECT_EQ(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    // OAuth requires the redirect address in the token request to equal the one in the
    // authorization request, port and final slash included.
    EXPECT_EQ(tokens.lastForm.value("redirect_uri"), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(test::waitUntil([this] { return !browser.page.isEmpty(); }, 5000));
    EXPECT_TRUE(browser.page.contains("Return to ZorviKavro and try again."));
  }
  // Without a nonce asked for, none is sent.
  CannedTokenServer tokens(200, R"({"access_token":"a","id_token":"i"})");
  const WindowsGoogleOAuthService plain =
      cannedFlow(tokens, [](const QUrl& u) { return QStringLiteral("code=c0de&state=") + stateOf(u); });
  // The id token "i" has no claims to read, yet it comes back unchanged: its content matters only
  // when a nonce was asked for.
  EXPECT_EQ(test::runTask(plain.signIn(), 15000).idToken, "i");
  EXPECT_FALSE(QUrlQuery(opened).hasQueryItem("nonce"));

  // A shared backend's issuer gets the port backend.json names, and a nonce.
  EXPECT_FALSE(WindowsGoogleOAuthService::sharedBackendRequirements(path()).nonce);
  // The check just above ran before this file existed and got no nonce; the same call is repeated
  // below once the file is there.
  QFile settings(path() + QStringLiteral("/backend.json"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(R"({"serverUrl": "https://backend.example:8443", "identityProvider": {
      "authorizationEndpoint": "https://id.example/auth", "tokenEndpoint": "https://id.example/token",
      "clientId": "zorvikavro", "redirectPort": 53682}})");
  // Closing flushes the buffered text, so the next call reads the whole file.
  settings.close();
  const WindowsGoogleOAuthService::IssuerRequirements shared =
      WindowsGoogleOAuthService::sharedBackendRequirements(path());
  EXPECT_EQ(shared.redirectPort, 53682);
  // The file has no entry for a nonce; the requirement comes with the shared backend's issuer.
  EXPECT_TRUE(shared.nonce);
}

TEST_F(OAuthFlowTest, NoRedirectWithinTheLimitIsACancellationAndABrowserThatWillNotOpenFails) {
  CannedTokenServer tokens(200, "{}");
  WindowsGoogleOAuthService::Options options;
  // Empty settings are enough, since neither run gets as far as the token exchange.
  options.settings = [] { return IdentityProviderSettings{}; };
  options.redirectTimeoutMs = 200;
  // Reports a launch but never lands a redirect, so only the 200 ms limit can end this run.
  options.openUrl = [](const QUrl&, WindowsGoogleOAuthService::LaunchMode) { return true; };
  EXPECT_EQ(signInFailure(WindowsGoogleOAuthService(options)).codeOr(), "sign-in-cancelled");

  int attempts = 0;
  options.openUrl = [&attempts](const QUrl&, WindowsGoogleOAuthService::LaunchMode) {
    ++attempts;
    return false;
  };
  EXPECT_EQ(signInFailure(WindowsGoogleOAuthService(options)).codeOr(), "google-login-window-failed");
  // One refused launch is not the end: the service asks a second time, and gives up when that
  // fails too.
  EXPECT_EQ(attempts, 2);
}

TEST(OAuthCallbackPageTest, PagesEscapeTheirTextAndOnlySuccessCountsDown) {
  for (CallbackStatus status : {CallbackStatus::success, CallbackStatus::cancelled, CallbackStatus::failure}) {
    const QString html = buildWindowsGoogleOAuthCallbackHtml(QStringLiteral("a < b & c"), status,
                                                             QStringLiteral("<script>x</script>"));
    EXPECT_TRUE(html.contains("a &lt; b &amp; c"));
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    // Looks for the tag together with its text, because the success page has a script of its own
    // and a bare tag would match that.
    EXPECT_FALSE(html.contains("<script>x"));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(callbackStatusLink(status))));
    EXPECT_TRUE(html.contains("Open ZorviKavro Now"));
    EXPECT_TRUE(html.contains(callbackStatusLabel(status)));
    // Comparing two truth values checks both directions: the success page must have the script,
    // and the other two pages must not.
    EXPECT_EQ(html.contains("<script>"), status == CallbackStatus::success);
    EXPECT_EQ(html.contains("Returning to ZorviKavro in"), status == CallbackStatus::success);
    EXPECT_TRUE(html.contains("<svg"));  // the vector icon stands in for the missing logo
  }
}

}  // namespace
}  // namespace zk
