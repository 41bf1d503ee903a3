/*
 * Signs people in from locally signed tokens and keeps the result in two JSON files: one record
 * per user, and the uid of whoever is signed in. A sign-in verifies the tokens, merges their
 * claims into the user's record, writes both files and only then changes current_ and emits the
 * signal. The constructor runs the way back: it reads the saved uid, looks up its record and fills
 * current_. The AuthUser handed out is built from the record both times, so a restored user and a
 * freshly signed-in one have the same fields.
 */
#include "platform/backend/auth/embedded_auth_backend.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "platform/errors.h"

namespace zk {

namespace {

// An absent key, a value that is not a string and an empty string all give no value, so callers
// need only one test for "not told".
std::optional<QString> optionalText(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
  return v.toString();
}

AuthUser userFromRecord(const QString& uid, const QJsonObject& record) {
  AuthUser user{uid, optionalText(record, QStringLiteral("email")),
                optionalText(record, QStringLiteral("displayName")),
                optionalText(record, QStringLiteral("photoUrl")),
                optionalText(record, QStringLiteral("phoneNumber")), std::nullopt};
  if (const auto at = optionalText(record, QStringLiteral("lastSignInAt"))) {
    const QDateTime time = QDateTime::fromString(*at, Qt::ISODateWithMs);
    // A time that cannot be parsed leaves the field missing and does not fail the whole user. The
    // conversion to UTC makes equal moments compare and print alike.
    if (time.isValid()) user.lastSignInAt = time.toUTC();
  }
  return user;
}

// A missing file, one that cannot be opened and one whose content is not a JSON object all give
// nullopt. A first start, with no files yet, therefore needs no special case.
std::optional<QJsonObject> readObject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject()) return std::nullopt;
  return doc.object();
}

void writeObject(const QString& path, const QJsonObject& object) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
  // part-way leaves the previous state in place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw BackendException(auth_error::kInternalError,
                           QStringLiteral("The sign-in state cannot be saved."), auth_error::kComponent);
  }
  // Set before the content is written, so that the data does not sit in a file with wider
  // permissions.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
  // A failed write() is remembered by QSaveFile and makes commit() return false, so this one test
  // covers both steps.
  if (!file.commit()) {
    throw BackendException(auth_error::kInternalError,
                           QStringLiteral("The sign-in state cannot be saved."), auth_error::kComponent);
  }
}

}  // namespace

EmbeddedAuthBackend::EmbeddedAuthBackend(Options options, QObject* parent)
    : AuthBackend(parent), options_(std::move(options)), signer_(options_.dataDir, options_.now) {
  restore();
}

QString EmbeddedAuthBackend::usersFile() const {
  return QDir(options_.dataDir).filePath(QStringLiteral("auth/users.json"));
}

QString EmbeddedAuthBackend::currentUserFile() const {
  return QDir(options_.dataDir).filePath(QStringLiteral("auth/current_user.json"));
}

QJsonObject EmbeddedAuthBackend::readUsers() const {
  return readObject(usersFile()).value_or(QJsonObject());
}

// Emits no signal: it runs in the constructor, before anyone can connect, and authStateChanges
// delivers the current state first anyway.
void EmbeddedAuthBackend::restore() {
  const auto saved = readObject(currentUserFile());
  if (!saved) return;
  const QString uid = saved->value(QStringLiteral("uid")).toString();
  if (uid.isEmpty()) return;
  const QJsonObject record = readUsers().value(uid).toObject();
  // A user whose record is gone or who was switched off meanwhile is not
  // restored: the next start shows the sign-in again.
  if (record.isEmpty() || record.value(QStringLiteral("disabled")).toBool()) return;
  current_ = userFromRecord(uid, record);
}

QCoro::Task<AuthUser> EmbeddedAuthBackend::signInWithCredential(QString idToken, QString accessToken) {
  // Verification comes before any reading or writing of state, so a refused token leaves the files
  // and the signed-in user as they were. The last argument asks for an ID token, so an access
  // token cannot take its place.
  const QJsonObject claims =
      signer_.verify(idToken, options_.clientId, QStringLiteral("id"));
  const QString uid = claims.value(QStringLiteral("sub")).toString();
  // The access token is optional. When there is one it has to pass its own check and name the same
  // subject, since two tokens can each be valid and still belong to different people.
  if (!accessToken.isEmpty()) {
    const QJsonObject access = signer_.verify(accessToken, options_.clientId, QStringLiteral("access"));
    if (access.value(QStringLiteral("sub")).toString() != uid) {
      throw BackendException(auth_error::kInvalidCredential,
                             QStringLiteral("The ID token and the access token belong to different users."),
                             auth_error::kComponent);
    }
  }

  QJsonObject users = readUsers();
  QJsonObject record = users.value(uid).toObject();
  if (record.value(QStringLiteral("disabled")).toBool()) {
    throw BackendException(auth_error::kUserDisabled,
                           QStringLiteral("The user account has been disabled by an administrator."),
                           auth_error::kComponent);
  }
  const QString now = signer_.now().toUTC().toString(Qt::ISODateWithMs);
  // Written at the first sign-in only, while lastSignInAt below is replaced each time.
  if (!record.contains(QStringLiteral("createdAt"))) record.insert(QStringLiteral("createdAt"), now);
  record.insert(QStringLiteral("lastSignInAt"), now);
  // The provider's claims refresh the profile; a claim it leaves out keeps
  // what was known.
  const std::pair<const char*, const char*> fields[] = {{"email", "email"},
                                                        {"name", "displayName"},
                                                        {"picture", "photoUrl"},
                                                        {"phone_number", "phoneNumber"}};
  // The first name is the provider's claim, the second the key in the record. With a stored
  // displayName of "Ann", a token without "name" keeps "Ann", one with "name": "Ann Lee" replaces
  // it.
  for (const auto& [claim, key] : fields) {
    if (const auto v = optionalText(claims, QString::fromLatin1(claim)))
      record.insert(QString::fromLatin1(key), *v);
  }
  if (!record.contains(QStringLiteral("disabled"))) record.insert(QStringLiteral("disabled"), false);
  users.insert(uid, record);
  // The record goes first because restore() ignores a uid that has no record. If either write
  // throws, current_ is untouched and no signal goes out.
  writeObject(usersFile(), users);
  writeObject(currentUserFile(), QJsonObject{{QStringLiteral("uid"), uid}});

  current_ = userFromRecord(uid, record);
  // Listeners call currentUser(), so current_ has to hold the new user before this.
  Q_EMIT authStateChanged();
  AuthUser signedIn = *current_;  // a copy: co_return moves from what it is given
  co_return signedIn;
}

QCoro::Task<void> EmbeddedAuthBackend::signOut() {
  // Without this file the next start restores nobody. The user's record in the other file stays,
  // so a later sign-in finds the profile again.
  QFile::remove(currentUserFile());
  // The signal is only for real changes, so signing out while nobody is signed in stays silent.
  if (current_) {
    current_.reset();
    Q_EMIT authStateChanged();
  }
  co_return;
}

}  // namespace zk
