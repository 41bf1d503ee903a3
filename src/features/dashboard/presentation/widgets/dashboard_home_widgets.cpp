/*
 * Draws the dashboard's parts: the welcome banner, the figure cards, the shortcut tiles and the
 * recent bills or orders. The banner, the cards and the recent list each listen to a live and a
 * cached provider; a change in either runs the widget's rebuild(), which prefers the live value.
 * The cards and the list also remember what they show in shown_ and leave their children alone
 * when the new content equals it. The rounded cards get their look from styleCard(), whose shadow
 * is a picture kept between paints.
 */
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/constants/route_constants.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/fitted_text_label.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/readable_ink.h"
#include "core/widgets/ui_text.h"
#include "features/orders/domain/order_statuses.h"
#include "platform/async/clock.h"
#include "shared/models/business_types.h"

// Qt's own blur, exported by Qt Widgets: the one its drop-shadow effect runs.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace zk {
namespace {

// Empties a layout but leaves the layout itself in place. A nested layout is its own item, so it
// is emptied first and then deleted as `item`; without the recursion its widgets would stay behind
// as children of the parent with nothing placing them. The widgets go on a later turn of the loop,
// as a rebuild may run while one of them is handling an event.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

// A card's soft shadow, as Qt's drop-shadow effect draws it, blurred once for each size of the
// card rather than at every paint: the card is an opaque rounded rectangle, so what changes inside
// it never changes its shadow, and a row that changes, a spinner that turns or a page that scrolls
// repaints the card alone.
class CardShadowEffect : public QGraphicsEffect {
 public:
  static constexpr qreal kBlurRadius = 16;
  static constexpr QPointF kOffset{0, 3};
  // Has to equal the corner radius styleCard() paints with, or the shadow's corners would not
  // follow the card's.
  static constexpr qreal kCornerRadius = 14;

  CardShadowEffect(const QColor& color, QObject* parent) : QGraphicsEffect(parent), color_(color) {}

  // The area the effect may paint: the card joined with its shadow, which is the card moved by the
  // offset and widened by the blur radius. A card of 100 by 50 at (0, 0) gives left -16, top -13,
  // right 116 and bottom 69. Anything drawn outside this area would be cut off, so a larger blur
  // or offset has to pass through here too.
  QRectF boundingRectFor(const QRectF& rect) const override {
    return rect.united(rect.translated(kOffset).adjusted(-kBlurRadius, -kBlurRadius, kBlurRadius, kBlurRadius));
  }

 protected:
  void draw(QPainter* painter) override {
    // Where the drop-shadow effect puts its picture: the card's rectangle on the device, padded
    // by the shadow's reach.
    const QRectF card = painter->worldTransform().mapRect(sourceBoundingRect(Qt::LogicalCoordinates));
    const QRect padded = boundingRectFor(card).toAlignedRect();
    // The kept picture fits as long as its size and the card's place inside it are the same. A
    // card moved by whole pixels keeps that place and reuses the picture. One moved from x = 10 to
    // x = 10.5 goes from 16 to 16.5 inside the padded rectangle, since that rectangle starts on a
    // whole pixel, and the shadow is made again.
    if (shadow_.isNull() || padded.size() != shadow_.size() || card.topLeft() - padded.topLeft() != cardAt_) {
      cardAt_ = card.topLeft() - padded.topLeft();
      shadow_ = shadowOf(QRectF(cardAt_, card.size()), padded.size());
    }
    // The padded rectangle is already in device pixels, so the picture is drawn with no transform.
    // The painter's own transform is put back before drawSource(), which draws the card over its
    // shadow.
    const QTransform kept = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(padded.topLeft(), shadow_);
    painter->setWorldTransform(kept);
    drawSource(painter);
  }

 private:
  // The card's shape, moved by the offset, blurred as the drop-shadow effect blurs its source's
  // alpha, and filled with the shadow's colour.
  QImage shadowOf(const QRectF& card, const QSize& size) const {
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(0);
    QPainter shaper(&shape);
    shaper.setRenderHint(QPainter::Antialiasing);
    shaper.setPen(Qt::NoPen);
    shaper.setBrush(Qt::black);
    // The shape is moved by the offset here, within a picture already padded for the blur. Only
    // its alpha matters, so black serves as well as any other opaque colour.
    shaper.drawRoundedRect(card.translated(kOffset), kCornerRadius, kCornerRadius);
    shaper.end();
    QImage blurred(size, QImage::Format_ARGB32_Premultiplied);
    blurred.fill(0);
    QPainter blurrer(&blurred);
    // Blurs the alpha alone and writes it into a second picture. `shape` is handed over as a
    // reference that may be changed, and it is not used after this.
    qt_blurImage(&blurrer, shape, kBlurRadius, false, true, 0);
    blurrer.end();
    QPainter tinter(&blurred);
    // SourceIn keeps the blurred alpha and takes the colour from the fill, multiplying the two
    // alphas: a shadow colour at 0.06 opacity reaches 0.06 under the middle of the card and fades
    // out towards the edge.
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(blurred.rect(), color_);
    tinter.end();
    return blurred;
  }

  QColor color_;
  QImage shadow_;
  // Where the card lies inside shadow_; both are set together, and draw() compares the place to
  // tell whether the picture still fits.
  QPointF cardAt_;
};

}  // namespace

// Returned without a parent: the caller passes it to a widget's setGraphicsEffect(), which takes
// it over. An effect serves one widget, so each card needs its own.
QGraphicsEffect* cardShadowEffect(const QColor& color) { return new CardShadowEffect(color, nullptr); }

