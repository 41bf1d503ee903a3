/*
 * Builds the marketplace cart and checkout from provider state and sends off the finished order. A
 * change in the cart, calculation, checkout, profile or connection leads to rebuild(), which
 * discards the old page and shows a loading, empty or error view, or has buildCheckout() assemble
 * a new page. Buttons write to the controllers, and the resulting changes come back through the
 * same listeners. placeOrder() asks for confirmation and hands the prepared order to the checkout
 * controller; the listener in the constructor reports the outcome. The coupon box, note_ and the
 * scroll offset are carried from page to page.
 */
#include "features/marketplace/presentation/screens/marketplace_cart_screen.h"
#include "features/marketplace/presentation/widgets/marketplace_text.h"
#include "core/constants/product_units.h"
#include "core/widgets/layout_clearing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "core/analytics/analytics_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/services/local_storage_service.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/services/network_image_cache.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/providers/marketplace_browse_provider.h"
#include "features/marketplace/presentation/widgets/checkout_coupon_box.h"
#include "features/marketplace/presentation/widgets/checkout_delivery_type_selector.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

constexpr char16_t kCartIcon = 0xe8cc;
constexpr char16_t kCartStore = 0xea12;
constexpr char16_t kCartOffline = 0xe648;
// Both colours are built from plain RGB values, so they are opaque. They are fixed rather than
// taken from the theme: red marks errors and removal, green marks success messages.
const QColor kCartRed(0xC62828);
const QColor kCartGreen(0x2E7D32);



// The style rule is tied to the object name because QLabel is itself a QFrame: a bare QFrame rule
// would draw the border and background around the labels inside the card too. The name therefore
// has to be usable as a style sheet id, and eventFilter() also recognises the note card by it.
QFrame* cartCard(const QString& name) {
  auto* card = new QFrame;
  card->setObjectName(name);
  const AppThemeExtension t = appThemeTokens();
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(name, t.surface.name(), t.border.name()));
  return card;
}

constexpr char16_t kCartArrowDown = 0xe313;
constexpr char16_t kCartPin = 0xe0c8;
constexpr char16_t kCartNoteIcon = 0xe745;  // edit_note
constexpr char16_t kCartChevron = 0xe5cc;
constexpr char16_t kCartArrowForward = 0xe5c8;
// From this content width on, the price card stands in its own column.
constexpr int kCartTwoColumnWidth = 800;

// A label with its amount on the right; the amount in `valueColor` when given.
QHBoxLayout* amountRow(const QString& label, const QString& value, bool boldValue = false,
                       std::optional<QColor> valueColor = std::nullopt, int valuePx = 14) {
  // The row is returned without a parent, so the caller has to add it to a layout or set it on a
  // widget, which then takes over the two labels. The label has the stretch and takes the spare
  // width; the amount does not wrap, so a long price stays on one line.
  auto* row = new QHBoxLayout;
  const AppThemeExtension t = appThemeTokens();
  row->addWidget(marketplaceLabel(label, 14, false, t.textSecondary), 1);
  auto* amount = marketplaceLabel(value, valuePx, boldValue, valueColor.value_or(t.textPrimary));
  amount->setWordWrap(false);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(amount);
  return row;
}

// A one pixel high frame filled with the theme's border colour. The border is switched off so that
// the whole height is left to the fill.
QFrame* cartRule() {
  auto* rule = new QFrame;
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appThemeTokens().border.name()));
  return rule;
}

// The minus sign is put in front here, so the discount is passed as a positive amount: 50 becomes
// "-" followed by the formatted 50. Zero or a negative value is shown as a plain formatted zero,
// without a sign.
QString discountText(double discount, const QString& currency) {
  return discount > 0 ? QStringLiteral("-") + CurrencyUtils::formatFull(discount, currency)
                      : CurrencyUtils::formatFull(0, currency);
}

// One line of the order confirmation: the label in a fixed column, the value bold on the right.
QWidget* confirmLine(const QString& label, const QString& value, bool strong = false) {
  const AppThemeExtension t = appThemeTokens();
  auto* line = new QWidget;
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(0, 0, 0, 0);
  auto* name = marketplaceLabel(label, strong ? 15 : 13, strong, strong ? t.textPrimary : t.textSecondary);
  // The same width on all lines makes the values start in one column, whatever the length of the
  // label.
  name->setFixedWidth(104);
  h->addWidget(name);
  auto* shown = marketplaceLabel(value, strong ? 16 : 13, true, strong ? t.primary : t.textPrimary);
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(shown, 1);
  return line;
}

// A sheet gets only its top corners rounded, because it sits against the bottom edge; a dialog
// gets all four. As with the cards, the rule names the object so the labels inside do not pick up
// the background.
QFrame* modalSurface(const QString& name, int radius, bool sheet) {
  auto* surface = new QFrame;
  surface->setObjectName(name);
  surface->setAttribute(Qt::WA_StyledBackground, true);
  const QString corners = sheet ? QStringLiteral("border-top-left-radius: %1px; border-top-right-radius: %1px;").arg(radius)
                                : QStringLiteral("border-radius: %1px;").arg(radius);
  surface->setStyleSheet(
      QStringLiteral("QFrame#%1 { background: %2; %3 }").arg(name, appThemeTokens().surface.name(), corners));
  return surface;
}

}  // namespace

