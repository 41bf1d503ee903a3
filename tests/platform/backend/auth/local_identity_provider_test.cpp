// The local identity provider end to end over real loopback sockets, with a
// QNetworkAccessManager in the part of the browser and of the sign-in flow.
#include "platform/backend/auth/local_identity_provider.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "platform/backend/auth/embedded_auth_backend.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

// RFC 7636, appendix B.
const QByteArray kRfcVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const QString kRfcChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
const QString kRedirect = QStringLiteral("http://127.0.0.1:53123/");

struct HttpResult {
  int status = 0;
  QByteArray body;
  QByteArray location;
  QByteArray contentType;
};

class LocalIdentityProviderTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    provider_ = std::make_unique<LocalIdentityProvider>(providerOptions());
    provider_->start();
    ASSERT_TRUE(provider_->isListening());
  }

  LocalIdentityProvider::Options providerOptions() {
    LocalIdentityProvider::Options o;
    o.dataDir = path();
    o.now = [this] { return now_; };
    o.requestTimeoutMs = 3000;  // a whole request arrives well within it, even on a slow machine
    return o;
  }

  HttpResult send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                  const QByteArray& contentType = "application/x-www-form-urlencoded") {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (method == "POST") request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = method == "GET" ? nam_.get(request) : nam_.post(request, body);
    EXPECT_TRUE(test::waitUntil([reply] { return reply->isFinished(); }, 5000));
    HttpResult r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.location = reply->rawHeader("Location");
    r.contentType = reply->rawHeader("Content-Type");
    reply->deleteLater();
    return r;
  }

  QUrl authorizeUrl(const QList<QPair<QString, QString>>& overrides = {}) {
    QList<QPair<QString, QString>> fields{{"client_id", provider_->settings().clientId},
                                          {"redirect_uri", kRedirect},
                                          {"response_type", "code"},
                                          {"scope", "openid email profile"},
                                          {"prompt", "select_account"},
                                          {"state", "st-123_~."},
                                          {"code_challenge", kRfcChallenge},
                                          {"code_challenge_method", "S256"}};
    for (const auto& [k, v] : overrides) {
      auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == k; });
      if (v.isNull()) {
        if (it != fields.end()) fields.erase(it);
      } else if (it != fields.end()) {
        it->second = v;
      } else {
        fields.append({k, v});
      }
    }
    QUrl url = provider_->settings().authorizationEndpoint;
    url.setQuery(QString::fromLatin1(http::encodeForm(fields)));
    return url;
  }

  static QString requestIdFrom(const QByteArray& html) {
    const auto m = QRegularExpression(R"re(name="request_id" value="([^"]+)")re").match(QString::fromUtf8(html));
    return m.hasMatch() ? m.captured(1) : QString();
  }

  // The browser part: open the chooser, create an account, follow nothing;
  // answers the query of the redirect.
  QUrlQuery signInThroughBrowser(const QString& name = "Asha Rao", const QString& email = "asha@example.in") {
    const HttpResult page = send("GET", authorizeUrl());
    EXPECT_EQ(page.status, 200);
    const QString requestId = requestIdFrom(page.body);
    EXPECT_FALSE(requestId.isEmpty());
    const HttpResult redirect =
        send("POST", provider_->settings().authorizationEndpoint,
             http::encodeForm({{"request_id", requestId}, {"action", "create"}, {"name", name}, {"email", email}}));
    EXPECT_EQ(redirect.status, 302);
    const QUrl location(QString::fromUtf8(redirect.location));
    EXPECT_EQ(location.toString(QUrl::RemoveQuery), kRedirect);
    return QUrlQuery(location);
  }

  HttpResult exchange(const QString& code, const QString& verifier = QString::fromLatin1(kRfcVerifier),
                      const QString& redirect = kRedirect) {
    return send("POST", provider_->settings().tokenEndpoint,
                http::encodeForm({{"client_id", provider_->settings().clientId},
                                  {"code", code},
                                  {"code_verifier", verifier},
                                  {"grant_type", "authorization_code"},
                                  {"redirect_uri", redirect}}));
  }

  static QJsonObject json(const HttpResult& r) { return QJsonDocument::fromJson(r.body).object(); }

  QByteArray rawExchange(const QByteArray& bytes) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, provider_->port());
    EXPECT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    test::waitUntil([&] {
      answer += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    }, 3000);
    answer += socket.readAll();
    return answer;
  }

  QDateTime now_ = QDateTime::currentDateTimeUtc();
  QNetworkAccessManager nam_;
  std::unique_ptr<LocalIdentityProvider> provider_;
};

TEST(PkceTest, S256ChallengeMatchesTheRfcVector) {
  EXPECT_EQ(pkceS256Challenge(kRfcVerifier), kRfcChallenge);
}

