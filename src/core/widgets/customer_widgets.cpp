/*
 * Builds the widgets of the customer screens, from small label, icon and card factories up to
 * whole account lists. showCustomerAccounts turns customer records into clickable rows, taking
 * initials, colours and amounts from CustomerDisplay. The search bar, the tabs and the
 * pull-to-refresh area only report what the user does through signals; their owner answers by
 * calling setSummaryShown, setSelected or setRefreshing. connectSummaryToggle is such an answer,
 * tying the search bar's button to the fading totals row. Theme colours are read while a widget is
 * built or restyled and are written into its style sheet.
 */
#include "core/widgets/customer_widgets.h"
#include "core/widgets/layout_clearing.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/theme/app_theme.h"
#include "core/utils/currency_utils.h"
#include "shared/models/customer_stats.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/list_screen_body.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// The colour is written as #AARRGGBB so that a translucent one keeps its alpha, and the
// transparent background lets the card behind the label show through.
QString labelStyle(int pixelSize, int weight, const QColor& color) {
  return QStringLiteral("font-size:%1px; font-weight:%2; color:%3; background:transparent;")
      .arg(pixelSize)
      .arg(weight)
      .arg(color.name(QColor::HexArgb));
}

}  // namespace

// Size and weight are given twice: a Qt style sheet takes precedence over setFont, so the two must
// stay in step. Code that changes the size later has to change both, as StatCard::fitFigure does.
QLabel* makeCustomerLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(AppTheme::font(pixelSize, weight));
  label->setStyleSheet(labelStyle(pixelSize, weight, color));
  return label;
}

QFrame* makeCustomerCard(QWidget* parent, int radius) {
  auto* card = new QFrame(parent);
  // The style sheet selects on this property because a sheet also reaches child widgets, and a
  // QLabel is itself a QFrame: a plain QFrame rule would draw a border round the labels inside the
  // card.
  card->setProperty("customerCard", true);
  const AppThemeExtension t = appThemeTokens();
  card->setStyleSheet(QStringLiteral("QFrame[customerCard=\"true\"] { background:%1; border:1px solid %2; border-radius:%3px; }")
                          .arg(t.surface.name(), t.border.name())
                          .arg(radius));
  return card;
}

QLabel* makeIconLabel(char16_t icon, int pixelSize, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  // The pixmap is drawn for the parent's pixel ratio to stay sharp on high-density screens;
  // without a parent the ratio is 1.
  label->setPixmap(materialIconPixmap(icon, pixelSize, color, parent ? parent->devicePixelRatioF() : 1.0));
  label->setFixedSize(pixelSize, pixelSize);
  label->setStyleSheet(QStringLiteral("background:transparent;"));
  return label;
}

QLabel* makeSectionCaption(const QString& english, QWidget* parent) {
  auto* label = makeCustomerLabel(uiText(english), 12, 700, appThemeTokens().textSecondary, parent);
  label->setObjectName(QStringLiteral("sectionCaption"));
  return label;
}

// ---- avatar ---------------------------------------------------------------------------------

CustomerAvatar::CustomerAvatar(int radius, std::shared_ptr<NetworkImageCache> images, QWidget* parent)
    : QWidget(parent), radius_(radius), image_(new StoredImage(std::move(images), CustomerIcons::person, this)) {
  setObjectName(QStringLiteral("customerAvatar"));
  // The size is fixed before the image is laid over the avatar, because rect() has to report the
  // final square: a radius of 24 gives 48 by 48 px. The image stays hidden until setImage gets a
  // link, leaving the painted initials visible.
  setFixedSize(radius * 2, radius * 2);
  image_->setGeometry(rect());
  image_->setCornerRadius(radius);
  image_->hide();
}

void CustomerAvatar::setInitials(const QString& text, const ColorPair& colors) {
  text_ = text;
  colors_ = colors;
  update();
}

// A blank link hides the image and so brings the initials back. A link that the image already
// holds is not set again, which lets callers repeat the call on each update.
void CustomerAvatar::setImage(const QString& link) {
  const QString trimmed = link.trimmed();
  image_->setVisible(!trimmed.isEmpty());
  if (!trimmed.isEmpty() && image_->source() != trimmed) image_->setSource(trimmed);
}

