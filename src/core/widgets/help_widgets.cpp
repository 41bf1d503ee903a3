/*
 * Builds the shared pieces of the help and support screens: a scrolling page, cards, rows, bottom
 * sheets and small text and colour helpers. The builders are free functions that return a widget
 * owned by the given parent, and a tap travels out through the std::function the caller passed in.
 * Colours come from the theme tokens at build time and are written into style sheets, so a
 * finished widget does not follow a later theme or state change; the caller clears the layout and
 * builds again. The larger pieces are put together from helpText, helpCard and cardLayout.
 */
#include "core/widgets/help_widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/navigation/back_press.h"
#include "core/services/link_launcher.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"

namespace zk {

// Plain text format makes Qt show characters such as "<" or "&" from a title or message literally
// instead of reading them as rich text. color.name() yields #rrggbb, so an alpha value in the
// colour has no effect here.
QLabel* helpText(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent, bool wrap) {
  auto* label = new QLabel(uiText(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                           .arg(color.name())
                           .arg(pixelSize)
                           .arg(bold ? 600 : 400));
  return label;
}

// An invalid QColor, which is what a default-constructed one is, asks for the theme's surface
// colour.
QColor helpCardFill(const QColor& background) {
  const AppThemeExtension t = appThemeTokens();
  if (!background.isValid()) return t.surface;
  // The light tints of the cards are drawn for the light theme; under the dark
  // one they would leave its light text unreadable.
  const bool darkTheme = t.background.lightness() < 128;
  // lightness() runs from 0 to 255. Under the dark theme a pale tint such as #D1FAE5 has (250 +
  // 209) / 2 = 229 and is replaced, while a strong colour such as #2563EB has (235 + 37) / 2 = 136
  // and is kept.
  if (darkTheme && background.lightness() > 160) return t.surfaceVariant;
  return background;
}

// Comes with an empty vertical layout already installed; fill it through cardLayout. The parent
// may be null, as in showHelpContactSheet, where the card is handed to an overlay later.
QFrame* helpCard(QWidget* parent, const QColor& background, int radius) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("helpCard"));
  // Matched by a property, not the name, so a card keeps its look when a
  // screen names it.
  card->setProperty("helpCard", true);
  // QLabel is itself a QFrame, so a bare QFrame selector would also draw this fill and border
  // round each label inside the card. The property restricts the rule to the card.
  card->setStyleSheet(QStringLiteral("QFrame[helpCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg(helpCardFill(background).name(), t.border.name())
                          .arg(radius));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(8);
  return card;
}

// Unchecked cast: pass a frame made by helpCard, or one whose layout is known to be a QVBoxLayout.
// The typed pointer is needed for addLayout and for addWidget with an alignment, which QLayout
// does not offer.
QVBoxLayout* cardLayout(QFrame* card) { return static_cast<QVBoxLayout*>(card->layout()); }

// onBack must hold a callable, because the click handler invokes it without testing it first.
QWidget* helpBackRow(QWidget* parent, std::function<void()> onBack) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* button = new QToolButton(row);
  button->setObjectName(QStringLiteral("backButton"));
  button->setToolTip(uiText("Back"));
  button->setText(uiText("Back"));
  button->setIcon(materialIcon(MaterialIcons::arrowBack, 20, t.textPrimary));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  // With the row as the connection's context, the handler goes away together with the row.
  QObject::connect(button, &QToolButton::clicked, row, [onBack = std::move(onBack)] { onBack(); });
  layout->addWidget(button);
  layout->addStretch(1);
  return row;
}

QWidget* helpHeader(const QString& title, const QString& subtitle, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* heading = helpText(title, 26, true, t.textPrimary, box);
  heading->setObjectName(QStringLiteral("screenTitle"));
  layout->addWidget(heading);
  layout->addWidget(helpText(subtitle, 14, false, t.textSecondary, box));
  return box;
}

// Returns nullopt when the link was opened, otherwise the text to show the user: notOpened when
// the launcher answered false, failed when it threw. With appendError the exception's own text is
// joined directly to failed, so failed has to bring its own separator, for example "Could not
// open: ".
std::optional<QString> openHelpLink(ProviderContainer& container, const QUrl& url, bool inTurn,
                                    const QString& notOpened, const QString& failed, bool appendError) {
  auto launcher = container.read(linkLauncherProvider);
  try {
    const bool opened = inTurn ? launcher->openInTurn(url) : launcher->open(url, LinkLaunchMode::platformDefault);
    if (opened) return std::nullopt;
    return notOpened;
  } catch (const std::exception& e) {
    return appendError ? failed + QString::fromUtf8(e.what()) : failed;
  }
}


