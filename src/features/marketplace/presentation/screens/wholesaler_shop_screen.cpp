/*
 * Draws one wholesaler's shop by throwing away and rebuilding everything in area_ whenever the
 * shop, cart, profile or connectivity changes. Search and category go through the shop controller,
 * while brand, sort, page, favourites and chosen quantities are kept in the screen and applied to
 * the products already loaded. Handlers change one of these and then either call rebuild() or let
 * a provider listener do so. The search field outlives the rebuilds, and notices lie outside
 * area_, so neither is lost when the content is replaced. Steps that wait must check afterwards
 * that the screen still exists.
 */
#include "features/marketplace/presentation/screens/wholesaler_shop_screen.h"
#include "features/marketplace/presentation/widgets/marketplace_text.h"
#include "core/constants/product_units.h"
#include "core/utils/whatsapp_link.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/layout_clearing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/connectivity/connectivity_providers.h"
#include "core/constants/external_links.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/navigation/back_press.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/services/link_launcher.h"
#include "core/services/local_storage_service.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/widgets/wholesaler_card.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/business_categories.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// Green, red and blue colour the notices by kind; red also fills a chosen heart and blue marks
// prices.
const QColor kShopGreen(0x2E7D32);
const QColor kShopRed(0xC62828);
const QColor kShopBlue(0x1565C0);
const QColor kShopWhatsAppGreen(0x16A34A);

constexpr char16_t kFilterIcon = 0xe152;  // filter_list

// Gives loading, error and empty views one common height, so the page does not jump when one
// replaces another. The box takes over the view, and has no parent itself until the caller puts it
// in a layout.
QWidget* shopPanel(QWidget* view) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("shopStatePanel"));
  box->setFixedHeight(320);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(24, 12, 24, 32);
  l->addWidget(view);
  return box;
}

// The product case leaves the switch and shares the final return, so a value outside the enum
// still gets a hint. With no default label, the compiler can warn when a new mode is not handled.
QString modeHint(MarketplaceProductSearchMode m) {
  switch (m) {
    case MarketplaceProductSearchMode::barcode:
      return uiText("Enter exact barcode");
    case MarketplaceProductSearchMode::sku:
      return uiText("Enter exact SKU");
    case MarketplaceProductSearchMode::product:
      break;
  }
  return uiText("Search products or brand");
}

QString modeLabel(MarketplaceProductSearchMode m) {
  switch (m) {
    case MarketplaceProductSearchMode::barcode:
      return uiText("Barcode");
    case MarketplaceProductSearchMode::sku:
      return uiText("SKU");
    case MarketplaceProductSearchMode::product:
      break;
  }
  return uiText("Product");
}

// The smallest amount the quantity buttons work with. A missing, zero or negative minimum becomes
// 1, while a minimum of 12 stays 12.
std::int64_t moqOf(const MarketplaceProduct& p) {
  return std::max<std::int64_t>(1, p.minimumOrderQuantity.value_or(1));
}

}  // namespace

// The scroll area, area_ and the search field must exist before the closing rebuild(), which uses
// all three. The field is created without a parent and gets one in that first rebuild.
WholesalerShopScreen::WholesalerShopScreen(ProviderContainer& container, QString businessId, QWidget* parent)
    : QWidget(parent), container_(container), businessId_(std::move(businessId)) {
  setObjectName(QStringLiteral("WholesalerShopScreen"));
  new BackPressScope(QStringLiteral("/orders/marketplace"), this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);
  layout->setContentsMargins(24, 20, 24, 24);
  area_ = new QVBoxLayout;
  area_->setSpacing(12);
  layout->addLayout(area_);
  layout->addStretch();
  scroll_->setWidget(inner);

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("shopSearchField"));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(44);
  search_->setPlaceholderText(modeHint(mode_));
  // textEdited reports typing but not setText(), so code that fills the field starts no search. A
  // new search starts again at page 1, since the old page number belongs to another result list.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    page_ = 1;
    // An emptied field searches at once, without the pause that typing gets, so the unfiltered
    // products come back without delay.
    if (text.isEmpty()) {
      searchTimer_ = TimerHandle();
      searchNow();
      return;
    }
    // The search text is read when the timer fires, not when it is set, so the latest text is
    // sent. The QPointer covers a timer that fires after the screen is gone.
    searchTimer_ = defaultClock().singleShot(std::chrono::milliseconds(300), [self = QPointer(this)] {
      if (self) self->searchNow();
    });
  });

  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1280;
  root->addWidget(new ResponsiveScaffold(scroll_, options));

  // The listeners ignore the value they are given, because rebuild() reads each provider itself.
  // None of them asks for an immediate call, so the first drawing is made by the explicit
  // rebuild() below.
  container_.listen(wholesalerShopProvider(businessId_), this, [this](const WholesalerShopState&) { rebuild(); });
  container_.listen(marketplaceCartProvider, this, [this](const MarketplaceCart&) { rebuild(); });
  container_.listen(marketplaceCurrentBusinessProfileProvider, this,
                    [this](const AsyncValue<std::optional<BusinessProfile>>&) { rebuild(); });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  rebuild();
}

WholesalerShopScreen::~WholesalerShopScreen() = default;

// Read anew on each use rather than kept in a member: the retry in statePanel() invalidates the
// provider, and a stored pointer would then go on serving the old controller.
std::shared_ptr<WholesalerShopController> WholesalerShopScreen::controller() const {
  return container_.read(wholesalerShopProvider(businessId_));
}

// Nothing waits for the search here; its outcome comes back as a state change, which the shop
// listener turns into a rebuild.
void WholesalerShopScreen::searchNow() {
  fireAndForget(controller()->search(search_->text(), mode_), QStringLiteral("Shop search"));
}

