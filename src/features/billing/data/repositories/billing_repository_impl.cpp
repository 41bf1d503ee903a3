/*
 * Serves bills from the backend when the connectivity check says online and from the local cache
 * otherwise. What is read online is written to the cache before it is returned, which is what
 * later offline reads find. Drafts are read, saved and deleted in the local store alone.
 * Finalizing, paying and deleting go to the backend first; the local copies follow in steps whose
 * failures cannot undo or hide the committed change. Live bills pass through a queue that keeps
 * caching and display in arrival order.
 */
#include "features/billing/data/repositories/billing_repository_impl.h"

#include <deque>

#include "features/customer/data/cache/customer_cache_mirror.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Upkeep of the local copies after a committed backend change: the change
// stands whatever happens here, so a failure is logged, never reported.
template <typename T>
QCoro::Task<void> quietUpkeep(QCoro::Task<T> task, QString what) {
  // An exception from the handed-over task surfaces at the await, so catching it here lets the
  // caller go on with its next upkeep step.
  try {
    co_await std::move(task);
  } catch (...) {
    detail::logDetachedFailure(what, std::current_exception());
  }
}

// Fills the local cursor only, since a page read from the cache can be continued only in the
// cache.
BillPage localBillPage(LocalPage<Bill> page) {
  BillPage result;
  result.bills = std::move(page.items);
  result.localCursor = page.nextCursor;
  result.hasMore = page.hasMore;
  return result;
}

// Snapshots of a live bill, handled one at a time in arrival order: each bill
// is mirrored before it is passed on.
struct BillWatchPump {
  LocalCacheManager cache;
  // Weak, because the live state holds the registration whose callbacks hold this pump; a strong
  // pointer could close a ring that is never freed.
  std::weak_ptr<LiveState<std::optional<Bill>>> target;
  std::deque<std::optional<Bill>> pending;
  // True while a drain is under way, so that a new snapshot is queued and does not start a second
  // drain. Neither this flag nor the queue has a lock: the listener and the drain must run on one
  // thread.
  bool running = false;
};

// If snapshot B arrives while A is being cached, B waits in the queue; A is passed on first, then
// the loop takes B. Without the queue, a quick write of B could overtake A and leave the older
// bill on display.
QCoro::Task<void> drainBillWatch(std::shared_ptr<BillWatchPump> pump) {
  pump->running = true;
  while (!pump->pending.empty()) {
    std::optional<Bill> next = std::move(pump->pending.front());
    pump->pending.pop_front();
    std::exception_ptr failure;
    if (next) {
      try {
        std::vector<Bill> mirrored{*next};
        co_await pump->cache.cacheBills(std::move(mirrored));
      } catch (...) {
        // Kept for later because the target must be locked first. A bill that could not be
        // mirrored is reported as an error instead of being shown, and the loop goes on with the
        // next snapshot.
        failure = std::current_exception();
      }
    }
    auto live = pump->target.lock();
    if (!live) break;
    if (failure) {
      live->setState(AsyncValue<std::optional<Bill>>::error(failure));
    } else {
      // A deleted bill has been cached with its mark by now, so offline reads hide it too; viewers
      // get nullopt.
      live->setState(AsyncValue<std::optional<Bill>>::data(next && !next->isDeleted ? next : std::nullopt));
    }
  }
  pump->running = false;
}

// A bill changes its customer's dues on the backend; every screen that shows
// a due reads the local copy, so that copy is brought up to date here.
QCoro::Task<void> mirrorBillCustomer(std::shared_ptr<BillingFirestoreService> service, LocalCacheManager cache,
                                     std::optional<QString> customerId) {
  // A bill may have no customer; an id made only of blanks counts as none and causes no backend
  // read.
  if (!customerId || customerId->trimmed().isEmpty()) co_return;
  const std::optional<Customer> stored = co_await service->getCustomer(*customerId);
  // A customer the backend does not return leaves the local copy as it is.
  if (stored) co_await mirrorCustomer(cache, *stored);
}

// The code lets callers tell being offline from other failures without comparing message texts.
AppException networkOffline(const QString& message) { return AppException(message, QStringLiteral("network-offline")); }

}  // namespace

BillingRepositoryImpl::BillingRepositoryImpl(std::shared_ptr<BillingFirestoreService> service,
                                             std::shared_ptr<InvoicePdfService> pdfService, LocalCacheManager cache,
                                             std::shared_ptr<NetworkStatusService> network, QString businessId,
                                             std::shared_ptr<LocalThermalPdfSaveRecordStorage> thermalRecords,
                                             std::shared_ptr<AppDownloadService> downloads, Clock* clock)
    : service_(std::move(service)),
      pdfService_(std::move(pdfService)),
      cache_(std::move(cache)),
      network_(std::move(network)),
      businessId_(std::move(businessId)),
      thermalRecords_(std::move(thermalRecords)),
      downloads_(std::move(downloads)),
      clock_(clock ? clock : &defaultClock()) {}

