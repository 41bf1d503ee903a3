/*
 * Support tickets go through one ordered, limited query: a one-off read adds a start-after cursor
 * to it, a live listener attaches to it as it is, and both turn the snapshot into a page by the
 * same conversion. A caller pages by handing back the cursor of the previous page. Submitting
 * validates the texts first, then writes one document under the ticket's own id.
 */
#include "features/help/data/services/help_firestore_service.h"

#include "core/utils/validators.h"
#include "shared/models/app_exception.h"

namespace zk {

const SupportTicketPage& SupportTicketPage::empty() {
  static const SupportTicketPage page;
  return page;
}

HelpFirestoreService::HelpFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                           QString userId)
    : store_(std::move(store)), businessId_(std::move(businessId)), userId_(std::move(userId)) {}

std::optional<QString> HelpFirestoreService::validateTicketTexts(const QString& subject,
                                                                 const QString& description) {
  if (auto message = Validators::requiredTextLength(subject, QStringLiteral("Subject"), 100)) return message;
  return Validators::requiredTextLength(description, QStringLiteral("Description"), 2000);
}

backend::CollectionReference HelpFirestoreService::ticketsRef() const {
  return store_->collection(QStringLiteral("businesses/%1/support_tickets").arg(businessId_));
}

backend::Query HelpFirestoreService::baseTicketsQuery() const {
  return ticketsRef().orderBy(QStringLiteral("createdAt"), true).limit(kSupportTicketPageSize);
}

SupportTicket HelpFirestoreService::ticketFromDoc(const backend::DocumentSnapshot& doc) const {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("ticketId"), Value(doc.id));
  data.insert(QStringLiteral("businessId"), Value(businessId_));
  return SupportTicket::fromJson(data);
}

SupportTicketPage HelpFirestoreService::pageFromSnapshot(const backend::QuerySnapshot& snapshot) const {
  SupportTicketPage page;
  page.tickets.reserve(snapshot.docs.size());
  for (const auto& doc : snapshot.docs) page.tickets.push_back(ticketFromDoc(doc));
  if (!snapshot.docs.empty()) page.cursor = snapshot.docs.back();
  // A full page only suggests that more follow. With 40 tickets the second page still holds 20 and
  // reports more; the third read is empty, has no cursor and ends the paging.
  page.hasMore = snapshot.size() >= kSupportTicketPageSize;
  return page;
}

QCoro::Task<SupportTicketPage> HelpFirestoreService::getSupportTicketsPage(
    std::optional<backend::DocumentSnapshot> startAfter) {
  backend::Query query = baseTicketsQuery();
  if (startAfter) query = query.startAfter(*startAfter);
  // The task uses this object again after the wait, so the service has to outlive it.
  const backend::QuerySnapshot snapshot = co_await query.get();
  co_return pageFromSnapshot(snapshot);
}

backend::ListenerRegistration HelpFirestoreService::watchLatestSupportTickets(
    std::function<void(const SupportTicketPage&)> onNext, backend::ErrorListener onError) const {
  // The listener holds a copy of the service, with its share of the store, so it works on after
  // this object is gone. onError is copied, not moved, because it is also passed on as the second
  // argument.
  return baseTicketsQuery().onSnapshot(
      [self = *this, onNext = std::move(onNext), onError](const backend::QuerySnapshot& snapshot) {
        SupportTicketPage page;
        try {
          page = self.pageFromSnapshot(snapshot);
        } catch (const std::exception& e) {
          // A malformed ticket fails its whole page, as a read would.
          if (onError) onError(BackendException(QStringLiteral("unknown"), QString::fromUtf8(e.what())));
          return;
        }
        // Called outside the try, so an exception from the receiver is not reported as a malformed
        // ticket.
        onNext(page);
      },
      onError);
}

QCoro::Task<void> HelpFirestoreService::createSupportTicket(SupportTicket ticket) {
  if (auto message = validateTicketTexts(ticket.title, ticket.description))
    throw AppException(*message, QStringLiteral("validation-failed"));
  const ValueMap data = ticket.toJson();
  const backend::DocumentReference ref = ticketsRef().doc(ticket.ticketId);
  std::optional<QString> failure;
  // Only the write is translated to create-ticket-failed. A second attempt with the same ticketId
  // addresses the same document.
  try {
    co_await ref.set(data);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure)
    throw AppException(QStringLiteral("Failed to submit support request: ") + *failure,
                       QStringLiteral("create-ticket-failed"));
}

}  // namespace zk