MarketplaceCartScreen::MarketplaceCartScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("MarketplaceCartScreen"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  body_ = new QWidget;
  // The filter sits on body_, not on the screen, because the choice between one and two columns
  // depends on the width the scaffold leaves for the content, which it caps at 1080.
  body_->installEventFilter(this);
  area_ = new QVBoxLayout(body_);
  area_->setContentsMargins(24, 20, 24, 16);
  area_->setSpacing(12);
  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1080;
  root->addWidget(new ResponsiveScaffold(body_, options));

  // The listeners are tied to this screen as their owner. Apart from the checkout one they ignore
  // the value they are given, since rebuild() reads the current state of the providers itself.
  container_.listen(marketplaceCartProvider, this, [this](const MarketplaceCart&) { rebuild(); });
  container_.listen(checkoutCalculationProvider, this, [this](const CheckoutCalculationState&) { rebuild(); });
  container_.listen(orderCheckoutProvider, this, [this](const OrderCheckoutState& s) {
    // The checkout state can change several times while the same error stands, so a message is
    // shown only when it differs from the last one. Because lastError_ is emptied once the error
    // goes away, the same failure on a second attempt is reported again.
    if (s.error && s.error->message != lastError_.value_or(QString())) {
      showSnackBar(this, s.error->message, kCartRed);
      // The total the buyer confirmed no longer holds, so current product prices are fetched into
      // the cart. A changed price then flows through the cart listener into a new page and a new
      // calculation.
      if (s.error->code == QLatin1String("checkout-total-changed"))
        fireAndForget(repriceCart(), QStringLiteral("Cart prices"));
    }
    lastError_ = s.error ? std::optional(s.error->message) : std::nullopt;
    // The order id is remembered before anything else happens, so a later state that still carries
    // the same order does not log, announce or navigate a second time. The early return skips the
    // rebuild, as the screen is being left.
    if (s.placedOrder && s.placedOrder->orderId != lastPlacedId_.value_or(QString())) {
      lastPlacedId_ = s.placedOrder->orderId;
      fireAndForget(container_.read(analyticsServiceProvider)->logOrderPlaced(), QStringLiteral("Order placed event"));
      showSnackBar(this, uiText("Order placed successfully."), kCartGreen);
      const QString target = QStringLiteral("/orders/") + s.placedOrder->orderId;
      // The source this screen was itself opened from is passed on, so going back from the order
      // leads there; the cart is the fallback when no source is known.
      RouteBackSource::goWithSource(this, target,
                                    RouteBackSource::sourceFrom(this).value_or(QStringLiteral("/marketplace/cart")));
      return;
    }
    rebuild();
  });
  container_.listen(marketplaceCurrentBusinessProfileProvider, this,
                    [this](const AsyncValue<std::optional<BusinessProfile>>&) { rebuild(); });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  // The starting values are written once control is back in the event loop, because these writes
  // can notify the listeners above while the screen is still being set up. Whatever payment mode
  // the shared checkout held before is replaced by "upi", the tile preselected on a new screen.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (!self) return;
    auto checkout = self->container_.read(orderCheckoutProvider);
    checkout->updateNotes(self->note_);
    checkout->updatePaymentMode(QStringLiteral("upi"));
  });
  rebuild();
}

MarketplaceCartScreen::~MarketplaceCartScreen() = default;

// The limit itself counts as wide: 799 gives one list, 800 gives two columns.
bool MarketplaceCartScreen::isNarrowWidth(int contentWidth) { return contentWidth < kCartTwoColumnWidth; }

// Serves two watched widgets: body_ for its width and the note card for taps. The rebuild is put
// off because replacing the page's widgets in the middle of a resize would disturb the layout pass
// under way. Without scroll_ there is no checkout on screen and so no columns to switch. Example:
// a body 847 wide leaves 799 after the two 24 point side margins and is narrow, while 848 leaves
// 800 and is wide.
bool MarketplaceCartScreen::eventFilter(QObject* watched, QEvent* e) {
  // The checkout changes between one list and two columns when the width crosses the mark.
  if (watched == body_ && e->type() == QEvent::Resize && scroll_ &&
      isNarrowWidth(body_->contentsRect().width() - 48) != narrow_)
    QTimer::singleShot(0, this, [self = QPointer(this)] {
      if (self) self->rebuild();
    });
  // A tap anywhere on the note card opens the note, as its chevron does.
  if (e->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("cartNoteCard"))
    if (auto* open = static_cast<QWidget*>(watched)->findChild<QAbstractButton*>(QStringLiteral("cartEditNote"))) {
      // Labels let the mouse release pass up to the card, while the buttons on it keep theirs. So
      // a tap on the clear button does not open the editor as well.
      open->click();
      return true;
    }
  return QWidget::eventFilter(watched, e);
}

// Puts the delivery choice into the text the wholesaler reads. With the label "Pickup" and the
// note "Call first" the result is "[Pickup] Call first"; with an empty or blank note it is
// "Delivery preference: Pickup".
QString MarketplaceCartScreen::composedNote(const QString& deliveryLabel, const QString& note) {
  if (!note.trimmed().isEmpty()) return QStringLiteral("[") + deliveryLabel + QStringLiteral("] ") + note;
  return QStringLiteral("Delivery preference: ") + deliveryLabel;
}

// Keeps the screen's own copy and the checkout's copy of the note in step. note_ holds only the
// trimmed text the buyer typed; the delivery label is added at placement, so it never shows up in
// the editor.
void MarketplaceCartScreen::setNote(const QString& note) {
  note_ = note.trimmed();
  container_.read(orderCheckoutProvider)->updateNotes(note_);
  rebuild();
}

// Returns the stored cart only when it belongs to the signed-in user and the active business;
// otherwise the page gets an empty one, so a cart filled under another account or business is not
// shown. Missing ids are read as empty strings.
MarketplaceCart MarketplaceCartScreen::shownCart() {
  auto storage = container_.read(localStorageServiceProvider);
  const QString user = storage->readString(QStringLiteral("currentUserId")).value_or(QString());
  const QString business = storage->readString(QStringLiteral("activeBusinessId")).value_or(QString());
  const MarketplaceCart cart = container_.read(marketplaceCartProvider)->state();
  if (cart.matchesScope(business, user)) return cart;
  // The foreign cart is cleared later rather than here, because this runs inside rebuild() and
  // clearing notifies the cart listener, which calls rebuild() again. The ids are captured by
  // value so the clearing uses the scope that was compared.
  if (cart.isNotEmpty())
    QTimer::singleShot(0, this, [self = QPointer(this), business, user] {
      if (self) self->container_.read(marketplaceCartProvider)->clearCartForScopeChange(business, user);
    });
  return MarketplaceCart::empty(user, business);
}

// Loads the wholesaler's settings for the given cart after the current rebuild has returned. The
// cart is copied into the timer, since the caller's local is gone by then. A change in the
// calculation leads back to rebuild() and from there to here, so loadSettings() has to come to
// rest when it is called again with the same cart.
void MarketplaceCartScreen::scheduleSettingsLoad(const MarketplaceCart& cart) {
  QTimer::singleShot(0, this, [self = QPointer(this), cart] {
    if (!self) return;
    fireAndForget(self->container_.read(checkoutCalculationProvider)
                      ->loadSettings(cart.items, cart.totalItems, cart.wholesalerBusinessId, cart.subtotal),
                  QStringLiteral("Checkout settings"));
  });
}

