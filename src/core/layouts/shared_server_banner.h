// The strip over the page while the shared server does not answer: what the
// user changes meanwhile is refused, and this says why before they try.
#pragma once

#include <QFrame>
#include <QLabel>

#include <chrono>
#include <functional>

#include "platform/async/clock.h"

namespace zk {

class IconLabel;

class SharedServerBanner : public QFrame {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kCheckInterval{1000};

  // reachable: whether the server answers now, asked every checkInterval on
  // the clock.
  explicit SharedServerBanner(std::function<bool()> reachable, QWidget* parent = nullptr,
                              std::chrono::milliseconds checkInterval = kCheckInterval, Clock& clock = defaultClock());
  QLabel* textLabel() const { return text_; }

 private:
  void check();
  void applyTheme();

  std::function<bool()> reachable_;
  IconLabel* icon_;
  QLabel* text_;
  TimerHandle timer_;
};

}  // namespace zk
