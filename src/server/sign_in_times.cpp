#include "server/sign_in_times.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/backend/auth/auth_backend.h"
#include "server/compact_jwt.h"

namespace zk::server {

SignInTimes::SignInTimes(QString dataFolder)
    : file_(dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral("sign_ins.json"))) {}

QDateTime SignInTimes::record(const QString& uid, const QDateTime& signedInAt) {
  if (file_.isEmpty()) {
    QDateTime& kept = memory_[uid];
    if (!kept.isValid() || signedInAt > kept) kept = signedInAt.toUTC();
    return kept;
  }
  QJsonObject all;
  QFile in(file_);
  if (in.open(QIODevice::ReadOnly)) all = QJsonDocument::fromJson(in.readAll()).object();
  in.close();
  // A time kept from a token that put it in the future would hide every
  // later sign-in: only a believable one stands.
  const QDateTime kept = QDateTime::fromString(all.value(uid).toString(), Qt::ISODateWithMs);
  if (isPlausibleSignInTime(kept, QDateTime::currentDateTimeUtc()) && kept >= signedInAt) return kept.toUTC();
  all.insert(uid, signedInAt.toUTC().toString(Qt::ISODateWithMs));
  QSaveFile out(file_);
  // A record that cannot be written still answers this sign-in.
  if (out.open(QIODevice::WriteOnly)) {
    out.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    out.commit();
  }
  return signedInAt.toUTC();
}

QDateTime signInTimeOf(const QString& idToken, const QDateTime& now) {
  const auto jwt = parseCompactJwt(idToken);
  if (!jwt) return {};
  const auto claimTime = [&](const char* claim) {
    const QJsonValue v = jwt->claims.value(QLatin1String(claim));
    return v.isDouble() ? QDateTime::fromSecsSinceEpoch(static_cast<qint64>(v.toDouble()), Qt::UTC) : QDateTime();
  };
  QDateTime issued = claimTime("iat");
  if (!isPlausibleSignInTime(issued, now)) issued = QDateTime();
  // A person authenticates before the token is issued: an "auth_time" after
  // it, or long before it, is a provider's placeholder (glewlwyd sends 0) or
  // a wrong clock, and the token's own time says more.
  const QDateTime authenticated = claimTime("auth_time");
  if (isPlausibleSignInTime(authenticated, now) &&
      (!issued.isValid() || (authenticated <= issued.addSecs(kClockSkewSeconds) &&
                             authenticated >= issued.addDays(-kLongestProviderSessionDays))))
    return authenticated;
  return issued;
}

}  // namespace zk::server
