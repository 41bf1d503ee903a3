// How long each awaited step of the sign-in may take. A step that leaves the
// process (the document store, the sign-in service, a shared server) or waits
// on something the program does not control gets an end: past its limit the
// sign-in fails with a sentence the screen shows next to its retry, instead of
// a spinner that never stops. The limits run on the injectable clock.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/async/clock.h"
#include "platform/async/timeout_exception.h"
#include "platform/async/with_timeout.h"
#include "shared/models/app_exception.h"

namespace zk {

// A step the sign-in needs (a read, a write, the session record). Longer than
// the shared server's own limits on one call (its keyed writes wait up to a
// minute), so that a server that answers late still says what went wrong.
inline constexpr std::chrono::milliseconds kSignInStepLimit{std::chrono::seconds(90)};
// A follow-up the sign-in goes on without (a security notice, the heartbeat,
// analytics): past this it is dropped and the sign-in continues.
inline constexpr std::chrono::milliseconds kSignInFollowUpLimit{std::chrono::seconds(15)};

inline const QString kSignInTimeoutCode = QStringLiteral("sign-in-timeout");

// The failure of a step that ran past its limit.
inline AppException signInTimedOut() {
  return AppException(QStringLiteral("Signing in is taking too long. Please check your connection and try again."),
                      kSignInTimeoutCode);
}

// Awaits task for at most limit; too late, it throws signInTimedOut(). The
// step itself runs on and whatever it ends with later is dropped.
template <typename T>
QCoro::Task<T> withinSignInLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock& clock) {
  QCoro::Task<T> limited = withTimeout(std::move(task), limit, clock);
  bool late = false;
  if constexpr (std::is_void_v<T>) {
    try {
      co_await limited;
    } catch (const TimeoutException&) {
      late = true;
    }
    if (late) throw signInTimedOut();
  } else {
    std::optional<T> value;
    try {
      value.emplace(co_await limited);
    } catch (const TimeoutException&) {
      late = true;
    }
    if (late) throw signInTimedOut();
    T result = std::move(*value);
    co_return result;
  }
}

// A follow-up within its limit: true when it ended in time (its own failure
// still propagates), false when it was dropped for taking too long.
inline QCoro::Task<bool> followUpInTime(QCoro::Task<void> task, Clock& clock,
                                        std::chrono::milliseconds limit = kSignInFollowUpLimit) {
  QCoro::Task<void> limited = withTimeout(std::move(task), limit, clock);
  bool late = false;
  try {
    co_await limited;
  } catch (const TimeoutException&) {
    late = true;
  }
  co_return !late;
}

}  // namespace zk
