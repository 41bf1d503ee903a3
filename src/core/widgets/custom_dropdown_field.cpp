/*
 * A form field that shows the label of the chosen item and opens a list of rows under itself. A
 * press on the box toggles the list; a release on a row stores the value, reports it and closes
 * the list. The list is a child of the window rather than of the field, so the field places it and
 * deletes it by hand. While it is open, an event filter on the whole application watches for
 * presses and wheel turns elsewhere. Changes of value, items, error, enabled or open state go
 * through refreshField, which derives the whole look from them.
 */
#include "core/widgets/custom_dropdown_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

constexpr char16_t kLock = 0xe897;
constexpr char16_t kArrowDown = 0xe313;
constexpr char16_t kArrowUp = 0xe316;
constexpr char16_t kErrorIcon = 0xe000;
constexpr int kFieldHeight = 48;
// Both the fixed height of a row and the unit placeCard works out the list height with, so the two
// stay in step.
constexpr int kRowHeight = 44;
constexpr int kMaxListHeight = 250;

}  // namespace

// The visible box of the field.
class DropdownField : public QWidget {
 public:
  // Builds the box only. The owner fills the prefix slot and sets text, icon and colours in
  // refreshField, which has to run before the first paint because borderColor and fill start as
  // invalid colours.
  explicit DropdownField(CustomDropdownField* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("dropdownBox"));
    setFixedHeight(kFieldHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(12);
    prefixSlot_ = new QHBoxLayout;
    prefixSlot_->setContentsMargins(0, 0, 0, 0);
    row->addLayout(prefixSlot_);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("dropdownText"));
    // A label that contains markup characters is shown as typed.
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 1);
    trailing_ = new IconLabel(kArrowDown, 20, Qt::gray, this);
    row->addWidget(trailing_);
  }
  QHBoxLayout* prefixSlot() { return prefixSlot_; }
  QLabel* text() { return text_; }
  IconLabel* trailing() { return trailing_; }
  QColor borderColor;
  double borderWidth = 1;
  QColor fill;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the pen width, so a border of 1 or 1.5 stays wholly inside the box.
    const double inset = borderWidth / 2;
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(borderColor, borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(r, AppRadii::control, AppRadii::control);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->toggleDropdown();
  }

 private:
  CustomDropdownField* owner_;
  QHBoxLayout* prefixSlot_;
  QLabel* text_;
  IconLabel* trailing_;
};

// One row of the floating list.
class DropdownRow : public QWidget {
 public:
  // The row keeps its own copy of the item, so it can still paint after setItems has replaced the
  // owner's list.
  DropdownRow(const CustomDropdownItem& item, bool selected, std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), item_(item), selected_(selected), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("dropdownRow"));
    setProperty("value", item.value);
    setFixedHeight(kRowHeight);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(t.primary, 0.12));
      p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
    }
    int x = 14;
    // Icon 0 means none: the text then starts at 14, otherwise at 14 + 32 + 12 = 58.
    if (item_.icon != 0) {
      const QColor accent = item_.color.value_or(t.primary);
      const QRectF tile(x, (height() - 32) / 2.0, 32, 32);
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(accent, 0.12));
      p.drawRoundedRect(tile, 8, 8);
      paintMaterialIcon(p, tile, item_.icon, accent, 16);
      x += 32 + 12;
    }
    QFont f = AppTheme::font(13, selected_ ? 700 : 600);
    p.setFont(f);
    p.setPen(selected_ ? t.primary : t.textPrimary);
    // A selected row leaves 40 for the tick, which is centred in a 20-wide box starting 34 from
    // the right edge; that leaves 6 between text and box.
    const int right = selected_ ? 40 : 14;
    p.drawText(QRect(x, 0, width() - x - right, height()), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(item_.label, Qt::ElideRight, width() - x - right));
    if (selected_) paintMaterialIcon(p, QRectF(width() - 34, 0, 20, height()), 0xe5ca, t.primary, 16);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A press dragged off the row before the release chooses nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick_();
  }

 private:
  CustomDropdownItem item_;
  bool selected_;
  std::function<void()> onClick_;
};

