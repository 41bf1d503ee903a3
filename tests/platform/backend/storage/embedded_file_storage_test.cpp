/*
 * Stores objects as files in a folder and checks the disk as well as the returned values. The
 * bytes go under storage and the metadata under storage_metadata, at the same path with .json
 * added, so a name has to fit both trees. An upload returns a file link, which pathFromUrl turns
 * back into the object's name and deleteByUrl accepts. The refusal tests pass names, links and
 * symbolic links that lead elsewhere, then check that nothing on disk has changed.
 */
#include "platform/backend/storage/embedded_file_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

class EmbeddedFileStorageTest : public test::TempDirTest {
 protected:
  // Takes a callable because some operations return a task and others, such as metadata, throw
  // directly. Success gives an empty string, which matches none of the expected codes.
  template <typename F>
  static QString errorCode(F&& f) {
    try {
      f();
    } catch (const BackendException& e) {
      EXPECT_EQ(e.component(), "firebase_storage");
      return e.code();
    }
    return {};
  }
};

TEST_F(EmbeddedFileStorageTest, UploadKeepsBytesAndMetadataAndGivesAResolvableLink) {
  EmbeddedFileStorage storage(path());
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  const QByteArray bytes("\x89PNG\r\n\x00\x01", 8);
  const QString url = test::runTask(storage.putData(
      "businesses/b1/logo/logo 1.png", bytes, {"image/png", {{"uploadedBy", "uid-1"}, {"kind", "logo"}}}));

  // The space in the name tests the encoding: toLocalFile must give back the exact path on disk.
  const QString file = QUrl(url).toLocalFile();
  EXPECT_EQ(file, QDir(path()).absoluteFilePath("storage/businesses/b1/logo/logo 1.png"));
  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), bytes);

  EXPECT_EQ(storage.pathFromUrl(url), "businesses/b1/logo/logo 1.png");
  EXPECT_EQ(test::runTask(storage.getDownloadUrl("businesses/b1/logo/logo 1.png")), url);
  const StorageMetadata meta = storage.metadata("businesses/b1/logo/logo 1.png");
  EXPECT_EQ(meta.contentType, "image/png");
  EXPECT_EQ(meta.customMetadata.value("uploadedBy"), "uid-1");
  EXPECT_EQ(meta.customMetadata.value("kind"), "logo");

  // Uploading again replaces the object.
  test::runTask(storage.putData("businesses/b1/logo/logo 1.png", "new", {"image/png", {}}));
  // The handle still stands at the end of the old content; opening by name again reads whatever
  // file is there now.
  stored.close();
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), "new");
}

TEST_F(EmbeddedFileStorageTest, DeleteByLinkRemovesTheObject) {
  EmbeddedFileStorage storage(path());
  const QString url = test::runTask(storage.putData("products/p1.jpg", "jpg", {"image/jpeg", {}}));
  test::runTask(storage.deleteByUrl(url));
  EXPECT_FALSE(QFile::exists(QUrl(url).toLocalFile()));
  EXPECT_EQ(errorCode([&] { test::runTask(storage.getDownloadUrl("products/p1.jpg")); }), "object-not-found");
  // The link is still well formed, so a second delete reports a missing object, not an invalid
  // argument.
  EXPECT_EQ(errorCode([&] { test::runTask(storage.deleteByUrl(url)); }), "object-not-found");
}

TEST_F(EmbeddedFileStorageTest, UnsafePathsAreRefused) {
  EmbeddedFileStorage storage(path());
  // Names that could leave the folder or have no single clear meaning as a path: empty, with "."
  // or ".." steps, absolute, with empty steps, a backslash, a drive letter or a control character,
  // and one of 1100 characters.
  const QString paths[] = {"",          "../outside.txt",    "a/../../outside.txt", "a/./b", "/etc/passwd",
                           "a//b",      "a/b/",              "a\\b",                "C:/x", "..",
                           "a/\x01b",   QString(1100, 'a')};
  for (const QString& p : paths) {
    EXPECT_EQ(errorCode([&] { test::runTask(storage.putData(p, "x", {})); }), "invalid-argument")
        << p.left(40).toStdString();
  }
  // The storage folder lies directly under path(), so "../outside.txt" would have landed here.
  EXPECT_FALSE(QFile::exists(QDir(path()).filePath("outside.txt")));
  EXPECT_FALSE(QFile::exists(QDir(path()).filePath("storage/../outside.txt")));
}