// Asks for the image's own hidden flag, not isVisible(), which would be false as long as the
// avatar's window is not on screen.
bool CustomerAvatar::showsImage() const { return !image_->isHidden(); }

void CustomerAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.background);
  p.drawEllipse(QRectF(rect()));
  if (text_.isEmpty()) return;
  p.setPen(colors_.foreground);
  // The letters scale with the circle but never go below 10 px: a radius of 20 gives 16, while a
  // radius of 12 would give 9 and is raised to 10.
  p.setFont(AppTheme::font(std::max(10, radius_ * 4 / 5), 700));
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- clickable card ---------------------------------------------------------------------------

ClickableCard::ClickableCard(std::function<void()> onClick, QWidget* parent)
    : QFrame(parent), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
  const AppThemeExtension t = appThemeTokens();
  setProperty("customerCard", true);
  setStyleSheet(QStringLiteral("QFrame[customerCard=\"true\"] { background:%1; border:1px solid %2; border-radius:12px; }"
                               " QFrame[customerCard=\"true\"]:hover { border-color:%3; }")
                    .arg(t.surface.name(), t.border.name(), t.primary.name()));
}

// The click counts on release, and only with the left button inside the card, so a user can cancel
// by dragging off the card before letting go.
void ClickableCard::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

// ---- badge ----------------------------------------------------------------------------------

StatusBadge::StatusBadge(const QString& text, const QColor& foreground, const QColor& background, QWidget* parent,
                         int pixelSize)
    : QLabel(text, parent), pixelSize_(pixelSize) {
  // The sheet in setColors selects on this object name; a badge that is renamed loses its colours
  // and rounding.
  setObjectName(QStringLiteral("statusBadge"));
  setAlignment(Qt::AlignCenter);
  setFont(AppTheme::font(pixelSize, 700));
  setColors(foreground, background);
}

// Replaces the whole sheet, so the font size has to be written again each time; that is why
// pixelSize_ is kept.
void StatusBadge::setColors(const QColor& foreground, const QColor& background) {
  setStyleSheet(QStringLiteral("QLabel#statusBadge { color:%1; background:%2; border-radius:6px; padding:2px 8px;"
                               " font-size:%3px; font-weight:700; }")
                    .arg(foreground.name(), background.name())
                    .arg(pixelSize_));
}

// ---- total cards ----------------------------------------------------------------------------

StatCard::StatCard(int width, const QString& label, const Look& look, QWidget* parent)
    : QFrame(parent), background_(look.background) {
  setObjectName(QStringLiteral("statCard"));
  // The sheet in setBackground matches on this property, so it is set first. The labels inside the
  // card do not carry it and therefore get no border.
  setProperty("statCard", true);
  setFixedWidth(width);
  setBackground(look.background);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(4);
  const AppThemeExtension t = appThemeTokens();
  // The icon is optional; without one the card starts with its caption.
  if (look.icon) {
    auto* circle = new QLabel(this);
    circle->setFixedSize(30, 30);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(materialIconPixmap(*look.icon, 18, look.iconColor, devicePixelRatioF()));
    circle->setStyleSheet(QStringLiteral("background:%1; border-radius:15px;").arg(look.circleColor.name()));
    layout->addWidget(circle);
  }
  // A label longer than the card (Hindi ones in the narrow cards) wraps instead of being cut.
  caption_ = makeCustomerLabel(uiText(label), 12, 600, t.textSecondary, this);
  caption_->setObjectName(QStringLiteral("statLabel"));
  caption_->setWordWrap(true);
  caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(caption_);
  figure_ = makeCustomerLabel(QString(), 20, 700, look.figureColor, this);
  figure_->setObjectName(QStringLiteral("statFigure"));
  layout->addWidget(figure_);
  line_ = makeCustomerLabel(QString(), 11, 500, t.textSecondary, this);
  line_->setObjectName(QStringLiteral("statLine"));
  layout->addWidget(line_);
  layout->addStretch(1);
}