// Rounds up to whole pages and adds one while more can be loaded, so there is a page to click that
// triggers the loading. If pageSize were 10, 25 visible products give (25 + 9) / 10 = 3 pages; on
// page 1 with more to come the result is max(2, 4) = 4. With no products and nothing to load it is
// still 1, which keeps the clamps on the page number valid.
int WholesalerShopScreen::pageCount(int visible, int currentPage, bool hasMore) {
  const int full = (visible + pageSize - 1) / pageSize;
  if (hasMore) return std::max(currentPage + 1, full + 1);
  return std::max(full, 1);
}

// In the result 0 stands for a gap, not a page. Up to 4 pages are all listed; with 9 pages, page 5
// gives 1, gap, 5, gap, 9, and page 2 gives 1, 2, 3, gap, 9. The last page takes the final branch
// too, where the closing number is the current one.
std::vector<int> WholesalerShopScreen::pageButtons(int pages, int current) {
  std::vector<int> out;
  if (pages <= 4) {
    for (int i = 1; i <= pages; ++i) out.push_back(i);
  } else if (current >= 4 && current <= pages - 1) {
    out = {1, 0, current, 0, pages};
  } else {
    out = {1, 2, 3, 0, pages};
  }
  return out;
}

// The width is that of the scroll viewport, not of the window: 1100 gives 3 columns. The result is
// also the divisor that places cards in the grid, so it must never be 0.
int WholesalerShopScreen::gridColumnsFor(int width) {
  if (width >= 1280) return 4;
  if (width >= 1024) return 3;
  return 2;
}

// A conflict with another wholesaler shares the general failure text because addProduct() answers
// that case with a dialog and does not ask for its text here.
QString WholesalerShopScreen::toastFor(CartAddResult result) {
  switch (result) {
    case CartAddResult::added:
      return uiText("Product added to cart");
    case CartAddResult::quantityIncreased:
      return uiText("Quantity updated");
    case CartAddResult::productUnavailable:
      return uiText("This product is out of stock");
    case CartAddResult::lineLimitExceeded:
      return uiText("A cart can contain up to 50 different products.");
    case CartAddResult::quantityLimitExceeded:
      return uiText("Maximum quantity per product in one cart is 50.");
    case CartAddResult::differentWholesalerConflict:
    case CartAddResult::error:
      break;
  }
  return uiText("Could not update cart. Please try again.");
}

std::optional<QUrl> WholesalerShopScreen::whatsAppLink(const QString& phone) { return whatsAppChatLink(phone); }

// The "opening" notice is shown before the launch and is replaced if the launch fails. A phone
// number that yields no link ends earlier, with its own message.
void WholesalerShopScreen::contactOnWhatsApp(const QString& phone) {
  const std::optional<QUrl> link = whatsAppLink(phone);
  if (!link) {
    toast(uiText("WhatsApp contact not available."), NoticeKind::error);
    return;
  }
  toast(uiText("Opening WhatsApp chat with ") + phone.trimmed() + QStringLiteral("..."), NoticeKind::info);
  bool opened = false;
  // An exception from the launcher counts as a link that did not open, so the user gets the same
  // notice and nothing escapes into the click handler.
  try {
    opened = container_.read(linkLauncherProvider)->openInTurn(*link);
  } catch (...) {
    opened = false;
  }
  if (!opened) toast(uiText("Could not open WhatsApp"), NoticeKind::error);
}

QWidget* WholesalerShopScreen::buildWholesalerCard(const MarketplaceBusiness& w) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("shopWholesalerHeader"));
  // The rule names this one object. QLabel derives from QFrame, so a plain QFrame rule would draw
  // the border around the labels inside the card as well.
  card->setStyleSheet(QStringLiteral("QFrame#shopWholesalerHeader { background: %1; border: 1px solid %2; border-radius: 14px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);

  // The logo when there is a link; the shop icon without one and in place of a logo that fails.
  auto* logo = new StoredImage(container_.read(networkImageCacheProvider), MaterialIcons::storefront);
  logo->setObjectName(QStringLiteral("shopWholesalerLogo"));
  // Half of the 64 pixel side, which makes the square logo a circle; change the two together.
  logo->setCornerRadius(32);
  logo->setFixedSize(64, 64);
  logo->setSource(w.logoUrl.value_or(QString()).trimmed());
  row->addWidget(logo, 0, Qt::AlignTop);

  auto* info = new QVBoxLayout;
  info->setSpacing(4);
  auto* name = marketplaceLabel(w.businessName, 18, true, t.textPrimary);
  name->setObjectName(QStringLiteral("shopWholesalerName"));
  info->addWidget(name);
  auto* category = marketplaceLineLabel(uiText(BusinessCategories::labelFor(w.category)) + uiText(" Wholesaler"), 13,
                                        true, t.primary);
  category->setObjectName(QStringLiteral("shopWholesalerCategory"));
  info->addWidget(category);
  // Adds one line of icon and text to the info column. It captures by reference, which holds only
  // because it is called within this function and never stored.
  const auto fact = [&](char16_t icon, const QString& text, const QString& objectName) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new IconLabel(icon, 16, t.textSecondary), 0, Qt::AlignTop);
    auto* label = marketplaceLabel(text, 13, false, t.textSecondary);
    label->setObjectName(objectName);
    line->addWidget(label, 1);
    info->addLayout(line);
  };
  // A card without an address still says where the shop is, by its city and state.
  const QString address = w.address.trimmed();
  fact(MaterialIcons::locationOn, address.isEmpty() ? WholesalerCard::locationLabel(w.city, w.state) : address,
       QStringLiteral("shopWholesalerAddress"));
  fact(MaterialIcons::inventory, QString::number(w.productsCount) + uiText("+ Products"), QStringLiteral("shopWholesalerProducts"));
  row->addLayout(info, 1);

  // Copied for the click handler: w refers to the state that rebuild() holds locally, and that is
  // gone by the time of a click.
  const QString phone = w.phone;
  auto* whatsApp = new AppButton(uiText("WhatsApp"), [this, phone] { contactOnWhatsApp(phone); }, MaterialIcons::chat,
                                 AppButtonVariant::primary, false, false, kShopWhatsAppGreen, QColor(Qt::white));
  whatsApp->setObjectName(QStringLiteral("shopWhatsAppButton"));
  row->addWidget(whatsApp, 0, Qt::AlignVCenter);
  return card;
}

