// Hands one file with a text to the system's sharing. The desktop has no
// share sheet, so the default shows the file with its default application.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class WhatsappShareService {
 public:
  using ShareSheet = std::function<QCoro::Task<void>(QString filePath, QString mimeType, QString text)>;
  explicit WhatsappShareService(ShareSheet sheet = {});
  // Errors of the sharing propagate.
  QCoro::Task<void> shareFile(QString filePath, QString text, QString mimeType = QStringLiteral("application/pdf"));

 private:
  ShareSheet sheet_;
};

}  // namespace zk
