// An image shown from where the program keeps it: a stored file (file:// links of the embedded file
// storage are read directly) or an http(s) link through the network image cache. A placeholder shows
// while it loads and the caller's icon when it cannot be shown.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace zk {

class NetworkImageCache;

class StoredImage : public QWidget {
  Q_OBJECT
 public:
  // `fallbackIcon` is a Material icon code point drawn when there is no image or it fails.
  explicit StoredImage(std::shared_ptr<NetworkImageCache> images, char16_t fallbackIcon, QWidget* parent = nullptr);
  ~StoredImage() override;

  // An empty link shows the fallback icon.
  void setSource(const QString& link);
  QString source() const { return source_; }
  void setCornerRadius(int radius);
  // Scales the whole image inside the control (the rest stays clear) instead of filling it.
  void setScaledToFit(bool fit);
  // Fixed colours for the fill and the fallback icon, in place of the palette's (a part that keeps
  // one look in every theme).
  void setPlaceholderColors(const QColor& fill, const QColor& icon);

  enum class Status { empty, loading, shown, failed };
  Status status() const { return status_; }

 Q_SIGNALS:
  void statusChanged(zk::StoredImage::Status status);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setStatus(Status status);

  std::shared_ptr<NetworkImageCache> images_;
  char16_t fallbackIcon_;
  QString source_;
  QPixmap pixmap_;
  Status status_ = Status::empty;
  int radius_ = 8;
  bool fit_ = false;
  std::optional<QColor> placeholderFill_;
  std::optional<QColor> placeholderIcon_;
  int generation_ = 0;
};

}  // namespace zk