TEST_F(LocalIdentityProviderTest, SettingsNameTheLoopbackEndpoints) {
  const auto s = provider_->settings();
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(provider_->port());
  EXPECT_EQ(s.authorizationEndpoint.toString(), base + "/authorize");
  EXPECT_EQ(s.tokenEndpoint.toString(), base + "/token");
  EXPECT_EQ(s.clientId, kLocalIdentityProviderClientId);
  EXPECT_TRUE(s.clientSecret.isEmpty());
}

TEST_F(LocalIdentityProviderTest, FullFlowCreatesAnAccountAndSignsItIn) {
  const QUrlQuery redirect = signInThroughBrowser();
  EXPECT_EQ(redirect.queryItemValue("state", QUrl::FullyDecoded), "st-123_~.");
  const QString code = redirect.queryItemValue("code", QUrl::FullyDecoded);
  ASSERT_FALSE(code.isEmpty());

  const HttpResult tokens = exchange(code);
  ASSERT_EQ(tokens.status, 200) << tokens.body.toStdString();
  EXPECT_TRUE(tokens.contentType.startsWith("application/json"));
  const QJsonObject body = json(tokens);
  EXPECT_EQ(body.value("token_type").toString(), "Bearer");
  EXPECT_EQ(body.value("expires_in").toInt(), 3600);
  ASSERT_FALSE(body.value("id_token").toString().isEmpty());
  ASSERT_FALSE(body.value("access_token").toString().isEmpty());

  EmbeddedAuthBackend auth({path(), kLocalIdentityProviderClientId, [this] { return now_; }});
  const AuthUser user = test::runTask(
      auth.signInWithCredential(body.value("id_token").toString(), body.value("access_token").toString()));
  EXPECT_EQ(user.email.value_or(""), "asha@example.in");
  EXPECT_EQ(user.displayName.value_or(""), "Asha Rao");
  EXPECT_EQ(user.uid.size(), 28);
  EXPECT_FALSE(user.phoneNumber.has_value());
  EXPECT_EQ(auth.currentUid(), user.uid);
  ASSERT_EQ(provider_->accounts().accounts().size(), 1);
  EXPECT_EQ(provider_->accounts().accounts().first().uid, user.uid);
}

TEST_F(LocalIdentityProviderTest, ChooserListsAccountsEscapedAndChoosingOneRedirects) {
  provider_->accounts().create("<b>Ravi & Sons</b>", "ravi@example.in", now_);
  const HttpResult page = send("GET", authorizeUrl());
  ASSERT_EQ(page.status, 200);
  EXPECT_TRUE(page.contentType.startsWith("text/html"));
  const QString html = QString::fromUtf8(page.body);
  EXPECT_TRUE(html.contains("&lt;b&gt;Ravi &amp; Sons&lt;/b&gt;"));
  EXPECT_FALSE(html.contains("<b>Ravi"));
  EXPECT_TRUE(html.contains("ravi@example.in"));

  const QString uid = provider_->accounts().accounts().first().uid;
  const HttpResult redirect =
      send("POST", provider_->settings().authorizationEndpoint,
           http::encodeForm({{"request_id", requestIdFrom(page.body)}, {"action", "choose"}, {"account", uid}}));
  ASSERT_EQ(redirect.status, 302);
  const QUrlQuery q{QUrl(QString::fromUtf8(redirect.location))};
  const HttpResult tokens = exchange(q.queryItemValue("code", QUrl::FullyDecoded));
  ASSERT_EQ(tokens.status, 200);

  EmbeddedAuthBackend auth({path(), kLocalIdentityProviderClientId, [this] { return now_; }});
  const AuthUser user = test::runTask(auth.signInWithCredential(json(tokens).value("id_token").toString(), {}));
  EXPECT_EQ(user.uid, uid);
}

TEST_F(LocalIdentityProviderTest, InvalidNewAccountRedisplaysTheFormWithTheMessage) {
  const HttpResult page = send("GET", authorizeUrl());
  const QString requestId = requestIdFrom(page.body);
  const HttpResult again =
      send("POST", provider_->settings().authorizationEndpoint,
           http::encodeForm({{"request_id", requestId}, {"action", "create"}, {"name", "Asha"},
                             {"email", "not-an-address\"><script>"}}));
  EXPECT_EQ(again.status, 400);
  const QString html = QString::fromUtf8(again.body);
  EXPECT_TRUE(html.contains("Please enter a valid e-mail address."));
  EXPECT_FALSE(html.contains("<script>"));
  // The same request can still be completed.
  EXPECT_EQ(requestIdFrom(again.body), requestId);
}

