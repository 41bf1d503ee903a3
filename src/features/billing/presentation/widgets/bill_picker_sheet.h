// The frame both pickers of the bill editor share: a bottom sheet 85 % of
// the window high with a title, a search field whose query follows the typing
// 300 ms after the last key, a filter button and a sort button with their
// menus, a heading with the count, the list of cards (or an empty message)
// and a bar with two buttons.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/async/clock.h"

namespace zk {

class AppButton;
class IconLabel;

// One card of a picker list: tappable, with a 22 by 22 check box at its end
// that fills while the card is selected.
class PickerCard : public QFrame {
  Q_OBJECT
 public:
  PickerCard(QWidget* content, bool selected, double selectedBorder, std::function<void()> onTap,
             QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool selected_;
  double selectedBorder_;
  std::function<void()> onTap_;
};

class BillPickerSheet : public QWidget {
  Q_OBJECT
 public:
  struct MenuEntry {
    QString label;
    QString value;
  };

  BillPickerSheet(const QString& title, const QString& subtitle, const QString& searchHint, char16_t emptyIcon,
                  const QString& emptyText, const QString& addNewLabel, Clock* clock, QWidget* parent = nullptr);

  // The search text trimmed and lower-cased as of the last debounce.
  const QString& query() const { return query_; }
  QLineEdit* searchField() const { return search_; }
  QLabel* heading() const { return heading_; }
  AppButton* addNewButton() const { return addNew_; }
  AppButton* confirmButton() const { return confirm_; }
  QWidget* filterButton() const { return filterButton_; }
  QWidget* sortButton() const { return sortButton_; }

  // 85 % of the window's height.
  QSize sizeHint() const override;

  // Opens the sheet as a bottom sheet over the window of `context` and
  // completes when it closes: true when a choice closed it
  // (finishWithChoice), false when it was dismissed.
  static QCoro::Task<bool> runAsBottomSheet(QWidget* context, BillPickerSheet* sheet);
  // Closes the sheet opened by runAsBottomSheet with a choice.
  void finishWithChoice();

 Q_SIGNALS:
  void closeRequested();

 protected:
  // Lists what the current query, filter and sort let through.
  virtual void rebuild() = 0;
  virtual std::vector<MenuEntry> filterEntries() const = 0;
  virtual std::vector<MenuEntry> sortEntries() const = 0;
  virtual void chooseFilter(const QString& value) = 0;
  virtual void chooseSort(const QString& value) = 0;
  // The radio-marked entry of the filter menu.
  virtual QString currentFilter() const = 0;

  // Replaces the list with the cards (none: the empty message).
  void setCards(const std::vector<QWidget*>& cards);
  void setHeadingText(const QString& text);
  void setSortButtonText(const QString& text);
  // Tints the filter button while a filter is chosen.
  void setFilterActive(bool active);
  // Pushes `location` for a result with the sheet out of the way, then shows
  // the sheet again; none without a router or when the page gave nothing.
  QCoro::Task<std::optional<std::any>> pushForResultFromSheet(QString location);
  void paintEvent(QPaintEvent*) override;

 private:
  void scheduleQuery();
  void openMenu(QWidget* anchor, const std::vector<MenuEntry>& entries, const QString& current,
                const std::function<void(const QString&)>& choose);

  Clock* clock_;
  QPointer<QWidget> navigationContext_;
  TimerHandle debounce_;
  QString query_;
  QLineEdit* search_;
  QWidget* filterButton_;
  IconLabel* filterIcon_;
  QWidget* filterDot_;
  QLabel* heading_;
  QWidget* sortButton_;
  QLabel* sortLabel_;
  QWidget* listHost_;
  QVBoxLayout* list_;
  QWidget* empty_;
  AppButton* addNew_;
  AppButton* confirm_;
};

}  // namespace zk
