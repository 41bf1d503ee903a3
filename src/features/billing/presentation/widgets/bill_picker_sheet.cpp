/*
 * Builds a picker's bottom sheet and leaves its data to a derived class. Typing, after a delay,
 * updates the stored query and calls rebuild(), which is expected to hand new cards to setCards();
 * menu picks go straight to chooseFilter() or chooseSort(). runAsBottomSheet() should open the
 * sheet, since it records the page used for navigation and places the sheet in the overlay that
 * finishWithChoice() and pushForResultFromSheet() look up as its parent. The overlay's result then
 * tells a choice from a dismissal.
 */
#include "features/billing/presentation/widgets/bill_picker_sheet.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

constexpr char16_t kSheetTuneIcon = 0xe429;
constexpr char16_t kSheetSortIcon = 0xe164;
constexpr char16_t kSheetAddIcon = 0xe145;

QString sheetCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

// A small square or pill that runs an action when pressed.
class SheetTapBox : public QFrame {
 public:
  explicit SheetTapBox(std::function<void()> onTap, QWidget* parent = nullptr) : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must land inside the box, so pressing and dragging off cancels the tap. An empty
    // callback is allowed.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// Selection is fixed when the card is built and has no setter, so showing a changed selection
// takes a new card, handed over through setCards().
PickerCard::PickerCard(QWidget* content, bool selected, double selectedBorder, std::function<void()> onTap,
                       QWidget* parent)
    : QFrame(parent), selected_(selected), selectedBorder_(selectedBorder), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  // The 44 on the right keeps the content clear of the painted check box. On an unselected card
  // 400 wide the content ends at 356 and the check box spans 364.5 to 386.5.
  row->setContentsMargins(12, 10, 44, 10);
  row->addWidget(content, 1);
  setMinimumHeight(68);
}

void PickerCard::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double border = selected_ ? selectedBorder_ : 1.0;
  // The pen is centred on the outline, so half its width comes off each side to keep the stroke
  // from being clipped. The bottom gives up 2 more, which is where the selected card's shadow,
  // shifted down by 2, shows.
  const QRectF box = QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 3);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(t.shadow, 0.10));
    p.drawRoundedRect(box.translated(0, 2), 12, 12);
  }
  p.setBrush(selected_ ? withOpacity(t.primary, 0.06) : t.surface);
  p.setPen(QPen(selected_ ? t.primary : t.divider, border));
  p.drawRoundedRect(box, 12, 12);
  const QRectF check(box.right() - 34, box.center().y() - 11, 22, 22);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.primary);
    p.drawRoundedRect(check, 6, 6);
    paintMaterialIcon(p, check, MaterialIcons::check, Qt::white, 16);
  } else {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(t.border, 1.5));
    p.drawRoundedRect(check.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  }
}

void PickerCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// A null clock means the default one. rebuild() is not called here, as it is pure virtual and the
// derived part does not exist yet; the first list has to be requested after construction.
BillPickerSheet::BillPickerSheet(const QString& title, const QString& subtitle, const QString& searchHint,
                                 char16_t emptyIcon, const QString& emptyText, const QString& addNewLabel,
                                 Clock* clock, QWidget* parent)
    : QWidget(parent), clock_(clock ? clock : &defaultClock()) {
  const AppThemeExtension t = appThemeTokens();
  setAttribute(Qt::WA_StyledBackground, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 16);
  column->setSpacing(12);

  auto* handle = new QFrame(this);
  handle->setFixedSize(44, 5);
  handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("pickerTitle"));
  titleLabel->setStyleSheet(QStringLiteral("font-size:20px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  auto* subtitleLabel = new QLabel(subtitle, this);
  subtitleLabel->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.textSecondary.name()));
  titles->addWidget(titleLabel);
  titles->addWidget(subtitleLabel);
  header->addLayout(titles, 1);
  auto* close = new AppButton(QString(), [this] { Q_EMIT closeRequested(); }, MaterialIcons::close,
                              AppButtonVariant::text);
  close->setObjectName(QStringLiteral("pickerClose"));
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);

  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(10);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("pickerSearch"));
  search_->setPlaceholderText(searchHint);
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->addAction(materialIcon(MaterialIcons::search, 20, t.textSecondary), QLineEdit::LeadingPosition);
  search_->setMinimumHeight(46);
  search_->setStyleSheet(QStringLiteral("QLineEdit { background:%1; border:1px solid %2; border-radius:12px; "
                                        "padding:0 10px; font-size:14px; color:%3; }"
                                        "QLineEdit:focus { border:1.5px solid %4; }")
                             .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name(), t.primary.name()));
  connect(search_, &QLineEdit::textChanged, this, [this] { scheduleQuery(); });
  searchRow->addWidget(search_, 1);

  auto* filter = new SheetTapBox([this] {
    openMenu(filterButton_, filterEntries(), currentFilter(), [this](const QString& v) { chooseFilter(v); });
  });
  filter->setObjectName(QStringLiteral("pickerFilter"));
  filter->setFixedSize(46, 46);
  auto* filterLayout = new QHBoxLayout(filter);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  filterIcon_ = new IconLabel(kSheetTuneIcon, 22, t.textSecondary, filter);
  filterLayout->addWidget(filterIcon_, 0, Qt::AlignCenter);
  filterDot_ = new QFrame(filter);
  filterDot_->setGeometry(34, 6, 7, 7);
  filterDot_->setStyleSheet(QStringLiteral("background:%1; border-radius:3px;").arg(t.primary.name()));
  filterButton_ = filter;
  searchRow->addWidget(filter);
  column->addLayout(searchRow);

  auto* headingRow = new QHBoxLayout;
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("pickerHeading"));
  heading_->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  headingRow->addWidget(heading_, 1);
  auto* sort = new SheetTapBox([this] {
    openMenu(sortButton_, sortEntries(), QString(), [this](const QString& v) { chooseSort(v); });
  });
  sort->setObjectName(QStringLiteral("pickerSort"));
  auto* sortLayout = new QHBoxLayout(sort);
  sortLayout->setContentsMargins(10, 4, 10, 4);
  sortLayout->setSpacing(4);
  sortLayout->addWidget(new IconLabel(kSheetSortIcon, 18, t.primary, sort));
  sortLabel_ = new QLabel(sheetCopy("Sort"), sort);
  sortLabel_->setObjectName(QStringLiteral("pickerSortLabel"));
  sortLabel_->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;").arg(t.primary.name()));
  sortLayout->addWidget(sortLabel_);
  sortButton_ = sort;
  headingRow->addWidget(sort);
  column->addLayout(headingRow);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("pickerList"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background:transparent; }"));
  listHost_ = new QWidget;
  listHost_->setStyleSheet(QStringLiteral("background:transparent;"));
  list_ = new QVBoxLayout(listHost_);
  list_->setContentsMargins(0, 0, 4, 0);
  list_->setSpacing(8);
  // This stretch stays the last item of the list: it pushes the cards to the top, and setCards()
  // counts on it being there.
  list_->addStretch(1);
  scroll->setWidget(listHost_);
  column->addWidget(scroll, 1);

  empty_ = new QWidget(this);
  empty_->setObjectName(QStringLiteral("pickerEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconLabel(emptyIcon, 56, t.textSecondary, empty_), 0, Qt::AlignHCenter);
  auto* emptyLabel = new QLabel(emptyText, empty_);
  emptyLabel->setStyleSheet(QStringLiteral("font-size:15px; color:%1;").arg(t.textSecondary.name()));
  emptyColumn->addWidget(emptyLabel, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  column->addWidget(empty_, 1);
  empty_->hide();

  auto* bar = new QHBoxLayout;
  bar->setSpacing(12);
  addNew_ = new AppButton(addNewLabel, {}, kSheetAddIcon, AppButtonVariant::secondary);
  addNew_->setObjectName(QStringLiteral("pickerAddNew"));
  confirm_ = new AppButton(QString(), {}, 0, AppButtonVariant::primary);
  confirm_->setObjectName(QStringLiteral("pickerConfirm"));
  bar->addWidget(addNew_, 1);
  bar->addWidget(confirm_, 1);
  column->addLayout(bar);
  setFilterActive(false);
}

QSize BillPickerSheet::sizeHint() const {
  const QWidget* host = parentWidget();
  // The parent is the overlay once the sheet is opened. The product is cut to a whole number: a
  // host 1001 high gives 850.
  const int height = host ? static_cast<int>(host->height() * 0.85) : 680;
  return {host ? host->width() : 1000, height};
}

void BillPickerSheet::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = rect();
  // The shape runs 24 past the bottom edge, so the lower rounded corners fall outside the widget
  // and only the top two show.
  path.addRoundedRect(r.adjusted(0, 0, 0, 24), 24, 24);
  p.fillPath(path, t.surface);
}

void BillPickerSheet::scheduleQuery() {
  QPointer<BillPickerSheet> self(this);
  // The field is read when the timer fires, not when the key is pressed. Until then query_ keeps
  // the earlier text, and a rebuild() for another reason still uses that.
  debounce_ = clock_->singleShot(std::chrono::milliseconds(300), [self] {
    // The sheet can be closed and destroyed during the 300 ms wait.
    if (!self) return;
    // Item text has to be lower-cased as well before it is compared with this query: Acme typed
    // with spaces around it is stored as acme.
    self->query_ = self->search_->text().trimmed().toLower();
    self->rebuild();
  });
}

void BillPickerSheet::openMenu(QWidget* anchor, const std::vector<MenuEntry>& entries, const QString& current,
                               const std::function<void(const QString&)>& choose) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pickerMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const MenuEntry& entry : entries) {
    QAction* action = menu->addAction(entry.label);
    // A null current value, as the sort button passes, gives a menu without marks; a value that
    // matches no entry leaves them all unchecked.
    if (!current.isNull()) {
      action->setCheckable(true);
      action->setChecked(entry.value == current);
    }
    // popup() below does not wait for the pick, and entries can be a temporary that ends with this
    // call, so the handler holds copies of the value and of choose.
    const QString value = entry.value;
    connect(action, &QAction::triggered, this, [choose, value] { choose(value); });
  }
  menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void BillPickerSheet::setCards(const std::vector<QWidget*>& cards) {
  // Stops at one item, the trailing stretch. takeAt() hands over the layout item but does not free
  // its widget, so the two are released separately.
  while (list_->count() > 1) {
    QLayoutItem* item = list_->takeAt(0);
    // A card's own tap can lead here, so its deletion waits for the event loop; deleting it at
    // once would destroy the object whose handler is still running.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  int at = 0;
  for (QWidget* card : cards) list_->insertWidget(at++, card);
  const bool none = cards.empty();
  empty_->setVisible(none);
  // The host's parent is the scroll area's viewport, and the next parent is the scroll area
  // itself. Hiding that, not the host, frees its space for the empty message.
  listHost_->parentWidget()->parentWidget()->setVisible(!none);
}

void BillPickerSheet::setHeadingText(const QString& text) { heading_->setText(text); }

void BillPickerSheet::setSortButtonText(const QString& text) { sortLabel_->setText(text); }

void BillPickerSheet::setFilterActive(bool active) {
  const AppThemeExtension t = appThemeTokens();
  // The id in the selector keeps border and fill off child frames such as the dot. HexArgb carries
  // the 10 % opacity; a plain name() would drop it and paint solid primary.
  filterButton_->setStyleSheet(
      QStringLiteral("QFrame#pickerFilter { background:%1; border:1px solid %2; border-radius:12px; }")
          .arg(active ? withOpacity(t.primary, 0.10).name(QColor::HexArgb) : t.inputFill.name(),
               active ? t.primary.name() : t.border.name()));
  filterIcon_->setIconColor(active ? t.primary : t.textSecondary);
  filterDot_->setVisible(active);
}

QCoro::Task<bool> BillPickerSheet::runAsBottomSheet(QWidget* context, BillPickerSheet* sheet) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  QPointer<ModalOverlay> guard(overlay);
  // The sheet lives in the window's overlay layer, outside the router's
  // view: its own navigation goes through the page that opened it.
  sheet->navigationContext_ = context;
  QObject::connect(sheet, &BillPickerSheet::closeRequested, overlay, [guard] {
    if (guard) guard->finish(-1);
  });
  overlay->setSurface(sheet);
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // Zero or above counts as a choice: finishWithChoice() sends 1, closeRequested() sends -1.
  co_return result >= 0;
}

void BillPickerSheet::finishWithChoice() {
  // Does nothing while the sheet's direct parent is not a ModalOverlay, as before
  // runAsBottomSheet().
  if (auto* overlay = qobject_cast<ModalOverlay*>(parentWidget())) overlay->finish(1);
}

QCoro::Task<std::optional<std::any>> BillPickerSheet::pushForResultFromSheet(QString location) {
  // navigationContext_ is a weak pointer: if the opening page is gone or was never set, the lookup
  // starts from the sheet itself.
  routing::Router* router = routing::Router::of(navigationContext_ ? navigationContext_.data() : this);
  if (!router) co_return std::nullopt;
  // The sheet's overlay covers the whole window, the pushed page included.
  QPointer<QWidget> layer = parentWidget();
  // Hidden only after a router was found, so the early return above does not leave the sheet
  // invisible.
  if (layer) layer->hide();
  std::optional<std::any> result = co_await router->pushForResult(location);
  // The overlay may be destroyed while the page is open, so the weak pointer is tested again. From
  // here on only locals are used, not members of the sheet.
  if (layer) {
    layer->show();
    layer->raise();
  }
  co_return result;
}

}  // namespace zk
