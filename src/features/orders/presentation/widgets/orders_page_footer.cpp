/*
 * Lays out a one-row pager whose widgets are built once, in the constructor, from the numbers
 * given. It stores no current page: a click only hands the target page to onPage, so showing
 * another page takes a new footer. pageButtons and showingText are static and depend on their
 * arguments alone.
 */
#include "features/orders/presentation/widgets/orders_page_footer.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/orders/presentation/widgets/order_ui.h"

namespace zk {

std::vector<std::optional<int>> OrdersPageFooter::pageButtons(int page, int pageCount) {
  std::vector<std::optional<int>> out;
  // A page count of 0 gives an empty list, so no number buttons at all.
  if (pageCount <= 4) {
    for (int i = 1; i <= pageCount; ++i) out.push_back(i);
    return out;
  }
  // Of 10 pages, page 5 gives 1, gap, 5, gap, 10. Pages 3 and 10 each fail one of the two tests
  // and give 1, 2, 3, gap, 10, which still holds the current page.
  if (page >= 4 && page < pageCount) return {1, std::nullopt, page, std::nullopt, pageCount};
  return {1, 2, 3, std::nullopt, pageCount};
}

QString OrdersPageFooter::showingText(int page, int rowsOnPage, int total) {
  // Page 3 with 3 rows of 15 reads 13 to 15: (3 - 1) * 6 + 1 = 13, then 13 + 3 - 1 = 15. A total
  // of 0 with no rows reads 0 to 0.
  const int first = total == 0 ? 0 : (page - 1) * pageSize + 1;
  const int last = rowsOnPage > 0 ? first + rowsOnPage - 1 : std::min(page * pageSize, total);
  return uiText("Showing ") + QString::number(first) + uiText(" to ") + QString::number(last) + uiText(" of ") +
         QString::number(total) + uiText(" orders");
}

OrdersPageFooter::OrdersPageFooter(int page, int pageCount, int rowsOnPage, int total, std::function<void(int)> onPage,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ordersPageFooter"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 8, 4, 8);
  const AppThemeExtension t = appThemeTokens();
  summary_ = orderLabel(showingText(page, rowsOnPage, total), 13, 500, t.textSecondary);
  summary_->setObjectName(QStringLiteral("ordersPageSummary"));
  row->addWidget(summary_);
  row->addStretch();
  // Capturing by reference is fine here because the lambda runs only inside the constructor; the
  // click handler within it outlives that and so copies onPage and target.
  auto arrow = [&](char16_t icon, int target, bool enabled, const char* name) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(materialIcon(icon, 20, enabled ? t.textPrimary : t.border));
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    connect(b, &QToolButton::clicked, this, [onPage, target] { onPage(target); });
    row->addWidget(b);
  };
  arrow(OrderIcons::chevronLeft, page - 1, page > 1, "previousPageButton");
  for (const std::optional<int>& n : pageButtons(page, pageCount)) {
    if (!n) {
      row->addWidget(orderLabel(QStringLiteral("..."), 13, 500, t.textSecondary));
      continue;
    }
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("pageButton_%1").arg(*n));
    b->setText(QString::number(*n));
    b->setCheckable(true);
    // The current page's button stays enabled, so onPage can be called with the page already
    // shown.
    b->setChecked(*n == page);
    b->setFixedSize(34, 34);
    b->setStyleSheet(*n == page ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 8px; "
                                                 "font-weight: 700; }")
                                      .arg(t.primary.name())
                                : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; }")
                                      .arg(t.border.name()));
    const int target = *n;
    connect(b, &QToolButton::clicked, this, [onPage, target] { onPage(target); });
    row->addWidget(b);
  }
  arrow(OrderIcons::chevronRight, page + 1, page < pageCount, "nextPageButton");
}

}  // namespace zk
