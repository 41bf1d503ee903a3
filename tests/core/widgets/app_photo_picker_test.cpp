/*
 * Clicks through the photo source sheet and checks both the answer it gives and the message it
 * leaves behind. The fixture swaps the platform hooks for the file chooser and the camera count,
 * so no real dialog or device is involved. open() starts the picker as a task, a click on a tile
 * or beside the sheet ends it, and the outcome can be read straight after the click. The last test
 * checks the wording of camera errors without any window.
 */
#include "core/widgets/photo_picker/app_photo_picker.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "platform/modules/module_loader.h"
#include "widget_test_support.h"

namespace zk {
namespace {

struct PickerFixture : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow(800, 800);
  int fileChooserCalls = 0;
  void SetUp() override {
    // Captures the fixture, so the hook must not outlive it. It returns without suspending, which
    // lets the tests read the answer right after the click.
    photoPickerPlatform().chooseImageFile = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
      ++fileChooserCalls;
      co_return QString("/tmp/logo.png");
    };
    photoPickerPlatform().cameraCount = [] { return 0; };
  }
  // The hooks are reached through a free function and would otherwise stay in place for the next
  // test, pointing at a destroyed fixture.
  void TearDown() override { resetPhotoPickerPlatform(); }
  std::shared_ptr<test::Outcome<std::optional<PickedPhoto>>> open() {
    return test::start(showAppPhotoPicker(window.get(), "Select Business Logo",
                                          "Choose how you want to upload your business logo",
                                          QColor(0x2563EB)));
  }
};

TEST_F(PickerFixture, DismissingTheSheetAnswersNothingQuietly) {
  auto answer = open();
  auto* overlay = ModalOverlay::topOverlay(window.get());
  ASSERT_TRUE(overlay);
  // The corner of the 800 by 800 window lies on the overlay but outside the sheet.
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(answer->done);
  // The outer optional says the task has delivered a result, the inner one whether a photo was
  // picked. Here the task is done and the photo is absent.
  EXPECT_FALSE(*answer->value);
  EXPECT_FALSE(window->findChild<SnackBar*>());
  EXPECT_EQ(fileChooserCalls, 0);
}

TEST_F(PickerFixture, ChooseFileAnswersThePickedPath) {
  auto answer = open();
  auto* tile = window->findChild<QWidget*>("photoSourceFile");
  ASSERT_TRUE(tile);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(answer->done);
  ASSERT_TRUE(*answer->value);
  EXPECT_EQ((*answer->value)->file, "/tmp/logo.png");
}

TEST_F(PickerFixture, NoCameraShowsTheRedMessageWithoutSettings) {
  auto answer = open();
  QTest::mouseClick(window->findChild<QWidget*>("photoSourceCamera"), Qt::LeftButton);
  ASSERT_TRUE(answer->done);
  EXPECT_FALSE(*answer->value);
  auto* snack = window->findChild<SnackBar*>();
  ASSERT_TRUE(snack);
  EXPECT_EQ(snack->message(), "No camera found. Connect a webcam or choose an image file instead.");
  EXPECT_FALSE(snack->findChild<QWidget*>("snackBarAction"));
}

TEST_F(PickerFixture, AMissingCameraModuleSaysSoInTheRedMessage) {
  // Replaces the count of 0 from SetUp with a hook that throws. The picker must catch this, still
  // answer with no photo, and show the exception's own sentence instead of the one for no camera.
  photoPickerPlatform().cameraCount = []() -> int {
    throw modules::ModuleUnavailableException("camera", "The camera is not available: a part of ZorviKavro is missing "
                                                        "(camera). Please reinstall ZorviKavro.");
  };
  auto answer = open();
  QTest::mouseClick(window->findChild<QWidget*>("photoSourceCamera"), Qt::LeftButton);
  ASSERT_TRUE(answer->done);
  EXPECT_FALSE(*answer->value);
  auto* snack = window->findChild<SnackBar*>();
  ASSERT_TRUE(snack);
  EXPECT_EQ(snack->message(),
            "The camera is not available: a part of ZorviKavro is missing (camera). Please reinstall ZorviKavro.");
}

TEST(CameraErrors, AccessOrPermissionInAnyCaseGivesThePermissionSentence) {
  const QString permission =
      "Camera permission was denied. Enable camera access or choose an image file instead.";
  const QString generic = "Could not start the camera. Please try again or choose an image file.";
  // "AccessDenied" matches by "access" and "cameraPermission" by "permission", each with a capital
  // letter inside; "deviceBusy" holds neither word and gets the general sentence.
  EXPECT_EQ(cameraErrorMessage("AccessDenied"), permission);
  EXPECT_EQ(cameraErrorMessage("cameraPermission"), permission);
  EXPECT_EQ(cameraErrorMessage("deviceBusy"), generic);
}

}  // namespace
}  // namespace zk
