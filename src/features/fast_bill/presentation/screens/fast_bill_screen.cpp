/*
 * Draws the counter bill and passes the cashier's actions to the controller from
 * fastBillControllerProvider. The widgets hold no bill data: a click changes the controller, the
 * provider's listener calls render, and render builds the whole content again from the new state.
 * Picking, scanning, choosing a customer, saving and leaving are coroutines started with
 * fireAndForget. Those that go on working after a wait check an AsyncGuard first, since the screen
 * may be closed meanwhile. lastWide_ is set at the start of render and decides between a side
 * panel and a bottom panel.
 */
#include "features/fast_bill/presentation/screens/fast_bill_screen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/constants/product_units.h"
#include "core/constants/route_constants.h"
#include "core/localization/app_ui_copy.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/route_back_source.h"
#include "core/routing/feature_links.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/barcode_scan_button.h"
#include "core/widgets/bill_widgets.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/fast_bill/presentation/widgets/add_manual_item_dialog.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/routing/router.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// The payment list. The toolkit's own menu-like list paints its highlight in the palette's strong
// blue under the theme's dark text and opens too short for three rows of the field's font; as an
// ordinary list it takes the theme's list colours, and it opens as tall and wide as its rows.
class PaymentModeChoice : public QComboBox {
 public:
  // The combo's built-in delegate does not follow the ::item rules of a style sheet, while a
  // QStyledItemDelegate does, so the row height and padding below depend on it.
  explicit PaymentModeChoice(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new QStyledItemDelegate(this));
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"
                                 " QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 12px; }"));
  }

  // The list is polished first, because the row hints are right only once the style sheet has been
  // applied. Three rows of 34 with a frame of 1 on each side need 104 in height. The minimums are
  // set before the base call, which lays out and opens the popup.
  void showPopup() override {
    QAbstractItemView* list = view();
    list->ensurePolished();
    int rows = 0;
    for (int row = 0; row < count(); ++row) rows += list->sizeHintForRow(row);
    const int frame = 2 * list->frameWidth();
    list->setMinimumHeight(rows + frame);
    list->setMinimumWidth(std::max(width(), list->sizeHintForColumn(0) + frame));
    QComboBox::showPopup();
  }
};

constexpr char16_t kFastScanIcon = 0xe4f7;      // qr_code_scanner
constexpr char16_t kFastManualIcon = 0xe146;    // add_box
constexpr char16_t kFastBagIcon = 0xf1cc;       // shopping_bag
constexpr char16_t kFastCheckedIcon = 0xe86c;   // check_circle
constexpr char16_t kFastUncheckedIcon = 0xe836;  // radio_button_unchecked
const QColor kFastDarkBlue("#0A2540");

// The bill asks before it is thrown away; an empty one leaves at once.
class FastBillBackScope : public routing::PopScope {
 public:
  // The scope is a widget only so that it can live in the screen's widget tree; hidden, it shows
  // nothing.
  FastBillBackScope(std::function<void()> onBack, QWidget* parent) : PopScope(parent), onBack_(std::move(onBack)) {
    hide();
  }
  // Refusing here leaves the decision to the callback, which may have to wait for the cashier's
  // answer.
  bool canPopBySelf() const override { return false; }
  // Once the page has popped there is nothing left to ask, so the callback runs only for a back
  // that was held up.
  void onPopInvoked(bool didPop) override {
    if (!didPop && onBack_) onBack_();
  }

 private:
  std::function<void()> onBack_;
};

// The low three bytes of the name's hash become red, green and blue, so a name keeps its colour
// from one render to the next. A hash of 0x12345678 gives red 0x34, green 0x56 and blue 0x78; the
// top byte is not used.
QColor fastBillNameColor(const QString& name) {
  const auto hash = static_cast<quint32>(qHash(name));
  return QColor((hash >> 16) & 0xFF, (hash >> 8) & 0xFF, hash & 0xFF);
}

}  // namespace

