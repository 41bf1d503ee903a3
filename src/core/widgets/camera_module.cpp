/*
 * Reaches the camera through a module loaded by name, and turns a failed load into a message and
 * an empty answer rather than an exception.
 */
#include "core/widgets/camera_module.h"

#include <QPointer>

#include "core/widgets/snack_bar.h"
#include "platform/modules/module_loader.h"

namespace zk {

CameraModule& cameraModule() { return modules::module<CameraModule>("camera", QStringLiteral("The camera")); }

QCoro::Task<std::optional<QString>> scanUpiQrCode(QWidget* context) {
  QPointer<QWidget> ctx(context);
  CameraModule* camera = nullptr;
  QString missing;
  try {
    camera = &cameraModule();
  } catch (const modules::ModuleUnavailableException& e) {
    missing = e.message();
  }
  if (!camera) {
    // ctx is null once the widget is destroyed; the message is then skipped.
    if (ctx) showSnackBar(ctx, missing, QColor(0xEF, 0x44, 0x44));
    co_return std::nullopt;
  }
  std::optional<QString> scanned = co_await camera->scanUpiQr(ctx);
  co_return scanned;
}

}  // namespace zk
