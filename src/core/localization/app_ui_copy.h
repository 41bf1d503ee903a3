// The run-time copy table. Screens are written in English; a text shown through the
// application's own controls, or handed here, comes back unchanged while the copy
// language is English and in its Hindi form while it is Hindi. The same class turns
// an error's code and raw message into a sentence fit to show.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

#include "l10n/app_localizations.h"

namespace zk {

class AppUiCopy {
 public:
  AppUiCopy() = delete;

  // "hi" when the locale's language is Hindi, else "en". UI thread only.
  static void setActiveLocale(const QLocale& locale);
  // The same from a locale name such as "hi", "hi_IN" or "en-GB".
  static void setActiveLocale(const QString& localeName);
  static QString activeLanguageCode();

  // The named screen texts of the active copy language.
  static const AppLocalizations& activeLocalizations();

  // translate(activeLocalizations(), text).
  static QString active(const QString& text);
  // Never fails. Leading and trailing white space are kept around the translation.
  static QString translate(const AppLocalizations& localizations, const QString& text);

  // The sentence to show for an error, in the active copy language. Neither language
  // shows a raw technical text.
  static QString errorMessage(const std::optional<QString>& code, const QString& message);

 private:
  static QString translateLegacyOrPattern(const AppLocalizations& localizations,
                                          const QString& key);
  static QString translatePattern(const AppLocalizations& localizations, const QString& key);
  static bool looksTechnical(const QString& message);

  static QString activeLanguageCode_;
};

}  // namespace zk
