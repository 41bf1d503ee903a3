// The embedded sign-in service. It trusts only tokens signed with the local
// identity provider's key, keeps a record of every user that signed in
// (auth/users.json; an operator may set "disabled": true on one) and keeps the
// signed-in user (auth/current_user.json), so that a returning user is
// restored at start-up without a network call.
#pragma once

#include <QJsonObject>

#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/auth/identity_provider_settings.h"
#include "platform/backend/auth/local_token_signer.h"

namespace zk {

class EmbeddedAuthBackend : public AuthBackend {
  Q_OBJECT
 public:
  struct Options {
    QString dataDir;
    // The audience the tokens must be meant for.
    QString clientId = kLocalIdentityProviderClientId;
    LocalTokenSigner::Clock now;
  };

  explicit EmbeddedAuthBackend(Options options, QObject* parent = nullptr);

  QCoro::Task<AuthUser> signInWithCredential(QString idToken, QString accessToken) override;
  std::optional<AuthUser> currentUser() const override { return current_; }
  QCoro::Task<void> signOut() override;

 private:
  QString usersFile() const;
  QString currentUserFile() const;
  QJsonObject readUsers() const;
  void restore();

  Options options_;
  LocalTokenSigner signer_;
  std::optional<AuthUser> current_;
};

}  // namespace zk