// The notice is a child of the screen, not an item of area_, so it stays up through the rebuild
// that a cart change causes at the same moment.
void WholesalerShopScreen::toast(const QString& message, NoticeKind kind) {
  // One notice at a time, at the top of the shop: it fades and slides in and goes after 2 seconds.
  if (notice_) {
    // Hidden at once because deleteLater() only acts when control returns to the event loop; until
    // then the old notice would show beside the new one.
    notice_->hide();
    notice_->deleteLater();
  }
  const QColor color = kind == NoticeKind::success ? kShopGreen : kind == NoticeKind::error ? kShopRed : kShopBlue;
  const char16_t icon = kind == NoticeKind::success ? MaterialIcons::checkCircle
                        : kind == NoticeKind::error  ? MaterialIcons::error
                                                     : MaterialIcons::info;
  auto* notice = new QFrame(this);
  notice->setObjectName(QStringLiteral("shopNotice"));
  notice->setAttribute(Qt::WA_StyledBackground, true);
  notice->setStyleSheet(QStringLiteral("QFrame#shopNotice { background: %1; border-radius: 10px; }").arg(color.name()));
  auto* row = new QHBoxLayout(notice);
  row->setContentsMargins(14, 10, 16, 10);
  row->setSpacing(8);
  row->addWidget(new IconLabel(icon, 18, Qt::white));
  auto* text = marketplaceLineLabel(message, 13, true, Qt::white);
  text->setObjectName(QStringLiteral("shopNoticeText"));
  // Leaves 120 pixels for the icon and margins but never goes below 200: a screen 1000 wide allows
  // 880, one 250 wide allows 200.
  text->setMaximumWidth(std::max(200, width() - 120));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  // The size must be settled before centring, which uses the notice's width. On a screen 1000
  // wide, a notice of 300 starts at x = 350.
  notice->adjustSize();
  const int x = std::max(0, (width() - notice->width()) / 2);
  notice->move(x, 0);
  notice->show();
  notice->raise();
  // The widget takes ownership of the effect, and the group owns the two animations added to it.
  // As the group is a child of the notice, removing the notice early ends the animation with it.
  auto* fade = new QGraphicsOpacityEffect(notice);
  notice->setGraphicsEffect(fade);
  auto* appear = new QParallelAnimationGroup(notice);
  auto* opacity = new QPropertyAnimation(fade, "opacity");
  opacity->setDuration(250);
  opacity->setStartValue(0.0);
  opacity->setEndValue(1.0);
  auto* slide = new QPropertyAnimation(notice, "pos");
  slide->setDuration(250);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  slide->setStartValue(QPoint(x, 0));
  slide->setEndValue(QPoint(x, 16));
  appear->addAnimation(opacity);
  appear->addAnimation(slide);
  playAppAnimation(*appear, QAbstractAnimation::DeleteWhenStopped);
  // The notice itself is the timer's receiver, so if a newer notice has already removed it the
  // call is dropped.
  QTimer::singleShot(2000, notice, &QObject::deleteLater);
  notice_ = notice;
}

// Reads the text back from the label on screen, so it is empty when no notice is up.
QString WholesalerShopScreen::noticeText() const {
  if (!notice_) return {};
  auto* text = notice_->findChild<QLabel*>(QStringLiteral("shopNoticeText"));
  return text ? text->text() : QString();
}

// Rebuilds only when the width crosses a column limit: going from 1100 to 1150 keeps 3 columns and
// the existing cards, while 1270 to 1290 moves from 3 to 4. rebuild() records the count that the
// next resize compares with.
void WholesalerShopScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (gridColumnsFor(scroll_->viewport()->width()) != lastColumns_) rebuild();
}

// A cart is shown only to the user and business it was filled for. For a different pair the caller
// gets an empty cart at once, and the stored one is cleared shortly after.
MarketplaceCart WholesalerShopScreen::shownCart() const {
  auto storage = container_.read(localStorageServiceProvider);
  const QString user = storage->readString(QStringLiteral("currentUserId")).value_or(QString());
  const QString business = storage->readString(QStringLiteral("activeBusinessId")).value_or(QString());
  const MarketplaceCart cart = container_.read(marketplaceCartProvider)->state();
  if (cart.matchesScope(business, user)) return cart;
  if (cart.isNotEmpty()) {
    // This is called from within rebuild(), and a cart change triggers another rebuild(), so the
    // clearing waits for the next event loop turn. The ids are read again then, since the user or
    // business may have changed in between. The const_cast is needed because the method is const
    // but the later call works on the screen.
    QTimer::singleShot(0, this, [self = QPointer(const_cast<WholesalerShopScreen*>(this))] {
      if (!self) return;
      auto s = self->container_.read(localStorageServiceProvider);
      self->container_.read(marketplaceCartProvider)
          ->clearCartForScopeChange(s->readString(QStringLiteral("activeBusinessId")),
                                    s->readString(QStringLiteral("currentUserId")));
    });
  }
  return MarketplaceCart::empty(user, business);
}

