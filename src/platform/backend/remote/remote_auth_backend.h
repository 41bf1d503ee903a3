// Sign-in against zorvikavro-server: the identity provider's ID token (from
// the browser sign-in) is exchanged at the server for a session token, which
// names the user on every later call. The server decides the uid; this side
// only keeps what it was told. The signed-in user and the session are kept
// in the data folder (auth/remote_session.json, owner-only) so a returning
// user is restored without a network call.
#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

#include "platform/backend/auth/auth_backend.h"

namespace zk::backend::remote {

class RemoteAuthBackend : public AuthBackend {
  Q_OBJECT
 public:
  struct Options {
    QString dataDir;
    QUrl serverUrl;
    QSslCertificate pinnedCertificate;
    std::function<QDateTime()> now;
  };

  explicit RemoteAuthBackend(Options options, QObject* parent = nullptr);

  QCoro::Task<AuthUser> signInWithCredential(QString idToken, QString accessToken) override;
  std::optional<AuthUser> currentUser() const override { return current_; }
  QCoro::Task<void> signOut() override;

  // The session token of the signed-in user uid. Throws
  // BackendException("unauthenticated") when that user has no live session
  // (signed out, or the session ran out: signing in again renews it).
  QCoro::Task<QString> sessionToken(QString uid);

 private:
  QString sessionFile() const;
  void restore();

  Options options_;
  QNetworkAccessManager network_;
  std::optional<AuthUser> current_;
  QString token_;
  QDateTime expiresAt_;
};

}  // namespace zk::backend::remote
