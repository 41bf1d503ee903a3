// The program's side of a shared backend: backend.json, and signing in at the
// server with the identity provider's ID token.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/backend/remote/remote_auth_backend.h"
#include "server/id_token_verifier.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::backend::remote {
namespace {

using backend::test::await;
using backend::test::errorCodeOf;

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(BackendSettingsTest, ReadsTheFileAndRefusesOneThatCannotBeUsed) {
  QTemporaryDir dir;
  EXPECT_EQ(readBackendSettings(dir.path()), std::nullopt);

  const QJsonObject idp{{"authorizationEndpoint", "https://id.example/authorize"},
                        {"tokenEndpoint", "https://id.example/token"},
                        {"clientId", "zorvikavro"}};
  const QString file = QDir(dir.path()).filePath(kBackendSettingsFile);
  writeFile(QDir(dir.path()).filePath("server.pem"), zk::test::testCertificate().certificatePem);
  writeFile(file, QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example:8443"},
                                            {"pinnedCertificate", "server.pem"},
                                            {"identityProvider", idp}})
                      .toJson());
  const auto settings = readBackendSettings(dir.path());
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->serverUrl, QUrl("https://backend.example:8443"));
  EXPECT_EQ(settings->pinnedCertificate, zk::test::testCertificate().certificate);
  EXPECT_EQ(settings->identityProvider.clientId, "zorvikavro");
  EXPECT_EQ(settings->redirectPort, 0);
  QJsonObject fixedPort = idp;
  fixedPort.insert("redirectPort", 53682);
  writeFile(file, QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", fixedPort}}).toJson());
  EXPECT_EQ(readBackendSettings(dir.path())->redirectPort, 53682);

  QJsonObject noClient = idp;
  noClient.remove("clientId");
  const auto withPort = [&](const QJsonValue& port) {
    QJsonObject o = idp;
    o.insert("redirectPort", port);
    return QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", o}}).toJson();
  };
  for (const QByteArray& broken :
       {QByteArray("{not json"),
        QJsonDocument(QJsonObject{{"serverUrl", "http://backend.example"}, {"identityProvider", idp}}).toJson(),
        QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", noClient}}).toJson(),
        QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"},
                                  {"pinnedCertificate", "missing.pem"},
                                  {"identityProvider", idp}})
            .toJson(),
        withPort(0), withPort(65536), withPort(80.5), withPort("53682")}) {
    writeFile(file, broken);
    EXPECT_EQ(errorCodeOf([&] { readBackendSettings(dir.path()); }), "failed-precondition") << broken.toStdString();
  }
}

TEST(RemoteAuthBackendTest, SignsInAtTheServerAndKeepsTheSessionAcrossRestarts) {
  QTemporaryDir serverDir;
  QTemporaryDir programDir;
  zk::test::TestRsaKey issuerKey;
  server::IdTokenVerifier::Options oidc;
  oidc.issuer = QStringLiteral("https://id.example.test");
  oidc.audience = QStringLiteral("zorvikavro");
  oidc.jwks = issuerKey.jwks();
  zk::test::InProcessServer::Settings settings;
  settings.idTokens = std::make_shared<server::IdTokenVerifier>(oidc);
  auto server = std::make_shared<zk::test::InProcessServer>(serverDir.path(), server::StoreForUser{}, settings);
  {
    EmbeddedDocumentStore::Options o;
    o.dataFolder = serverDir.path();
    o.uncheckedAdminAccess = true;
    EmbeddedDocumentStore seed(std::move(o));
    await(seed.doc("users/sub-42").set({{"name", "Divya"}}));
  }

  const RemoteAuthBackend::Options options{programDir.path(), server->url(), zk::test::testCertificate().certificate, {}};
  auto auth = std::make_unique<RemoteAuthBackend>(options);
  EXPECT_FALSE(auth->currentUser().has_value());
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QString wrongAudience = issuerKey.sign(
      {{"iss", oidc.issuer}, {"aud", "other"}, {"sub", "sub-42"}, {"iat", now}, {"exp", now + 600}});
  EXPECT_EQ(errorCodeOf([&] { await(auth->signInWithCredential(wrongAudience, {})); }), auth_error::kInvalidCredential);

  const QString idToken = issuerKey.sign({{"iss", oidc.issuer}, {"aud", oidc.audience}, {"sub", "sub-42"},
                                          {"email", "divya@example.test"}, {"iat", now}, {"exp", now + 600}});
  const AuthUser user = await(auth->signInWithCredential(idToken, {}));
  EXPECT_EQ(user.uid, "sub-42");
  EXPECT_EQ(user.email, std::optional<QString>("divya@example.test"));

  // A restarted program is still signed in, and its store reads as that user.
  auth = std::make_unique<RemoteAuthBackend>(options);
  ASSERT_TRUE(auth->currentUser().has_value());
  RemoteDocumentStore::Options storeOptions;
  storeOptions.serverUrl = server->url();
  storeOptions.pinnedCertificate = zk::test::testCertificate().certificate;
  RemoteAuthBackend* live = auth.get();
  storeOptions.sessionToken = [live](QString uid) { return live->sessionToken(std::move(uid)); };
  RemoteDocumentStore store(std::move(storeOptions));
  store.setCurrentUserProvider([live] { return live->currentUid(); });
  EXPECT_EQ(await(store.doc("users/sub-42").get()).data["name"], Value("Divya"));

  await(auth->signOut());
  EXPECT_EQ(errorCodeOf([&] { await(auth->sessionToken(QStringLiteral("sub-42"))); }), "unauthenticated");
  EXPECT_FALSE(RemoteAuthBackend(options).currentUser().has_value());
}

}  // namespace
}  // namespace zk::backend::remote
