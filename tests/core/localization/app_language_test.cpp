/*
 * Checks how a language setting turns into one of the two locales the app can show. A stored code
 * is parsed by AppLanguage::fromCode, preferredLocaleFor turns the choice into an optional locale,
 * and resolveSupportedAppLocale reduces that to plain hi or en. An empty optional stands for
 * following the system. The tests share no state, so their order doesn't matter.
 */
#include "core/localization/app_language.h"

#include <gtest/gtest.h>

#include "core/localization/app_locale.h"

namespace zk {
namespace {

TEST(AppLanguageTest, ValuesCarryTheirCodesAndLabelsInSettingsOrder) {
  const auto values = AppLanguage::values();
  // The assertion ends the test on a wrong size, so the indexing below never reads past the end.
  ASSERT_EQ(values.size(), 3u);
  const AppLanguage system = values[0], english = values[1], hindi = values[2];
  EXPECT_EQ(system.code(), QStringLiteral("system"));
  EXPECT_EQ(english.code(), QStringLiteral("en"));
  EXPECT_EQ(hindi.code(), QStringLiteral("hi"));
  EXPECT_EQ(system.label(), QStringLiteral("System Default"));
  EXPECT_EQ(system.nativeLabel(), QStringLiteral("System Default"));
  EXPECT_EQ(english.nativeLabel(), QStringLiteral("English"));
  EXPECT_EQ(hindi.label(), QStringLiteral("Hindi"));
  EXPECT_EQ(hindi.nativeLabel(), QStringLiteral("हिंदी"));
  EXPECT_EQ(hindi.toString(), QStringLiteral("AppLanguage.hindi"));
  EXPECT_EQ(system.toString(), QStringLiteral("AppLanguage.system"));
}

// The whole code has to match after clean-up: "  HI " becomes "hi" and gives hindi, while "hi-IN"
// keeps its region, matches nothing and gives system. A null string and an absent code end at
// system too.
TEST(AppLanguageTest, FromCodeTrimsAndLowerCasesAndFallsBackToSystem) {
  const struct {
    std::optional<QString> code;
    AppLanguage::Value expected;
  } cases[] = {
      {QStringLiteral("en"), AppLanguage::english},
      {QStringLiteral("hi"), AppLanguage::hindi},
      {QStringLiteral("  HI "), AppLanguage::hindi},
      {QStringLiteral("En"), AppLanguage::english},
      {QStringLiteral("system"), AppLanguage::system},
      {QStringLiteral("fr"), AppLanguage::system},
      {QStringLiteral("hi-IN"), AppLanguage::system},
      {QString(), AppLanguage::system},
      {std::nullopt, AppLanguage::system},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppLanguage::fromCode(c.code), c.expected) << c.code.value_or(QStringLiteral("<none>")).toStdString();
  }
}

TEST(AppLocaleTest, ResolvesEveryLocaleToHindiOrEnglishWithoutSubtags) {
  const struct {
    const char* locale;
    const char* expected;
  } cases[] = {
      {"hi", "hi"}, {"hi_IN", "hi"}, {"en", "en"}, {"en_US", "en"},
      {"en_GB", "en"}, {"fr_FR", "en"}, {"ta_IN", "en"}, {"C", "en"},
  };
  for (const auto& c : cases) {
    const QLocale resolved = resolveSupportedAppLocale(QLocale(QString::fromLatin1(c.locale)));
    // A leftover territory would show up in bcp47Name: en_GB kept whole would read "en-GB" and
    // fail its row.
    EXPECT_EQ(resolved.bcp47Name(), QString::fromLatin1(c.expected)) << c.locale;
  }
}

TEST(AppLocaleTest, AnExplicitChoiceNamesItsLocaleAndSystemFollowsTheSystem) {
  // Asserted first because the next line dereferences the optional.
  ASSERT_TRUE(preferredLocaleFor(AppLanguage::hindi).has_value());
  EXPECT_EQ(preferredLocaleFor(AppLanguage::hindi)->bcp47Name(), QStringLiteral("hi"));
  EXPECT_EQ(preferredLocaleFor(AppLanguage::english)->bcp47Name(), QStringLiteral("en"));
  EXPECT_FALSE(preferredLocaleFor(AppLanguage::system).has_value());
  // An explicit English choice on a Hindi system stays English, and the reverse.
  EXPECT_EQ(resolveSupportedAppLocale(preferredLocaleFor(AppLanguage::english)).bcp47Name(),
            QStringLiteral("en"));
  EXPECT_EQ(resolveSupportedAppLocale(preferredLocaleFor(AppLanguage::hindi)).bcp47Name(),
            QStringLiteral("hi"));
}

}  // namespace
}  // namespace zk
