// The server's own session tokens: compact JWTs signed with HMAC-SHA256 under
// a key every server process of one installation shares (a file, owner-only).
// The program receives one after signing in and sends it with every call;
// the uid a request acts for comes only from a token that verifies here.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace zk::server {

class SessionTokens {
 public:
  using Clock = std::function<QDateTime()>;
  static inline constexpr qint64 kDefaultLifetimeSeconds = 12 * 3600;

  explicit SessionTokens(QByteArray key, Clock now = {});
  // Loads the key from path, creating it (32 random bytes, owner-only) when
  // missing. Throws BackendException("unavailable") when it cannot.
  static QByteArray loadOrCreateKey(const QString& path);

  // What a token that verifies says: the user, and the program's own
  // record of the device it was handed to (users/{uid}/sessions/{id}),
  // once the program has named it.
  struct Session {
    QString uid;
    QString deviceSession;
    qint64 expiresAt = 0;   // seconds since the epoch
    qint64 issuedAtMs = 0;  // milliseconds since the epoch
    // Which sign-in this session continues: a random id drawn when an ID
    // token is exchanged without a session to renew, and carried by every
    // binding and renewal of it after. Only the holder of one of its tokens
    // can carry it on, so it names one device where a device session id
    // (which the user's documents list) cannot. Empty in tokens from before
    // sessions carried one.
    QString lineage;
  };

  // A new session of its own lineage.
  QString issue(const QString& uid, qint64 lifetimeSeconds = kDefaultLifetimeSeconds,
                const QString& deviceSession = {}) const;
  // A new session continuing lineage (a new one when empty).
  QString renew(const QString& uid, qint64 lifetimeSeconds, const QString& deviceSession, const QString& lineage) const;
  // The same session, naming its device session: issued and ending when it
  // was and does, of the same lineage.
  QString bind(const Session& session, const QString& deviceSession) const;
  // The uid of a token this key signed that has not expired; nullopt for
  // anything else.
  std::optional<QString> verify(const QString& token) const;
  std::optional<Session> verifySession(const QString& token) const;
  // What a token this key signed says, also once it has expired (the
  // proof a renewal brings of the session it renews); nullopt for anything
  // else.
  std::optional<Session> verifySignature(const QString& token) const;
  // The clock sessions are issued and checked by, since the epoch.
  qint64 nowSeconds() const { return now_().toSecsSinceEpoch(); }
  qint64 nowMs() const { return now_().toMSecsSinceEpoch(); }

 private:
  QString sign(const QString& uid, qint64 issuedAtMs, qint64 expiresAt, const QString& deviceSession,
               const QString& lineage) const;

  QByteArray key_;
  Clock now_;
  // The tokens that verified lately, with what they said: a program sends
  // the same token with every call, and checking it afresh costs a signature
  // and two JSON documents each time. What a token says cannot change under
  // one key; only its end is checked again.
  static constexpr int kVerifiedKept = 4096;
  mutable QMutex verifiedLock_;
  mutable QHash<QString, Session> verified_;
};

}  // namespace zk::server