// Makes one cart row. The handlers keep the product id and the cart controller, not the item,
// because the item belongs to a local cart copy that is gone when a button is clicked.
QWidget* MarketplaceCartScreen::buildLine(const MarketplaceCartItem& item, const QString& currency) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("cartLine_") + item.productId);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 10, 0, 10);
  h->setSpacing(12);
  auto* image = new StoredImage(container_.read(networkImageCacheProvider), MaterialIcons::image);
  image->setObjectName(QStringLiteral("cartLineImage"));
  image->setSource(item.imageUrl.value_or(QString()));
  image->setCornerRadius(10);
  image->setFixedSize(80, 80);
  h->addWidget(image, 0, Qt::AlignTop);
  auto* info = new QVBoxLayout;
  info->setSpacing(3);
  auto* name = marketplaceLabel(item.productName, 14, true, t.textPrimary);
  // Caps the height at two text lines plus two pixels of slack: with a line spacing of 18 that is
  // 38. A longer product name is cut off instead of making the row taller.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);  // at most two lines
  info->addWidget(name);
  info->addWidget(marketplaceLabel(uiText("SKU: ") + (item.sku && !item.sku->isEmpty() ? *item.sku : uiText("N/A")), 12, false,
                            t.textSecondary));
  info->addWidget(marketplaceLabel(CurrencyUtils::formatFull(item.sellingPrice, currency) + QStringLiteral(" / ") + ProductUnits::shownFor(item.unit),
                            12, false, t.textSecondary));
  info->addStretch(1);
  h->addLayout(info, 1);
  const QString stepStyle = QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; font-size: 16px; font-weight: 700; }"
                                           "QToolButton:hover { background: %4; }")
                                .arg(t.textPrimary.name(), t.surface.name(), t.border.name(), t.surfaceVariant.name());
  auto cart = container_.read(marketplaceCartProvider);
  auto* minus = new QToolButton;
  minus->setObjectName(QStringLiteral("cartMinus"));
  minus->setText(QStringLiteral("−"));
  minus->setFixedSize(30, 30);
  minus->setStyleSheet(stepStyle);
  // A line goes down to 1; the wholesaler's own minimums are checked at checkout.
  connect(minus, &QToolButton::clicked, this, [cart, id = item.productId] { cart->decreaseQuantity(id); });
  auto* qty = marketplaceLabel(QString::number(item.quantity), 14, true, t.textPrimary);
  qty->setWordWrap(false);
  qty->setAlignment(Qt::AlignCenter);
  qty->setMinimumWidth(28);
  qty->setObjectName(QStringLiteral("cartQuantity"));
  auto* plus = new QToolButton;
  plus->setObjectName(QStringLiteral("cartPlus"));
  plus->setText(QStringLiteral("+"));
  plus->setFixedSize(30, 30);
  plus->setStyleSheet(stepStyle);
  // The quantity is captured when the row is built, which is enough because a cart change builds
  // the row anew. At the limit the click explains itself and leaves the cart alone. The limit is
  // also written out in the message text, so the two have to be changed together.
  connect(plus, &QToolButton::clicked, this, [this, cart, id = item.productId, q = item.quantity] {
    if (q >= MarketplaceCartController::maxQuantityPerLine) {
      showSnackBar(this, uiText("Maximum quantity per product in one cart is 50."), kCartRed);
      return;
    }
    cart->increaseQuantity(id);
  });
  h->addWidget(minus);
  h->addWidget(qty);
  h->addWidget(plus);
  auto* remove = new QToolButton;
  remove->setObjectName(QStringLiteral("cartRemove"));
  remove->setIcon(materialIcon(MaterialIcons::deleteOutline, 20, kCartRed));
  remove->setAutoRaise(true);
  connect(remove, &QToolButton::clicked, this, [this, cart, id = item.productId] {
    // The inner lambda captures nothing and takes everything as parameters. Parameters are copied
    // into the coroutine's own frame and live until it ends, while captures would belong to a
    // lambda object that is destroyed as soon as the click handler returns. The screen is held by
    // a QPointer because it can be closed while the question is open.
    [](QPointer<MarketplaceCartScreen> self, std::shared_ptr<MarketplaceCartController> c, QString pid) -> QCoro::Task<> {
      const bool yes = co_await showConfirmationDialog(self, uiText("Remove item?"),
                                                       uiText("Are you sure you want to remove this product from the cart?"),
                                                       uiText("Remove"), uiText("Cancel"), true);
      if (self && yes) c->removeItem(pid);
    }(QPointer(this), cart, id);
  });
  h->addWidget(remove);
  auto* subtotal = marketplaceLabel(CurrencyUtils::formatFull(item.subtotal, currency), 14, true, t.textPrimary);
  subtotal->setMinimumWidth(100);
  subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(subtotal);
  return row;
}

