/*
 * Shows one product with its prices, metrics, description and stock ledger, and offers editing,
 * deleting and adjusting stock. Two listeners, one for the product and one for its movements,
 * store the latest value and call rebuild(), which throws the page away and builds a new one.
 * shown_ holds the last product received, so the page stays up during a reload, and the actions
 * read the product from it. An adjustment goes from the online check through the dialog to the
 * repository and then invalidates the providers, which brings the new data back through the
 * listeners.
 */
#include "features/inventory/presentation/screens/product_details_screen.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/product_units.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/inventory/presentation/widgets/delete_product_confirmation_dialog.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// Fixed colours for the stock status chip and the ledger amounts; they do not follow the theme.
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kOrange(0xF5, 0x9E, 0x0B);

// Only these three types take stock away. Any other type, including one not known here, is shown
// in the ledger as incoming, with a plus sign and in green.
bool isOutgoing(const QString& type) {
  return type == QLatin1String("sale") || type == QLatin1String("manual_remove") || type == QLatin1String("damaged");
}

// Turns a code such as "manual_add" into "MANUAL ADD". The copy is needed because replace()
// changes the string in place. Callers pass the result through uiText().
QString movementTitle(const QString& type) { return QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper(); }

// A missing value, an empty one and one of spaces only all give the dash; "  AB1 " gives "AB1".
QString textOrDash(const std::optional<QString>& text, const QString& dash) {
  const QString trimmed = text.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? dash : trimmed;
}

QWidget* hairline(Qt::Orientation orientation, QWidget* parent) {
  auto* line = new QFrame(parent);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  line->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(appThemeTokens().divider.name()));
  return line;
}

// A word-wrapped label cut with an ellipsis after a number of lines (0: none).
class ClampedLabel : public QLabel {
 public:
  ClampedLabel(QString text, int maxLines, QWidget* parent) : QLabel(parent), full_(std::move(text)), lines_(maxLines) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // The width hint is ignored so that a long text cannot force the row wider; the layout decides
    // the width and refit() cuts the text to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    refit();
  }
  void setMaxLines(int lines) {
    lines_ = lines;
    refit();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    refit();
  }

 private:
  // Lays the full text out at the current width and counts lines to find where to cut. It starts
  // from full_ each time and not from the text on show, so a label that grows wider gets its words
  // back.
  void refit() {
    // Keeps the layout from working with a tiny or zero width before the label has been given its
    // real size.
    const int w = std::max(60, width());
    // Zero lifts the limit; the "Read More" button uses this to open the description.
    if (lines_ <= 0) {
      setText(full_);
      return;
    }
    QTextLayout layout(full_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int end = 0;
    int count = 0;
    bool more = false;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(w);
      // Reached with a line beyond the last one allowed: with a limit of 3, the fourth line sets
      // more, while end still marks the end of the third. A text of exactly 3 lines runs out of
      // lines first and is left whole.
      if (count == lines_) {
        more = true;
        break;
      }
      end = line.textStart() + line.textLength();
      ++count;
    }
    layout.endLayout();
    if (!more) {
      setText(full_);
      return;
    }
    // Room for the ellipsis at the end of the last line kept.
    const QString kept = full_.left(std::max(0, end - 2)).trimmed();
    setText(kept + QStringLiteral("…"));
  }

  QString full_;
  int lines_;
};

// One text of a stock movement row, with the "Stock shift" line.
QString movementSubtitle(const StockMovement& m) {
  // A fall from 5 to 3 reads "Stock shift: 5 ➡ 3". Notes, when there are any, follow on a second
  // line.
  QString text = uiText("Stock shift: ") + QString::number(m.previousStock) + QStringLiteral(" ➡ ") +
                 QString::number(m.newStock);
  const QString notes = m.notes.value_or(QString());
  if (!notes.isEmpty()) text += QLatin1Char('\n') + uiText("Notes: ") + notes;
  return text;
}