// A frame that acts as one large button. The callback may be empty; the frame then still shows the
// hand cursor but a tap does nothing.
HelpTapFrame::HelpTapFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

// Acts on release, not on press, and tests the position, so a user can cancel by dragging off the
// frame before letting go. Plain labels inside the frame ignore mouse events, so a click on their
// text reaches this handler as well.
void HelpTapFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && onTap_) onTap_();
}

// Empties a layout for refilling. The layout passed in survives, while its nested layouts are
// deleted along with their widgets.
void clearHelpLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater leaves the widget alive until control returns to the event loop, which matters
      // when the click that started the rebuild came from that very widget. Hiding it at once
      // keeps the old content from showing over the new in the meantime.
      w->hide();
      w->deleteLater();
    }
    // Widgets in a nested layout belong to a parent widget, not to that layout, so deleting the
    // layout alone would leave them on screen. The recursion removes them first.
    if (QLayout* l = item->layout()) clearHelpLayout(l);
    // For a nested layout the item is the layout object itself, so this frees it. For a widget it
    // frees just the wrapper, and the widget goes through deleteLater above.
    delete item;
  }
}

// Call once per screen, before it has a layout: Qt does not install a second one on the same
// widget. Callers add their content to the returned column, which lies inside the scroll area.
HelpPage makeHelpPage(QWidget* screen, int maxWidth) {
  const AppThemeExtension t = appThemeTokens();
  screen->setAutoFillBackground(true);
  QPalette pal = screen->palette();
  pal.setColor(QPalette::Window, t.background);
  screen->setPalette(pal);
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(screen);
  scroll->setObjectName(QStringLiteral("helpScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("helpPage"));
  page->setStyleSheet(QStringLiteral("QWidget#helpPage { background: %1; }").arg(t.background.name()));
  scroll->setWidget(page);
  auto* row = new QHBoxLayout(page);
  auto* content = new QWidget(page);
  // Qt centres a widget that cannot fill its layout cell, so on a window wider than maxWidth the
  // column stays in the middle with equal space on both sides. On a narrower one it shrinks with
  // the page.
  content->setMaximumWidth(maxWidth);
  row->addWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 12, 20, 24);
  column->setSpacing(14);
  return {content, column};
}

// onChange receives the trimmed text at each edit, so it can get the same value twice in a row:
// typing "pay" and then a space reports "pay" both times. It must be callable.
QWidget* helpSearchField(const QString& hint, std::function<void(const QString&)> onChange, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("helpSearchBox"));
  box->setStyleSheet(QStringLiteral("QFrame#helpSearchBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 4, 6, 4);
  row->addWidget(new IconLabel(MaterialIcons::search, 20, t.textSecondary, box));
  auto* edit = new QLineEdit(box);
  edit->setObjectName(QStringLiteral("searchField"));
  edit->setPlaceholderText(uiText(hint));
  edit->setFrame(false);
  edit->setMinimumHeight(36);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 14px; color: %1; }")
                          .arg(t.textPrimary.name()));
  row->addWidget(edit, 1);
  auto* clear = new QToolButton(box);
  clear->setObjectName(QStringLiteral("clearSearchButton"));
  clear->setIcon(materialIcon(MaterialIcons::clear, 18, t.textSecondary));
  clear->setAutoRaise(true);
  clear->setToolTip(uiText("Clear"));
  // The field starts empty, so there is nothing to clear yet. From then on the textChanged handler
  // decides the button's visibility.
  clear->hide();
  row->addWidget(clear);
  QObject::connect(edit, &QLineEdit::textChanged, box, [clear, onChange](const QString& text) {
    const QString trimmed = text.trimmed();
    // Judged on the trimmed text: a field holding nothing but spaces counts as empty and shows no
    // clear button.
    clear->setVisible(!trimmed.isEmpty());
    onChange(trimmed);
  });
  // Clearing the field emits textChanged, so the handler above hides this button and reports an
  // empty search; nothing more is needed here.
  QObject::connect(clear, &QToolButton::clicked, edit, [edit] { edit->clear(); });
  return box;
}

