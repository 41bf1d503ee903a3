/*
 * Shows a wholesaler's coupons as cards with counts, search and filter chips, and lets them be
 * copied, edited, paused or deleted. Business, coupon and controller updates end in render(),
 * which rebuilds the page through content() and puts the search text, focus and scroll position
 * back. Taps on a chip, the search field or a card go to the controller, whose state change brings
 * the next render. The first business must arrive before the coupons are listened to, and render()
 * draws nothing until both are there. The form of the page, one column or a grid, is remembered so
 * that a resize rebuilds it only when the form changes.
 */
#include "features/marketplace/presentation/screens/marketplace_coupons_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

const QColor kCouponOrange(0xFFFF5E00);

QString couponDay(const DateTime& t, const char* format) {
  return DateTimeUtils::formatLocal(t.toQDateTime(), QString::fromLatin1(format));
}

// Picks the accent of a card, and through it the badge icon. Status is tested first, so an expired
// coupon with the code "BULK10" stays grey. After that the code, the title and the flat amount
// decide: a flat 200 gives primary, while a flat 199 with neither word in its texts gives success.
QColor couponTone(const MarketplaceCoupon& c, const AppThemeExtension& t) {
  const QString status = c.status();
  if (status == MarketplaceCouponStatus::expired || status == MarketplaceCouponStatus::disabled ||
      status == MarketplaceCouponStatus::deleted)
    return t.textSecondary;
  if (status == MarketplaceCouponStatus::scheduled) return t.warning;
  // The text is upper-cased before the search, so "bulk10" matches as well.
  if (c.code.toUpper().contains(QLatin1String("BULK"))) return t.primary;
  const QString title = c.title.toUpper();
  if (title.contains(QLatin1String("BULK")) || title.contains(QLatin1String("BONUS"))) return t.primary;
  if (c.discountType == MarketplaceCouponDiscountType::flat && c.discountValue >= 200) return t.primary;
  return t.success;
}

// The status chip has its own colours, apart from couponTone(): a coupon at its usage limit is a
// warning here, though its card may keep the primary or success accent. Any status not named here
// falls back to the secondary text colour.
QColor couponStatusColor(const QString& status, const AppThemeExtension& t) {
  if (status == MarketplaceCouponStatus::active) return t.success;
  if (status == MarketplaceCouponStatus::scheduled || status == MarketplaceCouponStatus::usageLimitReached)
    return t.warning;
  return t.textSecondary;
}

// The coupon's offer in the chosen language. The model writes it in English ("₹10.00 OFF",
// "10% OFF up to ₹100.00"); here only the words around the amounts are put into the language.
QString couponOfferText(const MarketplaceCoupon& c, const std::function<QString(double)>& money) {
  const QString offer = c.discountLabel(money);
  static const QString upTo = QStringLiteral("% OFF up to ");
  static const QString off = QStringLiteral(" OFF");
  // For "10% OFF up to ₹100.00" the marker is found at 2: the text before it is "10" and the text
  // after its 12 characters is "₹100.00". Requiring a position above 0 means there must be a
  // figure in front of the marker.
  if (const qsizetype at = offer.indexOf(upTo); at > 0)
    return uiText("%1% OFF up to %2").arg(offer.left(at), offer.mid(at + upTo.size()));
  // "₹10.00 OFF" loses its last four characters and leaves "₹10.00"; a plain "10% OFF" leaves
  // "10%", so the percent sign travels with the amount.
  if (offer.endsWith(off)) return uiText("%1 OFF").arg(offer.chopped(off.size()));
  // A label of another shape is shown as the model wrote it, untranslated.
  return offer;
}

}  // namespace

// Only the expiry day carries the year when both ends are known. A coupon without an expiry reads
// "No expiry" even when it has a start, and one without a start shows just its expiry day.
QString marketplaceCouponDateRange(const MarketplaceCoupon& c) {
  if (c.startAt && c.expiresAt)
    return couponDay(*c.startAt, "dd MMM") + QStringLiteral(" – ") + couponDay(*c.expiresAt, "dd MMM yyyy");
  if (!c.expiresAt) return uiText("No expiry");
  return couponDay(*c.expiresAt, "dd MMM yyyy");
}

