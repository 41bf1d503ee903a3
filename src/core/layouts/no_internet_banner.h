// The strip over every page of the shell while the application is offline
// or its connection is unstable: writes are refused then, and this says so
// before the owner tries one.
#pragma once

#include <QFrame>
#include <QLabel>

#include <memory>

#include "core/connectivity/connectivity_state.h"
#include "platform/state/async_value.h"

namespace zk {

class NoInternetBanner : public QFrame {
  Q_OBJECT
 public:
  // Follows `states`, the connectivity service's broadcast states: shown for an
  // offline or unstable state, hidden while checking, online, or before any state.
  explicit NoInternetBanner(std::shared_ptr<AsyncState<ConnectivityState>> states, QWidget* parent = nullptr);
  QLabel* textLabel() const { return text_; }

  static bool shownFor(const AsyncValue<ConnectivityState>& state);

 private:
  std::shared_ptr<AsyncState<ConnectivityState>> states_;
  QLabel* text_;
};

}  // namespace zk