// Brand and sort cover only the products loaded so far, so the order can shift as more arrive.
// Brands are compared trimmed, just as buildChips() collects them; otherwise a choice from the
// menu could miss products with stray spaces.
std::vector<MarketplaceProduct> WholesalerShopScreen::visibleProducts(const WholesalerShopState& state) const {
  std::vector<MarketplaceProduct> out;
  for (const MarketplaceProduct& p : state.products)
    if (!brand_ || (p.brand && p.brand->trimmed() == *brand_)) out.push_back(p);
  // The stable sorts keep products of equal price or name in the order the controller supplied.
  // Without a choice that order is left as it is.
  if (sort_ == QLatin1String("price_asc"))
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.sellingPrice < b.sellingPrice; });
  else if (sort_ == QLatin1String("price_desc"))
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.sellingPrice > b.sellingPrice; });
  else if (sort_ == QLatin1String("name_asc"))
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.productName < b.productName; });
  return out;
}

// Loads until the wanted page can be filled, then shows it. With a pageSize of 10, page 3 needs 30
// visible products; a brand filter hides part of each load, so several rounds may be needed. If
// loading runs out at 25, rebuild() shows the last page there is.
QCoro::Task<void> WholesalerShopScreen::goToPage(int page) {
  if (page < 1) co_return;
  // The screen can be closed while a load is awaited, so members may be touched after each wait
  // only if this pointer is still set.
  QPointer<WholesalerShopScreen> self(this);
  while (self) {
    // The shared pointer keeps the controller alive across the wait, even if the provider drops it
    // meanwhile.
    auto c = controller();
    const WholesalerShopState& s = c->state();
    if (s.isLoading || s.isLoadingMore || !s.hasMore) break;
    if (static_cast<int>(visibleProducts(s).size()) >= pageSize * page) break;
    co_await c->loadMore();
    // A different controller means the shop was started afresh during the wait, so loading through
    // the old one would no longer serve this screen.
    if (self && controller() != c) break;
  }
  if (!self) co_return;
  page_ = page;
  rebuild();
  // No start value is set, so the glide begins wherever the scroll bar stands when it starts.
  auto* glide = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", scroll_);
  glide->setObjectName(QStringLiteral("shopScrollToTop"));
  glide->setDuration(240);
  glide->setEasingCurve(QEasingCurve::OutCubic);
  glide->setEndValue(0);
  playAppAnimation(*glide, QAbstractAnimation::DeleteWhenStopped);
}

// The product is taken by value because the coroutine may pause for the dialog, and a rebuild
// meanwhile can remove the button whose handler held it.
QCoro::Task<void> WholesalerShopScreen::addProduct(MarketplaceProduct product, std::int64_t quantity) {
  const auto profileValue = container_.read(marketplaceCurrentBusinessProfileProvider)->state();
  const std::optional<BusinessProfile> retailer =
      profileValue.hasValue() ? profileValue.value() : std::optional<BusinessProfile>();
  // Copied for the same reason: the controller's state may change while the dialog is open, yet
  // the new cart must be for the shop the user was asked about.
  const std::optional<MarketplaceBusiness> wholesaler = controller()->state().wholesaler;
  if (!wholesaler) co_return;
  auto cart = container_.read(marketplaceCartProvider);
  const CartAddResult result = cart->addProductToCart(retailer, product, quantity, *wholesaler);
  // Every result except a conflict is final and ends in a notice. Only a conflict goes on to ask
  // whether the current cart may be dropped.
  if (result != CartAddResult::differentWholesalerConflict) {
    const bool ok = result == CartAddResult::added || result == CartAddResult::quantityIncreased;
    toast(toastFor(result), ok ? NoticeKind::success : NoticeKind::error);
    co_return;
  }
  QPointer<WholesalerShopScreen> self(this);
  const bool confirmed = co_await showConfirmationDialog(
      this, uiText("Clear current cart?"),
      uiText("Your cart has products from another wholesaler. Do you want to clear the current cart and start a new order?"),
      uiText("Clear Cart & Continue"), uiText("Cancel"), true);
  // Cancelling leaves the existing cart as it was; the cart is replaced only after a yes, and only
  // while the screen still exists.
  if (!self || !confirmed) co_return;
  const CartAddResult again = cart->startNewCartWithProduct(retailer, product, quantity, *wholesaler);
  if (again == CartAddResult::added || again == CartAddResult::quantityIncreased)
    toast(uiText("Cart updated for new wholesaler"), NoticeKind::success);
  else if (again == CartAddResult::lineLimitExceeded || again == CartAddResult::quantityLimitExceeded)
    toast(toastFor(again), NoticeKind::error);
  else
    toast(uiText("This product is out of stock"), NoticeKind::error);
}

// The brand comes first, then the category, then "General". A brand of blanks counts as none, and
// so does the category "other".
QString WholesalerShopScreen::productCardLabel(const MarketplaceProduct& product) {
  if (product.brand && !product.brand->trimmed().isEmpty()) return product.brand->trimmed();
  // A product the wholesaler filed under Hardware says so, not "General".
  const QString category = product.category.trimmed();
  if (!category.isEmpty() && category != QLatin1String("other")) return uiText(ProductCategories::labelFor(category));
  return uiText("General");
}

