// Shows a dialog that reads a QR code from the live camera or from a picture file. Camera frames
// go to the scanner area for display and are kept as the latest frame, which a timer hands to the
// decoder at a slower pace. Both sources end in handleDetection(), which stores the first usable
// text, stops the camera and emits closed(1); closing by button or Escape emits closed(-1). open()
// wraps this in an overlay and reads the stored result after the overlay ends, so the result must
// be set before the signal.
#define ZX_USE_UTF8 1
#include "modules/camera/upi_qr_scanner_dialog.h"

#include <ZXing/ReadBarcode.h>

#include <QAbstractButton>
#include <QCamera>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QToolButton>
#include <QVideoSink>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {
const QColor kBlue(0x0A, 0x58, 0xFF);
}

// The first code that is not null decides alone: null, "A", "B" gives "A", while null, "", "B"
// gives nothing, because an empty text ends the search.
std::optional<QString> pickScannedText(const QList<std::optional<QString>>& codes) {
  for (const auto& code : codes) {
    if (!code) continue;
    if (code->isEmpty()) return std::nullopt;
    return *code;
  }
  return std::nullopt;
}

QList<std::optional<QString>> decodeBarcodes(const QImage& image) {
  QList<std::optional<QString>> out;
  // A file that could not be loaded or an empty video frame arrives as a null image and gives an
  // empty list.
  if (image.isNull()) return out;
  QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  if (gray.width() > 1600 || gray.height() > 1600) {
    // Large pictures are shrunk to bound the decoding time, keeping their proportions: 4000 x 3000
    // becomes 1600 x 1200.
    gray = gray.scaled(1600, 1600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // The view only points at the pixels of gray, which must stay alive and unchanged until decoding
  // is done. The row length is passed because QImage pads rows to four bytes: a width of 601 takes
  // 604 bytes.
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
    if (!r.isValid()) continue;
    if (r.bytes().empty()) {
      // A code without content stays in the list as null, which pickScannedText() skips, unlike an
      // empty text.
      out.append(std::nullopt);
    } else {
      // text() gives a UTF-8 std::string here because ZX_USE_UTF8 is defined ahead of the ZXing
      // header; the define has to stay above that include.
      out.append(QString::fromStdString(r.text()));
    }
  }
  return out;
}

// Fixed size in a roomy window, a share of it in a small one: 1024 x 768 gives 420 x 520, and 400
// x 500 gives 360 x 400. Width and height are decided separately.
QSize upiScannerDialogSize(const QSize& window) {
  const int w = window.width() > 460 ? 420 : static_cast<int>(window.width() * 0.9);
  const int h = window.height() > 600 ? 520 : static_cast<int>(window.height() * 0.8);
  return {w, h};
}

// A square of 68 % of the width, centred and then raised by 20. For an area of 420 x 400 the side
// is 285.6, the left edge 67.2 and the top 37.2. The height does not limit the side.
QRectF scannerFrame(const QSizeF& area) {
  const double side = 0.68 * area.width();
  return {(area.width() - side) / 2, (area.height() - side) / 2 - 20, side, side};
}

// The scanner area: the camera picture (cover fit), the viewfinder and the sweeping line.
class ScannerArea : public QWidget {
 public:
  explicit ScannerArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scannerArea"));
    // Tells Qt not to clear the widget before painting, so paintEvent() must cover every pixel
    // itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&line_, &LoopWhileShown::changed, this, qOverload<>(&QWidget::update));
  }
  void setFrame(const QImage& frame) {
    frame_ = frame;
    update();
  }
  // Set by the dialog to place the controls that float over the picture; it may be empty.
  std::function<void()> onResize;
  void setHint(const QString& hint) {
    hint_ = hint;
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize) onResize();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x0F, 0x17, 0x2A));
    if (!frame_.isNull()) {
      // The picture is enlarged until it covers the area, and the overhang is cut evenly on both
      // sides: 1280 x 720 in 420 x 400 becomes 711 x 400, drawn from x = -145.
      const QSize scaled = frame_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
      p.drawImage(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                  frame_);
    }
    const QRectF frame = scannerFrame(size());
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath hole;
    hole.addRoundedRect(frame, 16, 16);
    // Subtracting the rounded hole darkens only what lies outside the viewfinder. The viewfinder
    // guides the eye only, as decoding uses the whole frame.
    p.fillPath(outside.subtracted(hole), QColor(0, 0, 0, 166));

    QPen pen(kBlue, 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The corner marks sit one pixel outside the frame, each made of two strokes of 24 that point
    // away from the corner.
    const QRectF b = frame.adjusted(-1, -1, 1, 1);
    const double arm = 24;
    p.drawLine(b.topLeft(), b.topLeft() + QPointF(arm, 0));
    p.drawLine(b.topLeft(), b.topLeft() + QPointF(0, arm));
    p.drawLine(b.topRight(), b.topRight() + QPointF(-arm, 0));
    p.drawLine(b.topRight(), b.topRight() + QPointF(0, arm));
    p.drawLine(b.bottomLeft(), b.bottomLeft() + QPointF(arm, 0));
    p.drawLine(b.bottomLeft(), b.bottomLeft() + QPointF(0, -arm));
    p.drawLine(b.bottomRight(), b.bottomRight() + QPointF(-arm, 0));
    p.drawLine(b.bottomRight(), b.bottomRight() + QPointF(0, -arm));

    // Down the frame in the first half of the sweep and back up in the second.
    const double t = 1 - std::abs(2 * line_.value() - 1);
    // A sweep value of 0 gives t = 0 at the top, 0.25 gives 0.5 halfway down, 0.5 gives 1 at the
    // bottom, and 0.75 is halfway again on the way up.
    const QRectF scan(frame.left() + 8, frame.top() + t * frame.height(), frame.width() - 16, 2);
    p.setPen(Qt::NoPen);
    // The glow is painted from the widest and faintest layer inwards, with alpha 10, 13, 20 and
    // 40, so the layers add up towards the line.
    for (int i = 4; i >= 1; --i) {
      p.setBrush(QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 40 / i));
      p.drawRoundedRect(scan.adjusted(-i, -i * 1.5, i, i * 1.5), 3, 3);
    }
    p.setBrush(kBlue);
    p.drawRect(scan);

    // The hint shows only while there is no picture, which is why the camera's error handler also
    // clears the frame.
    if (frame_.isNull() && !hint_.isEmpty()) {
      p.setPen(QColor(255, 255, 255, 220));
      p.setFont(AppTheme::font(13, 600));
      p.drawText(frame.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, hint_);
    }
  }

 private:
  QImage frame_;
  QString hint_;
  // One full sweep, down and back up, takes 3600 ms. Its changed signal is what repaints the area.
  LoopWhileShown line_{*this, std::chrono::milliseconds(3600)};
};

