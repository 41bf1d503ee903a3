/*
 * Shows the screen on which a retailer fills an order from one wholesaler's products. The business
 * context decides between a loader, an error, a setup hint and the form, which buildForm makes.
 * From then on the form controller holds the order: widgets call its methods, its state comes back
 * through onFormState, and rebuildParts draws the shop, product and cart areas anew. Placing an
 * order is answered through that state too, while leaving goes through guard_ and
 * confirmLeaveOrder.
 */
#include "features/orders/presentation/screens/create_order_screen.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "core/constants/product_units.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/account_session_providers.h"
#include "core/theme/theme_controller.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/orders/domain/marketplace_delivery_methods.h"
#include "features/orders/presentation/providers/orders_controller.h"
#include "features/orders/presentation/widgets/order_ui.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// Empties a layout with everything nested in it, so that it can be filled again. Deleting an item
// does not delete its widget, hence the separate handling of the two.
void emptyLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      // Detached at once, so a lookup by object name finds the new row and not the one waiting for
      // deletion.
      w->setParent(nullptr);
      // Deletion waits for the event loop because a rebuild can start inside the click handler of
      // a button that is being removed here.
      w->deleteLater();
    }
    // For a nested layout the item is the layout itself: its contents go first, then the delete
    // below removes it.
    if (QLayout* l = item->layout()) emptyLayout(l);
    delete item;
  }
}

// Builds one label and amount row without a parent; the layout it is added to takes it over. The
// accessible name carries the label only.
QWidget* summaryLine(const QString& label, const QString& value, bool emphasised) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 2, 0, 2);
  row->addWidget(orderLabel(label, emphasised ? 18 : 14, emphasised ? 700 : 400));
  row->addStretch();
  auto* v = orderLabel(value, emphasised ? 18 : 14, emphasised ? 700 : 500);
  v->setObjectName(QStringLiteral("summaryValue"));
  row->addWidget(v);
  w->setAccessibleName(label);
  return w;
}

QToolButton* iconButton(char16_t icon, const QString& tooltip, std::function<void()> onClick) {
  auto* b = new QToolButton;
  b->setIcon(materialIcon(icon, 20, appThemeTokens().textPrimary));
  b->setToolTip(uiText(tooltip));
  b->setAutoRaise(true);
  // The button is also the context object, so the connection and its copy of onClick end with the
  // button.
  QObject::connect(b, &QToolButton::clicked, b, [onClick] { onClick(); });
  return b;
}

}  // namespace

