// Fetches images from links for logos and product pictures: http(s) only, with a time limit and
// size caps, through a disk cache and a small memory cache, so a slow or hostile server cannot hold
// a screen or fill memory.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/async/clock.h"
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

  // The disk cache sits in `cacheDirectory` (none: memory only). The time limit runs on `clock`.
  explicit NetworkImageCache(Limits limits = {}, QString cacheDirectory = {}, Clock& clock = defaultClock());
  virtual ~NetworkImageCache();

  // The image's bytes, or none when the link is not http(s), the server fails or has not answered
  // in full within the time limit, the body is larger than the byte cap, or it is not an image
  // within the pixel cap. Never throws.
  virtual QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

  const Limits& limits() const { return limits_; }

  // Whether these bytes decode as an image within the pixel cap (read from the header only).
  static bool isImageWithin(const QByteArray& bytes, qint64 maxPixels);

 private:
  QCoro::Task<std::optional<QByteArray>> download(QUrl url);

  Limits limits_;
  QString cacheDirectory_;
  Clock& clock_;
  std::unique_ptr<QNetworkAccessManager> network_;
  // Recently fetched images by link, weighed in kilobytes.
  QCache<QString, QByteArray> memory_;
};

// The program's fetcher, with its disk cache in the user's cache folder.
QString networkImageCacheDirectory();

inline const Provider<std::shared_ptr<NetworkImageCache>> networkImageCacheProvider{
    QStringLiteral("networkImageCache"),
    [](Ref&) { return std::make_shared<NetworkImageCache>(NetworkImageLimits{}, networkImageCacheDirectory()); }};

}  // namespace zk