// current must equal one of the options exactly for that entry to be ticked. The button's caption
// is set once, so a caller shows a new choice by building the control again from onChoose.
QWidget* helpSortControl(const QStringList& options, const QString& current,
                         std::function<void(const QString&)> onChoose, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(helpText(QStringLiteral("Sort by: "), 13, false, t.textSecondary, box, false));
  auto* button = new QToolButton(box);
  button->setObjectName(QStringLiteral("sortButton"));
  button->setText(uiText(current));
  button->setIcon(materialIcon(MaterialIcons::arrowDropDown, 18, t.textPrimary));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Qt draws a tool button's icon before its text; the reversed direction moves the arrow behind
  // the caption.
  button->setLayoutDirection(Qt::RightToLeft);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  // The drawn arrow stands for the menu: the toolkit's own indicator would be a second one.
  button->setStyleSheet(QStringLiteral("QToolButton { font-size: 13px; font-weight: 600; color: %1; }"
                                       " QToolButton::menu-indicator { image: none; width: 0; }")
                            .arg(t.textPrimary.name()));
  auto* menu = new QMenu(button);
  menu->setObjectName(QStringLiteral("sortMenu"));
  for (const QString& option : options) {
    QAction* action = menu->addAction(option);
    action->setCheckable(true);
    action->setChecked(option == current);
    // The option is captured by value because the list passed in may be gone by the time the menu
    // is used. Picking the option that is already current calls onChoose as well.
    QObject::connect(action, &QAction::triggered, box, [onChoose, option] { onChoose(option); });
  }
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  row->addWidget(button);
  return box;
}


// Lays out a picture beside a heading, a text and a row of figures. The picture is created first
// but enters the row before or after the words depending on artFirst.
QFrame* helpHeroCard(const HelpHeroLook& look, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* hero = helpCard(parent, look.background, 16);
  auto* heroRow = new QHBoxLayout;
  auto* art = new QLabel(hero);
  art->setFixedSize(look.artSize);
  art->setAlignment(Qt::AlignCenter);
  art->setPixmap(materialIconPixmap(look.artIcon, look.artIconSize, look.artColor));
  if (!look.artStyle.isEmpty()) art->setStyleSheet(look.artStyle);
  if (look.artFirst) heroRow->addWidget(art);
  auto* words = new QVBoxLayout;
  auto* heading = helpText(look.heading, 19, true, t.textPrimary, hero);
  // Zero or a negative value means the heading has no width limit of its own.
  if (look.headingMaximumWidth > 0) heading->setMaximumWidth(look.headingMaximumWidth);
  words->addWidget(heading);
  words->addWidget(helpText(look.text, 13, false, t.textSecondary, hero));
  auto* figures = new QHBoxLayout;
  figures->setSpacing(18);
  for (const HelpHeroLook::Figure& f : look.figures)
    figures->addWidget(helpHeroStat(f.icon, f.color, f.value, f.label, hero));
  // The stretch takes the spare width, so the figures stay packed at the start of the row. With no
  // figures the row holds just this stretch.
  figures->addStretch(1);
  words->addLayout(figures);
  heroRow->addLayout(words, 1);
  if (!look.artFirst) heroRow->addWidget(art);
  cardLayout(hero)->addLayout(heroRow);
  return hero;
}

// filled picks between a solid blue button with a chat icon and an outlined one without an icon;
// the object name and the click behaviour are the same for both. onContact must be callable.
QFrame* helpStillNeedHelpCard(const QString& message, bool filled, std::function<void()> onContact, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* help = helpCard(parent, t.surface, 16);
  auto* helpRow = new QHBoxLayout;
  // QColor built from a plain 0xRRGGBB number ignores the alpha byte and comes out opaque, so the
  // colour constants in these helpers need no leading FF.
  helpRow->addWidget(new IconLabel(MaterialIcons::headsetMic, 32, QColor(0x2563EB), help));
  auto* helpWords = new QVBoxLayout;
  helpWords->addWidget(helpText(QStringLiteral("Still need help?"), 15, true, t.textPrimary, help));
  helpWords->addWidget(helpText(message, 13, false, t.textSecondary, help));
  helpRow->addLayout(helpWords, 1);
  auto* contact = filled ? new QPushButton(materialIcon(MaterialIcons::chat, 16, Qt::white), uiText("Contact Support"), help)
                         : new QPushButton(uiText("Contact Support"), help);
  contact->setObjectName(QStringLiteral("contactSupportButton"));
  contact->setCursor(Qt::PointingHandCursor);
  contact->setStyleSheet(filled ? QStringLiteral("QPushButton { background: #2563EB; color: white; border-radius: 8px; "
                                                 "padding: 8px 14px; font-weight: 600; }")
                                : QStringLiteral("QPushButton { color: #2563EB; border: 1px solid #2563EB; "
                                                 "border-radius: 8px; padding: 8px 14px; background: transparent; "
                                                 "font-weight: 600; }"));
  QObject::connect(contact, &QPushButton::clicked, help, [onContact = std::move(onContact)] { onContact(); });
  helpRow->addWidget(contact);
  cardLayout(help)->addLayout(helpRow);
  return help;
}