namespace {

// Gives a frame the card look: surface, one-pixel border, corner radius 14 and the cached shadow.
// The theme's colours are read at this moment, so a frame styled under another theme has to be
// styled again to follow it.
void styleCard(QFrame* frame, const QString& name) {
  const AppThemeExtension t = appThemeTokens();
  frame->setObjectName(name);
  paintRoundedBackground(frame, {t.surface, t.border, 1, 14, {}});
  // Its content stays clear of the border, as a style sheet's border keeps it.
  frame->setContentsMargins(1, 1, 1, 1);
  frame->setGraphicsEffect(cardShadowEffect(withOpacity(t.shadow.isValid() ? t.shadow : QColor(0, 0, 0), 0.06)));
}

// Decides by the card surface itself: a lightness under 100, on a scale up to 255, counts as dark.
bool darkTheme(const AppThemeExtension& t) { return t.surface.lightness() < 100; }

// A colour the dashboard's looks fix for both themes, as drawn on the theme's cards: itself in the
// light theme, and in the dark one a lighter form of it wherever it falls below `ratio` on the
// card (over its own wash at `tint` where it stands on one).
QColor onCard(const QColor& color, double ratio, double tint = 0) {
  const AppThemeExtension t = appThemeTokens();
  return darkTheme(t) ? readableInk(color, t.surface, ratio, tint) : color;
}

QLabel* textLabel(const QString& text, int size, int weight, const QColor& color) {
  auto* label = new QLabel(text);
  // Opaque: the welcome line's translucent white has always been drawn as plain white.
  setLabelLook(label, QColor(color.rgb()), size, weight);
  return label;
}

// The corner radius is a quarter of the tile's width in whole numbers, 7 for a tile of 30 and 10
// for one of 40. The tile must therefore have its fixed size before this runs, as iconTile() and
// RecentRow see to.
void paintIconTile(QLabel* tile, char16_t icon, const QColor& fg, const QColor& bg, int iconSize) {
  tile->setPixmap(materialIconPixmap(icon, iconSize, fg));
  paintRoundedBackground(tile, {bg, {}, 0, tile->width() / 4, {}});
}

QLabel* iconTile(char16_t icon, const QColor& fg, const QColor& bg, int size, int iconSize) {
  auto* tile = new QLabel;
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  paintIconTile(tile, icon, fg, bg, iconSize);
  return tile;
}

// Missing text and text made of spaces alone both come back as nothing, so a caller's value_or()
// fallback covers both.
std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// ---- summary cards ----------------------------------------------------------------

struct SummaryCardLook {
  const char* title;
  char16_t icon;
  QColor accent;
  QColor tint;
  bool amount;
};

// The position here is the card's index everywhere: statsContent() picks the figure by it and
// summaryCard() puts it in the object name. Changing the order means changing the switch in
// statsContent() with it.
const SummaryCardLook kSummaryCards[4] = {
    {"Total Orders", 0xf1cc, QColor(0x0D47A1), QColor(0xEAF0FF), false},
    {"Total Sales", 0xe850, QColor(0x16A34A), QColor(0xE9F9EF), true},
    {"Total Customers", 0xe7ef, QColor(0x7C3AED), QColor(0xF1E8FF), false},
    {"Outstanding", 0xef6e, QColor(0xFF5E00), QColor(0xFFF3E8), true},
};

QWidget* summaryCard(int index, int width, const SummaryCardContent& content) {
  const AppThemeExtension t = appThemeTokens();
  const SummaryCardLook& plan = kSummaryCards[index];
  auto* card = new QFrame;
  styleCard(card, QStringLiteral("summaryCard%1").arg(index));
  card->setFixedSize(width, 128);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(12, 12, 12, 10);
  col->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  // The ratio is measured over a wash of 0.18 because the dark theme paints the tile in that very
  // wash of the accent; the two numbers have to stay equal.
  const QColor accent = onCard(plan.accent, kIconContrast, 0.18);
  QLabel* symbol = iconTile(plan.icon, accent, darkTheme(t) ? withOpacity(accent, 0.18) : plan.tint, 30, 18);
  symbol->setObjectName(QStringLiteral("summaryCardSymbol"));
  head->addWidget(symbol);
  auto* title = textLabel(uiText(plan.title), 13, 600, t.textPrimary);
  title->setWordWrap(true);
  head->addWidget(title, 1);
  col->addLayout(head);
  col->addStretch();
  auto* valueLabel = textLabel(content.value, 20, 800, t.textPrimary);
  valueLabel->setObjectName(QStringLiteral("summaryCardValue"));
  // The value may be a shortened figure, so the tooltip carries the full one. Content without a
  // tooltip repeats the value.
  valueLabel->setToolTip(content.tooltip.isEmpty() ? content.value : content.tooltip);
  col->addWidget(valueLabel);
  // A hidden change is drawn like a rise, with the up arrow and the success colour. The sign is
  // carried by the arrow and the colour alone, as summaryChangeText() drops it: -12.6 becomes a
  // down arrow beside "13%".
  const bool up = content.hideChange || content.change >= 0;
  const QColor changeColor = onCard(up ? t.success : t.error, kTextContrast);
  auto* changeRow = new QHBoxLayout;
  changeRow->setSpacing(2);
  auto* arrow = new QLabel;
  arrow->setPixmap(materialIconPixmap(up ? 0xe5d8 : 0xe5db, 14, changeColor));
  changeRow->addWidget(arrow);
  auto* changeText = textLabel(summaryChangeText(content.change, content.hideChange), 12, 700, changeColor);
  changeText->setObjectName(QStringLiteral("summaryCardChange"));
  changeRow->addWidget(changeText);
  changeRow->addStretch();
  col->addLayout(changeRow);
  col->addWidget(textLabel(uiText("vs last month"), 11, 400, t.textSecondary));
  return card;
}

// Pairs each figure's short form, shown on the card, with its full form for the tooltip. The
// default case is the fourth card, the outstanding amount.
SummaryCardContent statsContent(const DashboardStats& s, int index) {
  switch (index) {
    case 0:
      return {CurrencyUtils::formatStatsCount(s.totalOrders), CurrencyUtils::formatFullCount(s.totalOrders),
              s.ordersChangePercent, false};
    case 1:
      return {CurrencyUtils::formatStatsAmount(s.totalSales), CurrencyUtils::formatFull(s.totalSales),
              s.salesChangePercent, false};
    case 2:
      return {CurrencyUtils::formatStatsCount(s.totalCustomers), CurrencyUtils::formatFullCount(s.totalCustomers),
              s.customersChangePercent, false};
    default:
      return {CurrencyUtils::formatStatsAmount(s.outstandingAmount), CurrencyUtils::formatFull(s.outstandingAmount),
              s.outstandingChangePercent, false};
  }
}

// What the cards show when neither live nor cached figures exist and the load has failed. The
// counts leave the tooltip empty, which makes summaryCard() repeat the "0".
SummaryCardContent zeroContent(int index) {
  if (kSummaryCards[index].amount) return {CurrencyUtils::formatStatsAmount(0), CurrencyUtils::formatFull(0), 0, true};
  return {QStringLiteral("0"), QString(), 0, true};
}

// ---- quick actions -----------------------------------------------------------------

class QuickActionTile : public QWidget {
 public:
  QuickActionTile(const QString& title, const QString& subtitle, char16_t icon, QColor accent, QColor from, QColor to,
                  std::function<void(QWidget*)> onTap)
      : title_(title), subtitle_(subtitle), icon_(icon), accent_(accent), from_(from), to_(to), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    setMinimumHeight(96);
  }
  void setCompact(bool compact) {
    compact_ = compact;
    // setGeometry() does not go below a widget's minimum, so these must stay within the heights
    // layoutTiles() gives: 82 within 92, and 104 within 106.
    setMinimumHeight(compact ? 82 : 104);
    update();
  }
  const QString& title() const { return title_; }

