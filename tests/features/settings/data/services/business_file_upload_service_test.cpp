/*
 * Runs BusinessFileUploadService against an embedded file storage in a temporary folder and judges
 * the outcome by what lies on disk. Logos go in as a path to a picked file, signatures as raw
 * bytes, and runTask drives each returned task to its result or exception. An upload yields a
 * storage path, which the fixture maps to a file, and a download link, which the two delete
 * methods take back. In the replacement tests the order counts: the new file is uploaded first,
 * then the old link is passed for clean-up.
 */
#include "features/settings/data/services/business_file_upload_service.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/storage/embedded_file_storage.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// The format argument alone picks the codec, so a test can put PNG bytes under any file name.
// QBuffer writes straight into out.
QByteArray encodeImage(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return out;
}

// A few strokes on white: what a signature pad produces, well under 50 KB.
QImage drawnSignature() {
  QImage image(400, 160, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(20, 120, 180, 40);
  p.drawLine(180, 40, 380, 130);
  return image;
}

// Random pixels do not compress: a PNG of these is far above 50 KB.
QImage noise(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // The fixed seed gives the same pixels, and so the same kind of oversized input, on every run.
  QRandomGenerator rng(11);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, rng.generate() | 0xff000000u);
  return image;
}

// Turns the outcome of a call into one comparable string. A call that throws nothing gives "none",
// and an exception outside the two caught types passes through and fails the test.
template <typename F>
QString codeOf(F&& fn) {
  try {
    fn();
  } catch (const AppException& e) {
    return e.codeOr();
  } catch (const BackendException& e) {
    return e.code();
  }
  return QStringLiteral("none");
}

class BusinessFileUploadServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<EmbeddedFileStorage>(path());
    service = std::make_unique<BusinessFileUploadService>(storage, &clock);
  }

  // Maps a storage path to its file: "businesses/b1/branding/logo.jpg" becomes that path below the
  // "storage" folder of path(). The checks can then look at the disk without asking the service.
  QString stored(const QString& storagePath) const { return path() + "/storage/" + storagePath; }
  bool exists(const QString& storagePath) const { return QFileInfo(stored(storagePath)).isFile(); }
  // A file that cannot be opened gives an empty array, the same as an empty file.
  QByteArray bytesAt(const QString& storagePath) const {
    QFile f(stored(storagePath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A folder that does not exist counts as empty. A leftover subfolder counts as content, because
  // directories are listed too.
  bool storageEmpty() const {
    QDir dir(path() + "/storage");
    return !dir.exists() || dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. The file is closed
  // on return, so the bytes are written out before the caller uses the path.
  QString writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file(name);
  }

  // The 123 ms must reappear in the uploadedAt text. The clock is declared before service and so
  // is destroyed after it, which keeps the pointer handed over in SetUp valid.
  VirtualClock clock{QDateTime(QDate(2024, 5, 22), QTime(10, 0, 0, 123), QTimeZone::utc())};
  std::shared_ptr<EmbeddedFileStorage> storage;
  std::unique_ptr<BusinessFileUploadService> service;
};

TEST_F(BusinessFileUploadServiceTest, LogoIsCompressedAndReplacedAtTheSamePath) {
  // The upper-case extension and the space must neither block the upload nor reach the stored
  // name.
  const QString picked = writeFile("Shop Logo.PNG", encodeImage(noise(1600, 900), "png"));
  const auto first = runTask(service->uploadBusinessLogo("b1", picked));

  EXPECT_EQ(first.storagePath, "businesses/b1/branding/logo.jpg");
  EXPECT_EQ(first.downloadUrl, runTask(storage->getDownloadUrl(first.storagePath)));
  const QByteArray bytes = bytesAt(first.storagePath);
  EXPECT_LE(bytes.size(), ImageUploadCompressor::kMaxBytes);
  EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));  // JPEG
  // The source is 1600 pixels wide, so this holds only if the image was scaled down, by at least
  // half.
  EXPECT_LE(std::max(QImage::fromData(bytes).width(), QImage::fromData(bytes).height()), 800);
  const StorageMetadata meta = storage->metadata(first.storagePath);
  EXPECT_EQ(meta.contentType, "image/jpeg");
  EXPECT_EQ(meta.customMetadata.value("type"), "logo");
  EXPECT_EQ(meta.customMetadata.value("uploadedAt"), "2024-05-22T10:00:00.123Z");

  // A second logo lands on the same path; clearing up after it keeps it.
  const QString other = writeFile("second.jpg", encodeImage(drawnSignature(), "jpg"));
  const auto second = runTask(service->uploadBusinessLogo("b1", other));
  EXPECT_EQ(second.storagePath, first.storagePath);
  runTask(service->deleteOldFileIfDifferent(second.storagePath, first.downloadUrl));
  EXPECT_TRUE(exists(second.storagePath));
  // The path is unchanged, so only the differing bytes prove that the second logo replaced the
  // first.
  EXPECT_NE(bytesAt(second.storagePath), bytes);
}