// Shows the figures of the last calculation without working anything out itself. Packing and other
// charges appear only when above zero, and a delivery charge of zero reads "Free", while the
// discount row is there in any case.
QWidget* MarketplaceCartScreen::buildPriceCard(const CheckoutCalculationState& calc, const MarketplaceCart& cart,
                                               const QString& currency) {
  auto* card = cartCard(QStringLiteral("priceDetailsCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(10);
  // Until the first calculation arrives there are no amounts to show, so the card holds a loader
  // in their place.
  if (!calc.calculationResult) {
    col->addWidget(new AppLoader(uiText("Loading checkout total...")));
    return card;
  }
  const MarketplaceOrderCalculationResult& r = *calc.calculationResult;
  const AppThemeExtension t = appThemeTokens();
  const auto money = [&currency](double amount) { return CurrencyUtils::formatFull(amount, currency); };
  col->addWidget(marketplaceLabel(uiText("Price Details"), 16, true, t.textPrimary));
  col->addLayout(amountRow(uiText("Items Total (") + QString::number(cart.totalItems) + uiText(" Items)"),
                           money(r.subtotal), true));
  col->addLayout(amountRow(uiText("Delivery Type"), uiText(MarketplaceDeliveryTypes::label(r.deliveryType)), true));
  col->addLayout(amountRow(uiText("Delivery Charge"), r.deliveryCharge > 0 ? money(r.deliveryCharge) : uiText("Free"), true));
  if (r.packingCharge > 0) col->addLayout(amountRow(uiText("Packing Charge"), money(r.packingCharge), true));
  if (r.otherCharge > 0) {
    // The wholesaler can name this charge; a blank name falls back to the general label.
    const QString name = r.otherChargeName.trimmed();
    col->addLayout(amountRow(name.isEmpty() ? uiText("Other Charge") : name, money(r.otherCharge), true));
  }
  col->addLayout(amountRow(uiText("Discount"), discountText(r.discountAmount, currency), true,
                           r.discountAmount > 0 ? std::optional(t.success) : std::nullopt));
  col->addLayout(amountRow(uiText("GST/Tax"), money(0), true));
  if (r.gstNote) col->addWidget(marketplaceLabel(uiText(*r.gstNote), 12, false, t.textSecondary));
  col->addWidget(cartRule());
  // The row is set on a widget of its own because a layout cannot be styled or looked up as one
  // named block.
  auto* total = new QWidget;
  total->setObjectName(QStringLiteral("priceGrandTotal"));
  auto* tl = amountRow(uiText("Grand Total"), money(r.grandTotal), true, t.primary, 20);
  tl->setContentsMargins(0, 0, 0, 0);
  total->setLayout(tl);
  col->addWidget(total);
  if (r.discountAmount > 0) {
    auto* saved = marketplaceLabel(uiText("You save ") + money(r.discountAmount) + uiText(" on this order."), 13, true, t.success);
    saved->setObjectName(QStringLiteral("priceSavingLine"));
    col->addWidget(saved);
  }
  return card;
}

// Opens the billing summary as a bottom sheet. The calculation, cart and currency are copied
// first, so the sheet keeps one consistent set of figures even if the page behind it is rebuilt
// while it is open.
QCoro::Task<void> MarketplaceCartScreen::openPriceDetails() {
  const CheckoutCalculationState calc = container_.read(checkoutCalculationProvider)->state();
  if (!calc.calculationResult) co_return;
  const MarketplaceOrderCalculationResult r = *calc.calculationResult;
  const MarketplaceCart cart = shownCart();
  const QString currency = currency_;
  const AppThemeExtension t = appThemeTokens();
  const auto money = [&currency](double amount) { return CurrencyUtils::formatFull(amount, currency); };
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  auto* sheet = modalSurface(QStringLiteral("priceDetailsSheet"), 20, true);
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(20, 16, 20, 24);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->addWidget(marketplaceLabel(uiText("Billing Summary"), 18, true, t.textPrimary), 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("priceDetailsClose"));
  close->setIcon(materialIcon(MaterialIcons::close, 20, t.textSecondary));
  close->setAutoRaise(true);
  // The coroutine waits below until the overlay has a result; the value is not looked at, so
  // closing needs no particular number.
  connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(-1); });
  head->addWidget(close);
  col->addLayout(head);
  col->addLayout(amountRow(uiText("Items Total (") + QString::number(cart.totalItems) + uiText(" Items)"),
                           money(cart.subtotal), true));
  col->addLayout(amountRow(uiText("Delivery Charge"), money(r.deliveryCharge), true));
  // The sheet joins two charges the price card lists apart: packing 20 and other 15 are shown here
  // as 35.
  col->addLayout(amountRow(uiText("Other/Packing Charge"), money(r.packingCharge + r.otherCharge), true));
  col->addLayout(amountRow(uiText("Discount"), discountText(r.discountAmount, currency), true, t.success));
  col->addWidget(cartRule());
  col->addLayout(amountRow(uiText("Total Payable"), money(r.grandTotal), true, t.textPrimary, 18));
  overlay->setSurface(sheet);
  overlay->open();
  co_await overlay->waitForResult();
}

// Shows the order as it will be sent and returns true only for an explicit yes. The figures come
// from `prepared`, not from the page, so the buyer agrees to the same total that goes to the
// controller. The wholesaler's name and the currency are the ones buildCheckout() stored last. The
// arguments are references, so the caller has to keep them alive until the answer is in;
// placeOrder() does this by holding them as locals.
QCoro::Task<bool> MarketplaceCartScreen::confirmPlacement(const MarketplaceCheckoutPreparedOrder& prepared,
                                                          const CheckoutCalculationState& calc, int totalItems) {
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  auto* dialog = modalSurface(QStringLiteral("confirmOrderDialog"), 16, false);
  dialog->setMinimumWidth(360);
  dialog->setMaximumWidth(440);
  auto* col = new QVBoxLayout(dialog);
  col->setContentsMargins(24, 20, 24, 20);
  col->setSpacing(8);
  col->addWidget(marketplaceLabel(uiText("Confirm Order"), 18, true, t.textPrimary));
  col->addSpacing(4);
  col->addWidget(confirmLine(uiText("Wholesaler"), wholesalerName_));
  col->addWidget(confirmLine(uiText("Delivery type"), uiText(MarketplaceDeliveryTypes::label(prepared.deliveryType))));
  col->addWidget(confirmLine(uiText("Items"), QString::number(totalItems)));
  const QString coupon = prepared.couponCode.value_or(QString()).trimmed();
  if (!coupon.isEmpty()) col->addWidget(confirmLine(uiText("Coupon"), coupon));
  if (calc.requiresTermsAcceptance())
    col->addWidget(confirmLine(uiText("Terms"), prepared.termsAccepted ? uiText("Accepted") : uiText("Not accepted")));
  col->addWidget(cartRule());
  col->addWidget(confirmLine(uiText("Grand total"), CurrencyUtils::formatFull(prepared.grandTotal, currency_), true));
  col->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new AppButton(uiText("Cancel"), [overlay] { overlay->finish(0); }, 0, AppButtonVariant::secondary);
  cancel->setObjectName(QStringLiteral("confirmOrderCancel"));
  buttons->addWidget(cancel);
  auto* accept = new AppButton(uiText("Confirm Order"), [overlay] { overlay->finish(1); });
  accept->setObjectName(QStringLiteral("confirmOrderAccept"));
  buttons->addWidget(accept);
  col->addLayout(buttons);
  overlay->setSurface(dialog);
  overlay->open();
  const int answer = co_await overlay->waitForResult();
  // Accept finishes with 1 and Cancel with 0. Comparing with 1 makes any other way of closing
  // count as a refusal.
  co_return answer == 1;
}