// The card shows the short figure and the tooltip carries the longer form. The fitting comes last
// because it measures the text just set.
void StatCard::setFigure(const QString& figure, const QString& tooltip, const QString& line) {
  figure_->setText(figure);
  figure_->setToolTip(tooltip);
  line_->setText(line);
  fitFigure();
}

void StatCard::setFigureColor(const QColor& color) { figure_->setStyleSheet(labelStyle(20, 700, color)); }

void StatCard::setBackground(const QColor& color) {
  background_ = color;
  setStyleSheet(QStringLiteral("QFrame[statCard=\"true\"] { background:%1; border:1px solid %2; border-radius:12px; }")
                    .arg(color.name(), appThemeTokens().border.name()));
}

// The room for the figure depends on the card's width, so each resize fits it again.
void StatCard::resizeEvent(QResizeEvent*) { fitFigure(); }

void StatCard::fitFigure() {
  // Scaled down until the whole figure fits the card.
  const int room = width() - 24;
  // The 24 px taken off above are the layout's two side margins of 12, so a card 145 px wide
  // leaves 121 px. The size falls from 20 one pixel at a time until the text fits, and stops at 10
  // even if the text is still wider. Starting again from 20 lets a shorter figure grow back.
  int size = 20;
  QFont font = AppTheme::font(size, 700);
  while (size > 10 && QFontMetrics(font).horizontalAdvance(figure_->text()) > room) {
    font = AppTheme::font(--size, 700);
  }
  figure_->setFont(font);
  QString style = figure_->styleSheet();
  // Only the size is swapped in the existing sheet, which keeps the figure's colour. Setting the
  // font alone would show no change, since the sheet's size wins.
  style.replace(QRegularExpression(QStringLiteral("font-size:\\d+px")), QStringLiteral("font-size:%1px").arg(size));
  figure_->setStyleSheet(style);
}

// Gives the captions of a row one common height, so that the figures under them line up when one
// caption wraps to two lines and another does not. The cards' widths are fixed, so the wrapped
// height can be worked out before any layout has run. Call it once the captions have their final
// text.
void alignStatCardCaptions(const std::vector<StatCard*>& cards) {
  int tallest = 0;
  for (const StatCard* card : cards) {
    const QMargins m = card->layout()->contentsMargins();
    tallest = std::max(tallest, card->captionLabel()->heightForWidth(card->width() - m.left() - m.right()));
  }
  for (StatCard* card : cards) card->captionLabel()->setMinimumHeight(tallest);
}

// ---- tabs -------------------------------------------------------------------------------------