// The one-column dialog of a manual stock movement.
class StockAdjustmentDialog : public QWidget {
 public:
  // onClose is called with an input after a valid Save and with nothing after Cancel. The dialog
  // does not close itself; that is up to the callback.
  explicit StockAdjustmentDialog(std::function<void(std::optional<StockAdjustmentInput>)> onClose)
      : onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("stockAdjustmentDialog"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    column->addWidget(makeInventoryLabel(uiText("Adjust stock"), 20, 700, false, this));
    column->addSpacing(4);
    column->addWidget(makeInventoryLabel(uiText("Movement type"), 13, 600, true, this));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("stockAdjustmentType"));
    type_->setMinimumHeight(44);
    // The list shows the translated title but carries the raw code as item data, which is what
    // submit() reads. Translating the titles therefore does not touch the stored type.
    for (const QString& code : StockMovementTypes::all()) type_->addItem(uiText(movementTitle(code)), code);
    // Looked up by code, so the default does not depend on the order of the types.
    type_->setCurrentIndex(type_->findData(StockMovementTypes::manualAdd));
    column->addWidget(type_);
    column->addWidget(makeInventoryLabel(uiText("Quantity"), 13, 600, true, this));
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName(QStringLiteral("stockAdjustmentQuantity"));
    quantity_->setMinimumHeight(44);
    quantity_->setInputMethodHints(Qt::ImhDigitsOnly);
    // An empty field or a plain 0 can get past a digits filter, so submit() still checks the
    // range.
    bindInputFormatters(quantity_, FieldInputFormatters::digitsOnly(6));
    column->addWidget(quantity_);
    column->addWidget(makeInventoryLabel(uiText("Notes"), 13, 600, true, this));
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("stockAdjustmentNotes"));
    notes_->setFixedHeight(64);
    bindInputFormatters(notes_, FieldInputFormatters::maxLength(500));
    column->addWidget(notes_);
    column->addSpacing(6);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new AppButton(uiText("Cancel"), [this] { onClose_(std::nullopt); }, 0, AppButtonVariant::text);
    cancel->setObjectName(QStringLiteral("stockAdjustmentCancel"));
    cancel->setButtonHeight(42);
    auto* save = new AppButton(uiText("Save"), [this] { submit(); }, 0, AppButtonVariant::primary);
    save->setObjectName(QStringLiteral("stockAdjustmentSave"));
    save->setButtonHeight(42);
    actions->addWidget(cancel);
    actions->addWidget(save);
    // The two buttons were made without a parent; adding their row to the dialog's column gives
    // them one.
    column->addLayout(actions);
  }

  // Checks the quantity first and the notes only if it passed, so one message is shown at a time.
  // On a failure onClose_ is not called, so the dialog stays open with what was typed.
  void submit() {
    const QString quantityText = quantity_->text();
    const QString notes = notes_->toPlainText();
    // An engaged result is the error message; an empty one means the value is valid.
    ValidationResult message = Validators::intRange(quantityText, QStringLiteral("Quantity"), 1, 999999, true);
    if (!message) message = Validators::textLength(notes, QStringLiteral("Notes"), 500);
    if (message) {
      showSnackBar(this, uiText(*message), appThemeTokens().error);
      return;
    }
    StockAdjustmentInput input;
    input.type = type_->currentData().toString();
    // The range check has already passed, so the conversion does not meet an empty field. "007"
    // becomes 7.
    input.quantity = quantityText.trimmed().toLongLong();
    // Notes made of blanks only are left unset and not stored as an empty text.
    if (!notes.trimmed().isEmpty()) input.notes = notes.trimmed();
    onClose_(input);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, appThemeTokens().surface);
  }

 private:
  std::function<void(std::optional<StockAdjustmentInput>)> onClose_;
  QComboBox* type_;
  QLineEdit* quantity_;
  QPlainTextEdit* notes_;
};

// Shows the dialog over context and waits for it to close. The callback puts the input into result
// and finishes with 1, or with 0 when there is none; any answer other than 1 is treated as a
// cancel.
QCoro::Task<std::optional<StockAdjustmentInput>> openStockAdjustmentDialog(QWidget* context) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  // Held by both the dialog's callback and this coroutine, so it stays valid whichever of them
  // goes first.
  auto result = std::make_shared<std::optional<StockAdjustmentInput>>();
  auto* dialog = new StockAdjustmentDialog([overlay, result](std::optional<StockAdjustmentInput> input) {
    *result = std::move(input);
    // result has to be filled before this call, because the coroutine reads it as soon as it
    // resumes.
    overlay->finish(*result ? 1 : 0);
  });
  overlay->setSurface(dialog);
  overlay->open();
  const int answer = co_await overlay->waitForResult();
  if (answer != 1) co_return std::nullopt;
  co_return *result;
}

