/*
 * Builds form rows, cards, banners and pills from plain Qt widgets, and adds a wrapping layout, a
 * line edit that filters typing, and conversions between numbers and text. Rows are put together
 * from a shared badge and text column, and sellerSection gathers finished rows into one card.
 * Widgets handed in become children of the widget returned, so the caller gives up ownership.
 * Theme colours are read while building, so a change of theme shows only after a rebuild. Editors
 * report through callbacks, and the conversion functions pass on a number only when the text can
 * be read as one.
 */
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Writes a translucent colour for a style sheet, as QColor::name() alone gives no alpha. The
// colour's own alpha is ignored in favour of the opacity given.
QString sellerRgba(const QColor& c, double opacity) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

QWidget* sellerBadge(char16_t icon, const QColor& accent, QWidget* parent) {
  auto* badge = new QLabel(parent);
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialIconPixmap(icon, 20, accent));
  badge->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;").arg(sellerRgba(accent, 0.12)));
  return badge;
}

// An empty subtitle adds no label at all, so the title stands alone without a blank line under it.
QWidget* sellerTexts(const QString& title, const QString& subtitle, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* titleLabel = sellerLabel(title, 14, 800, t.textPrimary, box);
  titleLabel->setWordWrap(true);
  col->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    auto* sub = sellerLabel(subtitle, 12, 400, t.textSecondary, box);
    sub->setWordWrap(true);
    sub->setObjectName(QStringLiteral("sellerRowSubtitle"));
    col->addWidget(sub);
  }
  return box;
}

// Badge and texts, with the field beside them (wide) or under them.
QWidget* sellerInputRow(char16_t icon, const QColor& accent, const QString& title, const QString& subtitle,
                        QWidget* field, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* outer = new QHBoxLayout(row);
  outer->setContentsMargins(16, 12, 16, 12);
  outer->setSpacing(12);
  outer->addWidget(sellerBadge(icon, accent, row), 0, Qt::AlignTop);
  auto* texts = sellerTexts(title, subtitle, row);
  // The texts take all the width left over; the field's holder has a fixed width and stays at the
  // right.
  outer->addWidget(texts, 1);
  outer->addWidget(field, 0, Qt::AlignVCenter | Qt::AlignRight);
  return row;
}

}  // namespace

// Connected in the constructor, this handler runs before any slot added later to textEdited, as Qt
// calls slots in the order of connection. Those slots therefore find the filtered text in the
// field.
SellerFormattedLineEdit::SellerFormattedLineEdit(const QString& text, TextInputFormatterList formatters, QWidget* parent)
    : QLineEdit(text, parent), formatters_(std::move(formatters)), last_(text) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& proposed) {
    // By the time the signal arrives the field already holds the edit, so the text before it has
    // to come from last_. Formatters need both: one that refuses an edit does so by returning the
    // old value.
    const TextEditingValue before = TextEditingValue::withCursorAtEnd(last_);
    TextEditingValue after{proposed, cursorPosition(), cursorPosition()};
    const TextEditingValue kept = applyTextInputFormatters(formatters_, before, after);
    if (kept.text != proposed) {
      // Without the blocker setText would emit textChanged in the middle of handling this edit. It
      // also leaves the cursor at the end of the text.
      const QSignalBlocker block(this);
      setText(kept.text);
    }
    last_ = kept.text;
  });
}

QLabel* sellerLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  // The clamp keeps the number within 100 to 900 before the cast, so 1000 becomes 900.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(color.name()));
  return label;
}

SellerWrapLayout::SellerWrapLayout(int horizontalGap, int verticalGap, QWidget* parent)
    : QLayout(parent), hGap_(horizontalGap), vGap_(verticalGap) {
  // Replaces the margins the style would set, so that only the two gaps separate the items.
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, not their widgets: deleting an item leaves its widget to its parent.
SellerWrapLayout::~SellerWrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void SellerWrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Null past the end is part of the QLayout contract, as Qt walks the items by index until it gets
// null.
QLayoutItem* SellerWrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* SellerWrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize SellerWrapLayout::sizeHint() const {
  // One line when there is room for all.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    const QSize s = item->sizeHint();
    // The gap is added only from the second item on: three items 50 wide with a gap of 8 give 50 +
    // 58 + 58 = 166.
    width += s.width() + (width > 0 ? hGap_ : 0);
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

// The largest single item sets the minimum, since in a narrow space each item can have a line to
// itself.
QSize SellerWrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void SellerWrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Walks the items from left to right and returns the height they need, margins included. With
// place false nothing is moved, so the same walk serves for measuring. Example: width 100, both
// gaps 8, three items of 40 by 20. They would start at 0, 48 and 96; the third would end at 136,
// so it moves to a second line at 28, and the result is 48.
int SellerWrapLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    // A hidden widget's item is empty and takes neither room nor a gap.
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // The first item of a line stays there even when it is too wide, as a new line would give it
    // no more room. The 1 is added because QRect::right() is the last pixel inside: 99 for a width
    // of 100 from 0.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + vGap_;
      lineHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + hGap_;
    // The tallest item so far decides where the next line starts.
    lineHeight = std::max(lineHeight, s.height());
  }
  const QMargins m = contentsMargins();
  return y + lineHeight - rect.y() + m.bottom();
}

