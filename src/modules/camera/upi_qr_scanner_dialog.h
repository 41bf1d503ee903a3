// Points a camera (or an image file) at a payment QR code and answers the text it carries.
#pragma once

#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;
class QLabel;

namespace zk {

// The codes of one detection event, in the order given: each the code's text, or none when it
// carries no text. Answers the text of the first code that carries one, when it is not empty.
std::optional<QString> pickScannedText(const QList<std::optional<QString>>& codes);

// Every code ZXing finds in the image (all formats), in the order found.
QList<std::optional<QString>> decodeBarcodes(const QImage& image);

// 420 x 520, or 90 % of the width / 80 % of the height on a small window.
QSize upiScannerDialogSize(const QSize& window);

// The viewfinder square inside a scanner area.
QRectF scannerFrame(const QSizeF& area);

class ScannerArea;

class UpiQrScannerDialog : public QWidget {
  Q_OBJECT
 public:
  explicit UpiQrScannerDialog(QWidget* parent = nullptr);
  ~UpiQrScannerDialog() override;

  // Opens the dialog over the window of `context` (a tap outside does not close it) and
  // answers the scanned text, or nothing when closed.
  static QCoro::Task<std::optional<QString>> open(QWidget* context);

  // One detection event; the first text taken closes the dialog, later events are ignored.
  void handleDetection(const QList<std::optional<QString>>& codes);
  // Decodes a picture of a QR code from a file; false (with a hint shown) when none is found.
  bool scanImageFile(const QString& path);

  bool hasResult() const { return result_.has_value(); }
  std::optional<QString> result() const { return result_; }
  bool hasCamera() const { return camera_ != nullptr; }
  bool isTorchOn() const { return torchOn_; }
  void toggleTorch();
  void switchCamera();
  QCoro::Task<void> chooseImageFile();

 Q_SIGNALS:
  // 1 with a result, -1 closed without one.
  void closed(int result);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void startCamera();
  void stopCamera();
  void decodeLatestFrame();
  void refreshControls();

  std::optional<QString> result_;
  QList<QCameraDevice> cameras_;
  int cameraIndex_ = 0;
  QCamera* camera_ = nullptr;
  QMediaCaptureSession* session_ = nullptr;
  QVideoSink* sink_ = nullptr;
  QVideoFrame latest_;
  bool frameFresh_ = false;
  bool torchOn_ = false;
  QTimer detectTimer_;
  ScannerArea* area_ = nullptr;
  QWidget* torchButton_ = nullptr;
  QWidget* switchButton_ = nullptr;
};

}  // namespace zk