// The listeners are set up before the first render, so that render already shows the defaults
// taken from the invoice settings.
FastBillScreen::FastBillScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("fastBillScreen"));
  setFocusPolicy(Qt::StrongFocus);
  controller_ = container_.read(fastBillControllerProvider);
  // The scope belongs to the screen as its child, so Qt deletes it with the screen and no pointer
  // is kept.
  new FastBillBackScope([this] { fireAndForget(handleBack(), QStringLiteral("Fast bill back")); }, this);
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);

  // Ctrl+S saves and stays here; Ctrl+P does the same work and then opens the print preview.
  auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
  save->setObjectName(QStringLiteral("fastBillSaveShortcut"));
  // Bound to the window while the screen shows, so a click in the sidebar or the top bar does not
  // take the shortcuts away.
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, [this] { fireAndForget(handleSave(false), QStringLiteral("Fast save")); });
  auto* print = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this);
  print->setObjectName(QStringLiteral("fastBillPrintShortcut"));
  print->setContext(Qt::WindowShortcut);
  connect(print, &QShortcut::activated, this, [this] { fireAndForget(handleSave(true), QStringLiteral("Fast print")); });

  // The controller is read again on each change because the provider may have made a new one. The
  // button handlers look at controller_ only when clicked, so they follow along.
  container_.listen(fastBillControllerProvider, this, [this](const FastBillState& state) {
    controller_ = container_.read(fastBillControllerProvider);
    render(state);
  });
  // New invoice settings give the next bill its defaults.
  container_.listen(billingInvoiceSettingsProvider, this, [this](const AsyncValue<InvoiceSettings>& value) {
    // Settings that are still loading or have failed give null here, and the controller keeps the
    // defaults it has. Fire::Immediately also passes on the value that is already there, so
    // settings loaded before the screen opened are not missed.
    if (const InvoiceSettings* s = value.valueOrNull()) controller_->updateDefaults(FastBillDefaults::fromSettings(*s));
  }, Fire::Immediately);
  render(controller_->state());
  // The screen is not visible yet inside its constructor, so the focus is asked for later, from
  // the event loop.
  QMetaObject::invokeMethod(this, [this] { setFocus(); }, Qt::QueuedConnection);
}

// Only a change between the wide and the narrow layout calls for a rebuild; without the comparison
// each step of a window drag would build the whole content again. render stores the new value,
// which ends the difference.
void FastBillScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (isWideLayout() != lastWide_) render(controller_->state());
}

void FastBillScreen::toastError(const QString& message) { showSnackBar(this, message, QColor("#D32F2F")); }
void FastBillScreen::toastSuccess(const QString& message) { showSnackBar(this, message, kFastDarkBlue); }