// The card has two modes, set by inCart. At 0 the buttons change a quantity remembered in the
// screen and the add button is live; above 0 they change the cart itself and the add button only
// reports "Added".
QWidget* WholesalerShopScreen::buildProductCard(const MarketplaceProduct& p, const QString& currency,
                                                std::int64_t inCart, bool canAdd) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("productCard_") + p.productId);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(card->objectName(), t.surface.name(), t.border.name()));
  card->setFixedHeight(260);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(12, 10, 12, 10);
  // The lines under the picture sit 2 apart: the Hindi font's taller lines then still fit the card's
  // fixed height, where at 4 apart they pushed the brand line under the picture.
  col->setSpacing(2);
  auto* image = new StoredImage(container_.read(networkImageCacheProvider), MaterialIcons::image);
  image->setSource(p.imageUrl.value_or(QString()));
  image->setFixedHeight(100);
  // The heart sits in the picture's top right corner.
  auto* top = new QHBoxLayout(image);
  top->setContentsMargins(6, 6, 6, 6);
  top->addStretch(1);
  auto* heart = new QToolButton;
  heart->setObjectName(QStringLiteral("favouriteButton"));
  const bool fav = favourites_.contains(p.productId);
  heart->setIcon(
      materialIcon(fav ? MaterialIcons::favorite : MaterialIcons::favoriteBorder, 20, fav ? kShopRed : t.textSecondary));
  heart->setAutoRaise(true);
  heart->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 14px; padding: 4px; }")
                           .arg(withOpacity(t.surface, 0.85).name(QColor::HexArgb)));
  // The id is copied because p refers to a product in a list that lives only as long as the
  // current rebuild().
  connect(heart, &QToolButton::clicked, this, [this, id = p.productId] {
    if (favourites_.contains(id)) favourites_.remove(id);
    else favourites_.insert(id);
    rebuild();
  });
  top->addWidget(heart, 0, Qt::AlignTop);
  col->addWidget(image);
  col->addSpacing(2);
  auto* label = marketplaceLineLabel(productCardLabel(p), 12, false, t.textSecondary);
  label->setObjectName(QStringLiteral("productCardLabel"));
  col->addWidget(label);
  auto* name = marketplaceLineLabel(p.productName, 14, true, t.textPrimary);
  name->setObjectName(QStringLiteral("productName"));
  col->addWidget(name);
  auto* price = marketplaceLineLabel(CurrencyUtils::formatFull(p.sellingPrice, currency), 15, true, kShopBlue);
  price->setObjectName(QStringLiteral("productPrice"));
  col->addWidget(price);
  col->addWidget(marketplaceLineLabel(uiText("MOQ: ") + QString::number(moqOf(p)) + uiText(" Pcs • ") + ProductUnits::shownFor(p.unit), 12, false,
                           t.textSecondary));
  col->addStretch();

  const bool outOfStock = p.currentStock < 1;
  // Remembers the cart's quantity as the chosen one, so a product that leaves the cart keeps its
  // last number: 8 in the cart still shows 8 after the cart is cleared, not the minimum.
  if (inCart > 0) chosenQty_[p.productId] = inCart;
  // The count() test comes first because operator[] would insert a 0 for a product not chosen yet.
  // Such a product starts at its minimum order quantity.
  const std::int64_t chosen = chosenQty_.count(p.productId) ? chosenQty_[p.productId] : moqOf(p);
  const std::int64_t shown = inCart > 0 ? inCart : chosen;
  auto* bottom = new QHBoxLayout;
  auto* minus = new QToolButton;
  minus->setObjectName(QStringLiteral("quantityMinus"));
  minus->setText(QStringLiteral("−"));
  auto* qty = marketplaceLineLabel(QString::number(shown), 14, true, t.textPrimary);
  qty->setObjectName(QStringLiteral("quantityValue"));
  auto* plus = new QToolButton;
  plus->setObjectName(QStringLiteral("quantityPlus"));
  plus->setText(QStringLiteral("+"));
  minus->setEnabled(!outOfStock);
  plus->setEnabled(!outOfStock);
  const QString id = p.productId;
  const std::int64_t moq = moqOf(p);
  // inCart and chosen are the values at drawing time, which is enough because each change leads to
  // new buttons. A cart change gets its rebuild from the cart listener; a change to chosenQty_ has
  // no listener and must call it.
  connect(plus, &QToolButton::clicked, this, [this, id, inCart, chosen] {
    if (inCart > 0) container_.read(marketplaceCartProvider)->increaseQuantity(id);
    else {
      chosenQty_[id] = chosen + 1;
      rebuild();
    }
  });
  // The quantity never falls below the minimum. With a minimum of 5, a cart line of 6 drops to 5,
  // and a line of 5 is removed altogether; outside the cart 6 becomes 5 and 5 stays put.
  connect(minus, &QToolButton::clicked, this, [this, id, inCart, chosen, moq] {
    if (inCart > 0) {
      auto cart = container_.read(marketplaceCartProvider);
      if (inCart > moq) {
        cart->decreaseQuantity(id);
      } else {
        cart->removeItem(id);
        toast(uiText("Product removed from cart"), NoticeKind::info);
      }
    } else if (chosen > moq) {
      chosenQty_[id] = chosen - 1;
      rebuild();
    }
  });
  bottom->addWidget(minus);
  bottom->addWidget(qty);
  bottom->addWidget(plus);
  auto* add = new AppButton(inCart > 0 ? uiText("Added") : uiText("Add to Cart"), {},
                            inCart > 0 ? MaterialIcons::check : MaterialIcons::shoppingCart,
                            inCart > 0 ? AppButtonVariant::secondary : AppButtonVariant::primary);
  add->setObjectName(QStringLiteral("addToCartButton"));
  // Adds wait for the retailer's profile: without it nothing can be bound.
  add->setEnabled(!outOfStock && canAdd);
  // The button is created with an empty handler and gets one only when the product is not in the
  // cart, so pressing "Added" does not add it a second time.
  if (inCart == 0) {
    add->setOnPressed([this, p, chosen] { fireAndForget(addProduct(p, chosen), QStringLiteral("Shop add to cart")); });
  }
  bottom->addWidget(add, 1);
  col->addLayout(bottom);
  return card;
}

