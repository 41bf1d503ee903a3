// The business's round picture in the navigation header: its logo when it has one, else (and while
// the logo loads or when it cannot be shown) the first character of its name.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPropertyAnimation;

namespace zk {

class NetworkImageCache;
class StoredImage;

class BusinessProfileAvatar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRadius = 24;

  explicit BusinessProfileAvatar(std::shared_ptr<NetworkImageCache> images, QWidget* parent = nullptr);

  // Where logos are fetched through; a change fetches the current logo again.
  void setImageCache(std::shared_ptr<NetworkImageCache> images);
  // A blank link counts as none. The image is fetched again only when the link changes.
  void setBusiness(const QString& logoLink, const QString& fallbackText);

  bool hasLogo() const { return !link_.isEmpty(); }
  // Whether the logo has loaded and shows in place of the initial.
  bool showsLogo() const;
  QString initial() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void followImage();
  void makeImage();

  std::shared_ptr<NetworkImageCache> images_;
  StoredImage* image_ = nullptr;
  QLabel* fallback_;
  QPointer<QPropertyAnimation> fade_;
  QString link_;
};

// What the avatar shows without a logo: the text's first character as a reader sees it (a whole
// grapheme: a Devanagari letter with its vowel sign, an emoji) in capitals, "S" for an empty text.
QString avatarInitialOf(const QString& text);

}  // namespace zk