UnderlineTabs::UnderlineTabs(bool equalWidths, QWidget* parent) : QWidget(parent), equal_(equalWidths) {
  setObjectName(QStringLiteral("underlineTabs"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(equalWidths ? 0 : 8);
}

void UnderlineTabs::setTabs(const std::vector<Tab>& tabs) {
  auto* box = static_cast<QHBoxLayout*>(layout());
  // With an unchanged number of tabs only the captions are rewritten. The buttons keep their
  // values, connections and selection, so the new list has to name the same values in the same
  // order.
  if (buttons_.size() == tabs.size()) {
    for (std::size_t i = 0; i < tabs.size(); ++i) buttons_[i].second->setText(tabs[i].first);
    return;
  }
  // Deleting a button also takes its item out of the layout. What remains for the loop below is
  // the trailing stretch, which would otherwise stay in front of the new buttons and push them to
  // the right.
  for (auto& [value, button] : buttons_) delete button;
  buttons_.clear();
  while (box->count() > 0) delete box->takeAt(0);
  for (const auto& [label, value] : tabs) {
    auto* button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("tab_") + value);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setMinimumHeight(44);
    // The value is copied into the handler, since the loop's binding is gone by the time of a
    // click. A click does not move the underline itself: that waits for the owner to call
    // setSelected.
    connect(button, &QPushButton::clicked, this, [this, value = value] { Q_EMIT tabChosen(value); });
    // Equal tabs share the width through the same stretch factor; otherwise each keeps its natural
    // width and the stretch added after the loop packs them to the left.
    box->addWidget(button, equal_ ? 1 : 0);
    buttons_.emplace_back(value, button);
  }
  if (!equal_) box->addStretch(1);
  restyle();
}

// A value that no tab has leaves every tab unselected. It may be set before the tabs exist, as
// setTabs restyles newly built buttons by the stored value.
void UnderlineTabs::setSelected(const QString& value) {
  selected_ = value;
  restyle();
}

// Returns null when no tab has this value.
QPushButton* UnderlineTabs::tabButton(const QString& value) const {
  for (const auto& [v, button] : buttons_)
    if (v == value) return button;
  return nullptr;
}

void UnderlineTabs::restyle() {
  const AppThemeExtension t = appThemeTokens();
  for (auto& [value, button] : buttons_) {
    const bool on = value == selected_;
    button->setFont(AppTheme::font(14, on ? 700 : 500));
    // Both styles have a bottom border of the same thickness, transparent on the unselected tabs,
    // so a caption does not jump up or down when the selection moves.
    button->setStyleSheet(
        on ? QStringLiteral("QPushButton { color:#2563EB; font-weight:700; font-size:14px; border:none;"
                            " border-bottom:2.5px solid #2563EB; padding:8px 12px; background:transparent; }")
           : QStringLiteral("QPushButton { color:%1; font-weight:500; font-size:14px; border:none;"
                            " border-bottom:2.5px solid transparent; padding:8px 12px; background:transparent; }")
                 .arg(t.textSecondary.name()));
  }
}

// ---- search bar ---------------------------------------------------------------------------------

namespace {
QToolButton* squareIconButton(char16_t icon, const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setFixedSize(48, 48);
  button->setCursor(Qt::PointingHandCursor);
  const AppThemeExtension t = appThemeTokens();
  button->setIcon(materialIcon(icon, 22, t.textPrimary));
  button->setIconSize(QSize(22, 22));
  button->setStyleSheet(QStringLiteral("QToolButton { background:%1; border:1px solid %2; border-radius:12px; }")
                            .arg(t.surface.name(), t.border.name()));
  return button;
}
}  // namespace

CustomerSearchBar::CustomerSearchBar(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const AppThemeExtension t = appThemeTokens();
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("customerSearchField"));
  field_->setPlaceholderText(uiText("Search by name, mobile or email..."));
  field_->setMaxLength(100);
  field_->setFixedHeight(48);
  field_->addAction(materialIcon(CustomerIcons::search, 20, t.textSecondary), QLineEdit::LeadingPosition);
  field_->setStyleSheet(QStringLiteral("QLineEdit { background:%1; border:1px solid %2; border-radius:12px;"
                                       " padding:0 8px; font-size:14px; color:%3; }")
                            .arg(t.surface.name(), t.border.name(), t.textPrimary.name()));
  row->addWidget(field_, 1);
  clear_ = new QToolButton(field_);
  clear_->setObjectName(QStringLiteral("clearSearchButton"));
  clear_->setIcon(materialIcon(CustomerIcons::close, 18, t.textSecondary));
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setStyleSheet(QStringLiteral("QToolButton { border:none; background:transparent; }"));
  // The line edit takes extra widgets only as actions, so the clear button is wrapped in one; the
  // action then owns the button.
  auto* clearAction = new QWidgetAction(field_);
  clearAction->setDefaultWidget(clear_);
  field_->addAction(clearAction, QLineEdit::TrailingPosition);
  // The line edit lays the button out but leaves its visibility alone: a child it is, and a
  // child not hidden by hand shows with its parent, empty field or not.
  const auto showClear = [this, clearAction](bool shown) {
    clearAction->setVisible(shown);
    clear_->setVisible(shown);
  };
  showClear(false);
  connect(clear_, &QToolButton::clicked, field_, &QLineEdit::clear);
  // textChanged also fires when the text is cleared or set by code, so the clear button needs no
  // signal of its own: emptying the field hides the button and sends searchChanged with an empty
  // text.
  connect(field_, &QLineEdit::textChanged, this, [this, showClear](const QString& text) {
    showClear(!text.isEmpty());
    Q_EMIT searchChanged(text);
  });

  // Starts with the crossed-out icon because the totals row starts hidden. The icon does not
  // change by itself on a click; setSummaryShown does that once the row has been switched.
  summary_ = squareIconButton(CustomerIcons::visibilityOff, QStringLiteral("summaryToggleButton"), this);
  connect(summary_, &QToolButton::clicked, this, &CustomerSearchBar::summaryToggled);
  row->addWidget(summary_);
  sort_ = squareIconButton(CustomerIcons::tune, QStringLiteral("sortFilterButton"), this);
  connect(sort_, &QToolButton::clicked, this, &CustomerSearchBar::sortClicked);
  row->addWidget(sort_);
}

