// The page of a list screen that scrolls as one: the screen's own controls at
// the top (title, search, totals, tabs), then the body, which shows exactly
// one of a loading indicator, an empty message under its icon, or the rows,
// then a fixed space at the end.
#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace zk {

struct ListScreenLook {
  QString pageObjectName;  // empty: the page has none
  QMargins margins;
  int rowSpacing = 10;
  int endSpace = 16;
};

class ListScreenBody : public QWidget {
  Q_OBJECT
 public:
  // Fills `screen` with `scroll` and becomes the scrolled page.
  ListScreenBody(QScrollArea* scroll, const ListScreenLook& look, QWidget* screen);

  // The controls above the body, in the order they are added.
  void addControl(QWidget* control, Qt::Alignment alignment = {});
  void addControl(QLayout* control);

  // The parent of what the body shows.
  QWidget* rowsHost() const { return rows_; }
  // Removes what the body shows.
  void clear();
  void showLoading(QWidget* indicator);
  void showEmpty(QWidget* icon, QLabel* message);
  void addRow(QWidget* row);

  // A row by its object name, or null when it is not shown.
  QWidget* row(const QString& objectName) const;
  // The empty message, empty while it is not shown.
  QString emptyText() const;
  bool isShowingLoading() const { return loading_ != nullptr; }

  // The empty message of a filtered list: `none` when the search text is
  // blank, else `noMatch` followed by the text as typed in double quotes.
  static QString emptyMessage(const QString& typed, const QString& none, const QString& noMatch);

 private:
  QVBoxLayout* column_;
  QWidget* rows_;
  QVBoxLayout* rowsLayout_;
  int controls_ = 0;
  QLabel* empty_ = nullptr;
  QWidget* loading_ = nullptr;
};

}  // namespace zk
