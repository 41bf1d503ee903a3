// Sign-in against zorvikavro-server: the identity provider's ID token (from
// the browser sign-in) is exchanged at the server for a session token, which
// names the user on every later call. The server decides the uid; this side
// only keeps what it was told. The signed-in user and the session are kept
// in the data folder (auth/remote_session.json, owner-only) so a returning
// user is restored without a network call.
//
// A session lasts as long as the server says (12 hours by default). When it
// runs out, or the server refuses it, the ID token of this sign-in is
// exchanged again together with the session it renews, once for every call
// refused together; the ID token is kept in memory only, so after a restart
// (or once the issuer's token has expired too) the refusal stands and the
// user has to sign in again.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <functional>
#include <optional>

#include "platform/async/completer.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/remote/remote_http.h"

namespace zk::backend::remote {

class RemoteAuthBackend : public AuthBackend {
  Q_OBJECT
 public:
  struct Options {
    QString dataDir;
    QUrl serverUrl;
    QByteArray pinnedCertificate;  // DER; empty for none
    std::function<QDateTime()> now;
  };

  explicit RemoteAuthBackend(Options options, QObject* parent = nullptr);

  QCoro::Task<AuthUser> signInWithCredential(QString idToken, QString accessToken) override;
  std::optional<AuthUser> currentUser() const override { return current_; }
  QCoro::Task<void> signOut() override;
  // Trades the session for one naming the device record; its renewals name
  // it too. Throws the server's refusal and ServerUnreachable.
  QCoro::Task<void> bindDeviceSession(QString uid, QString sessionId) override;
  // Throws the server's refusal and ServerUnreachable.
  QCoro::Task<void> endOtherSessions(QString uid) override;

  // The session token of the signed-in user uid. Throws
  // BackendException("unauthenticated") when that user has no live session
  // (signed out, or the session ran out: signing in again renews it).
  // A session that ran out here is renewed first (see renewSession).
  QCoro::Task<QString> sessionToken(QString uid);

  // A live session token for uid other than refused, the one the server
  // just turned down: the current one when another call renewed it
  // meanwhile, else a new one bought with the sign-in's ID token. Throws
  // BackendException("unauthenticated") when none can be had, and
  // ServerUnreachable when the server does not answer.
  QCoro::Task<QString> renewSession(QString uid, QString refused);

 private:
  struct Exchanged {
    QString uid;
    QString token;
    qint64 expiresIn = 0;
    // The server's record of the user's last sign-in; none from a server
    // that keeps none.
    std::optional<QDateTime> lastSignInAt;
  };
  QString sessionFile() const;
  void restore();
  bool sessionLive() const;
  // The server and the bound in time of every session call.
  CallSettings sessionCall() const;
  // The server's session for an ID token, tied to deviceSession when one is
  // named, continuing the session of the token renewed when one is given;
  // throws the server's refusal as a BackendException and ServerUnreachable.
  QCoro::Task<Exchanged> exchange(QString idToken, QString deviceSession, QString renewed);
  // The session in the server's answer; throws when it holds none.
  static Exchanged sessionIn(const QJsonObject& answer);
  QCoro::Task<QString> renewOnce(QString uid);
  void keepSession(const Exchanged& session);

  Options options_;
  remote::ServerConnections network_;
  std::optional<AuthUser> current_;
  QString token_;
  QDateTime expiresAt_;
  // The program's device record this session is tied to, once named.
  QString deviceSession_;
  // The ID token this sign-in was made with (memory only).
  QString idToken_;
  // The renewal in flight, which every refused call waits for.
  std::optional<Completer<QString>> renewal_;
};

}  // namespace zk::backend::remote