// A card button of the action row: an icon above a label.
class ActionCard : public QWidget {
 public:
  // enabled is kept as a flag of the card's own and not passed to QWidget::setEnabled(). The card
  // still gets mouse events when disabled, so mouseReleaseEvent() has to test the flag.
  ActionCard(char16_t icon, QString label, QColor color, bool enabled, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), icon_(icon), label_(std::move(label)), color_(color), enabled_(enabled), onTap_(std::move(onTap)) {
    setFixedHeight(86);
    setCursor(enabled_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a pixel so that the 1-pixel border lies on whole pixels inside the widget
    // and is not cut at its edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, t.surface);
    p.setPen(QPen(t.border, 1));
    p.drawPath(path);
    const QColor c = enabled_ ? color_ : t.textSecondary;
    paintMaterialIcon(p, QRectF(0, 14, width(), 30), icon_, c, 26);
    p.setPen(enabled_ ? t.textPrimary : t.textSecondary);
    p.setFont(AppTheme::font(13, 600));
    p.drawText(QRectF(4, 50, width() - 8, 24), Qt::AlignCenter, label_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Fires on release inside the card, so a press can be called off by dragging out before
    // letting go.
    if (e->button() == Qt::LeftButton && enabled_ && onTap_ && rect().contains(e->position().toPoint())) onTap_();
  }

 private:
  char16_t icon_;
  QString label_;
  QColor color_;
  bool enabled_;
  std::function<void()> onTap_;
};

// Copies the outline of the loaded page with shimmer boxes: summary, metrics, information,
// description, heading and one ledger row. It needs no product data.
QWidget* detailsSkeleton() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("productDetailsLoading"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  QVBoxLayout* body = nullptr;
  QFrame* summary = makeInventoryCard(page, &body);
  auto* row = new QHBoxLayout;
  row->addWidget(new ShimmerBox(110, 120, 12, summary));
  auto* bars = new QVBoxLayout;
  for (int w : {220, 90, 160, 140, 150}) bars->addWidget(new ShimmerBox(w, 14, 6, summary));
  row->addLayout(bars);
  row->addStretch(1);
  body->addLayout(row);
  column->addWidget(summary);
  // makeInventoryCard() points body at the new card's layout, so the summary card has to be filled
  // before this line.
  QFrame* metrics = makeInventoryCard(page, &body);
  auto* metricRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) metricRow->addWidget(new ShimmerBox(std::nullopt, 64, 10, metrics));
  body->addLayout(metricRow);
  column->addWidget(metrics);
  QFrame* info = makeInventoryCard(page, &body);
  body->addWidget(new ShimmerBox(160, 16, 6, info));
  for (int i = 0; i < 3; ++i) body->addWidget(new ShimmerBox(std::nullopt, 14, 6, info));
  column->addWidget(info);
  for (int w : {360, 300}) column->addWidget(new ShimmerBox(w, 12, 6, page));
  column->addWidget(new ShimmerBox(200, 18, 6, page));
  column->addWidget(new ShimmerBox(std::nullopt, 56, 12, page));
  column->addStretch(1);
  return page;
}

}  // namespace

// Zero is tested first, so a product with no stock is out of stock even when its alert level is 0.
// With an alert level of 5, a stock of 6 is "In Stock", 5 is "Low Stock" and 0 is "Out of Stock".
// buildSummaryCard() picks its colour by comparing these exact texts.
QString ProductDetailsScreen::stockStatusLabel(const Product& product) {
  if (product.currentStock == 0) return QStringLiteral("Out of Stock");
  if (product.currentStock > product.minimumStockAlert) return QStringLiteral("In Stock");
  return QStringLiteral("Low Stock");
}

// Adds up sales only: sales of 3 and 2 next to 1 damaged give 5.
std::int64_t ProductDetailsScreen::totalSold(const std::vector<StockMovement>& movements) {
  std::int64_t sum = 0;
  for (const StockMovement& m : movements)
    if (m.type == StockMovementTypes::sale) sum += m.quantity;
  return sum;
}

ProductDetailsScreen::ProductDetailsScreen(ProviderContainer& container, QString productId, QWidget* parent)
    : QWidget(parent), container_(container), productId_(std::move(productId)) {
  setObjectName(QStringLiteral("productDetailsScreen"));
  setFocusPolicy(Qt::StrongFocus);
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this widget, so the background is not passed on to its children.
  setStyleSheet(QStringLiteral("QWidget#productDetailsScreen { background:%1; }").arg(appThemeTokens().background.name()));
  new BackPressScope(RouteConstants::inventory, this);
  // Has to exist before the listeners are added, because they call rebuild(), which puts the page
  // into it.
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  images_ = container_.read(networkImageCacheProvider);
  // If a provider cannot be set up, the message is kept in unavailable_ and the page shows it in
  // place of the product.
  try {
    container_.listen(
        selectedProductProvider(productId_), this,
        [this](const AsyncValue<std::optional<Product>>& value) {
          product_ = value;
          rebuild();
        },
        Fire::Immediately);
    container_.listen(
        stockMovementsProvider(productId_), this,
        [this](const AsyncValue<std::vector<StockMovement>>& value) {
          movements_ = value;
          rebuild();
        },
        Fire::Immediately);
    container_.read(selectedProductProvider(productId_));
  } catch (...) {
    unavailable_ = ErrorHandler::handle(std::current_exception()).message;
  }
  // Draws the page once more after the try block. When setup failed, this is the call that brings
  // unavailable_ to the screen, since it was set after any earlier rebuild().
  rebuild();
}

