// Fetches the pictures an invoice prints (logo, signature, stamp). Links of the program's own file
// storage are read from disk; http and https links go through the network image cache with its
// time limit and size caps. Every failure gives none: an invoice never fails for a picture.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class NetworkImageCache;

class PdfAssetsLoader {
 public:
  // Without a cache of its own it fetches through a new one (memory only).
  explicit PdfAssetsLoader(std::shared_ptr<NetworkImageCache> images = nullptr);
  virtual ~PdfAssetsLoader() = default;

  virtual QCoro::Task<std::optional<QByteArray>> loadNetworkImage(std::optional<QString> url) const;

 private:
  std::shared_ptr<NetworkImageCache> images_;
};

}  // namespace zk
