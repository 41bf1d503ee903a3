// The body the order lists share (the orders of one side of the trade and the
// retailer's purchase history): one scrolling column in the responsive page
// with the sync status banner, a search field that searches 300 ms after the
// last keystroke, and the parts each list lays out again on every rebuild:
// the header, the search row, figure cards, status tabs, pages of six and the
// end of the list.
#pragma once

#include <QLineEdit>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/orders/presentation/providers/orders_controller.h"
#include "platform/async/clock.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class ProviderContainer;

class OrderListBody : public QWidget {
  Q_OBJECT
 public:
  struct Search {
    QString objectName;
    QString hint;  // English
    std::function<void()> onEdited;                   // every keystroke
    std::function<void(const QString&)> onSearch;     // 300 ms after the last one
  };
  struct Tab {
    const char* label;  // English; the object name is the prefix and the label without spaces
    std::optional<QString> status;
  };
  struct Figure {
    const char* title;  // English
    QString value;
    QString objectName;
    QString tooltip;           // none when empty
    const char* caption = "";  // English; none when empty
  };

  explicit OrderListBody(Search search);

  // The responsive page (content at most 1280 wide) with the sync status banner, around this body.
  QWidget* inPage(ProviderContainer& container);

  QVBoxLayout* area() const { return area_; }
  QLineEdit* searchField() const { return search_; }
  QScrollArea* scroll() const { return scroll_; }

  // Removes everything laid out in the area; the search field is kept for the next search row.
  void clear();
  // The title and subtitle (English), with an action at their right when given.
  void addHeader(const QString& title, const QString& subtitle, const QString& titleObjectName, QWidget* action);
  // The search field, the toggle of the figures ("Hide" while they are shown, else `showLabel`) and a button.
  void addSearchRow(bool figuresShown, const char* showLabel, const QString& toggleObjectName,
                    std::function<void()> onToggle, QWidget* button);
  void addStatusTabs(const std::vector<Tab>& tabs, const QString& objectNamePrefix,
                     const std::optional<QString>& selected,
                     const std::function<void(const std::optional<QString>&)>& onChosen);
  // The progress line while a further page loads, and the page footer when there is a row to count.
  void addListEnd(bool loadingMore, int page, int pageCount, int rowsOnPage, int total,
                  std::function<void(int)> onPage);
  // Scrolls to the top in 240 ms with an ease-out curve.
  void scrollToTop();

  // A row of figure cards sharing the width; the row is given for the cards.
  static QWidget* figureStrip(const QString& objectName, QHBoxLayout*& row);
  static QWidget* figureCard(const Figure& figure, int minimumWidth, const QMargins& margins);

  // The rows of page `page` (from 1) in pages of six; none past the end.
  static std::vector<Order> pageOf(const std::vector<Order>& rows, int page);
  // Loads further pages until `page` can be filled, the list has no more, or
  // `busy` says the list must not load now; false when `owner` died meanwhile.
  static QCoro::Task<bool> loadForPage(const QObject* owner, std::function<std::shared_ptr<OrdersController>()> controller,
                                       int page, bool (*busy)(const OrdersState&));

 private:
  Search searchSpec_;
  QScrollArea* scroll_;
  QVBoxLayout* area_;
  QLineEdit* search_;
  TimerHandle searchTimer_;
};

}  // namespace zk