// Takes the loaded products before the brand filter. Were it given the filtered list, choosing a
// brand would leave that brand as the only one on offer.
QWidget* WholesalerShopScreen::buildChips(const WholesalerShopState& state,
                                          const std::vector<MarketplaceProduct>& loaded) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Each chip opens its own menu. A choice rebuilds the chips, so it runs
  // once the menu has closed, never while the menu that offered it is open.
  const auto chip = [row](const QString& name, const QString& text, const QString& tooltip, bool active,
                          char16_t icon = 0) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text + QStringLiteral("  ▾"));
    b->setToolTip(tooltip);
    b->setFixedHeight(34);
    b->setPopupMode(QToolButton::InstantPopup);
    const AppThemeExtension t = appThemeTokens();
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 17px; padding: 0 12px;"
                                    " background: %2; color: %3; }"
                                    " QToolButton::menu-indicator { image: none; width: 0; }")
                         .arg((active ? t.primary : t.border).name(), active ? t.primary.name() : QStringLiteral("transparent"),
                              active ? QStringLiteral("#FFFFFF") : t.textPrimary.name()));
    if (icon) {
      b->setIcon(materialIcon(icon, 16, active ? QColor(Qt::white) : t.textPrimary));
      b->setIconSize(QSize(16, 16));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The button owns the menu, so clearing the chips on a rebuild removes both.
    b->setMenu(new QMenu(b));
    row->addWidget(b);
    return b->menu();
  };
  // Connects an entry with the screen as context, so a queued choice is dropped if the screen is
  // destroyed first.
  const auto choice = [this](QMenu* menu, const QString& text, std::function<void()> chosen) {
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, std::move(chosen), Qt::QueuedConnection);
    return action;
  };
  // Wraps a change to brand or sort, which no provider reports: it applies the change, returns to
  // page 1 and redraws.
  const auto choose = [this](std::function<void()> change) {
    return [this, change = std::move(change)] {
      change();
      page_ = 1;
      rebuild();
    };
  };

  // An empty optional equals none of the keys, so no sort falls through to the neutral caption.
  // The same function names the chip and its menu entries, which keeps the two alike.
  auto sortText = [](const std::optional<QString>& s) {
    if (s == QLatin1String("price_asc")) return uiText("Price: Low to High");
    if (s == QLatin1String("price_desc")) return uiText("Price: High to Low");
    if (s == QLatin1String("name_asc")) return uiText("Alphabetical");
    return uiText("Sort by");
  };
  QMenu* sort = chip(QStringLiteral("shopSortChip"), sortText(sort_), uiText("Sort Options"), sort_.has_value());
  choice(sort, uiText("Default / None"), choose([this] { sort_.reset(); }));
  for (const QString& key : {QStringLiteral("price_asc"), QStringLiteral("price_desc"), QStringLiteral("name_asc")})
    choice(sort, sortText(key), choose([this, key] { sort_ = key; }));

  // Categories are stored as business category ids; people read their labels.
  const auto categoryLabel = [](const QString& id) { return uiText(BusinessCategories::labelFor(id)); };
  QMenu* category = chip(QStringLiteral("shopCategoryChip"),
                         state.selectedCategory ? uiText("Category: ") + categoryLabel(*state.selectedCategory)
                                                : uiText("Category"),
                         uiText("Category Filter"), state.selectedCategory.has_value());
  // Unlike brand and sort, the category belongs to the controller, so there is no rebuild() here;
  // the redraw follows from the state change.
  const auto pickCategory = [this](std::optional<QString> id) {
    return [this, id] {
      page_ = 1;
      fireAndForget(controller()->updateCategory(id), QStringLiteral("Shop category"));
    };
  };
  choice(category, uiText("All Categories"), pickCategory(std::nullopt));
  for (const QString& c : state.categories) choice(category, categoryLabel(c), pickCategory(c));

  // Lists each trimmed brand once, in the order the products were loaded. Products that arrive
  // with later loads can add to it.
  QStringList brands;
  for (const MarketplaceProduct& p : loaded)
    if (p.brand && !p.brand->trimmed().isEmpty() && !brands.contains(p.brand->trimmed())) brands << p.brand->trimmed();
  QMenu* brand = chip(QStringLiteral("shopBrandChip"), brand_ ? uiText("Brand: ") + *brand_ : uiText("Brand"),
                      uiText("Brand Filter"), brand_.has_value());
  if (brands.isEmpty()) {
    brand->addAction(uiText("No brands available"))->setEnabled(false);
  } else {
    choice(brand, uiText("All Brands"), choose([this] { brand_.reset(); }));
    for (const QString& b : brands) choice(brand, b, choose([this, b] { brand_ = b; }));
  }

  // Counts category, brand and sort, one each: a category and a sort give "Filter (2)". The search
  // text is not part of the number.
  const int active = (state.selectedCategory ? 1 : 0) + (brand_ ? 1 : 0) + (sort_ ? 1 : 0);
  QMenu* filter = chip(QStringLiteral("shopFilterChip"),
                       active ? uiText("Filter (") + QString::number(active) + QStringLiteral(")") : uiText("Filter"),
                       uiText("Clear Filters"), active > 0, kFilterIcon);
  // Resets the brand and sort kept here and the category kept by the controller, but leaves the
  // search text and its mode alone.
  QAction* clear = choice(filter, active ? uiText("Clear All Filters") : uiText("No Active Filters"), [this] {
    brand_.reset();
    sort_.reset();
    page_ = 1;
    fireAndForget(controller()->updateCategory(std::nullopt), QStringLiteral("Shop clear filters"));
    toast(uiText("All filters cleared"), NoticeKind::info);
  });
  clear->setEnabled(active > 0);
  row->addStretch();
  return bar;
}

