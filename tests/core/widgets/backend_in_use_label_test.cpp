/*
 * Checks the line that tells the user which backend holds the shop's data and why a backend.json
 * is not used. Each test writes settings into a temporary data folder, lets backendInUse() judge
 * that folder and hands the result to a label or to the splash screen. The same judgement
 * therefore feeds both the normal line and the message of a failed start. The language is switched
 * for the whole application, so it is put back after each test.
 */
#include "core/widgets/backend_in_use_label.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/localization/app_language_switch.h"
#include "core/routing/fixed_startup_status.h"
#include "core/theme/theme_controller.h"
#include "features/splash/presentation/splash_screen.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The valid settings from which the faulty ones are made by replacing one piece. The searched text
// must match this exactly: replace() changes nothing when it finds nothing, and the case would
// then test the good file. Callers copy it first because replace() works in place.
const QByteArray kGoodSettings = R"({
  "serverUrl": "https://backend.shop.example:8443",
  "identityProvider": {"authorizationEndpoint": "https://id.example/authorize",
                       "tokenEndpoint": "https://id.example/token", "clientId": "zorvikavro"}
})";

class BackendInUseLineTest : public test::TempDirTest {
 protected:
  // A program's data folder <name>/backend, with backend.json holding `settings`
  // (none when empty), and one in <name> itself when `above` is given.
  QString dataFolder(const QString& name, const QByteArray& settings, const QByteArray& above = {}) {
    const QString folder = file(name + "/backend");
    // Creates the parent folder too, which the write beside the data folder relies on.
    QDir().mkpath(folder);
    auto write = [](const QString& path, const QByteArray& bytes) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    // Empty bytes mean no file at all, not an empty file.
    if (!settings.isEmpty()) write(folder + "/backend.json", settings);
    if (!above.isEmpty()) write(file(name + "/backend.json"), above);
    return folder;
  }
  // Runs even when an assertion ends a test early, so Hindi cannot leak into the next one.
  void TearDown() override { applyAppLanguage(QLocale(QLocale::English)); }
};

TEST_F(BackendInUseLineTest, TheLineNamesTheBackendAndWhyABackendJsonIsNotUsed) {
  // The message shows paths with the separators of the system, so the expected text has to be
  // built the same way.
  const QString above = QDir::toNativeSeparators(file("misplaced"));
  const struct {
    const char* name;
    QByteArray settings;
    QByteArray above;
    QString text;
    bool problem;
  } cases[] = {
      {"none", {}, {}, "Your shop's data is kept on this computer", false},
      {"good", kGoodSettings, {}, "Your shop's data is kept on the shared server at backend.shop.example:8443", false},
      {"plainHttp", QByteArray(kGoodSettings).replace("https://backend", "http://backend"), {},
       "backend.json cannot be used.\nbackend.json: serverUrl must be an https address", true},
      {"garbled", "{\"serverUrl\": ", {}, "backend.json cannot be used.\nbackend.json: is not a JSON object", true},
      {"noClient", QByteArray(kGoodSettings).replace("\"clientId\": \"zorvikavro\"", "\"scope\": \"openid\""), {},
       "backend.json cannot be used.\nbackend.json: identityProvider needs authorizationEndpoint, tokenEndpoint and "
       "clientId",
       true},
      // Beside the data folder instead of in it: never read, so the built-in backend runs.
      {"misplaced", {}, kGoodSettings,
       "Your shop's data is kept on this computer\nbackend.json is in " + above + ", where it is not read; move it into " +
           QDir::toNativeSeparators(file("misplaced/backend")) + ".",
       true},
  };
  const AppThemeExtension t = appThemeTokens();
  for (const auto& c : cases) {
    // The case name is also the folder name. Names must stay distinct, or a file left by one case
    // would be read by another.
    BackendInUseLabel line(backend::remote::backendInUse(dataFolder(c.name, c.settings, c.above)));
    EXPECT_EQ(line.objectName(), "backendInUse");
    EXPECT_EQ(line.text(), c.text) << c.name;
    // A file the user made that is not used reads in the error colour.
    EXPECT_TRUE(line.styleSheet().contains((c.problem ? t.error : t.textSecondary).name(QColor::HexArgb))) << c.name;
  }
}

TEST_F(BackendInUseLineTest, TheLineFollowsTheLanguage) {
  BackendInUseLabel builtIn(backend::remote::backendInUse(dataFolder("none", {})));
  BackendInUseLabel broken(backend::remote::backendInUse(
      dataFolder("broken", QByteArray(kGoodSettings).replace("https://backend", "http://backend"))));
  // Both labels already exist, so their texts must change in place. In the broken one the reason
  // is translated too, while the names backend.json and serverUrl stay as they are.
  applyAppLanguage(QLocale(QLocale::Hindi));
  EXPECT_EQ(builtIn.text(), "आपकी दुकान का डेटा इसी कंप्यूटर पर रखा जाता है");
  EXPECT_EQ(broken.text(), "backend.json इस्तेमाल नहीं की जा सकती।\nbackend.json: serverUrl एक https पता होना चाहिए");
  applyAppLanguage(QLocale(QLocale::English));
  EXPECT_EQ(builtIn.text(), "Your shop's data is kept on this computer");
}

TEST_F(BackendInUseLineTest, TheSplashOfAFailedStartSaysWhatIsWrongWithTheFile) {
  VirtualClock clock;
  // This is well-formed JSON, but an array, so it is refused with the same sentence as text that
  // does not parse.
  const backend::remote::BackendInUse broken =
      backend::remote::backendInUse(dataFolder("broken", "[1, 2]"));
  ASSERT_FALSE(broken.startsAtAll);
  // A start-up that failed over a backend.json it could not use.
  FixedStartupStatus startup(StartupStatus::Phase::failed, backendInUseText(broken));
  SplashScreen splash(&startup, false, SplashScreen::kMinimumDuration, clock);
  // The splash runs on the virtual clock, so its time has to be moved on by hand before the error
  // is looked for.
  clock.advance(std::chrono::milliseconds(2000));
  ASSERT_TRUE(splash.showsError());
  QStringList shown;
  // Collects the text of every label, so the test does not depend on which one shows the error,
  // and a failure can print them all. The expected text is the general sentence, an empty line,
  // then the reason given to the startup status.
  for (const QLabel* label : splash.findChildren<QLabel*>()) shown << label->text();
  EXPECT_TRUE(shown.contains("Unable to start the app. Please try again.\n\nbackend.json cannot be used.\n"
                             "backend.json: is not a JSON object"))
      << shown.join(" | ").toStdString();
}

}  // namespace
}  // namespace zk