// trailing may be null. Otherwise the new row takes it over as its child, and it is destroyed with
// the row.
QWidget* helpTitleRow(const QString& title, const QString& subtitle, const QString& fallback, QWidget* parent,
                      QWidget* trailing) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  // The question is put to the parent, since the row was created a moment ago. When the answer is
  // no, the header simply begins at the left edge.
  if (AppRouteBackButton::isVisible(parent)) {
    auto* back = AppRouteBackButton::leading(fallback, std::nullopt, {}, row);
    back->setObjectName(QStringLiteral("backButton"));
    h->addWidget(back, 0, Qt::AlignTop);
  }
  h->addWidget(helpHeader(title, subtitle, row), 1);
  if (trailing) {
    trailing->setParent(row);
    h->addWidget(trailing, 0, Qt::AlignVCenter);
  }
  return row;
}

// An empty linkText leaves the link out, and then linkName and onLink are not used and may be
// empty. With a link, onLink has to be callable.
QWidget* helpSectionHeader(const QString& title, const QString& linkText, const QString& linkName,
                           std::function<void()> onLink, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 0);
  h->addWidget(helpText(title, 17, true, t.textPrimary, row, false));
  h->addStretch(1);
  if (!linkText.isEmpty()) {
    auto* link = new QToolButton(row);
    link->setObjectName(linkName);
    link->setText(uiText(linkText));
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 13px; font-weight: 600; }")
                            .arg(t.primary.name()));
    QObject::connect(link, &QToolButton::clicked, row, [onLink = std::move(onLink)] { onLink(); });
    h->addWidget(link);
  }
  return row;
}

// onTap may be empty, since HelpTapFrame tests it before the call. The selected state is also
// stored as a property, so it can be read back from the finished card.
QWidget* helpCategoryCard(const HelpCategoryLook& look, bool selected, int width, std::function<void()> onTap,
                          QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new HelpTapFrame(std::move(onTap), parent);
  card->setFixedWidth(width);
  card->setProperty("selected", selected);
  card->setObjectName(QStringLiteral("helpCategoryCard"));
  card->setProperty("helpCategoryCard", true);
  // The card and its disc swap fills: a selected card is tinted with a surface-coloured disc, an
  // unselected one is surface-coloured with a tinted disc. Using the same colour for both would
  // make the disc vanish into the card.
  card->setStyleSheet(QStringLiteral("QFrame[helpCategoryCard=\"true\"] { background: %1; border: %2px solid %3; "
                                     "border-radius: 14px; }")
                          .arg(selected ? look.tint.name() : t.surface.name(),
                               selected ? QStringLiteral("1.5") : QStringLiteral("1"),
                               selected ? look.accent.name() : t.border.name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(10, 10, 10, 10);
  col->setSpacing(4);
  auto* disc = new QLabel(card);
  disc->setFixedSize(40, 40);
  disc->setAlignment(Qt::AlignCenter);
  disc->setPixmap(materialIconPixmap(look.icon, 22, look.accent));
  disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px; border: none;")
                          .arg(selected ? t.surface.name() : look.tint.name()));
  col->addWidget(disc, 0, Qt::AlignHCenter);
  auto* label = helpText(look.label, 13, true, selected ? look.accent : t.textPrimary, card, false);
  label->setAlignment(Qt::AlignCenter);
  label->setObjectName(QStringLiteral("categoryLabel"));
  // The 20 is the left and right layout margin of 10 each, so a card 120 wide cuts its label to
  // 100 pixels. The label does not wrap, so a long name has to be shortened with an ellipsis.
  label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, width - 20));
  col->addWidget(label);
  auto* count = helpText(look.countText + QStringLiteral(" ›"), 11, false, t.textSecondary, card, false);
  count->setAlignment(Qt::AlignCenter);
  count->setObjectName(QStringLiteral("categoryCount"));
  col->addWidget(count);
  return card;
}