QCoro::Task<std::optional<Bill>> BillingRepositoryImpl::getBill(QString billId) {
  // A draft wins over every other copy and is returned before the network is asked, so editing a
  // draft works offline.
  std::optional<Bill> draft = co_await cache_.getBillDraft(billId);
  if (draft) co_return draft;
  const bool online = co_await network_->isOnline();
  if (online) {
    std::optional<Bill> stored = co_await service_->getBill(billId);
    if (!stored) co_return std::nullopt;
    std::vector<Bill> mirrored{*stored};
    // Cached before the deletion check so that the mark reaches the local copy; otherwise an
    // offline read could still return the deleted bill. Unlike the upkeep after a change, a failed
    // write here reaches the caller.
    co_await cache_.cacheBills(std::move(mirrored));
    if (stored->isDeleted) co_return std::nullopt;
    co_return stored;
  }
  std::optional<Bill> cached = co_await cache_.getCachedBill(billId);
  if (!cached || cached->isDeleted) co_return std::nullopt;
  co_return cached;
}

// Returns an empty state at once and lets followBill() fill it. Only the caller's pointer keeps
// the state alive, as the coroutine gets a weak one, while shared_from_this() keeps the repository
// alive during the setup.
std::shared_ptr<LiveState<std::optional<Bill>>> BillingRepositoryImpl::watchBill(QString billId) {
  auto state = std::make_shared<LiveState<std::optional<Bill>>>();
  fireAndForget(followBill(shared_from_this(), std::move(billId), state), QStringLiteral("Bill watch"));
  return state;
}

QCoro::Task<void> BillingRepositoryImpl::followBill(std::shared_ptr<BillingRepositoryImpl> self, QString billId,
                                                    std::weak_ptr<LiveState<std::optional<Bill>>> target) {
  bool online = false;
  std::exception_ptr failure;
  try {
    online = co_await self->network_->isOnline();
  } catch (...) {
    failure = std::current_exception();
  }
  // Offline there is one reading and then the state is marked done; no listener is set up, so a
  // returning connection brings no updates to this watch.
  if (!failure && !online) {
    std::optional<Bill> once;
    try {
      once = co_await self->getBill(billId);
    } catch (...) {
      failure = std::current_exception();
    }
    if (auto live = target.lock()) {
      live->setState(failure ? AsyncValue<std::optional<Bill>>::error(failure)
                             : AsyncValue<std::optional<Bill>>::data(once));
      live->markDone();
    }
    co_return;
  }
  // The caller may have dropped the state during the connectivity check; then no listener is
  // registered.
  auto live = target.lock();
  if (!live) co_return;
  if (failure) {
    live->setState(AsyncValue<std::optional<Bill>>::error(failure));
    co_return;
  }
  auto pump = std::make_shared<BillWatchPump>(BillWatchPump{self->cache_, target, {}, false});
  backend::ListenerRegistration registration = self->service_->watchBill(
      billId,
      [pump](const std::optional<Bill>& bill) {
        pump->pending.push_back(bill);
        if (!pump->running) fireAndForget(drainBillWatch(pump), QStringLiteral("Bill watch"));
      },
      [target](std::exception_ptr error) {
        if (auto state = target.lock()) state->setState(AsyncValue<std::optional<Bill>>::error(error));
      });
  // The state takes over the registration, so the listener is tied to the state's lifetime and not
  // to this coroutine, which ends here.
  live->hold(std::move(registration));
}

// Each source has its own cursor: lastDocument continues a backend listing, localCursor a cached
// one. The cursor of the source not chosen is ignored.
QCoro::Task<BillPage> BillingRepositoryImpl::getBillsPage(int limit, InvoiceSortMode sortMode,
                                                           std::optional<backend::DocumentSnapshot> lastDocument,
                                                           std::optional<LocalPageCursor> localCursor, bool overdueOnly,
                                                           std::optional<QString> paymentStatus) {
  const bool online = co_await network_->isOnline();
  if (online) {
    BillPage page = co_await service_->getBillsPage(std::move(lastDocument), limit, overdueOnly,
                                                    std::move(paymentStatus), sortMode);
    co_await cache_.cacheBills(page.bills);
    co_return page;
  }
  LocalPage<Bill> local = co_await cache_.getCachedBillsPage(std::move(localCursor), limit, overdueOnly,
                                                             std::move(paymentStatus), invoiceSortModeName(sortMode));
  co_return localBillPage(std::move(local));
}

QCoro::Task<BillPage> BillingRepositoryImpl::searchBillsPage(std::optional<backend::DocumentSnapshot> lastDocument,
                                                              int limit, std::optional<LocalPageCursor> localCursor,
                                                              bool overdueOnly, std::optional<QString> paymentStatus,
                                                              QString searchQuery, InvoiceSortMode sortMode) {
  Q_UNUSED(limit);  // a search page always holds up to 25 rows
  const bool online = co_await network_->isOnline();
  if (online) {
    BillPage page = co_await service_->searchBillsPage(std::move(lastDocument), overdueOnly, std::move(paymentStatus),
                                                       std::move(searchQuery), sortMode);
    co_await cache_.cacheBills(page.bills);
    co_return page;
  }
  // The local search uses the service's page size in place of the caller's limit, so that pages
  // match in size online and offline.
  LocalPage<Bill> local =
      co_await cache_.getCachedBillsPage(std::move(localCursor), BillingFirestoreService::kSearchPageSize, overdueOnly,
                                         std::move(paymentStatus), invoiceSortModeName(sortMode), std::move(searchQuery));
  co_return localBillPage(std::move(local));
}