void CustomerSearchBar::setSummaryShown(bool shown) {
  summary_->setIcon(materialIcon(shown ? CustomerIcons::visibility : CustomerIcons::visibilityOff, 22,
                                 appThemeTokens().textPrimary));
}

// ---- option sheet ---------------------------------------------------------------------------------

namespace {

// A column of option rows that hands the position of the clicked one to its callback. It does not
// close itself; the callback has to end the overlay.
class OptionSheet : public QFrame {
 public:
  OptionSheet(const QString& title, const std::vector<SheetOption>& options, std::function<void(int)> chosen) {
    setObjectName(QStringLiteral("customerOptionSheet"));
    const AppThemeExtension t = appThemeTokens();
    // Only the upper corners are rounded, as the sheet sits at the bottom edge of the overlay.
    setStyleSheet(QStringLiteral("QFrame#customerOptionSheet { background:%1; border-top-left-radius:20px;"
                                 " border-top-right-radius:20px; }")
                      .arg(t.surface.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(4);
    column->addWidget(makeCustomerLabel(uiText(title), 18, 700, t.textPrimary, this));
    column->addSpacing(8);
    for (std::size_t i = 0; i < options.size(); ++i) {
      const SheetOption& o = options[i];
      const QColor color = o.selected ? QColor(QStringLiteral("#2563EB")) : t.textPrimary;
      auto* button = new QPushButton(this);
      button->setObjectName(QStringLiteral("sheetOption%1").arg(i));
      button->setCursor(Qt::PointingHandCursor);
      button->setMinimumHeight(48);
      button->setStyleSheet(QStringLiteral("QPushButton { border:none; background:transparent; text-align:left; }"
                                           " QPushButton:hover { background:%1; border-radius:8px; }")
                                .arg(t.surfaceVariant.name()));
      auto* row = new QHBoxLayout(button);
      row->setContentsMargins(8, 0, 8, 0);
      row->setSpacing(16);
      row->addWidget(makeIconLabel(o.icon, 22, color, button));
      auto* caption = makeCustomerLabel(uiText(o.label), 15, o.selected ? 700 : 500, color, button);
      // Lets the mouse through to the button under the caption, so the whole row reacts as one.
      caption->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(caption, 1);
      // The caption before it takes all the spare width, which puts the check mark at the right
      // edge.
      if (o.selected) row->addWidget(makeIconLabel(CustomerIcons::check, 20, color, button));
      const int index = static_cast<int>(i);
      QObject::connect(button, &QPushButton::clicked, this, [chosen, index] { chosen(index); });
      column->addWidget(button);
    }
  }
};

}  // namespace

// Title and options are taken by value because this is a coroutine: it outlives the calling
// expression, and references to temporaries could dangle while it waits. The result is the number
// given to finish, which for a clicked row is its index in options, counted from 0.
QCoro::Task<int> showCustomerOptionSheet(QWidget* context, QString title, std::vector<SheetOption> options) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  // The click handler holds a guarded pointer, which turns null when the overlay is destroyed, so
  // a late click does nothing.
  QPointer<ModalOverlay> guard(overlay);
  auto* sheet = new OptionSheet(title, options, [guard](int index) {
    if (guard) guard->finish(index);
  });
  overlay->setSurface(sheet);
  overlay->open();
  const int chosen = co_await overlay->waitForResult();
  co_return chosen;
}

// ---- totals row ------------------------------------------------------------------------------------

CustomerTotalsRow::CustomerTotalsRow(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("customerTotalsRow"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setStyleSheet(QStringLiteral("QScrollArea { background:transparent; }"));
  auto* inner = new QWidget(this);
  inner->setStyleSheet(QStringLiteral("background:transparent;"));
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 4);
  row->setSpacing(12);
  const AppThemeExtension t = appThemeTokens();
  struct CardLook {
    const char* label;
    char16_t icon;
    const char* iconColor;
    const char* circle;
    // Left empty, the figure takes the theme's normal text colour.
    std::optional<QColor> figure;
  };
  // setStats fills the cards by position, 0 to 3, so a change of order here needs the same change
  // there.
  const CardLook cardLooks[] = {
      {"Total Customers", CustomerIcons::people, "#2563EB", "#EFF6FF", std::nullopt},
      {"Total Receivable", CustomerIcons::arrowCircleDown, "#137333", "#E6F4EA", QColor("#137333")},
      {"Overdue Amount", CustomerIcons::warning, "#C5221F", "#FCE8E6", QColor("#C5221F")},
      {"Paid This Month", CustomerIcons::checkCircle, "#B06000", "#FEF7E0", QColor("#B06000")},
  };
  for (const CardLook& plan : cardLooks) {
    StatCard::Look look{plan.icon, QColor(plan.iconColor), QColor(plan.circle), plan.figure.value_or(t.textPrimary),
                        t.surface};
    auto* card = new StatCard(145, QString::fromUtf8(plan.label), look, inner);
    cards_.push_back(card);
    row->addWidget(card);
  }
  // Runs after the loop because the tallest caption is known only when all cards exist.
  alignStatCardCaptions(cards_);
  row->addStretch(1);
  setWidget(inner);
  setFixedHeight(150);
  // The row starts hidden and fully transparent. setShown casts the widget's graphics effect back
  // to this type, so no other effect may replace it.
  auto* fade = new QGraphicsOpacityEffect(this);
  fade->setOpacity(0.0);
  setGraphicsEffect(fade);
  hide();
}

void CustomerTotalsRow::setStats(const CustomerStats& s) {
  const auto from = [](int count) {
    // The text is looked up with its placeholder still in it and the count is filled in
    // afterwards, so one entry serves every number.
    return uiText("From %1 Customers").arg(CurrencyUtils::formatStatsCount(count));
  };
  cards_[0]->setFigure(CurrencyUtils::formatStatsCount(s.totalCustomers), CurrencyUtils::formatFullCount(s.totalCustomers),
                       uiText("Active Accounts"));
  cards_[1]->setFigure(CurrencyUtils::formatStatsAmount(s.totalReceivable), CurrencyUtils::formatFull(s.totalReceivable),
                       from(s.receivableCount));
  cards_[2]->setFigure(CurrencyUtils::formatStatsAmount(s.totalOverdue), CurrencyUtils::formatFull(s.totalOverdue),
                       from(s.overdueCount));
  cards_[3]->setFigure(CurrencyUtils::formatStatsAmount(s.paidThisMonth), CurrencyUtils::formatFull(s.paidThisMonth),
                       from(s.paidThisMonthCount));
}

// Asking for the state already set does nothing. The new state is recorded at once, before the
// fade has run, so a quick second toggle already works from it.
void CustomerTotalsRow::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  auto* fade = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
  auto* animation = new QPropertyAnimation(fade, "opacity", this);
  animation->setDuration(300);
  // Starts from the present opacity, not from 0 or 1: a row switched off halfway through its
  // fade-in goes on from about 0.5 without a jump.
  animation->setStartValue(fade->opacity());
  animation->setEndValue(shown ? 1.0 : 0.0);
  // Fading in needs the widget visible from the start, while fading out keeps it visible until the
  // end, so its space is given up only after the fade.
  if (shown) show();
  connect(animation, &QPropertyAnimation::finished, this, [this] {
    // The state is read when the fade ends, not when it began. If the row is hidden and shown
    // again within 300 ms, the end of the first fade finds shown_ true and leaves the row visible.
    if (!shown_) hide();
  });
  playAppAnimation(*animation, QAbstractAnimation::DeleteWhenStopped);
}

