// The user guide: six step-by-step guides with search, categories, a sort,
// popular cards, a detail sheet whose steps can be ticked off, bookmarks for
// the visit and a contact-support sheet.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "platform/state/provider_container.h"

class QVBoxLayout;
class QLineEdit;

namespace zk {

struct GuideData;
class ModalOverlay;

class UserGuideScreen : public QWidget {
  Q_OBJECT
 public:
  explicit UserGuideScreen(ProviderContainer& container, QWidget* parent = nullptr);

  const QStringList& shownIds() const { return shownIds_; }
  std::optional<QString> selectedCategory() const { return selectedCategory_; }
  bool isBookmarked(const QString& id) const { return bookmarkedIds_.contains(id); }
  // The open detail sheet, or null.
  ModalOverlay* detailSheet() const;

  void setSortBy(const QString& sortBy);
  void tapCategory(const QString& key);
  void clearCategory();
  void viewAllGuides();
  void openGuideDetail(const GuideData& guide);
  void toggleBookmark(const QString& id);
  void showContactSupportModal();

 private:
  void rebuild();

  QString searchQuery_;
  std::optional<QString> selectedCategory_;
  QString sortBy_ = QStringLiteral("Popular");
  bool showAll_ = false;
  QSet<QString> bookmarkedIds_;
  QStringList shownIds_;
  QLineEdit* search_ = nullptr;
  QVBoxLayout* dynamic_ = nullptr;
  QPointer<ModalOverlay> detail_;
};

}  // namespace zk
