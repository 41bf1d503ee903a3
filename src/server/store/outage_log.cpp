/*
 * Turns repeated failure reports into a few warnings, with failed opening or continuing an outage
 * and recovered closing it.
 */
#include "server/store/outage_log.h"

#include <QtDebug>

namespace zk::server {

namespace {
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
}  // namespace

OutageLog::OutageLog(QString prefix, QString what, Clock& clock)
    : prefix_(std::move(prefix)), what_(std::move(what)), clock_(clock) {}

void OutageLog::failed() {
  const std::int64_t now = clock_.nowMicros();
  if (!lasting_) {
    lasting_ = true;
    since_ = now;
    lastLine_ = now;
    unsaid_ = 0;
    qWarning().noquote() << QStringLiteral("%1: %2 was lost; reconnecting.").arg(prefix_, what_);
    return;
  }
  // Counted before the interval test, so the line includes the current failure. With failures
  // every 10 s after the first, the one at 60 s reports 6.
  ++unsaid_;
  if (now - lastLine_ < std::chrono::duration_cast<std::chrono::microseconds>(kLineInterval).count()) return;
  qWarning().noquote()
      << QStringLiteral("%1: %2 is still lost after %3 s (%4 failed reconnections since the last line).")
             .arg(prefix_, what_)
             .arg((now - since_) / kMicrosPerSecond)
             .arg(unsaid_);
  lastLine_ = now;
  unsaid_ = 0;
}

void OutageLog::recovered() {
  // Without an outage nothing is logged, so this may be called after every success.
  if (!lasting_) return;
  lasting_ = false;
  qWarning().noquote() << QStringLiteral("%1: %2 is back after %3 s.")
                              .arg(prefix_, what_)
                              .arg((clock_.nowMicros() - since_) / kMicrosPerSecond);
}

}  // namespace zk::server
