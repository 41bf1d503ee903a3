// The log lines of a failure that may last (the change channel to the
// database lost, and every reconnection that fails while the database is
// down): the first at once, then while it lasts at most one a minute, with
// how many failures came since the line before, and one when it ends. Time
// comes from the injectable clock.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

#include "platform/async/clock.h"

namespace zk::server {

class OutageLog {
 public:
  static constexpr std::chrono::seconds kLineInterval{60};

  // what: the failure in a few words ("the change channel"), told as
  // "<prefix>: <what> was lost; reconnecting.".
  OutageLog(QString prefix, QString what, Clock& clock = defaultClock());

  // The failure happened, or happened again while it lasts.
  void failed();
  // It ended: a line when one was lost before.
  void recovered();
  bool lasting() const { return lasting_; }

 private:
  QString prefix_;
  QString what_;
  Clock& clock_;
  bool lasting_ = false;
  std::int64_t since_ = 0;     // when it began (micros)
  std::int64_t lastLine_ = 0;  // when the last line was written (micros)
  int unsaid_ = 0;             // failures since that line
};

}  // namespace zk::server