namespace {

// A 44-pixel round floating control.
class RoundControl : public QAbstractButton {
 public:
  RoundControl(char16_t icon, const QString& tooltip, QWidget* parent)
      : QAbstractButton(parent), icon_(icon), color_(Qt::white) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
  }
  void setIconAndColor(char16_t icon, const QColor& color) {
    icon_ = icon;
    color_ = color;
    update();
  }
  char16_t iconCode() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 38), 1));
    p.setBrush(QColor(0, 0, 0, isDown() ? 160 : 128));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    paintMaterialIcon(p, QRectF(rect()), icon_, color_, 20);
  }

 private:
  char16_t icon_;
  QColor color_;
};

}  // namespace

UpiQrScannerDialog::UpiQrScannerDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("upiQrScannerDialog"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("scannerHeader"));
  header->setFixedHeight(56);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 0, 8, 0);
  headerRow->setSpacing(10);
  headerRow->addWidget(new IconLabel(MaterialIcons::qrCodeScanner, 24, kBlue, header));
  auto* title = new QLabel(uiText("Scan UPI QR Code"), header);
  title->setObjectName(QStringLiteral("scannerTitle"));
  title->setFont(AppTheme::font(18, 700));
  title->setStyleSheet(QStringLiteral("color:#1E293B;"));
  headerRow->addWidget(title, 1);
  auto* close = new QToolButton(header);
  close->setObjectName(QStringLiteral("scannerCloseButton"));
  close->setIcon(materialIcon(MaterialIcons::close, 22, QColor(0x47, 0x55, 0x69)));
  close->setIconSize(QSize(22, 22));
  close->setFixedSize(36, 36);
  close->setToolTip(uiText("Close"));
  connect(close, &QAbstractButton::clicked, this, [this] { Q_EMIT closed(-1); });
  headerRow->addWidget(close);
  layout->addWidget(header);

  area_ = new ScannerArea(this);
  layout->addWidget(area_, 1);

  // A child of the area but in no layout, so it floats over the picture and has to be placed by
  // hand in onResize.
  auto* controls = new QWidget(area_);
  controls->setObjectName(QStringLiteral("scannerControls"));
  auto* controlRow = new QHBoxLayout(controls);
  controlRow->setContentsMargins(0, 0, 0, 0);
  controlRow->setSpacing(16);
  auto* torch = new RoundControl(MaterialIcons::flashOff, uiText("Toggle Flashlight"), controls);
  torch->setObjectName(QStringLiteral("scannerTorchButton"));
  connect(torch, &QAbstractButton::clicked, this, &UpiQrScannerDialog::toggleTorch);
  auto* flip = new RoundControl(MaterialIcons::flipCamera, uiText("Switch Camera"), controls);
  flip->setObjectName(QStringLiteral("scannerSwitchButton"));
  connect(flip, &QAbstractButton::clicked, this, &UpiQrScannerDialog::switchCamera);
  auto* file = new RoundControl(MaterialIcons::image, uiText("Scan from Image File"), controls);
  file->setObjectName(QStringLiteral("scanImageFileButton"));
  connect(file, &QAbstractButton::clicked, this, [this] { chooseImageFile(); });
  controlRow->addWidget(torch);
  controlRow->addWidget(flip);
  controlRow->addWidget(file);
  // refreshControls() casts this back to RoundControl, so no other kind of button may be stored
  // here.
  torchButton_ = torch;
  switchButton_ = flip;
  controls->adjustSize();
  // Keep the controls centred 16 above the area's bottom edge.
  area_->onResize = [this, controls] {
    controls->adjustSize();
    controls->move((area_->width() - controls->width()) / 2,
                   area_->height() - controls->height() - 16);
  };
  // Connected once here; startCamera() and stopCamera() only start and stop the timer, so
  // switching cameras adds no second connection.
  connect(&detectTimer_, &QTimer::timeout, this, [this] { decodeLatestFrame(); });

  auto* footer = new QLabel(
      uiText("Align a GPay, PhonePe, Paytm, or BHIM QR code inside the frame to scan."), this);
  footer->setObjectName(QStringLiteral("scannerFooter"));
  QFont ff = AppTheme::font(13, 500);
  // Turns 12.5 pixels at 96 dpi into points: 12.5 * 72 / 96 = 9.375.
  ff.setPointSizeF(12.5 * 72.0 / 96.0);
  footer->setFont(ff);
  footer->setWordWrap(true);
  footer->setAlignment(Qt::AlignCenter);
  footer->setContentsMargins(16, 12, 16, 12);
  footer->setStyleSheet(
      QStringLiteral("background:#F8FAFC; color:#475569; border-top:1px solid #E2E8F0;"));
  layout->addWidget(footer);

  // The list is taken once, so a camera plugged in while the dialog is open is not offered.
  cameras_ = QMediaDevices::videoInputs();
  const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
  // The first back-facing camera wins and ends the search; otherwise the system's default is used.
  // With a default front camera at 0 and a back camera at 1, the index goes to 0 and then 1.
  for (int i = 0; i < cameras_.size(); ++i) {
    if (cameras_[i].position() == QCameraDevice::BackFace) {
      cameraIndex_ = i;
      break;
    }
    if (cameras_[i] == preferred) cameraIndex_ = i;
  }
  // Comes after the area and the torch button are made, since both calls use them.
  startCamera();
  refreshControls();
}

