#include "core/services/whatsapp_share_service.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/errors.h"

namespace zk {

WhatsappShareService::WhatsappShareService(ShareSheet sheet) : sheet_(std::move(sheet)) {}

QCoro::Task<void> WhatsappShareService::shareFile(QString filePath, QString text, QString mimeType) {
  if (sheet_) {
    co_await sheet_(filePath, mimeType, text);
    co_return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)))
    throw PlatformException(QStringLiteral("share-failed"), QStringLiteral("Could not open ") + filePath);
}

}  // namespace zk
