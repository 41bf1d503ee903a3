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
#include <functional>
#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "platform/async/clock.h"
#include "platform/backend/storage/file_storage.h"
#include "platform/state/provider_container.h"

namespace zk {

namespace modules {
class HttpClient;
}  // namespace modules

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

  // The image's bytes, or none when the link is neither https nor one of the file storage's own
  // network links (plain http only then), the server fails or has not answered
  // in full within the time limit, the body is larger than the byte cap, or it is not an image
  // within the pixel cap. Never throws.
  virtual QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);
  // The picture behind a link stored in a document: a file link only when the file storage
  // vouches for it (readStorageFile), any other link through fetch. Never throws.
  QCoro::Task<std::optional<QByteArray>> load(QString link);

  const Limits& limits() const { return limits_; }

  // Asked before each download: what a link of the program's own file
  // storage needs (the shared server's files want the session, and perhaps
  // its pinned certificate); nullopt for a plain download.
  using DownloadAccessFor = std::function<QCoro::Task<std::optional<StorageDownloadAccess>>(QUrl)>;
  void setDownloadAccess(DownloadAccessFor access) { access_ = std::move(access); }

  // The local file behind a link of the program's own file storage (an
  // embedded storage keeps its objects as files); none for any other link.
  using StorageFileFor = std::function<std::optional<QString>(const QUrl&)>;
  void setStorageFiles(StorageFileFor files) { storageFiles_ = std::move(files); }
  // The bytes of a file link that the file storage vouches for, within the
  // same caps as a download; none for any other file, which is never read.
  std::optional<QByteArray> readStorageFile(const QUrl& url) const;

  // Whether these bytes decode as an image within the pixel cap (read from the header only).
  static bool isImageWithin(const QByteArray& bytes, qint64 maxPixels);

 private:
  QCoro::Task<std::optional<QByteArray>> download(QUrl url);

  Limits limits_;
  QString cacheDirectory_;
  Clock& clock_;
  DownloadAccessFor access_;
  StorageFileFor storageFiles_;
  // Made with the first download.
  std::unique_ptr<modules::HttpClient> network_;
  // Recently fetched images by link, weighed in kilobytes.
  QCache<QString, QByteArray> memory_;
};

// The program's fetcher, with its disk cache in the user's cache folder.
QString networkImageCacheDirectory();

// The download access of the backend's file storage, once the backend is up
// (before that no stored link is shown).
NetworkImageCache::DownloadAccessFor fileStorageDownloadAccess(std::shared_ptr<FirebaseService> firebase);
// The local files of the backend's file storage links, once the backend is up.
NetworkImageCache::StorageFileFor fileStorageLocalFiles(std::shared_ptr<FirebaseService> firebase);

inline const Provider<std::shared_ptr<NetworkImageCache>> networkImageCacheProvider{
    QStringLiteral("networkImageCache"), [](Ref& ref) {
      auto images = std::make_shared<NetworkImageCache>(NetworkImageLimits{}, networkImageCacheDirectory());
      auto firebase = ref.watch(firebaseServiceProvider);
      images->setDownloadAccess(fileStorageDownloadAccess(firebase));
      images->setStorageFiles(fileStorageLocalFiles(firebase));
      return images;
    }};

}  // namespace zk
