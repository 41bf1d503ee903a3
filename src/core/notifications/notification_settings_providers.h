// The user's notification preferences for the screens: a live value (one
// value offline) and the save the screens call. The settings screens save
// and then invalidate notificationSettingsProvider to read afresh.
#pragma once

#include <memory>

#include "core/notifications/notification_data_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// Passes saves straight to the repository and holds no copy of the settings. The repository must
// not be null, as it is used unchecked.
class NotificationSettingsController {
 public:
  explicit NotificationSettingsController(std::shared_ptr<NotificationRepository> repository)
      : repository_(std::move(repository)) {}
  // Returns the repository's own task, so a failed save reaches the screen that awaits it.
  QCoro::Task<void> save(NotificationSettings settings) { return repository_->saveSettings(std::move(settings)); }

 private:
  std::shared_ptr<NotificationRepository> repository_;
};

inline const Provider<std::shared_ptr<NotificationSettingsController>> notificationSettingsControllerProvider{
    QStringLiteral("notificationSettingsController"), [](Ref& ref) {
      return std::make_shared<NotificationSettingsController>(ref.watch(notificationRepositoryProvider));
    }};

// Feeds the repository's settings watch into a state object that the screens observe.
inline const Provider<std::shared_ptr<AsyncState<NotificationSettings>>> notificationSettingsProvider{
    QStringLiteral("notificationSettings"),
    [](Ref& ref) {
      auto repository = ref.watch(notificationRepositoryProvider);
      auto state = std::make_shared<AsyncState<NotificationSettings>>();
      // The callbacks hold the state weakly, so the watch does not keep it alive; a value that
      // arrives after it is gone is dropped.
      std::weak_ptr<AsyncState<NotificationSettings>> weak = state;
      try {
        ref.own(repository->watchSettings(
            [weak](const NotificationSettings& settings) {
              if (auto live = weak.lock()) live->setState(AsyncValue<NotificationSettings>::data(settings));
            },
            [weak](std::exception_ptr error) {
              if (auto live = weak.lock()) live->setState(AsyncValue<NotificationSettings>::error(error));
            }));
      } catch (...) {
        // An exception while starting the watch becomes an error value in the state, so readers
        // meet it in the same form as an error reported later by the watch.
        state->setState(AsyncValue<NotificationSettings>::error(std::current_exception()));
      }
      return state;
    },
    Lifetime::AutoDispose};

}  // namespace zk