// Replaces the whole page from product_, movements_, shown_ and unavailable_. What shows is, in
// order of precedence: the setup error, a load error with no product to show, the product, the
// notice that it is gone, or the skeleton. The scroll position is read from the old page before
// that page is let go.
void ProductDetailsScreen::rebuild() {
  int scrollPosition = 0;
  if (scroll_) scrollPosition = scroll_->verticalScrollBar()->value();
  if (page_) {
    root_->removeWidget(page_);
    // Hidden at once but deleted later, because this can run inside a signal sent by one of the
    // page's own buttons.
    page_->hide();
    page_->deleteLater();
  }
  QWidget* page = nullptr;
  // There are two levels of absence here. A null pointer means no value has come yet and leaves
  // shown_ as it was; a value that is itself empty means there is no such product, and it clears
  // shown_.
  if (const auto* value = product_.valueOrNull()) {
    shown_ = *value;
  } else if (!shown_ && product_.hasError()) {
    page = new AppErrorView(ErrorHandler::handle(product_.error()).message, [this] {
      // Retry drops the provider's result; the listener then rebuilds the page when a new one
      // arrives.
      container_.invalidate(selectedProductProvider(productId_));
    });
  }
  if (unavailable_) {
    page = new AppErrorView(*unavailable_);
  } else if (!page) {
    if (shown_) {
      // Also taken after an error, provided a product was shown before: old data is preferred to
      // an error page.
      page = buildLoadedPage(*shown_);
    } else if (product_.hasValue()) {
      // The product is gone: deleted here or on another device.
      page = new QWidget;
      page->setObjectName(QStringLiteral("productUnavailable"));
      auto* outer = new QVBoxLayout(page);
      auto* box = new QWidget(page);
      box->setMaximumWidth(420);
      auto* column = new QVBoxLayout(box);
      column->setSpacing(12);
      const AppThemeExtension t = appThemeTokens();
      auto* icon = new IconLabel(MaterialIcons::inventory2, 36, t.error, box);
      icon->setFixedSize(72, 72);
      icon->setAlignment(Qt::AlignCenter);
      icon->setStyleSheet(QStringLiteral("background:%1; border-radius:16px;").arg(withOpacity(t.error, 0.1).name(QColor::HexArgb)));
      column->addWidget(icon, 0, Qt::AlignHCenter);
      auto* title = makeInventoryLabel(uiText("Product no longer available"), 20, 700, false, box);
      title->setAlignment(Qt::AlignCenter);
      column->addWidget(title);
      auto* line = makeInventoryLabel(uiText("This product may have been deleted on another device."), 14, 400, true, box);
      line->setAlignment(Qt::AlignCenter);
      line->setWordWrap(true);
      column->addWidget(line);
      QPointer<ProductDetailsScreen> self(this);
      auto* back = new AppButton(uiText("Back to Inventory"), [self] {
        if (!self) return;
        // The router is looked up when the button is pressed, and nothing happens if none is
        // found.
        if (auto* router = routing::Router::of(self)) router->go(RouteConstants::inventory);
      }, MaterialIcons::arrowBack, AppButtonVariant::primary, false, true);
      back->setObjectName(QStringLiteral("backToInventory"));
      column->addWidget(back);
      outer->addStretch(1);
      outer->addWidget(box, 0, Qt::AlignHCenter);
      outer->addStretch(1);
    } else {
      // No product, no value and no error: the first load is still running.
      page = detailsSkeleton();
    }
  }
  page_ = page;
  root_->addWidget(page);
  if (scroll_) scroll_->verticalScrollBar()->setValue(scrollPosition);
}

// Builds the scrolling page from top to bottom. It also points scroll_ and ledgerHeading_ at the
// new widgets, which scrollToLedger() depends on, so a different page layout has to keep setting
// both.
QWidget* ProductDetailsScreen::buildLoadedPage(const Product& product) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("productDetailsScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("productDetailsContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(16);
  column->addWidget(buildSummaryCard(product, content));
  column->addWidget(buildMetricsCard(product, content));
  column->addWidget(buildInformationCard(product, content));
  column->addWidget(buildDescriptionCard(product, content));
  column->addWidget(buildActionRow(product, content));
  column->addSpacing(8);
  auto* heading = makeInventoryLabel(uiText("Stock Movement Ledger"), 18, 700, false, content);
  heading->setObjectName(QStringLiteral("stockLedgerHeading"));
  ledgerHeading_ = heading;
  column->addWidget(heading);
  column->addWidget(buildLedger(content));
  column->addStretch(1);
  // The scroll area takes ownership of the content, which is why content is made without a parent.
  scroll->setWidget(content);
  scroll_ = scroll;
  return scroll;
}

