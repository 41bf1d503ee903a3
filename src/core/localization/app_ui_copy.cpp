#include "core/localization/app_ui_copy.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

#include "core/localization/app_ui_copy_rows.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"

namespace zk {

namespace {

using copy_rows::CopyRow;
using copy_rows::NamedText;

// Both text sets are constants, so one instance of each serves every lookup.
const AppLocalizationsEn& englishTexts() {
  static const AppLocalizationsEn texts;
  return texts;
}

const AppLocalizationsHi& hindiTexts() {
  static const AppLocalizationsHi texts;
  return texts;
}

// English screen text -> the named text it stands for. Built once, on first use.
const QHash<QString, NamedText>& exactRows() {
  static const QHash<QString, NamedText> rows = [] {
    QHash<QString, NamedText> built;
    const auto named = copy_rows::namedTexts();
    const auto extra = copy_rows::extraExactRows();
    built.reserve(qsizetype(named.size() + extra.size()));
    for (NamedText text : named) built.insert((englishTexts().*text)(), text);
    for (const auto& row : extra) built.insert(row.english.toString(), row.text);
    return built;
  }();
  return rows;
}

QHash<QStringView, QStringView> indexRows(std::span<const CopyRow> rows) {
  QHash<QStringView, QStringView> built;
  built.reserve(qsizetype(rows.size()));
  for (const auto& row : rows) built.insert(row.english, row.hindi);
  return built;
}

const QHash<QStringView, QStringView>& printerRows() {
  static const auto rows = indexRows(copy_rows::legacyPrinterCopy());
  return rows;
}

const QHash<QStringView, QStringView>& legacyRows() {
  static const auto rows = indexRows(copy_rows::legacyCopy());
  return rows;
}

bool isHindi(const AppLocalizations& localizations) {
  return localizations.localeName() == QLatin1String("hi");
}

QString languageCodeOf(const QString& localeName) {
  const QString name = localeName.trimmed();
  qsizetype end = 0;
  while (end < name.size() && name.at(end).isLetter()) ++end;
  return name.left(end).toLower();
}

// "12 items" with the words {" item", " items"} -> "12"; anything else -> nothing. Only ASCII
// digits count.
std::optional<QString> countBefore(const QString& key, std::initializer_list<QStringView> words) {
  qsizetype digits = 0;
  while (digits < key.size() && key.at(digits) >= u'0' && key.at(digits) <= u'9') ++digits;
  if (digits == 0) return std::nullopt;
  const QStringView rest = QStringView(key).mid(digits);
  if (std::find(words.begin(), words.end(), rest) == words.end()) return std::nullopt;
  // Leading zeros carry no meaning: "007 items" is seven items.
  qsizetype first = 0;
  while (first < digits - 1 && key.at(first) == u'0') ++first;
  return key.mid(first, digits - first);
}

}  // namespace

QString AppUiCopy::activeLanguageCode_ = QStringLiteral("en");

void AppUiCopy::setActiveLocale(const QLocale& locale) {
  activeLanguageCode_ = locale.language() == QLocale::Hindi ? QStringLiteral("hi")
                                                             : QStringLiteral("en");
}

void AppUiCopy::setActiveLocale(const QString& localeName) {
  activeLanguageCode_ = languageCodeOf(localeName) == QLatin1String("hi") ? QStringLiteral("hi")
                                                                          : QStringLiteral("en");
}

QString AppUiCopy::activeLanguageCode() { return activeLanguageCode_; }

const AppLocalizations& AppUiCopy::activeLocalizations() {
  if (activeLanguageCode_ == QLatin1String("hi")) return hindiTexts();
  return englishTexts();
}

QString AppUiCopy::active(const QString& text) { return translate(activeLocalizations(), text); }

QString AppUiCopy::translate(const AppLocalizations& localizations, const QString& text) {
  if (!isHindi(localizations)) return text;
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).isSpace()) ++begin;
  while (end > begin && text.at(end - 1).isSpace()) --end;
  if (begin == end) return text;

  const QString key = text.mid(begin, end - begin);
  QString result;
  if (const auto row = exactRows().constFind(key); row != exactRows().constEnd()) {
    result = (localizations.*(row.value()))();
  } else {
    result = translateLegacyOrPattern(localizations, key);
  }
  if (begin == 0 && end == text.size()) return result;
  return text.left(begin) + result + text.mid(end);
}