TEST_F(EmbeddedFileStorageTest, LinksOutsideTheStorageAreRefused) {
  EmbeddedFileStorage storage(path());
  // Lies beside the storage folder, one step up from it, so a link that is followed out would
  // reach and delete it.
  QFile secret(QDir(path()).filePath("auth_secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("keep");
  secret.close();
  const QString root = QDir(path()).absoluteFilePath("storage");
  // %2E is an encoded dot, so the third link goes down into a and up twice, ending beside the
  // storage folder. The link to the root itself stays inside but names no object.
  const QString links[] = {
      QUrl::fromLocalFile(QDir(path()).absoluteFilePath("auth_secret.txt")).toString(),
      "file://" + root + "/../auth_secret.txt",
      "file://" + root + "/a/%2E%2E/%2E%2E/auth_secret.txt",
      "https://example.com/storage/a.png",
      "file://" + root,
      "not a link",
  };
  for (const QString& link : links) {
    EXPECT_EQ(errorCode([&] { storage.pathFromUrl(link); }), "invalid-argument") << link.toStdString();
    EXPECT_EQ(errorCode([&] { test::runTask(storage.deleteByUrl(link)); }), "invalid-argument");
  }
  EXPECT_TRUE(QFile::exists(QDir(path()).filePath("auth_secret.txt")));
}

TEST_F(EmbeddedFileStorageTest, LinksPlantedInsideTheFoldersAreNeverFollowed) {
  EmbeddedFileStorage storage(path());
  // Also makes sure that the storage folder exists, since the symbolic links below are placed in
  // it.
  test::runTask(storage.putData("businesses/b1/logo.png", "logo", {"image/png", {}}));
  const QDir data(path());
  ASSERT_TRUE(data.mkpath("outside"));
  QFile secret(data.filePath("outside/secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("keep");
  secret.close();
  const QString outside = data.absoluteFilePath("outside");
  ASSERT_TRUE(QFile::link(outside, data.filePath("storage/folder_link")));
  ASSERT_TRUE(QFile::link(outside + "/secret.txt", data.filePath("storage/file_link.txt")));
  ASSERT_TRUE(data.mkpath("storage_metadata/m"));
  // This link is in the metadata tree alone, so checking the path of the bytes would not find it.
  ASSERT_TRUE(QFile::link(outside, data.filePath("storage_metadata/m/sub")));

  // These names are well formed, so the refusal has to come from what lies on disk. new.txt does
  // not exist, which means the folders above a file are checked too; m/sub/x.png would put its
  // metadata into the outside folder.
  const QString refused[] = {"folder_link/secret.txt", "folder_link/new.txt", "file_link.txt", "m/sub/x.png"};
  for (const QString& p : refused) {
    EXPECT_EQ(errorCode([&] { test::runTask(storage.putData(p, "overwritten", {"text/plain", {}})); }),
              "invalid-argument")
        << p.toStdString();
  }
  for (const QString& p : {QString("folder_link/secret.txt"), QString("file_link.txt")}) {
    EXPECT_EQ(errorCode([&] { test::runTask(storage.getDownloadUrl(p)); }), "invalid-argument") << p.toStdString();
    EXPECT_EQ(errorCode([&] { storage.metadata(p); }), "invalid-argument") << p.toStdString();
    const QString url = QUrl::fromLocalFile(data.absoluteFilePath("storage/" + p)).toString();
    // The link text points inside the storage folder, so it passes as a link; the symbolic link
    // behind it causes the refusal.
    EXPECT_EQ(errorCode([&] { test::runTask(storage.deleteByUrl(url)); }), "invalid-argument") << p.toStdString();
  }
  // Nothing outside was written, replaced or removed.
  EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList({"secret.txt"}));
  // The listing above compares names; this checks that the content was not overwritten through
  // file_link.txt.
  ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
  EXPECT_EQ(secret.readAll(), "keep");
  // An upload that replaced the link with a real file, or a delete that removed it, would show
  // here.
  EXPECT_TRUE(QFileInfo(data.filePath("storage/file_link.txt")).isSymLink());
  // The real object is untouched.
  EXPECT_EQ(storage.metadata("businesses/b1/logo.png").contentType, "image/png");
}

TEST_F(EmbeddedFileStorageTest, ANameThatCannotHoldItsMetadataIsRefusedBeforeAnythingIsWritten) {
  EmbeddedFileStorage storage(path());
  test::runTask(storage.putData("a", "first", {"text/plain", {}}));  // its metadata is the file a.json
  // "a.json/b" needs a folder where that metadata file lies.
  EXPECT_EQ(errorCode([&] { test::runTask(storage.putData("a.json/b", "second", {"text/plain", {}})); }),
            "invalid-argument");
  // The bytes would have needed a folder storage/a.json. Its absence shows that the metadata path
  // is checked before any folder is made.
  EXPECT_FALSE(QFileInfo::exists(QDir(path()).filePath("storage/a.json")));
  // Reading the name gives a different code from writing it: the name itself is valid, there is
  // just no object under it.
  EXPECT_EQ(errorCode([&] { test::runTask(storage.getDownloadUrl("a.json/b")); }), "object-not-found");
  EXPECT_EQ(storage.metadata("a").contentType, "text/plain");
  // An object where a folder is needed is refused the same way.
  EXPECT_EQ(errorCode([&] { test::runTask(storage.putData("a/c", "third", {"text/plain", {}})); }),
            "invalid-argument");
  // Here the bytes are what cannot be stored, as storage/a is a file. The metadata path would have
  // been free, so this checks that no metadata was left for a missing object.
  EXPECT_FALSE(QFileInfo::exists(QDir(path()).filePath("storage_metadata/a/c.json")));
}

TEST_F(EmbeddedFileStorageTest, StoredFilesAndFoldersAreForTheUserAlone) {
  EmbeddedFileStorage storage(path());
  const QString url = test::runTask(storage.putData("businesses/b1/logo.png", "logo", {"image/png", {}}));
  // The access bits of the group and of everyone else; the owner's are left out.
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Covers both trees, and folders as well as files, because an open folder would reveal the names
  // in it.
  for (const QString& f : {QUrl(url).toLocalFile(), QDir(path()).filePath("storage_metadata/businesses/b1/logo.png.json"),
                           QDir(path()).filePath("storage/businesses/b1"), QDir(path()).filePath("storage")}) {
    // The mask drops the owner's bits, so 0600 and 0700 both give the empty set, while 0644 would
    // leave ReadGroup and ReadOther.
    EXPECT_EQ(QFileInfo(f).permissions() & others, QFileDevice::Permissions()) << f.toStdString();
  }
}

}  // namespace
}  // namespace zk
