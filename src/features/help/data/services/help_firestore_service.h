// The business's support tickets: businesses/{businessId}/support_tickets,
// read newest first in pages of 20, the newest page also live, and written
// once per ticket.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "shared/models/support_ticket.h"

namespace zk {

inline constexpr int kSupportTicketPageSize = 20;

// One read of the ticket query.
struct SupportTicketPage {
  std::vector<SupportTicket> tickets;               // newest first
  std::optional<backend::DocumentSnapshot> cursor;  // the last document; none when empty
  bool hasMore = false;                             // a full page

  static const SupportTicketPage& empty();
};

class HelpFirestoreService {
 public:
  HelpFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId);

  const QString& businessId() const { return businessId_; }
  const QString& userId() const { return userId_; }

  QCoro::Task<SupportTicketPage> getSupportTicketsPage(std::optional<backend::DocumentSnapshot> startAfter);
  backend::ListenerRegistration watchLatestSupportTickets(std::function<void(const SupportTicketPage&)> onNext,
                                                          backend::ErrorListener onError) const;
  // Throws AppException "validation-failed" or "create-ticket-failed".
  QCoro::Task<void> createSupportTicket(SupportTicket ticket);

  // The first validation message of a ticket's subject and description.
  static std::optional<QString> validateTicketTexts(const QString& subject, const QString& description);

 private:
  backend::CollectionReference ticketsRef() const;
  backend::Query baseTicketsQuery() const;
  SupportTicketPage pageFromSnapshot(const backend::QuerySnapshot& snapshot) const;
  SupportTicket ticketFromDoc(const backend::DocumentSnapshot& doc) const;

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
};

}  // namespace zk
