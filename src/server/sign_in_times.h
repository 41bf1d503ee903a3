// The time each user last signed in, as the identity provider vouched for it
// in the ID tokens the server accepted. Kept in the data folder
// (sign_ins.json) when there is one, so that every server process on that
// folder and every restart answers the same; in memory otherwise.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace zk::server {

class SignInTimes {
 public:
  explicit SignInTimes(QString dataFolder);

  // Records a sign-in of uid at signedInAt, unless a later one is known, and
  // answers the latest. A session renewed with the same ID token carries the
  // same sign-in time and so moves nothing.
  QDateTime record(const QString& uid, const QDateTime& signedInAt);

 private:
  QString file_;
  QHash<QString, QDateTime> memory_;
};

// The sign-in time an ID token vouches for: its "auth_time" when that is a
// believable time at or before the token's "iat" (and at most
// kLongestProviderSessionDays before it), else its "iat"; invalid when
// neither is a believable time at `now`.
inline constexpr int kClockSkewSeconds = 60;
inline constexpr int kLongestProviderSessionDays = 400;
QDateTime signInTimeOf(const QString& idToken, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace zk::server