// The floating card with the rows, a child of the window.
class DropdownListCard : public QFrame {
 public:
  explicit DropdownListCard(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("dropdownList"));
    const AppThemeExtension t = appThemeTokens();
    // The rule names the card, so its border does not spread to the scroll area inside, which is a
    // QFrame too.
    setStyleSheet(QStringLiteral("#dropdownList { background:%1; border:1px solid %2; border-radius:12px; }")
                      .arg(t.surface.name(), t.border.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 4);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setProperty("zkTransparent", true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_);
    content_ = new QWidget;
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // Takes ownership of content_, which has no parent until here. QScrollArea needs the layout to
    // be set on the widget before this call.
    scroll_->setWidget(content_);
  }
  QVBoxLayout* rows() { return rows_; }
  QScrollArea* scroll() { return scroll_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // A soft shadow under the card stands in for its elevation.
    QFrame::paintEvent(e);
  }

 private:
  QScrollArea* scroll_;
  QWidget* content_;
  QVBoxLayout* rows_;
};

CustomDropdownField::CustomDropdownField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), value_(options_.value) {
  setObjectName(QStringLiteral("customDropdownField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!options_.label.isEmpty()) {
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("dropdownLabel"));
    label_->setTextFormat(Qt::RichText);
    // The label is rich text because of the coloured asterisk, so the caption is escaped: "A & B"
    // or a "<" must not be read as markup. With markEveryLabel the caption skips uiText.
    const QString text = (options_.markEveryLabel ? options_.label : uiText(options_.label)).toHtmlEscaped();
    const bool marked = options_.isRequired || options_.markEveryLabel;
    label_->setText(marked ? text + QStringLiteral("<span style=\"color:#D32F2F; font-weight:700\"> *</span>") : text);
    column->addWidget(label_);
    column->addSpacing(6);
  }
  field_ = new DropdownField(this);
  // A custom prefix wins over prefixIcon, and the box becomes its owner.
  if (options_.customPrefix) {
    options_.customPrefix->setParent(field_);
    field_->prefixSlot()->addWidget(options_.customPrefix);
  } else if (options_.prefixIcon != 0) {
    field_->prefixSlot()->addWidget(new IconLabel(options_.prefixIcon, 18, Qt::gray, field_));
  }
  column->addWidget(field_);
  errorRow_ = new QWidget(this);
  auto* er = new QHBoxLayout(errorRow_);
  er->setContentsMargins(0, 6, 0, 0);
  er->setSpacing(6);
  er->addWidget(new IconLabel(kErrorIcon, 16, appThemeTokens().error, errorRow_), 0, Qt::AlignTop);
  errorText_ = new QLabel(errorRow_);
  errorText_->setObjectName(QStringLiteral("dropdownError"));
  errorText_->setWordWrap(true);
  er->addWidget(errorText_, 1);
  errorRow_->hide();
  column->addWidget(errorRow_);
  // Comes last, as it touches the box, the label and the error row built above.
  refreshField();
}

// The card belongs to the window, so Qt would not remove it together with this field, and its rows
// call back into this object. The application's filter is taken off only when an open list had
// installed it.
CustomDropdownField::~CustomDropdownField() {
  if (open_) qApp->removeEventFilter(this);
  delete card_.data();
}

// Sets the value from code without calling onChanged, unlike a pick in the list. The current error
// is left as it is.
void CustomDropdownField::setValue(const std::optional<QString>& value) {
  if (value_ == value) return;
  value_ = value;
  refreshField();
}

void CustomDropdownField::setItems(std::vector<CustomDropdownItem> items) {
  // value_ is kept even if no new item carries it; the field then shows the hint.
  options_.items = std::move(items);
  refreshField();
}

void CustomDropdownField::setOnChanged(std::function<void(const QString&)> onChanged) {
  options_.onChanged = std::move(onChanged);
}

