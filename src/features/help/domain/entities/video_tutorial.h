// One tutorial of the "video_tutorials" catalogue, validated on reading.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

// A document that does not describe a tutorial; the catalogue skips it.
class VideoTutorialFormatError : public std::runtime_error {
 public:
  explicit VideoTutorialFormatError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

struct VideoTutorial {
  QString id;
  QString title;
  QString description;
  QString youtubeVideoId;
  std::optional<QString> thumbnailUrl;
  int durationSeconds = 0;
  QString categoryKey;
  QString language;
  int displayOrder = 0;
  bool isFeatured = false;
  bool isActive = false;
  int playCount = 0;
  DateTime publishedAt;

  static const QStringList& categoryKeys();
  // Throws VideoTutorialFormatError.
  static VideoTutorial fromMap(const QString& id, const ValueMap& data);

  QString formattedPlayCount() const;
  QString formattedDuration() const;
  QString effectiveThumbnailUrl() const;
  // The watch page on the video platform's web host.
  QString watchUrl() const;
};

}  // namespace zk