 protected:
  void enterEvent(QEnterEvent*) override { hovered_ = true; update(); }
  // Leaving drops the press as well, so the tile is not left drawn in its pressed form.
  void leaveEvent(QEvent*) override { hovered_ = pressed_ = false; update(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) { pressed_ = true; update(); }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A tap needs a left press that began on this tile and a release inside it. The pressed state
    // is cleared before the callback runs, because the callback navigates away and the tile would
    // otherwise come back still drawn as pressed.
    const bool tap = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    update();
    if (tap && onTap_) onTap_(this);
  }
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = pressed_ ? 0.92 : 1.0;
    // Moves the origin to the middle, scales, and moves it back, so a pressed tile shrinks evenly
    // around its centre: at 0.92 a tile 100 wide is drawn 92 wide with 4 free on either side.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    if (hovered_ || pressed_) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(accent_, pressed_ ? 0.12 : 0.06));
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
    // The parts stack from here. In the full form the circle ends at 60, the title fills 66 to 84
    // and the subtitle 86 to 102, inside a height of 106. In the compact form the circle ends at
    // 48 and the title at 72, inside 92, and the subtitle is left out.
    const int circle = compact_ ? 40 : 52;
    const QRectF c((width() - circle) / 2.0, 8, circle, circle);
    const QColor accent = onCard(accent_, kIconContrast, 0.2);
    if (darkTheme(t)) {
      p.setBrush(withOpacity(accent, 0.2));
    } else {
      QLinearGradient g(c.topLeft(), c.bottomRight());
      g.setColorAt(0, from_);
      g.setColorAt(1, to_);
      p.setBrush(g);
    }
    // Needed again here: the pen is turned off above only for a hovered or pressed tile, and
    // without this the circle would get an outline at rest.
    p.setPen(Qt::NoPen);
    p.drawEllipse(c);
    paintMaterialIcon(p, c, icon_, accent, compact_ ? 20 : 26);
    p.setPen(t.textPrimary);
    // The font goes in before the text is shortened, since the painter's metrics follow the font
    // set last and would otherwise cut the title at the wrong place.
    p.setFont(AppTheme::font(compact_ ? 11 : 13, 700));
    const QRectF titleRect(2, c.bottom() + 6, width() - 4, 18);
    p.drawText(titleRect, Qt::AlignCenter, p.fontMetrics().elidedText(title_, Qt::ElideRight, width() - 4));
    if (!compact_) {
      p.setPen(t.textSecondary);
      p.setFont(AppTheme::font(11, 400));
      p.drawText(QRectF(2, titleRect.bottom() + 2, width() - 4, 16), Qt::AlignCenter,
                 p.fontMetrics().elidedText(subtitle_, Qt::ElideRight, width() - 4));
    }
  }

 private:
  QString title_, subtitle_;
  char16_t icon_;
  QColor accent_, from_, to_;
  std::function<void(QWidget*)> onTap_;
  bool compact_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

// ---- recent rows ----------------------------------------------------------------------

struct RecentStatusStyle {
  QColor color;
  QString label;
  friend bool operator==(const RecentStatusStyle&, const RecentStatusStyle&) = default;
};

// A status's colour as its badge draws it: the label on a wash of 12 % of its colour.
QColor badgeInk(const QColor& color) { return onCard(color, kTextContrast, 0.12); }

// The three known payment states get their own colour and a translated label. Any other text is
// shown as it came, in the warning colour, so a new state still appears on the row.
RecentStatusStyle invoiceStatusStyle(const QString& paymentStatus) {
  const AppThemeExtension t = appThemeTokens();
  if (paymentStatus == QLatin1String("paid")) return {badgeInk(t.success), uiText("Paid")};
  if (paymentStatus == QLatin1String("partial")) return {badgeInk(t.primary), uiText("Partial")};
  if (paymentStatus == QLatin1String("unpaid")) return {badgeInk(t.error), uiText("Unpaid")};
  return {badgeInk(t.warning), paymentStatus};
}

// Starts from the warning colour, so a status not listed here keeps it. The label comes from
// OrderStatuses in every case.
RecentStatusStyle orderStatusStyle(const QString& status) {
  const AppThemeExtension t = appThemeTokens();
  QColor c = t.warning;
  if (status == QLatin1String("delivered")) c = t.success;
  else if (status == QLatin1String("dispatched") || status == QLatin1String("packed")) c = t.primary;
  else if (status == QLatin1String("cancelled") || status == QLatin1String("rejected")) c = t.error;
  return {badgeInk(c), uiText(OrderStatuses::getStatusLabel(status))};
}

// What one row shows.
struct RecentRowContent {
  char16_t icon = 0;
  RecentStatusStyle style;
  QString title;
  bool fast = false;
  QString subtitle;
  QString amount;
  QString when;
  QString location;
  friend bool operator==(const RecentRowContent&, const RecentRowContent&) = default;
};

