/*
 * Runs a webcam page that shows a live preview, saves one still picture to a JPEG file and reports
 * the outcome through closed(). The session, camera and image capture object are built together in
 * startCamera() and released together in disposeCamera(). Qt's camera signals then drive the state
 * flags and the error text, and refresh() turns these into the visible pane, the message and the
 * state of the capture button. Losing the foreground releases the camera, and coming back starts
 * it again.
 */
#include "modules/camera/windows_camera_capture_screen.h"

#include <QCamera>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "core/services/app_cache_cleanup_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {
const QColor kPage(0x0F, 0x17, 0x2A);
}

// Builds the widgets from top to bottom and starts the camera last, because startCamera() calls
// refresh(), which uses the pane, the error label and the capture button without checking them for
// null.
WindowsCameraCaptureScreen::WindowsCameraCaptureScreen(QList<QCameraDevice> cameras,
                                                       const QString& title,
                                                       const QColor& accentColor, QWidget* parent)
    : QWidget(parent), cameras_(std::move(cameras)), accent_(accentColor) {
  setObjectName(QStringLiteral("windowsCameraCaptureScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 16);
  layout->setSpacing(12);

  auto* bar = new QWidget(this);
  bar->setFixedHeight(52);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 0, 8, 0);
  auto* titleLabel = new QLabel(uiText(title), bar);
  titleLabel->setObjectName(QStringLiteral("cameraTitle"));
  titleLabel->setFont(AppTheme::font(18, 700));
  titleLabel->setStyleSheet(QStringLiteral("color:white;"));
  barRow->addWidget(titleLabel, 1);
  // With one camera or none there is nothing to switch to, so the button is left out and
  // switchButton_ stays null.
  if (cameras_.size() > 1) {
    auto* sw = new QToolButton(bar);
    sw->setObjectName(QStringLiteral("switchCameraButton"));
    sw->setIcon(materialIcon(MaterialIcons::flipCamera, 24, Qt::white));
    sw->setIconSize(QSize(24, 24));
    sw->setToolTip(uiText("Switch camera"));
    connect(sw, &QToolButton::clicked, this, &WindowsCameraCaptureScreen::switchCamera);
    barRow->addWidget(sw);
    switchButton_ = sw;
  }
  layout->addWidget(bar);

  pane_ = new QStackedWidget(this);
  pane_->setObjectName(QStringLiteral("cameraPreviewPane"));
  auto* spinnerHost = new QWidget(pane_);
  auto* sl = new QVBoxLayout(spinnerHost);
  spinner_ = new CircularProgress(36, 4, QColor(Qt::white), spinnerHost);
  sl->addWidget(spinner_, 0, Qt::AlignCenter);
  // The pages must be added in this order, as refresh() picks them by number: 0 the spinner, 1 the
  // no-camera icon, 2 the live preview.
  pane_->addWidget(spinnerHost);
  noCamera_ = new QWidget(pane_);
  auto* nl = new QVBoxLayout(noCamera_);
  auto* noIcon = new IconLabel(MaterialIcons::noPhotography, 64, QColor(255, 255, 255, 178), noCamera_);
  nl->addWidget(noIcon, 0, Qt::AlignCenter);
  pane_->addWidget(noCamera_);
  preview_ = new QVideoWidget(pane_);
  preview_->setObjectName(QStringLiteral("cameraPreview"));
  preview_->setAspectRatioMode(Qt::KeepAspectRatio);
  pane_->addWidget(preview_);
  layout->addWidget(pane_, 1);

  errorLabel_ = new QLabel(this);
  errorLabel_->setObjectName(QStringLiteral("cameraError"));
  errorLabel_->setFont(AppTheme::font(14, 600));
  errorLabel_->setStyleSheet(QStringLiteral("color:white;"));
  errorLabel_->setAlignment(Qt::AlignCenter);
  errorLabel_->setWordWrap(true);
  layout->addWidget(errorLabel_);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(12);
  // Cancelling only emits the signal. It does not stop the camera, which is released by the
  // destructor at the latest.
  auto* cancel = new AppButton(uiText("Cancel"), [this] { Q_EMIT closed(-1); }, 0,
                               AppButtonVariant::secondary, false, true, std::nullopt,
                               QColor(Qt::white));
  cancel->setObjectName(QStringLiteral("cameraCancelButton"));
  cancel->setBorder(QColor(255, 255, 255, 90), 1);
  cancel->setButtonHeight(48);
  captureButton_ = new AppButton(uiText("Capture"), [this] { capture(); }, MaterialIcons::cameraAlt,
                                 AppButtonVariant::primary, false, true, accent_, QColor(Qt::white));
  captureButton_->setObjectName(QStringLiteral("cameraCaptureButton"));
  captureButton_->setButtonHeight(48);
  row->addWidget(cancel);
  row->addWidget(captureButton_);
  layout->addLayout(row);

  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &WindowsCameraCaptureScreen::onAppStateChanged);
  startCamera();
}

// The three camera objects have no parent, so Qt's object tree would not delete them. The preview
// widget is still alive here, since child widgets go only after this body has run.
WindowsCameraCaptureScreen::~WindowsCameraCaptureScreen() { disposeCamera(); }

void WindowsCameraCaptureScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kPage);
}

