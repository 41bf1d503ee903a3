/*
 * Tests the signature pad alone, then the card that wraps it with save, clear and a stored
 * picture. The fixture's callbacks record what the card sends and answer as the test has set
 * beforehand. They are coroutines that finish without suspending, so the results of save and clear
 * can be checked right after the call. The last two tests cover pictures loaded from a link, one
 * through a replaced loader and one through the image cache.
 */
#include "core/widgets/signature_capture_card.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/network_image_cache.h"
#include "core/widgets/app_button.h"
#include "core/widgets/signature_pad.h"
#include "shared/models/app_exception.h"
#include "widget_test_support.h"

namespace zk {
namespace {

TEST(SignaturePad, ExportsTheStrokesOnWhiteCroppedToThem) {
  // The second stroke is a single point inside the bounds of the first, so it does not change the
  // size of the crop.
  const QList<SignaturePad::Stroke> strokes{{QPointF(10, 20), QPointF(60, 20), QPointF(60, 50)},
                                            {QPointF(30.5, 35.5)}};
  const QImage img = QImage::fromData(SignaturePad::exportPng(strokes), "PNG");
  ASSERT_FALSE(img.isNull());
  // The 5.6 is 2.8 of margin on both sides: 55.6 becomes 55 and 35.6 becomes 35.
  EXPECT_EQ(img.width(), 55);   // 60 - 10 + 5.6, cut to a whole number
  EXPECT_EQ(img.height(), 35);  // 50 - 20 + 5.6
  // The stroke runs along the top and down the right side, so the bottom left corner stays bare
  // and shows the background.
  EXPECT_EQ(img.pixelColor(0, img.height() - 1), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(img.width() / 2, 2).value(), 0);  // the top stroke, 2.8 from the top
  EXPECT_TRUE(SignaturePad::exportPng({}).isEmpty());
}

TEST(SignaturePad, DrawsWithTheMouseAndUndoes) {
  auto window = test::shownWindow(800, 600);
  auto* pad = new SignaturePad(window.get());
  pad->setGeometry(0, 0, 400, 200);
  pad->show();
  // Press, move and release must end up as one stroke of at least two points, which a single undo
  // then removes.
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(pad, QPoint(80, 60));
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(120, 90));
  ASSERT_EQ(pad->strokes().size(), 1);
  EXPECT_GE(pad->strokes()[0].size(), 2);
  pad->undo();
  EXPECT_FALSE(pad->hasStrokes());
}

// Holds the window that owns the card, and the answers its callbacks give. The callbacks read
// answer and failClear when they run, so a test can change them between two calls on one card.
struct CardFixture : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow(900, 700);
  std::vector<QByteArray> saved;
  int clears = 0;
  bool answer = true;
  bool failClear = false;

  SignatureCaptureCard* makeCard(bool online = true, bool requiresOnline = false,
                                 std::shared_ptr<NetworkImageCache> images = nullptr) {
    SignatureCaptureCardOptions o;
    o.images = std::move(images);
    o.onSave = [this](QByteArray b) -> QCoro::Task<bool> {
      saved.push_back(b);
      co_return answer;
    };
    o.onClear = [this]() -> QCoro::Task<bool> {
      ++clears;
      // Thrown inside a coroutine, the exception travels in the task and comes out where the card
      // awaits it.
      if (failClear) throw AppException("Could not remove the signature.", "remove-failed");
      co_return true;
    };
    o.isOnline = online;
    o.requiresOnline = requiresOnline;
    o.title = "Authorised Signature";
    auto* card = new SignatureCaptureCard(o, window.get());
    // 751 is the widest card that still has the low pad; the first test goes one pixel wider, to
    // 752, and the pad grows from 180 to 220.
    card->resize(719 + 32, 420);
    card->show();
    return card;
  }
  static void draw(SignatureCaptureCard* card) {
    card->pad()->setStrokes({{QPointF(5, 5), QPointF(50, 40)}});
  }
};

