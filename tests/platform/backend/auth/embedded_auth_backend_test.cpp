#include "platform/backend/auth/embedded_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/backend/auth/local_token_signer.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

class EmbeddedAuthBackendTest : public test::TempDirTest {
 protected:
  LocalTokenSigner::Clock clock() {
    return [this] { return now_; };
  }
  std::unique_ptr<EmbeddedAuthBackend> makeBackend() {
    return std::make_unique<EmbeddedAuthBackend>(
        EmbeddedAuthBackend::Options{path(), kLocalIdentityProviderClientId, clock()});
  }
  QJsonObject claims(const QString& use, const QString& sub = "uid-asha") {
    return QJsonObject{{"iss", kLocalIdentityProviderIssuer}, {"aud", kLocalIdentityProviderClientId},
                       {"sub", sub},     {"token_use", use},
                       {"email", "asha@example.in"}, {"name", "Asha Rao"}};
  }
  QString idToken(qint64 lifetime = 3600) { return LocalTokenSigner(path(), clock()).sign(claims("id"), lifetime); }
  QString accessToken(const QString& sub = "uid-asha") {
    return LocalTokenSigner(path(), clock()).sign(claims("access", sub), 3600);
  }

  // The code of the BackendException the sign-in throws ("" if none).
  QString signInError(EmbeddedAuthBackend& auth, const QString& id, const QString& access = {}) {
    try {
      test::runTask(auth.signInWithCredential(id, access));
    } catch (const BackendException& e) {
      EXPECT_EQ(e.component(), "firebase_auth");
      return e.code();
    }
    return {};
  }

  static QString withSegment(const QString& token, int index, const QByteArray& json) {
    QStringList parts = token.split('.');
    parts[index] = QString::fromLatin1(base64UrlNoPadding(json));
    return parts.join('.');
  }

  QDateTime now_ = QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate);
};

TEST_F(EmbeddedAuthBackendTest, SignsInWithValidTokens) {
  auto auth = makeBackend();
  EXPECT_FALSE(auth->currentUser().has_value());
  EXPECT_TRUE(auth->currentUid().isEmpty());
  const AuthUser user = test::runTask(auth->signInWithCredential(idToken(), accessToken()));
  EXPECT_EQ(user, (AuthUser{"uid-asha", "asha@example.in", "Asha Rao", std::nullopt, std::nullopt, now_}));
  EXPECT_EQ(auth->currentUser(), user);
  EXPECT_EQ(auth->currentUid(), "uid-asha");
}

TEST_F(EmbeddedAuthBackendTest, RefusesForgedTamperedExpiredAndMisdirectedTokens) {
  auto auth = makeBackend();
  const QString good = idToken();
  QTemporaryDir otherDir;
  const QString forged = LocalTokenSigner(otherDir.path(), clock()).sign(claims("id"), 3600);
  QJsonObject stolen = claims("id", "uid-someone-else");
  stolen.insert("iat", now_.toSecsSinceEpoch());
  stolen.insert("exp", now_.toSecsSinceEpoch() + 3600);
  const QString tampered = withSegment(good, 1, QJsonDocument(stolen).toJson(QJsonDocument::Compact));
  const QString algNone = withSegment(good, 0, R"({"alg":"none","typ":"JWT"})").section('.', 0, 1) + ".";
  QJsonObject otherAudience = claims("id");
  otherAudience.insert("aud", "another-client");
  const QString wrongAudience = LocalTokenSigner(path(), clock()).sign(otherAudience, 3600);
  QJsonObject otherIssuer = claims("id");
  otherIssuer.insert("iss", "https://accounts.example.com");
  const QString wrongIssuer = LocalTokenSigner(path(), clock()).sign(otherIssuer, 3600);
  QString flippedSignature = good;
  flippedSignature[flippedSignature.size() - 2] = flippedSignature.at(flippedSignature.size() - 2) == 'A' ? 'B' : 'A';

  const std::pair<const char*, QString> cases[] = {
      {"forged with another key", forged},
      {"claims swapped under the old signature", tampered},
      {"signature altered", flippedSignature},
      {"alg none", algNone},
      {"another audience", wrongAudience},
      {"another issuer", wrongIssuer},
      {"access token in place of the ID token", accessToken()},
      {"not a token", "abc"},
      {"empty", ""},
      {"four segments", good + ".x"},
  };
  for (const auto& [what, token] : cases) EXPECT_EQ(signInError(*auth, token), "invalid-credential") << what;
  EXPECT_FALSE(auth->currentUser().has_value());
}

TEST_F(EmbeddedAuthBackendTest, RefusesAnExpiredToken) {
  const QString token = idToken(600);
  now_ = now_.addSecs(600);
  auto auth = makeBackend();
  EXPECT_EQ(signInError(*auth, token), "invalid-credential");
  now_ = now_.addSecs(-1);
  EXPECT_EQ(signInError(*auth, token), "");
}

TEST_F(EmbeddedAuthBackendTest, RefusesAnAccessTokenOfAnotherUser) {
  auto auth = makeBackend();
  EXPECT_EQ(signInError(*auth, idToken(), accessToken("uid-other")), "invalid-credential");
}

TEST_F(EmbeddedAuthBackendTest, ReturningUserIsRestoredUntilSignOut) {
  {
    auto auth = makeBackend();
    test::runTask(auth->signInWithCredential(idToken(), accessToken()));
  }
  const QDateTime signedInAt = now_;
  // Much later, tokens long expired: the saved user comes back without them,
  // with the time of that sign-in rather than of the restart.
  now_ = now_.addDays(30);
  {
    auto auth = makeBackend();
    ASSERT_TRUE(auth->currentUser().has_value());
    EXPECT_EQ(auth->currentUser()->email.value_or(""), "asha@example.in");
    EXPECT_EQ(auth->currentUser()->lastSignInAt, signedInAt);
    test::runTask(auth->signOut());
    EXPECT_FALSE(auth->currentUser().has_value());
  }
  EXPECT_FALSE(makeBackend()->currentUser().has_value());
}

TEST_F(EmbeddedAuthBackendTest, DisabledUserIsRefusedAndNotRestored) {
  {
    auto auth = makeBackend();
    test::runTask(auth->signInWithCredential(idToken(), {}));
  }
  // An operator switches the account off in the users file.
  QFile file(QDir(path()).filePath("auth/users.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QJsonObject users = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  QJsonObject record = users.value("uid-asha").toObject();
  record.insert("disabled", true);
  users.insert("uid-asha", record);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(users).toJson());
  file.close();

  auto auth = makeBackend();
  EXPECT_FALSE(auth->currentUser().has_value());
  EXPECT_EQ(signInError(*auth, idToken()), "user-disabled");
}

TEST_F(EmbeddedAuthBackendTest, AuthStateStreamGivesTheCurrentStateThenChangesUntilCancelled) {
  auto auth = makeBackend();
  std::vector<std::optional<AuthUser>> seen;
  auto subscription = auth->authStateChanges(nullptr, [&](const std::optional<AuthUser>& u) { seen.push_back(u); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_FALSE(seen[0].has_value());

  test::runTask(auth->signInWithCredential(idToken(), {}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]->uid, "uid-asha");
  test::runTask(auth->signOut());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[2].has_value());

  subscription.cancel();
  test::runTask(auth->signInWithCredential(idToken(), {}));
  EXPECT_EQ(seen.size(), 3u);

  // Cancelled before the first delivery: nothing at all.
  int late = 0;
  {
    auto dropped = auth->authStateChanges(nullptr, [&](const std::optional<AuthUser>&) { ++late; });
  }
  test::runEventsFor(50);
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace zk
