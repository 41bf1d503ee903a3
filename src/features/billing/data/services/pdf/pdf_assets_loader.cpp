#include "features/billing/data/services/pdf/pdf_assets_loader.h"

#include <QUrl>

#include "core/services/network_image_cache.h"

namespace zk {

PdfAssetsLoader::PdfAssetsLoader(std::shared_ptr<NetworkImageCache> images)
    : images_(images ? std::move(images) : std::make_shared<NetworkImageCache>()) {}

QCoro::Task<std::optional<QByteArray>> PdfAssetsLoader::loadNetworkImage(std::optional<QString> url) const {
  if (!url) co_return std::nullopt;
  const QString link = url->trimmed();
  if (link.isEmpty()) co_return std::nullopt;
  const QUrl parsed(link, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.scheme().isEmpty()) co_return std::nullopt;
  // A document's link never makes the program read an arbitrary file: only the file storage's own.
  if (parsed.isLocalFile()) co_return images_->readStorageFile(parsed);
  try {
    std::shared_ptr<NetworkImageCache> images = images_;
    std::optional<QByteArray> fetched = co_await images->fetch(parsed);
    co_return fetched;
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace zk
