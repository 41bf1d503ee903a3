// The image fetcher against a server on 127.0.0.1 that answers, stalls, refuses or floods, and the
// image control over it.
#include "core/services/network_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/stored_image.h"
#include "platform/async/task_probe.h"
#include "support/test_support.h"

namespace zk {
namespace {

QByteArray png(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  image.fill(Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Answers by path: /logo.png, /missing.png (404), /stall.png (headers, then nothing), /big.png
// (6 MB announced), /flood.png (6 MB without a length), /wide.png (36 megapixels), /page (text).
class ImageServer : public QObject {
 public:
  ImageServer() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
      }
    });
  }
  QString link(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
  }

  QTcpServer server;
  QStringList requested;

 private:
  void answer(QTcpSocket* socket) {
    const QByteArray head = socket->readAll();
    const QString path = QString::fromLatin1(head.split(' ').value(1));
    requested << path;
    auto reply = [socket](const QByteArray& status, const QByteArray& type, const QByteArray& body,
                          bool withLength = true) {
      QByteArray out = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
      if (withLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
      out += "\r\n" + body;
      socket->write(out);
      socket->disconnectFromHost();
    };
    const QByteArray sixMegabytes(6 * 1024 * 1024, 'x');
    if (path == "/logo.png") {
      reply("200 OK", "image/png", png(40, 20));
    } else if (path == "/missing.png") {
      reply("404 Not Found", "text/plain", "gone");
    } else if (path == "/stall.png") {
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n\x89PNG");
    } else if (path == "/big.png") {
      reply("200 OK", "image/png", sixMegabytes);
    } else if (path == "/flood.png") {
      reply("200 OK", "image/png", sixMegabytes, false);
    } else if (path == "/wide.png") {
      reply("200 OK", "image/png", png(6000, 6000, QImage::Format_Mono));
    } else {
      reply("200 OK", "text/html", "<html>not an image</html>");
    }
  }
};

class NetworkImageCacheTest : public test::TempDirTest {
 protected:
  // A stalled answer gives up after kStallMs; every other answer arrives well
  // within it, even on a slow machine.
  static constexpr int kStallMs = 2000;
  NetworkImageLimits quick() {
    NetworkImageLimits limits;
    limits.timeout = std::chrono::milliseconds(kStallMs);
    return limits;
  }
  // The cache as the program sets it up: the test server stands for the file
  // storage's own server, and files under "storage" for its stored objects.
  void ownLinks(NetworkImageCache& images) {
    images.setDownloadAccess([](QUrl url) -> QCoro::Task<std::optional<StorageDownloadAccess>> {
      if (url.host() != QLatin1String("127.0.0.1")) co_return std::nullopt;
      StorageDownloadAccess access;
      co_return access;
    });
    const QString root = file("storage") + QLatin1Char('/');
    images.setStorageFiles([root](const QUrl& url) -> std::optional<QString> {
      const QString local = url.toLocalFile();
      if (!local.startsWith(root)) return std::nullopt;
      return local;
    });
  }
  ImageServer server;
};

TEST_F(NetworkImageCacheTest, AnImageArrivesOnceAndIsKeptInMemory) {
  NetworkImageCache images(quick(), file("cache"));
  ownLinks(images);
  const auto bytes = blockingWait(images.fetch(QUrl(server.link("/logo.png"))));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(QImage::fromData(*bytes).size(), QSize(40, 20));
  EXPECT_EQ(blockingWait(images.fetch(QUrl(server.link("/logo.png")))), bytes);
  EXPECT_EQ(server.requested, QStringList{"/logo.png"});
}

TEST_F(NetworkImageCacheTest, StallsRefusalsFloodsAndNonImagesGiveNone) {
  NetworkImageCache images(quick());
  ownLinks(images);
  struct Case {
    const char* path;
    const char* why;
  };
  const Case cases[] = {
      {"/stall.png", "the body never completes within the time limit"},
      {"/missing.png", "404"},
      {"/big.png", "6 MB announced over a 5 MB cap"},
      {"/flood.png", "6 MB streamed without a length"},
      {"/wide.png", "36 megapixels over a 25 megapixel cap"},
      {"/page", "not an image"},
  };
  for (const Case& c : cases) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(blockingWait(images.fetch(QUrl(server.link(QString::fromLatin1(c.path))))).has_value()) << c.why;
    EXPECT_LT(timer.elapsed(), test::kEventBoundMs) << c.why;  // given up, not hanging
  }
  // Links the fetcher never asks for, plain http included unless it is the file storage's own.
  for (const char* link : {"ftp://127.0.0.1/logo.png", "file:///etc/passwd", "javascript:alert(1)", "", "http://"}) {
    EXPECT_FALSE(blockingWait(images.fetch(QUrl(QString::fromLatin1(link)))).has_value()) << link;
  }
  NetworkImageCache plain(quick());
  EXPECT_FALSE(blockingWait(plain.fetch(QUrl(server.link("/logo.png")))).has_value());
  EXPECT_FALSE(server.requested.contains("/logo.png"));
  // A file is read only when the file storage vouches for it.
  QDir().mkpath(file("storage"));
  for (const QString& name : {file("storage/own.png"), file("elsewhere.png")}) {
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png(10, 10));
  }
  EXPECT_TRUE(images.readStorageFile(QUrl::fromLocalFile(file("storage/own.png"))).has_value());
  EXPECT_FALSE(images.readStorageFile(QUrl::fromLocalFile(file("elsewhere.png"))).has_value());
  EXPECT_FALSE(plain.readStorageFile(QUrl::fromLocalFile(file("storage/own.png"))).has_value());
}

TEST_F(NetworkImageCacheTest, TheImageControlShowsFilesAndLinksAndFallsBack) {
  auto images = std::make_shared<NetworkImageCache>(quick());
  ownLinks(*images);
  StoredImage image(images, u'\ue8f4');
  image.resize(80, 80);
  EXPECT_EQ(image.status(), StoredImage::Status::empty);

  // A stored file (as the embedded storage links it) is shown at once; any other file never.
  QDir().mkpath(file("storage"));
  for (const QString& name : {file("storage/logo.png"), file("logo.png")}) {
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png(10, 10));
  }
  image.setSource(QUrl::fromLocalFile(file("storage/logo.png")).toString());
  EXPECT_EQ(image.status(), StoredImage::Status::shown);
  image.setSource(QUrl::fromLocalFile(file("storage/none.png")).toString());
  EXPECT_EQ(image.status(), StoredImage::Status::failed);
  image.setSource(QUrl::fromLocalFile(file("logo.png")).toString());
  EXPECT_EQ(image.status(), StoredImage::Status::failed);

  // A link loads, then shows; a failing one ends on the fallback icon.
  image.setSource(server.link("/logo.png"));
  EXPECT_EQ(image.status(), StoredImage::Status::loading);
  ASSERT_TRUE(test::waitUntil([&] { return image.status() == StoredImage::Status::shown; }, 4000));
  image.setSource(server.link("/missing.png"));
  ASSERT_TRUE(test::waitUntil([&] { return image.status() == StoredImage::Status::failed; }, 4000));

  // A late answer for a replaced link is dropped.
  image.setSource(server.link("/stall.png"));
  image.setSource(QString());
  EXPECT_EQ(image.status(), StoredImage::Status::empty);
  test::runEventsFor(kStallMs + 200);  // the stalled answer has given up by now
  EXPECT_EQ(image.status(), StoredImage::Status::empty);
  EXPECT_FALSE(image.grab().isNull());
}

}  // namespace
}  // namespace zk
