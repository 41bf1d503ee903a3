// The screens' guard around an action that needs the backend: a fresh check,
// then the action, or a snack bar with the caller's sentence and no action.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <type_traits>

#include "core/connectivity/connectivity_service.h"
#include "core/widgets/snack_bar.h"

namespace zk {

// action: () -> QCoro::Task<R>. Offline or unstable: shows `message` in a
// snack bar while `context` is still shown, and answers none.
template <typename F, typename R = typename std::invoke_result_t<F&>::value_type>
  requires(!std::is_void_v<R>)
QCoro::Task<std::optional<R>> guardOnlineAction(QWidget* context, std::shared_ptr<ConnectivityService> connectivity,
                                                F action, QString message) {
  QPointer<QWidget> screen(context);
  const ConnectivityState state = co_await connectivity->checkStatus();
  if (!state.isOfflineOrUnstable() && state.hasInternet) co_return co_await action();
  if (screen) showSnackBar(screen, message, QColor(QStringLiteral("#F57C00")));
  co_return std::nullopt;
}

// The same for an action without a result: true when it ran.
template <typename F>
  requires std::is_void_v<typename std::invoke_result_t<F&>::value_type>
QCoro::Task<bool> guardOnlineAction(QWidget* context, std::shared_ptr<ConnectivityService> connectivity, F action,
                                    QString message) {
  QPointer<QWidget> screen(context);
  const ConnectivityState state = co_await connectivity->checkStatus();
  if (!state.isOfflineOrUnstable() && state.hasInternet) {
    co_await action();
    co_return true;
  }
  if (screen) showSnackBar(screen, message, QColor(QStringLiteral("#F57C00")));
  co_return false;
}

}  // namespace zk
