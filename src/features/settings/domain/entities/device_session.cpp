#include "features/settings/domain/entities/device_session.h"

#include "platform/async/clock.h"

namespace zk::settings {

bool DeviceSession::isSameDay(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

QString DeviceSession::formatTime(const QDateTime& local) {
  const int hour = local.time().hour();
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(twelve)
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString DeviceSession::lastActiveLabel(const std::optional<QDateTime>& now) const {
  if (!lastActiveAt || !lastActiveAt->isValid()) return QStringLiteral("Not available");
  const QDateTime local = lastActiveAt->toLocalTime();
  const QDateTime current = (now ? *now : defaultClock().now()).toLocalTime();
  const qint64 seconds = local.secsTo(current);
  if (seconds < 60) return QStringLiteral("Just now");
  const qint64 minutes = seconds / 60;
  if (minutes < 60) {
    return QStringLiteral("%1 minute%2 ago").arg(minutes).arg(minutes == 1 ? QString() : QStringLiteral("s"));
  }
  const qint64 hours = minutes / 60;
  if (hours < 24 && isSameDay(local, current)) return QStringLiteral("Today, ") + formatTime(local);
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate day = local.date();
  return QStringLiteral("%1 %2 %3, %4")
      .arg(day.day(), 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(kMonths[day.month() - 1]))
      .arg(day.year())
      .arg(formatTime(local));
}

}  // namespace zk::settings
