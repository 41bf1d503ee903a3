/*
 * Shows one customer looked up by id in the shared customer state, with contact links, dues,
 * stored details, recent ledger entries and a delete flow. Two listeners drive the screen:
 * customer state goes to render, which swaps between the not-found view and a freshly built
 * customer view, and the ledger page goes to renderHistory, which refills just the history card.
 * The customer view is thrown away and rebuilt when the customer changes, so historyBody_ is valid
 * only while that view exists. The delete flow is a coroutine that can outlive the widget, so it
 * checks for that after each wait.
 */
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/layout_clearing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QPushButton>

#include "core/constants/external_links.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/routing/feature_links.h"
#include "core/services/link_launcher.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/validators.h"
#include "core/utils/whatsapp_link.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/ledger_entry_text.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// A link to the customer's Indian mobile number, without its prefixes; none
// for a stored number that is no such number (stored before it was checked),
// which would reach someone else.
QUrl phoneLink(const QString& scheme, const Customer& c) {
  // An unusable number normalizes to an empty string here, which becomes an empty QUrl below, and
  // openLink ignores an empty link. The Call and SMS buttons therefore stay visible but do nothing
  // for such a customer.
  const QString number = Validators::normalizePhone(c.phone, QStringLiteral("India"));
  return number.isEmpty() ? QUrl() : QUrl(scheme + number);
}

// When the caller passes actions, it gets the bar's row back and can append its own buttons. The
// title takes the stretch, so widgets added later end up at the far end of the bar.
QWidget* appBar(const QString& english, QWidget* parent, QHBoxLayout** actions = nullptr) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("customerDetailsAppBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 8, 16, 8);
  row->addWidget(AppRouteBackButton::leading(RouteConstants::customers, std::nullopt, {}, bar));
  auto* title = makeCustomerLabel(uiText(english), 18, 700, appThemeTokens().textPrimary, bar);
  title->setObjectName(QStringLiteral("customerDetailsTitle"));
  row->addWidget(title, 1);
  if (actions) *actions = row;
  return bar;
}

// Gives the button its look and name only; the caller connects the click and places it in a
// layout.
QToolButton* barAction(char16_t icon, const QColor& color, const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(materialIcon(icon, 22, color));
  button->setIconSize(QSize(22, 22));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// One figure of the account summary.
QFrame* summaryCard(const QString& english, double amount, const QColor& color, const QString& objectName,
                    QWidget* parent) {
  auto* card = makeCustomerCard(parent);
  card->setObjectName(objectName);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->addWidget(makeCustomerLabel(uiText(english), 14, 600, appThemeTokens().textSecondary, card), 1);
  // The card shows the stats format of the amount, and the tooltip carries the full format of the
  // same value.
  auto* figure = makeCustomerLabel(CurrencyUtils::formatStatsAmount(amount), 20, 700, color, card);
  // This name is the same on each summary card, so a figure has to be looked up through its card's
  // own object name.
  figure->setObjectName(QStringLiteral("summaryFigure"));
  figure->setToolTip(CurrencyUtils::formatFull(amount));
  row->addWidget(figure);
  return card;
}

QWidget* contactButton(const QString& english, char16_t icon, const QColor& color, std::function<void()> onTap,
                       QWidget* parent) {
  auto* button = new ClickableCard(std::move(onTap), parent);
  // Built from the untranslated caption, so the name does not change with the language: "WhatsApp"
  // gives "whatsappContactButton".
  button->setObjectName(english.toLower() + QStringLiteral("ContactButton"));
  // The tint is the button's colour at 10% opacity. HexArgb is needed because the default colour
  // name drops the alpha part, which would paint the card in the solid colour and hide the icon
  // and text drawn in it.
  button->setStyleSheet(QStringLiteral("QFrame { background:%1; border:none; border-radius:12px; }")
                            .arg(withOpacity(color, 0.10).name(QColor::HexArgb)));
  button->setFixedSize(96, 72);
  auto* column = new QVBoxLayout(button);
  column->setSpacing(4);
  column->addWidget(makeIconLabel(icon, 24, color, button), 0, Qt::AlignHCenter);
  column->addWidget(makeCustomerLabel(uiText(english), 13, 600, color, button), 0, Qt::AlignHCenter);
  return button;
}

}  // namespace

