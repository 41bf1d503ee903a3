/*
 * Translates a colour scheme into a palette and a style sheet with the scheme's colours written
 * into its text. The sheet selects widgets by class and by the dynamic properties zkText, zkTone
 * and zkSurface, which the setters at the end of the file put on them. A widget thus carries a
 * name, not a colour, and a new sheet recolours it without another setter call. Rules of equal
 * weight are settled by their order in the sheet, so moving one can change the look.
 */
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace zk {

namespace {

// Writes a colour as style sheet text. The #rrggbb form has no room for alpha, so a translucent
// colour takes the rgba form: 0D47A1 at 10 percent becomes rgba(13,71,161,0.100).
QString css(const QColor& c) {
  if (c.alpha() == 255) return c.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alphaF(), 'f', 3));
}

// Qt matches property selectors when a widget is polished, so changing a property does not restyle
// it by itself. Unpolishing first drops the look worked out from the old value.
void repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
}

}  // namespace

// Setting a role without a group sets it for the active, inactive and disabled states alike, so
// the disabled colours have to be written last or they would be overwritten.
QPalette AppTheme::buildPalette(const AppColorScheme& s) {
  QPalette p;
  const QColor onPrimary(Qt::white);
  p.setColor(QPalette::Window, s.background);
  p.setColor(QPalette::WindowText, s.textPrimary);
  // AppThemeExtension::fallbackFrom reads this role back as background, surface and input fill.
  p.setColor(QPalette::Base, s.inputFill);
  p.setColor(QPalette::AlternateBase, s.surfaceVariant);
  p.setColor(QPalette::Text, s.textPrimary);
  p.setColor(QPalette::PlaceholderText, s.textSecondary);
  p.setColor(QPalette::Button, s.surface);
  p.setColor(QPalette::ButtonText, s.textPrimary);
  p.setColor(QPalette::BrightText, onPrimary);
  p.setColor(QPalette::Highlight, s.primary);
  p.setColor(QPalette::HighlightedText, onPrimary);
  p.setColor(QPalette::Link, s.primary);
  p.setColor(QPalette::LinkVisited, s.primary);
  p.setColor(QPalette::ToolTipBase, s.snackBarBackground);
  p.setColor(QPalette::ToolTipText, s.snackBarForeground);
  p.setColor(QPalette::Light, s.surface);
  // Midlight and Mid are read back by fallbackFrom as divider and border; change the mapping in
  // both places.
  p.setColor(QPalette::Midlight, s.divider);
  p.setColor(QPalette::Mid, s.border);
  p.setColor(QPalette::Dark, s.textSecondary);
  p.setColor(QPalette::Shadow, s.shadow);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, s.textSecondary);
  }
  // The same fill that the sheet's :disabled rules use, so widgets drawn from the palette match
  // the styled ones.
  p.setColor(QPalette::Disabled, QPalette::Base, s.disabledFill());
  p.setColor(QPalette::Disabled, QPalette::Button, s.disabledFill());
  return p;
}

