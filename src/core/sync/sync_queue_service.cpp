/*
 * Works through the locally stored sync queue and records on each row how it went.
 * retryPendingItems is the entry point: it lets one pass run at a time and hands over to runPass.
 * The pass loads the pending items, sorts out those it cannot run, and gives the rest one by one
 * to the executor registered for their type. Every outcome is written back through mark, which
 * changes a single row in a transaction. An item's status decides whether a later pass sees it
 * again, as just pending rows are loaded.
 */
#include "core/sync/sync_queue_service.h"
#include "platform/error_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

#include "platform/localdb/database.h"
#include "shared/local_models/local_database_service.h"
#include "shared/local_models/local_record_rows.h"

namespace zk {

namespace {


}  // namespace

SyncQueueService::SyncQueueService(LocalDatabaseService& database, std::map<QString, Executor> executors,
                                   Clock& clock)
    : database_(database), executors_(std::move(executors)), clock_(clock) {}

// Makes an error text fit to store: " a\n\n b " becomes "a b". Whitespace is collapsed before the
// cut, so that runs of it do not use up the length limit.
QString SyncQueueService::safeError(const QString& text) {
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  QString cleaned = text.trimmed();
  cleaned.replace(whitespace, QStringLiteral(" "));
  if (cleaned.size() > maxErrorLength) cleaned.truncate(maxErrorLength);
  return cleaned;
}

// The result is a copy taken at one moment. Rows added or changed afterwards show up in the next
// call.
QCoro::Task<std::vector<SyncQueueItem>> SyncQueueService::getPendingItems() {
  auto db = co_await database_.database();
  const auto rows = db->find(localrecords::syncQueueCollection,
                             localdb::Query{{localdb::Filter::eq(QStringLiteral("status"), SyncQueueItem::statusPending)},
                                            {localdb::Sort{QStringLiteral("createdAt"), false}}});
  std::vector<SyncQueueItem> items;
  items.reserve(rows.size());
  for (const auto& row : rows) items.push_back(localrecords::syncQueueItemFromRow(row));
  co_return items;
}

// Reads the row again inside the transaction and applies the change to that, not to the copy the
// pass holds, so a newer state of the row is not overwritten with old fields.
QCoro::Task<> SyncQueueService::mark(QString id, std::function<void(SyncQueueItem&)> change) {
  auto db = co_await database_.database();
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(clock_.nowMicros(), true);
  db->writeTransaction([&] {
    const auto row = db->findFirst(localrecords::syncQueueCollection,
                                   localdb::Query{{localdb::Filter::eq(QStringLiteral("itemId"), id)}});
    // The row may have been removed since the pass loaded it. That is no error, and nothing is
    // written.
    if (!row) return;
    SyncQueueItem item = localrecords::syncQueueItemFromRow(*row);
    change(item);
    // Set after the change ran, so a change function cannot override it.
    item.updatedAt = now;
    db->put(localrecords::syncQueueCollection, localrecords::toRow(item));
  });
}

QCoro::Task<> SyncQueueService::markCompleted(QString id) {
  // Named, not a temporary of the co_await expression: this compiler
  // destroys the captures of such a temporary twice.
  const std::function<void(SyncQueueItem&)> change = [](SyncQueueItem& item) {
    // The row is kept, but its status takes it out of getPendingItems. The error of an earlier
    // attempt is dropped with it.
    item.status = SyncQueueItem::statusCompleted;
    item.lastError.reset();
  };
  co_await mark(std::move(id), change);
}

// Counts one attempt and decides whether the item gets another.
QCoro::Task<> SyncQueueService::markFailed(QString id, QString error) {
  const QString cleaned = safeError(error);
  const std::function<void(SyncQueueItem&)> change = [cleaned](SyncQueueItem& item) {
    item.retryCount += 1;
    // Compared after the increment: with maxRetries 3, the first and second failure leave the item
    // pending and the third makes it failed.
    item.status = item.retryCount < item.maxRetries ? SyncQueueItem::statusPending : SyncQueueItem::statusFailed;
    item.lastError = cleaned;
  };
  co_await mark(std::move(id), change);
}

// Leaves a note on an item that has to wait. retryCount is not touched, so waiting uses up no
// attempts.
QCoro::Task<> SyncQueueService::markPendingDiagnostic(QString id, QString message) {
  const QString cleaned = safeError(message);
  const std::function<void(SyncQueueItem&)> change = [cleaned](SyncQueueItem& item) {
    item.status = SyncQueueItem::statusPending;
    item.lastError = cleaned;
  };
  co_await mark(std::move(id), change);
}

// Fails the item at once, however many attempts are left, because another try would meet the same
// problem. retryCount stays as it was.
QCoro::Task<> SyncQueueService::markConfigurationError(QString id, QString message) {
  const QString cleaned = safeError(message);
  const std::function<void(SyncQueueItem&)> change = [cleaned](SyncQueueItem& item) {
    item.status = SyncQueueItem::statusFailed;
    item.lastError = cleaned;
  };
  co_await mark(std::move(id), change);
}

QCoro::Task<> SyncQueueService::retryPendingItems(std::optional<QString> businessId, std::optional<QString> userId,
                                                  bool isOnline) {
  // A call during a running pass is dropped, not queued. Items added meanwhile wait for a later
  // call.
  if (retryRunning_ || !isOnline) co_return;
  const QString user = userId.value_or(QString()).trimmed();
  // Without a user no item could be matched to its owner, so the pass does not start.
  if (user.isEmpty()) co_return;
  retryRunning_ = true;
  try {
    co_await runPass(businessId.value_or(QString()), user);
  } catch (...) {
    // The flag must be reset on this path too, or one exception would block all later passes.
    retryRunning_ = false;
    throw;
  }
  retryRunning_ = false;
}

// Takes the items in turn, awaiting one before the next starts. An item that fails and stays
// pending is not tried twice in the same pass, because the list was loaded beforehand.
QCoro::Task<> SyncQueueService::runPass(QString businessId, QString userId) {
  static const QStringList acceptedTypes{typeNotificationMarkRead, typeNotificationMarkAllRead,
                                         typeNotificationClear};
  enum class Outcome { configurationError, failed, pendingDiagnostic, execute };
  const std::vector<SyncQueueItem> items = co_await getPendingItems();
  for (const SyncQueueItem& item : items) {
    // Decided first, then written: the checks in their order.
    Outcome outcome = Outcome::execute;
    QString message;
    // The order of the checks matters, as the first match wins. Type, payload and retry limit
    // concern the item itself and are judged for any owner; the scope checks follow, and the
    // executor is looked up last.
    if (!acceptedTypes.contains(item.type)) {
      outcome = Outcome::configurationError;
      message = QStringLiteral("unsupported-queue-type:") + item.type;
    } else if (item.payload.trimmed().isEmpty()) {
      outcome = Outcome::configurationError;
      message = QStringLiteral("corrupt-queue-payload");
    } else if (!item.canRetry()) {
      // This goes through markFailed, which counts once more: an item at 3 of 3 becomes 4 and is
      // failed. An earlier error text is kept as the message.
      outcome = Outcome::failed;
      message = item.lastError.value_or(QStringLiteral("Retry limit reached."));
    } else if (item.ownerUserId != userId) {
      // Another user's item stays pending, so that it can run in a pass of its owner.
      outcome = Outcome::pendingDiagnostic;
      message = QStringLiteral("owner-scope-mismatch");
    } else if (!item.businessId.isEmpty() && item.businessId != businessId) {
      // An item without a business id runs under any business. One for b1 waits when the pass has
      // b2 or none.
      outcome = Outcome::pendingDiagnostic;
      message = QStringLiteral("business-scope-mismatch");
    } else if (executors_.find(item.type) == executors_.end() || !executors_.at(item.type)) {
      outcome = Outcome::configurationError;
      message = QStringLiteral("missing-executor:") + item.type;
    }
    const QString id = item.id;
    switch (outcome) {
      case Outcome::configurationError:
        co_await markConfigurationError(id, message);
        // Here continue moves the loop to the next item, while the break under execute leaves just
        // the switch and goes on to the executor.
        continue;
      case Outcome::failed:
        co_await markFailed(id, message);
        continue;
      case Outcome::pendingDiagnostic:
        co_await markPendingDiagnostic(id, message);
        continue;
      case Outcome::execute:
        break;
    }
    // A named copy, so the callable stays alive in this coroutine's frame while its task is
    // awaited.
    const Executor executor = executors_.at(item.type);
    std::exception_ptr failure;
    try {
      co_await executor(item);
    } catch (...) {
      // Kept for after the handler, since the failure is recorded with a co_await. An executor's
      // exception costs its item one attempt and does not end the pass.
      failure = std::current_exception();
    }
    if (failure) {
      const QString error = errorText(failure);
      co_await markFailed(id, error);
    } else {
      // Written after the executor has finished. If this write throws, the pass ends, the row is
      // still pending and a later pass runs the item again.
      co_await markCompleted(id);
    }
  }
}

}  // namespace zk