// Gives the fewest columns that keep a tile at 520 or less, by rounding (rowWidth + 12) / 532 up.
// The extra 12 stands for the gap that the last tile doesn't have. A row of 520 gives 1063 / 532 =
// 1 column, a row of 521 gives 1064 / 532 = 2. The max keeps the result at 1 for very small or
// negative widths, so callers can divide by it.
int couponGridColumns(int rowWidth) {
  constexpr int kMaxTile = 520;
  constexpr int kGap = 12;
  return std::max(1, (rowWidth + kGap + kMaxTile + kGap - 1) / (kMaxTile + kGap));
}

// Returns whether the page is wide and how many card columns it has. At 900 the row is 900 - 64 =
// 836, which makes 2 columns; at 899 the page is narrow with one column. The margins must stay
// equal to those in content(), or the columns are counted for a row of another width.
std::pair<bool, int> MarketplaceCouponsScreen::gridFormAt(int width) const {
  const bool wide = width >= 900;
  const int margin = wide ? 32 : 24;
  return {wide, wide ? couponGridColumns(width - 2 * margin) : 1};
}

// Compares forms rather than widths, so dragging the window edge within one form doesn't rebuild
// the page. Without a scroll area, as while the loader or the error is shown, there are no cards
// to lay out again.
void MarketplaceCouponsScreen::resizeEvent(QResizeEvent* event) {
  SellerCouponScreen::resizeEvent(event);
  // The cards are laid out for a width: a window that crosses to another form is laid out again.
  if (scroll_ && gridFormAt(width()) != laidOutForm_) render();
}

MarketplaceCouponsScreen::MarketplaceCouponsScreen(ProviderContainer& container, QWidget* parent)
    : SellerCouponScreen(container, QStringLiteral("marketplaceCouponsScreen"), parent) {
  (new BackPressScope(QStringLiteral("/marketplace/manage"), this))->hide();
  // Called from this constructor's body because virtual calls made in the base constructor would
  // not reach this class's overrides.
  startListening();
}

// Forgets the scroll area once another widget is the body. The null pointer is what tells render()
// to create a new one instead of filling the replaced one.
void MarketplaceCouponsScreen::onBodyReplaced(QWidget* widget) {
  if (widget != scroll_) scroll_ = nullptr;
}

// A loading value or one without a wholesaler is ignored, so what is on screen stays. Later
// businesses refresh business_ and redraw, but the coupon subscription is made only for the first.
void MarketplaceCouponsScreen::onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) {
  if (value.isLoading()) return;
  const std::optional<BusinessProfile> wholesaler = wholesalerFrom(value);
  if (!wholesaler) return;
  const BusinessProfile& b = *wholesaler;
  const bool first = !business_;
  business_ = b;
  if (first) {
    followCouponsSwitch(b.businessId);
    // The loader goes in before the listen call, since that call fires at once and may already
    // draw the cards; in the reverse order the loader would replace them.
    setBody(new AppLoader(uiText("Loading coupons..."), this));
    container_.listen(marketplaceCouponsProvider(b.businessId), this,
                      [this](const AsyncValue<std::vector<MarketplaceCoupon>>& v) {
                        coupons_ = v;
                        render();
                      },
                      Fire::Immediately);
  }
  render();
}

// The two states aren't needed here, because content() reads the controller's current state
// itself.
void MarketplaceCouponsScreen::onControllerState(const CouponManagementState&, const CouponManagementState&) {
  render();
}

// Safe to call at any time after construction: it returns early until there is something to draw.
// The page is rebuilt whole on each pass, and only the scroll area around it is reused.
void MarketplaceCouponsScreen::render() {
  if (!business_) return;
  // While coupons load, the current body stays, be it the loader or the earlier cards.
  if (coupons_.isLoading()) return;
  if (coupons_.hasError()) {
    // The id is copied so that the retry callback doesn't depend on business_ later.
    const QString id = business_->businessId;
    setBody(new AppErrorView(uiText("Unable to load coupons."),
                             [this, id] { container_.invalidate(marketplaceCouponsProvider(id)); }, this));
    return;
  }
  const bool fresh = scroll_ == nullptr;
  if (fresh) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("marketplaceCouponsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area is put into the layout here directly, and the former body is deleted later,
    // as this call may come from one of its own signals.
    QWidget* old = body_;
    body_ = scroll_;
    root_->addWidget(scroll_);
    if (old) old->deleteLater();
  }
  // Position, focus and text are read before the swap: a new widget resets the scroll bar, and
  // content() points search_ at a new, empty field.
  const int at = scroll_->verticalScrollBar()->value();
  const bool searchFocused = search_ && search_->hasFocus();
  const QString typed = search_ ? search_->text() : QString();
  // takeWidget() hands the old page over to this method. Without it setWidget() would delete that
  // page on the spot, while a chip clicked on it may still be emitting the signal that led here.
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(content());
  if (old) old->deleteLater();
  // setText() doesn't emit textEdited, so restoring the text doesn't call the controller and start
  // another render.
  search_->setText(typed);
  if (searchFocused) search_->setFocus();
  scroll_->verticalScrollBar()->setValue(at);
}

