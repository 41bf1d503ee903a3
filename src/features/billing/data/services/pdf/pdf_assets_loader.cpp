#include "features/billing/data/services/pdf/pdf_assets_loader.h"

#include "core/services/network_image_cache.h"

namespace zk {

PdfAssetsLoader::PdfAssetsLoader(std::shared_ptr<NetworkImageCache> images)
    : images_(images ? std::move(images) : std::make_shared<NetworkImageCache>()) {}

QCoro::Task<std::optional<QByteArray>> PdfAssetsLoader::loadNetworkImage(std::optional<QString> url) const {
  if (!url) co_return std::nullopt;
  // The cache outlives this call even if the loader does not.
  std::shared_ptr<NetworkImageCache> images = images_;
  std::optional<QByteArray> loaded = co_await images->load(*url);
  co_return loaded;
}

}  // namespace zk
