// The footer of a client-side page of six cards: "Showing A to B of N
// orders", the previous and next arrows and the page numbers, with gaps
// when there are more than four pages.
#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

class OrdersPageFooter : public QWidget {
  Q_OBJECT
 public:
  static constexpr int pageSize = 6;

  // total: the number of rows counted; onPage: go to that page (from 1).
  OrdersPageFooter(int page, int pageCount, int rowsOnPage, int total, std::function<void(int)> onPage,
                   QWidget* parent = nullptr);

  // The numbers shown: every page up to four; otherwise 1, 2, 3, a gap and
  // the last, or 1, a gap, the current page, a gap and the last while the
  // current page lies from 4 to one before the last. A gap is none.
  static std::vector<std::optional<int>> pageButtons(int page, int pageCount);
  static QString showingText(int page, int rowsOnPage, int total);
  // At least one page; pages of six.
  static int pageCountFor(int total) { return std::max(1, (total + pageSize - 1) / pageSize); }

  QLabel* summary() const { return summary_; }

 private:
  QLabel* summary_;
};

}  // namespace zk