TEST_F(BusinessFileUploadServiceTest, LogoRefusalsStoreNothing) {
  // The content is a valid PNG, so the refusal must come from the .gif name. The next case is the
  // reverse: an accepted name with bytes that do not decode.
  const QString gif = writeFile("logo.gif", encodeImage(drawnSignature(), "png"));
  EXPECT_EQ(codeOf([&] { runTask(service->uploadBusinessLogo("b1", gif)); }), "invalid-file-type");
  const QString broken = writeFile("logo.png", QByteArray("not an image"));
  EXPECT_EQ(codeOf([&] { runTask(service->uploadBusinessLogo("b1", broken)); }), "invalid-image");
  const QString good = writeFile("good.png", encodeImage(drawnSignature(), "png"));
  // The file is valid here, which leaves the id as the sole cause. An id has to be exactly one
  // path segment: not empty, not climbing with "..", not holding a slash.
  for (const QString& id : {QString(), QStringLiteral("../b2"), QStringLiteral("b1/branding")})
    EXPECT_EQ(codeOf([&] { runTask(service->uploadBusinessLogo(id, good)); }), "invalid-argument") << id.toStdString();
  EXPECT_TRUE(storageEmpty());
}

TEST_F(BusinessFileUploadServiceTest, EmptyOrUnreadableSignatureFailsBeforeAnyUpload) {
  // Written out instead of using codeOf because the message text is checked as well.
  try {
    runTask(service->uploadSignatureBytes("b1", QByteArray()));
    FAIL() << "an empty drawing was accepted";
  } catch (const AppException& e) {
    EXPECT_EQ(e.codeOr(), "empty-signature");
    EXPECT_EQ(e.message(), "Please draw your signature first.");
  }
  EXPECT_EQ(codeOf([&] { runTask(service->uploadSignatureBytes("b1", QByteArray("scribble"))); }),
            "invalid-image");
  EXPECT_EQ(codeOf([&] { runTask(service->uploadSignatureBytes("../b2", encodeImage(drawnSignature(), "png"))); }),
            "invalid-argument");
  EXPECT_TRUE(storageEmpty());
}