// pages must be at least 1, which pageCount() ensures, since std::clamp needs its lower bound not
// to exceed the upper.
QWidget* WholesalerShopScreen::buildFooter(int pages, int shownCount, int visible, bool hasMore) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("shopPaginationFooter"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(5);
  const int page = std::clamp(page_, 1, pages);
  // With a pageSize of 10, page 3 of 25 visible products holds 5 cards: first is 2 * 10 + 1 = 21
  // and last is 21 + 5 - 1 = 25. A "+" after the total says that more can still be loaded.
  const int first = visible == 0 ? 0 : (page - 1) * pageSize + 1;
  const int last = visible == 0 ? 0 : first + shownCount - 1;
  auto* range = marketplaceLineLabel(uiText("Showing ") + QString::number(first) + uiText(" to ") + QString::number(last) +
                              uiText(" of ") + QString::number(visible) + (hasMore ? QStringLiteral("+") : QString()) +
                              uiText(" products"),
                          13, false, appThemeTokens().textSecondary);
  range->setObjectName(QStringLiteral("shopRangeText"));
  row->addWidget(range, 1);
  // A target of 0 makes a button that does nothing when clicked. It serves the gaps and the arrows
  // at either end of the range.
  auto button = [this](const QString& text, int target, bool current) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setFixedSize(32, 32);
    b->setObjectName(QStringLiteral("pageButton_") + text);
    b->setStyleSheet(current ? QStringLiteral("QToolButton { background: #1565C0; color: white; border-radius: 16px; font-weight: bold; }")
                             : QStringLiteral("QToolButton { border: 1px solid #CBD5E1; border-radius: 16px; }"));
    if (target > 0)
      connect(b, &QToolButton::clicked, this, [this, target] { fireAndForget(goToPage(target), QStringLiteral("Shop page")); });
    return b;
  };
  row->addWidget(button(QStringLiteral("‹"), page > 1 ? page - 1 : 0, false));
  // The current page is at least 1, so a gap, being 0, is never drawn as current.
  for (int n : pageButtons(pages, page)) row->addWidget(button(n == 0 ? QStringLiteral("...") : QString::number(n), n, n == page));
  row->addWidget(button(QStringLiteral("›"), page < pages ? page + 1 : 0, false));
  return bar;
}

// Returns null when the shop can be drawn. Loading and error count only while the wholesaler is
// unknown, so a later reload or failure does not take away a shop already on screen; an
// unavailable shop is replaced even then.
QWidget* WholesalerShopScreen::statePanel(const WholesalerShopState& state) {
  if (!state.wholesaler && state.isLoading) return shopPanel(new AppLoader(uiText("Loading wholesaler shop...")));
  if (!state.wholesaler && state.error) {
    // Nothing of the shop is known: a new controller starts from the card again.
    return shopPanel(new AppErrorView(state.error->message, [this] { container_.invalidate(wholesalerShopProvider(businessId_)); }));
  }
  if (state.unavailableMessage)
    return shopPanel(new EmptyStateView(uiText("Shop unavailable"), *state.unavailableMessage, MaterialIcons::storefront));
  return nullptr;
}

// Covers only the product area and only while no products are held, so a failed further load keeps
// the cards shown. Its retry stays with the same controller, whereas the one in statePanel()
// starts a new one.
QWidget* WholesalerShopScreen::productsPanel(const WholesalerShopState& state) {
  if (state.isLoading && state.products.empty()) return shopPanel(new AppLoader(uiText("Loading products...")));
  if (state.error && state.products.empty()) {
    return shopPanel(new AppErrorView(state.error->message, [this] {
      fireAndForget(controller()->loadInitialProducts(), QStringLiteral("Shop retry"));
    }));
  }
  return nullptr;
}

