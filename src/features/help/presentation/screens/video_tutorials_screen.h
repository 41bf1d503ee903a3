// The tutorial catalogue: a strip of categories, the featured tutorial, every
// other tutorial with a sort choice and a bookmark on each row, and a banner
// back to the help centre. A tutorial opens on the video platform's watch page.
#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "features/help/presentation/providers/video_tutorial_provider.h"
#include "platform/state/provider_container.h"

class QVBoxLayout;
class QToolButton;

namespace zk {

// The category strip's entries, "all" first.
struct TutorialCategory {
  QString key;
  QString label;
  char16_t icon;  // 0: none
  QColor color;
  QColor lightColor;
};
const std::vector<TutorialCategory>& tutorialCategories();

// The gradient and icon drawn while a thumbnail loads or when it fails.
struct VideoThumbnailFallback {
  QColor from;
  QColor to;
  char16_t icon;
};
VideoThumbnailFallback videoThumbnailFallback(const QString& categoryKey);

// "newest", "popular" or "duration" and their labels.
QString tutorialSortLabel(const QString& sortKey);

// What the content shows for one category and sort: the featured tutorial
// (the first featured one in sort order) and the rows (all the others).
struct TutorialListing {
  std::optional<VideoTutorial> featured;
  std::vector<VideoTutorial> rows;
};
TutorialListing tutorialListing(const std::vector<VideoTutorial>& tutorials, const QString& category,
                                const QString& sortKey);

// "1.2K plays" becomes "1.2K views".
QString tutorialViewsText(const VideoTutorial& tutorial);

class VideoTutorialsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit VideoTutorialsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  QString selectedCategory() const { return category_; }
  QString sortKey() const { return sortKey_; }
  void selectCategory(const QString& key);
  void setSortKey(const QString& key);
  // Opens the tutorial's watch page and reports the play.
  void play(const VideoTutorial& tutorial);
  void refresh();

 private:
  void onCatalogue(const AsyncValue<VideoTutorialCatalogue>& value);
  void rebuild();
  void showLoading();
  void showError();
  void showContent();
  QWidget* categoryStrip(QWidget* parent);
  QWidget* listCard(const std::vector<VideoTutorial>& rows, QWidget* parent);
  QWidget* tutorialRow(const VideoTutorial& tutorial, QWidget* parent);
  void updateBookmarkButtons();
  void goToSupport();

  ProviderContainer& container_;
  std::shared_ptr<TutorialBookmarksController> bookmarks_;
  QString category_ = QStringLiteral("all");
  QString sortKey_ = QStringLiteral("newest");
  bool opening_ = false;
  bool refreshing_ = false;
  enum class Shown { nothing, loading, error, content } shown_ = Shown::nothing;
  std::optional<VideoTutorialCatalogue> catalogue_;
  QVBoxLayout* body_ = nullptr;
  QToolButton* refreshButton_ = nullptr;
  QHash<QString, QPointer<QToolButton>> bookmarkButtons_;
};

}  // namespace zk
