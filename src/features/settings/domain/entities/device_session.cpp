#include "features/settings/domain/entities/device_session.h"

#include "core/localization/app_ui_copy.h"
#include "core/utils/date_time_utils.h"
#include "platform/async/clock.h"

namespace zk::settings {

bool DeviceSession::isSameDay(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

QString DeviceSession::formatTime(const QDateTime& local) {
  return DateTimeUtils::formatTime(local, TimeHour::noLeadingZero);
}

QString DeviceSession::lastActiveLabel(const std::optional<QDateTime>& now) const {
  if (!lastActiveAt || !lastActiveAt->isValid()) return AppUiCopy::active(QStringLiteral("Not available"));
  const QDateTime local = lastActiveAt->toLocalTime();
  const QDateTime current = (now ? *now : defaultClock().now()).toLocalTime();
  const qint64 seconds = local.secsTo(current);
  if (seconds < 60) return AppUiCopy::active(QStringLiteral("Just now"));
  const qint64 minutes = seconds / 60;
  if (minutes < 60) {
    return AppUiCopy::active(minutes == 1 ? QStringLiteral("%1 minute ago") : QStringLiteral("%1 minutes ago")).arg(minutes);
  }
  const qint64 hours = minutes / 60;
  if (hours < 24 && isSameDay(local, current)) {
    return AppUiCopy::active(QStringLiteral("Today")) + QStringLiteral(", ") + formatTime(local);
  }
  return DateTimeUtils::format(local, QStringLiteral("dd MMM yyyy")) + QStringLiteral(", ") + formatTime(local);
}

}  // namespace zk::settings
