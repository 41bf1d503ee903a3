/*
 * Draws one order's page from live providers and rebuilds it when they change. Control runs one
 * way: the active business gives the query, the query gives the order subscription, and each
 * loaded order is stored in order_ and drawn by rebuild(), which discards the old page and makes a
 * new one. Connectivity, profile and action updates enter at rebuild() and draw the stored order
 * again, so an empty order_ means there is nothing to draw. Status buttons start a coroutine that
 * asks first and then calls the order action provider; the outcome comes back through that
 * provider's state, not as a return value. The invoice buttons report their own results.
 */
#include "features/orders/presentation/screens/order_details_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QUrlQuery>

#include "core/connectivity/connectivity_providers.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/providers/account_session_providers.h"
#include "core/services/link_launcher.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/orders/data/services/order_invoice_pdf_service.h"
#include "features/orders/domain/order_statuses.h"
#include "features/orders/presentation/widgets/order_action_bar.h"
#include "features/orders/presentation/widgets/order_reason_dialog.h"
#include "features/orders/presentation/widgets/order_snapshot_cards.h"
#include "features/orders/presentation/widgets/order_timeline.h"
#include "features/orders/presentation/widgets/order_ui.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

// The order invoice button of a delivered order: save and open, or share.
class InvoiceActionButton : public AppButton {
 public:
  enum class Mode { download, share };

  // The mode is fixed for the button's life and picks label, icon, colours and object name here;
  // handleTap() later reads it to choose between opening and sharing.
  InvoiceActionButton(Order order, Mode mode, std::shared_ptr<OrderInvoicePdfService> service)
      : AppButton(mode == Mode::download ? uiText("Download") : uiText("Share"), {},
                  mode == Mode::download ? OrderIcons::download : OrderIcons::share,
                  mode == Mode::download ? AppButtonVariant::primary : AppButtonVariant::secondary, false, true,
                  mode == Mode::download ? std::optional<QColor>(QColor(0x107B40)) : std::nullopt,
                  mode == Mode::download ? QColor(Qt::white) : QColor(0x002EC7)),
        order_(std::move(order)),
        mode_(mode),
        service_(std::move(service)) {
    setObjectName(mode == Mode::download ? QStringLiteral("downloadInvoiceButton") : QStringLiteral("shareInvoiceButton"));
    if (mode == Mode::share) setBorder(QColor(0x002EC7));
    setCornerRadius(6);
    setOnPressed([this] { fireAndForget(handleTap(), QStringLiteral("Order invoice")); });
  }

 private:
  // Runs one invoice job per tap and shows progress on the button itself. A failure is stored in a
  // local and reported after the try block, so success and failure share one path that restores
  // the button.
  QCoro::Task<void> handleTap() {
    if (busy_) co_return;
    const AsyncGuard guard(this);
    // Set before the first await, so a second tap during the job returns at the check above
    // instead of starting another one.
    busy_ = true;
    setLoading(true);
    setLabel(mode_ == Mode::download ? uiText("Saving...") : uiText("Sharing..."));
    std::optional<QString> failure;
    bool existed = false;
    // The coroutine holds its own reference, so the service stays alive across the awaits even if
    // the button that owns the member goes away.
    auto service = service_;
    try {
      // Asked before the invoice is opened, because the message at the end must tell a file that
      // was already there from one just saved.
      existed = co_await service->isInvoiceDownloaded(order_);
      if (mode_ == Mode::share) co_await service->shareInvoice(order_);
      else co_await service->openInvoice(order_);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failure = ErrorHandler::unknownErrorMessage();
    }
    // A page rebuild can delete this button while the invoice is being made. The code below
    // touches the widget and its members, so it runs only if the button still exists.
    if (!guard) co_return;
    if (failure) {
      showSnackBar(this, uiText("Could not generate invoice: ") + *failure, QColor(0xD32F2F));
    } else if (mode_ == Mode::share) {
      showSnackBar(this, uiText("Invoice ready to share"), QColor(0x107B40));
    } else {
      showSnackBar(this, existed ? uiText("Opening saved invoice...") : uiText("Invoice saved to ZorviKavro/Order Invoices"),
                   QColor(0x107B40));
    }
    busy_ = false;
    setLoading(false);
    setLabel(mode_ == Mode::download ? uiText("Download") : uiText("Share"));
  }

