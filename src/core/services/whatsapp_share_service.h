// Hands one file with a text to the system's sharing. The desktop has no
// share sheet, so the default shows the file with its default application.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/services/link_launcher.h"

namespace zk {

class WhatsappShareService {
 public:
  using ShareSheet = std::function<QCoro::Task<void>(QString filePath, QString mimeType, QString text)>;
  // Without a sheet, the file is opened through `links` (the desktop's handlers when null).
  explicit WhatsappShareService(ShareSheet sheet = {}, std::shared_ptr<LinkLauncher> links = {});
  // Errors of the sharing propagate.
  QCoro::Task<void> shareFile(QString filePath, QString text, QString mimeType = QStringLiteral("application/pdf"));

 private:
  ShareSheet sheet_;
  std::shared_ptr<LinkLauncher> links_;
};

}  // namespace zk
