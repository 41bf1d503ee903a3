// The program started over a data folder whose shop's database was emptied:
// the window stops at the splash with the sentence that names the file and
// what to do, and the folder is left as it was.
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
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

QMap<QString, QByteArray> digestOf(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile f(info.filePath());
    if (f.open(QIODevice::ReadOnly)) out[info.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  return out;
}

class DamagedDataFileTest : public test::TempDirTest {};

TEST_F(DamagedDataFileTest, TheSplashNamesTheFileAndWhatToDoAndTheFolderIsLeftAlone) {
  const QString folder = file("backend");
  {
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = folder;
    options.uncheckedAdminAccess = true;
    backend::EmbeddedDocumentStore store(std::move(options));
    blockingWait(store.doc("businesses/b1").set({{"businessName", "Asha Stores"}}));
  }
  const QString database = QDir(folder).filePath("documents.db");
  ASSERT_TRUE(QFile(database).resize(0));
  const QMap<QString, QByteArray> before = digestOf(folder);

  {
    auto firebase = std::make_shared<FirebaseService>(FirebaseService::Options{folder});
    ProviderContainer container(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, std::make_shared<LocalStorageService>(file("documents"))),
        override(localDatabaseServiceProvider, std::make_shared<LocalDatabaseService>(file("database"))),
        override(deviceInfoReaderProvider,
                 std::shared_ptr<DeviceInfoReader>(std::make_shared<LocalDeviceInfoReader>(file("appdata")))),
        override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(file("tmp"))),
        override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
        override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
    });
    ProviderAppEnvironment environment(container, buildAppPages(container));
    ZorviKavroApp window(&environment);
    window.resize(1280, 800);
    window.show();

    SplashScreen* splash = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      splash = window.findChild<SplashScreen*>();
      return splash && splash->showsError();
    }, 30'000));
    QStringList shown;
    for (const QLabel* label : splash->findChildren<QLabel*>()) shown << label->text();
    const QString sentence = uiText(backend::store::storeDamageTemplate(backend::store::StoreDamage::Empty))
                                 .arg(QDir::toNativeSeparators(database));
    EXPECT_TRUE(shown.join('\n').contains(sentence)) << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.join('\n').contains("SQLite")) << shown.join(" | ").toStdString();
    window.grab().save(QDir(test::screenshotFolder()).filePath("damaged_data_file_splash.png"));
  }
  // Each sentence has its Hindi form.
  applyAppLanguage(QLocale(QLocale::Hindi));
  using backend::store::StoreDamage;
  for (StoreDamage damage : {StoreDamage::Missing, StoreDamage::Empty, StoreDamage::Damaged, StoreDamage::LostChanges}) {
    const QString english = backend::store::storeDamageTemplate(damage);
    EXPECT_NE(uiText(english), english);
    EXPECT_TRUE(uiText(english).contains("%1")) << uiText(english).toStdString();
  }
  applyAppLanguage(QLocale(QLocale::English));

  EXPECT_EQ(digestOf(folder), before);
}

}  // namespace
}  // namespace zk
