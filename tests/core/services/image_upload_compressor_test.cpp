/*
 * Checks how images are accepted, shrunk and re-encoded before an upload. Inputs are drawn in
 * memory and encoded by the helpers, so no sample files are needed, and the results are decoded
 * again to measure their real size. A smooth gradient stands for pictures that compress well and
 * random noise for those that do not. Refusals are compared by error code, which codeOf() takes
 * from the exception.
 */
#include "core/services/image_upload_compressor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

QByteArray encode(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return out;
}

QImage noise(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // A fixed seed gives the same pixels on every run, so the size checks on noise do not vary.
  QRandomGenerator rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, rng.generate() | 0xff000000u);
  return image;
}

QImage gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, Qt::blue);
  g.setColorAt(1, Qt::yellow);
  p.fillRect(image.rect(), g);
  return image;
}

QSize sizeOf(const QByteArray& bytes) { return QImage::fromData(bytes).size(); }

// Turns the outcome of a call into text that can be compared: the code of an AppException, or
// "none" when nothing is thrown. An exception of another type is not caught here and fails the
// test.
QString codeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const AppException& e) {
    return e.codeOr();
  }
  return "none";
}

TEST(ImageUploadPolicyTest, NamesAndExtensions) {
  EXPECT_EQ(ImageUploadPolicy::fileNameFor("/home/a/Logo.PNG"), "Logo.PNG");
  // Outer spaces are dropped and the case is lowered, so " Logo.PNG " gives "png". A name without
  // a dot, or with nothing after it, gives an empty extension.
  EXPECT_EQ(ImageUploadPolicy::extensionFor(" Logo.PNG "), "png");
  EXPECT_EQ(ImageUploadPolicy::extensionFor("logo."), "");
  EXPECT_EQ(ImageUploadPolicy::extensionFor("logo"), "");
  EXPECT_EQ(codeOf([] { ImageUploadPolicy::validateSelectableFileName("anim.GIF"); }), "invalid-file-type");
  EXPECT_EQ(codeOf([] { ImageUploadPolicy::validateSelectableFileName("a.jpeg"); }), "none");
}

TEST(ImageUploadCompressorTest, UnreadableInputGivesItsCode) {
  EXPECT_EQ(codeOf([] { ImageUploadCompressor::compressBytes({}); }), "empty-image");
  EXPECT_EQ(codeOf([] { ImageUploadCompressor::compressBytes("just some text, not an image"); }), "invalid-image");
}

TEST(ImageUploadCompressorTest, ImagesAboveFiftyMegapixelsAreRefusedFromTheHeader) {
  // A header that claims 10000 x 6000 pixels with almost no data behind it.
  const QByteArray huge = QByteArray("P6\n10000 6000\n255\n") + QByteArray(16, '\0');
  // QBuffer takes a pointer to a mutable array, hence the copy of the const bytes.
  QByteArray headerCopy = huge;
  QBuffer headerBuffer(&headerCopy);
  // Shows that the size can be read from the header alone. Without this check the refusal below
  // could just mean that the format is unknown.
  ASSERT_EQ(QImageReader(&headerBuffer).size(), QSize(10000, 6000));
  EXPECT_EQ(codeOf([&] { ImageUploadCompressor::compressBytes(huge); }), "invalid-image");
}

TEST(ImageUploadCompressorTest, SizesFollowTheLimits) {
  // Already inside the limits, so the dimensions stay, but the PNG still comes out as a JPEG.
  const auto small = ImageUploadCompressor::compressBytes(encode(gradient(400, 300), "PNG"));
  EXPECT_EQ(small.extension, "jpg");
  EXPECT_EQ(small.contentType, "image/jpeg");
  EXPECT_EQ(sizeOf(small.bytes), QSize(400, 300));
  EXPECT_LE(small.bytes.size(), ImageUploadCompressor::kMaxBytes);

  const auto photo = ImageUploadCompressor::compressBytes(encode(gradient(4000, 3000), "JPG"));
  // The longer side is brought to 800: 4000 / 5 = 800 and 3000 / 5 = 600.
  EXPECT_EQ(sizeOf(photo.bytes), QSize(800, 600));

  const auto tall = ImageUploadCompressor::compressBytes(encode(gradient(300, 1200), "PNG"));
  // The height is the longer side here: 800 / 1200 is two thirds, and 300 becomes 200.
  EXPECT_EQ(sizeOf(tall.bytes), QSize(200, 800));

  // Noise does not compress: the side shrinks until it fits.
  const auto noisy = ImageUploadCompressor::compressBytes(encode(noise(1200, 900), "PNG"));
  EXPECT_LE(noisy.bytes.size(), ImageUploadCompressor::kMaxBytes);
}

TEST(ImageUploadCompressorTest, TransparencyBecomesWhite) {
  QImage logo(100, 100, QImage::Format_ARGB32);
  // Qt::transparent is black with zero alpha, and JPEG has no alpha. Merely dropping the alpha
  // would turn the logo black, so a white background has to be laid under it.
  logo.fill(Qt::transparent);
  const auto result = ImageUploadCompressor::compressBytes(encode(logo, "PNG"));
  const QColor corner = QImage::fromData(result.bytes).pixelColor(50, 50);
  // The margin below 255 leaves room for JPEG loss.
  EXPECT_GT(corner.red(), 245);
  EXPECT_GT(corner.green(), 245);
  EXPECT_GT(corner.blue(), 245);
}

TEST(ImageUploadCompressorTest, SmallDrawnSignaturesStayPng) {
  const QByteArray signature = encode(gradient(300, 120), "PNG");
  // Guards the premise: the signature must fit the byte limit for the unchanged path to be the one
  // tested.
  ASSERT_LE(signature.size(), ImageUploadCompressor::kMaxBytes);
  const auto kept = ImageUploadCompressor::prepareDrawnSignatureBytes(signature);
  // Byte for byte the same, so the signature was not decoded and encoded again.
  EXPECT_EQ(kept.bytes, signature);
  EXPECT_EQ(kept.contentType, "image/png");

  // 300 x 120 pixels of noise hold about 108,000 random colour bytes, which PNG cannot shrink, so
  // the same dimensions now exceed the limit.
  const QByteArray large = encode(noise(300, 120), "PNG");
  ASSERT_GT(large.size(), ImageUploadCompressor::kMaxBytes);
  EXPECT_EQ(ImageUploadCompressor::prepareDrawnSignatureBytes(large).extension, "jpg");
}

class ImageFileTest : public test::TempDirTest {};

TEST_F(ImageFileTest, FilesAreCheckedByNameFirstAndDecodedByContent) {
  // The file does not exist, yet the answer is about its type: the name is judged before the disk
  // is touched.
  EXPECT_EQ(codeOf([&] { blockingWait(ImageUploadCompressor::compressFile(file("missing.gif"))); }),
            "invalid-file-type");
  QFile png(file("really_png.jpg"));
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  png.write(encode(gradient(64, 64), "PNG"));
  png.close();
  // The content is PNG under a .jpg name. Decoding goes by the bytes, so the wrong extension does
  // no harm, and 64 x 64 is not enlarged.
  const auto result = blockingWait(ImageUploadCompressor::compressFile(file("really_png.jpg")));
  EXPECT_EQ(sizeOf(result.bytes), QSize(64, 64));

  QFile text(file("notes.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("hello");
  text.close();
  // An allowed extension passes the name check, and the content is then refused when it cannot be
  // decoded.
  EXPECT_EQ(codeOf([&] { blockingWait(ImageUploadCompressor::compressFile(file("notes.png"))); }), "invalid-image");
}

}  // namespace
}  // namespace zk
