/*
 * Translates account deletion requests between stored documents and the typed struct, and supplies
 * the fixed list of reasons. Reading is lenient: fromJson replaces missing required values with
 * fallbacks and passes the status through readStatus, while optional fields stay empty. toJson
 * writes the fields back as they stand, without checking them. A status replaced on reading is
 * therefore also the one written if that record is saved again.
 */
#include "features/settings/domain/entities/account_deletion_request.h"

#include <QStringList>

#include "features/settings/domain/entities/security_value_readers.h"

namespace zk {
namespace {

// An absent optional becomes a default Value instead of a left-out entry, so toJson produces the
// same set of keys for every request.
Value optionalTime(const std::optional<QDateTime>& time) {
  return time ? Value(Timestamp::fromDateTime(*time)) : Value();
}
Value optionalText(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }

}  // namespace

const QStringList& accountDeletionReasons() {
  // Built on the first call and kept, so the returned reference stays valid between calls. The
  // last text has to match kAccountDeletionOtherReason exactly, or comparisons with that constant
  // stop finding it.
  static const QStringList reasons{"No longer using app", "Created account by mistake", "Business closed",
                                   "Privacy concern",     "Duplicate account",          "Moving to another software",
                                   "Other"};
  return reasons;
}

QString AccountDeletionRequest::readStatus(const Value& value) {
  using namespace account_deletion_status;
  const QString status = security_values::text(value).value_or(QString());
  // Must come before the loop: "cancelled" is not one of the known statuses, so it would otherwise
  // fall through and turn a cancelled request back into a pending one.
  if (status == QStringLiteral("cancelled")) return kCancelledByUser;
  for (const QString& known : {kPending, kCancelledByUser, kApproved, kRejected, kCompleted}) {
    if (status == known) return known;
  }
  return kPending;
}

AccountDeletionRequest AccountDeletionRequest::fromJson(const ValueMap& data, const QString& documentId,
                                                        const QDateTime& now) {
  using security_values::dateTime;
  using security_values::text;
  auto field = [&data](const char* key) -> const Value& { return data.value(QString::fromLatin1(key)); };
  AccountDeletionRequest out;
  // The document's own id steps in only when the data carries no readable requestId; a stored one
  // wins.
  out.requestId = text(field("requestId")).value_or(documentId);
  out.uid = text(field("uid")).value_or(QString());
  out.email = text(field("email")).value_or(QString());
  out.displayName = text(field("displayName"));
  out.businessId = text(field("businessId"));
  out.businessName = text(field("businessName"));
  out.businessType = text(field("businessType"));
  out.reason = text(field("reason")).value_or(QString());
  out.message = text(field("message"));
  out.status = readStatus(field("status"));
  // Read ahead of its own field because requestedAt falls back to it first and to now second. With
  // createdAt at 10:00, no requestedAt and now at 12:00, both times become 10:00.
  const auto created = dateTime(field("createdAt"));
  out.requestedAt = dateTime(field("requestedAt")).value_or(created.value_or(now));
  out.cancelledAt = dateTime(field("cancelledAt"));
  out.reviewedAt = dateTime(field("reviewedAt"));
  out.reviewedBy = text(field("reviewedBy"));
  out.reviewedByEmail = text(field("reviewedByEmail"));
  out.adminNote = text(field("adminNote"));
  out.scheduledDeletionAt = dateTime(field("scheduledDeletionAt"));
  out.completedAt = dateTime(field("completedAt"));
  out.createdAt = created.value_or(now);
  // Falls back straight to now, not to the creation time, so in that same example a missing
  // updatedAt reads as 12:00.
  out.updatedAt = dateTime(field("updatedAt")).value_or(now);
  return out;
}

ValueMap AccountDeletionRequest::toJson() const {
  return ValueMap{{"requestId", requestId},
                  {"uid", uid},
                  {"email", email},
                  {"displayName", optionalText(displayName)},
                  {"businessId", optionalText(businessId)},
                  {"businessName", optionalText(businessName)},
                  {"businessType", optionalText(businessType)},
                  {"reason", reason},
                  {"message", optionalText(message)},
                  {"status", status},
                  {"requestedAt", Timestamp::fromDateTime(requestedAt)},
                  {"cancelledAt", optionalTime(cancelledAt)},
                  {"reviewedAt", optionalTime(reviewedAt)},
                  {"reviewedBy", optionalText(reviewedBy)},
                  {"reviewedByEmail", optionalText(reviewedByEmail)},
                  {"adminNote", optionalText(adminNote)},
                  {"scheduledDeletionAt", optionalTime(scheduledDeletionAt)},
                  {"completedAt", optionalTime(completedAt)},
                  {"createdAt", Timestamp::fromDateTime(createdAt)},
                  {"updatedAt", Timestamp::fromDateTime(updatedAt)}};
}

}  // namespace zk