  // A copy of its own, because the button can be pressed long after the order it was built from
  // has been replaced in the screen.
  Order order_;
  Mode mode_;
  std::shared_ptr<OrderInvoicePdfService> service_;
  bool busy_ = false;
};

// Puts a small caption above a value. The left alignment keeps a chip at its natural width instead
// of stretching it over the grid cell. The result has no parent yet, so the caller must add it to
// a layout.
QWidget* rowOf(const QString& label, QWidget* value) {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(orderLabel(label, 12, 500, appThemeTokens().textSecondary));
  column->addWidget(value, 0, Qt::AlignLeft);
  return w;
}

// Turns the exception held in a provider's error state into the text shown to the user.
QString messageOf(std::exception_ptr error) {
  return ErrorHandler::handle(error).message;
}

}  // namespace

// The order matters. The first listener fires at once, so showBusinessState() runs inside this
// constructor: it needs root_ to place content and finds the back scope by name to replace it.
OrderDetailsScreen::OrderDetailsScreen(ProviderContainer& container, Args args, QWidget* parent)
    : QWidget(parent), container_(container), args_(std::move(args)) {
  setObjectName(QStringLiteral("OrderDetailsScreen"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  auto* scope = new BackPressScope(QStringLiteral("/orders"), this);
  scope->setObjectName(QStringLiteral("orderDetailsBackScope"));
  container_.listen(activeBusinessContextProvider, this,
                    [this](const AsyncValue<std::optional<ActiveBusinessContext>>&) { showBusinessState(); },
                    Fire::Immediately);
  container_.listen(orderActionProvider, this, [this](const OrderActionState& s) { onActionState(s); });
  // The offline strip and the action bar read the connection only while being built, so a change
  // needs a new page.
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  // Taken as the starting point for onActionState(), so a success or error left in the shared
  // action state from before this screen opened is not announced as new.
  lastAction_ = container_.read(orderActionProvider)->state();
}

// The source the screen was opened from wins over the business type. Until the type is known the
// target is the general orders page; after that a wholesaler goes to incoming orders and any other
// type to its own orders.
QString OrderDetailsScreen::backTarget() const {
  if (args_.source == QStringLiteral("purchase-history")) return QStringLiteral("/orders/purchase-history");
  if (currentBusinessType_.isEmpty()) return QStringLiteral("/orders");
  return currentBusinessType_ == QLatin1String("wholesaler") ? QStringLiteral("/orders/incoming")
                                                             : QStringLiteral("/orders/my");
}

// Makes a text search link, since the page has only an address line and no coordinates. The line
// goes in through QUrlQuery instead of being joined by hand, so spaces and letters outside ASCII
// are handled by the URL classes.
QUrl OrderDetailsScreen::mapLink(const QString& addressLine) {
  QUrl url(QStringLiteral("https://www.google.com/maps/search/"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
  q.addQueryItem(QStringLiteral("query"), addressLine);
  url.setQuery(q);
  return url;
}

// Counts an unknown connection as online: while the provider has no value, no offline strip
// appears and the actions are not held back.
bool OrderDetailsScreen::isOnline() const {
  const auto s = container_.read(connectivityProvider)->state();
  return !s.hasValue() || s.value();
}

// Swaps the single widget shown under root_. The call may come from a handler inside the old
// content, such as a retry button, so the old widget is deleted later; it is hidden at once so
// both are not visible until then.
void OrderDetailsScreen::replaceContent(QWidget* w) {
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = w;
  root_->addWidget(w);
}

// First stage of the page: loading, failure and a missing business each show their own view and
// stop here. Only a present business goes on to build the query and follow the order.
void OrderDetailsScreen::showBusinessState() {
  const auto context = container_.read(activeBusinessContextProvider)->state();
  if (context.isLoading()) {
    replaceContent(new AppLoader(uiText("Loading business profile...")));
    return;
  }
  if (context.hasError()) {
    const QString message = businessContextFailureText(context.error());
    // Retry drops the context and also the repository and action providers. The order stream can
    // be dropped only when the arguments name the wholesaler, because that id is part of its key.
    replaceContent(new AppErrorView(message, [this] {
      container_.invalidate(activeBusinessContextProvider);
      container_.invalidate(ordersRepositoryProvider);
      container_.invalidate(orderActionProvider);
      if (args_.wholesalerBusinessId)
        container_.invalidate(orderDetailsStreamProvider(OrderDetailsArgs{*args_.wholesalerBusinessId, args_.orderId}));
    }));
    return;
  }
  if (!context.value()) {
    replaceContent(new AppErrorView(uiText("Business setup is required before viewing orders.")));
    return;
  }
  // Compared before the id is overwritten. The profile listener is added only when the id changes,
  // so repeated context updates for the same business do not pile up listeners.
  const bool newBusiness = currentBusinessId_ != context.value()->businessId;
  currentBusinessId_ = context.value()->businessId;
  currentBusinessType_ = context.value()->businessType;
  // The own business's card and address follow its live profile.
  if (newBusiness)
    container_.listen(orderPartyProfileProvider(currentBusinessId_), this,
                      [this](const AsyncValue<std::optional<BusinessProfile>>&) { rebuild(); });
  // The back target depends on the business type, which was unknown when the constructor made its
  // scope, so the scope is made again here with the right target.
  if (auto* scope = findChild<BackPressScope*>(QStringLiteral("orderDetailsBackScope"))) {
    scope->deleteLater();
    auto* next = new BackPressScope(backTarget(), this);
    next->setObjectName(QStringLiteral("orderDetailsBackScope"));
  }
  OrderDetailsQuery q;
  // A business id given in the arguments wins over the active business for the query, while the
  // cards and the bottom bar still compare against the active one.
  q.businessId = args_.businessId.value_or(currentBusinessId_);
  q.orderId = args_.orderId;
  // Either the arguments or the active business can make this a wholesaler view; anything else is
  // a retailer view. For example, a view type of "retailer" opened by a wholesaler business still
  // gives "wholesaler".
  q.viewType = (args_.viewType == QStringLiteral("wholesaler") || currentBusinessType_ == QLatin1String("wholesaler"))
                   ? QStringLiteral("wholesaler")
                   : QStringLiteral("retailer");
  q.wholesalerBusinessId = args_.wholesalerBusinessId;
  // An equal query keeps the running subscription. Clearing following_ for a different one is what
  // lets followOrder() subscribe again.
  if (!query_ || !(*query_ == q)) {
    query_ = q;
    following_ = false;
  }
  followOrder();
}

// Subscribes once per query. The callback captures no query: showOrderState() reads query_ when it
// runs, so a late event from an earlier subscription still draws the current order.
void OrderDetailsScreen::followOrder() {
  if (following_ || !query_) return;
  following_ = true;
  container_.listen(orderDetailsProvider(*query_), this,
                    [this](const AsyncValue<std::optional<Order>>&) { showOrderState(); }, Fire::Immediately);
}

// Every state without an order clears order_ before showing its view. Otherwise the next
// connectivity, profile or action update would call rebuild() and put the old order back over the
// loader or the message.
void OrderDetailsScreen::showOrderState() {
  if (!query_) return;
  const auto value = container_.read(orderDetailsProvider(*query_))->state();
  if (value.isLoading()) {
    order_.reset();
    replaceContent(new AppLoader(uiText("Loading order...")));
    return;
  }
  if (value.hasError()) {
    order_.reset();
    // The message, not the exception's technical form.
    replaceContent(new AppErrorView(messageOf(value.error())));
    return;
  }
  if (!value.value()) {
    order_.reset();
    replaceContent(new AppErrorView(uiText("Order was not found.")));
    return;
  }
  // The recalculated copy is what gets stored, so the cards, the bottom bar and the status actions
  // all work from the same figures.
  order_ = value.value()->recalculated();
  rebuild();
}

// Builds the whole page anew instead of patching widgets. Whatever must survive a rebuild, such as
// the approval result, is therefore kept in the screen and not in a card.
void OrderDetailsScreen::rebuild() {
  if (!order_) return;
  // Asks once per wholesaler, not once per rebuild. The id is recorded before the lookup starts,
  // because a positive answer calls rebuild() again and must not start a second lookup. Clearing
  // the flag keeps a new wholesaler from inheriting the previous one's badge.
  if (order_->wholesalerBusinessId != approvalAskedFor_) {
    approvalAskedFor_ = order_->wholesalerBusinessId;
    wholesalerApproved_ = false;
    fireAndForget(loadWholesalerApproval(approvalAskedFor_), QStringLiteral("Wholesaler approval"));
  }
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("orderDetailsPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildBody(*order_));
  // Only the body scrolls and takes the spare height; the bar is added outside the scroll area so
  // its buttons stay in view.
  column->addWidget(scroll, 1);
  column->addWidget(buildBottomBar(*order_));
  replaceContent(page);
}

QWidget* OrderDetailsScreen::buildBody(const Order& o) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("orderDetailsBody"));
  // The cap works with the centring holder at the end: in a holder 1600 pixels wide, at least 160
  // stay free on each side.
  body->setMaximumWidth(1280);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(14);
  const AppThemeExtension t = appThemeTokens();
  column->addWidget(orderLabel(uiText("Order Details"), 24, 800));
  column->addWidget(orderLabel(uiText("Track order and view item details"), 14, 400, t.textSecondary));
  if (!isOnline()) {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("orderDetailsOffline"));
    auto* row = new QHBoxLayout(strip);
    row->addWidget(orderIcon(OrderIcons::wifiOff, 18, t.warning));
    row->addWidget(orderLabel(uiText("You are offline. Showing cached orders."), 13, 600, t.warning));
    row->addStretch();
    column->addWidget(strip);
  }
  auto* businesses = new QHBoxLayout;
  businesses->setSpacing(14);
  businesses->addWidget(businessCard(o, true), 1);
  businesses->addWidget(businessCard(o, false), 1);
  column->addLayout(businesses);
  column->addWidget(metadataCard(o));
  auto* timelineCard = new OrderCardFrame;
  auto* tl = new QVBoxLayout(timelineCard);
  tl->setContentsMargins(12, 12, 12, 12);
  tl->addWidget(new OrderTimeline(o));
  column->addWidget(timelineCard);
  column->addWidget(addressCard(o));
  // These builders may return null when the order has nothing for their card, and such cards are
  // skipped. The casts give the braced list a single element type, which the loop needs.
  for (QWidget* card : {static_cast<QWidget*>(makeOrderDeliverySummaryCard(o)),
                        static_cast<QWidget*>(makeOrderCouponSummaryCard(o)),
                        static_cast<QWidget*>(makeOrderPriceBreakdownView(o)),
                        static_cast<QWidget*>(makeOrderTermsSnapshotCard(o))})
    if (card) column->addWidget(card);
  column->addWidget(itemsCard(o));
  // Absent notes and empty notes are treated alike: no card at all.
  if (o.notes && !o.notes->isEmpty()) {
    auto* notes = new OrderCardFrame;
    notes->setObjectName(QStringLiteral("orderNotesCard"));
    auto* n = new QVBoxLayout(notes);
    n->setContentsMargins(16, 14, 16, 14);
    n->addWidget(orderLabel(uiText("Notes"), 16, 700));
    n->addWidget(orderLabel(*o.notes, 14, 400, t.textSecondary, true));
    column->addWidget(notes);
  }
  // Takes the spare height below the last card, so a short order stays at the top instead of
  // spreading its cards apart.
  column->addStretch();
  auto* holder = new QWidget;
  auto* center = new QHBoxLayout(holder);
  center->setContentsMargins(0, 0, 0, 0);
  center->addWidget(body, 1, Qt::AlignHCenter);
  return holder;
}

// Draws either party from the names and city stored in the order, then overrides them for the
// viewer's own business.
QWidget* OrderDetailsScreen::businessCard(const Order& o, bool wholesaler) {
  const QString businessId = wholesaler ? o.wholesalerBusinessId : o.retailerBusinessId;
  QString name = wholesaler ? o.wholesalerBusinessName : o.retailerBusinessName;
  // Another business's card carries only what the order knows of it: its
  // category for the wholesaler, none for a retailer.
  QString category = wholesaler ? BusinessCategories::labelFor(o.category) : QString();
  QString location = wholesaler ? o.wholesalerCity : o.retailerCity;
  // Only the viewer's own business is read from its live profile, so a changed name shows here
  // even on an old order. While that profile is loading, failed or missing, the order's values
  // stay.
  if (businessId == currentBusinessId_) {
    const auto profile = container_.read(orderPartyProfileProvider(businessId))->state();
    if (profile.hasValue() && profile.value()) {
      const BusinessProfile& p = *profile.value();
      name = p.businessName;
      category = BusinessCategories::labelFor(p.category);
      location = p.city + QStringLiteral(", ") + p.state;
    }
  }
  const AppThemeExtension t = appThemeTokens();
  auto* card = new OrderCardFrame;
  card->setObjectName(wholesaler ? QStringLiteral("wholesalerCard") : QStringLiteral("retailerCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  auto* logo = orderIcon(wholesaler ? OrderIcons::hardware : OrderIcons::store, 28, t.primary);
  logo->setFixedSize(48, 48);
  logo->setAlignment(Qt::AlignCenter);
  // The colour is written with its alpha channel; the default form of name() drops it and would
  // give a solid block instead of a tint.
  logo->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(withOpacity(t.primary, 0.1).name(QColor::HexArgb)));
  row->addWidget(logo);
  auto* texts = new QVBoxLayout;
  texts->addWidget(orderLabel(wholesaler ? uiText("Wholesaler") : uiText("Retailer"), 11, 700, t.textSecondary));
  // Names wrap: one as long as a profile takes stays inside its card.
  auto* nameLabel = orderLabel(name.isEmpty() ? uiText("Business Profile") : name, 16, 700, std::nullopt, true);
  nameLabel->setObjectName(QStringLiteral("businessCardName"));
  texts->addWidget(nameLabel);
  if (!category.isEmpty()) {
    auto* c = orderLabel(uiText(category), 12, 500, t.textSecondary);
    c->setObjectName(QStringLiteral("businessCardCategory"));
    texts->addWidget(c);
  }
  texts->addWidget(orderLabel(location, 12, 400, t.textSecondary));
  row->addLayout(texts, 1);
  if (wholesaler && wholesalerApproved_) {
    auto* approved = new OrderChip(uiText("Approved"), QColor(0x107B40), QColor(0xE2F6EA), 11);
    approved->setObjectName(QStringLiteral("approvedBadge"));
    row->addWidget(approved, 0, Qt::AlignTop);
  }
  return card;
}

// Looks up the badge in the background. The id is taken by value because the member passed in can
// change while the coroutine waits.
QCoro::Task<void> OrderDetailsScreen::loadWholesalerApproval(QString wholesalerBusinessId) {
  const QPointer<OrderDetailsScreen> self(this);
  auto orders = container_.read(ordersRepositoryProvider);
  bool approved = false;
  try {
    // The card is given only for an approved, shown, active wholesaler.
    const std::optional<MarketplaceBusiness> card = co_await orders->getMarketplaceBusiness(wholesalerBusinessId);
    approved = card && card->approvalStatus == QLatin1String("approved");
  } catch (...) {
    approved = false;  // unknown (offline, hidden, refused): no claim of approval
  }
  // Tests the screen first, since the other checks read its members or follow from them. An answer
  // for a wholesaler that is no longer the one asked for is dropped, and a negative answer needs
  // no redraw because the flag is already false.
  if (!self || approvalAskedFor_ != wholesalerBusinessId || !approved) co_return;
  wholesalerApproved_ = true;
  rebuild();
}

// Lays out captioned values in two columns: four rows on the left for number, date and payment,
// three on the right for delivery, status and total.
QWidget* OrderDetailsScreen::metadataCard(const Order& o) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new OrderCardFrame;
  card->setObjectName(QStringLiteral("orderMetadataCard"));
  auto* grid = new QGridLayout(card);
  grid->setContentsMargins(16, 14, 16, 14);
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(12);
  // An order without a number shows its id instead, so the field is never left without a source.
  auto* number = orderLabel(o.orderNumber.value_or(o.orderId), 15, 800, t.primary);
  number->setObjectName(QStringLiteral("orderIdValue"));
  grid->addWidget(rowOf(uiText("Order ID"), number), 0, 0);
  grid->addWidget(rowOf(uiText("Order Date"),
                        orderLabel(DateTimeUtils::formatDateTime(o.createdAt.toLocal().toQDateTime()), 14, 600)),
                  1, 0);
  // Works on a copy, since replace() changes the string in place and the order is const. A mode of
  // "bank_transfer" becomes "BANK TRANSFER" before it is looked up as text.
  grid->addWidget(rowOf(uiText("Payment Method"), orderLabel(uiText(QString(o.paymentMode).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper()), 14, 600)), 2, 0);
  // The comparison ignores case, so "PAID" counts as paid; every other status shows as Unpaid.
  const bool paid = o.paymentStatus.toLower() == QLatin1String("paid");
  auto* payChip = new OrderChip(paid ? uiText("Paid") : uiText("Unpaid"), paid ? QColor(0x107B40) : QColor(0xCA5B00),
                                paid ? QColor(0xE2F6EA) : QColor(0xFFF0E0));
  payChip->setObjectName(QStringLiteral("paymentStatusChip"));
  grid->addWidget(rowOf(uiText("Payment Status"), payChip), 3, 0);
  // Raises only the first letter, so "pickup" becomes "Pickup"; an empty method shows a dash.
  const QString method = o.deliveryMethod.isEmpty() ? QStringLiteral("-") : o.deliveryMethod.left(1).toUpper() + o.deliveryMethod.mid(1);
  grid->addWidget(rowOf(uiText("Delivery Method"), orderLabel(uiText(method), 14, 600)), 0, 1);
  const OrderStatusTone tone = orderDetailsChip(o.status);
  auto* statusChip = new OrderChip(tone.text, tone.foreground, tone.background);
  statusChip->setObjectName(QStringLiteral("orderStatusChip"));
  grid->addWidget(rowOf(uiText("Order Status"), statusChip), 1, 1);
  auto* total = orderLabel(orderMoney(o.totalAmount), 16, 800, t.primary);
  total->setObjectName(QStringLiteral("orderTotalValue"));
  grid->addWidget(rowOf(uiText("Total Amount"), total), 2, 1);
  return card;
}

// Shows where the goods go, which is always the retailer's side. The order itself supplies
// business name, phone and city only, so for another business's order the map search also works
// from the city alone.
QWidget* OrderDetailsScreen::addressCard(const Order& o) {
  QString name = o.retailerBusinessName;
  QString phone = o.retailerPhone;
  QString address = o.retailerCity;
  // For the viewer's own order the live profile gives the owner's name instead of the business
  // name, and a full line in the form "street, city - pincode, state".
  if (o.retailerBusinessId == currentBusinessId_) {
    const auto profile = container_.read(orderPartyProfileProvider(o.retailerBusinessId))->state();
    if (profile.hasValue() && profile.value()) {
      const BusinessProfile& p = *profile.value();
      name = p.ownerName;
      phone = p.phone;
      address = p.address + QStringLiteral(", ") + p.city + QStringLiteral(" - ") + p.pincode + QStringLiteral(", ") + p.state;
    }
  }
  const AppThemeExtension t = appThemeTokens();
  auto* card = new OrderCardFrame;
  card->setObjectName(QStringLiteral("orderAddressCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->addWidget(orderIcon(OrderIcons::location, 22, t.primary), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(orderLabel(name.isEmpty() ? uiText("Retailer") : name, 15, 700, std::nullopt, true));
  texts->addWidget(orderLabel(phone, 13, 500, t.textSecondary));
  auto* line = orderLabel(address, 13, 400, t.textSecondary, true);
  line->setObjectName(QStringLiteral("addressLine"));
  texts->addWidget(line);
  row->addLayout(texts, 1);
  auto links = container_.read(linkLauncherProvider);
  // Link service and address are captured by value, because the button is pressed long after this
  // function and its locals are gone.
  auto* map = new AppButton(uiText("View on Map"), [links, address] {
    const QUrl url = mapLink(address);
    // An error opening it outside gets one more try the default way; a plain
    // "not opened" does not.
    try {
      links->open(url, LinkLaunchMode::externalApplication);
    } catch (...) {
      try {
        links->open(url, LinkLaunchMode::platformDefault);
      } catch (...) {
      }
    }
  }, OrderIcons::map, AppButtonVariant::secondary);
  map->setObjectName(QStringLiteral("viewOnMapButton"));
  row->addWidget(map, 0, Qt::AlignTop);
  return card;
}

QWidget* OrderDetailsScreen::itemsCard(const Order& o) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new OrderCardFrame;
  card->setObjectName(QStringLiteral("orderedItemsCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  // Counts lines, not pieces: two lines with quantities 5 and 3 show as 2.
  head->addWidget(orderLabel(uiText("Ordered Items (") + QString::number(o.items.size()) + QStringLiteral(")"), 16, 700), 1);
  head->addWidget(orderLabel(uiText("Qty"), 12, 600, t.textSecondary));
  head->addSpacing(40);
  head->addWidget(orderLabel(uiText("Amount"), 12, 600, t.textSecondary));
  column->addLayout(head);
  for (const OrderItem& raw : o.items) {
    const OrderItem item = raw.recalculated();
    auto* row = new QHBoxLayout;
    const QString lower = item.productName.toLower();
    // The first match wins, so a name containing both "pipe" and "tool" gets the pipe icon. A name
    // that matches nothing gets the general stock icon.
    const char16_t icon = lower.contains(QLatin1String("pipe"))                                      ? OrderIcons::waves
                          : lower.contains(QLatin1String("bulb")) || lower.contains(QLatin1String("led")) ? OrderIcons::bulb
                          : lower.contains(QLatin1String("hammer")) || lower.contains(QLatin1String("tool"))
                              ? OrderIcons::tool
                              : OrderIcons::inventory;
    auto* picture = orderIcon(icon, 22, t.textSecondary);
    picture->setFixedSize(40, 40);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(t.surfaceVariant.name()));
    row->addWidget(picture);
    auto* name = orderLabel(item.productName, 14, 600, std::nullopt, true);
    // The same height as the picture, so a long wrapped name cannot make its row taller than the
    // others.
    name->setMaximumHeight(40);
    row->addWidget(name, 1);
    row->addWidget(orderLabel(QStringLiteral("x") + QString::number(item.quantity), 14, 600));
    row->addSpacing(24);
    row->addWidget(orderLabel(orderMoney(item.subtotal), 14, 700));
    column->addLayout(row);
  }
  return card;
}

// Chooses between two bars by status: a delivered order offers its invoice, any other status
// offers the actions that change it.
QWidget* OrderDetailsScreen::buildBottomBar(const Order& o) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("orderBottomBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  const AppThemeExtension t = appThemeTokens();
  bar->setStyleSheet(QStringLiteral("#orderBottomBar { background: %1; border-top: 1px solid %2; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(24, 10, 24, 10);
  row->setSpacing(10);
  // The number belongs to the other party: the retailer calls the wholesaler, and everyone else
  // calls the retailer.
  const QString phone = o.retailerBusinessId == currentBusinessId_ ? o.wholesalerPhone : o.retailerPhone;
  auto links = container_.read(linkLauncherProvider);
  // Without a phone number the button gets an empty handler instead of one that would open a dial
  // link with no number.
  auto* call = new AppButton(uiText("Call"), phone.isEmpty() ? std::function<void()>() : [links, phone] {
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(phone);
    try {
      links->open(url);
    } catch (...) {
    }
  }, OrderIcons::phone, AppButtonVariant::secondary, false, true);
  call->setObjectName(QStringLiteral("callButton"));
  // Delivered orders return early, before an action bar is made. The stretches share the width 2
  // to 5 to 3 between call, download and share.
  if (o.status == OrderStatuses::delivered) {
    auto service = container_.read(orderInvoicePdfServiceProvider);
    row->addWidget(call, 2);
    row->addWidget(new InvoiceActionButton(o, InvoiceActionButton::Mode::download, service), 5);
    row->addWidget(new InvoiceActionButton(o, InvoiceActionButton::Mode::share, service), 3);
    return bar;
  }
  row->addWidget(call, 3);
  // Makes a handler for one target status. It captures the target, not the order, so the order is
  // read when the button is pressed.
  auto run = [this](const QString& target) {
    return [this, target] { fireAndForget(confirmAndUpdateStatus(target), QStringLiteral("Order status")); };
  };
  // The handlers are matched by position, so this sequence must follow the field order of
  // Handlers; swapping two would attach a button to the wrong status.
  OrderActionBar::Handlers h{run(OrderStatuses::accepted), run(OrderStatuses::rejected), run(OrderStatuses::dispatched),
                             run(OrderStatuses::delivered), run(OrderStatuses::cancelled)};
  auto* actions = new OrderActionBar(o, currentBusinessId_, container_.read(orderActionProvider)->state().isBusy,
                                     isOnline(), h);
  row->addWidget(actions, 7);
  if (actions->buttons().empty()) row->addStretch(7);
  return bar;
}

// Asks the user, then hands the change to the action provider. Rejecting and cancelling collect a
// reason in their own dialogs; the remaining targets share one confirmation step. The result is
// shown by onActionState().
QCoro::Task<void> OrderDetailsScreen::confirmAndUpdateStatus(QString target) {
  const AsyncGuard guard(this);
  if (!order_) co_return;
  // A copy, because order_ can be replaced or cleared while a dialog is open. The action then
  // applies to the order as it was when the button was pressed.
  const Order order = *order_;
  auto actions = container_.read(orderActionProvider);
  if (target == OrderStatuses::rejected) {
    const std::optional<QString> reason = co_await RejectOrderDialog::show(this);
    // Rejection needs a real reason: a dismissed dialog or one holding only spaces changes
    // nothing.
    if (!guard || !reason || reason->trimmed().isEmpty()) co_return;
    co_await actions->rejectOrder(order, *reason);
    co_return;
  }
  if (target == OrderStatuses::cancelled) {
    const std::optional<QString> reason = co_await CancelOrderDialog::show(this);
    // Only a dismissed dialog stops a cancellation; unlike rejection, an empty reason is passed
    // on.
    if (!guard || !reason) co_return;
    co_await actions->cancelOrder(order, *reason);
    co_return;
  }
  auto confirming = confirmStatusChange(this, actions, order, target, uiText("Cancel"));
  co_await confirming;
}

// Compares each action state with the one before it, so a message appears on a change and not on
// every update.
void OrderDetailsScreen::onActionState(const OrderActionState& next) {
  const OrderActionState previous = lastAction_;
  lastAction_ = next;
  // The same message repeated in consecutive states is shown once. If the error is cleared in
  // between, it counts as new and is shown again.
  if (next.error && (!previous.error || previous.error->message != next.error->message))
    showSnackBar(this, next.error->message, appThemeTokens().error);
  if (next.success && next.success != previous.success)
    showSnackBar(this, uiText("Order marked ") + uiText(*next.success).toLower(), appColorScheme().snackBarBackground);
  // The action bar takes the busy flag only when built, so the page is redrawn when an action
  // starts and again when it ends, but not for other changes.
  if (previous.isBusy != next.isBusy) rebuild();
}

}  // namespace zk