// A row of the recent list that can switch to another document without being rebuilt. The
// constructor lays out empty labels and showContent() fills them, the first time as on later
// changes; fits() tells the panel whether a switch in place is possible.
class RecentRow : public QWidget {
 public:
  explicit RecentRow(const RecentRowContent& content) {
    const AppThemeExtension t = appThemeTokens();
    setObjectName(QStringLiteral("recentActivityRow"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 10, 4, 10);
    row->setSpacing(12);
    tile_ = new QLabel;
    tile_->setFixedSize(40, 40);
    tile_->setAlignment(Qt::AlignCenter);
    row->addWidget(tile_);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // The number and the other party's name are cut with "…" where they are longer than the
    // row has room for: the amount and the status beside them keep their whole width.
    title_ = new FittedTextLabel(QString(), 14, 700, 14);
    setLabelColor(title_, t.textPrimary);
    titleRow->addWidget(title_);
    // The chip exists only if the row is made with `fast` set, and nothing adds or removes it
    // later. That is why fits() refuses content whose `fast` differs.
    if (content.fast) {
      auto* chip = textLabel(QStringLiteral("⚡ ") + uiText("FAST"), 10, 800, QColor(0xFF6F00));
      chip->setObjectName(QStringLiteral("fastBillChip"));
      paintRoundedBackground(chip, {QColor(0xFFF3E0), withOpacity(QColor(0xFFB74D), 0.5), 1, 6, {}});
      setLabelBox(chip, QMargins(6, 2, 6, 2));
      titleRow->addWidget(chip);
    }
    titleRow->addStretch();
    left->addLayout(titleRow);
    subtitle_ = new FittedTextLabel(QString(), 12, 400, 12);
    setLabelColor(subtitle_, t.textSecondary);
    left->addWidget(subtitle_);
    // The text column and the amount column share the free width 12 to 9, in every row alike.
    row->addLayout(left, 12);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    amount_ = textLabel(QString(), 14, 700, t.textPrimary);
    amount_->setObjectName(QStringLiteral("recentRowAmount"));
    amount_->setAlignment(Qt::AlignRight);
    right->addWidget(amount_);
    when_ = textLabel(QString(), 12, 400, t.textSecondary);
    when_->setAlignment(Qt::AlignRight);
    right->addWidget(when_);
    row->addLayout(right, 9);
    badge_ = new QLabel;
    badge_->setObjectName(QStringLiteral("recentRowStatus"));
    badge_->setFont(AppTheme::font(11, 700));
    // A fixed width keeps the badges and the amounts beside them in line from row to row, however
    // long the status label is.
    badge_->setFixedWidth(74);
    badge_->setAlignment(Qt::AlignCenter);
    setLabelBox(badge_, QMargins(0, 3, 0, 3));
    row->addWidget(badge_);
    auto* chevron = new QLabel;
    chevron->setPixmap(materialIconPixmap(0xe5cc, 20, t.textSecondary));
    row->addWidget(chevron);
    content_.fast = content.fast;
    // content_ still holds its defaults here, with icon 0 and an invalid colour, so the
    // comparisons in showContent() find a difference and paint the tile and the badge for the
    // first time.
    showContent(content);
  }

  // Whether showContent() can take `content` in place (the fast-bill chip comes and goes with a new row).
  bool fits(const RecentRowContent& content) const { return content.fast == content_.fast; }

  // Shows `content`, changing only what differs from what is shown.
  void showContent(const RecentRowContent& content) {
    // The tile depends on the icon and the colour, the badge's look on the colour alone, so each
    // is painted again only for its own inputs. A bill that goes from unpaid to paid changes both;
    // one whose amount alone changes touches neither.
    if (content.icon != content_.icon || content.style.color != content_.style.color) {
      paintIconTile(tile_, content.icon, content.style.color, withOpacity(content.style.color, 0.12), 20);
    }
    if (content.style.color != content_.style.color) {
      setLabelColor(badge_, content.style.color);
      paintRoundedBackground(badge_, {withOpacity(content.style.color, 0.12), {}, 0, 8, {}});
    }
    const std::pair<QLabel*, const QString*> texts[] = {{title_, &content.title},   {subtitle_, &content.subtitle},
                                                        {amount_, &content.amount}, {when_, &content.when},
                                                        {badge_, &content.style.label}};
    for (const auto& [label, text] : texts) {
      if (label->text() != *text) label->setText(*text);
    }
    // Stored last, because the comparisons above need the old content. It also carries the new
    // location, so the next tap opens the document the row shows now.
    content_ = content;
  }

 protected:
  // Only a left release inside the row counts; dragging off the row before letting go cancels the
  // tap.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      RouteBackSource::pushWithSource(this, content_.location);
  }

 private:
  RecentRowContent content_;
  QLabel* tile_;
  QLabel* title_;
  QLabel* subtitle_;
  QLabel* amount_;
  QLabel* when_;
  QLabel* badge_;
};

// Turns a bill into row content. A missing or blank number becomes "Invoice", and a missing or
// empty customer name becomes the walk-in wording. The time text is worked out against the
// injectable clock at this moment, so "Today" is relative to when the content was built.
RecentRowContent invoiceRowContent(const Bill& bill) {
  const QString number = trimmedText(bill.invoiceNumber).value_or(uiText("Invoice"));
  const QString customer = bill.customerName && !bill.customerName->isEmpty() ? *bill.customerName
                                                                              : uiText("Walk-in customer");
  return {0xe8b0,
          invoiceStatusStyle(bill.paymentStatus),
          number,
          bill.billMode == QLatin1String("fast_bill"),
          customer,
          CurrencyUtils::formatWhole(bill.grandTotal),
          formatRecentActivityTime(bill.createdAt, defaultClock().now()),
          RouteConstants::billDetailsLocation(bill.billId)};
}

RecentRowContent orderRowContent(const Order& order, const QString& currentBusinessId) {
  const QString number = trimmedText(order.orderNumber).value_or(order.orderId);
  // Names the other side of the order: the retailer when the active business is its wholesaler,
  // and the wholesaler in every other case, including when no active business is stored and the id
  // is empty.
  const QString party =
      order.wholesalerBusinessId == currentBusinessId ? order.retailerBusinessName : order.wholesalerBusinessName;
  return {0xf1cc,
          orderStatusStyle(order.status),
          number,
          false,
          party,
          CurrencyUtils::formatWhole(order.totalAmount),
          formatRecentActivityTime(order.createdAt, defaultClock().now()),
          RouteConstants::orderDetailsLocation(order.orderId, order.wholesalerBusinessId)};
}