// Takes over the rows, which must not be null, and puts a thin line between neighbours: three rows
// get two lines, a single row none.
QFrame* sellerGroup(const QList<QWidget*>& rows, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("sellerGroup"));
  card->setStyleSheet(QStringLiteral("QFrame#sellerGroup { background:%1; border:1px solid %2; border-radius:14px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(0);
  for (int i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* line = new QFrame(card);
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background:%1; margin-left:16px; margin-right:16px;").arg(t.divider.name()));
      col->addWidget(line);
    }
    rows[i]->setParent(card);
    col->addWidget(rows[i]);
  }
  return card;
}

// The bar and the empty space share the width by stretch, so a percent of 60 gives 60 to 40. The
// value has to lie between 0 and 100. Half the height as radius rounds the ends.
QWidget* sellerShimmerBar(int percent, int height, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(new ShimmerBox(std::nullopt, height, height / 2.0, box), percent);
  line->addStretch(100 - percent);
  return box;
}

QWidget* sellerSection(const QString& title, const std::optional<QString>& subtitle, const QList<QWidget*>& rows,
                       QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(sellerLabel(title, 17, 800, t.textPrimary, box));
  // Only an absent subtitle is skipped; one that is present but empty still adds its label.
  if (subtitle) {
    auto* sub = sellerLabel(*subtitle, 13, 400, t.textSecondary, box);
    sub->setWordWrap(true);
    col->addWidget(sub);
  }
  col->addSpacing(4);
  col->addWidget(sellerGroup(rows, box));
  return box;
}

QWidget* sellerRow(char16_t icon, const QColor& accent, const QString& title, const QString& subtitle,
                   QWidget* trailing, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  line->addWidget(sellerBadge(icon, accent, row), 0, Qt::AlignVCenter);
  line->addWidget(sellerTexts(title, subtitle, row), 1);
  // The trailing widget may be null, which leaves the rest of the width to the texts.
  if (trailing) {
    trailing->setParent(row);
    line->addWidget(trailing, 0, Qt::AlignVCenter | Qt::AlignRight);
  }
  return row;
}

// The key names the row, and the key with "-control" the switch, so both can be found by object
// name. An empty key leaves them unnamed.
QWidget* sellerSwitchTile(const QString& key, char16_t icon, const QColor& accent, const QString& title,
                          const QString& subtitle, bool value, bool enabled, std::function<void(bool)> onChanged,
                          QWidget* parent) {
  auto* toggle = new NeumorphicToggleSwitch(value, std::move(onChanged), true, enabled);
  if (!key.isEmpty()) toggle->setObjectName(key + QStringLiteral("-control"));
  QWidget* row = sellerRow(icon, accent, title, subtitle, toggle, parent);
  if (!key.isEmpty()) row->setObjectName(key);
  return row;
}