// Starts from the application font to keep its family, then replaces size and weight. No text
// scale is applied here, unlike in the style sheet, so a caller painting scaled text passes the
// scaled size.
QFont AppTheme::font(int pixelSize, int weight) {
  QFont f = QApplication::font();
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

// Only sizes that pass through px follow textScale; paddings, borders and radii are written as
// fixed pixels.
QString AppTheme::buildStyleSheet(const AppColorScheme& s, double textScale) {
  // Rounds to whole pixels and never goes below 1: size 14 at scale 1.25 is 17.5 and gives 18px,
  // while a scale of 0 gives 1px.
  auto px = [textScale](double size) {
    return QString::number(std::max(1L, std::lround(size * textScale))) + QStringLiteral("px");
  };
  const QString primary = css(s.primary);
  const QString orange = css(s.primaryOrange);
  const QString onOrange = css(s.onPrimaryOrange());
  const QString surface = css(s.surface);
  const QString background = css(s.background);
  const QString textPrimary = css(s.textPrimary);
  const QString textSecondary = css(s.textSecondary);
  const QString border = css(s.border);
  const QString divider = css(s.divider);
  const QString inputFill = css(s.inputFill);
  const QString error = css(s.error);
  const QString disabledFill = css(s.disabledFill());
  const QString mutedFill = css(s.mutedFill());
  const QString selected = css(s.selectedNavBackground());

  QString out;
  // Appends one rule, so the order of these calls is the order of the rules in the sheet.
  auto rule = [&out](const QString& selector, const QString& body) {
    out += selector + QStringLiteral(" {") + body + QStringLiteral("}\n");
  };

  rule(QStringLiteral("QToolTip"),
       QStringLiteral("background:%1; color:%2; border:none; border-radius:6px; padding:6px 8px;"
                      "font-size:%3;")
           .arg(css(s.snackBarBackground), css(s.snackBarForeground), px(12)));

  // Text theme, applied through the zkText property.
  for (const AppTextStyle& t :
       {AppTextStyles::displayLarge, AppTextStyles::displayMedium, AppTextStyles::displaySmall,
        AppTextStyles::headlineMedium, AppTextStyles::headlineSmall, AppTextStyles::titleLarge,
        AppTextStyles::titleMedium, AppTextStyles::titleSmall, AppTextStyles::bodyLarge,
        AppTextStyles::bodyMedium, AppTextStyles::bodySmall, AppTextStyles::labelLarge,
        AppTextStyles::labelMedium, AppTextStyles::labelSmall}) {
    // Chained arg calls fill the lowest remaining marker each time, so size, weight and colour
    // must stay in this order. For bodySmall at scale 1 the body is font-size:14px;
    // font-weight:400; and the secondary text colour.
    rule(QStringLiteral("*[zkText=\"%1\"]").arg(QLatin1String(t.name)),
         QStringLiteral("font-size:%1; font-weight:%2; color:%3;")
             .arg(px(t.pixelSize))
             .arg(t.weight)
             .arg(t.secondary ? textSecondary : textPrimary));
  }
  // The tone rules weigh the same as the zkText rules above and must follow them: that lets a tone
  // replace the colour of a text style while its size and weight remain.
  rule(QStringLiteral("*[zkTone=\"primary\"]"), QStringLiteral("color:%1;").arg(textPrimary));
  rule(QStringLiteral("*[zkTone=\"secondary\"]"), QStringLiteral("color:%1;").arg(textSecondary));
  rule(QStringLiteral("*[zkTone=\"accent\"]"), QStringLiteral("color:%1;").arg(primary));
  rule(QStringLiteral("*[zkTone=\"error\"]"), QStringLiteral("color:%1;").arg(error));
  rule(QStringLiteral("*[zkTone=\"success\"]"), QStringLiteral("color:%1;").arg(css(s.success)));
  rule(QStringLiteral("*[zkTone=\"warning\"]"), QStringLiteral("color:%1;").arg(css(s.warning)));

  // Surfaces.
  rule(QStringLiteral("*[zkSurface=\"page\"]"), QStringLiteral("background:%1;").arg(background));
  rule(QStringLiteral("*[zkSurface=\"panel\"]"), QStringLiteral("background:%1;").arg(surface));
  // Limited to QFrame, so a "card" surface on another kind of widget matches no rule.
  rule(QStringLiteral("QFrame[zkSurface=\"card\"]"),
       QStringLiteral("background:%1; border:1px solid %2; border-radius:12px;")
           .arg(surface, divider));
  // The second selector reaches the content widget, which is a child of the viewport and so a
  // grandchild of the scroll area.
  rule(QStringLiteral("QScrollArea[zkTransparent=\"true\"], "
                      "QScrollArea[zkTransparent=\"true\"] > QWidget > QWidget"),
       QStringLiteral("background:transparent; border:none;"));

  // Input fields: filled, outlined, radius 12.
  const QString fields = QStringLiteral(
      "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, "
      "QDateTimeEdit, QTimeEdit");
  rule(fields, QStringLiteral("background:%1; color:%2; border:1px solid %3; border-radius:12px;"
                              "padding:12px 16px; font-size:%4; selection-background-color:%5;")
                   .arg(inputFill, textPrimary, border, px(14), primary));
  // The border grows from 1 to 2 pixels and the padding shrinks by 1, so the inset stays 13 and 17
  // pixels and the text does not move on focus.
  rule(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, "
                      "QDoubleSpinBox:focus, QComboBox:focus, QDateEdit:focus"),
       QStringLiteral("border:2px solid %1; padding:11px 15px;").arg(primary));
  // Weighs the same as the :focus rule and comes later, so its 1px border wins even in a focused
  // field.
  rule(QStringLiteral("QLineEdit[zkError=\"true\"], QPlainTextEdit[zkError=\"true\"]"),
       QStringLiteral("border:1px solid %1;").arg(error));
  // Needed for a focused field in error: with two conditions it outweighs both rules above and
  // brings back the 2px border that goes with the 11px padding.
  rule(QStringLiteral("QLineEdit[zkError=\"true\"]:focus, QPlainTextEdit[zkError=\"true\"]:focus"),
       QStringLiteral("border:2px solid %1; padding:11px 15px;").arg(error));
  rule(QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled"),
       QStringLiteral("background:%1; color:%2;").arg(disabledFill, textSecondary));
  rule(QStringLiteral("QComboBox::drop-down"), QStringLiteral("border:none; width:28px;"));
  // The popup list is also matched by the QListView rule further down. Two class names outweigh
  // one, so the colours and border given here hold, while the font size and radius come from that
  // rule.
  rule(QStringLiteral("QComboBox QAbstractItemView"),
       QStringLiteral("background:%1; color:%2; border:1px solid %3; selection-background-color:%4;"
                      "selection-color:%2;")
           .arg(surface, textPrimary, border, selected));

  // Standard buttons look like the elevated button; AppButton paints itself.
  rule(QStringLiteral("QPushButton"),
       QStringLiteral("background:%1; color:%2; border:none; border-radius:12px; padding:8px 18px;"
                      "min-height:26px; font-size:%3; font-weight:600;")
           .arg(orange, onOrange, px(14)));
  rule(QStringLiteral("QPushButton:disabled"),
       QStringLiteral("background:%1; color:%2;").arg(disabledFill, textSecondary));
  rule(QStringLiteral("QPushButton[flat=\"true\"]"),
       QStringLiteral("background:transparent; color:%1;").arg(primary));
  rule(QStringLiteral("QToolButton"),
       QStringLiteral("background:transparent; color:%1; border:none; border-radius:8px; padding:4px;")
           .arg(textPrimary));
  // The tint is translucent, so the hover shade suits whatever surface the button lies on.
  rule(QStringLiteral("QToolButton:hover"), QStringLiteral("background:%1;").arg(selected));

  // Check boxes and radio buttons.
  rule(QStringLiteral("QCheckBox, QRadioButton"),
       QStringLiteral("color:%1; font-size:%2; spacing:8px;").arg(textPrimary, px(14)));
  rule(QStringLiteral("QCheckBox::indicator"),
       QStringLiteral("width:16px; height:16px; border:1.4px solid %1; border-radius:4px;"
                      "background:transparent;")
           .arg(border));
  rule(QStringLiteral("QCheckBox::indicator:checked"),
       QStringLiteral("background:%1; border-color:%1;").arg(primary));
  rule(QStringLiteral("QCheckBox::indicator:disabled"),
       QStringLiteral("background:%1;").arg(disabledFill));
  // 14 pixels plus a 2px border on both sides make 18, and a radius of 9 is half of that, which
  // gives a circle.
  rule(QStringLiteral("QRadioButton::indicator"),
       QStringLiteral("width:14px; height:14px; border:2px solid %1; border-radius:9px;").arg(border));
  // The checked state is a thicker ring around an open centre, so no image is needed.
  rule(QStringLiteral("QRadioButton::indicator:checked"),
       QStringLiteral("border:5px solid %1;").arg(primary));
  rule(QStringLiteral("QRadioButton::indicator:disabled"),
       QStringLiteral("border-color:%1;").arg(textSecondary));

  // Lists, menus, tabs, progress, scroll bars.
  rule(QStringLiteral("QListView, QTreeView, QTableView"),
       QStringLiteral("background:%1; color:%2; border:1px solid %3; border-radius:12px;"
                      "selection-background-color:%4; selection-color:%5; font-size:%6;")
           .arg(surface, textPrimary, divider, selected, primary, px(14)));
  rule(QStringLiteral("QHeaderView::section"),
       QStringLiteral("background:%1; color:%2; border:none; border-bottom:1px solid %3; padding:6px;")
           .arg(mutedFill, textSecondary, divider));
  rule(QStringLiteral("QMenu"),
       QStringLiteral("background:%1; color:%2; border:1px solid %3; border-radius:12px; padding:6px;"
                      "font-size:%4;")
           .arg(surface, textPrimary, border, px(14)));
  rule(QStringLiteral("QMenu::item"), QStringLiteral("padding:8px 16px; border-radius:8px;"));
  rule(QStringLiteral("QMenu::item:selected"), QStringLiteral("background:%1;").arg(selected));
  rule(QStringLiteral("QTabWidget::pane"), QStringLiteral("border:none; border-top:1px solid %1;").arg(divider));
  // The transparent bottom border reserves the 2 pixels that the selected tab colours in; without
  // it the label would shift on selection.
  rule(QStringLiteral("QTabBar::tab"),
       QStringLiteral("background:transparent; color:%1; padding:10px 16px; font-size:%2;"
                      "font-weight:600; border:none; border-bottom:2px solid transparent;")
           .arg(textSecondary, px(14)));
  rule(QStringLiteral("QTabBar::tab:selected"),
       QStringLiteral("color:%1; border-bottom:2px solid %1;").arg(primary));
  // Transparent text hides the percentage, which would not fit in a bar 6 pixels high.
  rule(QStringLiteral("QProgressBar"),
       QStringLiteral("background:%1; border:none; border-radius:3px; max-height:6px; color:transparent;")
           .arg(selected));
  rule(QStringLiteral("QProgressBar::chunk"),
       QStringLiteral("background:%1; border-radius:3px;").arg(primary));
  rule(QStringLiteral("QScrollBar:vertical"),
       QStringLiteral("background:transparent; width:10px; margin:2px;"));
  rule(QStringLiteral("QScrollBar:horizontal"),
       QStringLiteral("background:transparent; height:10px; margin:2px;"));
  // A 10px bar less its 2px margins leaves 6 pixels, so a radius of 3 rounds the ends fully. The
  // minimum length keeps the handle easy to grab when the content is long.
  rule(QStringLiteral("QScrollBar::handle"),
       QStringLiteral("background:%1; border-radius:3px; min-height:24px; min-width:24px;").arg(border));
  rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, "
                      "QScrollBar::sub-page"),
       QStringLiteral("background:none; border:none; width:0; height:0;"));
  rule(QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]"),
       QStringLiteral("color:%1; background:%1; border:none; max-height:1px;").arg(divider));
  return out;
}

// The name must be one that buildStyleSheet loops over, or no rule matches. A widget that has not
// been shown yet is polished by Qt when it first appears, so only a visible one is restyled here.
void setTextStyle(QWidget* w, const AppTextStyle& style) {
  w->setProperty("zkText", QString::fromLatin1(style.name));
  if (w->isVisible()) repolish(w);
}

// Replaces any earlier tone. A tone without a rule in the sheet leaves the colour to the text
// style; "accent" has a rule too.
void setTextTone(QWidget* w, const char* tone) {
  w->setProperty("zkTone", QString::fromLatin1(tone));
  if (w->isVisible()) repolish(w);
}

void setSurface(QWidget* w, const char* surface) {
  w->setProperty("zkSurface", QString::fromLatin1(surface));
  // Without this attribute a plain QWidget subclass does not paint the background that the sheet
  // gives it.
  w->setAttribute(Qt::WA_StyledBackground, true);
  if (w->isVisible()) repolish(w);
}

}  // namespace zk
