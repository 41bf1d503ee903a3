/*
 * Keeps one list of support tickets fed from two sources: a live subscription that pushes the
 * newest page, and single reads of older pages that start at the stored cursor. Both pass through
 * the same merge, so a ticket seen twice is listed once, and both publish a whole new HelpState.
 * Creating a ticket changes only createError; the new ticket reaches the list when the live page
 * delivers it. The providers at the end chain account scope, service, stream and controller.
 */
#include "features/help/presentation/providers/help_provider.h"

#include <QDateTime>

#include <algorithm>
#include <map>

#include "core/connectivity/connectivity_providers.h"
#include "core/errors/error_handler.h"

namespace zk {

// A null clock falls back to the default one. The controller keeps a raw pointer to a clock it is
// given, so that clock has to outlive it.
HelpController::HelpController(std::shared_ptr<HelpFirestoreService> service,
                               std::shared_ptr<NetworkStatusService> network, Clock* clock)
    : service_(std::move(service)), network_(std::move(network)), clock_(clock ? clock : &defaultClock()) {}

std::vector<SupportTicket> HelpController::mergeTickets(const std::vector<SupportTicket>& preferred,
                                                        const std::vector<SupportTicket>& other) {
  // Filling the map with the other list first lets the preferred copy overwrite it. With other =
  // {A old, B} and preferred = {A new} the result holds A new and B.
  std::map<QString, SupportTicket> byId;
  for (const auto& t : other) byId[t.ticketId] = t;
  for (const auto& t : preferred) byId[t.ticketId] = t;
  std::vector<SupportTicket> merged;
  merged.reserve(byId.size());
  for (auto& [id, t] : byId) merged.push_back(std::move(t));
  // Newest first. Equal times fall back to the id in descending order, so the order does not
  // change from one merge to the next.
  std::sort(merged.begin(), merged.end(), [](const SupportTicket& a, const SupportTicket& b) {
    const auto am = a.createdAt.microsecondsSinceEpoch();
    const auto bm = b.createdAt.microsecondsSinceEpoch();
    if (am != bm) return am > bm;
    return a.ticketId > b.ticketId;
  });
  return merged;
}

QString HelpController::ticketIdFor(std::int64_t micros) {
  // The microseconds are cut to milliseconds for the year only; the id keeps the full number.
  // 1700000000000000 gives "ZK-2023-1700000000000000".
  const int year = QDateTime::fromMSecsSinceEpoch(micros / 1000).toLocalTime().date().year();
  return QStringLiteral("ZK-%1-%2").arg(year).arg(micros);
}

void HelpController::updateLatestTickets(const SupportTicketPage& page) {
  HelpState next = state();
  // More tickets than one page is taken to mean that older pages were loaded. The cursor then
  // marks how far paging has come, and the live page's cursor would send it back to the end of the
  // first page.
  const bool keepPaging = next.tickets.size() > static_cast<std::size_t>(kSupportTicketPageSize);
  // The live page wins over what is held. The merge is a union, so a ticket that has slid off the
  // live page stays listed.
  next.tickets = mergeTickets(page.tickets, next.tickets);
  if (!keepPaging) {
    next.hasMore = page.hasMore;
    next.lastDocument = page.cursor;
  }
  next.isLoading = false;
  next.error.reset();
  setState(std::move(next));
}

void HelpController::setLoading() {
  HelpState next = state();
  // Tickets already on screen stay there while the stream reloads; only an empty list shows the
  // loading state.
  next.isLoading = next.tickets.empty();
  setState(std::move(next));
}

void HelpController::setError(std::exception_ptr error) {
  HelpState next = state();
  next.isLoading = false;
  next.error = ErrorHandler::handle(error);
  setState(std::move(next));
}

QCoro::Task<void> HelpController::loadMoreTickets() {
  const HelpState start = state();
  // This test and the busy flag below both run before the first suspension, so a second call made
  // while a page is on its way returns at once.
  if (!service_ || !start.lastDocument || start.isLoading || start.isLoadingMore || !start.hasMore) co_return;
  HelpState busy = start;
  busy.isLoadingMore = true;
  busy.error.reset();
  setState(std::move(busy));
  // The controller may be destroyed during the wait. The weak pointer tells afterwards whether
  // members may be touched, and the local copy keeps the service alive until the read ends.
  std::weak_ptr<bool> alive = alive_;
  auto service = service_;
  std::optional<SupportTicketPage> page;
  std::exception_ptr failure;
  try {
    page = co_await service->getSupportTicketsPage(start.lastDocument);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.expired()) co_return;
  // The state is read again because a live page may have arrived during the wait; building on
  // start would throw it away.
  HelpState next = state();
  next.isLoadingMore = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
  } else {
    // Here the held tickets are preferred, since the live page may have brought a newer version
    // than this single read.
    next.tickets = mergeTickets(next.tickets, page->tickets);
    next.hasMore = page->hasMore;
    next.lastDocument = page->cursor;
    next.error.reset();
  }
  setState(std::move(next));
}