void CustomDropdownField::setFieldEnabled(bool enabled) {
  if (options_.enabled == enabled) return;
  options_.enabled = enabled;
  // An open list must close here, since toggleDropdown does nothing once the field is disabled.
  // closeDropdown refreshes only if the list was open, hence the call that follows.
  if (!enabled) closeDropdown();
  refreshField();
}

// The first item with the value supplies the text when values repeat. Item labels are shown as
// given, while the hint goes through uiText.
QString CustomDropdownField::shownText() const {
  for (const auto& item : options_.items) {
    if (value_ && item.value == *value_) return item.label;
  }
  return uiText(options_.hint);
}

// Uses the same match as shownText, so a value without an item counts as a hint and gets the paler
// style.
bool CustomDropdownField::showsHint() const {
  for (const auto& item : options_.items) {
    if (value_ && item.value == *value_) return false;
  }
  return true;
}

bool CustomDropdownField::validate() {
  // Without a validator the error is cleared and the field is valid. The error stays until the
  // next call here; choosing an item does not clear it.
  error_ = options_.validator ? options_.validator(value_) : std::nullopt;
  refreshField();
  return !error_;
}

void CustomDropdownField::refreshField() {
  const AppThemeExtension t = appThemeTokens();
  const bool disabled = !options_.enabled;
  const bool hasError = error_.has_value();
  QColor border = t.border;
  double width = 1;
  QColor trailing = t.textSecondary;
  QColor prefix = options_.iconColor.value_or(t.primary);
  // Disabled outranks an error, and an error outranks the open state: an open field with an error
  // keeps the red border at width 1. In the error case the prefix icon keeps its own colour.
  if (disabled) {
    border = withOpacity(t.border, 0.6);
    trailing = withOpacity(t.textSecondary, 0.7);
    prefix = withOpacity(t.textSecondary, 0.7);
  } else if (hasError) {
    border = t.error;
    trailing = t.error;
  } else if (open_) {
    border = t.primary;
    width = 1.5;
    trailing = t.primary;
    prefix = t.primary;
  }
  field_->borderColor = border;
  field_->borderWidth = width;
  field_->fill = disabled ? withOpacity(t.inputFill, 0.55) : t.inputFill;
  field_->trailing()->setIcon(disabled ? kLock : (open_ ? kArrowUp : kArrowDown));
  field_->trailing()->setIconColor(trailing);
  field_->setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
  if (field_->prefixSlot()->count() > 0) {
    // A custom prefix that is not an IconLabel fails the cast and keeps its own colours.
    if (auto* icon = dynamic_cast<IconLabel*>(field_->prefixSlot()->itemAt(0)->widget())) icon->setIconColor(prefix);
  }
  const bool hint = showsHint();
  field_->text()->setText(shownText());
  QFont f = AppTheme::font(13, hint ? 500 : 600);
  f.setPixelSize(13);
  field_->text()->setFont(f);
  QPalette pal = field_->text()->palette();
  pal.setColor(QPalette::WindowText,
               disabled ? t.textSecondary : (hint ? withOpacity(t.textSecondary, 0.72) : t.textPrimary));
  field_->text()->setPalette(pal);
  field_->text()->setStyleSheet(QStringLiteral("color:%1; font-size:13.5px; font-weight:%2;")
                                    .arg(pal.color(QPalette::WindowText).name(QColor::HexArgb))
                                    .arg(hint ? 500 : 600));
  if (label_) {
    label_->setStyleSheet(QStringLiteral("font-size:12px; font-weight:700; color:%1;")
                              .arg((disabled ? t.textSecondary
                                             : (options_.markEveryLabel ? t.primary : t.textPrimary))
                                       .name()));
  }
  errorText_->setText(error_ ? uiText(*error_) : QString());
  errorText_->setStyleSheet(QStringLiteral("color:%1; font-size:12px;").arg(t.error.name()));
  errorRow_->setVisible(hasError);
  field_->update();
}

