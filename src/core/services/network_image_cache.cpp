/*
 * Loads the image behind a link and answers its undecoded bytes, or nothing if it cannot be had.
 * load sends local links to readStorageFile and the others to fetch, which looks in memory_ before
 * it calls download and stores what comes back. Both routes apply the byte limit and then the
 * pixel limit. The access_ callback decides whether plain http is allowed and supplies the
 * authorization and certificate for the file storage's links.
 */
#include "core/services/network_image_cache.h"

#include <QFile>

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

#include "platform/modules/module_loader.h"
#include "platform/modules/network_module.h"

namespace zk {

namespace {

// About 32 MB of decoded-size-independent bytes kept in memory.
constexpr int kMemoryCacheKilobytes = 32 * 1024;

// The cost of an entry in the memory cache. The division rounds down, so 500 bytes would cost 0
// and not count towards the limit; the minimum of 1 prevents that.
int kilobytesOf(const QByteArray& bytes) { return std::max(1, static_cast<int>(bytes.size() / 1024)); }

}  // namespace

NetworkImageCache::DownloadAccessFor fileStorageDownloadAccess(std::shared_ptr<FirebaseService> firebase) {
  std::weak_ptr<FirebaseService> weak = firebase;
  // The weak reference keeps this callback from holding the service alive. With the service gone
  // or not initialized the answer is none, and the link is treated as one outside the storage.
  return [weak](QUrl url) -> QCoro::Task<std::optional<StorageDownloadAccess>> {
    auto live = weak.lock();
    if (!live || !live->isInitialized()) co_return std::nullopt;
    std::shared_ptr<FileStorage> storage = live->storage();
    QCoro::Task<std::optional<StorageDownloadAccess>> access = storage->downloadAccess(std::move(url));
    co_return co_await access;
  };
}

NetworkImageCache::StorageFileFor fileStorageLocalFiles(std::shared_ptr<FirebaseService> firebase) {
  std::weak_ptr<FirebaseService> weak = firebase;
  return [weak](const QUrl& url) -> std::optional<QString> {
    auto live = weak.lock();
    if (!live || !live->isInitialized() || !url.isLocalFile()) return std::nullopt;
    try {
      // Refuses every link outside the storage's own folder.
      live->storage()->pathFromUrl(url.toString(QUrl::FullyEncoded));
    } catch (...) {
      return std::nullopt;
    }
    return url.toLocalFile();
  };
}

QString networkImageCacheDirectory() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
}

NetworkImageCache::NetworkImageCache(Limits limits, QString cacheDirectory, Clock& clock)
    : limits_(limits),
      cacheDirectory_(std::move(cacheDirectory)),
      clock_(clock),
      memory_(kMemoryCacheKilobytes) {}

NetworkImageCache::~NetworkImageCache() = default;

// Takes the size from the image header without decoding the pixels; an image whose size the reader
// cannot tell is refused. The product is computed in 64 bits, since 50000 by 50000 is
// 2,500,000,000 and overflows a 32-bit int.
bool NetworkImageCache::isImageWithin(const QByteArray& bytes, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  if (!reader.canRead()) return false;
  const QSize size = reader.size();
  return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= maxPixels;
}