void WindowsCameraCaptureScreen::disposeCamera() {
  // The camera stops first, and the session goes last because the other two are attached to it.
  // Setting the pointers to null makes a repeated call do nothing and lets onAppStateChanged() see
  // that a restart is needed.
  if (camera_) camera_->stop();
  delete imageCapture_;
  delete camera_;
  delete session_;
  imageCapture_ = nullptr;
  camera_ = nullptr;
  session_ = nullptr;
}

void WindowsCameraCaptureScreen::startCamera() {
  // The list is the one given to the constructor and is not read again, so without a camera in it
  // each start ends here with the message.
  if (cameras_.isEmpty()) {
    initializing_ = false;
    error_ = QStringLiteral("No camera found. Connect a webcam or choose an image file instead.");
    refresh();
    return;
  }
  // Stays set after this method returns, because the camera starts asynchronously. The
  // activeChanged or errorOccurred handler below clears it.
  initializing_ = true;
  error_.reset();
  // The pointers are overwritten below, so the previous objects must be released first or they
  // would leak and keep the device in use.
  disposeCamera();
  refresh();
  session_ = new QMediaCaptureSession;
  camera_ = new QCamera(cameras_.at(index_));
  imageCapture_ = new QImageCapture;
  session_->setCamera(camera_);
  session_->setImageCapture(imageCapture_);
  session_->setVideoOutput(preview_);
  connect(camera_, &QCamera::activeChanged, this, [this](bool active) {
    // Going inactive is also what a normal stop reports, so it must not end the start-up phase or
    // clear a message.
    if (!active) return;
    initializing_ = false;
    error_.reset();
    refresh();
  });
  connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
    disposeCamera();
    initializing_ = false;
    capturing_ = false;
    error_ = cameraErrorMessage(text);
    refresh();
  });
  connect(imageCapture_, &QImageCapture::imageSaved, this, [this](int, const QString& file) {
    // The path is stored before the signal, so a listener can read capturedFile() at once.
    // capturing_ stays set, which keeps out a second picture while the page closes.
    captured_ = file;
    Q_EMIT closed(1);
  });
  connect(imageCapture_, &QImageCapture::errorOccurred, this,
          [this](int, QImageCapture::Error, const QString&) {
            // The camera keeps running after a failed shot, so clearing the flag is enough to
            // enable the button again.
            capturing_ = false;
            error_ = QStringLiteral("Could not capture the photo. Please try again or choose a file.");
            refresh();
          });
  camera_->start();
}

void WindowsCameraCaptureScreen::switchCamera() {
  // Switching rebuilds all camera objects, so it is refused during a start or while a picture is
  // being taken.
  if (cameras_.size() <= 1 || initializing_ || capturing_) return;
  // Wraps round at the end of the list: with three cameras, index 2 becomes (2 + 1) % 3 = 0.
  index_ = (index_ + 1) % cameras_.size();
  startCamera();
}

void WindowsCameraCaptureScreen::capture() {
  if (!camera_ || !camera_->isActive() || initializing_ || capturing_ || !imageCapture_) return;
  // Set before the request goes out, so that another press is turned away by the check above. The
  // outcome arrives later through imageSaved or errorOccurred.
  capturing_ = true;
  refresh();
  // A photo is the user's own: in the user's private temporary folder, never a shared one.
  const QString folder = AppCacheCleanupService().managedTemporaryFolder(QStringLiteral("camera"));
  // A fresh UUID in each name keeps one picture from overwriting another.
  const QString file = QDir(folder).filePath(
      QStringLiteral("zk_capture_%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
  // The folder is tested first, because a QDir with an empty path means the current directory. A
  // negative id means that the request was not accepted.
  if (folder.isEmpty() || imageCapture_->captureToFile(file) < 0) {
    capturing_ = false;
    error_ = QStringLiteral("Could not capture the photo. Please try again or choose a file.");
    refresh();
  }
}

void WindowsCameraCaptureScreen::onAppStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    // A camera that still exists is left alone, so a repeated activation does not restart the
    // preview.
    if (!camera_) startCamera();
  } else if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended ||
             state == Qt::ApplicationHidden) {
    disposeCamera();
  }
}

void WindowsCameraCaptureScreen::refresh() {
  if (initializing_) {
    // A start in progress wins over the other states, so the spinner shows even before the camera
    // is active.
    pane_->setCurrentIndex(0);
  } else if (error_ || !camera_ || !camera_->isActive()) {
    pane_->setCurrentIndex(1);
  } else {
    pane_->setCurrentIndex(2);
  }
  errorLabel_->setText(error_.value_or(QString()));
  errorLabel_->setVisible(error_.has_value());
  // This looks at the camera and not at error_, so after a failed shot the message can stay
  // visible while the button works again.
  const bool ready = camera_ && camera_->isActive() && !initializing_;
  // The button gets an empty action unless a picture can be taken now. capture() repeats the
  // checks, as the state may have changed by the time of the press.
  captureButton_->setOnPressed(ready && !capturing_ ? std::function<void()>([this] { capture(); })
                                                    : std::function<void()>());
  captureButton_->setLabel(capturing_ ? uiText("Capturing") : uiText("Capture"));
  captureButton_->setIconBusy(capturing_);
}

}  // namespace zk
