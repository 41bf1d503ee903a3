/*
 * Checks which files the cache cleanup deletes and where downloads are saved. The cleanup tests
 * lay out files of chosen ages in a temporary folder, run the cleanup against a virtual clock, and
 * then look at the disk as well as at the returned counts. Files outside the managed folder are
 * set up older than the age limit, so their survival comes from their place and not from their
 * age. The last test uses no clock: it follows one awkward file name through saving and finding,
 * then forces the fallback folder.
 */
#include "core/services/app_cache_cleanup_service.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

class CleanupTest : public test::TempDirTest {
 protected:
  // Creates the parent folders, writes the content and then backdates the file, returning its full
  // path for later existence checks. Failures are reported with EXPECT, so the test goes on and
  // the path is still returned.
  QString write(const QString& relative, const QDateTime& modified, QByteArray content = "pdf") {
    const QString full = QDir(path()).filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // The file is closed and opened again so that no buffered write can renew the modification
    // time after it is set. ReadWrite keeps the content, whereas WriteOnly alone would truncate it
    // and spoil the byte count.
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(modified, QFileDevice::FileModificationTime);
    f.close();
    return full;
  }

  // Starts at the real time but is the clock handed to the service, so file ages are counted from
  // the same moment the cleanup uses.
  VirtualClock clock{QDateTime::currentDateTimeUtc()};
};

TEST_F(CleanupTest, StartupRemovesOnlyOldFilesOfOurOwnFolder) {
  AppCacheCleanupService cleanup(path(), clock);
  const QDateTime now = clock.now();
  const QString fresh = write("zorvikavro/invoices/fresh.pdf", now.addDays(-6));
  // Eight days is past the age limit and the six days of the fresh file are not. The five
  // characters are what the byte count in the result adds up to.
  const QString old = write("zorvikavro/shared/old.pdf", now.addDays(-8), "12345");
  // Files of other programs in the shared temporary folder are never touched,
  // whatever their name or age.
  const QString foreign = write("Invoice_42.pdf", now.addDays(-30));
  const QString foreign2 = write("other_app/ZorviKavro_Order_1.png", now.addDays(-30));

  const AppCacheCleanupResult result = blockingWait(cleanup.startupMaintenance());
  // One file deleted and five bytes freed: the content "12345" of old.pdf.
  EXPECT_EQ(result, (AppCacheCleanupResult{1, 5, 0}));
  EXPECT_TRUE(QFile::exists(fresh));
  EXPECT_FALSE(QFile::exists(old));
  EXPECT_FALSE(QDir(path() + "/zorvikavro/shared").exists());  // emptied, so removed
  EXPECT_TRUE(QDir(path() + "/zorvikavro").exists());
  EXPECT_TRUE(QFile::exists(foreign));
  EXPECT_TRUE(QFile::exists(foreign2));

  // Without an age the limit falls away, so the six-day-old file goes too, while the foreign one
  // still stays.
  const AppCacheCleanupResult all = blockingWait(cleanup.clearAppManagedTemporaryFiles(std::nullopt));
  EXPECT_EQ(all.deletedFiles, 1);
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_TRUE(QFile::exists(foreign));
}

TEST_F(CleanupTest, NothingToDoWithoutTheFolder) {
  AppCacheCleanupService cleanup(path(), clock);
  EXPECT_EQ(blockingWait(cleanup.startupMaintenance()), AppCacheCleanupResult{});
  // Asking for the folder also creates it, so this has to come after the cleanup that is meant to
  // find nothing.
  EXPECT_EQ(cleanup.managedTemporaryFolder("invoices"), path() + "/zorvikavro/invoices");
  EXPECT_TRUE(QDir(path() + "/zorvikavro/invoices").exists());
}

TEST_F(CleanupTest, TheUsersOwnFoldersAreCleanedAndALinkedOneIsNot) {
  // By default: the session's runtime folder, then the program's cache folder.
  EXPECT_EQ(AppCacheCleanupService::userTemporaryRoots(),
            (QStringList{QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                         QStandardPaths::writableLocation(QStandardPaths::CacheLocation)}));

  const QDateTime old = clock.now().addDays(-8);
  const QString inRuntime = write("runtime/zorvikavro/invoices/a.pdf", old);
  const QString inCache = write("cache/zorvikavro/b.png", old);
  // A "zorvikavro" that links elsewhere is not the user's folder: nothing of it goes.
  const QString elsewhere = write("elsewhere/c.pdf", old);
  QDir().mkpath(path() + "/linked");
  ASSERT_TRUE(QFile::link(path() + "/elsewhere", path() + "/linked/zorvikavro"));
  // The linked root stands first on purpose: the service has to pass over it and choose the
  // runtime root for new files.
  AppCacheCleanupService cleanup(QStringList{path() + "/linked", path() + "/runtime", path() + "/cache"}, clock);
  EXPECT_EQ(cleanup.managedTemporaryFolder("invoices"), path() + "/runtime/zorvikavro/invoices");

  // The two are a.pdf and b.png. The file behind the link is just as old, so its age would not
  // have saved it.
  EXPECT_EQ(blockingWait(cleanup.startupMaintenance()).deletedFiles, 2);
  EXPECT_FALSE(QFile::exists(inRuntime));
  EXPECT_FALSE(QFile::exists(inCache));
  EXPECT_TRUE(QFile::exists(elsewhere));
}

TEST_F(CleanupTest, DownloadsUseSafeNamesAndFallBackToDocuments) {
  AppDownloadService downloads(path() + "/Downloads", path() + "/Documents");
  const QString saved = blockingWait(downloads.saveBytes("%PDF", "INV:2024/05 a_b-c.pdf", "Invoices"));
  // The colon and the slash each become an underscore, while the space, hyphen, underscore and dot
  // stay. Unreplaced, the slash would have split the name into a folder and a file.
  EXPECT_EQ(saved, path() + "/Downloads/ZorviKavro/Invoices/INV_2024_05 a_b-c.pdf");
  // The lookup takes the unsanitised name and no subfolder, and still finds the file inside
  // Invoices.
  EXPECT_EQ(downloads.findFile("INV:2024/05 a_b-c.pdf"), saved);
  EXPECT_EQ(downloads.findFile("missing.pdf"), std::nullopt);
  // A blank subfolder means the product folder itself, not a folder named with spaces.
  EXPECT_EQ(downloads.resolveDirectory("   "), path() + "/Downloads/ZorviKavro");
  EXPECT_EQ(AppDownloadService::safeFileName("  "), "download");

  // A downloads "folder" that is a file cannot hold the product folder.
  QFile blocker(path() + "/Blocked");
  // Opening for writing is enough to create the empty file that blocks the path.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  AppDownloadService fallback(path() + "/Blocked", path() + "/Documents");
  EXPECT_EQ(fallback.resolveDirectory("Reports"), path() + "/Documents/ZorviKavro/Reports");
}

}  // namespace
}  // namespace zk