std::optional<QByteArray> NetworkImageCache::readStorageFile(const QUrl& url) const {
  if (!storageFiles_ || !url.isValid() || !url.isLocalFile()) return std::nullopt;
  const std::optional<QString> path = storageFiles_(url);
  if (!path) return std::nullopt;
  QFile file(*path);
  // The size is compared before opening, so a file over the limit is never read into memory.
  if (file.size() > limits_.maxBytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (!isImageWithin(bytes, limits_.maxPixels)) return std::nullopt;
  return bytes;
}

QCoro::Task<std::optional<QByteArray>> NetworkImageCache::load(QString link) {
  link = link.trimmed();
  if (link.isEmpty()) co_return std::nullopt;
  // Strict parsing refuses a malformed link, such as one with a raw space inside, where the
  // tolerant mode would repair it.
  const QUrl parsed(link, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.scheme().isEmpty()) co_return std::nullopt;
  // A document's link never makes the program read an arbitrary file: only the file storage's own.
  if (parsed.isLocalFile()) co_return readStorageFile(parsed);
  try {
    std::optional<QByteArray> fetched = co_await fetch(parsed);
    co_return fetched;
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QByteArray>> NetworkImageCache::fetch(QUrl url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) co_return std::nullopt;
  if (scheme == u"http") {
    // Plain http travels unprotected: only the file storage's own links may use it.
    std::optional<StorageDownloadAccess> access;
    if (access_) {
      try {
        QCoro::Task<std::optional<StorageDownloadAccess>> asked = access_(url);
        access = co_await asked;
      } catch (...) {
      }
    }
    if (!access) co_return std::nullopt;
  }
  // The memory lookup comes after the http check, so a plain http link needs access at every load,
  // even when its image is cached.
  const QString key = url.toString(QUrl::FullyEncoded);
  if (const QByteArray* cached = memory_.object(key)) co_return *cached;
  std::optional<QByteArray> bytes = co_await download(url);
  // The cache takes ownership of this new array and may drop it at once or later to stay within
  // its limit, so the caller is given bytes and not the cached object.
  if (bytes) memory_.insert(key, new QByteArray(*bytes), kilobytesOf(*bytes));
  co_return bytes;
}

QCoro::Task<std::optional<QByteArray>> NetworkImageCache::download(QUrl url) {
  std::optional<StorageDownloadAccess> access;
  bool refused = false;
  if (access_) {
    try {
      QCoro::Task<std::optional<StorageDownloadAccess>> asked = access_(url);
      access = co_await asked;
    } catch (...) {
      // An exception and an empty answer mean different things: an empty one lets the download go
      // ahead without authorization, an exception ends it.
      refused = true;
    }
  }
  // No session to show it with (signed out, or the session ran out).
  if (refused) co_return std::nullopt;
  // The network module loads with the first image that has to come over the network.
  if (!network_) {
    try {
      // The client is kept for later downloads. If the module is unavailable network_ stays unset,
      // so the next image tries again.
      network_ = modules::network().newHttpClient(cacheDirectory_);
    } catch (const modules::ModuleUnavailableException&) {
      co_return std::nullopt;
    }
  }
  modules::HttpRequest request;
  request.url = url;
  request.preferCache = true;
  const qint64 cap = limits_.maxBytes;
  request.maxBytes = cap;
  if (access) {
    // The session goes to the storage's own server only: never along a redirect.
    request.followRedirects = false;
    request.http2Allowed = false;
    if (!access->authorization.isEmpty())
      request.headers.append({QByteArrayLiteral("Authorization"), access->authorization});
    request.pinnedCertificate = access->pinnedCertificate;
  } else {
    request.maxRedirects = 5;
  }
  // The call goes with the frame, whichever way this ends.
  std::shared_ptr<modules::HttpCall> call = network_->send(std::move(request));
  auto timedOut = std::make_shared<bool>(false);
  // The whole answer has to arrive within the limit, not just the next byte.
  std::weak_ptr<modules::HttpCall> running = call;
  // The callback holds only a weak reference to the call and a shared flag, so it neither prolongs
  // the call nor touches this coroutine's frame.
  TimerHandle deadline = clock_.singleShot(limits_.timeout, [running, timedOut] {
    const auto live = running.lock();
    // A timer that fires after the answer has arrived must not mark it as timed out, so the flag
    // is set only while the call is running.
    if (live && live->isRunning()) {
      *timedOut = true;
      live->abort();
    }
  });
  QCoro::Task<void> finished = call->finished();
  co_await finished;
  deadline.cancel();
  const modules::HttpAnswer answer = call->answer();
  if (answer.tooLarge || *timedOut || answer.failed) co_return std::nullopt;
  const QByteArray& bytes = answer.body;
  // The limit is checked again on the body actually received, and an empty body counts as a
  // failure, so neither reaches the memory cache.
  if (bytes.isEmpty() || bytes.size() > cap) co_return std::nullopt;
  if (!isImageWithin(bytes, limits_.maxPixels)) co_return std::nullopt;
  co_return bytes;
}

}  // namespace zk
