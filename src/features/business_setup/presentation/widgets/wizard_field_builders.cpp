/*
 * Supplies the pieces that the wizard's steps are assembled from: cards, headings, tinted tiles,
 * text fields, dropdown entries and input formatters. The functions keep no state between calls
 * apart from one constant table of category icons, and the widgets they return are owned through
 * the parent passed in. Labels and titles arrive in English and are translated here, so callers
 * must not translate them first. Colours are mostly read from the current theme when a widget is
 * built.
 */
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

// Matches by substring, ignoring case, and the first matching row wins. "Home_Bakery" becomes
// "home_bakery" and finds the bakery row; "sports_retail" contains words from two rows and takes
// the retail one, because it stands higher in the table.
CategoryIconStyle categoryIconFor(const QString& rawValue) {
  struct Row {
    std::vector<const char*> words;
    char16_t icon;
    const char* color;  // nullptr: secondary text
  };
  // Built on the first call and reused after that. The words must be lower case, as they are
  // compared with a lowered value.
  static const std::vector<Row> rows{
      {{"kirana", "general_store", "retail"}, 0xe8d1, "#0A58FF"},
      {{"hardware"}, 0xe869, "#F97316"},
      {{"medical"}, 0xf109, "#EF4444"},
      {{"agriculture", "farm"}, 0xea79, "#10B981"},
      {{"garment", "clothing"}, 0xf19e, "#8B5CF6"},
      {{"mobile", "accessories"}, 0xe32c, "#06B6D4"},
      {{"stationery", "book"}, 0xe745, "#EAB308"},
      {{"electronics", "appliances"}, 0xe63c, "#3B82F6"},
      {{"footwear"}, 0xf1cc, "#0F766E"},
      {{"cosmetics"}, 0xef4e, "#EC4899"},
      {{"jewelry"}, 0xead5, "#D97706"},
      {{"restaurant"}, 0xe56c, "#F97316"},
      {{"bakery"}, 0xe7e9, "#D97706"},
      {{"furniture"}, 0xefed, "#78350F"},
      {{"automobiles"}, 0xe531, nullptr},
      {{"toy_store"}, 0xe332, "#9333EA"},
      {{"gift_store"}, 0xe8f6, "#F43F5E"},
      {{"sports"}, 0xea2f, "#10B981"},
      {{"electrical"}, 0xf102, "#EAB308"},
      {{"construction"}, 0xea3c, nullptr},
  };
  const QString value = rawValue.toLower();
  for (const Row& r : rows) {
    for (const char* w : r.words) {
      if (value.contains(QLatin1String(w))) {
        // A row without a colour returns an empty optional, which leaves the choice to the caller;
        // dropdownItemsFor fills in the theme's secondary text colour.
        return {r.icon, r.color ? std::optional<QColor>(QColor(QString::fromLatin1(r.color))) : std::nullopt};
      }
    }
  }
  return {0xe5d3, std::nullopt};
}


QString requiredLabelHtml(const QString& englishLabel, bool required) {
  // Escaping comes before the star is appended, so an ampersand in a label is displayed as a
  // character while the star's own markup still works. Show the result in a rich text label.
  const QString text = uiText(englishLabel).toHtmlEscaped();
  return required ? text + QStringLiteral("<span style=\"color:#D32F2F\"> *</span>") : text;
}

QFrame* makeWizardCard(QWidget* parent, QVBoxLayout** body) {
  auto* card = new QFrame(parent);
  setSurface(card, "card");
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(20, 20, 20, 20);
  // With no automatic spacing, the gaps inside a card are exactly those the caller adds with
  // addSpacing.
  layout->setSpacing(0);
  // body is an optional out parameter. The layout belongs to the card, so the caller fills it but
  // must not delete it.
  if (body) *body = layout;
  return card;
}

QWidget* makeCardHeading(const QString& title, const QString& subtitle, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* t = new QLabel(uiText(title), box);
  t->setObjectName(QStringLiteral("cardTitle"));
  t->setStyleSheet(QStringLiteral("font-size:16px; font-weight:700; color:%1;").arg(appThemeTokens().textPrimary.name()));
  layout->addWidget(t);
  // An empty subtitle creates no label, so the heading has no blank second line or 4 px gap under
  // the title.
  if (!subtitle.isEmpty()) {
    auto* s = new QLabel(uiText(subtitle), box);
    s->setWordWrap(true);
    s->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(appThemeTokens().textSecondary.name()));
    layout->addWidget(s);
  }
  return box;
}

namespace {
// Paints the icon in the full accent colour over a 12 percent tint of it, so one colour argument
// styles the whole tile.
class IconTile : public QWidget {
 public:
  IconTile(char16_t icon, QColor accent, int tile, int iconSize, QWidget* parent)
      : QWidget(parent), icon_(icon), accent_(std::move(accent)), iconSize_(iconSize) {
    setFixedSize(tile, tile);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent_, 0.12));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    paintMaterialIcon(p, QRectF(rect()), icon_, accent_, iconSize_);
  }

 private:
  char16_t icon_;
  QColor accent_;
  int iconSize_;
};

// The counterpart of IconTile for signs drawn as text. The string is painted as given, without
// translation.
class TextTile : public QWidget {
 public:
  TextTile(QString text, QColor accent, int tile, int pixelSize, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), accent_(std::move(accent)), pixelSize_(pixelSize) {
    setFixedSize(tile, tile);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent_, 0.12));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    p.setFont(AppTheme::font(pixelSize_, 700));
    p.setPen(accent_);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor accent_;
  int pixelSize_;
};
}  // namespace

