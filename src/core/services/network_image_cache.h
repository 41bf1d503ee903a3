// Fetches images from links for logos and product pictures: http(s) only, with a time limit and
// size caps, through a disk cache, so a slow or hostile server cannot hold a screen or fill memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/state/provider_container.h"

class QNetworkAccessManager;

namespace zk {

// What one image may take: time, bytes and pixels.
struct NetworkImageLimits {
  std::chrono::milliseconds timeout{10'000};
  qint64 maxBytes = 5 * 1024 * 1024;
  qint64 maxPixels = 25'000'000;
};

class NetworkImageCache {
 public:
  using Limits = NetworkImageLimits;

  // The disk cache sits in `cacheDirectory` (none: memory only).
  explicit NetworkImageCache(Limits limits = {}, QString cacheDirectory = {});
  virtual ~NetworkImageCache();

  // The image's bytes, or none when the link is not http(s), the server fails or stalls past the
  // time limit, the body is larger than the cap, or it is not an image within the pixel cap.
  virtual QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

  const Limits& limits() const { return limits_; }

 private:
  Limits limits_;
  QString cacheDirectory_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

inline const Provider<std::shared_ptr<NetworkImageCache>> networkImageCacheProvider{
    QStringLiteral("networkImageCache"), [](Ref&) { return std::make_shared<NetworkImageCache>(); }};

}  // namespace zk
