/*
 * Reads and writes support tickets as maps, filling in missing texts but insisting on both times.
 */
#include "shared/models/support_ticket.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

SupportTicket SupportTicket::fromJson(const ValueMap& m) {
  SupportTicket t;
  t.ticketId = textOr(m, "ticketId", QString());
  t.title = textOr(m, "title", QString());
  t.description = textOr(m, "description", QString());
  // A ticket stored without a status reads as "Open", the same default a new record has.
  t.status = textOr(m, "status", QStringLiteral("Open"));
  // Times have no fallback, so one missing time fails the whole read, while a missing title gives
  // only empty text.
  t.createdAt = requiredTime(m, "createdAt");
  t.updatedAt = requiredTime(m, "updatedAt");
  t.businessId = textOr(m, "businessId", QString());
  t.userId = textOr(m, "userId", QString());
  return t;
}

ValueMap SupportTicket::toJson() const {
  return ValueMap{
      {"ticketId", ticketId},
      {"title", title},
      {"description", description},
      {"status", status},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
      {"businessId", businessId},
      {"userId", userId},
  };
}

}  // namespace zk