QWidget* makeTextTile(const QString& text, const QColor& accent, int tileSize, int pixelSize, QWidget* parent) {
  return new TextTile(text, accent, tileSize, pixelSize, parent);
}

// With a null parent the new tile has no owner until something adopts it.
QWidget* makeIconTile(char16_t icon, const QColor& accent, int tileSize, int iconSize, QWidget* parent) {
  return new IconTile(icon, accent, tileSize, iconSize, parent);
}

// Adapts a formatter list to the text field's simpler form, which passes plain strings. The list
// is moved into the returned function, so it lives as long as that function does. Both values are
// given a cursor at the end, so a formatter cannot learn the real cursor position, and any cursor
// it sets is dropped with the rest of the result except the text.
AppTextField::InputFormatter toFieldFormatter(TextInputFormatterList formatters) {
  return [formatters = std::move(formatters)](const QString& before, const QString& after) {
    return applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(before),
                                    TextEditingValue::withCursorAtEnd(after))
        .text;
  };
}

// Creates a plain AppTextField and then restyles its parts. Colours depend on o.enabled at this
// moment; enabling the field later does not recolour the label or icon here.
AppTextField* makeWizardTextField(const WizardTextFieldOptions& o, QWidget* parent) {
  auto* field = new AppTextField(o.label, o.hint, o.validator, o.enabled, o.maxLines, o.formatters,
                                 parent);
  if (!o.objectName.isEmpty()) field->setObjectName(o.objectName);
  const AppThemeExtension t = appThemeTokens();
  // The label is found by its object name, so this styling relies on AppTextField using
  // "fieldLabel" for it. If none is found, the step is skipped.
  if (auto* label = field->findChild<QLabel*>(QStringLiteral("fieldLabel"))) {
    if (o.label.isEmpty()) {
      label->hide();
    } else {
      label->setTextFormat(Qt::RichText);
      label->setText(requiredLabelHtml(o.label, o.isRequired));
      label->setStyleSheet(QStringLiteral("font-size:13px; font-weight:700; color:%1;")
                               .arg((o.enabled ? t.textPrimary : t.textSecondary).name()));
    }
  }
  // A prefixIcon of 0 means no icon. The icon also needs a line edit to sit in, so a field without
  // one gets none.
  if (o.prefixIcon != 0 && field->lineEdit()) {
    const QColor c = o.enabled ? t.primary : withOpacity(t.textSecondary, 0.7);
    field->lineEdit()->addAction(materialIcon(o.prefixIcon, 20, c), QLineEdit::LeadingPosition);
  }
  if (!o.helperText.isEmpty()) {
    auto* helper = new QLabel(uiText(o.helperText), field);
    helper->setObjectName(QStringLiteral("fieldHelper"));
    helper->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(t.textSecondary.name()));
    // The cast gives null for any other kind of layout, so the helper text is appended only to a
    // vertical one, below what is already there.
    if (auto* box = qobject_cast<QVBoxLayout*>(field->layout())) box->addWidget(helper);
  }
  return field;
}

// Tests the English label, so it must be passed before translation: "Business Category" gives
// "Select a category". The hint returned is English too.
QString dropdownHintFor(const QString& label) {
  return label.toLower().contains(QLatin1String("category")) ? QStringLiteral("Select a category")
                                                              : QStringLiteral("Select option");
}

std::vector<CustomDropdownItem> dropdownItemsFor(const QString& label,
                                                 const std::vector<std::pair<QString, QString>>& entries) {
  // Decided once from the label for the whole list. In a category list the icon is looked up by
  // the entry's value and not by its text, so translation does not affect it.
  const bool category = label.toLower().contains(QLatin1String("category"));
  std::vector<CustomDropdownItem> items;
  items.reserve(entries.size());
  for (const auto& [value, text] : entries) {
    CustomDropdownItem item;
    item.value = value;
    item.label = text.isEmpty() ? QString() : uiText(text);
    if (category) {
      const CategoryIconStyle style = categoryIconFor(value);
      item.icon = style.icon;
      item.color = style.color.value_or(appThemeTokens().textSecondary);
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Reduces any input to at most ten digits. "+91 98765 43210" has twelve digits starting with 91
// and becomes "9876543210"; "09876543210" loses its zero. A ten-digit number starting with 91 is
// kept whole, because the prefix is tested only at length twelve.
QString indiaPhoneFormat(const QString& before, const QString& after) {
  QString digits;
  for (QChar c : after) {
    // isDigit also accepts digits of other scripts; the limit of 128 keeps just 0 to 9.
    if (c.isDigit() && c.unicode() < 128) digits.append(c);
  }
  if (digits.size() == 12 && digits.startsWith(QLatin1String("91"))) return digits.mid(2);
  if (digits.size() == 11 && digits.startsWith(QLatin1Char('0'))) return digits.mid(1);
  // Too many digits rejects the whole edit and restores the earlier text, so an extra digit in the
  // middle of a full number does not push out the last one.
  if (digits.size() > 10) return before;
  return digits;
}

// The previous text is unused; the parameter is there to fit the formatter signature.
QString upperCaseFormat(const QString&, const QString& after) { return after.toUpper(); }

}  // namespace zk
