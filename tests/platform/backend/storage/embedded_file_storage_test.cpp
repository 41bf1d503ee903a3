#include "platform/backend/storage/embedded_file_storage.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

class EmbeddedFileStorageTest : public test::TempDirTest {
 protected:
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
  const QByteArray bytes("\x89PNG\r\n\x00\x01", 8);
  const QString url = test::runTask(storage.putData(
      "businesses/b1/logo/logo 1.png", bytes, {"image/png", {{"uploadedBy", "uid-1"}, {"kind", "logo"}}}));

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
  EXPECT_EQ(errorCode([&] { test::runTask(storage.deleteByUrl(url)); }), "object-not-found");
}

TEST_F(EmbeddedFileStorageTest, UnsafePathsAreRefused) {
  EmbeddedFileStorage storage(path());
  const QString paths[] = {"",          "../outside.txt",    "a/../../outside.txt", "a/./b", "/etc/passwd",
                           "a//b",      "a/b/",              "a\\b",                "C:/x", "..",
                           "a/\x01b",   QString(1100, 'a')};
  for (const QString& p : paths) {
    EXPECT_EQ(errorCode([&] { test::runTask(storage.putData(p, "x", {})); }), "invalid-argument")
        << p.left(40).toStdString();
  }
  EXPECT_FALSE(QFile::exists(QDir(path()).filePath("outside.txt")));
  EXPECT_FALSE(QFile::exists(QDir(path()).filePath("storage/../outside.txt")));
}

TEST_F(EmbeddedFileStorageTest, LinksOutsideTheStorageAreRefused) {
  EmbeddedFileStorage storage(path());
  QFile secret(QDir(path()).filePath("auth_secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("keep");
  secret.close();
  const QString root = QDir(path()).absoluteFilePath("storage");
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

}  // namespace
}  // namespace zk
