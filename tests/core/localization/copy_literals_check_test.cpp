// A check over the program's own code: every text that a source file hands to the copy lookup as
// a literal ("uiText("Retry")", "AppUiCopy::active(QStringLiteral("Done"))", or a screen's own
// one-line wrapper such as "billCopy("...")") has its Hindi row, so a Hindi owner never meets an
// English text that nobody gave a row. Texts put together at run time are not seen here; the
// screens' Hindi sweeps catch those.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <vector>

#include "core/localization/app_ui_copy.h"
#include "core/localization/app_ui_copy_rows.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"

#ifndef ZK_SOURCE_TREE
#error "the core tests need ZK_SOURCE_TREE, the program's src folder"
#endif

namespace zk {
namespace {

// Literal texts that go through the lookup on purpose without a Hindi row, each with its reason.
const std::map<QString, const char*>& textsKeptInEnglish() {
  static const std::map<QString, const char*> kept{
      // Every text named here must still be handed to the lookup (checked below).
  };
  return kept;
}

struct LiteralUse {
  QString text;
  QString where;  // file:line
};

// The text of C++ string literals written one after the other, escapes resolved.
QString joinedLiteral(const QString& literals) {
  static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
  QString out;
  for (auto it = piece.globalMatch(literals); it.hasNext();) {
    const QString body = it.next().captured(1);
    for (qsizetype i = 0; i < body.size(); ++i) {
      if (body[i] != u'\\' || i + 1 == body.size()) {
        out += body[i];
        continue;
      }
      const QChar e = body[++i];
      if (e == u'n') out += u'\n';
      else if (e == u't') out += u'\t';
      else if (e == u'u' && i + 4 < body.size()) {
        out += QChar(char16_t(body.mid(i + 1, 4).toUShort(nullptr, 16)));
        i += 4;
      } else out += e;  // \" \\ \'
    }
  }
  return out;
}

// The copy lookup and the screens' one-line wrappers around it ("QString billCopy(const char*
// english) { return AppUiCopy::active(QString::fromUtf8(english)); }").
QStringList lookupFunctions(const std::vector<std::pair<QString, QString>>& files) {
  static const QRegularExpression wrapper(QStringLiteral(
      R"re(QString\s+(\w+)\(const\s+(?:char\s*\*|QString\s*&)\s*(\w+)\)\s*\{\s*return\s+(?:AppUiCopy::active|uiText)\((?:QString::fromUtf8\()?\2\)+;\s*\})re"));
  QStringList names{QStringLiteral("uiText"), QStringLiteral("AppUiCopy::active")};
  for (const auto& [path, text] : files)
    for (auto it = wrapper.globalMatch(text); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (!names.contains(name)) names << name;
    }
  return names;
}

std::vector<LiteralUse> literalsHandedToTheLookup() {
  const QString root = QStringLiteral(ZK_SOURCE_TREE);
  std::vector<std::pair<QString, QString>> files;
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The table itself and its own lookups.
    if (path.contains(QStringLiteral("/core/localization/"))) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    files.emplace_back(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
  }
  QStringList names = lookupFunctions(files);
  for (QString& n : names) n = QRegularExpression::escape(n);
  // name( then one literal, bare or in one of Qt's literal wrappers, and the call's close.
  const QRegularExpression call(
      QStringLiteral(R"re((?<![\w:])(?:%1)\(\s*(?:QStringLiteral\(|QString::fromUtf8\(|QLatin1String\(|QString::fromLatin1\()?\s*((?:(?:u8?)?"(?:[^"\\\n]|\\.)*"\s*)+)\)?\s*\))re")
          .arg(names.join(u'|')));
  std::vector<LiteralUse> uses;
  for (const auto& [path, text] : files) {
    for (auto m = call.globalMatch(text); m.hasNext();) {
      const auto found = m.next();
      const qsizetype lineStart = text.lastIndexOf(u'\n', found.capturedStart()) + 1;
      const QString before = text.mid(lineStart, found.capturedStart() - lineStart).trimmed();
      if (before.startsWith(QStringLiteral("//")) || before.startsWith(u'*')) continue;  // a comment
      const QString literal = joinedLiteral(found.captured(1)).trimmed();
      if (literal.isEmpty()) continue;
      const int line = int(text.left(found.capturedStart()).count(u'\n')) + 1;
      uses.push_back({literal, QStringLiteral("%1:%2").arg(path).arg(line)});
    }
  }
  return uses;
}

// Whether the Hindi lookup has a row for the text: an exact key, a printer or general row (also
// written with escaped line breaks), or one of the count and prefix patterns.
bool hasHindiRow(const QString& text) {
  static const AppLocalizationsEn english;
  static const AppLocalizationsHi hindi;
  static const QSet<QString> keys = [] {
    QSet<QString> all;
    for (copy_rows::NamedText t : copy_rows::namedTexts()) all.insert((english.*t)());
    for (const auto& row : copy_rows::extraExactRows()) all.insert(row.english.toString());
    for (const auto& rows : {copy_rows::legacyPrinterCopy(), copy_rows::legacyCopy()})
      for (const auto& row : rows) all.insert(row.english.toString().replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    return all;
  }();
  const QString key = text.trimmed();
  return keys.contains(key) || AppUiCopy::translate(hindi, key) != key;
}

TEST(CopyLiteralsCheck, EveryLiteralTextHandedToTheLookupHasAHindiRow) {
  const std::vector<LiteralUse> uses = literalsHandedToTheLookup();
  // The scan sees the plain lookup, the wrapped literals and the screens' own wrappers.
  const auto seen = [&](const char* text) {
    return std::any_of(uses.begin(), uses.end(), [&](const LiteralUse& u) { return u.text == QString::fromUtf8(text); });
  };
  ASSERT_TRUE(seen("Okay, Got It"));
  ASSERT_TRUE(seen("Do You Want To Exit ZorviKavro?"));
  ASSERT_TRUE(seen("Draft saved locally."));

  std::map<QString, QStringList> missing;
  QSet<QString> used;
  for (const LiteralUse& u : uses) {
    used.insert(u.text);
    if (textsKeptInEnglish().count(u.text) || hasHindiRow(u.text)) continue;
    missing[u.text] << u.where;
  }
  for (const auto& [text, where] : missing)
    ADD_FAILURE() << "No Hindi row for \"" << text.toStdString() << "\" (" << where.join(QStringLiteral(", ")).toStdString()
                  << ")";
  for (const auto& [text, reason] : textsKeptInEnglish()) {
    EXPECT_TRUE(used.contains(text)) << "kept in English but no longer looked up: " << text.toStdString();
    EXPECT_FALSE(hasHindiRow(text)) << "kept in English but it has a row now: " << text.toStdString();
  }
}

}  // namespace
}  // namespace zk