void CustomDropdownField::toggleDropdown() {
  if (!options_.enabled) return;
  if (open_) {
    closeDropdown();
  } else {
    openDropdown();
  }
}

void CustomDropdownField::openDropdown() {
  if (open_ || !options_.enabled) return;
  QWidget* host = window();
  open_ = true;
  auto* card = new DropdownListCard(host);
  card_ = card;
  for (const auto& item : options_.items) {
    const bool selected = value_ && item.value == *value_;
    // Copied into the row's callback, which may run after setItems has replaced the items this
    // loop refers to.
    const QString v = item.value;
    card->rows()->addWidget(new DropdownRow(item, selected, [this, v] { chooseItem(v); }, card));
  }
  card->rows()->addStretch();
  // Placed before it is shown, so that it does not appear at a wrong spot first; raised to lie
  // above its siblings in the window.
  placeCard();
  card_->show();
  card_->raise();
  // Filtering the application catches events for widgets this field knows nothing about. It costs
  // a call per event, so it stays installed only while the list is open.
  qApp->installEventFilter(this);
  refreshField();
}

// Under the field, as wide as it, as high as the rows need up to the cap.
void CustomDropdownField::placeCard() {
  if (!card_) return;
  const int padding = options_.markEveryLabel ? 8 : 14;
  // With a padding of 14, five rows need 5 * 44 + 14 = 234 and fit; six need 278, are cut to 250
  // and scroll.
  const int listHeight =
      std::min<int>(kMaxListHeight, static_cast<int>(options_.items.size()) * kRowHeight + padding);
  // mapTo needs an ancestor of the field, which the card's parent is, being the field's window.
  // The list starts 4 below the box.
  const QPoint topLeft = field_->mapTo(card_->parentWidget(), QPoint(0, field_->height() + 4));
  card_->setGeometry(QRect(topLeft, QSize(field_->width(), listHeight)));
}

// Does nothing when the list is already closed, so callers need not check first.
void CustomDropdownField::closeDropdown() {
  if (card_) {
    card_->hide();
    // Deletion is deferred because chooseItem gets here from a row of this very card, whose mouse
    // handler is still running. card_ is emptied at once, so a new opening builds a new card.
    card_->deleteLater();
    card_ = nullptr;
  }
  if (open_) {
    qApp->removeEventFilter(this);
    open_ = false;
    refreshField();
  }
}

void CustomDropdownField::chooseItem(const QString& value) {
  // Stored before the callback, which can then already read the new value from the field. Picking
  // the current item again is reported too.
  value_ = value;
  refreshField();
  if (options_.onChanged) options_.onChanged(value);
  closeDropdown();
}

bool CustomDropdownField::eventFilter(QObject* watched, QEvent* event) {
  if (open_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)) {
    // Global coordinates, because the watched object can be any widget and its local position
    // would mean nothing to the card or the field.
    const QPoint global = event->type() == QEvent::MouseButtonPress
                              ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint()
                              : QCursor::pos();
    const bool inCard = card_ && QRect(card_->mapToGlobal(QPoint(0, 0)), card_->size()).contains(global);
    const bool inField = QRect(field_->mapToGlobal(QPoint(0, 0)), field_->size()).contains(global);
    // A press on the field itself is left alone: closing here would let the box's own handler,
    // which toggles, open the list again at once.
    if (!inCard && !inField && event->type() == QEvent::MouseButtonPress) closeDropdown();
    // A wheel turn over the card scrolls its rows. Elsewhere, even over the field, it may move the
    // page under the list, so the list either follows the field or closes.
    if (!inCard && event->type() == QEvent::Wheel) {
      if (options_.markEveryLabel) {
        // Placed again once the page has moved under the wheel.
        QTimer::singleShot(0, this, [this] { placeCard(); });
      } else {
        closeDropdown();
      }
    }
  }
  return QObject::eventFilter(watched, event);  // the click still reaches what lies beneath
}

}  // namespace zk