TEST_F(CardFixture, SaveNeedsADrawingAndReplacesThePadWithTheSavedImage) {
  auto* card = makeCard();
  EXPECT_EQ(card->padHeight(), 180);
  card->resize(720 + 32, 420);
  EXPECT_EQ(card->padHeight(), 220);

  EXPECT_FALSE(window->findChild<AppButton*>("action_btn_save")->isEnabled());
  card->save();
  EXPECT_EQ(card->errorMessage(), "Please draw your signature first.");
  EXPECT_TRUE(saved.empty());

  draw(card);
  EXPECT_TRUE(window->findChild<AppButton*>("action_btn_save")->isEnabled());
  EXPECT_TRUE(card->canUndo());
  answer = false;
  // The callback runs but answers false: the card reports neither success nor an error and keeps
  // the drawing, so the next save needs no new one.
  card->save();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(card->successMessage());
  EXPECT_FALSE(card->errorMessage());
  EXPECT_FALSE(card->showsImage());

  answer = true;
  window->findChild<AppButton*>("action_btn_save")->click();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_FALSE(QImage::fromData(saved.back(), "PNG").isNull());
  EXPECT_EQ(card->successMessage(), "Signature saved successfully");
  EXPECT_TRUE(card->showsImage());
  EXPECT_FALSE(card->canUndo());
  EXPECT_TRUE(card->canClear());
  EXPECT_TRUE(card->canSave());
}

TEST_F(CardFixture, OfflineBlocksSaveAndClear) {
  auto* card = makeCard(false, true);
  // With a drawing in place, the refusal can come from the missing connection alone and not from
  // an empty pad.
  draw(card);
  EXPECT_FALSE(card->canSave());
  EXPECT_TRUE(window->findChild<QLabel*>("signatureBlocked")->isVisibleTo(card));
  card->save();
  EXPECT_EQ(card->errorMessage(), "Go online to upload signature.");
  card->clearSignature();
  EXPECT_EQ(card->errorMessage(), "Go online to upload signature.");
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(clears, 0);
}

TEST_F(CardFixture, ClearingHidesTheStoredImageEvenWhenRemovalFails) {
  // The loader is static and so shared by all cards; it is set before the link is given and reset
  // at the end, so that later tests do not get this picture.
  SignatureCaptureCard::setImageLoader([](QString) -> QCoro::Task<QByteArray> {
    co_return SignaturePad::exportPng({{QPointF(0, 0), QPointF(30, 10)}});
  });
  auto* card = makeCard();
  card->setSignatureUrl(QString("https://files.example/sig.png"));
  EXPECT_TRUE(card->showsImage());
  failClear = true;
  card->clearSignature();
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(card->showsImage());
  EXPECT_EQ(card->errorMessage(), "Could not remove the signature.");
  SignatureCaptureCard::setImageLoader({});
}

// A stored link shows only a picture the file storage vouches for: another file on disk, even a
// valid image, and a plain http link without the storage's access are never read.
TEST_F(CardFixture, AStoredLinkReadsOnlyTheFileStoragesOwnFiles) {
  QTemporaryDir dir;
  const QByteArray png = SignaturePad::exportPng({{QPointF(0, 0), QPointF(30, 10)}});
  const QString stored = dir.filePath("storage/sig.png");
  const QString other = dir.filePath("elsewhere.png");
  ASSERT_TRUE(QDir().mkpath(dir.filePath("storage")));
  for (const QString& path : {stored, other}) {
    // Leaving the loop body closes the file, which puts the bytes on disk before the card reads
    // them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
  }
  auto images = std::make_shared<NetworkImageCache>();
  // Stands in for the storage: it gives a path for its own file and nothing for the rest. An http
  // link has no local file, so it compares as an empty string and is refused.
  images->setStorageFiles([stored](const QUrl& url) -> std::optional<QString> {
    if (url.toLocalFile() == stored) return stored;
    return std::nullopt;
  });
  auto* card = makeCard(true, false, images);
  const struct {
    QString link;
    bool shown;
  } cases[] = {
      {QUrl::fromLocalFile(stored).toString(), true},
      {QUrl::fromLocalFile(other).toString(), false},
      {other, false},
      {"http://files.example/sig.png", false},
  };
  // The same card goes through all links with the good one first, so the refused ones also show
  // that the earlier picture is taken away.
  for (const auto& c : cases) {
    card->setSignatureUrl(c.link);
    const QLabel* image = window->findChild<QLabel*>("signatureImage");
    EXPECT_EQ(!image->pixmap().isNull(), c.shown) << c.link.toStdString();
    EXPECT_EQ(image->text() == "Could not load signature.", !c.shown) << c.link.toStdString();
  }
}

}  // namespace
}  // namespace zk
