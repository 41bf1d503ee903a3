// Keeps the cached data of several users and businesses on one device apart:
// the scope every cache access runs under, the key-value store keys built
// from it, and the rule that says which mirrored rows a scope may use.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zk {

// A blank user or business segment. Carries the argument's name ("userId" or
// "businessId") and the rejected value unchanged.
class CacheScopeArgumentError : public std::invalid_argument {
 public:
  CacheScopeArgumentError(QString name, QString invalidValue)
      : std::invalid_argument(
            (QStringLiteral("Invalid argument (%1): Cache scope segment is required: \"%2\"")
                 .arg(name, invalidValue))
                .toStdString()),
        name_(std::move(name)),
        invalidValue_(std::move(invalidValue)) {}

  const QString& name() const { return name_; }
  const QString& invalidValue() const { return invalidValue_; }
  QString message() const { return QStringLiteral("Cache scope segment is required"); }

 private:
  QString name_;
  QString invalidValue_;
};

enum class CacheScopeType { userAndBusiness };

class CacheScope {
 public:
  // Checks the user segment first, then the business segment.
  static CacheScope userBusiness(const QString& userId, const QString& businessId);

  CacheScopeType type() const { return type_; }
  const QString& userId() const { return userId_; }
  const QString& businessId() const { return businessId_; }
  // "user_" + userId + "_business_" + businessId.
  QString keyPrefix() const;

  friend bool operator==(const CacheScope&, const CacheScope&) = default;

  // The value trimmed; throws CacheScopeArgumentError when it is blank.
  static QString requiredSegment(const QString& value, const QString& name);

 private:
  CacheScope(CacheScopeType type, QString userId, QString businessId)
      : type_(type), userId_(std::move(userId)), businessId_(std::move(businessId)) {}

  CacheScopeType type_;
  QString userId_;
  QString businessId_;
};

// Keys of the local key-value store that belong to one user or business.
// Every builder trims its ids and refuses a blank one.
struct CacheKeys {
  static QString dashboardStats(const QString& businessId);
  static QString dashboardSummary(const QString& businessId);
  static QString invoiceTemplateDefault(const QString& businessId);
  static QString notificationSettings(const QString& userId);
  static QString notificationQueue(const QString& userId);
  static QString notificationCache(const QString& userId);
  static QString notificationUnreadCount(const QString& userId);
  static QString customerSyncCheckpoint(const QString& userId, const QString& businessId);
};

// Whether a mirrored row (its business id and owner) may be used by the
// active business and user. A blank owner marks a row shared by every user
// of the business.
bool isCacheRecordUsableForScope(const QString& activeBusinessId, const QString& activeUserId,
                                 const QString& recordBusinessId,
                                 const std::optional<QString>& recordOwnerUserId);

// 0: the active user's own row; 1: a shared row; 2: a row whose owner is not
// empty but differs from the user id as held (only when that id has blanks
// around it).
int cacheScopeRank(const QString& activeUserId, const std::optional<QString>& recordOwnerUserId);

// Of the rows of one query (in the order the query returned them), the usable
// ones, one per document id: the lowest rank wins, the first walked among
// equal ranks. Returned in the order their document ids were first met.
template <typename Row>
std::vector<Row> preferScopedRecords(
    const std::vector<Row>& rows, const QString& activeBusinessId, const QString& activeUserId,
    const std::function<QString(const Row&)>& businessIdOf,
    const std::function<QString(const Row&)>& documentIdOf,
    const std::function<std::optional<QString>(const Row&)>& ownerOf) {
  std::vector<QString> order;
  QHash<QString, std::pair<int, std::size_t>> kept;  // document id -> (rank, index in rows)
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::optional<QString> owner = ownerOf(row);
    if (!isCacheRecordUsableForScope(activeBusinessId, activeUserId, businessIdOf(row), owner))
      continue;
    const int rank = cacheScopeRank(activeUserId, owner);
    const QString id = documentIdOf(row);
    auto it = kept.find(id);
    if (it == kept.end()) {
      kept.insert(id, {rank, i});
      order.push_back(id);
    } else if (rank < it->first) {
      *it = {rank, i};
    }
  }
  std::vector<Row> result;
  result.reserve(order.size());
  for (const QString& id : order) result.push_back(rows[kept.value(id).second]);
  return result;
}

template <typename Row>
std::optional<Row> preferredScopedRecord(
    const std::vector<Row>& rows, const QString& activeBusinessId, const QString& activeUserId,
    const std::function<QString(const Row&)>& businessIdOf,
    const std::function<QString(const Row&)>& documentIdOf,
    const std::function<std::optional<QString>(const Row&)>& ownerOf) {
  std::vector<Row> preferred =
      preferScopedRecords(rows, activeBusinessId, activeUserId, businessIdOf, documentIdOf, ownerOf);
  if (preferred.empty()) return std::nullopt;
  return preferred.front();
}

}  // namespace zk
