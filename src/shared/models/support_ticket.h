// One support request of a business:
// businesses/{businessId}/support_tickets/{ticketId}. A plain record: no
// value equality, no text form.
#pragma once

#include <QString>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct SupportTicket {
  QString ticketId;
  QString title;        // up to 100 characters when created
  QString description;  // up to 2000 characters when created
  QString status = QStringLiteral("Open");
  DateTime createdAt;
  DateTime updatedAt;
  QString businessId;
  QString userId;

  // Throws ModelReadError for a missing or unreadable time or a text field
  // of another kind.
  static SupportTicket fromJson(const ValueMap& map);
  ValueMap toJson() const;
};

}  // namespace zk