CreateOrderScreen::CreateOrderScreen(ProviderContainer& container, QString wholesalerBusinessId,
                                     std::optional<QString> draftId, QWidget* parent)
    : QWidget(parent), container_(container), wholesalerId_(std::move(wholesalerBusinessId)), draftId_(std::move(draftId)) {
  setObjectName(QStringLiteral("CreateOrderScreen"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("createOrderAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(12, 8, 12, 8);
  barRow->addWidget(new AppRouteBackButton(QStringLiteral("/orders"), std::nullopt, [this] {
    fireAndForget(onBackPressed(), QStringLiteral("Create order back"));
  }));
  // Must exist before the listener below is registered, since rebuildParts sets its text.
  title_ = orderLabel(uiText("Create Order"), 20, 700);
  title_->setObjectName(QStringLiteral("createOrderTitle"));
  barRow->addWidget(title_, 1);
  root_->addWidget(bar);
  new BackPressScope(QStringLiteral("/orders"), this);
  // Fires during construction already, so with a business profile at hand the whole form is built
  // before the constructor returns. Everything showBusinessState needs, root_ above all, has to be
  // set up before this line.
  container_.listen(activeBusinessContextProvider, this,
                    [this](const AsyncValue<std::optional<ActiveBusinessContext>>&) { showBusinessState(); },
                    Fire::Immediately);
}

// Looks the controller up at each use and keeps no pointer, so that after the provider is
// invalidated calls go to the current one.
std::shared_ptr<OrderFormController> CreateOrderScreen::controller() const {
  return container_.read(orderFormProvider(wholesalerId_));
}

void CreateOrderScreen::showBusinessState() {
  const auto context = container_.read(activeBusinessContextProvider)->state();
  // Swaps the view below the app bar. The old one is hidden at once but deleted later, as its own
  // button may have caused the change and still be running its handler.
  auto replace = [this](QWidget* w) {
    if (content_) {
      content_->hide();
      content_->deleteLater();
    }
    content_ = w;
    root_->addWidget(w, 1);
  };
  // Loading and error are ruled out first, so value() is read only when there is a result; an
  // empty result means there is no business profile yet.
  if (context.isLoading()) {
    replace(new AppLoader(uiText("Loading business profile...")));
    return;
  }
  if (context.hasError()) {
    const QString message = businessContextFailureText(context.error());
    replace(new AppErrorView(message, [this] {
      // The repository and the form go along with the context, so a retry does not continue with
      // what was made under the failed one.
      container_.invalidate(activeBusinessContextProvider);
      container_.invalidate(ordersRepositoryProvider);
      container_.invalidate(orderFormProvider(wholesalerId_));
    }));
    return;
  }
  if (!context.value()) {
    replace(new EmptyStateView(uiText("Business setup required"),
                               uiText("Complete your business profile before creating orders."), OrderIcons::storefront,
                               uiText("Complete Setup"), [this] {
                                 if (auto* router = routing::Router::of(this)) router->go(QStringLiteral("/business-setup"));
                               }));
    return;
  }
  if (formBuilt_) return;
  formBuilt_ = true;
  buildForm();
  replace(guard_);
}

// Creates the lasting widgets and the empty areas that rebuildParts fills. The order matters at
// the end: the form listener fires at once and uses the areas, both buttons and guard_, so it is
// registered after all of them exist.
void CreateOrderScreen::buildForm() {
  const AppThemeExtension t = appThemeTokens();
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* body = new QWidget;
  body->setMaximumWidth(1280);
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
  columns_->setContentsMargins(24, 12, 24, 12);
  columns_->setSpacing(20);

  // Left: the shop, its search and its products.
  auto* left = new QWidget;
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(12);
  shopArea_ = new QVBoxLayout;
  leftColumn->addLayout(shopArea_);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("productSearchField"));
  search_->setPlaceholderText(uiText("Search products"));
  search_->setMaxLength(100);
  search_->setMinimumHeight(42);
  search_->addAction(materialIcon(OrderIcons::search, 18, t.textSecondary), QLineEdit::LeadingPosition);
  // textEdited reports only what the user types, so setting the text from code would start no
  // search.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    fireAndForget(controller()->searchProducts(text), QStringLiteral("Product search"));
  });
  leftColumn->addWidget(search_);
  productArea_ = new QVBoxLayout;
  productArea_->setSpacing(8);
  leftColumn->addLayout(productArea_);
  leftColumn->addStretch();
  productScroll_ = new QScrollArea;
  productScroll_->setWidgetResizable(true);
  productScroll_->setFrameShape(QFrame::NoFrame);
  productScroll_->setWidget(left);
  // Watches the scroll bar's value, so the wheel, the keyboard and dragging all reach onScroll.
  connect(productScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
  columns_->addWidget(productScroll_, 3);

  // Right: the order's cart.
  auto* right = new QWidget;
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(12);
  cartArea_ = new QVBoxLayout;
  cartArea_->setSpacing(8);
  rightColumn->addLayout(cartArea_);
  auto* notesCard = new OrderCardFrame;
  auto* notesColumn = new QVBoxLayout(notesCard);
  notesColumn->setContentsMargins(14, 12, 14, 12);
  notesColumn->addWidget(orderLabel(uiText("Notes"), 13, 600, t.textSecondary));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("orderNotesField"));
  notes_->setFixedHeight(72);
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    // The limit counts UTF-16 units. At 501 the text is cut to 500, or to 499 if the cut would
    // leave the first half of a surrogate pair at the end.
    if (notes_->toPlainText().size() > 500) {
      QString cut = notes_->toPlainText().left(500);
      if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
      // Raises textChanged again; that inner call finds the text short enough and passes it to the
      // controller, which is why this one returns without doing so.
      notes_->setPlainText(cut);
      // setPlainText puts the cursor at the start, so it is moved back to the end for further
      // typing.
      notes_->moveCursor(QTextCursor::End);
      return;
    }
    controller()->updateNotes(notes_->toPlainText());
  });
  notesColumn->addWidget(notes_);
  rightColumn->addWidget(notesCard);
  rightColumn->addStretch();
  auto* cartScroll = new QScrollArea;
  cartScroll->setWidgetResizable(true);
  cartScroll->setFrameShape(QFrame::NoFrame);
  cartScroll->setWidget(right);
  columns_->addWidget(cartScroll, 2);

  // The body takes the whole width up to 1280 and is centred beyond that; an
  // aligned body would shrink to its hint and cut the cart column off.
  body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* holder = new QHBoxLayout;
  holder->addStretch(1);
  // The stretch of 1000 against 1 on each side gives the body nearly all the width. In a window of
  // 1600 the body stops at 1280 and the remaining 320 is split into about 160 on each side.
  holder->addWidget(body, 1000);
  holder->addStretch(1);
  column->addLayout(holder, 1);

  // The two buttons at the bottom.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("createOrderBottomBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(24, 10, 24, 10);
  barRow->setSpacing(12);
  // The outcome is not handled here: onFormState shows the message for a saved draft or an error.
  saveDraft_ = new AppButton(uiText("Save Draft"), [this] { fireAndForget(controller()->saveDraft(), QStringLiteral("Save draft")); },
                             OrderIcons::save, AppButtonVariant::secondary, false, true);
  saveDraft_->setObjectName(QStringLiteral("saveDraftButton"));
  placeOrder_ = new AppButton(uiText("Place Order"), [this] { fireAndForget(placeOrder(), QStringLiteral("Place order")); },
                              OrderIcons::check, AppButtonVariant::primary, false, true);
  placeOrder_->setObjectName(QStringLiteral("placeOrderButton"));
  barRow->addWidget(saveDraft_, 1);
  barRow->addWidget(placeOrder_, 1);
  column->addWidget(bar);

  // Wraps the page and becomes the content shown by showBusinessState. It gets both the way out of
  // the order flow and the question to ask before it; onFormState tells it whether there is
  // anything to lose.
  guard_ = new UnsavedChangesGuard(page, [this] { BackPressHandler::leaveOrderFlow(this); }, false, {},
                                   [this](QWidget*) { return confirmLeaveOrder(); });
  arrange();
  container_.listen(orderFormProvider(wholesalerId_), this, [this](const OrderFormState& s) { onFormState(s); },
                    Fire::Immediately);
  // Waits until control is back in the event loop, so the draft is not loaded in the middle of
  // building the screen. With this as context, the call is dropped if the screen is gone by then.
  QTimer::singleShot(0, this, [this] { fireAndForget(loadDraftIfNeeded(), QStringLiteral("Order draft")); });
}

void CreateOrderScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Resizing can cross the width at which the two columns change direction.
  arrange();
}

void CreateOrderScreen::arrange() {
  // Resize events also arrive while a loader or an error is shown, before buildForm has made the
  // columns.
  if (!columns_) return;
  // Below 600 the two parts stack; from 600 they stand side by side.
  desktop_ = width() >= 600;
  columns_->setDirection(desktop_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QCoro::Task<void> CreateOrderScreen::loadDraftIfNeeded() {
  // The draft is requested at most once per screen, since loading it again could overwrite what
  // has been changed in the meantime.
  if (draftRequested_ || !draftId_) co_return;
  draftRequested_ = true;
  const AsyncGuard guard(this);
  co_await controller()->loadDraft(*draftId_);
  // The screen may have been closed during the load; notes_ must not be touched then.
  if (!guard) co_return;
  const QString notes = controller()->state().order.notes.value_or(QString());
  // The notes field is not part of rebuildParts, so the loaded text is put in here. Equal text is
  // left alone because setPlainText would reset the cursor and the undo history.
  if (notes_->toPlainText() != notes) notes_->setPlainText(notes);
}

void CreateOrderScreen::onScroll() {
  QScrollBar* bar = productScroll_->verticalScrollBar();
  // Asks for more products 320 pixels before the end: with a maximum of 1000, from 680 on. Each
  // further movement within that stretch asks again.
  if (bar->value() >= bar->maximum() - 320)
    fireAndForget(controller()->loadMoreProducts(), QStringLiteral("More products"));
}

// Acts on what is new in the state compared with the last one. A placed order or an error stays in
// the state over later notifications, so without the comparison each of them would navigate or
// show the message again.
void CreateOrderScreen::onFormState(const OrderFormState& next) {
  // Copied before last_ is overwritten, as the tests below need both states.
  const std::optional<OrderFormState> previous = last_;
  last_ = next;
  if (next.placedOrder && (!previous || !previous->placedOrder || previous->placedOrder->orderId != next.placedOrder->orderId)) {
    // A list built after this reads its first page anew and so can include the placed order.
    container_.invalidate(ordersControllerProvider);
    const Order placed = *next.placedOrder;
    RouteBackSource::goWithSource(this, QStringLiteral("/orders/") + placed.wholesalerBusinessId + QLatin1Char('/') + placed.orderId,
                                  RouteBackSource::sourceFrom(this).value_or(QStringLiteral("/orders")));
    // The screen is being left, so its parts are not rebuilt.
    return;
  }
  if (next.savedDraft && (!previous || !previous->savedDraft || previous->savedDraft->orderId != next.savedDraft->orderId ||
                          !previous->savedDraft)) {
    container_.invalidate(ordersControllerProvider);
    showSnackBar(this, uiText("Order draft saved."), appColorScheme().snackBarBackground);
  }
  // Errors are compared by text: the same message in two states in a row is shown once, and again
  // only after the error was cleared or changed in between.
  if (next.error && (!previous || !previous->error || previous->error->message != next.error->message))
    showSnackBar(this, next.error->message, appThemeTokens().error);
  guard_->setHasUnsavedChanges(next.hasUnfinishedOrder());
  rebuildParts();
}

// Draws the changing parts from the controller's current state. The search field, the notes and
// the buttons are only updated or left alone, never recreated here, so typing keeps its focus and
// cursor while the state changes.
void CreateOrderScreen::rebuildParts() {
  const OrderFormState s = controller()->state();
  const AppThemeExtension t = appThemeTokens();
  title_->setText(s.wholesaler ? s.wholesaler->businessName : uiText("Create Order"));
  saveDraft_->setLoading(s.isSavingDraft);
  placeOrder_->setLoading(s.isPlacing);
  // Either action blocks both buttons, so a draft save and an order do not run side by side from
  // here.
  saveDraft_->setEnabled(!s.isSavingDraft && !s.isPlacing);
  placeOrder_->setEnabled(!s.isSavingDraft && !s.isPlacing);

  emptyLayout(shopArea_);
  shopArea_->addWidget(orderLabel(s.wholesaler ? s.wholesaler->businessName : uiText("Wholesale shop"), 22, 800));
  shopArea_->addWidget(orderLabel(s.wholesaler ? s.wholesaler->city + QStringLiteral(", ") + s.wholesaler->state
                                               : uiText("Loading wholesale products."),
                                  13, 400, t.textSecondary));

  emptyLayout(productArea_);
  // Loader and error view appear only while there are no products. With rows on screen a reload or
  // a failure leaves them in place, and the error shows just as a snack bar.
  if (s.isLoading && s.products.empty()) {
    productArea_->addWidget(new AppLoader(uiText("Opening shop...")));
  } else if (s.error && s.products.empty()) {
    productArea_->addWidget(new AppErrorView(s.error->message, [this] {
      fireAndForget(controller()->loadInitial(), QStringLiteral("Order form reload"));
    }));
  } else if (s.products.empty()) {
    productArea_->addWidget(new EmptyStateView(uiText("No products found"), uiText("Try another product name or barcode."),
                                               OrderIcons::inventory));
  } else {
    productArea_->addWidget(orderLabel(uiText("Products"), 16, 700));
    for (const Product& p : s.products) {
      auto* card = new OrderCardFrame;
      card->setObjectName(QStringLiteral("productCard_") + p.productId);
      auto* row = new QHBoxLayout(card);
      row->setContentsMargins(14, 10, 10, 10);
      auto* texts = new QVBoxLayout;
      texts->addWidget(orderLabel(p.name, 14, 600));
      QString meta = ProductUnits::shownFor(p.unit);
      if (p.barcode && !p.barcode->isEmpty()) meta += QStringLiteral(" | ") + *p.barcode;
      texts->addWidget(orderLabel(meta, 12, 400, t.textSecondary));
      row->addLayout(texts, 1);
      row->addWidget(orderLabel(orderMoney(p.sellingPrice), 14, 700));
      // The product is captured by value because s is a local copy that is gone by the time of the
      // click.
      auto* add = iconButton(OrderIcons::add, QStringLiteral("Add to order"), [this, p] { controller()->addProduct(p); });
      add->setObjectName(QStringLiteral("addToOrderButton"));
      row->addWidget(add);
      productArea_->addWidget(card);
    }
    if (s.isLoadingMoreProducts) productArea_->addWidget(new AppLoader(QString()));
  }

  emptyLayout(cartArea_);
  // Totals come from a recalculated copy, so the chip, the lines and the summary agree with each
  // other; the controller's order is not changed by drawing it.
  const Order order = s.order.recalculated();
  auto* head = new QHBoxLayout;
  head->addWidget(orderLabel(uiText("Order cart"), 16, 700), 1);
  auto* chip = new OrderChip(QString::number(order.totalItems) + uiText(" items"), t.primary, withOpacity(t.primary, 0.12));
  chip->setObjectName(QStringLiteral("cartItemsChip"));
  head->addWidget(chip);
  cartArea_->addLayout(head);
  if (order.items.empty()) {
    cartArea_->addWidget(new EmptyStateView(uiText("Cart is empty"),
                                            uiText("Add products from this wholesaler to place an order."),
                                            OrderIcons::shoppingCart));
  }
  for (const OrderItem& raw : order.items) {
    // Each line is recalculated as well, so its subtotal fits the quantity and price shown beside
    // it.
    const OrderItem line = raw.recalculated();
    auto* card = new OrderCardFrame;
    card->setObjectName(QStringLiteral("orderItemRow_") + line.productId);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 10, 10);
    auto* top = new QHBoxLayout;
    auto* name = orderLabel(line.productName, 14, 600, std::nullopt, true);
    name->setMaximumHeight(40);
    top->addWidget(name, 1);
    top->addWidget(orderLabel(orderMoney(line.subtotal), 14, 700));
    column->addLayout(top);
    QString meta = QString::number(line.quantity) + QLatin1Char(' ') + ProductUnits::shownFor(line.unit) + QStringLiteral(" | ") + orderMoney(line.sellingPrice);
    if (line.barcode && !line.barcode->isEmpty()) meta += QStringLiteral(" | ") + *line.barcode;
    auto* controls = new QHBoxLayout;
    controls->addWidget(orderLabel(meta, 12, 400, t.textSecondary), 1);
    // Id and quantity are copied for the handlers, which outlive this loop. At a quantity of 3 the
    // buttons send 2 and 4; the new state then rebuilds the row with fresh values. At 1 the
    // decrease button sends 0 and leaves the outcome to the controller.
    const QString id = line.productId;
    const std::int64_t qty = line.quantity;
    auto* dec = iconButton(OrderIcons::remove, QStringLiteral("Decrease quantity"), [this, id, qty] { controller()->updateQuantity(id, qty - 1); });
    dec->setObjectName(QStringLiteral("decreaseQuantityButton"));
    auto* inc = iconButton(OrderIcons::add, QStringLiteral("Increase quantity"), [this, id, qty] { controller()->updateQuantity(id, qty + 1); });
    inc->setObjectName(QStringLiteral("increaseQuantityButton"));
    auto* del = iconButton(OrderIcons::deleteOutline, QStringLiteral("Remove item"), [this, id] { controller()->removeItem(id); });
    del->setObjectName(QStringLiteral("removeItemButton"));
    controls->addWidget(dec);
    controls->addWidget(orderLabel(QString::number(qty), 14, 700));
    controls->addWidget(inc);
    controls->addWidget(del);
    column->addLayout(controls);
    cartArea_->addWidget(card);
  }
  // The summary of the order.
  auto* summary = new OrderCardFrame;
  summary->setObjectName(QStringLiteral("orderSummaryCard"));
  auto* sc = new QVBoxLayout(summary);
  sc->setContentsMargins(14, 12, 14, 12);
  sc->addWidget(orderLabel(uiText("Summary"), 16, 700));
  sc->addWidget(summaryLine(uiText("Total quantity"), QString::number(order.totalItems), false));
  sc->addWidget(summaryLine(uiText("Subtotal"), orderMoney(order.subtotal), false));
  // Rows without content are left out: no delivery method, or a charge, discount or tax of zero.
  // Quantity, subtotal and order total are shown even for an empty cart.
  if (!order.deliveryMethod.isEmpty())
    sc->addWidget(summaryLine(uiText("Delivery type"), uiText(MarketplaceDeliveryMethods::label(order.deliveryMethod)), false));
  if (order.deliveryCharge > 0) sc->addWidget(summaryLine(uiText("Delivery charge"), orderMoney(order.deliveryCharge), false));
  if (order.otherCharges > 0) sc->addWidget(summaryLine(uiText("Other/Packing charge"), orderMoney(order.otherCharges), false));
  if (order.discount > 0)
    sc->addWidget(summaryLine(order.couponCode ? uiText("Coupon (") + *order.couponCode + QLatin1Char(')') : uiText("Discount"),
                              QStringLiteral("-") + orderMoney(order.discount), false));
  if (order.gst > 0) sc->addWidget(summaryLine(uiText("GST"), orderMoney(order.gst), false));
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(t.divider.name()));
  sc->addWidget(divider);
  sc->addWidget(summaryLine(uiText("Order total"), orderMoney(order.totalAmount), true));
  cartArea_->addWidget(summary);
}