QWidget* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  paintRoundedBackground(line, {appThemeTokens().border, {}, 0, 0, {}});
  return line;
}

// A square of one colour that covers everything beneath it: the widgets under it are not drawn
// again when something on it changes.
class OpaquePatch : public QWidget {
 public:
  OpaquePatch(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    // Tells Qt that paintEvent() covers the whole widget, so nothing beneath is painted first. It
    // holds only while the fill covers all of rect() with an opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

class SkeletonRow : public QWidget {
 public:
  // The same height as a real row with its 40-pixel tile and margins of 10 above and below, so the
  // list keeps its height per row when the data arrives.
  SkeletonRow() { setFixedHeight(60); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor base = appThemeTokens().border;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(base, 0.55));
    // The shapes stand where RecentRow puts its parts: the tile at 4, the text from 56 (4 + 40 + a
    // spacing of 12), and the amount and badge measured back from the right edge. At a width of
    // 400 the first text bar runs from 56 to 176 and the amount bar from 210 to 290.
    p.drawRoundedRect(QRectF(4, 10, 40, 40), 10, 10);
    p.drawRoundedRect(QRectF(56, 16, width() * 0.3, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 190, 16, 80, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 90, 22, 74, 16), 8, 8);
    p.setBrush(withOpacity(base, 0.35));
    p.drawRoundedRect(QRectF(56, 34, width() * 0.2, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 170, 34, 60, 10), 5, 5);
  }
};

}  // namespace

// The names double as the card row's object name and as part of the comparison that decides
// whether the cards are rebuilt, so each set needs a name of its own. The return after the switch
// serves only a value outside the enum.
QString summaryCardsKey(SummaryCardsSet set) {
  switch (set) {
    case SummaryCardsSet::live: return QStringLiteral("summary-cards-live");
    case SummaryCardsSet::cached: return QStringLiteral("summary-cards-cached");
    case SummaryCardsSet::placeholder: return QStringLiteral("summary-cards-placeholder");
    case SummaryCardsSet::cachedError: return QStringLiteral("summary-cards-cached-error");
    case SummaryCardsSet::error: return QStringLiteral("summary-cards-error");
  }
  return {};
}

// A live value wins over everything. Without one, the cached figures are shown both while loading
// and after a failure, under different keys; with nothing cached, loading gives the dashes and a
// failure gives zeros.
SummaryCardsSet summaryCardsSetFor(const AsyncValue<DashboardStats>& live, const std::optional<DashboardStats>& cached) {
  if (live.hasValue()) return SummaryCardsSet::live;
  if (live.isLoading()) return cached ? SummaryCardsSet::cached : SummaryCardsSet::placeholder;
  return cached ? SummaryCardsSet::cachedError : SummaryCardsSet::error;
}

QString summaryChangeText(double percent, bool hidden) {
  if (hidden || std::isnan(percent)) return QStringLiteral("0%");
  // Rounds the size of the change to a whole number, halves going up: 12.5 and -12.5 both give
  // "13%".
  return QString::number(static_cast<long long>(std::llround(std::fabs(percent)))) + QStringLiteral("%");
}

// Compares calendar days in local time, not elapsed hours. At 00:10 on 5 March, a bill made at
// 23:50 on 4 March reads "Yesterday" although it is twenty minutes old. Older dates show day and
// month without a year.
QString formatRecentActivityTime(const DateTime& instant, const QDateTime& now) {
  const QDateTime local = instant.toQDateTime().toLocalTime();
  const QDate today = now.toLocalTime().date();
  const QString time = DateTimeUtils::formatTime(local);
  if (local.date() == today) return uiText("Today") + QStringLiteral(", ") + time;
  const QDateTime yesterdayMidnight = QDateTime(today, QTime(0, 0), Qt::LocalTime).addSecs(-24 * 3600);
  if (local.date() == yesterdayMidnight.date()) return uiText("Yesterday") + QStringLiteral(", ") + time;
  return DateTimeUtils::format(local, QStringLiteral("dd MMM")) + QStringLiteral(", ") + time;
}

// ---- welcome banner -------------------------------------------------------------------

WelcomeBannerWidget::WelcomeBannerWidget(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), container_(container) {
  setObjectName(QStringLiteral("welcomeBanner"));
  setFixedHeight(150);
  QLinearGradient fill(0, 0, 1, 1);
  // The gradient runs over the unit square of whatever shape it fills, from the top left corner to
  // the bottom right, so it stretches with the banner and needs no update on a resize.
  fill.setCoordinateMode(QGradient::ObjectBoundingMode);
  fill.setColorAt(0, QColor(0x062086));
  fill.setColorAt(1, QColor(0x063BA5));
  paintRoundedBackground(this, {fill, {}, 0, 18, {}});
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 16, 24, 16);
  auto* col = new QVBoxLayout;
  col->addStretch();
  col->addWidget(textLabel(uiText("Welcome back,"), 15, 500, QColor(255, 255, 255, 220)));
  // One line however long the name: scaled down to the banner's width, and only a name too long
  // for the smallest size is cut.
  name_ = new FittedTextLabel(QString(), 26, 800, 16);
  setLabelColor(name_, Qt::white);
  name_->setObjectName(QStringLiteral("welcomeBusinessName"));
  col->addWidget(name_);
  type_ = textLabel(QString(), 15, 800, QColor(0xFF8A00));
  type_->setObjectName(QStringLiteral("welcomeBusinessType"));
  col->addWidget(type_);
  col->addStretch();
  row->addLayout(col, 1);
  auto* shop = new QLabel;
  const QPixmap image(QStringLiteral(":/assets/logo/shop_icon.png"));
  // A null pixmap means the picture could not be loaded; the icon then takes its place.
  if (!image.isNull()) shop->setPixmap(image.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else shop->setPixmap(materialIconPixmap(0xea12, 84, QColor(255, 255, 255, 200)));
  row->addWidget(shop);
  auto redo = [this](const auto&) { rebuild(); };
  container_.listen(dashboardBusinessProfileProvider, this, redo);
  container_.listen(cachedDashboardBusinessProfileProvider, this, redo);
  rebuild();
}