UpiQrScannerDialog::~UpiQrScannerDialog() { stopCamera(); }

// Stops the running camera first, so it serves for the first start as well as for a switch. The
// session, camera and sink have no parent and are freed in stopCamera().
void UpiQrScannerDialog::startCamera() {
  stopCamera();
  if (cameras_.isEmpty()) {
    area_->setHint(uiText("No camera found. Scan a picture of the QR code from a file instead."));
    return;
  }
  session_ = new QMediaCaptureSession;
  camera_ = new QCamera(cameras_.at(cameraIndex_));
  sink_ = new QVideoSink;
  session_->setCamera(camera_);
  session_->setVideoSink(sink_);
  // Each frame is shown at once but only marked as fresh for decoding, which keeps the costly
  // decoder off the frame rate.
  connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
    latest_ = f;
    frameFresh_ = true;
    area_->setFrame(f.toImage());
  });
  connect(camera_, &QCamera::torchModeChanged, this, [this] {
    // The button follows the mode the camera reports, not the click, so a request without effect
    // leaves the icon as it was.
    torchOn_ = camera_ && camera_->torchMode() == QCamera::TorchOn;
    refreshControls();
  });
  connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString&) {
    area_->setHint(uiText("Could not start the camera. Scan a picture of the QR code from a file instead."));
    area_->setFrame({});
  });
  camera_->start();
  detectTimer_.start(250);  // 250 ms between detections
}