QString AppUiCopy::translateLegacyOrPattern(const AppLocalizations& localizations,
                                            const QString& key) {
  std::optional<QStringView> found;
  if (const auto it = printerRows().constFind(QStringView(key)); it != printerRows().constEnd()) {
    found = it.value();
  } else if (const auto legacy = legacyRows().constFind(QStringView(key));
             legacy != legacyRows().constEnd()) {
    found = legacy.value();
  } else if (key.contains(u'\n')) {
    // A row may also be written with escaped line breaks.
    QString escaped = key;
    escaped.replace(u'\n', QStringLiteral("\\n"));
    if (const auto it = legacyRows().constFind(QStringView(escaped)); it != legacyRows().constEnd())
      found = it.value();
  }
  if (found) {
    QString value = found->toString();
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return value;
  }
  return translatePattern(localizations, key);
}

QString AppUiCopy::translatePattern(const AppLocalizations& localizations, const QString& key) {
  const bool hindi = dynamic_cast<const AppLocalizationsHi*>(&localizations) != nullptr;
  if (const auto count = countBefore(key, {u" item", u" items"})) {
    if (*count == u"0") return hindi ? QStringLiteral("कोई आइटम नहीं") : QStringLiteral("No items");
    if (*count == u"1") return hindi ? QStringLiteral("1 आइटम") : QStringLiteral("1 item");
    return *count + (hindi ? QStringLiteral(" आइटम") : QStringLiteral(" items"));
  }
  // A duration the program writes, such as the guides' average read time ("5 min").
  if (const auto minutes = countBefore(key, {u" min"}))
    return *minutes + (hindi ? QStringLiteral(" मिनट") : QStringLiteral(" min"));
  struct Prefix {
    QStringView english;
    QStringView separator;
    QStringView hindiWord;
  };
  static constexpr Prefix prefixes[] = {
      {u"Qty ", u" ", u"मात्रा"},
      {u"Due: ", u": ", u"बकाया"},
      {u"Total: ", u": ", u"कुल"},
      {u"Amount: ", u": ", u"रकम"},
  };
  for (const auto& prefix : prefixes) {
    if (!key.startsWith(prefix.english)) continue;
    const QStringView word =
        hindi ? prefix.hindiWord : prefix.english.chopped(prefix.separator.size());
    // What follows the prefix is an amount or a quantity: it stays as written.
    QString result = word.toString();
    result += prefix.separator;
    result += QStringView(key).mid(prefix.english.size());
    return result;
  }
  return key;
}

QString AppUiCopy::errorMessage(const std::optional<QString>& code, const QString& message) {
  const AppLocalizations& texts = activeLocalizations();
  const QString trimmed = message.trimmed();
  const bool hindi = isHindi(texts);
  // An English sentence is shown as it is; an empty or technical text never is, in either
  // language: the owner gets the sentence of its code, or the general one.
  if (!hindi && !trimmed.isEmpty() && !looksTechnical(trimmed)) return trimmed;

  if (code) {
    const QString& c = *code;
    if (c == u"account-session-not-ready" || c == u"missing-auth-user" ||
        c == u"missing-auth-session")
      return texts.pleaseSignInAgain();
    if (c == u"missing-customer" || c == u"customer_required_for_due")
      return texts.pleaseSelectCustomer();
    if (c == u"empty-bill" || c == u"empty_bill") return texts.addItemBeforeInvoice();
    if (c == u"offline") return translate(texts, QStringLiteral("No internet connection. Please try again."));
    if (c == u"invalid-payment-amount" || c == u"invalid-paid-amount" || c == u"invalid-amount") {
      // The specific reason ("Paid amount cannot be greater than bill total.")
      // tells the owner what to change; the general sentence only stands in
      // for a reason that has no Hindi text.
      const QString specific = translate(texts, trimmed);
      if (!trimmed.isEmpty() && specific != trimmed) return specific;
      return translate(texts, QStringLiteral("Please enter a valid amount."));
    }
  }

  if (!hindi) return texts.somethingWentWrong();
  if (!trimmed.isEmpty()) {
    const QString translated = translate(texts, trimmed);
    if (translated != trimmed) return translated;
  }
  if (!code || code->isEmpty()) {
    if (trimmed.isEmpty() || looksTechnical(trimmed)) return texts.somethingWentWrong();
    return trimmed;
  }
  return texts.somethingWentWrong();
}

bool AppUiCopy::looksTechnical(const QString& message) {
  static const QLatin1String markers[] = {
      QLatin1String("exception"),    QLatin1String("stacktrace"),
      QLatin1String("stateerror"),   QLatin1String("firebase_"),
      QLatin1String("null check operator"), QLatin1String("type '"),
      QLatin1String("#0 "),
  };
  const QString lower = message.toLower();
  for (const auto& marker : markers)
    if (lower.contains(marker)) return true;
  return false;
}

}  // namespace zk
