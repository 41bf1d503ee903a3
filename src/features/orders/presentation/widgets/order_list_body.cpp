/*
 * Provides the scrolling column that order list screens fill, along with the helpers for their
 * figures and pages. A screen empties the column and adds the header, search row, tabs and list
 * end again in the order they should appear, while the search field is made once and placed anew
 * each time. Edits in that field reach the screen through two callbacks, one immediate and one
 * delayed. Paging works on the rows held by the controller: more are loaded until the wanted page
 * is filled, and the page is then cut out of them.
 */
#include "features/orders/presentation/widgets/order_list_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/layouts/responsive_scaffold.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/order_screen_banners.h"
#include "features/orders/presentation/widgets/order_ui.h"
#include "features/orders/presentation/widgets/orders_page_footer.h"
#include "platform/async/generation.h"

namespace zk {

// The search field is made here without a parent and gets its place in the column only through
// addSearchRow().
OrderListBody::OrderListBody(Search search) : searchSpec_(std::move(search)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);
  layout->setContentsMargins(24, 20, 24, 24);
  area_ = new QVBoxLayout;
  area_->setSpacing(14);
  layout->addLayout(area_);
  // The stretch sits below area_ and takes the spare height, so a short list stays at the top.
  layout->addStretch();
  scroll_->setWidget(inner);
  column->addWidget(scroll_);

  search_ = new QLineEdit;
  search_->setObjectName(searchSpec_.objectName);
  search_->setPlaceholderText(uiText(searchSpec_.hint));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(42);
  // textEdited reports the user's edits but not setText(), so text set by code starts no search.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString&) {
    if (searchSpec_.onEdited) searchSpec_.onEdited();
    // The text is read when the timer fires, not when it is set, so the search gets what the field
    // holds by then. The QPointer covers a timer that fires after this widget is gone. onEdited
    // may be left empty, but onSearch has to be set.
    searchTimer_ = defaultClock().singleShot(std::chrono::milliseconds(300), [self = QPointer<OrderListBody>(this)] {
      if (self) self->searchSpec_.onSearch(self->search_->text());
    });
  });
}

QWidget* OrderListBody::inPage(ProviderContainer& container) {
  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1280;
  // The container is captured by reference and must outlive the scaffold's use of this callback.
  options.topBanner = [&container] { return new SyncStatusBanner(container); };
  return new ResponsiveScaffold(this, options);
}

// The search field is named as the exception here, since addSearchRow() puts the same object back.
void OrderListBody::clear() { clearLayoutItems(area_, search_); }

void OrderListBody::addHeader(const QString& title, const QString& subtitle, const QString& titleObjectName,
                              QWidget* action) {
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* heading = orderLabel(uiText(title), 24, 800);
  heading->setObjectName(titleObjectName);
  titles->addWidget(heading);
  titles->addWidget(orderLabel(uiText(subtitle), 14, 400, appThemeTokens().textSecondary));
  header->addLayout(titles, 1);
  if (action) header->addWidget(action, 0, Qt::AlignTop);
  area_->addLayout(header);
}

// The toggle keeps no state of its own: a click only calls onToggle, and the label and icon change
// when the row is built again with the other figuresShown.
void OrderListBody::addSearchRow(bool figuresShown, const char* showLabel, const QString& toggleObjectName,
                                 std::function<void()> onToggle, QWidget* button) {
  auto* searchRow = new QHBoxLayout;
  search_->show();
  searchRow->addWidget(search_, 1);
  auto* toggle = new AppButton(figuresShown ? uiText("Hide") : uiText(showLabel), std::move(onToggle),
                               figuresShown ? OrderIcons::visibilityOff : OrderIcons::visibility,
                               AppButtonVariant::secondary);
  toggle->setObjectName(toggleObjectName);
  searchRow->addWidget(toggle);
  searchRow->addWidget(button);
  area_->addLayout(searchRow);
}