// Nothing of the old content is updated in place, so whatever has to survive a change must be in
// the state or in a member. The theme colours are read anew each time as well.
void FastBillScreen::render(const FastBillState& state) {
  const AppThemeExtension t = appThemeTokens();
  lastWide_ = isWideLayout();
  if (content_) {
    // A click on a line's button leaves the focus in the rows about to go; the screen takes it back
    // so Ctrl+S and Ctrl+P keep working.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && content_->isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
    root_->removeWidget(content_);
    // render can be running inside the click handler of a button in this very content, so the old
    // widgets may go only after control has returned to the event loop. Deleting them at once
    // would destroy the sender in the middle of its signal.
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("fastBillContent"));
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // App bar.
  auto* bar = new QFrame(content_);
  bar->setObjectName(QStringLiteral("fastBillBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#fastBillBar { background:%1; border-bottom:1px solid %2; }")
                         .arg(t.surface.name(), t.divider.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(20, 10, 12, 10);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(makeBillLabel(uiText("Fast Bill"), 20, 800, t.textPrimary, bar));
  titles->addWidget(makeBillLabel(uiText("Quick counter billing"), 12, 400, t.textSecondary, bar));
  barRow->addLayout(titles, 1);
  const bool gst = state.billType == QLatin1String("gst");
  auto* type = new QToolButton(bar);
  type->setObjectName(QStringLiteral("fastBillTypeButton"));
  type->setText(gst ? QStringLiteral("GST") : uiText("Non-GST"));
  type->setIcon(materialIcon(gst ? kFastCheckedIcon : kFastUncheckedIcon, 18, t.primary));
  type->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  type->setMinimumHeight(36);
  // The handler does not touch the button itself; the new text and icon come with the render that
  // the state change brings.
  connect(type, &QToolButton::clicked, this, [this] { controller_->toggleBillType(); });
  barRow->addWidget(type);
  auto* scan = new QToolButton(bar);
  scan->setObjectName(QStringLiteral("fastBillScanButton"));
  scan->setToolTip(uiText("Scan Barcode"));
  scan->setIcon(materialIcon(kFastScanIcon, 22, t.textPrimary));
  scan->setFixedSize(40, 40);
  connect(scan, &QToolButton::clicked, this, [this] { fireAndForget(scanBarcode(), QStringLiteral("Scan")); });
  barRow->addWidget(scan);
  auto* manual = new QToolButton(bar);
  manual->setObjectName(QStringLiteral("fastBillManualButton"));
  manual->setToolTip(uiText("Add Manual Item"));
  manual->setIcon(materialIcon(kFastManualIcon, 22, t.textPrimary));
  manual->setFixedSize(40, 40);
  connect(manual, &QToolButton::clicked, this, [this] { fireAndForget(addManualItem(), QStringLiteral("Manual")); });
  barRow->addWidget(manual);
  column->addWidget(bar);

  if (lastWide_) {
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildLines(state, content_), 1);
    auto* divider = new QFrame(content_);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(t.divider.name()));
    body->addWidget(divider);
    auto* panel = new QWidget(content_);
    panel->setObjectName(QStringLiteral("fastBillSummaryPanel"));
    // buildActionRow counts on this width: 400 less the layout margins of 16 on each side is its
    // 368.
    panel->setFixedWidth(400);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(16, 16, 16, 16);
    side->setSpacing(12);
    side->addWidget(makeBillLabel(uiText("Bill Summary"), 16, 700, t.textPrimary, panel));
    side->addWidget(buildSummary(state, panel));
    // The chip appears for a due bill only, since the customer is not used in the other modes.
    if (state.selectedPaymentMode == QLatin1String("credit")) side->addWidget(buildDueChip(state, panel));
    side->addStretch(1);
    side->addWidget(buildActionRow(state, panel));
    body->addWidget(panel);
    column->addLayout(body, 1);
  } else {
    column->addWidget(buildLines(state, content_), 1);
    auto* bottom = new QFrame(content_);
    bottom->setObjectName(QStringLiteral("fastBillBottomPanel"));
    bottom->setStyleSheet(QStringLiteral("QFrame#fastBillBottomPanel { background:%1; border-top:1px solid %2; }")
                              .arg(t.surface.name(), t.divider.name()));
    auto* panel = new QVBoxLayout(bottom);
    panel->setContentsMargins(16, 12, 16, 12);
    // The narrow layout shows the grand total alone instead of the breakdown of buildSummary. Both
    // give the amount the name fastBillGrandTotal, and one render builds only one of them.
    auto* total = new QHBoxLayout;
    total->addWidget(makeBillLabel(uiText("Grand Total"), 16, 800, t.textPrimary, bottom), 1);
    auto* amount = makeBillLabel(CurrencyUtils::format(state.grandTotal), 18, 800, t.textPrimary, bottom);
    amount->setObjectName(QStringLiteral("fastBillGrandTotal"));
    total->addWidget(amount);
    panel->addLayout(total);
    if (state.selectedPaymentMode == QLatin1String("credit")) panel->addWidget(buildDueChip(state, bottom));
    panel->addWidget(buildActionRow(state, bottom));
    column->addWidget(bottom);
  }
  root_->addWidget(content_);
}

