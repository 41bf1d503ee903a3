// A user's request to delete the account: one document of the top-level
// collection "account_deletion_requests". The user creates it "pending" and
// may cancel it while it is; the review is written elsewhere and only read here.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "platform/value/value.h"

namespace zk {

namespace account_deletion_status {
inline const QString kPending = QStringLiteral("pending");
inline const QString kApproved = QStringLiteral("approved");
inline const QString kRejected = QStringLiteral("rejected");
inline const QString kCompleted = QStringLiteral("completed");
inline const QString kCancelledByUser = QStringLiteral("cancelled_by_user");
}  // namespace account_deletion_status

struct AccountDeletionRequest {
  static inline const QString kCollection = QStringLiteral("account_deletion_requests");

  QString requestId;
  QString uid;
  QString email;
  std::optional<QString> displayName;
  std::optional<QString> businessId;
  std::optional<QString> businessName;
  std::optional<QString> businessType;
  QString reason;
  std::optional<QString> message;
  QString status = account_deletion_status::kPending;
  QDateTime requestedAt;
  std::optional<QDateTime> cancelledAt;
  std::optional<QDateTime> reviewedAt;
  std::optional<QString> reviewedBy;
  std::optional<QString> reviewedByEmail;
  std::optional<QString> adminNote;
  std::optional<QDateTime> scheduledDeletionAt;
  std::optional<QDateTime> completedAt;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool isPending() const { return status == account_deletion_status::kPending; }
  bool isCancelled() const { return status == account_deletion_status::kCancelledByUser; }
  bool isApproved() const { return status == account_deletion_status::kApproved; }
  bool isRejected() const { return status == account_deletion_status::kRejected; }
  bool isCompleted() const { return status == account_deletion_status::kCompleted; }

  // "cancelled" reads as "cancelled_by_user"; anything but the five statuses
  // (exact case) as "pending".
  static QString readStatus(const Value& value);
  // `now` stands in for missing request, creation and update times.
  static AccountDeletionRequest fromJson(const ValueMap& data, const QString& documentId, const QDateTime& now);
  ValueMap toJson() const;

  friend bool operator==(const AccountDeletionRequest&, const AccountDeletionRequest&) = default;
};

// The seven reasons the request screen offers, "Other" last.
const QStringList& accountDeletionReasons();
inline const QString kAccountDeletionOtherReason = QStringLiteral("Other");
inline constexpr int kAccountDeletionMessageLimit = 500;

}  // namespace zk