// Assembles the whole checkout page from one reading of the calculation and checkout states, so
// its parts agree with each other. The page is returned without a parent and rebuild() places it.
// It must run after the old page has been cleared, because it puts the one coupon box into the new
// page.
QWidget* MarketplaceCartScreen::buildCheckout(const MarketplaceCart& cart, const MarketplaceBusiness& w, bool online) {
  const AppThemeExtension t = appThemeTokens();
  const QString currency = w.currencyCode;
  const CheckoutCalculationState calc = container_.read(checkoutCalculationProvider)->state();
  const OrderCheckoutState checkout = container_.read(orderCheckoutProvider)->state();
  auto calcController = container_.read(checkoutCalculationProvider);
  // Stored for the price sheet and the confirmation, which open later from a click and no longer
  // have the wholesaler at hand.
  currency_ = currency;
  wholesalerName_ = w.businessName;
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(marketplaceLabel(uiText("Marketplace Cart"), 24, true, t.textPrimary));
  col->addWidget(marketplaceLabel(uiText("Review items before placing your order"), 14, false, t.textSecondary));
  auto* main = new QVBoxLayout;
  main->setSpacing(12);
  if (!online) {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("cartOfflineBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#cartOfflineBanner { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(withOpacity(t.warning, 0.12).name(QColor::HexArgb), withOpacity(t.warning, 0.6).name(QColor::HexArgb)));
    auto* b = new QHBoxLayout(banner);
    b->setContentsMargins(14, 10, 14, 10);
    b->setSpacing(10);
    b->addWidget(new IconLabel(kCartOffline, 18, t.warning));
    b->addWidget(marketplaceLabel(uiText("You are offline. You can edit cart items, but order placement requires internet."), 13,
                           false, t.textPrimary),
                 1);
    main->addWidget(banner);
  }

  main->addWidget(wholesalerCard(w));

  // The delivery choices come from the wholesaler's settings, so the selector is left out until
  // these have been loaded.
  if (calc.settings)
    main->addWidget(new CheckoutDeliveryTypeSelector(
        *calc.settings, calc.selectedDeliveryType, calc.calculationResult, currency,
        [calcController](const QString& type) { calcController->selectDeliveryType(type); }));

  auto* lines = cartCard(QStringLiteral("cartProductsCard"));
  auto* l = new QVBoxLayout(lines);
  l->setContentsMargins(16, 8, 16, 8);
  l->setSpacing(0);
  for (std::size_t i = 0; i < cart.items.size(); ++i) {
    // A rule goes before each line except the first, so three products get two rules and none at
    // the edges of the card.
    if (i > 0) l->addWidget(cartRule());
    l->addWidget(buildLine(cart.items[i], currency));
  }
  main->addWidget(lines);

  // Lists the reasons the calculation gives against the order as it stands. They stay in view
  // above the note while the buyer changes quantities or delivery.
  if (calc.calculationResult && !calc.calculationResult->validationMessages.isEmpty()) {
    auto* warn = new QFrame;
    warn->setObjectName(QStringLiteral("minimumOrderWarningCard"));
    warn->setStyleSheet(QStringLiteral("QFrame#minimumOrderWarningCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(withOpacity(t.warning, 0.12).name(QColor::HexArgb), withOpacity(t.warning, 0.5).name(QColor::HexArgb)));
    auto* wr = new QHBoxLayout(warn);
    wr->setContentsMargins(14, 12, 14, 12);
    wr->setSpacing(10);
    wr->addWidget(new IconLabel(MaterialIcons::infoOutline, 20, t.warning), 0, Qt::AlignTop);
    auto* wl = new QVBoxLayout;
    wl->setSpacing(4);
    for (const QString& m : calc.calculationResult->validationMessages) wl->addWidget(marketplaceLabel(uiText(m), 13, false, t.textPrimary));
    wr->addLayout(wl, 1);
    main->addWidget(warn);
  }

  main->addWidget(noteCard());

  // Created once and reused by later pages. Its callbacks therefore look up the controllers and
  // the wholesaler id when they run; capturing this call's cart or wholesaler would leave them
  // with values from the first page.
  if (!couponBox_)
    couponBox_ = new CheckoutCouponBox(
        [this](const QString& text) { container_.read(checkoutCalculationProvider)->setCouponCode(text); },
        [this] {
          const QString wholesalerId = container_.read(marketplaceCartProvider)->state().wholesalerBusinessId;
          fireAndForget(container_.read(checkoutCalculationProvider)->applyCoupon(wholesalerId),
                        QStringLiteral("Checkout coupon"));
        },
        [this] { container_.read(checkoutCalculationProvider)->removeCoupon(); });
  // The box is older than the page, so it has to be given the current state, connection and
  // currency on each build.
  couponBox_->setState(calc, online, currency);
  // rebuild() hid the box explicitly, and a layout does not show a child that was hidden that way.
  // Without this call the box would stay invisible from the second page on.
  couponBox_->show();
  main->addWidget(couponBox_);

  if (calc.settings && calc.settings->hasOrderTerms()) {
    auto* terms = cartCard(QStringLiteral("orderTermsCard"));
    auto* tl = new QVBoxLayout(terms);
    tl->setContentsMargins(16, 16, 16, 16);
    tl->setSpacing(8);
    tl->addWidget(marketplaceLabel(uiText("Order Terms"), 16, true, t.textPrimary));
    // The four texts appear in this fixed order, and blank ones are skipped so they leave no gap.
    for (const QString& text : {calc.settings->orderTerms, calc.settings->deliveryNote, calc.settings->paymentNote,
                                calc.settings->returnPolicyNote})
      if (!text.trimmed().isEmpty()) tl->addWidget(marketplaceLabel(text.trimmed(), 13, false, t.textPrimary));
    auto* accept = new QCheckBox(uiText("I accept the wholesaler order terms."));
    accept->setObjectName(QStringLiteral("orderTermsCheckBox"));
    // The stored answer is set before the signal is connected; the other way round, restoring a
    // tick would be reported to the controller as a new choice on each rebuild.
    accept->setChecked(calc.termsAccepted);
    connect(accept, &QCheckBox::toggled, this, [calcController](bool v) { calcController->toggleTermsAccepted(v); });
    tl->addWidget(accept);
    main->addWidget(terms);
  }

  main->addWidget(paymentPreferenceCard(checkout));
  // Narrow: one list with the price card last; wide: the list scrolls beside a price column.
  narrow_ = isNarrowWidth(body_->contentsRect().width() - 48);
  QWidget* price = buildPriceCard(calc, cart, currency);
  auto* listBody = new QWidget;
  auto* list = new QVBoxLayout(listBody);
  list->setContentsMargins(0, 0, 8, 0);  // room for the scroll bar
  list->setSpacing(12);
  list->addLayout(main);
  if (narrow_) list->addWidget(price);
  list->addStretch();
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("cartScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(listBody);
  if (narrow_) {
    col->addWidget(scroll_, 1);
  } else {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(scroll_, 3);
    auto* side = new QVBoxLayout;
    // The price column keeps its width and the list takes the rest. At the smallest two-column
    // width of 800 that leaves 800 - 380 - 16 = 404 for the list.
    price->setFixedWidth(380);
    side->addWidget(price);
    side->addStretch();
    columns->addLayout(side);
    col->addLayout(columns, 1);
  }

  // The bar is added to the page and not to the scrolled list, so the total and the order button
  // stay in view however long the cart is.
  auto* bar = cartCard(QStringLiteral("cartPayBar"));
  auto* b = new QHBoxLayout(bar);
  b->setContentsMargins(16, 10, 12, 10);
  b->setSpacing(12);
  auto* totals = new QVBoxLayout;
  totals->addWidget(marketplaceLabel(uiText("Total Payable"), 12, false, t.textSecondary));
  auto* amount = new QHBoxLayout;
  auto* grand = marketplaceLabel(CurrencyUtils::formatFull(calc.calculationResult ? calc.calculationResult->grandTotal : 0, currency),
                          18, true, t.textPrimary);
  grand->setObjectName(QStringLiteral("cartPayableTotal"));
  grand->setWordWrap(false);
  amount->addWidget(grand);
  auto* details = new QToolButton;
  details->setObjectName(QStringLiteral("cartPriceDetailsButton"));
  details->setIcon(materialIcon(kCartArrowDown, 22, t.textPrimary));
  details->setAutoRaise(true);
  // The sheet has no figures without a calculation, so its button waits for one.
  details->setEnabled(calc.calculationResult.has_value());
  connect(details, &QToolButton::clicked, this, [this] { fireAndForget(openPriceDetails(), QStringLiteral("Price details")); });
  amount->addWidget(details);
  amount->addStretch();
  totals->addLayout(amount);
  b->addLayout(totals, 1);
  if (const std::optional<QString> reason = calc.disabledReason())
    b->addWidget(marketplaceLabel(uiText(*reason), 12, false, t.textSecondary));
  auto* place = new AppButton(uiText("Place Order"), [this] { fireAndForget(placeOrder(), QStringLiteral("Place order")); },
                              kCartArrowForward, AppButtonVariant::primary, checkout.isPlacing);
  place->setObjectName(QStringLiteral("placeOrderButton"));
  // All three conditions have to hold: no order on its way, which guards against a second click
  // sending it twice, a connection, and a calculation that allows the order. The button follows
  // the state because each change rebuilds the page.
  place->setEnabled(!checkout.isPlacing && online && calc.canPlaceOrder());
  b->addWidget(place);
  col->addWidget(bar);
  return page;
}

// The wholesaler the cart orders from: logo, name, category, place and approval.
QWidget* MarketplaceCartScreen::wholesalerCard(const MarketplaceBusiness& w) {
  const AppThemeExtension t = appThemeTokens();
  auto* seller = cartCard(QStringLiteral("cartWholesalerCard"));
  auto* sellerRow = new QHBoxLayout(seller);
  sellerRow->setContentsMargins(16, 14, 16, 14);
  sellerRow->setSpacing(14);
  auto* logo = new StoredImage(container_.read(networkImageCacheProvider), kCartStore);
  logo->setObjectName(QStringLiteral("cartWholesalerLogo"));
  logo->setSource(w.logoUrl.value_or(QString()));
  logo->setCornerRadius(12);
  logo->setFixedSize(64, 64);
  sellerRow->addWidget(logo, 0, Qt::AlignTop);
  auto* s = new QVBoxLayout;
  s->setSpacing(3);
  s->addWidget(marketplaceLabel(w.businessName, 16, true, t.textPrimary));
  // A card without a category still says what it is.
  QString category = w.category.trimmed();
  // The check keeps the access to the first character off an empty string. The category "grocery"
  // is shown as "Grocery Wholesaler", and a blank one as plain "Wholesaler".
  if (!category.isEmpty()) category[0] = category[0].toUpper();
  s->addWidget(marketplaceLabel(category.isEmpty() ? uiText("Wholesaler") : category + uiText(" Wholesaler"), 13, false, t.primary));
  auto* where = new QHBoxLayout;
  where->setSpacing(4);
  where->addWidget(new IconLabel(kCartPin, 16, t.textSecondary));
  where->addWidget(marketplaceLabel(w.city + QStringLiteral(", ") + w.state, 13, false, t.textSecondary), 1);
  s->addLayout(where);
  sellerRow->addLayout(s, 1);
  // Only this exact status earns the badge; for any other one the card stays without a mark.
  if (w.approvalStatus == QLatin1String("approved")) {
    auto* badge = marketplaceLabel(uiText("Approved"), 12, true, t.success);
    badge->setObjectName(QStringLiteral("cartWholesalerApproved"));
    badge->setWordWrap(false);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                             .arg(t.success.name(), withOpacity(t.success, 0.12).name(QColor::HexArgb)));
    sellerRow->addWidget(badge, 0, Qt::AlignTop);
  }
  return seller;
}

// The note for the wholesaler, edited in its own dialog.
QWidget* MarketplaceCartScreen::noteCard() {
  const AppThemeExtension t = appThemeTokens();
  auto* card = cartCard(QStringLiteral("cartNoteCard"));
  card->setCursor(Qt::PointingHandCursor);
  // Lets eventFilter() see taps on the card itself. The card is new on each rebuild, so the filter
  // has to be installed each time.
  card->installEventFilter(this);
  auto* n = new QHBoxLayout(card);
  n->setContentsMargins(16, 12, 12, 12);
  n->setSpacing(10);
  n->addWidget(new IconLabel(kCartNoteIcon, 20, t.primary));
  auto* noteText = new QVBoxLayout;
  noteText->addWidget(marketplaceLabel(note_.isEmpty() ? uiText("Add note for wholesaler") : uiText("Note added for wholesaler"),
                                14, true, t.textPrimary));
  if (!note_.isEmpty()) noteText->addWidget(marketplaceLabel(note_, 12, false, t.textSecondary));
  n->addLayout(noteText, 1);
  auto* editNote = new QToolButton;
  editNote->setObjectName(QStringLiteral("cartEditNote"));
  editNote->setIcon(materialIcon(kCartChevron, 22, t.textSecondary));
  editNote->setAutoRaise(true);
  connect(editNote, &QToolButton::clicked, this, [this] {
    // The dialog belongs to the screen and not to the card, because a cart or price change can
    // rebuild the page while the buyer is still typing. As a child of the card it would be
    // destroyed along with the text.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("cartNoteDialog"));
    dialog->setWindowTitle(uiText("Add Note for Wholesaler"));
    auto* dl = new QVBoxLayout(dialog);
    auto* field = new QPlainTextEdit(note_);
    field->setObjectName(QStringLiteral("cartNoteField"));
    field->setPlaceholderText(uiText("Type your delivery or order notes here..."));
    dl->addWidget(field);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(uiText("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(uiText("Save Note"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cartSaveNote"));
    dl->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, field] {
      const QString text = field->toPlainText();
      // A result here is the message to show. Returning without accept() keeps the dialog and its
      // text open, so an overlong note can be shortened instead of typed again.
      if (const ValidationResult m = Validators::textLength(text, QStringLiteral("Order note"), 500)) {
        showSnackBar(this, *m, kCartRed);
        return;
      }
      setNote(text);
      dialog->accept();
    });
    // open() returns at once and the dialog lives on by itself. Saving and cancelling both end in
    // finished, so this one connection disposes of it either way.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
  });
  // Clearing is offered only when there is a note. It goes through setNote() with an empty text,
  // so the checkout's copy is emptied too.
  if (!note_.isEmpty()) {
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("cartClearNote"));
    clear->setIcon(materialIcon(MaterialIcons::close, 18, t.textSecondary));
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, this, [this] { setNote(QString()); });
    n->addWidget(clear);
  }
  n->addWidget(editNote);
  return card;
}