QWidget* FastBillScreen::buildEmptyState(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("fastBillEmpty"));
  auto* column = new QVBoxLayout(box);
  // This stretch and the equal one at the end hold the group in the middle of the free height.
  column->addStretch(1);
  column->addWidget(makeBillIcon(MaterialIcons::receipt, 56, t.textSecondary, box), 0, Qt::AlignHCenter);
  auto* title = makeBillLabel(uiText("No items added"), 18, 700, t.textPrimary, box);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* text = makeBillLabel(uiText("Search, scan barcode, or add a manual item to start a fast bill."), 13, 400,
                             t.textSecondary, box);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* add = new AppButton(uiText("Add First Item"), [this] { fireAndForget(pickProducts(), QStringLiteral("Pick")); },
                            MaterialIcons::add, AppButtonVariant::primary, false, false, std::nullopt, std::nullopt, box);
  add->setObjectName(QStringLiteral("fastBillAddFirstItem"));
  column->addWidget(add, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return box;
}

// With no lines the empty state takes the place of the list, and with it the button to add
// products, so one of the two buttons is there in either case.
QWidget* FastBillScreen::buildLines(const FastBillState& state, QWidget* parent) {
  if (state.items.empty()) return buildEmptyState(parent);
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QStringLiteral("fastBillLines"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget below hands it over to the scroll area, which then
  // owns it.
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  // The one-row form needs room: at 1100 the side panel of 400 and the divider of 1 leave 699 for
  // the lines. Below that, or without the side panel, a line takes two rows.
  const bool full = lastWide_ && width() >= 1100;
  for (const BillItem& item : state.items) column->addWidget(buildLine(item, full, inner));
  auto* more = new AppButton(uiText("Add More Products"), [this] { fireAndForget(pickProducts(), QStringLiteral("Pick")); },
                             MaterialIcons::add, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt,
                             inner);
  more->setObjectName(QStringLiteral("fastBillAddMore"));
  column->addWidget(more, 0, Qt::AlignLeft);
  column->addStretch(1);
  scroll->setWidget(inner);
  return scroll;
}

// Builds the parts of the card once and then places them in one row or two, depending on full. The
// amounts come from the line as recalculate left it; nothing is worked out here.
QWidget* FastBillScreen::buildLine(const BillItem& item, bool full, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = makeBillCard(parent, 10);
  card->setObjectName(QStringLiteral("fastBillLine_") + item.productId);
  auto* outer = new QVBoxLayout(card);
  outer->setContentsMargins(12, 10, 12, 10);
  outer->setSpacing(6);
  auto* first = new QHBoxLayout;
  first->setSpacing(10);
  // Thumbnail: the cached product's picture, else a bag in the name's colour.
  const std::optional<Product> product = item.isManualItem ? std::nullopt : controller_->getProductFromCache(item.productId);
  // A line without a cached product, without a picture or with a picture address of only spaces
  // ends up with an empty string and gets the bag.
  const QString image = product ? product->imageUrl.value_or(QString()).trimmed() : QString();
  if (!image.isEmpty()) {
    auto* thumb = new StoredImage(container_.read(networkImageCacheProvider), kFastBagIcon, card);
    thumb->setFixedSize(42, 42);
    thumb->setCornerRadius(8);
    thumb->setSource(image);
    first->addWidget(thumb);
  } else {
    first->addWidget(makeBillIcon(kFastBagIcon, 42, fastBillNameColor(item.productName), card));
  }
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  auto* name = makeBillLabel(item.productName, 14, 700, t.textPrimary, card);
  name->setObjectName(QStringLiteral("fastBillLineName"));
  nameRow->addWidget(name);
  if (item.isManualItem) {
    auto* badge = makeBillLabel(uiText("Manual"), 10, 700, QColor("#15803D"), card);
    badge->setStyleSheet(QStringLiteral("color:#15803D; background:#DCFCE7; border-radius:6px; padding:1px 6px;"));
    nameRow->addWidget(badge);
  }
  nameRow->addStretch(1);
  names->addLayout(nameRow);
  // The code is shown only when the line has one.
  if (!item.hsnCode.value_or(QString()).isEmpty()) {
    names->addWidget(makeBillLabel(uiText("HSN: ") + *item.hsnCode, 11, 400, t.textSecondary, card));
  }
  first->addLayout(names, 1);

  auto* stepper = new QHBoxLayout;
  stepper->setSpacing(4);
  // The handlers keep their own copy of the id, because item refers to a line of the state that
  // the first click replaces.
  const QString id = item.productId;
  auto* minus = new QToolButton(card);
  minus->setObjectName(QStringLiteral("fastBillMinus"));
  minus->setText(QStringLiteral("−"));
  minus->setFixedSize(30, 30);
  // At a quantity of 1 this does nothing, as decreaseQty stops there; the remove button takes the
  // line out.
  connect(minus, &QToolButton::clicked, this, [this, id] { controller_->decreaseQty(id); });
  auto* qty = makeBillLabel(QString::number(item.quantity), 14, 700, t.textPrimary, card);
  qty->setObjectName(QStringLiteral("fastBillQty"));
  qty->setMinimumWidth(26);
  qty->setAlignment(Qt::AlignCenter);
  auto* plus = new QToolButton(card);
  plus->setObjectName(QStringLiteral("fastBillPlus"));
  plus->setText(QStringLiteral("+"));
  plus->setFixedSize(30, 30);
  connect(plus, &QToolButton::clicked, this, [this, id] { controller_->increaseQty(id); });
  stepper->addWidget(minus);
  stepper->addWidget(qty);
  stepper->addWidget(plus);
  stepper->addWidget(makeBillLabel(ProductUnits::shownFor(item.unit), 11, 400, t.textSecondary, card));

  auto* total = makeBillLabel(CurrencyUtils::format(item.lineTotal), 14, 800, t.textPrimary, card);
  total->setObjectName(QStringLiteral("fastBillLineTotal"));
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* remove = new QToolButton(card);
  remove->setObjectName(QStringLiteral("fastBillRemove"));
  remove->setIcon(materialIcon(MaterialIcons::deleteIcon, 20, t.error));
  remove->setAutoRaise(true);
  connect(remove, &QToolButton::clicked, this, [this, id] { controller_->removeItem(id); });

  // The stepper layout, the total and the remove button already exist at this point, so each of
  // the two forms has to place all three.
  if (full) {
    first->addLayout(stepper);
    auto* price = new QVBoxLayout;
    price->addWidget(makeBillLabel(CurrencyUtils::format(item.sellingPrice), 13, 600, t.textPrimary, card));
    price->addWidget(makeBillLabel(QStringLiteral("(") + CurrencyUtils::format(item.sellingPrice) + QStringLiteral("/") +
                                       ProductUnits::shownFor(item.unit) + QStringLiteral(")"),
                                   11, 400, t.textSecondary, card));
    first->addLayout(price);
    // A common minimum width keeps the amounts of different lines in one column.
    total->setMinimumWidth(100);
    first->addWidget(total);
    first->addWidget(remove);
    outer->addLayout(first);
    return card;
  }
  first->addWidget(remove);
  outer->addLayout(first);
  auto* second = new QHBoxLayout;
  // One text for the whole line, so each language keeps its own word order.
  second->addWidget(makeBillLabel(uiText("Price %1 per %2").arg(CurrencyUtils::format(item.sellingPrice),
                                                                  ProductUnits::shownFor(item.unit)),
                                  12, 400, t.textSecondary, card));
  second->addStretch(1);
  second->addLayout(stepper);
  second->addStretch(1);
  second->addWidget(makeBillLabel(uiText("Amount"), 12, 400, t.textSecondary, card));
  second->addWidget(total);
  outer->addLayout(second);
  return card;
}

// Rows that would say nothing are left out: a non-GST bill with no discount, tax or rounding shows
// just Subtotal and Grand Total.
QWidget* FastBillScreen::buildSummary(const FastBillState& state, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = makeBillCard(parent);
  card->setObjectName(QStringLiteral("fastBillSummary"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 12, 14, 12);
  // The bold form is used for the grand total only, which is why it also sets the object name.
  const auto line = [&](const char* label, double value, bool bold) {
    auto* row = new QHBoxLayout;
    row->addWidget(makeBillLabel(uiText(label), bold ? 16 : 13, bold ? 800 : 400, t.textPrimary, card), 1);
    auto* v = makeBillLabel(CurrencyUtils::format(value), bold ? 18 : 13, bold ? 800 : 600, t.textPrimary, card);
    if (bold) v->setObjectName(QStringLiteral("fastBillGrandTotal"));
    row->addWidget(v);
    column->addLayout(row);
  };
  line("Subtotal", state.subtotal, false);
  if (state.totalDiscount > 0) line("Discount", state.totalDiscount, false);
  // A GST bill shows its tax even at 0, so the cashier sees that it was counted; other bills show
  // the row only for an amount above 0.
  if (state.totalTax > 0 || state.billType == QLatin1String("gst")) line("Tax/GST", state.totalTax, false);
  // The test is for any value but 0, because rounding can go down as well as up.
  if (state.roundOff != 0) line("Round Off", state.roundOff, false);
  auto* rule = new QFrame(card);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background:%1;").arg(t.divider.name()));
  column->addWidget(rule);
  line("Grand Total", state.grandTotal, true);
  return card;
}

QWidget* FastBillScreen::buildDueChip(const FastBillState& state, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* chip = new QFrame(parent);
  chip->setObjectName(QStringLiteral("fastBillDueChip"));
  chip->setStyleSheet(QStringLiteral("QFrame#fastBillDueChip { background:#FFF7ED; border:1px solid #FDBA74; border-radius:10px; }"));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(12, 8, 8, 8);
  // An empty id counts as no customer, the same rule validateForSave applies, so the chip asks for
  // one exactly when the save would be refused for it.
  const bool has = state.selectedCustomerId && !state.selectedCustomerId->isEmpty();
  const QString text = has ? uiText("Due Customer: ") + state.selectedCustomerName.value_or(QString()) +
                                 QStringLiteral(" (") + state.selectedCustomerPhone.value_or(QString()) +
                                 QStringLiteral(")")
                           : uiText("Customer required for Due bill");
  auto* label = makeBillLabel(text, 13, 600, QColor("#C2410C"), chip);
  label->setObjectName(QStringLiteral("fastBillDueText"));
  row->addWidget(label, 1);
  auto* button = new AppButton(uiText(has ? "Change" : "Select"),
                               [this] { fireAndForget(selectDueCustomer(), QStringLiteral("Due customer")); }, 0,
                               AppButtonVariant::text, false, false, std::nullopt, std::nullopt, chip);
  button->setObjectName(QStringLiteral("fastBillDueSelect"));
  row->addWidget(button);
  (void)t;
  return chip;
}

// Builds the payment list and the two buttons, then arranges them by the width at hand. The whole
// row is made again on each render, so the chosen mode has to be set from the state.
QWidget* FastBillScreen::buildActionRow(const FastBillState& state, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* mode = new PaymentModeChoice(box);
  mode->setObjectName(QStringLiteral("fastBillPaymentMode"));
  // Each row carries the mode's code as its data, and the handler reads only that. The text can be
  // translated freely, and "credit" is shown as Due.
  mode->addItem(uiText("Cash"), QStringLiteral("cash"));
  mode->addItem(QStringLiteral("UPI"), QStringLiteral("upi"));
  mode->addItem(uiText("Due"), QStringLiteral("credit"));
  // findData gives -1 for a mode the list does not hold, and the first row is shown then.
  const int index = mode->findData(state.selectedPaymentMode);
  mode->setCurrentIndex(index < 0 ? 0 : index);
  mode->setMinimumHeight(44);
  // activated fires for a choice made by the user and not for setCurrentIndex, so filling the list
  // during a render never counts as a payment choice.
  connect(mode, &QComboBox::activated, this, [this, mode](int i) { onPaymentChoice(mode->itemData(i).toString()); });
  auto* clear = new AppButton(uiText("Clear"), [this] { controller_->clearBill(); }, 0, AppButtonVariant::secondary,
                              false, false, std::nullopt, std::nullopt, box);
  clear->setObjectName(QStringLiteral("fastBillClear"));
  clear->setEnabled(!state.items.empty());
  auto* save = new AppButton(uiText("Save & Print"), [this] { fireAndForget(handleSave(true), QStringLiteral("Save")); },
                             MaterialIcons::print, AppButtonVariant::primary, state.isLoading, false, std::nullopt,
                             std::nullopt, box);
  save->setObjectName(QStringLiteral("fastBillSavePrint"));
  // An incomplete bill leaves the button enabled, so that handleSave can say what is missing.
  save->setEnabled(!state.items.empty() && !state.isLoading);
  // Both figures are the panel width less margins of 16 on each side. The side panel with 368
  // therefore uses two rows. The bottom panel gets a single row from a screen width of 512, which
  // leaves 480; at 511 it uses two.
  const int available = lastWide_ ? 368 : width() - 32;
  if (available >= 480) {
    auto* row = new QHBoxLayout;
    row->addWidget(mode, 1);
    row->addWidget(clear);
    row->addWidget(save, 1);
    column->addLayout(row);
  } else {
    auto* row = new QHBoxLayout;
    row->addWidget(mode, 1);
    row->addWidget(clear, 1);
    column->addLayout(row);
    save->setMinimumHeight(50);
    column->addWidget(save);
  }
  return box;
}

// Due does not change the bill yet, because it needs a customer first; selectDueCustomer sets the
// mode after one is chosen. Any other mode is remembered, so that closing the picker has something
// to go back to.
void FastBillScreen::onPaymentChoice(const QString& mode) {
  if (mode == QLatin1String("credit")) {
    fireAndForget(selectDueCustomer(), QStringLiteral("Due customer"));
    return;
  }
  lastNonDueMode_ = mode;
  controller_->selectPaymentMode(mode);
}

// Serves the payment list, the chip's button and a save refused for lack of a customer. The picker
// is given the present customer's id.
QCoro::Task<void> FastBillScreen::selectDueCustomer() {
  const AsyncGuard guard(this);
  const std::optional<QString> before = controller_->state().selectedCustomerId;
  const std::optional<Customer> chosen = co_await showAppCustomerPicker(this, container_, before);
  // The screen may have been closed while the picker was open, and its members must not be used
  // then.
  if (!guard) co_return;
  if (chosen) {
    // The customer goes in before the mode, so the bill is not on credit without one in between.
    // This order works because selecting "credit" leaves the customer in place, while other modes
    // would drop it.
    controller_->selectCustomer(chosen->customerId, chosen->name, chosen->phone, chosen->address, chosen->gstin);
    controller_->selectPaymentMode(QStringLiteral("credit"));
    co_return;
  }
  // The picker was closed without a choice. A customer from before stays, and so does the due
  // bill; without one the bill goes back to the last mode that was not due.
  if (!before || before->isEmpty()) {
    controller_->selectPaymentMode(lastNonDueMode_);
    toastError(uiText("Customer is required for Due bills."));
  }
}

// Opens a dialog to enter the code. A closed dialog or a blank entry ends without a message.
QCoro::Task<void> FastBillScreen::scanBarcode() {
  const AsyncGuard guard(this);
  const std::optional<QString> code = co_await ManualBarcodeDialog::open(this);
  if (!guard || !code || code->trimmed().isEmpty()) co_return;
  // The local shared pointer keeps this controller alive through the lookup. It also makes sure
  // the message below is read from the controller that did the search, even if the listener has
  // put another one into controller_.
  auto controller = controller_;
  const bool found = co_await controller->addProductByBarcode(code->trimmed());
  if (!guard || found) co_return;
  toastError(controller->state().errorMessage.value_or(uiText("Product not found for this barcode.")));
}

// The dialog is told whether the bill is a GST bill as it opens. Nothing of the screen is used
// after the wait, so no guard is needed.
QCoro::Task<void> FastBillScreen::addManualItem() {
  const bool gst = controller_->state().billType == QLatin1String("gst");
  auto controller = controller_;
  // The callback holds the controller itself and not the screen, so it stays valid for as long as
  // the dialog keeps it.
  AddManualItemDialog::OnAdd onAdd = [controller](ManualItemInput input) { controller->addManualItem(input); };
  auto shown = AddManualItemDialog::show(this, gst, std::move(onAdd));
  co_await shown;
}

QCoro::Task<void> FastBillScreen::pickProducts() {
  const AsyncGuard guard(this);
  const std::optional<std::vector<Product>> chosen = co_await showAppProductPicker(this, container_);
  // Closing the picker gives no list at all, and the bill stays as it is.
  if (!guard || !chosen) co_return;
  // The products go in one by one, so one that is already in the bill, or is listed twice, raises
  // its quantity instead of making a second line.
  for (const Product& p : *chosen) controller_->addProduct(p);
}

// Checks the bill, saves it and reports the result; print decides only what follows a successful
// save.
QCoro::Task<void> FastBillScreen::handleSave(bool print) {
  const AsyncGuard guard(this);
  auto controller = controller_;
  // The disabled button does not cover the shortcuts, which come here directly, so a running save
  // or an empty bill is turned away here too.
  if (controller->state().isLoading || controller->state().items.empty()) co_return;
  // finalizeFastBill runs the same check, but doing it here first gives a code to act on without
  // starting a save: a missing due customer opens the picker straight after the message.
  const FastBillValidationResult check = controller->validateForSave();
  if (!check.isValid) {
    toastError(AppUiCopy::errorMessage(check.code, check.message));
    if (check.code == QLatin1String("customer_required_for_due")) {
      fireAndForget(selectDueCustomer(), QStringLiteral("Due customer"));
    }
    co_return;
  }
  // Stays empty unless the save succeeds, so it alone tells success from failure once the try
  // block is over. The error texts are copied out because the exception is gone by then.
  std::optional<Bill> saved;
  QString failureCode;
  QString failureMessage;
  try {
    saved = co_await controller->finalizeFastBill();
  } catch (const AppException& e) {
    failureCode = e.code().value_or(QString());
    failureMessage = e.message();
  } catch (const std::exception& e) {
    failureCode = QStringLiteral("unknown");
    failureMessage = QString::fromUtf8(e.what());
  }
  // If the screen was closed during the save, no message is shown and no page opened; the save
  // itself has already run to its end.
  if (!guard) co_return;
  if (!saved) {
    toastError(AppUiCopy::errorMessage(failureCode, failureMessage));
    co_return;
  }
  // The billing controller is made anew when it is next needed, so it does not go on with data
  // from before this invoice.
  container_.invalidate(billingControllerProvider);
  if (print) {
    // The id comes from the returned bill, because a successful save has already emptied the
    // controller.
    RouteBackSource::pushWithSource(this, RouteConstants::thermalPrintPreviewLocation(saved->billId));
  } else {
    toastSuccess(uiText("Fast Bill saved successfully."));
  }
}

// Runs for each back the scope holds up. An empty bill skips the question and leaves at once.
QCoro::Task<void> FastBillScreen::handleBack() {
  const AsyncGuard guard(this);
  if (!controller_->state().items.empty()) {
    const bool discard = co_await showConfirmationDialog(this, uiText("Discard changes?"),
                                                         uiText("You have unsaved changes. Do you want to leave this screen?"),
                                                         uiText("Discard"), uiText("Stay"), true);
    // Staying, or a screen that closed while the question was open, ends here with the bill
    // untouched.
    if (!guard || !discard) co_return;
    controller_->clearBill();
  }
  // The dashboard is the place to go when there is no earlier page to return to.
  AppBackNavigation::popOrGo(this, RouteConstants::dashboard);
}

}  // namespace zk