// ---- pull to refresh -------------------------------------------------------------------------------

PullToRefreshArea::PullToRefreshArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setFocusPolicy(Qt::StrongFocus);
  // The spinner is a child of the scroll area, not of the scrolled content, so it keeps its place
  // while the content moves.
  indicator_ = makeCustomerSpinner(this, 28);
  indicator_->setObjectName(QStringLiteral("refreshIndicator"));
  indicator_->hide();
}

// The owner switches this on when it starts loading and off when done; the area never does so
// itself. While it is on, the wheel, a drag and F5 ask for no further refresh.
void PullToRefreshArea::setRefreshing(bool refreshing) {
  refreshing_ = refreshing;
  indicator_->setVisible(refreshing);
  if (refreshing) {
    indicator_->move((width() - indicator_->width()) / 2, 8);
    // Without this the viewport could cover the spinner.
    indicator_->raise();
  }
}

void PullToRefreshArea::pulled(int distance) {
  if (refreshing_) return;
  // Wheel steps add up until they reach 120, the usual value of one mouse wheel notch. A touchpad
  // sending 50, 50 and 30 gets to 130 on the third step, which asks for a refresh and starts again
  // from 0.
  pull_ += distance;
  if (pull_ >= 120) {
    pull_ = 0;
    Q_EMIT refreshRequested();
  }
}

