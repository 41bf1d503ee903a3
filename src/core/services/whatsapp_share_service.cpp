/*
 * Hands the file to an injected sheet when there is one, otherwise to the link launcher, which
 * receives neither the text nor the type.
 */
#include "core/services/whatsapp_share_service.h"


#include "platform/errors.h"

namespace zk {

WhatsappShareService::WhatsappShareService(ShareSheet sheet, std::shared_ptr<LinkLauncher> links)
    : sheet_(std::move(sheet)), links_(links ? std::move(links) : std::make_shared<DesktopLinkLauncher>()) {}

QCoro::Task<void> WhatsappShareService::shareFile(QString filePath, QString text, QString mimeType) {
  if (sheet_) {
    // The sheet takes the type before the text, the reverse of shareFile; both are QString, so a
    // swap would compile.
    co_await sheet_(filePath, mimeType, text);
    co_return;
  }
  const LinkLauncher::FileOpenResult opened = links_->openFile(filePath);
  if (!opened.done) throw PlatformException(QStringLiteral("share-failed"), opened.message);
}

}  // namespace zk