// The scheme is passed with its colon, as phoneLink simply puts the number after it.
QUrl CustomerDetailsScreen::callLink(const Customer& c) { return phoneLink(QStringLiteral("tel:"), c); }

QUrl CustomerDetailsScreen::smsLink(const Customer& c) { return phoneLink(QStringLiteral("sms:"), c); }

// Unlike callLink and smsLink, this does not end up empty for a customer without a usable number,
// because a general chat address takes the place of the missing one.
QUrl CustomerDetailsScreen::reminderLink(const Customer& c) {
  // Without a number to chat with, the link still carries the message: the chat to send it
  // in is then chosen in WhatsApp.
  QUrl url = whatsAppChatLink(c.phone).value_or(QUrl(ExternalLinks::whatsAppClickToChat + QLatin1Char('/')));
  // The text is plain here and encoded as a whole below. A customer named "A & B" appears in the
  // query as "A%20%26%20B", so the ampersand cannot start a second query parameter.
  const QString text = QStringLiteral("Hello ") + c.name +
                       QStringLiteral(", this is a reminder regarding outstanding balance of ") +
                       CurrencyUtils::formatWhole(c.dueAmount) +
                       QStringLiteral(" on ZorviKavro. Please settle the amount soon. Thank you!");
  // Every character but the unreserved ones encoded: "&", "+" or "#" in a
  // name stay inside the message.
  url.setQuery(QStringLiteral("text=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
  return url;
}

CustomerDetailsScreen::CustomerDetailsScreen(ProviderContainer& container, QString customerId, QWidget* parent)
    : QWidget(parent), container_(container), customerId_(std::move(customerId)) {
  setObjectName(QStringLiteral("customerDetailsScreen"));
  // Kept for the life of the screen: the first render reads its state, and deleteCustomer calls it
  // and reads its error.
  controller_ = container_.read(customerControllerProvider);
  images_ = container_.read(networkImageCacheProvider);
  (new BackPressScope(RouteConstants::customers, this))->hide();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  outer->addWidget(stack_);
  // Built before the first render, which needs a view to fall back on. As the first widget in the
  // stack it is also the current one, so isShowingNotFound() is true from the start.
  notFound_ = buildNotFoundView();
  stack_->addWidget(notFound_);
  container_.listen(customerControllerProvider, this, [this](const CustomerState& state) { render(state); });
  // The customer part must work even when the ledger provider cannot be read, so a throw here is
  // swallowed and the constructor goes on. renderHistory guards its own read in the same way.
  try {
    container_.listen(customerTransactionsPageProvider(customerId_), this,
                      [this](const AsyncValue<LedgerTransactionPage>&) { renderHistory(); });
  } catch (...) {
    // Without an account scope there is no ledger to show.
  }
  // Draws the state already held by the controller, so the first view does not have to wait for a
  // later change.
  render(controller_->state());
  syncCustomersOnOpen(this, container_);
}

bool CustomerDetailsScreen::isShowingNotFound() const { return stack_->currentWidget() == notFound_; }

// Called once from the constructor and kept for the life of the screen, unlike the customer view.
// It has its own app bar, without edit and delete, since there is no customer to act on.
QWidget* CustomerDetailsScreen::buildNotFoundView() {
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("customerNotFoundView"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(appBar(QStringLiteral("Customer Details"), view));
  column->addStretch(1);
  auto* message =
      makeCustomerLabel(uiText("Customer not found or was deleted."), 15, 500, appThemeTokens().textSecondary, view);
  message->setObjectName(QStringLiteral("customerNotFoundMessage"));
  column->addWidget(message, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return view;
}

// Runs on each customer state change, including those about other customers, so it first finds its
// own customer and then decides whether there is anything to redraw.
void CustomerDetailsScreen::render(const CustomerState& state) {
  std::optional<Customer> found;
  for (const Customer& c : state.allCustomers) {
    if (c.customerId == customerId_) {
      found = c;
      break;
    }
  }
  // An equal customer is not enough to skip the work; the matching view must also be up. Skipping
  // matters because a rebuild replaces the scroll area and so loses the reader's position. On a
  // first render with no customer, found and shown_ are both empty and the not-found view is
  // current, so it returns here.
  if (found == shown_ && (found ? customerView_ != nullptr : isShowingNotFound())) return;
  shown_ = found;
  if (customerView_) {
    // The old view leaves the stack before it is discarded. historyBody_ belongs to that view, so
    // it is cleared along with it; otherwise the next ledger update would write into a dead
    // layout.
    stack_->removeWidget(customerView_);
    discardWidget(customerView_);
    customerView_ = nullptr;
    historyBody_ = nullptr;
  }
  if (!found) {
    stack_->setCurrentWidget(notFound_);
    return;
  }
  customerView_ = buildCustomerView(*found);
  stack_->addWidget(customerView_);
  stack_->setCurrentWidget(customerView_);
  // The new view comes with an empty history card, and the ledger listener may have nothing new to
  // report, so the card is filled from the current value here.
  renderHistory();
}

// Builds the whole view for one version of the customer and also points historyBody_ at the new
// history card. The caller must have dropped the previous view first and must call renderHistory
// afterwards.
QWidget* CustomerDetailsScreen::buildCustomerView(const Customer& c) {
  const AppThemeExtension t = appThemeTokens();
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("customerView"));
  auto* outer = new QVBoxLayout(view);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Filled in by appBar with the row that the edit and delete buttons are added to.
  QHBoxLayout* actions = nullptr;
  outer->addWidget(appBar(QStringLiteral("Customer Ledger"), view, &actions));
  auto* edit = barAction(CustomerIcons::edit, QColor("#2563EB"), QStringLiteral("editCustomerButton"), view);
  connect(edit, &QToolButton::clicked, this, [this] {
    RouteBackSource::goWithSource(this, RouteConstants::editCustomerLocation(customerId_),
                                  RouteConstants::customerDetailsLocation(customerId_), true);
  });
  actions->addWidget(edit);
  auto* remove = barAction(CustomerIcons::deleteIcon, QColor("#DC2626"), QStringLiteral("deleteCustomerButton"), view);
  remove->setToolTip(uiText("Delete customer"));
  // The click handler cannot wait for a coroutine, so the deletion is started and left to run;
  // deleteCustomer itself ignores a second click while one is in progress.
  connect(remove, &QToolButton::clicked, this,
          [this] { fireAndForget(deleteCustomer(), QStringLiteral("Customer deletion")); });
  actions->addWidget(remove);

  auto* scroll = new QScrollArea(view);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll, 1);
  auto* page = new QWidget(scroll);
  auto* holder = new QHBoxLayout(page);
  holder->setContentsMargins(24, 16, 24, 24);
  auto* content = new QWidget(page);
  // Keeps the lines readable in a wide window; a narrower one still shrinks the content.
  content->setMaximumWidth(760);
  holder->addWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  // Who.
  auto* avatar = new CustomerAvatar(36, images_, content);
  // Trimmed first so that a leading space does not become the initial: " ravi" gives "R". A blank
  // name gives an empty initial.
  const QString trimmed = c.name.trimmed();
  avatar->setInitials(trimmed.left(1).toUpper(), ColorPair{QColor("#DBEAFE"), QColor("#2563EB")});
  avatar->setImage(c.imageUrl.value_or(QString()));
  column->addWidget(avatar, 0, Qt::AlignHCenter);
  auto* name = makeCustomerLabel(c.name, 20, 700, t.textPrimary, content);
  name->setObjectName(QStringLiteral("detailsName"));
  column->addWidget(name, 0, Qt::AlignHCenter);
  column->addWidget(makeCustomerLabel(c.phone, 14, 400, t.textSecondary, content), 0, Qt::AlignHCenter);
  if (c.email && !c.email->isEmpty())
    column->addWidget(makeCustomerLabel(*c.email, 13, 400, t.textSecondary, content), 0, Qt::AlignHCenter);

  // How to reach them.
  auto* contacts = new QHBoxLayout();
  contacts->addStretch(1);
  // c refers to a local of render that is gone by the time a button is clicked, so the handlers
  // below capture this copy by value. The copy does not go stale, as a changed customer leads to a
  // new view.
  const Customer customer = c;
  contacts->addWidget(contactButton(QStringLiteral("Call"), CustomerIcons::phone, QColor("#2563EB"),
                                    [this, customer] { openLink(callLink(customer)); }, content));
  contacts->addStretch(1);
  contacts->addWidget(contactButton(QStringLiteral("SMS"), CustomerIcons::message, QColor("#0D9488"),
                                    [this, customer] { openLink(smsLink(customer)); }, content));
  contacts->addStretch(1);
  contacts->addWidget(contactButton(QStringLiteral("WhatsApp"), CustomerIcons::chat, QColor("#16A34A"),
                                    [this, customer] { openLink(reminderLink(customer)); }, content));
  contacts->addStretch(1);
  column->addLayout(contacts);

  // What they owe.
  column->addWidget(makeSectionCaption(QStringLiteral("ACCOUNT SUMMARY"), content));
  auto* pair = new QHBoxLayout();
  pair->setSpacing(12);
  // Equal stretch factors make the two cards share the width evenly, whatever the length of their
  // figures.
  pair->addWidget(summaryCard(QStringLiteral("Total Dues"), c.dueAmount, QColor("#B06000"),
                              QStringLiteral("totalDuesCard"), content), 1);
  pair->addWidget(summaryCard(QStringLiteral("Overdue"), c.overdueAmount, QColor("#C5221F"),
                              QStringLiteral("overdueCard"), content), 1);
  column->addLayout(pair);
  column->addWidget(summaryCard(QStringLiteral("Paid This Month"), c.paidAmountMonth, QColor("#137333"),
                                QStringLiteral("paidThisMonthCard"), content));
  // Either amount is enough: a customer with 0 due but 200 overdue still gets the button, while
  // one with both at 0 does not.
  if (c.dueAmount > 0 || c.overdueAmount > 0) {
    auto* collect = new AppButton(uiText("Record Payment / Collect"), [this, customer] {
      fireAndForget(showAppLedgerEntryDialog(this, container_, customer), QStringLiteral("Entry dialog"));
    }, CustomerIcons::payment, AppButtonVariant::primary, false, true, QColor("#2563EB"), QColor(Qt::white), content);
    collect->setObjectName(QStringLiteral("recordPaymentButton"));
    column->addWidget(collect);
  }

  // The stored details.
  column->addWidget(makeSectionCaption(QStringLiteral("CUSTOMER INFORMATION"), content));
  auto* info = makeCustomerCard(content);
  info->setObjectName(QStringLiteral("customerInformationCard"));
  auto* rows = new QVBoxLayout(info);
  rows->setContentsMargins(16, 6, 16, 6);
  rows->setSpacing(0);
  // Dashes stand in for a value that was not stored, so the row keeps its place in the card.
  const auto orDashes = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("--"); };
  std::vector<std::pair<QString, QString>> lines{
      {QStringLiteral("Business Name"), orDashes(c.businessName)},
      {QStringLiteral("Customer Type"), uiText(c.customerType)},
      {QStringLiteral("GSTIN"), orDashes(c.gstin)},
      {QStringLiteral("Alternate Mobile"), orDashes(c.alternatePhone)},
      {QStringLiteral("Billing Address"), CustomerDisplay::joinPresent({c.address, c.city, c.state, c.pincode})},
      {QStringLiteral("Credit Limit"), CurrencyUtils::formatWhole(c.creditLimit)},
      {QStringLiteral("Payment Terms"),
       c.paymentTerms && !c.paymentTerms->isEmpty() ? uiText(*c.paymentTerms) : QStringLiteral("--")},
  };
  // Notes are the one optional row: blank text, such as a few spaces, adds no row at all.
  if (c.notes && !c.notes->trimmed().isEmpty()) lines.emplace_back(QStringLiteral("Notes"), *c.notes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A divider goes before each row except the first, so the card neither starts nor ends with a
    // line.
    if (i > 0) {
      auto* divider = new QFrame(info);
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
      rows->addWidget(divider);
    }
    auto* line = new QHBoxLayout();
    line->setContentsMargins(0, 10, 0, 10);
    line->addWidget(makeCustomerLabel(uiText(lines[i].first), 13, 500, t.textSecondary, info));
    auto* value = makeCustomerLabel(lines[i].second, 13, 600, t.textPrimary, info);
    // Taken from the English caption rather than the translated one, so "Business Name" gives
    // "info_BusinessName" in any language. remove() edits in place, hence the copy of the caption.
    value->setObjectName(QStringLiteral("info_") + QString(lines[i].first).remove(QLatin1Char(' ')));
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(value, 1);
    rows->addLayout(line);
  }
  column->addWidget(info);

  // The newest entries.
  auto* historyHeader = new QHBoxLayout();
  historyHeader->addWidget(makeSectionCaption(QStringLiteral("TRANSACTION HISTORY"), content));
  historyHeader->addStretch(1);
  auto* ledger = new QPushButton(uiText("View Detailed Ledger"), content);
  ledger->setObjectName(QStringLiteral("viewDetailedLedgerLink"));
  ledger->setFlat(true);
  ledger->setCursor(Qt::PointingHandCursor);
  ledger->setStyleSheet(QStringLiteral("QPushButton { color:#2563EB; font-weight:600; font-size:13px; border:none;"
                                       " background:transparent; }"));
  connect(ledger, &QPushButton::clicked, this, [this] {
    RouteBackSource::goWithSource(this, RouteConstants::khataLedgerTransactionsLocation(customerId_),
                                  RouteConstants::customerDetailsLocation(customerId_), true);
  });
  historyHeader->addWidget(ledger);
  column->addLayout(historyHeader);
  auto* history = makeCustomerCard(content);
  history->setObjectName(QStringLiteral("transactionHistoryCard"));
  // Left empty here. renderHistory clears and refills this layout, so nothing permanent should be
  // added to it.
  historyBody_ = new QVBoxLayout(history);
  historyBody_->setContentsMargins(16, 8, 16, 8);
  historyBody_->setSpacing(0);
  column->addWidget(history);
  column->addStretch(1);
  // Set last because QScrollArea expects the page's layout to be in place by then; it also takes
  // ownership of the page.
  scroll->setWidget(page);
  return view;
}

// Rebuilds the history card from the current ledger value and ends in one of four forms: a
// spinner, an error text, the all-settled line or the rows. The listener's argument is not used,
// so render can call this too.
void CustomerDetailsScreen::renderHistory() {
  // A ledger update can arrive while the not-found view is up, when there is no card to fill.
  if (!historyBody_) return;
  clearLayoutItems(historyBody_);
  const AppThemeExtension t = appThemeTokens();
  QWidget* host = historyBody_->parentWidget();
  std::shared_ptr<AsyncState<LedgerTransactionPage>> source;
  try {
    source = container_.read(customerTransactionsPageProvider(customerId_));
  } catch (...) {
  }
  const AsyncValue<LedgerTransactionPage> value = source ? source->state() : AsyncValue<LedgerTransactionPage>();
  if (value.isLoading()) {
    historyBody_->addWidget(makeCustomerSpinner(host, 24), 0, Qt::AlignHCenter);
    return;
  }
  if (value.hasError()) {
    const Failure failure = ErrorHandler::handle(value.error());
    auto* message = makeCustomerLabel(AppUiCopy::errorMessage(failure.code, failure.message), 13, 500,
                                      QColor("#DC2626"), host);
    message->setWordWrap(true);
    historyBody_->addWidget(message);
    return;
  }
  // The pointer is dereferenced without a check, which relies on the loading and error cases
  // having returned above. Keep this line below them.
  const auto& entries = value.valueOrNull()->transactions;
  if (entries.empty()) {
    auto* settled = new QHBoxLayout();
    settled->setContentsMargins(0, 16, 0, 16);
    settled->addStretch(1);
    settled->addWidget(makeIconLabel(CustomerIcons::checkCircle, 22, QColor("#137333"), host));
    auto* text = makeCustomerLabel(uiText("All settled! No transaction records."), 14, 500, t.textSecondary, host);
    text->setObjectName(QStringLiteral("allSettledText"));
    settled->addWidget(text);
    settled->addStretch(1);
    historyBody_->addLayout(settled);
    return;
  }
  // Shows at most historyRows entries, in the order the page delivers them; the rest are reached
  // through the detailed ledger link.
  const std::size_t count = std::min<std::size_t>(entries.size(), historyRows);
  for (std::size_t i = 0; i < count; ++i) {
    const LedgerTransaction& e = entries[i];
    if (i > 0) {
      auto* divider = new QFrame(host);
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
      historyBody_->addWidget(divider);
    }
    // Decides the sign: "sale" and "opening" add to the balance and get a plus, while other types
    // get a minus. A reversal therefore counts as a payment here and differs in colour alone.
    const bool payment = e.type != QLatin1String("sale") && e.type != QLatin1String("opening");
    // A reversal lowers the balance without any money paid: not shown in the payments' green.
    const QColor color = e.type == QLatin1String("reversal") ? t.textSecondary
                         : payment                           ? QColor("#137333")
                                                             : QColor("#B06000");
    auto* row = new QWidget(host);
    row->setObjectName(QStringLiteral("historyRow_") + e.transactionId);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    // The day, month and year on three lines, in local time.
    const QString date = DateTimeUtils::format(e.createdAt.toLocal().toQDateTime().date(), QStringLiteral("dd MMM yyyy"));
    // replace() edits in place and date is const, so a copy is changed: "05 Mar 2025" becomes
    // "05", "Mar" and "2025" on separate lines.
    auto* box = makeCustomerLabel(QString(date).replace(QLatin1Char(' '), QLatin1Char('\n')), 11, 700,
                                  t.textSecondary, row);
    box->setObjectName(QStringLiteral("historyDate"));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(48);
    // setStyleSheet replaces the whole sheet, so the label's existing rules are put in front to
    // keep them.
    box->setStyleSheet(box->styleSheet() + QStringLiteral(" background:%1; border-radius:8px; padding:4px;")
                                               .arg(t.surfaceVariant.name()));
    line->addWidget(box);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(makeCustomerLabel(ledgerEntryText(e.title), 14, 700, t.textPrimary, row));
    auto* subtitle = makeCustomerLabel(e.subtitle, 12, 400, t.textSecondary, row);
    // The label is created first because its own font metrics measure the text. A subtitle wider
    // than 380 pixels is cut and ends in an ellipsis.
    subtitle->setText(subtitle->fontMetrics().elidedText(ledgerEntryText(e.subtitle), Qt::ElideRight, 380));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    QString amount = CurrencyUtils::formatWhole(e.amount);
    // The currency symbol is taken out so that the sign stands directly before the figure: a sale
    // of 500 reads "+ 500".
    amount.remove(CurrencyUtils::symbol());
    auto* figure = makeCustomerLabel((payment ? QStringLiteral("- ") : QStringLiteral("+ ")) + amount, 15, 700, color, row);
    figure->setObjectName(QStringLiteral("historyAmount"));
    line->addWidget(figure);
    historyBody_->addWidget(row);
  }
}

// Shared by the three contact buttons. The launcher is read on each tap instead of being held by
// the screen.
void CustomerDetailsScreen::openLink(const QUrl& url) {
  std::shared_ptr<LinkLauncher> launcher = container_.read(linkLauncherProvider);
  // Asked first; a link nothing can open, or no link, does nothing.
  if (!url.isEmpty() && launcher && launcher->canOpen(url)) launcher->open(url);
}

// Runs in three waits: ask whether deletion is allowed, ask the user, then delete. The screen may
// be destroyed during each of them, so self is checked after each one before a member is touched.
QCoro::Task<void> CustomerDetailsScreen::deleteCustomer() {
  if (deleting_) co_return;
  QPointer<CustomerDetailsScreen> self(this);
  // Local copies live in the coroutine's own frame, so the waits below do not depend on members of
  // a screen that may be gone.
  auto controller = controller_;
  const QString id = customerId_;
  // Blocks a second run until this one ends. The early exits below reset it, except those where
  // the screen no longer exists.
  deleting_ = true;
  // Starts as false, so a check that throws is handled like a refusal and the delete is not
  // attempted.
  bool allowed = false;
  try {
    allowed = co_await controller->canHardDeleteCustomer(id);
  } catch (...) {
  }
  if (!self) co_return;
  // Prefers the error held by the controller and uses the fallback text when there is none. It
  // works on this, so it may be called only after a self check.
  const auto snack = [&](const QString& fallback, const QColor& color) {
    const auto& error = controller->state().error;
    showSnackBar(this, error ? AppUiCopy::errorMessage(error->code, error->message) : uiText(fallback), color);
  };
  if (!allowed) {
    deleting_ = false;
    snack(QStringLiteral("Could not check customer history. Please try again."), appColorScheme().error);
    co_return;
  }
  std::vector<ConfirmationDialogAction<bool>> choices{
      {uiText("Cancel"), false, false, false, 0},
      {uiText("Delete"), true, true, true, CustomerIcons::deleteIcon},
  };
  const std::optional<bool> answer = co_await showConfirmationActionDialog<bool>(
      this, uiText("Delete Customer?"),
      uiText("This will permanently remove this customer from your customer list.\nThis action cannot be undone."),
      choices);
  if (!self) co_return;
  // No answer, as when the dialog closes without a choice, counts the same as Cancel.
  if (!answer || !*answer) {
    deleting_ = false;
    co_return;
  }
  // Turns true only if the wait below returns without throwing; an exception leaves it false and
  // leads to the error message.
  bool deleted = false;
  try {
    co_await controller->hardDeleteCustomer(id);
    deleted = true;
  } catch (...) {
  }
  if (!self) co_return;
  deleting_ = false;
  if (!deleted) {
    snack(QStringLiteral("Could not remove customer. Please try again."), appColorScheme().error);
    co_return;
  }
  // Shown before navigating, while this screen is still in place to serve as the context.
  showSnackBar(this, uiText("Customer deleted successfully."), QColor("#16A34A"));
  auto* router = routing::Router::of(this);
  if (!router) co_return;
  // Goes back to the page underneath if there is one. Without one, for instance when the screen
  // was opened directly, it goes to the customer list so that the user is not left on a deleted
  // customer.
  if (router->canPop()) {
    router->pop();
  } else {
    router->go(RouteConstants::customers);
  }
}

}  // namespace zk
