#include "core/services/network_image_cache.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace zk {

NetworkImageCache::NetworkImageCache(Limits limits, QString cacheDirectory)
    : limits_(limits), cacheDirectory_(std::move(cacheDirectory)), network_(std::make_unique<QNetworkAccessManager>()) {
  if (!cacheDirectory_.isEmpty()) {
    auto* disk = new QNetworkDiskCache(network_.get());
    disk->setCacheDirectory(cacheDirectory_);
    network_->setCache(disk);
  }
}

NetworkImageCache::~NetworkImageCache() = default;

QCoro::Task<std::optional<QByteArray>> NetworkImageCache::fetch(QUrl url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http" && scheme != u"https")) co_return std::nullopt;
  QNetworkRequest request(url);
  request.setTransferTimeout(static_cast<int>(limits_.timeout.count()));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QPointer<QNetworkReply> reply = network_->get(request);
  const qint64 cap = limits_.maxBytes;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, &tooLarge](qint64 received, qint64 total) {
    if (received > cap || total > cap) {
      tooLarge = true;
      reply->abort();
    }
  });
  QNetworkReply* awaited = reply;
  co_await awaited;
  if (!reply) co_return std::nullopt;
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
  if (tooLarge || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
  const QByteArray bytes = reply->readAll();
  if (bytes.isEmpty() || bytes.size() > cap) co_return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || qint64(size.width()) * size.height() > limits_.maxPixels) co_return std::nullopt;
  co_return bytes;
}

}  // namespace zk