void OrderListBody::addStatusTabs(const std::vector<Tab>& tabs, const QString& objectNamePrefix,
                                  const std::optional<QString>& selectedStatus,
                                  const std::function<void(const std::optional<QString>&)>& onChosen) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  for (const Tab& tab : tabs) {
    auto* b = new QToolButton;
    b->setObjectName(objectNamePrefix + QString::fromLatin1(tab.label).remove(QLatin1Char(' ')));
    b->setText(uiText(tab.label));
    b->setCheckable(true);
    // Two empty optionals compare equal, so a tab without a status is the selected one while no
    // status is chosen.
    const bool selected = tab.status == selectedStatus;
    b->setChecked(selected);
    b->setStyleSheet(selected ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 16px; "
                                               "padding: 6px 14px; font-weight: 700; }")
                                    .arg(t.primary.name())
                              : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 16px; "
                                               "padding: 6px 14px; }")
                                    .arg(t.border.name()));
    const std::optional<QString> status = tab.status;
    // The status and the callback are captured by copy because the arguments are references that
    // may be gone by the time of a click. The style sheet is not touched by the click; the
    // highlight moves when the tabs are built again.
    connect(b, &QToolButton::clicked, this, [onChosen, status] { onChosen(status); });
    row->addWidget(b);
  }
  row->addStretch();
  area_->addLayout(row);
}

void OrderListBody::addListEnd(bool loadingMore, int page, int pageCount, int rowsOnPage, int total,
                               std::function<void(int)> onPage) {
  if (loadingMore) area_->addWidget(orderLabel(uiText("Loading..."), 13, 500, appThemeTokens().textSecondary));
  if (total > 0) area_->addWidget(new OrdersPageFooter(page, pageCount, rowsOnPage, total, std::move(onPage)));
}

void OrderListBody::scrollToTop() {
  // With no start value set, the animation begins wherever the scroll bar stands.
  auto* anim = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", scroll_);
  anim->setDuration(240);
  anim->setEasingCurve(QEasingCurve::OutCubic);
  anim->setEndValue(0);
  playAppAnimation(*anim, QAbstractAnimation::DeleteWhenStopped);
}

// Hands back the strip's layout through `row`, for the caller to add the cards to.
QWidget* OrderListBody::figureStrip(const QString& objectName, QHBoxLayout*& row) {
  auto* strip = new QWidget;
  strip->setObjectName(objectName);
  row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  return strip;
}

QWidget* OrderListBody::figureCard(const Figure& figure, int minimumWidth, const QMargins& margins) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new OrderCardFrame;
  card->setMinimumWidth(minimumWidth);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(margins);
  col->addWidget(orderLabel(uiText(figure.title), 12, 600, t.textSecondary));
  auto* value = orderLabel(figure.value, 22, 800);
  value->setObjectName(figure.objectName);
  if (!figure.tooltip.isEmpty()) value->setToolTip(figure.tooltip);
  col->addWidget(value);
  // The caption is dereferenced, so it must never be null; an empty one leaves the line out.
  if (*figure.caption) col->addWidget(orderLabel(uiText(figure.caption), 12, 400, t.textSecondary));
  return card;
}

// Pages count from 1. At six rows a page, page 3 starts at index 12, so 14 rows leave two on it; a
// page past the end comes back empty.
std::vector<Order> OrderListBody::pageOf(const std::vector<Order>& rows, int page) {
  const std::size_t size = static_cast<std::size_t>(OrdersPageFooter::pageSize);
  const std::size_t from = static_cast<std::size_t>(page - 1) * size;
  std::vector<Order> out;
  for (std::size_t i = from; i < rows.size() && out.size() < size; ++i) out.push_back(rows[i]);
  return out;
}

// Loads batch after batch until the visible orders reach the end of `page`: at six a page, page 3
// needs 18, so 10 visible rows lead to another load. It also stops when the state is busy, is
// already loading more or has no more rows, so true does not promise a full page. False means the
// owner is gone and the caller must not touch it.
QCoro::Task<bool> OrderListBody::loadForPage(const QObject* owner,
                                             std::function<std::shared_ptr<OrdersController>()> controller, int page,
                                             bool (*busy)(const OrdersState&)) {
  const AsyncGuard guard(owner);
  while (guard) {
    // The state is taken afresh each round because loadMore() changes it, and visible orders are
    // counted, so one batch may not be enough.
    const OrdersState s = controller()->state();
    if (busy(s) || s.isLoadingMore || !s.hasMore ||
        static_cast<int>(s.visibleOrders().size()) >= page * OrdersPageFooter::pageSize)
      break;
    auto more = controller()->loadMore();
    co_await more;
  }
  co_return static_cast<bool>(guard);
}

}  // namespace zk
