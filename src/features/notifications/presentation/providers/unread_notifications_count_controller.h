// The number of unread notifications the shell shows on the bell and on the
// notifications entry. One reading of the repository per refresh; between
// readings the list lowers the shown count at once for what the user marked
// read, and the arithmetic here reconciles that with the next reading.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/notifications/notification_data_providers.h"
#include "platform/async/completer.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace zk {

class UnreadNotificationsCountController : public Observable<AsyncValue<std::int64_t>> {
 public:
  explicit UnreadNotificationsCountController(std::shared_ptr<NotificationRepository> repository);
  ~UnreadNotificationsCountController() override;

  void start();
  // Completes when this refresh's count is applied, its reading failed, or a
  // newer refresh (or disposal) superseded it.
  QCoro::Task<void> refresh();
  void markReadOptimistically(std::int64_t count);
  void revertOptimisticRead(std::int64_t count);
  void dispose();

  // The count the badges show: 0 while loading or after a failure.
  std::int64_t shownCount() const { return state().valueOr(0); }
  std::optional<std::int64_t> lastRemoteCount() const { return lastRemoteCount_; }
  std::int64_t pendingOptimisticReads() const { return pendingOptimisticReads_; }

  // Exposed for the sequence tests.
  void applyRemoteCount(std::int64_t count);

 private:
  void emitCount(std::int64_t remote);
  QCoro::Task<void> read(int generation, Completer<void> done);

  std::shared_ptr<NotificationRepository> repository_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<std::int64_t> lastRemoteCount_;
  std::int64_t pendingOptimisticReads_ = 0;
  int generation_ = 0;
  std::optional<Completer<void>> current_;
};

inline const Provider<std::shared_ptr<UnreadNotificationsCountController>> unreadNotificationsCountProvider{
    QStringLiteral("unreadNotificationsCount"),
    [](Ref& ref) {
      auto controller = std::make_shared<UnreadNotificationsCountController>(ref.watch(notificationRepositoryProvider));
      std::weak_ptr<UnreadNotificationsCountController> weak = controller;
      ref.onDispose([weak] {
        if (auto live = weak.lock()) live->dispose();
      });
      controller->start();
      return controller;
    },
    Lifetime::AutoDispose};

}  // namespace zk