// Takes over the cards, which must not be null: they become children of the strip and are
// destroyed with it. There is no vertical scroll bar, so height has to cover the tallest card, the
// 2 pixels above and below it, and the horizontal scroll bar where one takes up space.
QWidget* helpHorizontalStrip(const std::vector<QWidget*>& cards, int height, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedHeight(height);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* strip = new QWidget(scroll);
  strip->setObjectName(QStringLiteral("helpStrip"));
  strip->setStyleSheet(QStringLiteral("QWidget#helpStrip { background: transparent; }"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(10);
  for (QWidget* card : cards) {
    card->setParent(strip);
    row->addWidget(card);
  }
  // Keeps a few cards together at the left instead of spreading them over the full width.
  row->addStretch(1);
  scroll->setWidget(strip);
  return scroll;
}

// Returns the overlay without opening it: add the content to the returned column, below the drag
// handle already there, and then open the overlay.
HelpSheet openHelpSheet(QWidget* screen, double heightFraction, const QString& objectName) {
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(screen, ModalOverlay::Placement::bottom, true);
  overlay->setObjectName(objectName);
  auto* surface = new QFrame;
  surface->setObjectName(QStringLiteral("helpSheetSurface"));
  surface->setStyleSheet(QStringLiteral("QFrame#helpSheetSurface { background: %1; border-top-left-radius: 20px; "
                                        "border-top-right-radius: 20px; }")
                             .arg(t.surface.name()));
  QWidget* window = screen->window();
  // Taken from the window's height at this moment and rounded down: a window 905 high with a
  // fraction of 0.75 gives 678. The sheet keeps that height if the window is resized afterwards.
  surface->setFixedHeight(static_cast<int>((window ? window->height() : 800) * heightFraction));
  surface->setMaximumWidth(720);
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(20, 10, 20, 16);
  column->setSpacing(10);
  auto* handle = new QFrame(surface);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(t.border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  overlay->setSurface(surface);
  return {overlay, surface, column};
}

// on sets the look at build time and is kept in the "highlighted" property; a click calls onTap
// but does not change the button itself. onTap must be callable.
QWidget* helpVoteButton(const QString& text, char16_t icon, bool on, const QColor& accent, const QColor& fill,
                        std::function<void()> onTap, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* button = new QToolButton(parent);
  button->setText(uiText(text));
  button->setIcon(materialIcon(icon, 16, on ? accent : t.textSecondary));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("highlighted", on);
  button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; "
                                       "border-radius: 8px; padding: 4px 12px; font-size: 12px; }")
                            .arg(on ? accent.name() : t.textSecondary.name(), on ? fill.name() : t.surface.name(),
                                 on ? accent.name() : t.border.name()));
  QObject::connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
  return button;
}

QWidget* helpHeroStat(char16_t icon, const QColor& color, const QString& value, const QString& label, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new IconLabel(icon, 20, color, box));
  auto* v = new QVBoxLayout;
  v->setSpacing(0);
  v->addWidget(helpText(value, 15, true, t.textPrimary, box, false));
  v->addWidget(helpText(label, 11, false, t.textSecondary, box, false));
  h->addLayout(v);
  return box;
}

void addHelpDivider(QVBoxLayout* layout, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appThemeTokens().divider.name()));
  layout->addWidget(line);
}

// The arrow shows the expanded value passed in, and a tap just reports to onTap. The caption gets
// the row's name with "Text" added, so a row named "more" has a label named "moreText".
QWidget* helpToggleRow(const QString& text, bool expanded, const QString& name, std::function<void()> onTap,
                       QWidget* parent) {
  const QColor link(0x2563EB);
  auto* toggle = new HelpTapFrame(std::move(onTap), parent);
  toggle->setObjectName(name);
  auto* h = new QHBoxLayout(toggle);
  h->addStretch(1);
  auto* label = helpText(text, 13, true, link, toggle, false);
  label->setObjectName(name + QStringLiteral("Text"));
  h->addWidget(label);
  h->addWidget(new IconLabel(expanded ? MaterialIcons::expandLess : MaterialIcons::expandMore, 18, link, toggle));
  h->addStretch(1);
  return toggle;
}