// Builds the page for the current width and state. It needs business_ set and coupons_ holding a
// value, which render() checks first. It also replaces search_ and laidOutForm_.
QWidget* MarketplaceCouponsScreen::content() {
  const AppThemeExtension t = appThemeTokens();
  const std::vector<MarketplaceCoupon>& all = coupons_.value();
  const std::vector<MarketplaceCoupon> visible = controller_->visibleCoupons(all);
  const CouponManagementState& state = controller_->state();
  // Recorded here because resizeEvent() compares against the form that was really drawn.
  laidOutForm_ = gridFormAt(width());
  const auto [wide, columns] = laidOutForm_;
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("marketplaceCouponsContent"));
  auto* col = new QVBoxLayout(page);
  const int margin = wide ? 32 : 24;
  col->setContentsMargins(margin, 24, margin, 24);
  col->setSpacing(14);
  auto* title = sellerLabel(uiText("Marketplace Coupons"), 24, 700, t.textPrimary, page);
  title->setObjectName(QStringLiteral("marketplaceCouponsTitle"));
  col->addWidget(title);
  col->addWidget(sellerLabel(uiText("Create and manage offers for retailers"), 13, 400, t.textSecondary, page));
  if (!online()) col->addWidget(sellerOfflineBanner(uiText("Go online to manage coupons."), page));
  if (QWidget* off = couponsOffBanner(page)) col->addWidget(off);

  // The counts cover all coupons, not just those the search and filter let through. Scheduled and
  // used-up coupons count as active. Other statuses count only in the total: with one each of
  // active, scheduled, expired and deleted, the cards show 4, 2, 1 and 0.
  int active = 0, expired = 0, disabled = 0;
  for (const MarketplaceCoupon& c : all) {
    const QString s = c.status();
    if (s == MarketplaceCouponStatus::active || s == MarketplaceCouponStatus::scheduled ||
        s == MarketplaceCouponStatus::usageLimitReached)
      ++active;
    else if (s == MarketplaceCouponStatus::expired)
      ++expired;
    else if (s == MarketplaceCouponStatus::disabled)
      ++disabled;
  }
  auto* stats = new QGridLayout();
  stats->setSpacing(12);
  const struct {
    const char* label;
    int count;
    QColor accent;
    const char* name;
  } cards[] = {{"Total Coupons", static_cast<int>(all.size()), t.primary, "couponStatTotal"},
               {"Active Coupons", active, t.success, "couponStatActive"},
               {"Expired Coupons", expired, t.warning, "couponStatExpired"},
               {"Disabled Coupons", disabled, t.textSecondary, "couponStatDisabled"}};
  for (int i = 0; i < 4; ++i) {
    auto* card = new QFrame(page);
    card->setObjectName(QString::fromLatin1(cards[i].name));
    // The selector names this one frame because QLabel is a QFrame too: a bare "QFrame" rule would
    // draw the border around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:14px; }")
                            .arg(card->objectName(), t.surface.name(), t.border.name()));
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(14, 12, 14, 12);
    cl->addWidget(new IconLabel(SellerIcons::ticket, 18, cards[i].accent, card));
    cl->addWidget(sellerLabel(uiText(cards[i].label), 12, 500, t.textSecondary, card));
    auto* value = sellerLabel(CurrencyUtils::formatStatsCount(cards[i].count), 22, 800, cards[i].accent, card);
    value->setObjectName(QString::fromLatin1(cards[i].name) + QStringLiteral("Value"));
    value->setToolTip(CurrencyUtils::formatFullCount(cards[i].count));
    cl->addWidget(value);
    // The four cards form one row when wide and two rows otherwise; with 2 columns, card 2 lands
    // in row 1, column 0. This count is separate from the coupon grid's columns.
    const int columns = wide ? 4 : 2;
    stats->addWidget(card, i / columns, i % columns);
  }
  col->addLayout(stats);

  // Offline the button is drawn at half opacity and gets no press handler.
  auto* create = new AppButton(uiText("Create Coupon"), {}, SellerIcons::localOffer, AppButtonVariant::primary, false,
                               true, online() ? kCouponOrange : withOpacity(kCouponOrange, 0.5), QColor(Qt::white), page);
  create->setObjectName(QStringLiteral("createCouponButton"));
  if (online())
    create->setOnPressed([this] { RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/coupons/create")); });
  col->addWidget(create);

  search_ = new QLineEdit(page);
  search_->setObjectName(QStringLiteral("couponSearchField"));
  search_->setPlaceholderText(uiText("Search by coupon name or code"));
  search_->setMaxLength(100);
  search_->addAction(materialIcon(SellerIcons::search, 18, t.textSecondary), QLineEdit::LeadingPosition);
  search_->setStyleSheet(QStringLiteral("QLineEdit { border:1px solid %1; border-radius:12px; padding:9px; background:%2; }")
                             .arg(t.border.name(), t.surface.name()));
  // textEdited reports only what the user types. With textChanged, the setText() in render() would
  // reach the controller as well and could set off render after render.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { controller_->setSearchQuery(text); });
  col->addWidget(search_);

  auto* chips = new QHBoxLayout();
  chips->setSpacing(8);
  const std::pair<const char*, const char*> filters[] = {
      {"all", "All"}, {"active", "Active"}, {"expired", "Expired"}, {"disabled", "Disabled"}};
  // The key is both what state.filter is compared with and what setFilter() receives, so it must
  // match the controller's filter values; only the label is translated.
  for (const auto& [key, label] : filters) {
    auto* chip = new QPushButton(uiText(label), page);
    chip->setObjectName(QStringLiteral("couponFilter_") + QString::fromLatin1(key));
    const bool selected = state.filter == QLatin1String(key);
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background:%1; border:1px solid %2; color:%2;"
                                                  " font-weight:700; border-radius:16px; padding:6px 16px; }")
                                       .arg(withOpacity(t.primary, 0.1).name(QColor::HexArgb), t.primary.name())
                                 : QStringLiteral("QPushButton { background:%1; border:1px solid %2; color:%3;"
                                                  " border-radius:16px; padding:6px 16px; }")
                                       .arg(t.surface.name(), t.border.name(), t.textSecondary.name()));
    const QString k = QString::fromLatin1(key);
    connect(chip, &QPushButton::clicked, this, [this, k] { controller_->setFilter(k); });
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  col->addLayout(chips);

  // Card actions are locked offline and while a save or delete runs. The controller's state
  // changes redraw the page, which applies and lifts the lock.
  const bool enabled = online() && !state.isSaving && !state.isDeleting;
  // Having no coupons at all offers to create one; having coupons that the search or filter hides
  // only says that none match.
  if (all.empty()) {
    auto* empty = new AppEmptyState(uiText("No coupons yet"), uiText("Create your first coupon to offer discounts to retailers."),
                                    SellerIcons::localOffer, online() ? std::optional(uiText("Create Coupon")) : std::nullopt,
                                    [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/coupons/create")); },
                                    page);
    empty->setObjectName(QStringLiteral("couponEmptyView"));
    empty->setMinimumHeight(300);
    col->addWidget(empty);
  } else if (visible.empty()) {
    auto* none = sellerLabel(uiText("No coupons match this filter."), 14, 500, t.textSecondary, page);
    none->setObjectName(QStringLiteral("couponNoMatch"));
    none->setAlignment(Qt::AlignCenter);
    col->addWidget(none);
  } else {
    auto* grid = new QGridLayout();
    grid->setSpacing(12);
    // As many columns as keep every tile at most 520 wide with 12 between them; the tiles share
    // the row's width equally.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    // Tiles fill row by row: with 2 columns, the fifth coupon (index 4) goes to row 2, column 0.
    for (std::size_t i = 0; i < visible.size(); ++i) {
      QWidget* card = couponCard(visible[i], enabled);
      // A fixed height keeps the tiles of a wide grid level; in the single column each card takes
      // the height its text needs.
      if (wide) card->setFixedHeight(185);
      grid->addWidget(card, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    col->addLayout(grid);
  }
  col->addStretch(1);
  return page;
}

// Builds one card: badge, then title, code and terms, then a column with dates, uses and actions.
// The enabled flag affects only the three action buttons, so the code can be copied even offline.
QWidget* MarketplaceCouponsScreen::couponCard(const MarketplaceCoupon& c, bool enabled) {
  const AppThemeExtension t = appThemeTokens();
  const QString currency = business_->currencyCode;
  const QColor tone = couponTone(c, t);
  // Created without a parent; the page takes ownership when the grid holding the card is added to
  // its layout.
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("couponCard_") + c.code);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:14px; }")
                          .arg(card->objectName(), t.surface.name(), t.border.name()));
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(14, 12, 14, 12);
  line->setSpacing(12);
  auto* badge = new QLabel(card);
  badge->setFixedSize(44, 44);
  badge->setAlignment(Qt::AlignCenter);
  // The tone doubles as the switch for the icon: the primary tone shows a currency sign, the
  // others a percent sign.
  const char16_t badgeIcon = tone == t.primary ? (CurrencyUtils::symbol(currency) == QLatin1String("$") ? SellerIcons::dollar
                                                                                                        : SellerIcons::rupee)
                                               : SellerIcons::percent;
  badge->setPixmap(materialIconPixmap(badgeIcon, 22, tone));
  badge->setStyleSheet(QStringLiteral("background:%1; border-radius:12px;").arg(withOpacity(tone, 0.12).name(QColor::HexArgb)));
  line->addWidget(badge, 0, Qt::AlignTop);

  auto* middle = new QVBoxLayout();
  middle->setSpacing(4);
  auto* titleRow = new QHBoxLayout();
  auto* title = sellerLabel(c.title.trimmed().isEmpty() ? uiText("Untitled Coupon") : c.title.trimmed(), 15, 700,
                            t.textPrimary, card);
  title->setWordWrap(true);
  titleRow->addWidget(title, 1);
  const QString status = c.status();
  auto* chip = sellerPill(uiText(c.statusLabel()), couponStatusColor(status, t), card);
  chip->setObjectName(QStringLiteral("couponStatus_") + c.code);
  titleRow->addWidget(chip, 0, Qt::AlignTop);
  middle->addLayout(titleRow);
  auto* codeRow = new QHBoxLayout();
  auto* code = sellerLabel(c.code, 13, 800, tone, card);
  code->setStyleSheet(QStringLiteral("color:%1; border:1px dashed %2; border-radius:4px; padding:2px 8px;")
                          .arg(tone.name(), withOpacity(tone, 0.5).name(QColor::HexArgb)));
  codeRow->addWidget(code);
  auto* copy = new QToolButton(card);
  copy->setObjectName(QStringLiteral("couponCopy_") + c.code);
  copy->setIcon(materialIcon(SellerIcons::copy, 16, t.textSecondary));
  copy->setAutoRaise(true);
  const QString codeText = c.code;
  connect(copy, &QToolButton::clicked, this, [this, codeText] {
    QGuiApplication::clipboard()->setText(codeText);
    showSnackBar(this, uiText("Code") + QStringLiteral(" \"") + codeText + QStringLiteral("\" ") + uiText("copied to clipboard"),
                 appThemeTokens().success);
  });
  codeRow->addWidget(copy);
  codeRow->addStretch(1);
  middle->addLayout(codeRow);
  const auto money = [currency](double v) { return CurrencyUtils::formatFull(v, currency); };
  // A blank description is replaced by the offer text, so the line isn't left empty.
  auto* description = sellerLabel(c.description.trimmed().isEmpty() ? couponOfferText(c, money) : c.description.trimmed(),
                                  12, 400, t.textSecondary, card);
  description->setWordWrap(true);
  middle->addWidget(description);
  // A negative minimum is shown as zero.
  middle->addWidget(sellerLabel(uiText("Min. Order: ") + money(c.minimumOrderAmount > 0 ? c.minimumOrderAmount : 0), 12,
                                500, t.textSecondary, card));
  middle->addStretch(1);
  line->addLayout(middle, 1);

  auto* right = new QVBoxLayout();
  right->setSpacing(6);
  // Both helper lambdas capture by reference, which is fine only because they run before this
  // method returns; they must not be stored or connected to a signal.
  const auto infoLine = [&](char16_t icon, const QString& text, const QString& name) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(new IconLabel(icon, 14, t.textSecondary, card));
    auto* label = sellerLabel(text, 11, 500, t.textSecondary, card);
    label->setObjectName(name);
    row->addWidget(label);
    right->addLayout(row);
  };
  infoLine(SellerIcons::calendar, marketplaceCouponDateRange(c), QStringLiteral("couponDates_") + c.code);
  // A limit below 1 means unlimited: 3 uses read "3 / ∞ used" with a limit of 0 and "3 / 10 used"
  // with a limit of 10.
  infoLine(SellerIcons::people,
           QString::number(c.usedCount) + QStringLiteral(" / ") +
               (c.usageLimit < 1 ? QStringLiteral("∞") : QString::number(c.usageLimit)) + uiText(" used"),
           QStringLiteral("couponUses_") + c.code);
  right->addStretch(1);
  auto* actions = new QHBoxLayout();
  actions->addStretch(1);
  // The width tested is the screen's, not the card's, so all cards get buttons of one size.
  const int size = width() < 500 ? 32 : 38;
  const auto action = [&](char16_t icon, const QColor& color, const QString& name, std::function<void()> run) {
    auto* b = new QToolButton(card);
    b->setObjectName(name);
    b->setFixedSize(size, size);
    b->setEnabled(enabled);
    const QColor shown = enabled ? color : QColor(Qt::gray);
    // The icon takes 48 percent of the button, rounded down: 18 for 38 and 15 for 32. Half the
    // size as the radius makes the button round.
    b->setIcon(materialIcon(icon, size * 48 / 100, shown));
    b->setStyleSheet(QStringLiteral("QToolButton { border:1.5px solid %1; border-radius:%2px; background:transparent; }")
                         .arg(shown.name())
                         .arg(size / 2));
    connect(b, &QToolButton::clicked, this, std::move(run));
    actions->addWidget(b);
  };
  // The handlers outlive this call, while c refers to an element of a local vector in content(),
  // so they must hold a copy.
  const MarketplaceCoupon coupon = c;
  action(SellerIcons::edit, t.primary, QStringLiteral("couponEdit_") + c.code, [this, coupon] {
    RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/coupons/edit/") + coupon.couponId);
  });
  // Icon and new value both come from the isActive flag, not from status(): a scheduled coupon
  // whose flag is set shows pause, and a tap turns it off.
  action(c.isActive ? SellerIcons::pause : SellerIcons::play, t.primary, QStringLiteral("couponToggle_") + c.code,
         [this, coupon] {
           fireAndForget(controller_->toggleCouponActive(business_->businessId, coupon.couponId, !coupon.isActive),
                         QStringLiteral("Coupon toggle"));
         });
  action(SellerIcons::deleteIcon, t.error, QStringLiteral("couponDelete_") + c.code, [this, coupon] { confirmDelete(coupon); });
  right->addLayout(actions);
  auto* rightBox = new QWidget(card);
  // The fixed width lines up dates, uses and buttons from card to card, whatever the length of the
  // titles.
  rightBox->setFixedWidth(150);
  rightBox->setLayout(right);
  line->addWidget(rightBox);
  return card;
}

