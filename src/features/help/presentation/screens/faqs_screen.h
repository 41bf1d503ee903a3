// The frequently asked questions: search, category chips, a sort, one
// expanded answer at a time with a helpful vote, bookmarks for the visit,
// and a contact-support sheet.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "platform/state/provider_container.h"

class QVBoxLayout;

namespace zk {

class FaqsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FaqsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // The ids of the questions on screen, in order (tests).
  const QStringList& shownIds() const { return shownIds_; }
  std::optional<QString> expandedId() const { return expandedFaqId_; }
  std::optional<int> voteOf(const QString& id) const;
  bool isBookmarked(const QString& id) const { return bookmarkedIds_.contains(id); }

  void setSortBy(const QString& sortBy);
  void selectCategory(const std::optional<QString>& category);
  void voteHelpful(const QString& id, bool helpful);
  void toggleBookmark(const QString& id);
  void toggleExpanded(const QString& id);
  void showContactSupportModal();

 private:
  void rebuild();

  QString searchQuery_;
  std::optional<QString> selectedCategory_;
  QString sortBy_ = QStringLiteral("Popular");
  std::optional<QString> expandedFaqId_ = QStringLiteral("1");
  QSet<QString> bookmarkedIds_;
  QHash<QString, int> helpfulVotes_;
  bool showAll_ = false;
  QStringList shownIds_;
  QVBoxLayout* dynamic_ = nullptr;
};

}  // namespace zk