void WholesalerShopScreen::rebuild() {
  // The search field is spared from the clearing, which keeps its text through the rebuild, and is
  // moved back to the screen as parent. It is hidden because the early return for a state panel
  // never places it in a layout, and it would otherwise float over the content.
  clearLayoutItems(area_, search_);
  search_->setParent(this);
  search_->hide();
  // Set before the grid is built, which uses it to place the cards, and kept for resizeEvent() to
  // compare with.
  lastColumns_ = gridColumnsFor(scroll_->viewport()->width());
  const AppThemeExtension t = appThemeTokens();
  // A copy, so the references handed to the builders below stay valid even if the controller
  // changes its state.
  const WholesalerShopState state = controller()->state();
  const auto onlineValue = container_.read(connectivityProvider)->state();
  // Connectivity that is not known yet counts as online, so no offline banner flashes up while it
  // is being determined.
  const bool online = onlineValue.hasValue() ? onlineValue.value() : true;
  const auto profileValue = container_.read(marketplaceCurrentBusinessProfileProvider)->state();
  // Both tests are needed: the profile may still be loading, or it may have loaded and hold no
  // business.
  const bool canAdd = profileValue.hasValue() && profileValue.value().has_value();

  auto* headerRow = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(marketplaceLineLabel(uiText("Wholesaler Shop"), 24, true, t.textPrimary));
  titles->addWidget(marketplaceLineLabel(uiText("Buy in bulk at best prices"), 14, false, t.textSecondary));
  headerRow->addLayout(titles, 1);
  // Until the shop itself can be shown, its panel stands in for everything from the card down.
  QWidget* panel = statePanel(state);
  // The search button moves the focus to the search field, so it is left out when a panel takes
  // the field's place.
  if (!panel) {
    auto* searchButton = new AppButton(QString(), [this] { search_->setFocus(Qt::ShortcutFocusReason); }, MaterialIcons::search,
                                       AppButtonVariant::text);
    searchButton->setObjectName(QStringLiteral("shopSearchButton"));
    searchButton->setToolTip(uiText("Search"));
    headerRow->addWidget(searchButton, 0, Qt::AlignVCenter);
  }
  area_->addLayout(headerRow);
  if (!online) {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("shopOfflineBanner"));
    banner->setStyleSheet(
        QStringLiteral("QFrame#shopOfflineBanner { background: #FFF3E0; border: 1px solid #FFA726; border-radius: 10px; }"));
    auto* b = new QHBoxLayout(banner);
    b->addWidget(new IconLabel(MaterialIcons::wifiOff, 18, QColor(0xFF5E00)));
    auto* text = marketplaceLineLabel(uiText("You are offline. You can browse cached products, but order placement requires internet."),
                           13, false, QColor(0x1E293B));
    text->setWordWrap(true);
    b->addWidget(text, 1);
    area_->addWidget(banner);
  }

  if (panel) {
    area_->addWidget(panel);
    return;
  }
  if (state.wholesaler) area_->addWidget(buildWholesalerCard(*state.wholesaler));

  auto* searchRow = new QHBoxLayout;
  search_->setPlaceholderText(modeHint(mode_));
  searchRow->addWidget(search_, 1);
  // Shown again only here, once the field has its place in the row.
  search_->show();
  auto* modeButton = new QToolButton;
  modeButton->setObjectName(QStringLiteral("shopSearchModeButton"));
  modeButton->setToolTip(uiText("Search mode"));
  modeButton->setText(modeLabel(mode_) + QStringLiteral("  ▾"));
  modeButton->setFixedHeight(44);
  // The menu lives on the stack and its parent is the screen, not the button: a choice rebuilds
  // the row and discards the button, which must not take a running menu with it.
  connect(modeButton, &QToolButton::clicked, this, [this, modeButton] {
    QMenu menu(this);
    for (auto m : {MarketplaceProductSearchMode::product, MarketplaceProductSearchMode::barcode,
                   MarketplaceProductSearchMode::sku})
      connect(menu.addAction(modeLabel(m)), &QAction::triggered, this, [this, m] {
        // The mode is set first because searchNow() sends it along with the text. The rebuild then
        // updates the button's caption and the field's hint.
        mode_ = m;
        page_ = 1;
        searchNow();
        rebuild();
      });
    menu.exec(modeButton->mapToGlobal(QPoint(0, modeButton->height())));
  });
  searchRow->addWidget(modeButton);
  area_->addLayout(searchRow);
  // The chips come before the checks for missing products, so a filter that leaves nothing to show
  // can still be changed.
  area_->addWidget(buildChips(state, state.products));

  if (QWidget* products = productsPanel(state)) {
    area_->addWidget(products);
    return;
  }
  const std::vector<MarketplaceProduct> visible = visibleProducts(state);
  // Reached when nothing is loading and no error stands in the way, yet the list is empty or the
  // brand filter hides all that was loaded.
  if (visible.empty()) {
    area_->addWidget(shopPanel(new EmptyStateView(uiText("No products found"),
                                                  uiText("Try changing search, category, or brand filters."), MaterialIcons::search)));
    return;
  }
  const int pages = pageCount(static_cast<int>(visible.size()), page_, state.hasMore);
  // page_ can exceed the pages there are now, for instance after a filter shortened the list. The
  // clamp is the same as in buildFooter(), so the cards and the highlighted number agree.
  const int page = std::clamp(page_, 1, pages);
  const MarketplaceCart cart = shownCart();
  const QString currency = state.wholesaler ? state.wholesaler->currencyCode : QStringLiteral("INR");
  auto* gridBox = new QWidget;
  gridBox->setObjectName(QStringLiteral("shopProductGrid"));
  auto* grid = new QGridLayout(gridBox);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(14);
  int shownCount = 0;
  // With a pageSize of 10, page 3 of 25 products runs from index 20 to 24; the std::min stops the
  // last page at the end of the list.
  for (int i = (page - 1) * pageSize; i < std::min<int>(page * pageSize, static_cast<int>(visible.size())); ++i) {
    const MarketplaceProduct& p = visible[static_cast<size_t>(i)];
    std::int64_t inCart = 0;
    for (const MarketplaceCartItem& item : cart.items)
      if (item.productId == p.productId) inCart = item.quantity;
    // Fills the grid row by row: with 3 columns, the card at count 5 goes to row 1, column 2.
    grid->addWidget(buildProductCard(p, currency, inCart, canAdd), shownCount / lastColumns_, shownCount % lastColumns_);
    ++shownCount;
  }
  // Equal stretch also holds the empty columns open, so a single product in a grid of 3 takes a
  // third of the width and not all of it.
  for (int c = 0; c < lastColumns_; ++c) grid->setColumnStretch(c, 1);
  area_->addWidget(gridBox);
  area_->addWidget(buildFooter(pages, shownCount, static_cast<int>(visible.size()), state.hasMore));
  // Loading further products adds a loader below the footer and leaves the cards usable.
  if (state.isLoadingMore) area_->addWidget(new AppLoader(QString()));
}

}  // namespace zk
