/*
 * Checks how appearance settings are read from stored text, cleaned up, saved and followed,
 * together with the small rules for title size and language labels. Reading and labels are tested
 * as plain functions. The store test uses a real storage folder: the controller writes, and the
 * settings provider must then deliver the new values. No window is opened.
 */
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "features/settings/domain/providers/appearance_provider.h"
#include "features/settings/presentation/screens/appearance_screen.h"
#include "features/settings/presentation/screens/language_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

TEST(AppearanceSettingsReading, NormalisesEveryFieldAndFallsBackToDefaults) {
  const AppearanceSettings defaults;
  // Covers empty text, blanks, an array, broken JSON and valid JSON that is a bare string.
  // Whatever isn't an object gives the defaults, and so does a missing entry below.
  for (const char* stored : {"", "   ", "[1, 2]", "not json", "\"dark\""}) {
    EXPECT_EQ(AppearanceSettings::fromStoredJson(QString::fromUtf8(stored)), defaults) << stored;
  }
  EXPECT_EQ(AppearanceSettings::fromStoredJson(std::nullopt), defaults);
  // Every field is judged alone, so a bad one doesn't spoil the rest: "  DARK " is trimmed and
  // lowercased, "huge" becomes "default", the text "False" counts as false, and an unreadable date
  // is dropped.
  const AppearanceSettings read = AppearanceSettings::fromStoredJson(QStringLiteral(
      R"({"themeMode":"  DARK ","fontSize":"huge","uiDensity":"compact","animationsEnabled":"False",)"
      R"("dashboardCardStyle":"compact","invoicePreviewMode":"PDF_PREVIEW_FIRST","updatedAt":"yesterday"})"));
  EXPECT_EQ(read.themeMode, "dark");
  EXPECT_EQ(read.fontSize, "default");
  EXPECT_EQ(read.uiDensity, "compact");
  EXPECT_FALSE(read.animationsEnabled);
  EXPECT_EQ(read.dashboardCardStyle, "compact");
  EXPECT_EQ(read.invoicePreviewMode, "pdf_preview_first");
  EXPECT_FALSE(read.updatedAt.has_value());
  // The number 0 is not taken as false, so the default true remains.
  EXPECT_TRUE(AppearanceSettings::fromStoredJson(QStringLiteral(R"({"animationsEnabled":0})")).animationsEnabled);

  AppearanceSettings stamped;
  stamped.updatedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
  const QJsonObject json = QJsonDocument::fromJson(stamped.toStoredJson().toUtf8()).object();
  EXPECT_EQ(json.keys().size(), 7);
  EXPECT_EQ(json.value("updatedAt").toString(), "2025-01-02T03:04:05.000Z");
  // An unset stamp is written as an explicit null. A missing key would read as undefined, for
  // which isNull() is false.
  EXPECT_TRUE(QJsonDocument::fromJson(AppearanceSettings{}.toStoredJson().toUtf8()).object().value("updatedAt").isNull());
}

class AppearanceStoreTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(file("documents"));
    // Storage has to be initialised before the test writes to it or the container hands it out.
    runTask(storage->initialize());
    container = std::make_unique<ProviderContainer>(std::vector<Override>{override(localStorageServiceProvider, storage)});
  }
  std::shared_ptr<LocalStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(AppearanceStoreTest, ChangesAreStoredOneFieldAtATimeAndFollowedLive) {
  // Starts from unreadable stored text, so the first change below has to build on the defaults:
  // fontSize becomes "large" while themeMode reads "system".
  runTask(storage->writeString("appearanceSettings", QStringLiteral("{broken")));
  auto controller = container->read(appearanceControllerProvider);
  std::vector<AppearanceSettings> seen;
  Subscription keep = container->listen(appearanceSettingsProvider, [&](const AppearanceSettings& s) { seen.push_back(s); });

  runTask(controller->setFontSize("large"));
  AppearanceSettings now = container->read(appearanceSettingsProvider);
  EXPECT_EQ(now.fontSize, "large");
  EXPECT_EQ(now.themeMode, "system");
  ASSERT_TRUE(now.updatedAt.has_value());
  EXPECT_EQ(now.updatedAt->timeSpec(), Qt::UTC);
  runTask(controller->setUiDensity("compact"));
  EXPECT_EQ(container->read(appearanceSettingsProvider).uiDensity, "compact");
  // The second change must keep the first; a save that started from the defaults again would lose
  // "large".
  EXPECT_EQ(container->read(appearanceSettingsProvider).fontSize, "large");
  // Changing one field stays silent; the reset further down does leave a message.
  EXPECT_FALSE(controller->state().successMessage.has_value());
  EXPECT_GE(seen.size(), 2u);
  // An unknown density is stored as the default. (Only a real change is followed: a save
  // that changes nothing but its stamp within the same millisecond reads back equal.)
  runTask(controller->setUiDensity("roomy"));
  EXPECT_EQ(container->read(appearanceSettingsProvider).uiDensity, "comfortable");

  runTask(controller->setThemeMode("dark"));
  EXPECT_EQ(container->read(appearanceSettingsProvider).themeMode, "dark");

  runTask(controller->resetToDefault());
  EXPECT_EQ(controller->state().successMessage, QString("Appearance settings reset."));
  const AppearanceSettings reset = container->read(appearanceSettingsProvider);
  EXPECT_EQ(reset.fontSize, "default");
  EXPECT_EQ(reset.themeMode, "system");
  // A reset is a save like the others, so it carries a stamp and isn't equal to freshly built
  // settings.
  EXPECT_TRUE(reset.updatedAt.has_value());
}

TEST(AppearanceLayout, PageTitleSizesByWindowWidth) {
  // With a range of 24 to 28, a width of 1000 gives the upper size and 500 the lower, 700 falls
  // between them, and 340 goes one below the lower size.
  const std::pair<double, double> cases[] = {{1000, 28}, {700, 26.2}, {500, 24}, {340, 23}};
  for (const auto& [width, size] : cases) {
    EXPECT_DOUBLE_EQ(AppearanceScreen::responsiveFontSize(width, 24, 28), size) << width;
  }
}

TEST(LanguageLabels, ByActiveLanguageAndFirstGrapheme) {
  // The flag says whether Hindi is the active language. English and the system choice change their
  // label with it, while Hindi is written in its own script either way.
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::system, false), "System Default");
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::english, false), "English");
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::english, true), "अंग्रेजी");
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::system, true), "सिस्टम डिफॉल्ट");
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::hindi, false), "हिंदी");
  EXPECT_EQ(selectedLanguageLabel(AppLanguage::hindi, true), "हिंदी");
  // The badge is a whole grapheme: this one is a consonant plus a vowel sign, two code units, and
  // cutting after the first would lose the vowel.
  EXPECT_EQ(languageBadge(AppLanguage::hindi), "हि");
  EXPECT_EQ(languageBadge(AppLanguage::english), "E");
  EXPECT_EQ(languageBadge(AppLanguage::system), "S");
  // "System Default" names no language, so it follows the copy language; the badge follows it.
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  EXPECT_EQ(languageSubtitle(AppLanguage::system), "सिस्टम डिफॉल्ट");
  EXPECT_EQ(languageBadge(AppLanguage::system), "सि");
  EXPECT_EQ(languageSubtitle(AppLanguage::english), "English");
  EXPECT_EQ(languageBadge(AppLanguage::hindi), "हि");
  // The copy language is shared by the process, so it is put back for later tests.
  AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  EXPECT_TRUE(LanguageScreen::usesWideLayout(1025));
  EXPECT_FALSE(LanguageScreen::usesWideLayout(1024));
}

}  // namespace
}  // namespace zk