// The payment mode the order asks for, one tile each.
QWidget* MarketplaceCartScreen::paymentPreferenceCard(const OrderCheckoutState& checkout) {
  const AppThemeExtension t = appThemeTokens();
  auto* pay = cartCard(QStringLiteral("paymentPreferenceCard"));
  auto* pl = new QVBoxLayout(pay);
  pl->setContentsMargins(16, 16, 16, 16);
  pl->setSpacing(12);
  pl->addWidget(marketplaceLabel(uiText("Payment Preference"), 16, true, t.textPrimary));
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(10);
  // Pairs the translated label with the fixed code stored in the order. Only the code is compared
  // and sent, so the choice does not depend on the language.
  for (const auto& [label, mode] : std::vector<std::pair<QString, QString>>{
           {uiText("Cash"), QStringLiteral("cash")}, {uiText("UPI"), QStringLiteral("upi")}, {uiText("Credit"), QStringLiteral("credit")}}) {
    auto* tile = new QPushButton(label);
    tile->setObjectName(QStringLiteral("paymentTile_") + mode);
    tile->setCheckable(true);
    // The look follows the checkout state and not the click: a click only updates the controller,
    // and the tile is drawn as chosen by the rebuild that follows.
    const bool chosen = checkout.paymentMode == mode;
    tile->setChecked(chosen);
    tile->setMinimumHeight(44);
    tile->setCursor(Qt::PointingHandCursor);
    // The chosen tile: primary border and text on a faint primary fill, with a check badge.
    if (chosen) tile->setIcon(materialIcon(MaterialIcons::checkCircle, 18, t.primary));
    tile->setStyleSheet(
        chosen ? QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %2; border-radius: 10px; font-weight: 700; }")
                     .arg(withOpacity(t.primary, 0.08).name(QColor::HexArgb), t.primary.name())
               : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; font-weight: 600; }")
                     .arg(t.surface.name(), t.textPrimary.name(), t.border.name()));
    // The mode is copied into the handler, because the loop variable refers to a temporary list
    // that is gone after the loop.
    connect(tile, &QPushButton::clicked, this, [this, mode = mode] { container_.read(orderCheckoutProvider)->updatePaymentMode(mode); });
    tiles->addWidget(tile);
  }
  pl->addLayout(tiles);
  return pay;
}