// May be called repeatedly and without a camera, since deleting null does nothing. The pointers
// are nulled because toggleTorch() and the torch handler test camera_.
void UpiQrScannerDialog::stopCamera() {
  detectTimer_.stop();
  if (camera_) camera_->stop();
  delete session_;
  delete camera_;
  delete sink_;
  session_ = nullptr;
  camera_ = nullptr;
  sink_ = nullptr;
  latest_ = {};
  torchOn_ = false;
}

void UpiQrScannerDialog::decodeLatestFrame() {
  // Skips the tick when no new frame has come since the last decoding, or when a code has already
  // been accepted.
  if (!frameFresh_ || hasResult()) return;
  frameFresh_ = false;
  handleDetection(decodeBarcodes(latest_.toImage()));
}

void UpiQrScannerDialog::handleDetection(const QList<std::optional<QString>>& codes) {
  // A later detection must not replace the accepted text or emit closed a second time.
  if (hasResult()) return;
  const std::optional<QString> text = pickScannedText(codes);
  if (!text) return;
  // Stored before closed(1) goes out, because the receiver ends the overlay and open() then reads
  // it.
  result_ = text;
  stopCamera();
  Q_EMIT closed(1);
}

bool UpiQrScannerDialog::scanImageFile(const QString& path) {
  const QList<std::optional<QString>> codes = decodeBarcodes(QImage(path));
  // Tested here first, so that a picture without a usable code gives the user a hint and keeps the
  // dialog open. An unreadable file ends here too.
  if (!pickScannedText(codes)) {
    area_->setHint(uiText("No QR code found in the picture. Try another picture."));
    return false;
  }
  handleDetection(codes);
  return true;
}

QCoro::Task<void> UpiQrScannerDialog::chooseImageFile() {
  // The dialog may be closed and deleted while the file chooser is open, so its members must not
  // be touched before this pointer has been checked.
  QPointer<UpiQrScannerDialog> self(this);
  const std::optional<QString> path = co_await photoPickerPlatform().chooseImageFile(this);
  if (!self || !path) co_return;
  scanImageFile(*path);
}

void UpiQrScannerDialog::toggleTorch() {
  if (!camera_) return;
  const QCamera::TorchMode next = torchOn_ ? QCamera::TorchOff : QCamera::TorchOn;
  // Does nothing on a camera without a torch. The icon is changed later, by the torchModeChanged
  // handler.
  if (camera_->isTorchModeSupported(next)) camera_->setTorchMode(next);
}

void UpiQrScannerDialog::switchCamera() {
  if (cameras_.size() < 2) return;
  // Wraps round at the end: with two cameras, index 1 goes to (1 + 1) % 2 = 0.
  cameraIndex_ = (cameraIndex_ + 1) % cameras_.size();
  startCamera();
  // Stopping the old camera reset torchOn_, so the torch icon is drawn again to match.
  refreshControls();
}

void UpiQrScannerDialog::refreshControls() {
  auto* torch = static_cast<RoundControl*>(torchButton_);
  torch->setIconAndColor(torchOn_ ? MaterialIcons::flashOn : MaterialIcons::flashOff,
                         torchOn_ ? QColor(Qt::yellow) : QColor(Qt::white));
}

void UpiQrScannerDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    Q_EMIT closed(-1);
    return;
  }
  QWidget::keyPressEvent(e);
}

void UpiQrScannerDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 16, 16);
  // The widget's own background is translucent, so this fill provides the white body behind the
  // header. Its radius of 16 must match the mask in resizeEvent().
  p.fillPath(path, Qt::white);
}

void UpiQrScannerDialog::resizeEvent(QResizeEvent*) {
  // Clip the header, the camera picture and the footer to the rounded shape.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 16, 16);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QCoro::Task<std::optional<QString>> UpiQrScannerDialog::open(QWidget* context) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, false);
  overlay->setInsets(0, 0);
  auto* dialog = new UpiQrScannerDialog;
  // Without a window to measure, 1024 x 768 is assumed, which gives the full 420 x 520.
  const QSize size = upiScannerDialogSize(context && context->window() ? context->window()->size()
                                                                        : QSize(1024, 768));
  dialog->setFixedSize(size);
  QPointer<UpiQrScannerDialog> guard(dialog);
  QObject::connect(dialog, &UpiQrScannerDialog::closed, overlay, &ModalOverlay::finish);
  overlay->setSurface(dialog);
  overlay->open();
  const int r = co_await overlay->waitForResult();
  // Only closed(1) carries a text; a cancelled dialog, or one deleted before the wait ended, gives
  // nullopt.
  if (r != 1 || !guard) co_return std::nullopt;
  co_return guard->result();
}

}  // namespace zk