void showHelpNotice(QWidget* screen, const QString& message) { showSnackBar(screen, message, QColor(0x1E293B)); }

// Shows one tappable tile per channel. Tapping a tile closes the sheet and then shows that
// channel's notice on the screen underneath. An empty list gives a sheet with just the heading and
// the text.
void showHelpContactSheet(QWidget* screen, const QString& heading, const QString& text,
                          const std::vector<HelpSupportChannel>& channels) {
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(screen, ModalOverlay::Placement::bottom, true);
  overlay->setObjectName(QStringLiteral("contactSupportSheet"));
  auto* surface = helpCard(nullptr, t.surface, 20);
  surface->setMaximumWidth(640);
  auto* handle = new QFrame(surface);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(t.border.name()));
  cardLayout(surface)->addWidget(handle, 0, Qt::AlignHCenter);
  surface->layout()->addWidget(helpText(heading, 18, true, t.textPrimary, surface));
  surface->layout()->addWidget(helpText(text, 13, false, t.textSecondary, surface));
  // The tiles outlive this call, and the screen may be destroyed before a tap is handled. The
  // guarded pointer turns null in that case, and the notice is skipped.
  QPointer<QWidget> owner(screen);
  int index = 0;
  for (const HelpSupportChannel& channel : channels) {
    // Copied because the tap comes after this function has returned, when the caller's channel
    // list may no longer exist.
    const QString notice = channel.notice;
    auto* tile = new HelpTapFrame(
        [overlay, owner, notice] {
          overlay->finish(0);
          if (owner) showHelpNotice(owner, notice);
        },
        surface);
    tile->setObjectName(QStringLiteral("supportChannel%1").arg(index++));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(4, 8, 4, 8);
    auto* badge = new QLabel(tile);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialIconPixmap(channel.icon, 20, channel.color));
    QColor tint = channel.color;
    tint.setAlphaF(0.12);
    // HexArgb keeps the 12 percent alpha. The default name() would drop it and paint the disc
    // solid in the same colour as the icon on it.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(helpText(channel.title, 14, true, t.textPrimary, tile, false));
    texts->addWidget(helpText(channel.subtitle, 12, false, t.textSecondary, tile, false));
    row->addLayout(texts, 1);
    row->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, tile));
    surface->layout()->addWidget(tile);
  }
  // The surface was made without a parent, so it is handed to the overlay once all tiles are in
  // place, and the overlay is opened last.
  overlay->setSurface(surface);
  overlay->open();
}

}  // namespace zk

namespace zk {

// Each unit is cut down to a whole number, and the largest one that reaches 1 is used: 90 seconds
// gives "1 min ago", 7200 gives "2 hours ago". A creation time later than now gives a negative
// difference and reads "Just now", as does an invalid date, for which secsTo returns 0.
QString formatTimeAgo(const QDateTime& createdAt, const QDateTime& now) {
  const qint64 seconds = createdAt.secsTo(now);
  if (seconds < 60) return QStringLiteral("Just now");
  const qint64 minutes = seconds / 60;
  const qint64 hours = minutes / 60;
  const qint64 days = hours / 24;
  auto unit = [](qint64 n, const char* word) {
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(word)).arg(n > 1 ? QStringLiteral("s") : QString());
  };
  // A month counts as 30 days and there is no larger unit: 29 days stays "29 days ago", 45 days
  // gives "1 month ago" and 400 days "13 months ago".
  if (days >= 30) return unit(days / 30, "month");
  if (days >= 1) return unit(days, "day");
  if (hours >= 1) return unit(hours, "hour");
  return unit(minutes, "min");
}

// Returns a strong colour followed by a pale tint of it. Case does not matter but spacing does:
// "In Progress" is matched, "in_progress" is not. Any other status, an empty one included, gets
// the amber pair.
TicketStatusColors ticketStatusColors(const QString& status) {
  const QString lower = status.toLower();
  if (lower == QLatin1String("resolved")) return {QColor(0x10B981), QColor(0xD1FAE5)};
  if (lower == QLatin1String("in progress")) return {QColor(0x3B82F6), QColor(0xDBEAFE)};
  return {QColor(0xF59E0B), QColor(0xFEF3C7)};
}

}  // namespace zk
