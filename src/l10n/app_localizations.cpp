/*
 * Picks the text set for a locale by language alone and gives the caller sole ownership of a new
 * object. The QLocale overload passes its language code to the string overload, which compares the
 * leading letters of the name. There is no fallback language: an unmatched or empty name throws
 * AppException.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// "hi_IN", "hi-Latn-IN" and "HI" all name the language "hi".
QString languageOf(const QString& localeName) {
  const QString name = localeName.trimmed();
  // For " en_GB " the trimmed scan stops at index 2 and yields "en"; "eng" has no separator, stays
  // "eng" and matches nothing.
  qsizetype end = 0;
  while (end < name.size() && name.at(end).isLetter()) ++end;
  return name.left(end).toLower();
}

}  // namespace

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& localeName) {
  const QString language = languageOf(localeName);
  if (language == QLatin1String("en")) return std::make_unique<AppLocalizationsEn>();
  if (language == QLatin1String("hi")) return std::make_unique<AppLocalizationsHi>();
  throw AppException(QStringLiteral("AppLocalizations has no texts for the locale \"%1\"; "
                                    "only \"en\" and \"hi\" are supported.")
                         .arg(localeName),
                     QStringLiteral("unsupported-locale"));
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale) {
  return lookupAppLocalizations(QLocale::languageToCode(locale.language()));
}

}  // namespace zk