// Asks first and deletes only after a yes. The screen may be closed while the dialog is open, so
// nothing after the wait may use this.
void MarketplaceCouponsScreen::confirmDelete(const MarketplaceCoupon& coupon) {
  QPointer<MarketplaceCouponsScreen> self(this);
  const QString businessId = business_->businessId;
  auto controller = controller_;
  // The lambda captures nothing and takes all it needs as parameters: a coroutine copies its
  // parameters into its frame, while captures would vanish with the temporary lambda at the first
  // suspension. The shared pointer keeps the controller alive until the delete has finished.
  fireAndForget([](QPointer<MarketplaceCouponsScreen> screen, std::shared_ptr<CouponManagementController> c,
                   QString business, MarketplaceCoupon m) -> QCoro::Task<> {
    const bool confirmed = co_await showConfirmationDialog(screen, uiText("Delete coupon?"),
                                                           m.code + uiText(" will be disabled and hidden."),
                                                           uiText("Delete"), uiText("Cancel"), true);
    // The guarded pointer is null if the screen was destroyed during the dialog; the delete is
    // then dropped even if it was confirmed.
    if (!confirmed || !screen) co_return;
    co_await c->softDeleteCoupon(business, m.couponId);
  }(self, controller, businessId, coupon), QStringLiteral("Coupon delete"));
}

}  // namespace zk