TEST_F(LocalIdentityProviderTest, CancelRedirectsWithAccessDeniedAndTheState) {
  const HttpResult page = send("GET", authorizeUrl());
  const HttpResult redirect = send("POST", provider_->settings().authorizationEndpoint,
                                   http::encodeForm({{"request_id", requestIdFrom(page.body)}, {"action", "cancel"}}));
  ASSERT_EQ(redirect.status, 302);
  const QUrlQuery q{QUrl(QString::fromUtf8(redirect.location))};
  EXPECT_EQ(q.queryItemValue("error"), "access_denied");
  EXPECT_EQ(q.queryItemValue("state", QUrl::FullyDecoded), "st-123_~.");
  EXPECT_FALSE(q.hasQueryItem("code"));
}

TEST_F(LocalIdentityProviderTest, UnsafeOrUnknownClientsGetAPageAndNoRedirect) {
  const QList<QPair<QString, QString>> cases[] = {
      {{"redirect_uri", "http://evil.example.com:80/"}},
      {{"redirect_uri", "https://127.0.0.1:53123/"}},
      {{"redirect_uri", "http://127.0.0.1/"}},  // no port
      {{"redirect_uri", "http://user@127.0.0.1:53123/"}},
      {{"redirect_uri", "http://127.0.0.1:53123@evil.example.com:80/"}},
      {{"redirect_uri", "http://127.0.0.1.evil.example.com:80/"}},
      {{"redirect_uri", "http://127.0.0.1:53123/#frag"}},
      {{"redirect_uri", "zorvikavro://auth/success"}},
      {{"redirect_uri", QString()}},
      {{"client_id", "someone-else"}},
  };
  for (const auto& overrides : cases) {
    const HttpResult r = send("GET", authorizeUrl(overrides));
    EXPECT_EQ(r.status, 400) << overrides.first().second.toStdString();
    EXPECT_TRUE(r.location.isEmpty());
  }
  EXPECT_TRUE(LocalIdentityProvider::isAllowedRedirectUri("http://localhost:8080/callback"));
}

TEST_F(LocalIdentityProviderTest, BadFlowParametersRedirectWithAnError) {
  const std::pair<QList<QPair<QString, QString>>, QString> cases[] = {
      {{{"response_type", "token"}}, "unsupported_response_type"},
      {{{"code_challenge_method", "plain"}}, "invalid_request"},
      {{{"code_challenge_method", QString()}}, "invalid_request"},
      {{{"code_challenge", QString()}}, "invalid_request"},
      {{{"code_challenge", "short"}}, "invalid_request"},
  };
  for (const auto& [overrides, error] : cases) {
    const HttpResult r = send("GET", authorizeUrl(overrides));
    ASSERT_EQ(r.status, 302);
    const QUrlQuery q{QUrl(QString::fromUtf8(r.location))};
    EXPECT_EQ(q.queryItemValue("error"), error);
    EXPECT_EQ(q.queryItemValue("state", QUrl::FullyDecoded), "st-123_~.");
  }
}

TEST_F(LocalIdentityProviderTest, WrongVerifierIsRefusedAndSpendsTheCode) {
  const QString code = signInThroughBrowser().queryItemValue("code", QUrl::FullyDecoded);
  const HttpResult wrong = exchange(code, QString(64, QLatin1Char('a')));
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(json(wrong).value("error").toString(), "invalid_grant");
  EXPECT_FALSE(json(wrong).value("error_description").toString().isEmpty());
  // The right verifier after a wrong one: the code is gone.
  EXPECT_EQ(json(exchange(code)).value("error").toString(), "invalid_grant");
}

TEST_F(LocalIdentityProviderTest, CodeIsSingleUse) {
  const QString code = signInThroughBrowser().queryItemValue("code", QUrl::FullyDecoded);
  EXPECT_EQ(exchange(code).status, 200);
  const HttpResult reused = exchange(code);
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(json(reused).value("error").toString(), "invalid_grant");
}

TEST_F(LocalIdentityProviderTest, ExpiredCodeIsRefused) {
  const QString code = signInThroughBrowser().queryItemValue("code", QUrl::FullyDecoded);
  now_ = now_.addSecs(121);
  EXPECT_EQ(json(exchange(code)).value("error").toString(), "invalid_grant");
}

TEST_F(LocalIdentityProviderTest, TokenRequestErrors) {
  const QString code = signInThroughBrowser().queryItemValue("code", QUrl::FullyDecoded);
  const auto post = [&](const QList<QPair<QString, QString>>& fields, const QByteArray& type =
                                                                          "application/x-www-form-urlencoded") {
    return json(send("POST", provider_->settings().tokenEndpoint, http::encodeForm(fields), type))
        .value("error")
        .toString();
  };
  EXPECT_EQ(post({{"grant_type", "password"}, {"client_id", kLocalIdentityProviderClientId}}),
            "unsupported_grant_type");
  EXPECT_EQ(post({{"grant_type", "authorization_code"}, {"client_id", "other"}, {"code", code}}), "invalid_client");
  EXPECT_EQ(post({{"grant_type", "authorization_code"}, {"client_id", kLocalIdentityProviderClientId}}),
            "invalid_request");
  EXPECT_EQ(post({{"grant_type", "authorization_code"}}, "application/json"), "invalid_request");
  // A redirect URI other than the one the code was issued for.
  EXPECT_EQ(json(exchange(code, QString::fromLatin1(kRfcVerifier), "http://127.0.0.1:1/")).value("error").toString(),
            "invalid_grant");
}

