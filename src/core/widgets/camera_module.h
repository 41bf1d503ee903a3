// The camera pages (the photo capture page and the payment QR scanner) live in a module of their
// own, with Qt Multimedia and the barcode decoder, loaded the first time one opens.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

namespace zk {

// What the camera module answers.
class CameraModule {
 public:
  virtual ~CameraModule() = default;
  // The cameras the system offers.
  virtual int cameraCount() = 0;
  // The application's camera page over the window of `context`: the file of the picture taken,
  // or nothing when cancelled.
  virtual QCoro::Task<std::optional<QString>> capturePhoto(QWidget* context, QString title, QColor accent) = 0;
  // The payment QR scanner over the window of `context`: the scanned text, or nothing when closed.
  virtual QCoro::Task<std::optional<QString>> scanUpiQr(QWidget* context) = 0;
};

// The module, loaded once; throws modules::ModuleUnavailableException when it is missing.
CameraModule& cameraModule();

// The scanner; when the module is missing a red snack bar in the window of `context` says so and
// the answer is nothing.
QCoro::Task<std::optional<QString>> scanUpiQrCode(QWidget* context);

}  // namespace zk