bool PullToRefreshArea::viewportEvent(QEvent* event) {
  // Read before the base class scrolls, so the wheel step that brings the list to its top does not
  // yet count as a pull.
  const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
  switch (event->type()) {
    case QEvent::Wheel: {
      const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (atTop && dy > 0) {
        pulled(dy);
      } else {
        // Any step down, or one made away from the top, discards the sum, so only an unbroken pull
        // counts.
        pull_ = 0;
      }
      break;
    }
    case QEvent::MouseButtonPress:
      pressY_ = static_cast<QMouseEvent*>(event)->position().toPoint().y();
      break;
    case QEvent::MouseMove:
      if (pressY_ >= 0 && atTop) {
        const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        if (y - pressY_ >= 120) {
          // Forgetting the press limits a drag to one request: with a press at y 40 the request
          // goes out at y 160, and moving further does nothing until the next press. -1 stands for
          // no press.
          pressY_ = -1;
          if (!refreshing_) Q_EMIT refreshRequested();
        }
      }
      break;
    case QEvent::MouseButtonRelease:
      pressY_ = -1;
      break;
    default:
      break;
  }
  // The event goes on to the base class in every case, so watching for pulls does not stop normal
  // scrolling.
  return QScrollArea::viewportEvent(event);
}

void PullToRefreshArea::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && !refreshing_) {
    Q_EMIT refreshRequested();
    return;
  }
  QScrollArea::keyPressEvent(event);
}

// Takes a widget off the screen at once but destroys it only when control returns to the event
// loop, so it can be used from a handler of that same widget. Null is ignored. Hiding comes before
// the parent is removed, because a widget without a parent is a window of its own.
void discardWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}


QWidget* makeCustomerSpinner(QWidget* parent, int size) {
  auto* spinner = new CircularProgress(size, 3.5, std::nullopt, parent);
  spinner->setObjectName(QStringLiteral("loadingSpinner"));
  return spinner;
}

namespace {

// Builds one row: avatar, name with phone and address, amount with badge, and an arrow. The look
// must bring a palette that is not null and a statusColors function, as both are used unchecked.
QWidget* makeCustomerAccountRow(const Customer& c, const CustomerRowLook& look,
                                std::shared_ptr<NetworkImageCache> images, std::function<void()> onOpen,
                                QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new ClickableCard(std::move(onOpen), parent);
  row->setObjectName(look.objectNamePrefix + c.customerId);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(look.margins);
  layout->setSpacing(12);
  auto* avatar = new CustomerAvatar(look.avatarRadius, std::move(images), row);
  avatar->setInitials(CustomerDisplay::initials(c.name), CustomerDisplay::pickColors(c.name, *look.palette));
  // A missing image link becomes an empty text, for which the avatar shows the initials.
  avatar->setImage(c.imageUrl.value_or(QString()));
  layout->addWidget(avatar);

  auto* middle = new QVBoxLayout();
  middle->setSpacing(2);
  auto* name = makeCustomerLabel(QString(), 15, 700, t.textPrimary, row);
  if (!look.nameObjectName.isEmpty()) name->setObjectName(look.nameObjectName);
  if (look.nameMinimumWidth > 0) name->setMinimumWidth(look.nameMinimumWidth);
  // The label is made empty first because the shortening needs the metrics of the label's own
  // font. Names wider than 420 px end in an ellipsis.
  name->setText(name->fontMetrics().elidedText(c.name, Qt::ElideRight, 420));
  middle->addWidget(name);
  middle->addWidget(makeCustomerLabel(c.phone, 13, 400, t.textSecondary, row));
  if (look.showsAddress && c.address && !c.address->trimmed().isEmpty()) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    line->addWidget(makeIconLabel(CustomerIcons::locationOn, 14, t.textSecondary, row));
    // simplified() turns line breaks and runs of spaces into single spaces, so an address of
    // several lines fits on one.
    auto* address = makeCustomerLabel(c.address->simplified(), 12, 400, t.textSecondary, row);
    address->setText(address->fontMetrics().elidedText(c.address->simplified(), Qt::ElideRight, 420));
    line->addWidget(address, 1);
    middle->addLayout(line);
  }
  layout->addLayout(middle, 1);