TEST_F(LocalIdentityProviderTest, ExpiredChooserRequestIsRefused) {
  const HttpResult page = send("GET", authorizeUrl());
  now_ = now_.addSecs(601);
  const HttpResult r = send("POST", provider_->settings().authorizationEndpoint,
                            http::encodeForm({{"request_id", requestIdFrom(page.body)}, {"action", "create"},
                                              {"name", "A"}, {"email", "a@example.in"}}));
  EXPECT_EQ(r.status, 400);
  EXPECT_TRUE(r.location.isEmpty());
}

TEST_F(LocalIdentityProviderTest, MalformedRawRequestsGetAnErrorStatus) {
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(provider_->port()) + "\r\n";
  const std::pair<QByteArray, QByteArray> cases[] = {
      {"HELLO\r\n\r\n", "HTTP/1.1 400"},
      {"GET /authorize HTTP/2.0\r\n" + host + "\r\n", "HTTP/1.1 505"},
      {"GET /authorize HTTP/1.1\n" + host + "\n", "HTTP/1.1 400"},
      {"GET /authorize HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},  // no Host
      {"GET /authorize HTTP/1.1\r\nHost: evil.example.com\r\n\r\n", "HTTP/1.1 400"},
      {"GET /authorize HTTP/1.1\r\n" + host + "Host: evil.example.com\r\n\r\n", "HTTP/1.1 400"},
      {"GET /authorize HTTP/1.1\r\n" + host + host + "\r\n", "HTTP/1.1 400"},
      {"GET /authorize HTTP/1.1\r\n" + host + "X-Long: " + QByteArray(20000, 'x') + "\r\n\r\n", "HTTP/1.1 431"},
      {"POST /token HTTP/1.1\r\n" + host + "Content-Length: 1000000\r\n\r\n", "HTTP/1.1 413"},
      {"POST /token HTTP/1.1\r\n" + host + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", "HTTP/1.1 400"},
      {"POST /token HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n", "HTTP/1.1 400"},
      {"POST /token HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501"},
      {"DELETE /token HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405"},
      {"GET /other HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404"},
      {"GET /authorize HTTP/1.1\r\n" + host, "HTTP/1.1 408"},  // never finished
  };
  for (const auto& [request, expected] : cases) {
    const QByteArray answer = rawExchange(request);
    EXPECT_TRUE(answer.startsWith(expected)) << request.left(60).toStdString() << " -> "
                                             << answer.left(40).toStdString();
  }
  // Still serving afterwards.
  EXPECT_EQ(send("GET", authorizeUrl()).status, 200);
}

TEST_F(LocalIdentityProviderTest, IdleConnectionsGiveWayToANewOne) {
  LocalIdentityProvider::Options options = providerOptions();
  options.maxConnections = 4;
  options.requestTimeoutMs = 60'000;  // idle sockets stay until pushed out
  provider_ = std::make_unique<LocalIdentityProvider>(options);
  provider_->start();
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < options.maxConnections; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, provider_->port());
    ASSERT_TRUE(idle.back()->waitForConnected(2000));
    idle.back()->write("GET /authorize HTTP/1.1\r\n");  // never finished
    idle.back()->flush();
  }
  test::runEventsFor(100);
  EXPECT_EQ(send("GET", authorizeUrl()).status, 200);
  // The one that waited longest was dropped; the others are still open.
  EXPECT_TRUE(test::waitUntil([&] { return idle.front()->state() == QAbstractSocket::UnconnectedState; }));
  for (size_t i = 1; i < idle.size(); ++i) EXPECT_EQ(idle[i]->state(), QAbstractSocket::ConnectedState) << i;
}

TEST_F(LocalIdentityProviderTest, AccountsAndKeyPersistInTheDataFolder) {
  signInThroughBrowser();
  provider_.reset();
  LocalIdentityProvider again(providerOptions());
  ASSERT_EQ(again.accounts().accounts().size(), 1);
  EXPECT_EQ(again.accounts().accounts().first().email, "asha@example.in");
  QFile key(LocalTokenSigner::keyFilePath(path()));
  ASSERT_TRUE(key.exists());
  EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                 QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

}  // namespace
}  // namespace zk