// The name and the type are chosen separately. A live profile with a blank name still decides the
// type, while the name comes from the cached profile, then from storage, then from the general
// wording. A provider that throws is treated like one without a value, so the banner has something
// to show in each case.
void WelcomeBannerWidget::rebuild() {
  std::optional<BusinessProfile> live, cached;
  try {
    // The loaded value is itself optional: a load that ended with no profile leaves `live` empty,
    // and the cached profile is used.
    if (auto* v = container_.read(dashboardBusinessProfileProvider)->state().valueOrNull()) live = *v;
  } catch (...) {
  }
  try {
    if (auto* v = container_.read(cachedDashboardBusinessProfileProvider)->state().valueOrNull()) cached = *v;
  } catch (...) {
  }
  auto storage = container_.read(localStorageServiceProvider);
  QString name;
  if (live && !live->businessName.trimmed().isEmpty()) name = live->businessName.trimmed();
  else if (cached && !cached->businessName.trimmed().isEmpty()) name = cached->businessName.trimmed();
  else if (auto stored = trimmedText(storage->activeBusinessName())) name = *stored;
  else name = uiText("Your Business");
  std::optional<QString> type;
  if (live) type = live->businessType;
  else if (cached) type = cached->businessType;
  else type = storage->businessType();
  name_->setText(name);
  type_->setText(uiText(BusinessTypes::labelFor(type)));
}

// ---- summary cards ----------------------------------------------------------------------

SummaryCardsWidget::SummaryCardsWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("summaryCards"));
  setFixedHeight(132);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  // The row of cards sets its own size and may be wider than the view, which then scrolls
  // sideways.
  scroll_->setWidgetResizable(false);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);
  auto redo = [this](const auto&) { rebuild(); };
  container_.listen(dashboardStatsProvider, this, redo);
  container_.listen(cachedDashboardStatsProvider, this, redo);
  // Shows cards at once, at the width the widget has before it is laid out; the resize that
  // follows gives them their real width.
  rebuild();
}

void SummaryCardsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuild();
}

// Runs for new figures and for new widths alike. It gathers what should be shown into `next`,
// compares that with shown_, and then either resizes the present cards or replaces the whole row.
// The width is kept out of the comparison, in shownWidth_, so dragging the window edge does not
// rebuild the cards.
void SummaryCardsWidget::rebuild() {
  AsyncValue<DashboardStats> live;
  std::optional<DashboardStats> cached;
  try {
    live = container_.read(dashboardStatsProvider)->state();
  } catch (...) {
    // A throw while reading becomes an error state, so the choice below treats it like a failed
    // load and can still use the cached figures.
    live = AsyncValue<DashboardStats>::error(std::current_exception());
  }
  try {
    if (auto* v = container_.read(cachedDashboardStatsProvider)->state().valueOrNull()) cached = *v;
  } catch (...) {
  }
  const SummaryCardsSet set = summaryCardsSetFor(live, cached);
  const int available = std::max(0, width());
  // The 24 is the three gaps of 8 between four cards. A width of 1000 gives cards of 244. A width
  // of 420 would give 99, so the cards become 108 and the row, 456 wide, scrolls.
  int cardWidth = (available - 24) / 4;
  if (cardWidth < 100) cardWidth = 108;
  Shown next;
  next.key = summaryCardsKey(set);
  // The cards take their colours when they are built, so the surface colour is compared too: the
  // same figures under another theme count as new content.
  next.surface = appThemeTokens().surface;
  for (int i = 0; i < 4; ++i) {
    // live.value() is read only for the live set and *cached only for the two cached sets;
    // summaryCardsSetFor() returns those only when the value is there.
    switch (set) {
      case SummaryCardsSet::live: next.cards[i] = statsContent(live.value(), i); break;
      case SummaryCardsSet::cached:
      case SummaryCardsSet::cachedError: next.cards[i] = statsContent(*cached, i); break;
      case SummaryCardsSet::placeholder: next.cards[i] = {QStringLiteral("--"), QStringLiteral("--"), 0, true}; break;
      case SummaryCardsSet::error: next.cards[i] = zeroContent(i); break;
    }
  }
  key_ = next.key;
  // The cards are made again only for new figures; a new width only sizes them again.
  if (row_ && shown_ && *shown_ == next) {
    if (cardWidth != shownWidth_) {
      for (QWidget* card : cards_) card->setFixedSize(cardWidth, 128);
      row_->setFixedSize(cardWidth * 4 + 24, 128);
      shownWidth_ = cardWidth;
    }
    return;
  }
  auto* row = new QWidget;
  row->setObjectName(key_);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (int i = 0; i < 4; ++i) {
    cards_[i] = summaryCard(i, cardWidth, next.cards[i]);
    layout->addWidget(cards_[i]);
  }
  row->setFixedSize(cardWidth * 4 + 24, 128);
  // The old row goes on the next turn of the loop: a rebuild can come from a
  // resize in the middle of the application restyling every widget it holds,
  // and a row deleted there is a widget that walk still visits.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  // The scroll area takes the row over here, after the row has its layout and size, which it keeps
  // because the area does not resize its widget.
  scroll_->setWidget(row);
  // Has to follow setWidget(), which turns the background fill on; set earlier it would be undone
  // and a plain box would show behind the cards.
  row->setAutoFillBackground(false);
  row_ = row;
  // Recorded once the new row is in place; the next rebuild compares against these three values.
  shown_ = std::move(next);
  shownWidth_ = cardWidth;
}

// ---- quick actions ----------------------------------------------------------------------