// Puts a one-line or a taller editor into a holder and then into an input row. The fieldKey names
// the row, and with "-field" and "-error" added, the editor and the error line. The error is fixed
// at build time: a new one needs a new tile.
QWidget* sellerTextFieldTile(const SellerTextFieldLook& tileLook, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* holder = new QWidget();
  auto* col = new QVBoxLayout(holder);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* line = new QHBoxLayout();
  line->setSpacing(4);
  if (!tileLook.prefix.isEmpty()) line->addWidget(sellerLabel(tileLook.prefix.trimmed(), 13, 600, t.textSecondary, holder));
  QWidget* editor = nullptr;
  if (tileLook.maxLines <= 1) {
    auto* edit = new SellerFormattedLineEdit(tileLook.text, tileLook.formatters, holder);
    edit->setPlaceholderText(tileLook.hint);
    edit->setEnabled(tileLook.enabled);
    // Copied, because the signal comes long after the tileLook reference may have ended.
    auto onChanged = tileLook.onChanged;
    // Unlike textEdited, textChanged also fires when code sets the text, so onChanged can run
    // without any typing.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [onChanged](const QString& text) {
      if (onChanged) onChanged(text);
    });
    editor = edit;
    holder->setFixedWidth(180);
  } else {
    auto* edit = new QPlainTextEdit(tileLook.text, holder);
    edit->setPlaceholderText(tileLook.hint);
    edit->setEnabled(tileLook.enabled);
    edit->setFixedHeight(58);
    auto onChanged = tileLook.onChanged;
    auto formatters = tileLook.formatters;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, onChanged, formatters]() {
      const QString text = edit->toPlainText();
      // The formatters see the whole text as if it were put into an empty field; no earlier text
      // is kept here, unlike in SellerFormattedLineEdit.
      const TextEditingValue kept = applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(QString()),
                                                             TextEditingValue::withCursorAtEnd(text));
      if (kept.text != text) {
        // setPlainText emits textChanged, which would enter this same handler again.
        const QSignalBlocker block(edit);
        edit->setPlainText(kept.text);
        // setPlainText puts the cursor at the start, where the next typed letter would land in the
        // wrong place.
        edit->moveCursor(QTextCursor::End);
      }
      if (onChanged) onChanged(kept.text);
    });
    editor = edit;
    holder->setFixedWidth(280);
  }
  editor->setObjectName(tileLook.fieldKey + QStringLiteral("-field"));
  editor->setStyleSheet(QStringLiteral("border:1px solid %1; border-radius:8px; padding:5px 8px; background:%2; color:%3;")
                            .arg((tileLook.error ? t.error : t.border).name(), t.inputFill.name(), t.textPrimary.name()));
  line->addWidget(editor, 1);
  if (!tileLook.suffix.isEmpty()) line->addWidget(sellerLabel(tileLook.suffix, 13, 600, t.textSecondary, holder));
  col->addLayout(line);
  if (tileLook.error) {
    auto* error = sellerLabel(*tileLook.error, 11, 500, t.error, holder);
    error->setWordWrap(true);
    error->setObjectName(tileLook.fieldKey + QStringLiteral("-error"));
    col->addWidget(error);
  }
  QWidget* row = sellerInputRow(tileLook.icon, tileLook.accent, tileLook.title, tileLook.subtitle, holder, parent);
  row->setObjectName(tileLook.fieldKey);
  return row;
}

QWidget* sellerDropdownTile(const SellerDropdownLook& tileLook, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* holder = new QWidget();
  holder->setFixedWidth(220);
  auto* col = new QVBoxLayout(holder);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* combo = new QComboBox(holder);
  combo->setObjectName(tileLook.fieldKey + QStringLiteral("-field"));
  // The user sees the label, while the item's own code travels along as data and is what onChanged
  // gets. Without a label function the code itself is shown.
  for (const QString& item : tileLook.items) combo->addItem(tileLook.label ? tileLook.label(item) : item, item);
  // A current value that is not in the list gives -1, which is raised to 0: the first item is
  // shown, and onChanged is not told.
  combo->setCurrentIndex(std::max(0, static_cast<int>(tileLook.items.indexOf(tileLook.current))));
  combo->setEnabled(tileLook.enabled);
  auto onChanged = tileLook.onChanged;
  // The activated signal comes only from a choice by the user, so setting the index above reports
  // nothing. Choosing the same item again does report it.
  QObject::connect(combo, &QComboBox::activated, combo, [combo, onChanged](int index) {
    const QString code = combo->itemData(index).toString();
    if (!code.isEmpty() && onChanged) onChanged(code);
  });
  col->addWidget(combo);
  if (tileLook.error) {
    auto* error = sellerLabel(*tileLook.error, 11, 500, t.error, holder);
    error->setWordWrap(true);
    col->addWidget(error);
  }
  QWidget* row = sellerInputRow(tileLook.icon, tileLook.accent, tileLook.title, tileLook.subtitle, holder, parent);
  row->setObjectName(tileLook.fieldKey);
  return row;
}

