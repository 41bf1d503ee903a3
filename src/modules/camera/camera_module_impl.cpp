// The camera module's entry: the capture page and the QR scanner over Qt Multimedia.
#include <QMediaDevices>
#include <QPointer>

#include "core/widgets/camera_module.h"
#include "core/widgets/modal_overlay.h"
#include "modules/camera/upi_qr_scanner_dialog.h"
#include "modules/camera/windows_camera_capture_screen.h"
#include "platform/modules/module_loader.h"

namespace zk {

namespace {

class CameraModuleImpl final : public CameraModule {
 public:
  // Asks Qt Multimedia anew on each call, so cameras plugged in or removed since are reflected.
  int cameraCount() override { return static_cast<int>(QMediaDevices::videoInputs().size()); }

  QCoro::Task<std::optional<QString>> capturePhoto(QWidget* context, QString title, QColor accent) override {
    auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::fill, false, QColor(0x0F172A));
    auto* page = new WindowsCameraCaptureScreen(QMediaDevices::videoInputs(), title, accent);
    // The page may be gone by the time the overlay has its result, so it is read afterwards only
    // through this pointer.
    QPointer<WindowsCameraCaptureScreen> guard(page);
    QObject::connect(page, &WindowsCameraCaptureScreen::closed, overlay, &ModalOverlay::finish);
    overlay->setSurface(page);
    overlay->open();
    const int result = co_await overlay->waitForResult();
    // Only result 1 yields a file; another result, or a page already deleted, means no photo.
    if (result != 1 || !guard) co_return std::nullopt;
    co_return guard->capturedFile();
  }

  QCoro::Task<std::optional<QString>> scanUpiQr(QWidget* context) override {
    // The dialog runs its own overlay and answers nullopt when it closes without a code.
    std::optional<QString> scanned = co_await UpiQrScannerDialog::open(context);
    co_return scanned;
  }
};

}  // namespace

}  // namespace zk

ZK_DEFINE_MODULE(camera, zk::CameraModuleImpl)