QuickActionsWidget::QuickActionsWidget(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), container_(container) {
  styleCard(this, QStringLiteral("quickActions"));
  const AppThemeExtension t = appThemeTokens();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 12);
  col->setSpacing(10);
  col->addWidget(textLabel(uiText("Quick Actions"), 16, 700, t.textPrimary));
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->setFixedHeight(110);
  col->addWidget(scroll_);
  holder_ = new QWidget;
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(holder_);
  // Set after setWidget(), which switches the fill on, so the card's surface shows behind the
  // tiles.
  holder_->setAutoFillBackground(false);

  auto storage = container_.read(localStorageServiceProvider);
  // The stored type comes first and the navigation profile is asked only when nothing is stored.
  // It is read once, as the tiles are made, and decides only the last of them.
  std::optional<QString> type = storage->businessType();
  if (!type) {
    try {
      if (auto* v = container_.read(navigationBusinessProfileProvider)->state().valueOrNull(); v && *v)
        type = (*v)->businessType;
    } catch (...) {
    }
  }
  using Tap = std::function<void(QWidget*)>;
  const Tap push = nullptr;
  // These make the tap handlers. The location is copied into the handler because the tap comes
  // long after the constructor has ended, and `w` is the tapped tile, from which the navigation
  // starts.
  auto pushTo = [](QString location) -> Tap {
    return [location](QWidget* w) { RouteBackSource::pushWithSource(w, location); };
  };
  auto goTo = [](QString location) -> Tap {
    return [location](QWidget* w) { RouteBackSource::goWithSource(w, location); };
  };
  tiles_.push_back(new QuickActionTile(uiText("Create Invoice"), uiText("A4 / Thermal invoice"), 0xe8b0, QColor(0x0D47A1),
                                       QColor(0xE3F2FD), QColor(0xBBDEFB), pushTo(QStringLiteral("/billing/create"))));
  tiles_.push_back(new QuickActionTile(uiText("Add Product"), uiText("Stock entry"), 0xe1a1, QColor(0x2E7D32),
                                       QColor(0xE8F5E9), QColor(0xC8E6C9), pushTo(QStringLiteral("/inventory/add"))));
  tiles_.push_back(new QuickActionTile(uiText("Add Customer"), uiText("CRM ledger"), 0xe7ff, QColor(0x7B1FA2),
                                       QColor(0xF3E5F5), QColor(0xE1BEE7), pushTo(QStringLiteral("/customers/add"))));
  tiles_.push_back(new QuickActionTile(uiText("Khata"), uiText("Collect dues"), 0xeaf7, QColor(0xE65100),
                                       QColor(0xFFF3E0), QColor(0xFFE0B2), goTo(QStringLiteral("/khata-ledger"))));
  // Retailers get the marketplace as the fifth tile; everyone else, an unknown type included, gets
  // the reports.
  if (type && *type == QLatin1String("retailer")) {
    tiles_.push_back(new QuickActionTile(uiText("Marketplace"), uiText("Browse shops"), 0xea12, QColor(0x0D47A1),
                                         QColor(0xEAF0FF), QColor(0xD0E1FD), goTo(QStringLiteral("/orders/marketplace"))));
  } else {
    tiles_.push_back(new QuickActionTile(uiText("Reports"), uiText("Sales & P&L"), 0xe26b, QColor(0x0D47A1),
                                         QColor(0xEAF0FF), QColor(0xD0E1FD), goTo(QStringLiteral("/reports"))));
  }
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    // The tiles were made without a parent; holder_ owns them from here on. Taking a new parent
    // leaves a widget hidden, which is why layoutTiles() calls show() on each.
    tiles_[i]->setParent(holder_);
    tiles_[i]->setObjectName(QStringLiteral("quickAction%1").arg(i));
  }
  layoutTiles();
}

void QuickActionsWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  layoutTiles();
}