QCoro::Task<bool> HelpController::createTicket(QString subject, QString description) {
  auto fail = [this](Failure failure) {
    HelpState next = state();
    next.createError = std::move(failure);
    setState(std::move(next));
  };
  // The texts are checked before the service, so a bad text is reported as such even when there is
  // no account scope.
  if (auto message = HelpFirestoreService::validateTicketTexts(subject, description)) {
    fail(Failure{*message, QStringLiteral("validation-failed"), {}});
    co_return false;
  }
  if (!service_) {
    fail(Failure{QStringLiteral("Business setup is required to create a ticket."), std::nullopt, {}});
    co_return false;
  }
  std::weak_ptr<bool> alive = alive_;
  auto service = service_;
  auto network = network_;
  // One reading of the clock serves the id and both times, so they agree with each other.
  const std::int64_t micros = clock_->nowMicros();
  SupportTicket ticket;
  ticket.ticketId = ticketIdFor(micros);
  ticket.title = subject;
  ticket.description = description;
  ticket.status = QStringLiteral("Open");
  ticket.createdAt = DateTime::fromMicrosecondsSinceEpoch(micros, false);
  ticket.updatedAt = ticket.createdAt;
  ticket.businessId = service->businessId();
  ticket.userId = service->userId();
  std::exception_ptr failure;
  try {
    // The connection check sits inside the try, so being offline ends up in createError like a
    // failed write.
    if (network) co_await network->requireOnlineAction(QStringLiteral("Internet is required to submit a support request."));
    co_await service->createSupportTicket(std::move(ticket));
  } catch (...) {
    failure = std::current_exception();
  }
  // With the controller gone only the result is still reported; fail() and setState() would touch
  // a dead object.
  if (alive.expired()) co_return !failure;
  if (failure) {
    fail(ErrorHandler::handle(failure));
    co_return false;
  }
  HelpState next = state();
  next.createError.reset();
  setState(std::move(next));
  co_return true;
}

const Provider<std::shared_ptr<HelpFirestoreService>> helpFirestoreServiceProvider{
    QStringLiteral("helpFirestoreService"), [](Ref& ref) -> std::shared_ptr<HelpFirestoreService> {
      const auto scope = ref.watch(readyAccountScopeProvider);
      if (!scope) return nullptr;
      return std::make_shared<HelpFirestoreService>(ref.watch(documentStoreProvider), scope->businessId,
                                                    scope->userId);
    }};

const Provider<std::shared_ptr<AsyncState<SupportTicketPage>>> supportTicketsStreamProvider{
    QStringLiteral("supportTicketsStream"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<SupportTicketPage>> {
      auto service = ref.watch(helpFirestoreServiceProvider);
      if (!service) {
        auto state = std::make_shared<AsyncState<SupportTicketPage>>();
        // Without a service the stream starts with an empty page as its value, so listeners are
        // not left waiting for data.
        state->setState(AsyncValue<SupportTicketPage>::data(SupportTicketPage::empty()));
        return state;
      }
      return liveAsyncState<SupportTicketPage>(
          ref, [service](std::function<void(const SupportTicketPage&)> onNext, backend::ErrorListener onError) {
            return service->watchLatestSupportTickets(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<HelpController>> helpControllerProvider{
    QStringLiteral("helpController"),
    [](Ref& ref) -> std::shared_ptr<HelpController> {
      auto service = ref.watch(helpFirestoreServiceProvider);
      auto controller = std::make_shared<HelpController>(service, ref.read(networkStatusServiceProvider));
      if (!service) {
        // HelpState starts with isLoading true; the empty page clears it, as no subscription
        // follows on this path.
        controller->updateLatestTickets(SupportTicketPage::empty());
        return controller;
      }
      auto stream = ref.watch(supportTicketsStreamProvider);
      // A strong pointer in the callback would let the subscription keep the controller alive.
      std::weak_ptr<HelpController> weak = controller;
      ref.own(stream->subscribe([weak](const AsyncValue<SupportTicketPage>& value) {
        auto live = weak.lock();
        if (!live) return;
        if (const auto* page = value.valueOrNull()) live->updateLatestTickets(*page);
        else if (value.hasError()) live->setError(value.error());
        else live->setLoading();
      }));
      return controller;
    },
    Lifetime::AutoDispose};

}  // namespace zk
