#include "features/notifications/presentation/providers/unread_notifications_count_controller.h"

#include "platform/async/fire_and_forget.h"

namespace zk {

UnreadNotificationsCountController::UnreadNotificationsCountController(std::shared_ptr<NotificationRepository> repository)
    : repository_(std::move(repository)) {}

UnreadNotificationsCountController::~UnreadNotificationsCountController() { dispose(); }

void UnreadNotificationsCountController::start() { fireAndForget(refresh(), QStringLiteral("Unread count")); }

void UnreadNotificationsCountController::emitCount(std::int64_t remote) {
  setState(AsyncValue<std::int64_t>::data(std::max<std::int64_t>(0, remote - pendingOptimisticReads_)));
}

void UnreadNotificationsCountController::applyRemoteCount(std::int64_t count) {
  if (lastRemoteCount_ && count < *lastRemoteCount_ && pendingOptimisticReads_ > 0)
    pendingOptimisticReads_ = std::max<std::int64_t>(0, pendingOptimisticReads_ - (*lastRemoteCount_ - count));
  lastRemoteCount_ = count;
  emitCount(count);
}

QCoro::Task<void> UnreadNotificationsCountController::refresh() {
  const int mine = ++generation_;
  // A superseded refresh is done: its reading can no longer change anything.
  if (current_) current_->complete();
  Completer<void> done;
  current_ = done;
  if (!state().hasValue()) setState(AsyncValue<std::int64_t>::loading());
  fireAndForget(read(mine, done), QStringLiteral("Unread count reading"));
  co_await done;
}

QCoro::Task<void> UnreadNotificationsCountController::read(int generation, Completer<void> done) {
  std::shared_ptr<bool> alive = alive_;
  std::optional<std::int64_t> count;
  std::exception_ptr failure;
  try {
    count = co_await repository_->watchUnreadCount();
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive && generation == generation_) {
    if (count) applyRemoteCount(*count);
    else setState(AsyncValue<std::int64_t>::error(failure));
  }
  done.complete();
}

void UnreadNotificationsCountController::markReadOptimistically(std::int64_t count) {
  if (count <= 0) return;
  pendingOptimisticReads_ += count;
  std::optional<std::int64_t> base;
  if (state().hasValue()) base = state().value();
  else if (lastRemoteCount_) base = lastRemoteCount_;
  if (base) setState(AsyncValue<std::int64_t>::data(std::max<std::int64_t>(0, *base - count)));
}

void UnreadNotificationsCountController::revertOptimisticRead(std::int64_t count) {
  if (count <= 0) return;
  pendingOptimisticReads_ = std::max<std::int64_t>(0, pendingOptimisticReads_ - count);
  if (lastRemoteCount_) emitCount(*lastRemoteCount_);
}

void UnreadNotificationsCountController::dispose() {
  ++generation_;
  *alive_ = false;
  if (current_) {
    Completer<void> last = *current_;
    current_.reset();
    last.complete();
  }
}

}  // namespace zk