// Places the tiles by hand in one row. It needs tiles_ to be filled, since the tile width is
// divided by their number, so the constructor calls it last.
void QuickActionsWidget::layoutTiles() {
  const int available = std::max(0, width() - 32);
  const int n = static_cast<int>(tiles_.size());
  // Five tiles fit without scrolling from 5 × 82 = 410 on. A widget 632 wide has 600 available and
  // gets full tiles of 120; at 450 there are 418, so the tiles are compact and 83 wide; at 400
  // there are 368, so they keep 82 and the row scrolls.
  const bool oneRow = available >= 82 * n;
  const bool compact = !oneRow || available < 560;
  const int tileWidth = oneRow ? available / n : 82;
  const int height = compact ? 92 : 106;
  for (int i = 0; i < n; ++i) {
    auto* tile = static_cast<QuickActionTile*>(tiles_[i]);
    tile->setCompact(compact);
    tile->setGeometry(i * tileWidth, 0, tileWidth, height);
    tile->show();
  }
  holder_->setFixedSize(tileWidth * n, height);
  // The extra 12 makes room for the horizontal scroll bar, which would otherwise cover the foot of
  // the tiles.
  scroll_->setFixedHeight(height + (oneRow ? 0 : 12));
  scroll_->setHorizontalScrollBarPolicy(oneRow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// ---- recent activity ---------------------------------------------------------------------

RecentActivityPanel::RecentActivityPanel(ProviderContainer& container, Kind kind, QWidget* parent)
    : QFrame(parent), container_(container), kind_(kind) {
  styleCard(this, kind == Kind::invoices ? QStringLiteral("recentInvoices") : QStringLiteral("recentOrders"));
  const AppThemeExtension t = appThemeTokens();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 12, 16, 12);
  col->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->addWidget(textLabel(uiText(kind == Kind::invoices ? "Recent Invoices" : "Recent Orders"), 16, 800, t.textPrimary));
  head->addStretch();
  const QString all = kind == Kind::invoices ? RouteConstants::billing : RouteConstants::orders;
  auto* viewAll = new AppButton(uiText("View All"), [this, all] { RouteBackSource::pushWithSource(this, all); }, 0,
                                AppButtonVariant::text, false, false, std::nullopt, onCard(t.primary, kTextContrast));
  viewAll->setObjectName(QStringLiteral("recentViewAllButton"));
  head->addWidget(viewAll);
  col->addLayout(head);
  // The part that rebuild() fills; the heading and its button above are built once and stay.
  body_ = new QVBoxLayout;
  body_->setSpacing(0);
  col->addLayout(body_);
  auto redo = [this](const auto&) { rebuild(); };
  // Listens only to the pair of lists for its own kind, so an invoice panel does not load orders,
  // nor an order panel bills.
  if (kind == Kind::invoices) {
    container_.listen(recentBillsProvider, this, redo);
    container_.listen(cachedRecentBillsProvider, this, redo);
  } else {
    container_.listen(recentOrdersProvider, this, redo);
    container_.listen(cachedRecentOrdersProvider, this, redo);
  }
  rebuild();
}

// Chooses the list and its state, returns if the same is already shown, then updates the rows in
// place when their number is unchanged and otherwise builds the body anew. The state is the end of
// the key: data, empty, loading, error, cached-loading or cached-error.
void RecentActivityPanel::rebuild() {
  const bool invoices = kind_ == Kind::invoices;
  const QString prefix = invoices ? QStringLiteral("recent-invoices-") : QStringLiteral("recent-orders-");
  Shown next;
  // Part of the comparison because orderRowContent() names the other party by it: the same orders
  // under another active business read differently.
  next.businessId = container_.read(localStorageServiceProvider)->activeBusinessId().value_or(QString());
  // The live list; while it loads or when it fails, the cached one of the first paint.
  auto pick = [&](const auto& liveProvider, const auto& cachedProvider, auto& items) -> QString {
    bool liveFailed = false;
    try {
      const auto state = container_.read(liveProvider)->state();
      if (state.hasValue()) {
        items = state.value();
        // A live list that loaded empty is an answer, so the cached one is not used and the panel
        // says there is nothing yet.
        return items.empty() ? QStringLiteral("empty") : QStringLiteral("data");
      }
      liveFailed = state.hasError();
    } catch (...) {
      liveFailed = true;
    }
    try {
      // An empty cached list counts as none: it would claim there are no documents while the live
      // list is still loading or has failed.
      if (const auto* cached = container_.read(cachedProvider)->state().valueOrNull(); cached && !cached->empty()) {
        items = *cached;
        return liveFailed ? QStringLiteral("cached-error") : QStringLiteral("cached-loading");
      }
    } catch (...) {
    }
    return liveFailed ? QStringLiteral("error") : QStringLiteral("loading");
  };
  next.key = prefix + (invoices ? pick(recentBillsProvider, cachedRecentBillsProvider, next.bills)
                                : pick(recentOrdersProvider, cachedRecentOrdersProvider, next.orders));
  // Every write to the local cache reads the list again: the rows are made anew only when what
  // they show has changed.
  if (shown_ && *shown_ == next) return;
  key_ = next.key;
  std::vector<RecentRowContent> contents;
  // Only the vector of the panel's own kind was filled above, so one of these two loops does
  // nothing.
  for (const Bill& b : next.bills) contents.push_back(invoiceRowContent(b));
  for (const Order& o : next.orders) contents.push_back(orderRowContent(o, next.businessId));
  shown_ = std::move(next);
  // The same number of rows: each shows its new document in place, or is made anew where the
  // fast-bill chip comes or goes.
  if (!contents.empty() && contents.size() == rows_.size()) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      auto* row = static_cast<RecentRow*>(rows_[i]);
      if (row->fits(contents[i])) {
        row->showContent(contents[i]);
        continue;
      }
      rows_[i] = new RecentRow(contents[i]);
      // replaceWidget() puts the new row in the old one's place and hands back the old layout
      // item, which the caller has to delete. The old row itself is not deleted by it.
      delete body_->replaceWidget(row, rows_[i]);
      // The old row is still a child of the panel until the loop deletes it, so it is hidden now
      // to keep it from being drawn over its successor.
      row->hide();
      row->deleteLater();
    }
    return;
  }
  // The two go together: the rows are about to be deleted, and a pointer left in rows_ would be
  // used by the next update in place.
  clearLayout(body_);
  rows_.clear();
  const AppThemeExtension t = appThemeTokens();
  auto message = [&](const char* text) {
    auto* label = textLabel(uiText(text), 14, 600, t.textSecondary);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 28, 0, 28);
    body_->addWidget(label);
  };
  const QString state = key_.mid(prefix.size());
  if (state == QLatin1String("empty")) {
    message(invoices ? "No bills created yet." : "No orders found yet.");
  } else if (state == QLatin1String("error")) {
    message(invoices ? "Recent bills could not be loaded." : "Recent orders could not be loaded.");
  } else if (state == QLatin1String("loading")) {
    for (int i = 0; i < 3; ++i) {
      if (i > 0) body_->addWidget(divider());
      body_->addWidget(new SkeletonRow);
    }
  } else {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      // Dividers stand between rows only and are not kept in rows_, so the number of rows can be
      // compared directly with the number of documents.
      if (i > 0) body_->addWidget(divider());
      rows_.push_back(new RecentRow(contents[i]));
      body_->addWidget(rows_.back());
    }
  }
}

RecentSectionLoadingPlaceholder::RecentSectionLoadingPlaceholder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("recentSectionLoading"));
  setFixedHeight(150);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  card_ = new QFrame;
  styleCard(card_, QStringLiteral("recentSectionLoadingCard"));
  fill->addWidget(card_);
  auto* col = new QVBoxLayout(card_);
  col->addStretch();
  // An empty widget that holds the spinner's place in the card's layout; the patch above it
  // follows it.
  spinnerSlot_ = new QWidget;
  spinnerSlot_->setFixedSize(22, 22);
  col->addWidget(spinnerSlot_, 0, Qt::AlignHCenter);
  auto* label = textLabel(uiText("Loading recent activity..."), 13, 500, appThemeTokens().textSecondary);
  label->setAlignment(Qt::AlignCenter);
  col->addWidget(label);
  col->addStretch();
  // The spinner turns over its place in the card, not inside it: a frame of a child would make the
  // card's shadow render the whole card again and blur it. Over the card's own colour, its frames
  // repaint its square alone.
  spinnerPatch_ = new OpaquePatch(appThemeTokens().surface, this);
  spinnerPatch_->setFixedSize(22, 22);
  new CircularProgress(22, 2.5, std::nullopt, spinnerPatch_);
  // The patch lies outside the card's layout, so nothing would move it along; watching the slot's
  // moves and resizes keeps the two together.
  spinnerSlot_->installEventFilter(this);
}

bool RecentSectionLoadingPlaceholder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == spinnerSlot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    // The slot's position is relative to the card, while the patch is a child of the placeholder,
    // hence the mapping. Raising it keeps it above the card, and the event still goes on to the
    // slot.
    spinnerPatch_->move(spinnerSlot_->mapTo(this, QPoint(0, 0)));
    spinnerPatch_->raise();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zk
