// The support tickets of the help centre: the live newest page merged with the
// older pages the user asks for, and the creation of new tickets.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/live_state.h"
#include "features/help/data/services/help_firestore_service.h"
#include "platform/async/clock.h"
#include "platform/state/state.h"
#include "shared/models/app_exception.h"

namespace zk {

struct HelpState {
  std::vector<SupportTicket> tickets;
  bool isLoading = true;
  bool isLoadingMore = false;
  bool hasMore = false;
  std::optional<backend::DocumentSnapshot> lastDocument;
  // The last failure to read tickets (the live page or an older page): what
  // the list's "Retry" answers.
  std::optional<Failure> error;
  // The last failure to create a ticket, kept apart so that a refused ticket
  // never turns the list's footer into a retry of paging.
  std::optional<Failure> createError;
};

class HelpController : public Observable<HelpState> {
 public:
  // network may be null (then the write is not guarded).
  HelpController(std::shared_ptr<HelpFirestoreService> service, std::shared_ptr<NetworkStatusService> network = {},
                 Clock* clock = nullptr);

  bool hasService() const { return service_ != nullptr; }

  QCoro::Task<void> loadMoreTickets();
  // True when the ticket was stored. A validation, connection or write
  // failure is kept in the state's createError and gives false.
  QCoro::Task<bool> createTicket(QString subject, QString description);

  void updateLatestTickets(const SupportTicketPage& page);
  void setLoading();
  void setError(std::exception_ptr error);

  static std::vector<SupportTicket> mergeTickets(const std::vector<SupportTicket>& preferred,
                                                 const std::vector<SupportTicket>& other);
  // "ZK-" + the local year + "-" + microseconds since the epoch.
  static QString ticketIdFor(std::int64_t micros);

 private:
  std::shared_ptr<HelpFirestoreService> service_;
  std::shared_ptr<NetworkStatusService> network_;
  Clock* clock_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The ticket service of the ready account scope; null without one.
extern const Provider<std::shared_ptr<HelpFirestoreService>> helpFirestoreServiceProvider;
extern const Provider<std::shared_ptr<AsyncState<SupportTicketPage>>> supportTicketsStreamProvider;
extern const Provider<std::shared_ptr<HelpController>> helpControllerProvider;

}  // namespace zk
