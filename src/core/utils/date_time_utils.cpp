/*
 * Writes dates as Hindi or English text. writesHindi() makes that choice for month names, locale
 * and date layout alike, and an invalid date gives an empty text. formatLocal() converts to local
 * time first, while formatDate() and format() write the date as the QDateTime holds it.
 */
#include "core/utils/date_time_utils.h"

#include "core/localization/app_ui_copy.h"

namespace zk {

namespace {

const QLocale& englishLocale() {
  // Static because locale() hands out a reference that must outlive the call.
  static const QLocale locale(QLocale::English);
  return locale;
}

const QLocale& hindiLocale() {
  static const QLocale locale(QLocale::Hindi);
  return locale;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString indianEnglishDate(const QDate& date) {
  // The month comes from shortMonthName() and not from a locale pattern, so 5 September 2024 reads
  // "05 Sept 2024".
  return twoDigits(date.day()) + QLatin1Char(' ') + DateTimeUtils::shortMonthName(date.month(), DateLanguage::english) +
         QLatin1Char(' ') + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

const QLocale& DateTimeUtils::locale(DateLanguage language) {
  return writesHindi(language) ? hindiLocale() : englishLocale();
}

bool DateTimeUtils::writesHindi(DateLanguage language) {
  // An explicit english stays English even while the app runs in Hindi. The active code is read on
  // each call, so a language switch shows in the next text written.
  return language == DateLanguage::app && AppUiCopy::activeLanguageCode() == QLatin1String("hi");
}

QString DateTimeUtils::shortMonthName(int month, DateLanguage language) {
  if (month < 1 || month > 12) return {};
  if (writesHindi(language)) return hindiLocale().monthName(month, QLocale::ShortFormat);
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
  return QString::fromLatin1(names[month - 1]);
}

QString DateTimeUtils::formatDate(const QDateTime& dateTime, DateLanguage language) {
  if (!dateTime.isValid()) return {};
  if (writesHindi(language)) return format(dateTime, QStringLiteral("dd MMM yyyy"), language);
  return indianEnglishDate(dateTime.date());
}

QString DateTimeUtils::formatDateTime(const QDateTime& dateTime, DateLanguage language) {
  if (!dateTime.isValid()) return {};
  return formatDate(dateTime, language) + QStringLiteral(", ") + formatTime(dateTime);
}

QString DateTimeUtils::format(const QDateTime& dateTime, const QString& pattern, DateLanguage language) {
  if (!dateTime.isValid()) return {};
  return locale(language).toString(dateTime, pattern);
}

QString DateTimeUtils::format(const QDate& date, const QString& pattern, DateLanguage language) {
  if (!date.isValid()) return {};
  return locale(language).toString(date, pattern);
}

QString DateTimeUtils::formatLocal(const QDateTime& instant, const QString& pattern, DateLanguage language) {
  if (!instant.isValid()) return {};
  // The conversion can move the date: 20:00 UTC on 1 May is written as 2 May where local time is
  // UTC+5:30.
  return format(instant.toLocalTime(), pattern, language);
}

}  // namespace zk
