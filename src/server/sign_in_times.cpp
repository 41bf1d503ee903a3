#include "server/sign_in_times.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
  const QDateTime kept = QDateTime::fromString(all.value(uid).toString(), Qt::ISODateWithMs);
  if (kept.isValid() && kept >= signedInAt) return kept.toUTC();
  all.insert(uid, signedInAt.toUTC().toString(Qt::ISODateWithMs));
  QSaveFile out(file_);
  // A record that cannot be written still answers this sign-in.
  if (out.open(QIODevice::WriteOnly)) {
    out.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    out.commit();
  }
  return signedInAt.toUTC();
}

QDateTime signInTimeOf(const QString& idToken) {
  const auto jwt = parseCompactJwt(idToken);
  if (!jwt) return {};
  for (const char* claim : {"auth_time", "iat"}) {
    const QJsonValue v = jwt->claims.value(QLatin1String(claim));
    if (v.isDouble()) return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(v.toDouble()), Qt::UTC);
  }
  return {};
}

}  // namespace zk::server
