// The accounts of the local identity provider: a name and an e-mail address
// per person, kept in the data folder (auth/local_accounts.json). Read again
// on every call, so two copies of the program on one data folder see each
// other's new accounts.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct LocalAccount {
  QString uid;  // 28 characters, letters and digits
  QString displayName;
  QString email;
  QDateTime createdAt;
};

class LocalAccountStore {
 public:
  explicit LocalAccountStore(QString dataDir);

  // In the order they were created.
  QList<LocalAccount> accounts() const;
  std::optional<LocalAccount> find(const QString& uid) const;
  std::optional<LocalAccount> findByEmail(const QString& email) const;

  // Adds an account. The name is trimmed and must be 1 to 100 characters; the
  // e-mail is trimmed, lower-cased and must look like an address. Throws
  // std::invalid_argument with a sentence for the page otherwise, also when
  // the e-mail is taken.
  LocalAccount create(const QString& displayName, const QString& email, const QDateTime& now);

  static bool looksLikeEmail(const QString& email);

 private:
  QString filePath() const;
  void save(const QList<LocalAccount>& accounts) const;

  QString dataDir_;
};

}  // namespace zk