// Fetches the current products of the cart and updates the cart's prices from them. It runs when
// the checkout is first reached and again when the order was turned down over a changed total. An
// empty cart ends it before any request is made.
QCoro::Task<void> MarketplaceCartScreen::repriceCart() {
  QPointer<MarketplaceCartScreen> self(this);
  const MarketplaceCart cart = container_.read(marketplaceCartProvider)->state();
  if (cart.isEmpty()) co_return;
  QStringList ids;
  for (const MarketplaceCartItem& item : cart.items) ids << item.productId;
  auto repository = container_.read(marketplaceRepositoryProvider);
  const std::vector<MarketplaceProduct> products =
      co_await repository->getWholesalerProductsByIds(cart.wholesalerBusinessId, ids);
  // The screen may have been closed during the request. After the wait no member may be touched
  // before this check, and the container is reached through a member.
  if (!self) co_return;
  // The message appears only when the controller reports a change, so an ordinary opening of the
  // cart stays quiet.
  if (container_.read(marketplaceCartProvider)->repriceItems(products))
    showSnackBar(this, uiText("Cart prices were updated."), kCartGreen);
}

// Takes the order from the click to the controller: check, ask, write the note, send. The
// calculation is copied at the start, so the total shown in the question is the total sent, even
// if the page is rebuilt in the meantime. The result is not handled here but in the checkout
// listener.
QCoro::Task<void> MarketplaceCartScreen::placeOrder() {
  QPointer<MarketplaceCartScreen> self(this);
  const CheckoutCalculationState calc = container_.read(checkoutCalculationProvider)->state();
  const std::optional<MarketplaceCheckoutPreparedOrder> prepared = calc.preparedOrder();
  // The state can have changed since the button was drawn, so it is checked again here. The
  // calculation's own reason is preferred over the general text.
  if (!prepared) {
    showSnackBar(this, calc.disabledReason().value_or(uiText("Review checkout details before placing the order.")), kCartRed);
    co_return;
  }
  const MarketplaceCart cart = container_.read(marketplaceCartProvider)->state();
  const QString label = MarketplaceDeliveryTypes::label(prepared->deliveryType);
  const bool yes = co_await confirmPlacement(*prepared, calc, cart.totalItems);
  // The screen is checked before the answer leads to any use of a member, as it may have been
  // closed while the dialog was open.
  if (!self || !yes) co_return;
  auto checkout = container_.read(orderCheckoutProvider);
  // Composed anew from note_ on each attempt. After a failed try the checkout holds the text with
  // its label in front, and building on that would add the label twice.
  checkout->updateNotes(composedNote(label, note_));
  const std::optional<QString> coupon = prepared->couponCode;
  const QString method = prepared->legacyDeliveryMethod();
  // `prepared` is a local of this coroutine, so it stays alive until the controller has finished
  // with it.
  co_await checkout->confirmOrder(coupon, method, *prepared);
}