QCoro::Task<std::vector<Bill>> BillingRepositoryImpl::getDraftBills() {
  std::vector<Bill> drafts = co_await cache_.getBillDrafts();
  co_return drafts;
}

// Whatever the caller passes, the result is stored as an undeleted draft of this business without
// an invoice number. Callers should go on with the returned bill, which carries the recalculated
// values that were saved.
QCoro::Task<Bill> BillingRepositoryImpl::updateDraftBill(Bill bill) {
  bill.businessId = businessId_;
  bill.invoiceNumber = QString();
  bill.status = QStringLiteral("draft");
  bill.updatedAt = DateTime::fromMicrosecondsSinceEpoch(clock_->nowMicros(), true);
  bill.isDeleted = false;
  const Bill draft = bill.recalculated();
  co_await cache_.saveBillDraft(draft);
  co_return draft;
}

QCoro::Task<void> BillingRepositoryImpl::deleteDraftBill(QString billId) { co_await cache_.deleteBillDraft(billId); }

std::shared_ptr<LiveState<std::vector<Bill>>> BillingRepositoryImpl::watchRecentBills() {
  auto state = std::make_shared<LiveState<std::vector<Bill>>>();
  // The state holds the cache registration, so the callbacks refer back to it weakly.
  std::weak_ptr<LiveState<std::vector<Bill>>> weak = state;
  state->hold(cache_.watchCachedRecentBills(
      [weak](const std::vector<Bill>& bills) {
        if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Bill>>::data(bills));
      },
      [weak](std::exception_ptr error) {
        if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Bill>>::error(error));
      }));
  return state;
}

QCoro::Task<Bill> BillingRepositoryImpl::finalizeBill(Bill bill) {
  // Copied first, because the bill is moved into the service call and the id is still needed
  // afterwards.
  const QString billId = bill.billId;
  std::optional<Bill> finalized;
  // C++ allows no co_await inside a catch block, so the exception is stored and the cleanup runs
  // after the handlers.
  std::exception_ptr failure;
  bool storedAlready = false;
  try {
    finalized = co_await service_->finalizeBill(std::move(bill));
  } catch (const AppException& e) {
    storedAlready = e.code() == QStringLiteral("bill-already-finalized");
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The stored invoice wins over a draft of the same id left behind by an
    // earlier run whose upkeep did not finish.
    if (storedAlready) co_await quietUpkeep(cache_.deleteBillDraft(billId), QStringLiteral("Dropping a finalized draft"));
    // The original exception goes on unchanged, also for an already finalized bill whose draft was
    // just dropped.
    std::rethrow_exception(failure);
  }
  // The draft goes first: getBill() prefers drafts, so one left behind would hide the finalized
  // invoice.
  co_await quietUpkeep(cache_.deleteBillDraft(billId), QStringLiteral("Deleting the finalized draft"));
  std::vector<Bill> mirrored{*finalized};
  co_await quietUpkeep(cache_.cacheBills(std::move(mirrored)), QStringLiteral("Caching the finalized bill"));
  co_await quietUpkeep(mirrorBillCustomer(service_, cache_, finalized->customerId),
                       QStringLiteral("Caching the billed customer"));
  co_return *finalized;
}

QCoro::Task<Bill> BillingRepositoryImpl::recordInvoicePayment(QString billId, QString note, QString paymentMode,
                                                               double amount) {
  const bool online = co_await network_->isOnline();
  // Thrown before the service call, so an offline attempt changes nothing on either side.
  if (!online) throw networkOffline(QStringLiteral("Internet is required to record invoice payments."));
  Bill updated = co_await service_->recordInvoicePayment(std::move(billId), std::move(note), std::move(paymentMode),
                                                         amount);
  // The cache receives the bill as the backend returned it; no new balance is worked out here.
  std::vector<Bill> mirrored{updated};
  co_await quietUpkeep(cache_.cacheBills(std::move(mirrored)), QStringLiteral("Caching the paid bill"));
  co_await quietUpkeep(mirrorBillCustomer(service_, cache_, updated.customerId),
                       QStringLiteral("Caching the paying customer"));
  co_return updated;
}

QCoro::Task<std::optional<Bill>> BillingRepositoryImpl::deleteFinalizedBill(QString billId) {
  const bool online = co_await network_->isOnline();
  if (!online) throw networkOffline(QStringLiteral("Internet is required to delete finalized invoices."));
  // The returned bill is kept because its customer id is needed after the cached copy is gone.
  Bill deleted = co_await service_->deleteFinalizedBill(billId);
  co_await quietUpkeep(cache_.removeCachedBill(billId), QStringLiteral("Removing the deleted bill"));
  co_await quietUpkeep(mirrorBillCustomer(service_, cache_, deleted.customerId),
                       QStringLiteral("Caching the customer of the deleted bill"));
  co_return deleted;
}

}  // namespace zk
