// The knowledge base: built-in how-to articles filtered by search and
// category, popular and recently added lists, an all-articles sheet, a
// detail sheet with numbered steps and bookmarks kept for the visit.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "platform/state/provider_container.h"

class QVBoxLayout;

namespace zk {

struct ArticleData;
class ModalOverlay;

class KnowledgeBaseScreen : public QWidget {
  Q_OBJECT
 public:
  explicit KnowledgeBaseScreen(ProviderContainer& container, QWidget* parent = nullptr);

  const QStringList& shownPopularIds() const { return shownPopular_; }
  const QStringList& shownRecentIds() const { return shownRecent_; }
  std::optional<QString> selectedCategory() const { return selectedCategory_; }
  bool isBookmarked(const QString& id) const { return bookmarkedIds_.contains(id); }
  ModalOverlay* openSheet() const;

  void tapCategory(const QString& key);
  void resetFilter();
  void toggleBookmark(const QString& id);
  void showArticleDetailSheet(const ArticleData& article);
  void showAllArticlesModal(const QString& title, const std::vector<ArticleData>& articles);

 private:
  void rebuild();
  QWidget* articleCard(const ArticleData& article, std::function<void()> onBookmarkTap, std::function<void()> onTap,
                       QWidget* parent);

  QString searchQuery_;
  std::optional<QString> selectedCategory_;
  QSet<QString> bookmarkedIds_;
  QStringList shownPopular_;
  QStringList shownRecent_;
  QVBoxLayout* dynamic_ = nullptr;
  QPointer<ModalOverlay> sheet_;
};

}  // namespace zk
