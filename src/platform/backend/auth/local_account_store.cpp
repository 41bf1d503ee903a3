/*
 * Keeps the local provider's accounts as one JSON array in a file. Reads parse the whole file and
 * lookups scan the resulting list; nothing is cached in the object. Adding an account normalises
 * and checks the input, compares it with the list just read, appends to that list and writes it
 * back whole, which keeps the file in order of creation.
 */
#include "platform/backend/auth/local_account_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <stdexcept>

namespace zk {

namespace {

// The alphabet has 26 + 26 + 10 = 62 characters and bounded(62) yields 0 to 61, so the index never
// reaches the closing zero byte. A change to the alphabet has to change that number too.
QString randomUid() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString uid;
  for (int i = 0; i < 28; ++i) uid += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
  return uid;
}

}  // namespace

LocalAccountStore::LocalAccountStore(QString dataDir) : dataDir_(std::move(dataDir)) {}

QString LocalAccountStore::filePath() const {
  return QDir(dataDir_).filePath(QStringLiteral("auth/local_accounts.json"));
}

QList<LocalAccount> LocalAccountStore::accounts() const {
  QList<LocalAccount> result;
  QFile file(filePath());
  // No file yet means no accounts, which is the normal state before the first one is created.
  if (!file.open(QIODevice::ReadOnly)) return result;
  const auto doc = QJsonDocument::fromJson(file.readAll());
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject o = v.toObject();
    LocalAccount account{o.value(QStringLiteral("uid")).toString(),
                         o.value(QStringLiteral("displayName")).toString(),
                         o.value(QStringLiteral("email")).toString(),
                         QDateTime::fromString(o.value(QStringLiteral("createdAt")).toString(),
                                               Qt::ISODateWithMs)};
    // An entry without a uid could be neither found nor signed in, so it is left out of the list.
    if (!account.uid.isEmpty()) result.append(account);
  }
  return result;
}

std::optional<LocalAccount> LocalAccountStore::find(const QString& uid) const {
  for (const auto& a : accounts())
    if (a.uid == uid) return a;
  return std::nullopt;
}

std::optional<LocalAccount> LocalAccountStore::findByEmail(const QString& email) const {
  const QString wanted = email.trimmed().toLower();
  for (const auto& a : accounts())
    if (a.email == wanted) return a;
  return std::nullopt;
}

bool LocalAccountStore::looksLikeEmail(const QString& email) {
  if (email.isEmpty() || email.size() > 254) return false;
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  if (at <= 0 || at != email.lastIndexOf(QLatin1Char('@')) || at == email.size() - 1) return false;
  const QString domain = email.mid(at + 1);
  if (!domain.contains(QLatin1Char('.')) || domain.startsWith(QLatin1Char('.')) ||
      domain.endsWith(QLatin1Char('.')) || domain.contains(QStringLiteral("..")))
    return false;
  // Refuses spaces, control characters, angle brackets, quotes and backslashes anywhere in the
  // address; letters outside ASCII are let through.
  for (QChar c : email) {
    if (c.isSpace() || c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c == QLatin1Char('"') || c == QLatin1Char('\\'))
      return false;
  }
  return true;
}

LocalAccount LocalAccountStore::create(const QString& displayName, const QString& email,
                                       const QDateTime& now) {
  // simplified() also collapses inner runs of white space, so "  Ann   Lee " is stored as "Ann
  // Lee" and the length limit counts those 7 characters.
  const QString name = displayName.simplified();
  const QString address = email.trimmed().toLower();
  // The provider shows these exception texts to the person on the account page, so each has to
  // stay a readable sentence.
  if (name.isEmpty()) throw std::invalid_argument("Please enter your name.");
  if (name.size() > 100) throw std::invalid_argument("Please enter a shorter name.");
  if (!looksLikeEmail(address)) throw std::invalid_argument("Please enter a valid e-mail address.");
  QList<LocalAccount> all = accounts();
  for (const auto& a : all)
    if (a.email == address)
      throw std::invalid_argument("An account with this e-mail address already exists. Choose it above.");
  LocalAccount account{randomUid(), name, address, now.toUTC()};
  all.append(account);
  save(all);
  return account;
}

// Replaces the whole file, so the list passed in must hold the existing accounts as well as the
// new one. A failure throws std::runtime_error, which callers can tell from the
// std::invalid_argument of bad input.
void LocalAccountStore::save(const QList<LocalAccount>& accounts) const {
  QJsonArray array;
  for (const auto& a : accounts) {
    array.append(QJsonObject{{QStringLiteral("uid"), a.uid},
                             {QStringLiteral("displayName"), a.displayName},
                             {QStringLiteral("email"), a.email},
                             {QStringLiteral("createdAt"), a.createdAt.toString(Qt::ISODateWithMs)}});
  }
  QDir().mkpath(QFileInfo(filePath()).absolutePath());
  // The old file stays until commit() succeeds, so an interrupted save does not lose accounts.
  QSaveFile file(filePath());
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("The account cannot be saved.");
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
  if (!file.commit()) throw std::runtime_error("The account cannot be saved.");
}

}  // namespace zk