QLabel* sellerPill(const QString& label, const QColor& color, QWidget* parent) {
  auto* pill = sellerLabel(label, 12, 700, color, parent);
  // Replaces the style sheet set by sellerLabel, so the text colour has to be given again.
  pill->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:11px; padding:3px 10px;")
                          .arg(color.name(), sellerRgba(color, 0.08)));
  return pill;
}

QWidget* sellerNoticeRow(char16_t icon, const QColor& accent, const QString& title, const QString& message,
                         QWidget* parent) {
  return sellerRow(icon, accent, title, message, nullptr, parent);
}

QWidget* sellerOfflineBanner(const QString& text, QWidget* parent) {
  return sellerBanner(text, SellerIcons::wifiOff, appThemeTokens().error, QStringLiteral("sellerOfflineBanner"), parent);
}

QWidget* sellerBanner(const QString& text, char16_t icon, const QColor& accent, const QString& objectName,
                      QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(objectName);
  // The id keeps the border off the label inside, which is a QFrame too. The objectName goes into
  // the selector as it is, so it must be a valid style sheet id.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:12px; }")
                         .arg(objectName, sellerRgba(accent, 0.12), sellerRgba(accent, 0.24)));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(14, 10, 14, 10);
  line->addWidget(new IconLabel(icon, 18, accent, box));
  auto* label = sellerLabel(text, 13, 600, accent, box);
  label->setWordWrap(true);
  line->addWidget(label, 1);
  return box;
}

// Whole numbers lose their decimals and others get two: 12 gives "12" and 12.5 gives "12.50".
// Infinity, NaN and negative zero give "0". The limit of 1e15 keeps the cast well inside 64 bits;
// larger values are written with two decimals.
QString sellerFormatNumber(double value) {
  if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
  if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'f', 2);
}

namespace {
bool sellerNumberTextOk(const QString& text) {
  // Up to seven digits, then perhaps a point and decimals: "1234567.5" and ".5" pass, "12345678"
  // and "-1" do not.
  static const QRegularExpression pattern(QStringLiteral("^\\d{0,7}(\\.\\d*)?$"));
  return pattern.match(text).hasMatch();
}
}  // namespace

void sellerUpdateDouble(const QString& text, const std::function<void(double)>& apply) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    apply(0.0);
    return;
  }
  if (!sellerNumberTextOk(trimmed)) return;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return;
  apply(value);
}

// Follows the same rule for empty text, but without the digit pattern: "-3" is passed on, while
// "12.5" or a number too large for 64 bits makes no call.
void sellerUpdateInt(const QString& text, const std::function<void(std::int64_t)>& apply) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    apply(0);
    return;
  }
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  if (ok) apply(value);
}

namespace {
// Refuses an edit that puts more than seven digits before the point.
class SellerIntegerDigitsLimit : public TextInputFormatter {
 public:
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override {
    // Without a point the whole text counts: "12345678" is refused, while "1234567.89" passes
    // because its decimals are not counted.
    const QString whole = newValue.text.section(QLatin1Char('.'), 0, 0);
    return whole.size() > 7 ? oldValue : newValue;
  }
};
}  // namespace

// Adds the digit limit at the end of the general money rules. Its seven digits match the pattern
// in sellerNumberTextOk; if the two differed, the field could hold text that sellerUpdateDouble
// ignores.
TextInputFormatterList sellerMoneyFormatters() {
  TextInputFormatterList list = FieldInputFormatters::generalMoney();
  list.push_back(std::make_shared<SellerIntegerDigitsLimit>());
  return list;
}

// Compares with the previous state so that a redraw does not repeat a message. A new error wins
// over a new success arriving with it. The same text counts as new again once the state in between
// was without it.
std::optional<SellerNotice> sellerNewNotice(const std::optional<QString>& previousError,
                                            const std::optional<QString>& previousSuccess,
                                            const std::optional<QString>& error, const std::optional<QString>& success) {
  if (error && error != previousError) return SellerNotice{*error, true};
  if (success && success != previousSuccess) return SellerNotice{*success, false};
  return std::nullopt;
}

// Translates the text only here, so a notice carries it untranslated. The result tells whether a
// message was shown.
bool showSellerNotice(QWidget* context, const std::optional<SellerNotice>& notice) {
  if (!notice) return false;
  const AppThemeExtension t = appThemeTokens();
  showSnackBar(context, uiText(notice->text), notice->isError ? t.error : t.success);
  return true;
}

}  // namespace zk