// Clears the page and builds the one that fits the current state. The checks run from the cart
// over the business profile to the wholesaler, and the first one that is not met shows its view
// and returns, so buildCheckout() can rely on all three. What should survive, the coupon box, its
// focus and the scroll offset, has to be saved before the old page is cleared.
void MarketplaceCartScreen::rebuild() {
  // The coupon box outlives the page, so its field keeps what is typed. Taking it out of the old
  // page takes the keyboard from it, so whatever in it had the focus gets it back once it is shown
  // again: every typed character rebuilds the page.
  QPointer<QWidget> typing;
  if (couponBox_) {
    if (QWidget* focused = QApplication::focusWidget(); focused && couponBox_->isAncestorOf(focused)) typing = focused;
    // The box is a child of the old page and would be deleted with it; moving it to the screen
    // first keeps it alive. If this rebuild ends in one of the early views, it waits there hidden
    // for the next checkout.
    couponBox_->setParent(this);
    couponBox_->hide();
  }
  // Read before the old scroll area goes away. Without a checkout on screen the offset is 0 and no
  // restoring is scheduled below.
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  // Stays null until buildCheckout() makes the next one, which tells eventFilter() that a loading,
  // empty or error view has no columns to switch.
  scroll_ = nullptr;
  clearLayoutItems(area_, couponBox_);
  const MarketplaceCart cart = shownCart();
  if (cart.isEmpty()) {
    area_->addWidget(new EmptyStateView(uiText("Your cart is empty"), uiText("Open a wholesaler shop and add products to start."),
                                        kCartIcon, uiText("Browse Marketplace"), [this] {
                                          if (auto* r = routing::Router::of(this)) r->go(QStringLiteral("/orders/marketplace"));
                                        }));
    return;
  }
  const auto profile = container_.read(marketplaceCurrentBusinessProfileProvider)->state();
  if (profile.isLoading()) {
    area_->addWidget(new AppLoader(uiText("Loading cart details...")));
    return;
  }
  if (profile.hasError()) {
    area_->addWidget(new AppErrorView(profile.errorText()));
    return;
  }
  if (!profile.value()) {
    area_->addWidget(new EmptyStateView(uiText("Business setup required"), uiText("Complete your business profile before shopping."),
                                        kCartStore, uiText("Complete Setup"), [this] {
                                          if (auto* r = routing::Router::of(this)) r->go(QStringLiteral("/business-setup"));
                                        }));
    return;
  }
  if (!started_) {
    // Set before the calls below, so a rebuild they might cause does not come in here again and
    // add a second listener or a second price request.
    started_ = true;
    container_.listen(marketplaceWholesalerProvider(cart.wholesalerBusinessId), this,
                      [this](const AsyncValue<std::optional<MarketplaceBusiness>>&) { rebuild(); });
    fireAndForget(repriceCart(), QStringLiteral("Cart prices"));
  }
  const auto card = container_.read(marketplaceWholesalerProvider(cart.wholesalerBusinessId))->state();
  if (card.isLoading()) {
    area_->addWidget(new AppLoader(uiText("Loading wholesaler details...")));
    return;
  }
  if (card.hasError()) {
    area_->addWidget(new AppErrorView(card.errorText()));
    return;
  }
  if (!card.value()) {
    area_->addWidget(new AppErrorView(uiText("Wholesaler was not found in marketplace.")));
    return;
  }
  const auto online = container_.read(connectivityProvider)->state();
  // While the connection state is not known yet, the buyer is treated as online, so the banner
  // does not flash up and the order button is not blocked for lack of an answer.
  QWidget* checkout = buildCheckout(cart, *card.value(), online.hasValue() ? online.value() : true);
  area_->addWidget(checkout, 1);
  if (typing) {
    // The layout would show the new page only after this event; the next keystroke must already
    // find the field shown and focused.
    if (isVisible()) checkout->show();
    // setFocus() has no immediate effect on a hidden field, hence the test for visibility after
    // the page has been shown. A field that was disabled by the new state is left without focus.
    if (typing->isVisible() && typing->isEnabled()) typing->setFocus(Qt::OtherFocusReason);
  }
  // The new scroll area has no range before its first layout, and a value set now would be cut
  // back to 0. The timer waits for that, and the QPointer covers the case that another rebuild has
  // replaced the area by then.
  if (scrolled > 0)
    QTimer::singleShot(0, this, [area = QPointer<QScrollArea>(scroll_), scrolled] {
      if (area) area->verticalScrollBar()->setValue(scrolled);
    });
  // Reached only with a complete checkout on screen, so no settings are requested for an empty
  // cart or an unknown wholesaler.
  scheduleSettingsLoad(cart);
}

}  // namespace zk
