/*
 * Words the last activity of a session for display, moving from relative to absolute as it ages:
 * just now, minutes, today's time, then the full date. Both instants are converted to local time
 * first, so the day comparison follows the device's calendar.
 */
#include "features/settings/domain/entities/device_session.h"

#include "core/localization/app_ui_copy.h"
#include "core/utils/date_time_utils.h"
#include "platform/async/clock.h"

namespace zk::settings {

bool DeviceSession::isSameDay(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

// The sessions list writes its own day period, "9:05 AM", in capitals,
// unlike the lower-case "am" / "pm" of the shared time formatter.
QString DeviceSession::formatTime(const QDateTime& local) {
  const int hour = local.time().hour();
  // Hours 0 and 12 both show as 12: 00:05 gives "12:05 AM", 13:05 gives "1:05 PM".
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(twelve)
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QString DeviceSession::lastActiveLabel(const std::optional<QDateTime>& now) const {
  if (!lastActiveAt || !lastActiveAt->isValid()) return AppUiCopy::active(QStringLiteral("Not available"));
  const QDateTime local = lastActiveAt->toLocalTime();
  const QDateTime current = (now ? *now : defaultClock().now()).toLocalTime();
  const qint64 seconds = local.secsTo(current);
  // Also catches negative differences, so a time ahead of this device's clock reads as just now.
  if (seconds < 60) return AppUiCopy::active(QStringLiteral("Just now"));
  const qint64 minutes = seconds / 60;
  if (minutes < 60) {
    // The number goes in after the lookup, so the text looked up keeps its %1 whatever the count.
    return AppUiCopy::active(minutes == 1 ? QStringLiteral("%1 minute ago") : QStringLiteral("%1 minutes ago")).arg(minutes);
  }
  const qint64 hours = minutes / 60;
  // Being under 24 hours old is not enough: 23:00 seen at 01:00 is two hours old but belongs to
  // yesterday, so it gets the dated form.
  if (hours < 24 && isSameDay(local, current)) {
    return AppUiCopy::active(QStringLiteral("Today")) + QStringLiteral(", ") + formatTime(local);
  }
  return DateTimeUtils::format(local, QStringLiteral("dd MMM yyyy")) + QStringLiteral(", ") + formatTime(local);
}

}  // namespace zk::settings