  // One status decides colours, amount and badge, so they cannot disagree: with 300 overdue and
  // 500 due the row shows 300 and "Overdue".
  const CustomerDisplay::RowStatus status = CustomerDisplay::rowStatus(c);
  const ColorPair colors = look.statusColors(status);
  auto* right = new QVBoxLayout();
  right->setSpacing(4);
  auto* amount = makeCustomerLabel(CurrencyUtils::formatWhole(CustomerDisplay::rowAmount(c)), 16, 700,
                                   colors.foreground, row);
  amount->setObjectName(look.amountObjectName);
  amount->setAlignment(Qt::AlignRight);
  right->addWidget(amount, 0, Qt::AlignRight);
  right->addWidget(new StatusBadge(uiText(CustomerDisplay::rowLabel(status)), colors.foreground, colors.background, row),
                   0, Qt::AlignRight);
  layout->addLayout(right);
  layout->addWidget(makeIconLabel(CustomerIcons::chevronRight, 22, t.textSecondary, row));
  return row;
}

}  // namespace

// Shows one of three states. Loading comes first, even if accounts are already there; an empty
// list gives an icon with a message, which depends on the search text; otherwise the old content
// is cleared and one row is added per account, in the order given.
void showCustomerAccounts(ListScreenBody* body, const CustomerListLook& look, bool loading,
                          const std::vector<Customer>& accounts, const QString& searchText,
                          const std::shared_ptr<NetworkImageCache>& images,
                          const std::function<void(const QString& customerId)>& onOpen) {
  if (loading) {
    body->showLoading(makeCustomerSpinner(body->rowsHost()));
    return;
  }
  if (accounts.empty()) {
    const QColor muted = appThemeTokens().textSecondary;
    auto* message = makeCustomerLabel(ListScreenBody::emptyMessage(searchText, uiText(look.emptyText),
                                                                   uiText(look.noMatchText)),
                                      14, 500, muted, body->rowsHost());
    message->setObjectName(look.emptyObjectName);
    message->setWordWrap(look.emptyWraps);
    body->showEmpty(makeIconLabel(look.emptyIcon, 48, muted, body->rowsHost()), message);
    return;
  }
  body->clear();
  for (const Customer& c : accounts) {
    // The row outlives this call, so its handler keeps copies of the id and of onOpen; a reference
    // to c would dangle once the caller's list changes.
    const QString id = c.customerId;
    body->addRow(makeCustomerAccountRow(c, look.row, images, [onOpen, id] { onOpen(id); }, body->rowsHost()));
  }
}

// The totals row is the connection's context and the search bar its sender, so destroying either
// ends the connection and the two captured pointers are not used after that.
void connectSummaryToggle(CustomerSearchBar* search, CustomerTotalsRow* totals) {
  QObject::connect(search, &CustomerSearchBar::summaryToggled, totals, [search, totals] {
    totals->setShown(!totals->isShown());
    // The icon is set from the row's state after the switch, so the two stay in step.
    search->setSummaryShown(totals->isShown());
  });
}

}  // namespace zk