// Checks the connection before handing over to the controller, so an offline attempt ends with a
// message and no order is sent. The result of placing comes back through onFormState, which opens
// the placed order.
QCoro::Task<void> CreateOrderScreen::placeOrder() {
  const AsyncGuard guard(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  const ConnectivityState state = co_await connectivity->checkStatus();
  // The check suspends, and the screen may be gone when it returns.
  if (!guard) co_return;
  // Both tests must pass: a connection that is present but unstable is refused just like a missing
  // one.
  if (state.isOfflineOrUnstable() || !state.hasInternet) {
    showSnackBar(this, uiText("Internet is required to place orders."), QColor(0xF57C00));
    co_return;
  }
  co_await controller()->placeOrder();
}

// Tells guard_ whether the screen may be left: true after discarding or a successful save, false
// for everything else.
QCoro::Task<bool> CreateOrderScreen::confirmLeaveOrder() {
  const AsyncGuard guard(this);
  setFocus();
  // Hands over the notes as they stand in the field, so that a draft saved from the dialog
  // contains them.
  controller()->updateNotes(notes_->toPlainText());
  std::vector<ConfirmationDialogAction<BackAction>> choices{
      {uiText("Cancel"), BackAction::cancel, false, false, OrderIcons::close},
      {uiText("Discard"), BackAction::discard, true, false, OrderIcons::deleteOutline},
      {uiText("Save Draft"), BackAction::saveDraft, false, true, OrderIcons::save}};
  const std::optional<BackAction> answer = co_await showConfirmationActionDialog<BackAction>(
      this, uiText("Save order draft?"),
      uiText("You have an unfinished order. Do you want to save it as draft before leaving?"), std::move(choices));
  // A dialog closed without a choice counts as Cancel, and the order stays open.
  if (!guard || !answer || *answer == BackAction::cancel) co_return false;
  if (*answer == BackAction::discard) co_return true;
  // An empty result means the draft was not saved. The user then stays on the screen with the
  // order intact and sees the error, if the controller has set one.
  const std::optional<Order> saved = co_await controller()->saveDraft();
  if (!guard) co_return false;
  if (saved) {
    container_.invalidate(ordersControllerProvider);
    co_return true;
  }
  if (const auto& error = controller()->state().error) showSnackBar(this, error->message, appThemeTokens().error);
  co_return false;
}

QCoro::Task<void> CreateOrderScreen::onBackPressed() {
  // Before the form is built there is no guard and nothing to lose, so going back needs no
  // question.
  if (guard_) {
    co_await guard_->handleBackRequest();
    co_return;
  }
  AppBackNavigation::popOrGo(this, QStringLiteral("/orders"));
}

}  // namespace zk
