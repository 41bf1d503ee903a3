#include "features/help/domain/entities/video_tutorial.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "core/constants/external_links.h"
#include "shared/models/value_text.h"

namespace zk {
namespace {

QString requiredTutorialText(const ValueMap& data, const QString& key) {
  const Value* value = data.find(key);
  const QString text = value && !value->isNull() ? valueText(*value).value_or(QString()).trimmed() : QString();
  if (text.isEmpty()) throw VideoTutorialFormatError(QStringLiteral("Tutorial %1 is required.").arg(key));
  return text;
}

// A count or length: whole numbers truncated, texts parsed, anything else 0,
// never negative. A number that is not finite or does not fit is not a
// tutorial at all.
int nonNegativeTutorialInt(const ValueMap& data, const QString& key) {
  const Value* value = data.find(key);
  if (!value || value->isNull()) return 0;
  std::int64_t n = 0;
  if (value->isInt()) {
    n = value->toInt();
  } else if (value->isDouble()) {
    const double d = value->toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= static_cast<double>(std::numeric_limits<int>::max()))
      throw VideoTutorialFormatError(QStringLiteral("Tutorial %1 is invalid.").arg(key));
    n = static_cast<std::int64_t>(std::trunc(d));
  } else {
    bool ok = false;
    n = valueText(*value).value_or(QString()).trimmed().toLongLong(&ok);
    if (!ok) n = 0;
  }
  if (n < 0) return 0;
  if (n > std::numeric_limits<int>::max())
    throw VideoTutorialFormatError(QStringLiteral("Tutorial %1 is invalid.").arg(key));
  return static_cast<int>(n);
}

bool strictTrue(const ValueMap& data, const QString& key) {
  const Value* value = data.find(key);
  return value && value->isBool() && value->toBool();
}

}  // namespace

const QStringList& VideoTutorial::categoryKeys() {
  static const QStringList keys{QStringLiteral("getting_started"), QStringLiteral("billing_invoice"),
                                QStringLiteral("inventory"),       QStringLiteral("customers"),
                                QStringLiteral("reports"),         QStringLiteral("payments"),
                                QStringLiteral("settings_security")};
  return keys;
}

VideoTutorial VideoTutorial::fromMap(const QString& id, const ValueMap& data) {
  static const QRegularExpression videoIdPattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
  VideoTutorial t;
  t.id = id;
  t.language = requiredTutorialText(data, QStringLiteral("language"));
  t.categoryKey = requiredTutorialText(data, QStringLiteral("categoryKey"));
  t.youtubeVideoId = requiredTutorialText(data, QStringLiteral("youtubeVideoId"));
  if (t.language != QLatin1String("en") && t.language != QLatin1String("hi"))
    throw VideoTutorialFormatError(QStringLiteral("Unsupported tutorial language: ") + t.language);
  if (!categoryKeys().contains(t.categoryKey))
    throw VideoTutorialFormatError(QStringLiteral("Unsupported tutorial category: ") + t.categoryKey);
  if (!videoIdPattern.match(t.youtubeVideoId).hasMatch())
    throw VideoTutorialFormatError(QStringLiteral("Tutorial YouTube video ID is invalid."));
  const Value* published = data.find(QStringLiteral("publishedAt"));
  if (!published || !published->isTimestamp())
    throw VideoTutorialFormatError(QStringLiteral("Tutorial publish date is invalid."));
  t.title = requiredTutorialText(data, QStringLiteral("title"));
  t.description = requiredTutorialText(data, QStringLiteral("description"));
  if (const Value* thumb = data.find(QStringLiteral("thumbnailUrl")); thumb && !thumb->isNull())
    t.thumbnailUrl = valueText(*thumb).value_or(QString());
  t.durationSeconds = nonNegativeTutorialInt(data, QStringLiteral("durationSeconds"));
  t.displayOrder = nonNegativeTutorialInt(data, QStringLiteral("displayOrder"));
  t.isFeatured = strictTrue(data, QStringLiteral("isFeatured"));
  t.isActive = strictTrue(data, QStringLiteral("isActive"));
  t.playCount = nonNegativeTutorialInt(data, QStringLiteral("playCount"));
  t.publishedAt = DateTime::fromTimestamp(published->toTimestamp(), false);
  return t;
}

QString VideoTutorial::formattedPlayCount() const {
  if (playCount < 1000) return QStringLiteral("%1 plays").arg(playCount);
  if (playCount < 1000000) return QStringLiteral("%1K plays").arg(QString::number(playCount / 1000.0, 'f', 1));
  return QStringLiteral("%1M plays").arg(QString::number(playCount / 1000000.0, 'f', 1));
}

QString VideoTutorial::formattedDuration() const {
  const int hours = durationSeconds / 3600;
  const int minutes = (durationSeconds % 3600) / 60;
  const int rest = durationSeconds % 60;
  if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString VideoTutorial::effectiveThumbnailUrl() const {
  if (thumbnailUrl && !thumbnailUrl->trimmed().isEmpty()) return thumbnailUrl->trimmed();
  return QStringLiteral("https://%1/vi/%2/hqdefault.jpg").arg(ExternalLinks::youtubeThumbnailHost, youtubeVideoId);
}

QString VideoTutorial::watchUrl() const {
  return QStringLiteral("https://%1/watch?v=%2").arg(ExternalLinks::youtubeWebHost, youtubeVideoId);
}

}  // namespace zk