TEST_F(BusinessFileUploadServiceTest, SmallPngSignatureStaysUnchangedLargeOneIsCompressed) {
  const QByteArray small = encodeImage(drawnSignature(), "png");
  // Guards the premise: above the limit, the drawing would take the compression branch and the
  // checks below would test the wrong case.
  ASSERT_LE(small.size(), ImageUploadCompressor::kMaxBytes);
  const auto png = runTask(service->uploadSignatureBytes("b1", small));
  EXPECT_EQ(png.storagePath, "businesses/b1/branding/signature.png");
  EXPECT_EQ(bytesAt(png.storagePath), small);
  EXPECT_EQ(storage->metadata(png.storagePath).contentType, "image/png");
  EXPECT_EQ(storage->metadata(png.storagePath).customMetadata.value("type"), "signature");

  const QByteArray large = encodeImage(noise(700, 300), "png");
  // 700 x 300 pixels with three random bytes each make about 630,000 bytes, which PNG cannot
  // shrink much.
  ASSERT_GT(large.size(), ImageUploadCompressor::kMaxBytes);
  const auto jpg = runTask(service->uploadSignatureBytes("b1", large));
  EXPECT_EQ(jpg.storagePath, "businesses/b1/branding/signature.jpg");
  EXPECT_LE(bytesAt(jpg.storagePath).size(), ImageUploadCompressor::kMaxBytes);
  EXPECT_EQ(storage->metadata(jpg.storagePath).contentType, "image/jpeg");
  EXPECT_EQ(storage->metadata(jpg.storagePath).customMetadata.value("type"), "signature");

  // The replaced PNG goes once the JPEG is stored.
  runTask(service->deleteOldFileIfDifferent(jpg.storagePath, " " + png.downloadUrl + " "));
  // The link was passed with a blank at each end, so this also shows that surrounding spaces are
  // ignored.
  EXPECT_FALSE(exists(png.storagePath));
  EXPECT_TRUE(exists(jpg.storagePath));

  // A JPEG drawing of any size is re-encoded, never stored as it came.
  const auto fromJpeg = runTask(service->uploadSignatureBytes("b1", encodeImage(drawnSignature(), "jpg")));
  EXPECT_EQ(fromJpeg.storagePath, "businesses/b1/branding/signature.jpg");
}

TEST_F(BusinessFileUploadServiceTest, DeletionsNeverFail) {
  const auto signature = runTask(service->uploadSignatureBytes("b1", encodeImage(drawnSignature(), "png")));
  // Differs from the stored signature.png, so the same-path rule cannot be what spares that file
  // in the loop.
  const QString newPath = "businesses/b1/branding/signature.jpg";
  for (const std::optional<QString>& link :
       {std::optional<QString>(), std::optional<QString>("  "), std::optional<QString>("https://example.com/a.png"),
        std::optional<QString>("file:///etc/passwd"), std::optional<QString>("not a link")}) {
    EXPECT_NO_THROW(runTask(service->deleteOldFileIfDifferent(newPath, link)));
    EXPECT_NO_THROW(runTask(service->deleteFileUrl("b1", link)));
  }
  // None of the ten calls above may touch the stored signature.
  EXPECT_TRUE(exists(signature.storagePath));

  runTask(service->deleteFileUrl("b1", signature.downloadUrl));
  EXPECT_FALSE(exists(signature.storagePath));
  // Already gone: still no failure.
  EXPECT_NO_THROW(runTask(service->deleteFileUrl("b1", signature.downloadUrl)));
  EXPECT_NO_THROW(runTask(service->deleteOldFileIfDifferent(newPath, signature.downloadUrl)));
}

TEST_F(BusinessFileUploadServiceTest, OnlyTheBusinessBrandingFolderIsEverCleanedUp) {
  const auto theirs = runTask(service->uploadSignatureBytes("b2", encodeImage(drawnSignature(), "png")));
  // The two paths differ, so a plain comparison would allow the deletion; the file stays because
  // it belongs to b2.
  runTask(service->deleteOldFileIfDifferent("businesses/b1/branding/signature.jpg", theirs.downloadUrl));
  runTask(service->deleteFileUrl("b1", theirs.downloadUrl));
  EXPECT_TRUE(exists(theirs.storagePath));

  // A file of the same business outside its branding folder stays too.
  const QString invoicePath = "businesses/b1/invoices/bill.pdf";
  // Put in through the storage itself, which yields a genuine link to a file outside the branding
  // folder.
  const QString invoiceLink = runTask(storage->putData(invoicePath, QByteArray("pdf"), StorageMetadata{}));
  runTask(service->deleteOldFileIfDifferent("businesses/b1/branding/logo.jpg", invoiceLink));
  runTask(service->deleteFileUrl("b1", invoiceLink));
  EXPECT_TRUE(exists(invoicePath));
}

}  // namespace
}  // namespace zk
