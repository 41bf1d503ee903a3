/*
 * Keeps the promotion's records as text and flags in the local store. The public getters and
 * setters build a key and hand it to a few private helpers, which hold the parsing and the error
 * handling. A record that is absent, unreadable or malformed reads as zero, false or no time.
 * Times go out through formatDateTime and come back through parseDateTime, so the two must keep
 * agreeing on the format.
 */
#include "features/cross_platform_promo/data/services/cross_platform_promo_storage_service.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>


namespace zk {

CrossPlatformPromoStorageService::CrossPlatformPromoStorageService(std::shared_ptr<LocalStorageService> storage)
    : storage_(std::move(storage)) {}

QString CrossPlatformPromoStorageService::formatDateTime(const DateTime& time) {
  const std::int64_t micros = time.microsecondsSinceEpoch();
  // Division truncates toward zero, so a time before 1970 leaves a negative rest. Moving one
  // millisecond over mends it: -1 microsecond becomes -1 ms and 999 microseconds, which the text
  // can hold as digits.
  std::int64_t millis = micros / 1000;
  std::int64_t rest = micros % 1000;
  if (rest < 0) {
    rest += 1000;
    millis -= 1;
  }
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
  QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (rest != 0) text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
  return text;
}

std::optional<DateTime> CrossPlatformPromoStorageService::parseDateTime(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?\s*$)"));
  const auto match = pattern.match(text);
  // Text without a zone is taken as local time, the counterpart of formatDateTime. A trailing zone
  // does not match the pattern and goes to the general parser below.
  if (match.hasMatch()) {
    QString clock = match.captured(2);
    if (clock.size() == 5) clock += QStringLiteral(":00");
    const QDateTime local = QDateTime::fromString(match.captured(1) + QLatin1Char('T') + clock, Qt::ISODate);
    if (!local.isValid()) return std::nullopt;
    // Padding and cutting to six digits turns the fraction into microseconds: "5" becomes 500000,
    // "123" becomes 123000 and "1234567" becomes 123456. The parsed clock holds whole seconds, so
    // nothing is added twice.
    const QString fraction = (match.captured(3) + QStringLiteral("000000")).left(6);
    return DateTime::fromMicrosecondsSinceEpoch(local.toMSecsSinceEpoch() * 1000 + fraction.toLongLong());
  }
  // Anything else ISO 8601 can say, a zone included.
  const QDateTime other = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!other.isValid()) return std::nullopt;
  return DateTime::fromMicrosecondsSinceEpoch(other.toMSecsSinceEpoch() * 1000);
}

int CrossPlatformPromoStorageService::readCount(const QString& key) const {
  try {
    if (!storage_) return 0;
    bool ok = false;
    const int n = storage_->readString(key).value_or(QString()).trimmed().toInt(&ok);
    // Text that is no number, or one too large for an int, counts as 0, and the next increment
    // then stores 1.
    return ok ? n : 0;
  } catch (...) {
    return 0;
  }
}

// Key and value are taken by value here and in the writers: a coroutine can outlive the caller's
// temporaries, such as the result of promoKey, so it needs its own copies across the wait.
QCoro::Task<void> CrossPlatformPromoStorageService::increment(QString key) {
  const QString next = QString::number(readCount(key) + 1);
  co_await writeText(key, next);
}

std::optional<DateTime> CrossPlatformPromoStorageService::readTime(const QString& key) const {
  try {
    if (!storage_) return std::nullopt;
    const auto text = storage_->readString(key);
    return text ? parseDateTime(*text) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

QCoro::Task<void> CrossPlatformPromoStorageService::writeText(QString key, QString value) {
  // A bookkeeping write that fails only leaves the answer unrecorded.
  try {
    if (storage_) co_await storage_->writeString(key, value);
  } catch (const std::exception& e) {
    qWarning("promotion: could not store %s: %s", qPrintable(key), e.what());
  }
}

bool CrossPlatformPromoStorageService::readFlag(const QString& key) const {
  try {
    // Without a store the flag reads as not set, so a missing store by itself does not look like a
    // refusal.
    return storage_ && storage_->readBool(key);
  } catch (...) {
    return false;
  }
}

QCoro::Task<void> CrossPlatformPromoStorageService::writeFlag(QString key) {
  try {
    if (storage_) co_await storage_->writeBool(key, true);
  } catch (const std::exception& e) {
    qWarning("promotion: could not store %s: %s", qPrintable(key), e.what());
  }
}

int CrossPlatformPromoStorageService::getDashboardOpenCount() const { return readCount(dashboardOpenCountKey); }
QCoro::Task<void> CrossPlatformPromoStorageService::incrementDashboardOpenCount() {
  return increment(dashboardOpenCountKey);
}
int CrossPlatformPromoStorageService::getImpressionCount(const QString& promoId) const {
  return readCount(promoKey(impressionCountBase, promoId));
}
QCoro::Task<void> CrossPlatformPromoStorageService::incrementImpressionCount(QString promoId) {
  return increment(promoKey(impressionCountBase, promoId));
}
std::optional<DateTime> CrossPlatformPromoStorageService::getLastShownAt(const QString& promoId) const {
  return readTime(promoKey(lastShownAtBase, promoId));
}
QCoro::Task<void> CrossPlatformPromoStorageService::setLastShownAt(QString promoId, DateTime time) {
  return writeText(promoKey(lastShownAtBase, promoId), formatDateTime(time));
}
std::optional<DateTime> CrossPlatformPromoStorageService::getLastMaybeLaterAt(const QString& promoId) const {
  return readTime(promoKey(lastMaybeLaterAtBase, promoId));
}
QCoro::Task<void> CrossPlatformPromoStorageService::setLastMaybeLaterAt(QString promoId, DateTime time) {
  return writeText(promoKey(lastMaybeLaterAtBase, promoId), formatDateTime(time));
}
bool CrossPlatformPromoStorageService::getPrimaryClicked(const QString& promoId) const {
  return readFlag(promoKey(primaryClickedBase, promoId));
}
QCoro::Task<void> CrossPlatformPromoStorageService::setPrimaryClicked(QString promoId) {
  return writeFlag(promoKey(primaryClickedBase, promoId));
}
bool CrossPlatformPromoStorageService::getDontShowAgain(const QString& promoId) const {
  return readFlag(promoKey(dontShowAgainBase, promoId));
}
QCoro::Task<void> CrossPlatformPromoStorageService::setDontShowAgain(QString promoId) {
  return writeFlag(promoKey(dontShowAgainBase, promoId));
}

}  // namespace zk
