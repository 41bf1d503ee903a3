// The program started over a data folder whose shop's database was emptied:
// the window stops at the splash with the sentence that names the file and
// what to do, and the folder is left as it was. A file found damaged while
// the program runs stops the window with the same sentence.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>

#include "app.h"
#include "app_pages.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/localization/app_language_switch.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/ui_text.h"
#include "features/splash/presentation/splash_screen.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/store_damage.h"
#include "support/plain_sqlite.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Maps each file name to the SHA-256 of its content, hidden files included and subfolders left
// out. Two such maps are equal only if no file was added, removed or altered between them. A file
// that cannot be opened is left out of the map.
QMap<QString, QByteArray> digestOf(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile f(info.filePath());
    if (f.open(QIODevice::ReadOnly)) out[info.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  return out;
}

// Makes a shop's data folder, damages its database and watches how the window reports it. One test
// empties the file before the program starts, the other spoils a page while the program has it
// open. Both build the expected sentence from the program's own template and the file's path, then
// look for it among the labels on show. The program's other files are kept outside the shop's
// folder, so that folder can be compared before and after.
class DamagedDataFileTest : public test::TempDirTest {
 protected:
  // The program's window over the backend folder, with its own local files.
  struct Program {
    // The order of these members matters: they are built from top to bottom, each using those
    // above it, and destroyed from the bottom up.
    std::shared_ptr<FirebaseService> firebase;
    ProviderContainer container;
    ProviderAppEnvironment environment;
    ZorviKavroApp window;

    // Local storage, cache and device files go to folders of their own beside the backend folder,
    // so they cannot show up in its digest.
    Program(const QString& folder, const DamagedDataFileTest& test)
        : firebase(std::make_shared<FirebaseService>(FirebaseService::Options{folder})),
          container(std::vector<Override>{
              override(firebaseServiceProvider, firebase),
              override(localStorageServiceProvider, std::make_shared<LocalStorageService>(test.file("documents"))),
              override(localDatabaseServiceProvider, std::make_shared<LocalDatabaseService>(test.file("database"))),
              override(deviceInfoReaderProvider,
                       std::shared_ptr<DeviceInfoReader>(std::make_shared<LocalDeviceInfoReader>(test.file("appdata")))),
              override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(test.file("tmp"))),
              override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
              override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
          }),
          environment(container, buildAppPages(container)),
          window(&environment) {
      window.resize(1280, 800);
      window.show();
    }
  };

  // A shop of one business and its bills, closed by its program.
  QString shopFolder() const {
    const QString folder = file("backend");
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = folder;
    options.uncheckedAdminAccess = true;
    backend::EmbeddedDocumentStore store(std::move(options));
    blockingWait(store.doc("businesses/b1").set({{"businessName", "Asha Stores"}}));
    // All 200 bills are committed together as one batch.
    backend::WriteBatch bills = store.batch();
    for (int n = 0; n < 200; ++n) {
      // The name is repeated eight times to give each bill some bulk and a text that can be found
      // in the raw file. For n = 0 it begins "Customer 0 Customer 0 ", which no other bill
      // contains.
      bills.set(store.doc(QStringLiteral("businesses/b1/bills/bill%1").arg(n)),
                {{"customerName", QStringLiteral("Customer %1 ").arg(n).repeated(8)}, {"grandTotal", 10.0 * n}});
    }
    blockingWait(bills.commit());
    return folder;
  }

  // Joins the texts of all labels inside the widget, at any depth, so a sentence is found
  // whichever label holds it.
  static QString shownText(const QWidget& widget) {
    QStringList shown;
    for (const QLabel* label : widget.findChildren<QLabel*>()) shown << label->text();
    return shown.join('\n');
  }
};

TEST_F(DamagedDataFileTest, TheSplashNamesTheFileAndWhatToDoAndTheFolderIsLeftAlone) {
  const QString folder = shopFolder();
  const QString database = QDir(folder).filePath("documents.db");
  // Cut to no bytes but not removed, so the case is Empty and not Missing.
  ASSERT_TRUE(QFile(database).resize(0));
  // Taken after the damage, so the later comparison shows just what the program itself did to the
  // folder.
  const QMap<QString, QByteArray> before = digestOf(folder);

  {
    Program program(folder, *this);
    SplashScreen* splash = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      splash = program.window.findChild<SplashScreen*>();
      return splash && splash->showsError();
    }, 30'000));
    const QString shown = shownText(*splash);
    // The template is translated first and the path put in afterwards, in the form the platform
    // uses.
    const QString sentence = uiText(backend::store::storeDamageTemplate(backend::store::StoreDamage::Empty))
                                 .arg(QDir::toNativeSeparators(database));
    EXPECT_TRUE(shown.contains(sentence)) << shown.toStdString();
    // The user is told about the file, without the name of the database library.
    EXPECT_FALSE(shown.contains("SQLite")) << shown.toStdString();
    program.window.grab().save(QDir(test::screenshotFolder()).filePath("damaged_data_file_splash.png"));
  }
  // Each sentence has its Hindi form.
  applyAppLanguage(QLocale(QLocale::Hindi));
  using backend::store::StoreDamage;
  // A text without a translation would come back unchanged and fail the first check. The second
  // makes sure the translation kept the place for the file's path.
  for (StoreDamage damage : {StoreDamage::Missing, StoreDamage::Empty, StoreDamage::Damaged, StoreDamage::LostChanges,
                             StoreDamage::NoAccess, StoreDamage::ReadOnlyDisk}) {
    const QString english = backend::store::storeDamageTemplate(damage);
    EXPECT_NE(uiText(english), english);
    EXPECT_TRUE(uiText(english).contains("%1")) << uiText(english).toStdString();
  }
  // The language applies to the whole program, so it is set back for whatever runs next in the
  // same process.
  applyAppLanguage(QLocale(QLocale::English));

  EXPECT_EQ(digestOf(folder), before);
}

TEST_F(DamagedDataFileTest, AFileFoundDamagedWhileTheProgramRunsStopsTheWindowWithTheSameSentence) {
  const QString folder = shopFolder();
  const QString database = QDir(folder).filePath("documents.db");
  Program program(folder, *this);
  // The damage must come after a good start, so the test first waits until the window has got as
  // far as its content gate.
  ASSERT_TRUE(test::waitUntil([&] { return program.window.contentGate() != nullptr; }, 30'000));

  // The text picks out the page that holds bill0, the bill read next.
  test::scramblePageHolding(database, QByteArrayLiteral("Customer 0 Customer 0 "));
  auto store = program.firebase->embeddedDocumentStore();
  // This read is what meets the damage: it throws, and the window is then expected to stop without
  // being told by the test.
  EXPECT_THROW(blockingWait(store->doc("businesses/b1/bills/bill0").get()), backend::store::StoreDamagedException);

  QWidget* stopped = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    stopped = program.window.findChild<QWidget*>("stoppedView");
    return stopped && stopped->isVisible();
  }));
  const QString sentence = uiText(backend::store::storeDamageTemplate(backend::store::StoreDamage::Damaged))
                               .arg(QDir::toNativeSeparators(database));
  EXPECT_TRUE(shownText(*stopped).contains(sentence)) << shownText(*stopped).toStdString();
  // A write to another document is refused as well, so after the damage is found the store no
  // longer takes changes.
  EXPECT_THROW(blockingWait(store->doc("businesses/b1").set({{"businessName", "Asha"}})),
               backend::store::StoreDamagedException);
  program.window.grab().save(QDir(test::screenshotFolder()).filePath("damaged_data_file_while_running.png"));
}

}  // namespace
}  // namespace zk