QWidget* ProductDetailsScreen::buildSummaryCard(const Product& product, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* body = nullptr;
  QFrame* card = makeInventoryCard(parent, &body);
  card->setObjectName(QStringLiteral("productSummaryCard"));
  // Limited to this frame by name; a bare rule would put the border around the labels inside as
  // well.
  card->setStyleSheet(QStringLiteral("QFrame#productSummaryCard { background:%1; border:1px solid %2; border-radius:12px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  auto* pictureBox = new QWidget(card);
  pictureBox->setFixedSize(110, 120);
  auto* picture = new StoredImage(images_, MaterialIcons::inventory2, pictureBox);
  picture->setObjectName(QStringLiteral("productDetailsImage"));
  picture->setGeometry(0, 0, 110, 120);
  picture->setCornerRadius(12);
  picture->setSource(product.imageUrl.value_or(QString()).trimmed());
  auto* unit = new QLabel(ProductUnits::badgeFor(product.unit), pictureBox);
  unit->setObjectName(QStringLiteral("productUnitBadge"));
  unit->setFont(AppTheme::font(10, 700));
  unit->setStyleSheet(QStringLiteral("background:#1F2937; color:white; border-radius:6px; padding:2px 6px;"));
  // The badge must have its final size before it is placed. A badge of 40 by 20 goes to x = 64, y
  // = 94, which leaves 6 pixels to the right and lower edges of the 110 by 120 picture.
  unit->adjustSize();
  unit->move(110 - unit->width() - 6, 120 - unit->height() - 6);
  top->addWidget(pictureBox, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  auto* nameRow = new QHBoxLayout;
  // Cut after two lines, so a long name does not push the rest of the card down.
  auto* name = new ClampedLabel(product.name, 2, card);
  name->setObjectName(QStringLiteral("productDetailsName"));
  name->setFont(AppTheme::font(20, 700));
  name->setStyleSheet(QStringLiteral("color:%1;").arg(t.textPrimary.name()));
  nameRow->addWidget(name, 1);
  auto* menuButton = new QToolButton(card);
  menuButton->setObjectName(QStringLiteral("productDetailsMenu"));
  menuButton->setIcon(materialIcon(MaterialIcons::moreVert, 20, t.textSecondary));
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // The button is made the parent because setMenu() does not take ownership; the menu then goes
  // away with the page at the next rebuild.
  auto* menu = new QMenu(menuButton);
  QAction* edit = menu->addAction(materialIcon(MaterialIcons::edit, 18, t.textPrimary), uiText("Edit Product"));
  edit->setObjectName(QStringLiteral("productDetailsEdit"));
  connect(edit, &QAction::triggered, this, [this] { fireAndForget(openEditProduct(), QStringLiteral("Edit product")); });
  QAction* remove = menu->addAction(materialIcon(MaterialIcons::deleteIcon, 18, t.error), uiText("Delete"));
  remove->setObjectName(QStringLiteral("productDetailsDelete"));
  connect(remove, &QAction::triggered, this, [this] { fireAndForget(confirmDelete(), QStringLiteral("Delete product")); });
  menuButton->setMenu(menu);
  nameRow->addWidget(menuButton, 0, Qt::AlignTop);
  right->addLayout(nameRow);

  const QString status = stockStatusLabel(product);
  // Compared before translation; uiText() is applied only to the text on the chip.
  const QColor statusColor = status == QLatin1String("Out of Stock") ? kRed
                             : status == QLatin1String("In Stock")   ? kGreen
                                                                     : kOrange;
  auto* chip = new QLabel(uiText(status), card);
  chip->setObjectName(QStringLiteral("productStockStatus"));
  chip->setFont(AppTheme::font(12, 700));
  chip->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:10px; padding:3px 10px;")
                          .arg(statusColor.name(), withOpacity(statusColor, 0.12).name(QColor::HexArgb)));
  right->addWidget(chip, 0, Qt::AlignLeft);
  // Captures by reference and is used only within this call. The label column has a fixed width of
  // 96 so that the values line up under each other.
  const auto miniRow = [&](const char* label, const QString& value, const char* objectName) {
    auto* row = new QHBoxLayout;
    auto* l = makeInventoryLabel(uiText(label), 13, 500, true, card);
    l->setFixedWidth(96);
    row->addWidget(l);
    auto* v = makeInventoryLabel(value, 13, 600, false, card);
    v->setObjectName(QString::fromLatin1(objectName));
    row->addWidget(v, 1);
    right->addLayout(row);
  };
  miniRow("SKU", textOrDash(product.sku, QStringLiteral("-")), "productSummarySku");
  miniRow("Category", uiText(ProductCategories::labelFor(product.category)), "productSummaryCategory");
  // Products carry no HSN code of their own.
  miniRow("HSN Code", QStringLiteral("-"), "productSummaryHsn");
  right->addStretch(1);
  top->addLayout(right, 1);
  body->addLayout(top);
  body->addWidget(hairline(Qt::Horizontal, card));
  auto* prices = new QHBoxLayout;
  // Stretch 1 gives each price the same share of the row.
  const auto priceBox = [&](const char* label, double amount, const char* objectName) {
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(makeInventoryLabel(uiText(label), 12, 500, true, card));
    auto* value = makeInventoryLabel(CurrencyUtils::format(amount), 17, 700, false, card);
    value->setObjectName(QString::fromLatin1(objectName));
    box->addWidget(value);
    prices->addLayout(box, 1);
  };
  priceBox("Selling Price", product.sellingPrice, "productSellingPrice");
  priceBox("Purchase Price", product.purchasePrice, "productPurchasePrice");
  body->addLayout(prices);
  return card;
}

// Shows four figures side by side in short form, with the full figure in the tooltip. Total Sold
// comes from the movements, so it changes when they arrive, separately from the product.
QWidget* ProductDetailsScreen::buildMetricsCard(const Product& product, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* body = nullptr;
  QFrame* card = makeInventoryCard(parent, &body, 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // A named empty list for the reference below to bind to while the movements are loading or have
  // failed; Total Sold then reads 0.
  const std::vector<StockMovement> none;
  const std::vector<StockMovement>& movements = movements_.hasValue() ? movements_.value() : none;
  const std::int64_t sold = totalSold(movements);
  // Valued at the purchase price and not the selling price: 12 in stock at 2.50 gives 30.
  const double stockValue = static_cast<double>(product.currentStock) * product.purchasePrice;
  const QString unitLabel = uiText(ProductUnits::labelFor(product.unit));
  // Local to this method: one entry per figure, so that a single loop lays them all out alike.
  struct Column {
    char16_t icon;
    QColor color;
    const char* title;
    QString value;
    QString subtitle;
    QString tooltip;
    int size;
    const char* objectName;
  };
  const Column columns[] = {
      {MaterialIcons::inventory2, t.primary, "Current Stock", CurrencyUtils::formatStatsCount(product.currentStock),
       unitLabel, CurrencyUtils::formatFullCount(product.currentStock) + QLatin1Char(' ') + unitLabel, 18,
       "metricCurrentStock"},
      {MaterialIcons::warning, t.warning, "Low Stock Alert", CurrencyUtils::formatStatsCount(product.minimumStockAlert),
       uiText("Units"), CurrencyUtils::formatFullCount(product.minimumStockAlert) + QLatin1Char(' ') + uiText("Units"),
       18, "metricLowStockAlert"},
      {MaterialIcons::accountBalanceWallet, t.success, "Stock Value", CurrencyUtils::formatStatsAmount(stockValue), QString(),
       CurrencyUtils::formatFull(stockValue), 15, "metricStockValue"},
      {MaterialIcons::shoppingCart, t.info, "Total Sold", CurrencyUtils::formatStatsCount(sold), uiText("Units"),
       CurrencyUtils::formatFullCount(sold), 18, "metricTotalSold"},
  };
  bool first = true;
  for (const Column& c : columns) {
    // Drawn before each column but the first, which gives three lines between four columns.
    if (!first) row->addWidget(hairline(Qt::Vertical, card));
    first = false;
    auto* box = new QWidget(card);
    box->setToolTip(c.tooltip);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(4);
    column->setAlignment(Qt::AlignHCenter);
    auto* icon = new IconLabel(c.icon, 20, c.color, box);
    icon->setFixedSize(38, 38);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background:%1; border-radius:19px;").arg(withOpacity(c.color, 0.12).name(QColor::HexArgb)));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = makeInventoryLabel(uiText(c.title), 12, 500, true, box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* value = makeInventoryLabel(c.value, c.size, 700, false, box);
    value->setObjectName(QString::fromLatin1(c.objectName));
    value->setAlignment(Qt::AlignCenter);
    value->setToolTip(c.tooltip);
    column->addWidget(value);
    auto* subtitle = makeInventoryLabel(c.subtitle, 11, 400, true, box);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    row->addWidget(box, 1);
  }
  body->addLayout(row);
  return card;
}

QWidget* ProductDetailsScreen::buildInformationCard(const Product& product, QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeInventoryCard(parent, &body);
  body->setSpacing(10);
  body->addWidget(makeInventoryLabel(uiText("Product Information"), 16, 700, false, card));
  // The first part of each pair is the untranslated key; it is both shown through uiText() and
  // used to build the object name.
  const std::pair<const char*, QString> rows[] = {
      {"Brand", textOrDash(product.brand, QStringLiteral("N/A"))},
      {"Unit", uiText(ProductUnits::labelFor(product.unit))},
      {"Product Type", uiText("Physical")},
      {"Barcode", textOrDash(product.barcode, QStringLiteral("N/A"))},
      {"Added On", DateTimeUtils::formatDateTime(product.createdAt.toLocal().toQDateTime())},
      {"Last Updated", DateTimeUtils::formatDateTime(product.updatedAt.toLocal().toQDateTime())},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(makeInventoryLabel(uiText(rows[i].first), 13, 500, true, card));
    auto* value = makeInventoryLabel(rows[i].second, 13, 600, false, card);
    // "Last Updated" gives "productInfo_LastUpdated". Being built from the key, the name stays the
    // same in every language.
    value->setObjectName(QStringLiteral("productInfo_") + QString::fromLatin1(rows[i].first).remove(QLatin1Char(' ')));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value, 1);
    body->addLayout(row);
    // A line goes between rows but not after the last: six rows get five lines.
    if (i + 1 < std::size(rows)) body->addWidget(hairline(Qt::Horizontal, card));
  }
  return card;
}

// Shows the description cut to three lines, with a button to open longer ones. A missing
// description is replaced by a hint in the secondary colour.
QWidget* ProductDetailsScreen::buildDescriptionCard(const Product& product, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* body = nullptr;
  QFrame* card = makeInventoryCard(parent, &body);
  body->addWidget(makeInventoryLabel(uiText("Description"), 16, 700, false, card));
  const QString description = product.description.value_or(QString());
  auto* text = new ClampedLabel(description.isEmpty() ? uiText("No description provided for this product.") : description,
                                3, card);
  text->setObjectName(QStringLiteral("productDescription"));
  text->setFont(AppTheme::font(14, 400));
  text->setStyleSheet(QStringLiteral("color:%1;").arg((description.isEmpty() ? t.textSecondary : t.textPrimary).name()));
  body->addWidget(text);
  // The button depends on the length: 100 characters get none, 101 get one.
  if (!description.isEmpty() && description.size() > 100) {
    // Made with an empty handler, because the real one captures toggle and so can only be set once
    // the button exists.
    auto* toggle = new AppButton(uiText("Read More"), {}, MaterialIcons::keyboardArrowDown, AppButtonVariant::text, false,
                                 false, std::nullopt, t.primary, card);
    toggle->setObjectName(QStringLiteral("productDescriptionToggle"));
    toggle->setButtonHeight(32);
    // Shared so that the handler can keep its state between presses. It belongs to this page only,
    // so the text is folded again after a rebuild.
    auto expanded = std::make_shared<bool>(false);
    toggle->setOnPressed([toggle, text, expanded] {
      *expanded = !*expanded;
      text->setMaxLines(*expanded ? 0 : 3);
      toggle->setLabel(uiText(*expanded ? "Read Less" : "Read More"));
      toggle->setIconCode(*expanded ? MaterialIcons::keyboardArrowUp : MaterialIcons::keyboardArrowDown);
    });
    body->addWidget(toggle, 0, Qt::AlignLeft);
  }
  return card;
}

QWidget* ProductDetailsScreen::buildActionRow(const Product& product, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // The same condition as in openStockAdjustment(), which tests it again because the product can
  // change between drawing and tapping. Keep the two in step.
  const bool adjustable = product.isActive && !product.isDeleted;
  auto* add = new ActionCard(MaterialIcons::addBox, uiText("Add Stock"), t.primary, adjustable,
                             [this] { fireAndForget(openStockAdjustment(), QStringLiteral("Stock adjustment")); }, row);
  add->setObjectName(QStringLiteral("actionAddStock"));
  auto* history = new ActionCard(MaterialIcons::history, uiText("Stock History"), t.info, true,
                                 [this] { scrollToLedger(); }, row);
  history->setObjectName(QStringLiteral("actionStockHistory"));
  auto* remove = new ActionCard(MaterialIcons::deleteIcon, uiText("Delete"), t.error, true,
                                [this] { fireAndForget(confirmDelete(), QStringLiteral("Delete product")); }, row);
  remove->setObjectName(QStringLiteral("actionDelete"));
  layout->addWidget(add, 1);
  layout->addWidget(history, 1);
  layout->addWidget(remove, 1);
  return row;
}

// Shows one of four things: a loading line, an error, a notice for an empty ledger, or one card
// per movement in the order the provider gives.
QWidget* ProductDetailsScreen::buildLedger(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("stockLedger"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Loading and error are dealt with first, so that value() below is only reached when there is a
  // value.
  if (movements_.isLoading()) {
    auto* spinner = makeInventoryLabel(uiText("Loading..."), 13, 500, true, box);
    spinner->setObjectName(QStringLiteral("stockLedgerLoading"));
    spinner->setAlignment(Qt::AlignCenter);
    column->addWidget(spinner);
    return box;
  }
  if (movements_.hasError()) {
    auto* error = new AppErrorView(ErrorHandler::handle(movements_.error()).message);
    error->setMinimumHeight(260);
    column->addWidget(error);
    return box;
  }
  const std::vector<StockMovement>& list = movements_.value();
  if (list.empty()) {
    QVBoxLayout* body = nullptr;
    QFrame* card = makeInventoryCard(box, &body);
    auto* empty = makeInventoryLabel(uiText("No stock movements yet."), 14, 500, true, card);
    empty->setObjectName(QStringLiteral("stockLedgerEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    body->addWidget(empty);
    column->addWidget(card);
    return box;
  }
  for (const StockMovement& m : list) {
    const bool out = isOutgoing(m.type);
    const QColor color = out ? kRed : kGreen;
    QVBoxLayout* body = nullptr;
    QFrame* card = makeInventoryCard(box, &body, 12);
    // Set before the style sheet, whose selector is built from this name.
    card->setObjectName(QStringLiteral("movement_") + m.movementId);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:12px; }")
                            .arg(card->objectName(), t.surface.name(), t.border.name()));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new IconLabel(out ? MaterialIcons::removeCircleOutline : MaterialIcons::addCircleOutline, 26, color, card), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = makeInventoryLabel(uiText(movementTitle(m.type)), 14, 700, false, card);
    title->setObjectName(QStringLiteral("movementTitle"));
    texts->addWidget(title);
    auto* subtitle = makeInventoryLabel(movementSubtitle(m), 12, 400, true, card);
    subtitle->setObjectName(QStringLiteral("movementSubtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // The sign comes from the type and not from the quantity: a sale of 3 shows "-3" in red, an
    // added 3 shows "+3" in green.
    auto* amount = makeInventoryLabel((out ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(m.quantity), 16,
                                      700, false, card);
    amount->setObjectName(QStringLiteral("movementQuantity"));
    amount->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    row->addWidget(amount, 0, Qt::AlignVCenter);
    body->addLayout(row);
    column->addWidget(card);
  }
  return box;
}

void ProductDetailsScreen::scrollToLedger() {
  // Neither is set until a product page has been built.
  if (!scroll_ || !ledgerHeading_) return;
  // The heading's position inside the content is also the scroll value that brings it to the top.
  // With the heading at 900 and a maximum of 700, the target is 700, the furthest the bar can go.
  const int target = std::min(scroll_->verticalScrollBar()->maximum(),
                              ledgerHeading_->mapTo(scroll_->widget(), QPoint(0, 0)).y());
  // Starts from the bar's current value, as no start value is set.
  auto* anim = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
  anim->setDuration(600);
  anim->setEasingCurve(QEasingCurve::InOutCubic);
  anim->setEndValue(target);
  playAppAnimation(*anim, QAbstractAnimation::DeleteWhenStopped);
}

// Drops both results; the listeners then rebuild the page as fresh ones come in. shown_ is not
// cleared here, so the product can stay on screen meanwhile.
void ProductDetailsScreen::refreshData() {
  container_.invalidate(selectedProductProvider(productId_));
  container_.invalidate(stockMovementsProvider(productId_));
}

void ProductDetailsScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull-to-refresh.
  if (event->key() == Qt::Key_F5) {
    refreshData();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Checks the connection first and opens the edit page only if the check gives an answer and this
// screen still exists.
QCoro::Task<void> ProductDetailsScreen::openEditProduct() {
  QPointer<ProductDetailsScreen> self(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(this, connectivity, answerTrue, uiText("Internet is required to edit products."));
  const std::optional<bool> online = co_await guard;
  if (!online || !self) co_return;
  // Read through self, which was tested after the wait; the implicit this is only reliable up to
  // the first suspension.
  RouteBackSource::pushWithSource(self, RouteConstants::editProductLocation(self->productId_));
}

QCoro::Task<void> ProductDetailsScreen::confirmDelete() {
  // There is nothing to delete before the first product has arrived or once it is gone.
  if (!shown_) co_return;
  auto flow = runProductDeleteFlow(QPointer<QWidget>(this), &container_, *shown_, ProductDeleteOrigin::details);
  co_await flow;
}

// Runs one adjustment from start to end: online check, dialog, saving, then refreshing. After each
// wait self is tested again before any member is touched, because the screen can be closed at
// those points.
QCoro::Task<void> ProductDetailsScreen::openStockAdjustment() {
  // adjusting_ keeps a second tap from opening another dialog while the online check or the first
  // dialog is still pending.
  if (!shown_ || adjusting_) co_return;
  // Copied because shown_ can be replaced or cleared by a rebuild during the waits below.
  const Product product = *shown_;
  if (!product.isActive || product.isDeleted) {
    showSnackBar(this, uiText("Unavailable products cannot be adjusted."), appThemeTokens().error);
    co_return;
  }
  QPointer<ProductDetailsScreen> self(this);
  // Each way out up to the end of the dialog has to clear this flag if the screen is still there;
  // otherwise the action would stay blocked.
  adjusting_ = true;
  auto connectivity = container_.read(connectivityServiceProvider);
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(this, connectivity, answerTrue, uiText("Internet is required to adjust stock."));
  const std::optional<bool> online = co_await guard;
  if (!self) co_return;
  if (!online) {
    self->adjusting_ = false;
    co_return;
  }
  auto ask = openStockAdjustmentDialog(self);
  const std::optional<StockAdjustmentInput> input = co_await ask;
  if (!self) co_return;
  // Cleared as soon as the dialog is done, before the result is looked at, so cancelling allows
  // another try.
  self->adjusting_ = false;
  if (!input) co_return;
  // Taken while the screen is known to exist. Saving goes on through this pointer even if the
  // screen closes meanwhile, so the container has to outlive the coroutine.
  ProviderContainer* container = &self->container_;
  const QString productId = product.productId;
  std::optional<QString> failure;
  try {
    auto repository = container->read(inventoryRepositoryProvider);
    // The task is kept in a local and awaited inside the try block, so a failure during the save
    // is caught as well as one when starting it.
    auto adjust = repository->adjustStock(productId, input->type, input->quantity, input->notes, productId);
    co_await adjust;
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  if (failure) {
    // The dialog has closed; the page says what went wrong.
    if (self) showSnackBar(self, uiText(*failure), appThemeTokens().error);
    co_return;
  }
  // Runs after a successful save even when the screen has closed, so the ledger and the inventory
  // list do not keep the figures from before the change.
  container->invalidate(stockMovementsProvider(productId));
  container->invalidate(inventoryControllerProvider);
}

}  // namespace zk
