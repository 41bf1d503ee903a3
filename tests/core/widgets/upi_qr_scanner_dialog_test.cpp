/*
 * Tests the scanner from its plain functions up to the whole dialog. QR pictures are made on the
 * spot with libqrencode, then decoded directly or given to the dialog as image files. The dialog's
 * task is started without waiting for it, so a test can act on the open dialog and then look at
 * the outcome.
 */
#include "modules/camera/upi_qr_scanner_dialog.h"

#include <QImage>
#include <QAbstractButton>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>
#include <qrencode.h>

#include "core/widgets/modal_overlay.h"
#include "support/test_support.h"
#include "widget_test_support.h"

namespace zk {
namespace {

// A QR code picture of `text`: 8 pixels a module, a quiet zone of 4 modules.
QImage qrImage(const QByteArray& text) {
  // Version 0 lets the library choose the smallest code that fits, and the final 1 keeps upper and
  // lower case apart. The result belongs to the caller and is released with QRcode_free.
  QRcode* qr = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  EXPECT_TRUE(qr);
  const int scale = 8, quiet = 4;
  // A code 25 modules wide gives (25 + 8) * 8 = 264 pixels a side.
  const int size = (qr->width + 2 * quiet) * scale;
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  for (int y = 0; y < qr->width; ++y) {
    for (int x = 0; x < qr->width; ++x) {
      // Each module is one byte, row after row, and its lowest bit says whether it is black.
      if (qr->data[y * qr->width + x] & 1) {
        p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
      }
    }
  }
  QRcode_free(qr);
  return img;
}

const QByteArray kUpi = "upi://pay?pa=shop@okaxis&pn=Sharma%20Stores&cu=INR";

TEST(UpiQrScanner, PicksTheFirstCodeThatCarriesText) {
  using Codes = QList<std::optional<QString>>;
  EXPECT_EQ(pickScannedText(Codes{std::nullopt, QString("a"), QString("b")}), "a");
  EXPECT_EQ(pickScannedText(Codes{QString("first"), QString("second")}), "first");
  EXPECT_FALSE(pickScannedText(Codes{}));
  EXPECT_FALSE(pickScannedText(Codes{std::nullopt}));
  // An empty text counts as no text, like a code that could not be read as text.
  EXPECT_FALSE(pickScannedText(Codes{QString("")}));
}

TEST(UpiQrScanner, SizeFollowsTheWindow) {
  // 414 is 90% of 460 and 480 is 80% of 600; one pixel more each way gives 420 by 520.
  EXPECT_EQ(upiScannerDialogSize(QSize(460, 600)), QSize(414, 480));
  EXPECT_EQ(upiScannerDialogSize(QSize(461, 601)), QSize(420, 520));
  const QRectF frame = scannerFrame(QSizeF(400, 500));
  // 272 is 68% of 400, which leaves 64 on each side; the top is 114 - 20 = 94, a little above the
  // middle.
  EXPECT_DOUBLE_EQ(frame.width(), 272);
  EXPECT_DOUBLE_EQ(frame.left(), 64);
  EXPECT_DOUBLE_EQ(frame.top(), (500 - 272) / 2.0 - 20);
}

TEST(UpiQrScanner, DecodesAGeneratedQrCode) {
  const auto codes = decodeBarcodes(qrImage(kUpi));
  ASSERT_EQ(codes.size(), 1);
  EXPECT_EQ(codes[0], QString::fromUtf8(kUpi));
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(decodeBarcodes(blank).isEmpty());
}

class ScannerFile : public test::TempDirTest {};

TEST_F(ScannerFile, ImageFileAnswersTheDialogOnce) {
  auto window = test::shownWindow(1280, 800);
  auto answer = test::start(UpiQrScannerDialog::open(window.get()));
  auto* dialog = window->findChild<UpiQrScannerDialog*>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->size(), QSize(420, 520));

  QImage blank(120, 120, QImage::Format_RGB32);
  blank.fill(Qt::white);
  ASSERT_TRUE(blank.save(file("blank.png")));
  EXPECT_FALSE(dialog->scanImageFile(file("blank.png")));
  // A picture without a code leaves the dialog open for another try.
  EXPECT_FALSE(answer->done);

  ASSERT_TRUE(qrImage(kUpi).save(file("upi.png")));
  EXPECT_TRUE(dialog->scanImageFile(file("upi.png")));
  ASSERT_TRUE(answer->done);
  EXPECT_EQ(*answer->value, QString::fromUtf8(kUpi));
  dialog->handleDetection({QString("later")});  // ignored: already answered
  EXPECT_EQ(dialog->result(), QString::fromUtf8(kUpi));
}

TEST(UpiQrScanner, CloseButtonAnswersNothing) {
  auto window = test::shownWindow(1280, 800);
  auto answer = test::start(UpiQrScannerDialog::open(window.get()));
  auto* overlay = ModalOverlay::topOverlay(window.get());
  ASSERT_TRUE(overlay);
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));  // a tap outside does not close
  EXPECT_FALSE(answer->done);
  auto* close = window->findChild<QAbstractButton*>("scannerCloseButton");
  ASSERT_TRUE(close);
  close->click();
  ASSERT_TRUE(answer->done);
  // The outer optional is set because the task finished; the inner one is empty because nothing
  // was scanned.
  EXPECT_FALSE(*answer->value);
}

}  // namespace
}  // namespace zk
