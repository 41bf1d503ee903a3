/*
 * Shows one customer's ledger in a stack of two pages, a not-found view and the ledger itself.
 * Customer updates, history updates and the two filter boxes all lead to render(), which looks the
 * customer up afresh, opens the history on the first success and has renderLedger() tear down and
 * rebuild the page content. Filters and figures work on the entries already loaded, while
 * exportStatement() asks the repository for its own list under the same scope. Pointers to rebuilt
 * widgets are null while their part is not on the page, so code using them later tests them first.
 */
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/layout_clearing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/ledger_entry_text.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/khata/data/services/ledger_statement_export_service.h"
#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// 24 x 3,600 seconds x 1,000,000 = 86,400,000,000 microseconds. Even one day is beyond a 32-bit
// integer, hence the 64-bit type.
constexpr std::int64_t kDayMicros = 86'400'000'000LL;

// How one ledger entry is drawn. sign goes directly in front of the formatted amount, and color
// paints both the icon and the amount. entryLook() fills the fields by position, so reordering
// them here means reordering each return there.
struct EntryLook {
  QString sign;
  QString badge;
  QColor badgeText, badgeBackground;
  char16_t icon;
  QColor iconBackground, color;
};

// Compares with the lower-case type stored on an entry, not with the "Sale" and "Payment" values
// of the filter box. Entries that raise the balance get "+", the others "-".
EntryLook entryLook(const QString& type) {
  const AppThemeExtension t = appThemeTokens();
  if (type == QLatin1String("sale"))
    return {QStringLiteral("+"), QStringLiteral("Sale"), QColor("#2563EB"), QColor("#EFF6FF"), CustomerIcons::arrowUpward,
            QColor("#FFF7ED"), QColor("#EA580C")};
  if (type == QLatin1String("opening"))
    return {QStringLiteral("+"), QStringLiteral("Opening"), QColor("#7B1FA2"), QColor("#F3E8FD"),
            CustomerIcons::storefront, t.surfaceVariant, t.textPrimary};
  // A deleted invoice's outstanding taken back: it lowers the balance, but no money was paid.
  if (type == QLatin1String("reversal"))
    return {QStringLiteral("-"), QStringLiteral("Reversal"), QColor("#5F6368"), QColor("#F1F3F4"), CustomerIcons::undo,
            t.surfaceVariant, t.textSecondary};
  // Reached by "payment" and by any type not matched above. A new type that raises the balance
  // needs its own case before this line, or it would be shown with a minus.
  return {QStringLiteral("-"), QStringLiteral("Payment"), QColor("#137333"), QColor("#E6F4EA"),
          CustomerIcons::arrowDownward, QColor("#E6F4EA"), QColor("#137333")};
}

// Both the list filter and the statement query take their present moment from here, so they
// measure their periods by the same clock.
DateTime nowUtc() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

}  // namespace

// Sums the entries it is given, which renderLedger() has already filtered. A reversal falls into
// none of the three groups: opening 100, sales 250 and 50, payment 120 and reversal 50 give 100 (1
// entry), 300 (2) and 120 (1). Opening plus sales minus payments is then 280, while the balance is
// 230, so the balance must not be derived from these sums.
LoadedLedgerStats LoadedLedgerStats::fromTransactions(const std::vector<LedgerTransaction>& entries) {
  LoadedLedgerStats s;
  for (const LedgerTransaction& e : entries) {
    if (e.type == QLatin1String("opening")) {
      s.openingAmount += e.amount;
      ++s.openingCount;
    } else if (e.type == QLatin1String("sale")) {
      s.saleAmount += e.amount;
      ++s.saleCount;
    } else if (e.type == QLatin1String("payment")) {
      s.paymentAmount += e.amount;
      ++s.paymentCount;
    }
  }
  return s;
}

// Keeps the entries that pass both filters, in their incoming order. With the type "All" openings
// and reversals stay in; "Sale" and "Payment" each let through just their own kind. now is a
// parameter, so the result depends on the arguments alone.
std::vector<LedgerTransaction> KhataLedgerTransactionsScreen::filterLoadedTransactions(
    const std::vector<LedgerTransaction>& entries, const QString& period, const QString& type, const DateTime& now) {
  // Stays empty for "AllTime" or any period other than "7" and "30", which means no date limit.
  // The limit is a span counted back from now, not from midnight: at 15:00 on the 20th, "7" gives
  // 15:00 on the 13th.
  std::optional<DateTime> after;
  if (period == QLatin1String("7")) after = now.addMicroseconds(-7 * kDayMicros);
  if (period == QLatin1String("30")) after = now.addMicroseconds(-30 * kDayMicros);
  std::vector<LedgerTransaction> kept;
  for (const LedgerTransaction& e : entries) {
    if (type == QLatin1String("Sale") && e.type != QLatin1String("sale")) continue;
    if (type == QLatin1String("Payment") && e.type != QLatin1String("payment")) continue;
    // The comparison is strict, so an entry made exactly at the limit is left out.
    if (after && !e.createdAt.isAfter(*after)) continue;
    kept.push_back(e);
  }
  return kept;
}

// Puts the scope of filterLoadedTransactions() into a repository query, so the two must be changed
// together. The filter value "Sale" becomes the stored type "sale". A field is set only where
// there is a limit: "AllTime" with "All" returns the query as it was constructed.
LedgerTransactionQuery KhataLedgerTransactionsScreen::statementQuery(const QString& period, const QString& type,
                                                                     const DateTime& now) {
  LedgerTransactionQuery q;
  if (period == QLatin1String("7")) q.startDate = now.toUtc().addMicroseconds(-7 * kDayMicros);
  if (period == QLatin1String("30")) q.startDate = now.toUtc().addMicroseconds(-30 * kDayMicros);
  if (type == QLatin1String("Sale")) q.type = QStringLiteral("sale");
  if (type == QLatin1String("Payment")) q.type = QStringLiteral("payment");
  return q;
}

// Returns the period and the type as separate phrases because exportStatement() passes each
// through uiText() by itself. "7" with "Sale" gives "the last 7 days" and "sales only"; values not
// listed fall back to the widest wording.
std::pair<QString, QString> KhataLedgerTransactionsScreen::statementScopeParts(const QString& period,
                                                                             const QString& type) {
  const QString when = period == QLatin1String("7")    ? QStringLiteral("the last 7 days")
                       : period == QLatin1String("30") ? QStringLiteral("the last 30 days")
                                                       : QStringLiteral("all dates");
  const QString what = type == QLatin1String("Sale")      ? QStringLiteral("sales only")
                       : type == QLatin1String("Payment") ? QStringLiteral("payments only")
                                                          : QStringLiteral("all transaction types");
  return {when, what};
}

// Joins the two phrases without uiText(): "30" with "Payment" reads "the last 30 days and payments
// only".
QString KhataLedgerTransactionsScreen::statementScopeLabel(const QString& period, const QString& type) {
  const auto [when, what] = statementScopeParts(period, type);
  return when + QStringLiteral(" and ") + what;
}

// Builds the parts that last as long as the screen: both stack pages, the scroll area, the filter
// boxes and the bottom bar. The content inside content_ is left empty here and filled by
// renderLedger(). The history is not opened yet, since the customer may not be known.
KhataLedgerTransactionsScreen::KhataLedgerTransactionsScreen(ProviderContainer& container, QString customerId,
                                                             QWidget* parent)
    : QWidget(parent), container_(container), customerId_(std::move(customerId)) {
  setObjectName(QStringLiteral("khataLedgerTransactionsScreen"));
  customers_ = container_.read(customerControllerProvider);
  images_ = container_.read(networkImageCacheProvider);
  (new BackPressScope(RouteConstants::khataLedger, this))->hide();
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  outer->addWidget(stack_);

  notFound_ = new QWidget(stack_);
  notFound_->setObjectName(QStringLiteral("ledgerNotFoundView"));
  auto* missing = new QVBoxLayout(notFound_);
  missing->setContentsMargins(20, 16, 20, 16);
  missing->addWidget(makeCustomerLabel(uiText("Ledger Transactions"), 18, 700, t.textPrimary, notFound_));
  missing->addStretch(1);
  missing->addWidget(makeCustomerLabel(uiText("Customer not found or was deleted."), 15, 500, t.textSecondary, notFound_),
                     0, Qt::AlignHCenter);
  missing->addStretch(1);
  stack_->addWidget(notFound_);

  ledgerPage_ = new QWidget(stack_);
  auto* ledger = new QVBoxLayout(ledgerPage_);
  ledger->setContentsMargins(0, 0, 0, 0);
  ledger->setSpacing(0);
  scroll_ = new PullToRefreshArea(ledgerPage_);
  scroll_->setObjectName(QStringLiteral("ledgerScroll"));
  auto* page = new QWidget(scroll_);
  content_ = new QVBoxLayout(page);
  content_->setContentsMargins(24, 20, 24, 24);
  content_->setSpacing(14);
  scroll_->setWidget(page);
  ledger->addWidget(scroll_, 1);
  connect(scroll_, &PullToRefreshArea::refreshRequested, this, [this] {
    // history_ is null until render() has found the customer once, and until then there is nothing
    // to refresh.
    if (!history_) return;
    auto history = history_;
    QPointer<PullToRefreshArea> area(scroll_);
    area->setRefreshing(true);
    // The coroutine gets what it needs as parameters, which are copied into its frame; captures
    // would be lost when this handler returns. The shared_ptr keeps the controller alive during
    // the refresh, and the QPointer tells whether the scroll area still exists afterwards.
    auto run = [](std::shared_ptr<CustomerTransactionsController> h, QPointer<PullToRefreshArea> a) -> QCoro::Task<void> {
      co_await h->refresh();
      if (a) a->setRefreshing(false);
    };
    fireAndForget(run(history, area), QStringLiteral("Ledger refresh"));
  });

  // The two filters live as long as the screen.
  period_ = new QComboBox(this);
  period_->setObjectName(QStringLiteral("periodFilter"));
  period_->setMinimumHeight(44);
  const QColor muted = t.textSecondary;
  // The second string is stored as the item's data, and the filters read that and never the label,
  // so the label can be worded or translated freely. The values must match those tested in
  // filterLoadedTransactions(), statementQuery() and statementScopeParts().
  for (const auto& [label, value] : std::vector<std::pair<const char*, const char*>>{
           {"Last 7 Days", "7"}, {"Last 30 Days", "30"}, {"All Time", "AllTime"}})
    period_->addItem(materialIcon(CustomerIcons::calendarToday, 18, muted), uiText(label), QString::fromLatin1(value));
  // Index 1 is "Last 30 Days", so a newly opened ledger hides older entries until the period is
  // changed.
  period_->setCurrentIndex(1);
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("typeFilter"));
  type_->setMinimumHeight(44);
  for (const auto& [label, value] : std::vector<std::pair<const char*, const char*>>{
           {"All Transactions", "All"}, {"Sales Only", "Sale"}, {"Payments Only", "Payment"}})
    type_->addItem(materialIcon(CustomerIcons::filterList, 18, muted), uiText(label), QString::fromLatin1(value));
  // Connected after the items and the default are in place. Filling a combo box also emits this
  // signal, and render() would then run before the bottom bar and its amount label exist.
  connect(period_, &QComboBox::currentIndexChanged, this, [this] { render(); });
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { render(); });

  // The bottom bar.
  auto* bar = new QFrame(ledgerPage_);
  bar->setObjectName(QStringLiteral("ledgerBottomBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#ledgerBottomBar { background:%1; border-top:1px solid %2; }")
                         .arg(t.surface.name(), t.divider.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(24, 12, 24, 12);
  barRow->setSpacing(12);
  barRow->addWidget(makeIconLabel(CustomerIcons::wallet, 26, QColor("#DC2626"), bar));
  auto* captions = new QVBoxLayout();
  captions->setSpacing(0);
  captions->addWidget(makeCustomerLabel(uiText("Current Outstanding"), 14, 700, t.textPrimary, bar));
  captions->addWidget(makeCustomerLabel(uiText("Ledger Active Balance"), 12, 400, t.textSecondary, bar));
  barRow->addLayout(captions);
  barRow->addStretch(1);
  outstanding_ = makeCustomerLabel(QString(), 20, 700, QColor("#DC2626"), bar);
  outstanding_->setObjectName(QStringLiteral("currentOutstanding"));
  barRow->addWidget(outstanding_);
  auto* collect = new AppButton(uiText("Collect Payment"), [this] {
    // customer_ is the copy made by the latest render() and is empty while the customer is not in
    // the list, in which case the button does nothing.
    if (customer_)
      fireAndForget(AddCreditDebitTransactionDialog::show(this, container_, *customer_), QStringLiteral("Entry dialog"));
  }, CustomerIcons::arrowForward, AppButtonVariant::primary, false, false, QColor("#2563EB"), QColor(Qt::white), bar);
  collect->setObjectName(QStringLiteral("collectPaymentButton"));
  barRow->addWidget(collect);
  ledger->addWidget(bar);
  stack_->addWidget(ledgerPage_);

  // render() needs the stack, the amount label and content_, so the listener and the first call
  // stand at the end of the construction. The history gets its own listener in ensureHistory().
  container_.listen(customerControllerProvider, this, [this](const CustomerState&) { render(); });
  render();
  syncCustomersOnOpen(this, container_);
}

// Opens the history once and keeps it for the life of the screen. The early return also keeps the
// listener from being added again on each render(), which would multiply the rebuilds for one
// change.
void KhataLedgerTransactionsScreen::ensureHistory() {
  if (history_) return;
  history_ = container_.read(customerTransactionsControllerProvider(customerId_));
  container_.listen(customerTransactionsControllerProvider(customerId_), this,
                    [this](const CustomerTransactionsState&) { render(); });
}

bool KhataLedgerTransactionsScreen::isShowingNotFound() const { return stack_->currentWidget() == notFound_; }

QWidget* KhataLedgerTransactionsScreen::rowFor(const QString& transactionId) const {
  // Rows exist only while the table is on the page. During the spinner or the load error rowsHost_
  // is null, and so is the result.
  return rowsHost_ ? rowsHost_->findChild<QWidget*>(QStringLiteral("ledgerRow_") + transactionId) : nullptr;
}

int KhataLedgerTransactionsScreen::shownRows() const {
  if (!rowsHost_) return 0;
  // Counts direct children by name prefix, which leaves out the layout and the "No transactions
  // found." label. A child whose "gone" property is true is not counted even though it is still in
  // the object tree.
  int n = 0;
  for (QObject* child : rowsHost_->children())
    if (child->objectName().startsWith(QStringLiteral("ledgerRow_")) && !child->property("gone").toBool()) ++n;
  return n;
}

QString KhataLedgerTransactionsScreen::footerText() const { return footer_ ? footer_->text() : QString(); }
QString KhataLedgerTransactionsScreen::errorText() const { return error_ ? error_->text() : QString(); }

// Continues where the list stopped if there is a next page and a cursor for it, and otherwise
// reloads the history. Serves the footer's Retry button, where entries are already on the page.
void KhataLedgerTransactionsScreen::retry() {
  if (!history_) return;
  const CustomerTransactionsState& s = history_->state();
  if (s.hasMore && s.nextCursor) {
    fireAndForget(history_->loadMore(), QStringLiteral("Older ledger page"));
  } else {
    fireAndForget(history_->refresh(), QStringLiteral("Ledger refresh"));
  }
}

// Safe to call for any change, as it starts from the current state each time. If the customer
// disappears from the list it switches to the not-found view, and it switches back if the customer
// returns; history_ is kept in between.
void KhataLedgerTransactionsScreen::render() {
  std::optional<Customer> found;
  // Copies the match, so what follows does not depend on the controller's list staying as it is.
  // The loop has no break: with a repeated id the last one counts.
  for (const Customer& c : customers_->state().allCustomers)
    if (c.customerId == customerId_) found = c;
  // Assigned before the not-found return so that customer_ is cleared too; otherwise the payment
  // dialog and the export would go on with a customer who is no longer in the list.
  customer_ = found;
  if (!found) {
    stack_->setCurrentWidget(notFound_);
    return;
  }
  // Must come before history_ is used below, because on the first successful render() this call is
  // what creates it.
  ensureHistory();
  stack_->setCurrentWidget(ledgerPage_);
  // What is owed is the sum of two separate amounts: 300 due and 200 overdue make 500. The header
  // card and the "Current Balance" card use the same sum and must stay in step with this one.
  outstanding_->setText(CurrencyUtils::formatWhole(found->dueAmount + found->overdueAmount));
  renderLedger(*found, history_->state());
}

// Returns a card without a parent; renderLedger() gives it one and places it. Name and address are
// cut to fixed widths, so a long text cannot stretch the row.
QWidget* KhataLedgerTransactionsScreen::buildHeader(const Customer& c) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = makeCustomerCard();
  card->setObjectName(QStringLiteral("ledgerCustomerCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  auto* avatar = new CustomerAvatar(24, images_, card);
  avatar->setInitials(CustomerDisplay::initials(c.name), CustomerDisplay::pickColors(c.name, CustomerDisplay::ledgerPalette()));
  avatar->setImage(c.imageUrl.value_or(QString()));
  row->addWidget(avatar);
  auto* who = new QVBoxLayout();
  who->setSpacing(2);
  auto* name = makeCustomerLabel(QString(), 16, 700, t.textPrimary, card);
  // The label is made empty first so that its own font metrics, with size and weight applied,
  // decide where the text is cut at 420 pixels.
  name->setText(name->fontMetrics().elidedText(c.name, Qt::ElideRight, 420));
  who->addWidget(name);
  who->addWidget(makeCustomerLabel(c.phone, 13, 400, t.textSecondary, card));
  const QString place = CustomerDisplay::addressAndCity(c);
  if (!place.isEmpty()) {
    auto* line = new QHBoxLayout();
    line->addWidget(makeIconLabel(CustomerIcons::locationOn, 14, t.textSecondary, card));
    // simplified() turns line breaks and runs of spaces in a typed address into single spaces,
    // which keeps it on one line.
    auto* where = makeCustomerLabel(QString(), 12, 400, t.textSecondary, card);
    where->setText(where->fontMetrics().elidedText(place.simplified(), Qt::ElideRight, 420));
    line->addWidget(where, 1);
    who->addLayout(line);
  }
  row->addLayout(who, 1);
  // Any overdue amount turns the whole balance red and names it "Overdue", even when most of it is
  // merely due: 900 due and 1 overdue shows 901 as overdue.
  const bool overdue = c.overdueAmount > 0;
  const QColor text = overdue ? QColor("#DC2626") : QColor("#EA580C");
  const QColor background = overdue ? QColor("#FEF2F2") : QColor("#FFF7ED");
  auto* owed = new QVBoxLayout();
  auto* balance = makeCustomerLabel(CurrencyUtils::formatWhole(c.dueAmount + c.overdueAmount), 18, 700, text, card);
  balance->setObjectName(QStringLiteral("ledgerBalance"));
  owed->addWidget(balance, 0, Qt::AlignRight);
  owed->addWidget(new StatusBadge(uiText(overdue ? "Overdue" : "Outstanding"), text, background, card), 0,
                  Qt::AlignRight);
  row->addLayout(owed);
  return card;
}

// Builds one table row as a child of rowsHost_, so that must be set before the call. The object
// name carries the transaction id, which is how rowFor() and shownRows() find the row.
QWidget* KhataLedgerTransactionsScreen::buildRow(const LedgerTransaction& e) {
  const AppThemeExtension t = appThemeTokens();
  const EntryLook look = entryLook(e.type);
  auto* row = new QFrame(rowsHost_);
  row->setObjectName(QStringLiteral("ledgerRow_") + e.transactionId);
  // The selector names this one frame. QLabel is itself a QFrame, so a plain QFrame rule would
  // draw the bottom line under each label inside the row as well.
  row->setStyleSheet(QStringLiteral("QFrame#%1 { border-bottom:1px solid %2; background:transparent; }")
                         .arg(row->objectName(), t.divider.name()));
  auto* grid = new QHBoxLayout(row);
  grid->setContentsMargins(8, 10, 8, 10);
  grid->setSpacing(8);
  // The filters compare moments in time, but the day shown is the local one: at five hours ahead
  // of UTC, an entry at 20:00 UTC appears under the next date, at 01:00.
  const QDateTime local = e.createdAt.toLocal().toQDateTime();
  auto* date = new QVBoxLayout();
  date->setSpacing(0);
  auto* day = makeCustomerLabel(DateTimeUtils::format(local.date(), QStringLiteral("dd MMM yyyy")), 13, 600, t.textPrimary, row);
  day->setObjectName(QStringLiteral("rowDate"));
  date->addWidget(day);
  auto* time = makeCustomerLabel(DateTimeUtils::formatTime(local), 11, 400, t.textSecondary, row);
  time->setObjectName(QStringLiteral("rowTime"));
  date->addWidget(time);
  // The stretches 3, 4, 2 and 3 of the row's four parts repeat those of the headings in
  // renderLedger(). Change them in both places, or the columns drift away from their titles.
  grid->addLayout(date, 3);

  auto* particulars = new QHBoxLayout();
  auto* icon = new QLabel(row);
  icon->setFixedSize(28, 28);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(materialIconPixmap(look.icon, 16, look.color, devicePixelRatioF()));
  icon->setStyleSheet(QStringLiteral("background:%1; border-radius:14px;").arg(look.iconBackground.name()));
  particulars->addWidget(icon);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* title = makeCustomerLabel(QString(), 13, 700, t.textPrimary, row);
  // The width is limited to 220 pixels with the label's own font, so a long title ends in an
  // ellipsis instead of pushing the badge and the amount aside.
  title->setText(title->fontMetrics().elidedText(ledgerEntryText(e.title), Qt::ElideRight, 220));
  texts->addWidget(title);
  auto* subtitle = makeCustomerLabel(QString(), 11, 400, t.textSecondary, row);
  subtitle->setText(subtitle->fontMetrics().elidedText(ledgerEntryText(e.subtitle), Qt::ElideRight, 220));
  texts->addWidget(subtitle);
  particulars->addLayout(texts, 1);
  grid->addLayout(particulars, 4);

  auto* badgeBox = new QHBoxLayout();
  badgeBox->addWidget(new StatusBadge(uiText(look.badge), look.badgeText, look.badgeBackground, row));
  badgeBox->addStretch(1);
  grid->addLayout(badgeBox, 2);

  auto* amounts = new QVBoxLayout();
  amounts->setSpacing(0);
  // The sign comes from the entry's type and not from the number: a payment of 500 is stored as
  // 500 and gets its "-" here.
  auto* amount = makeCustomerLabel(look.sign + CurrencyUtils::formatWhole(e.amount), 14, 700, look.color, row);
  amount->setObjectName(QStringLiteral("rowAmount"));
  amount->setAlignment(Qt::AlignRight);
  amounts->addWidget(amount);
  // The running balance is the one stored with the entry. It is not recomputed for the visible
  // rows, so under a filter neighbouring balances can differ by more than the amounts shown.
  auto* balance = makeCustomerLabel(uiText("Bal: ") + CurrencyUtils::formatWhole(e.runningBalance), 11, 400,
                                    t.textSecondary, row);
  balance->setAlignment(Qt::AlignRight);
  amounts->addWidget(balance);
  grid->addLayout(amounts, 3);
  return row;
}

// Draws one of three things: a spinner, a load error, or the full ledger. The first two appear
// only while there are no entries, so a refresh or a failure with entries present leaves them on
// the page.
void KhataLedgerTransactionsScreen::renderLedger(const Customer& c, const CustomerTransactionsState& h) {
  const AppThemeExtension t = appThemeTokens();
  // The filters are kept across rebuilds; everything else is drawn anew.
  period_->setParent(nullptr);
  // Both boxes are taken out of the page before it is cleared, because this method may be running
  // inside their own currentIndexChanged signal and they must survive it. From here on they have
  // no parent, so each way out of the method has to give them one again.
  type_->setParent(nullptr);
  clearLayoutItems(content_);
  // These four pointed into the content just cleared. They are set to null at once, since the
  // early returns below leave some or all of them without a replacement.
  rowsHost_ = nullptr;
  footer_ = nullptr;
  error_ = nullptr;
  statement_ = nullptr;
  QWidget* page = content_->parentWidget();

  if (h.isLoading && h.transactions.empty()) {
    content_->addStretch(1);
    content_->addWidget(makeCustomerSpinner(page), 0, Qt::AlignHCenter);
    content_->addStretch(1);
    // With the screen as parent the boxes are still owned and keep their selection. They are in no
    // layout there, so they are hidden to keep them from showing over the spinner.
    period_->setParent(this);
    type_->setParent(this);
    period_->hide();
    type_->hide();
    return;
  }
  if (h.error && h.transactions.empty()) {
    content_->addStretch(1);
    error_ = makeCustomerLabel(uiText("Error loading history: ") + AppUiCopy::errorMessage(h.error->code, h.error->message),
                               14, 500, t.textSecondary, page);
    error_->setObjectName(QStringLiteral("ledgerLoadError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    content_->addWidget(error_);
    // Goes straight to refresh() and not through retry(), as there are no loaded entries to
    // continue from.
    auto* refreshButton = new AppButton(
        uiText("Retry"), [this] { fireAndForget(history_->refresh(), QStringLiteral("Ledger")); }, CustomerIcons::refresh,
        AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, page);
    refreshButton->setObjectName(QStringLiteral("ledgerRetryButton"));
    content_->addWidget(refreshButton, 0, Qt::AlignHCenter);
    content_->addStretch(1);
    period_->setParent(this);
    type_->setParent(this);
    period_->hide();
    type_->hide();
    return;
  }

  auto* header = buildHeader(c);
  header->setParent(page);
  content_->addWidget(header);

  auto* section = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->addWidget(makeCustomerLabel(uiText("Khata / Ledger Transactions"), 17, 700, t.textPrimary, page));
  // The number counts the loaded entries before filtering: with 50 loaded and 3 matching the
  // filters, it says 50.
  auto* showing = makeCustomerLabel(
      h.hasMore ? uiText("Showing ") + QString::number(h.transactions.size()) +
                      uiText(" loaded entries. Load more for older history.")
                : uiText("Showing all loaded entries and running balances"),
      12, 400, t.textSecondary, page);
  showing->setObjectName(QStringLiteral("ledgerShowingText"));
  titles->addWidget(showing);
  section->addLayout(titles, 1);
  statement_ = new AppButton(uiText("Statement"), [this] { fireAndForget(exportStatement(), QStringLiteral("Statement")); },
                             CustomerIcons::receiptLong, AppButtonVariant::secondary, false, false, std::nullopt,
                             std::nullopt, page);
  statement_->setObjectName(QStringLiteral("statementButton"));
  // A rebuild during an export makes a new button, which has to start disabled. exportStatement()
  // then enables whichever button statement_ points to when it ends.
  statement_->setEnabled(!exporting_);
  section->addWidget(statement_);
  content_->addLayout(section);

  // The filters apply to loaded entries only, so older ones that match appear after further pages
  // are loaded. The selections are read from the kept boxes, and the time is taken anew on each
  // rebuild, so entries drop out of the period as it moves on.
  const std::vector<LedgerTransaction> shown =
      filterLoadedTransactions(h.transactions, period_->currentData().toString(), type_->currentData().toString(),
                               nowUtc());
  // Taken from the filtered list, so the opening, added and paid cards follow the filters just as
  // the rows do.
  const LoadedLedgerStats stats = LoadedLedgerStats::fromTransactions(shown);
  auto* figures = new QScrollArea(page);
  figures->setFrameShape(QFrame::NoFrame);
  // The cards sit in their own scroll area, so on a narrow window they scroll sideways instead of
  // being squeezed. The height is fixed and the vertical bar is off, which leaves horizontal
  // scrolling as the only direction.
  figures->setWidgetResizable(true);
  figures->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  figures->setFixedHeight(118);
  auto* figureRow = new QWidget(figures);
  auto* cards = new QHBoxLayout(figureRow);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(12);
  const bool overdue = c.overdueAmount > 0;
  std::vector<StatCard*> figureCards;
  const auto addCard = [&](const char* label, double amount, const QString& line, const QColor& figure,
                           const QColor& background, const QString& objectName) {
    auto* card = new StatCard(132, QString::fromUtf8(label), StatCard::Look{std::nullopt, {}, {}, figure, background},
                              figureRow);
    card->setObjectName(objectName);
    card->setFigure(CurrencyUtils::formatStatsAmount(amount), CurrencyUtils::formatFull(amount), line);
    cards->addWidget(card);
    figureCards.push_back(card);
  };
  const auto countLine = [](int count, const char* what) {
    return CurrencyUtils::formatStatsCount(count) + QLatin1Char(' ') + uiText(what);
  };
  // The pale tints are drawn for the light theme, whose dark label and line read on them. Under
  // the dark theme each card is the theme's card surface with a trace of its figure's colour, so
  // the theme's light texts stay readable.
  const bool dark = t.background.lightness() < 128;
  const auto tint = [&](const QColor& figure, const char* pale) {
    return dark ? lerpColor(t.surface, figure, 0.16) : QColor(pale);
  };
  const QColor balance = overdue ? QColor("#DC2626") : QColor("#EA580C");
  addCard("Loaded Opening", stats.openingAmount, countLine(stats.openingCount, "visible entries"), t.textPrimary,
          t.surface, QStringLiteral("loadedOpeningCard"));
  addCard("Loaded Added", stats.saleAmount, countLine(stats.saleCount, "visible entries"), QColor("#16A34A"),
          tint(QColor("#16A34A"), "#E8F7ED"), QStringLiteral("loadedAddedCard"));
  addCard("Loaded Paid", stats.paymentAmount, countLine(stats.paymentCount, "visible payments"), QColor("#2563EB"),
          tint(QColor("#2563EB"), "#EFF6FF"), QStringLiteral("loadedPaidCard"));
  // Comes from the customer and not from the entries, so it stays the same whatever the filters
  // hide or however few pages are loaded.
  addCard("Current Balance", c.dueAmount + c.overdueAmount, uiText(overdue ? "Overdue" : "Outstanding"), balance,
          tint(balance, overdue ? "#FEF2F2" : "#FFF7ED"), QStringLiteral("currentBalanceCard"));
  // Called once all the cards exist, because the captions can only be aligned against one another
  // as a group.
  alignStatCardCaptions(figureCards);
  cards->addStretch(1);
  figures->setWidget(figureRow);
  content_->addWidget(figures);

  auto* filters = new QHBoxLayout();
  filters->setSpacing(12);
  period_->setParent(page);
  type_->setParent(page);
  // Changing a widget's parent hides it in Qt, so the boxes must be shown explicitly even if they
  // were visible before.
  period_->show();
  type_->show();
  filters->addWidget(period_, 1);
  filters->addWidget(type_, 1);
  content_->addLayout(filters);

  auto* table = makeCustomerCard(page);
  table->setObjectName(QStringLiteral("ledgerTable"));
  auto* tableColumn = new QVBoxLayout(table);
  tableColumn->setContentsMargins(8, 8, 8, 8);
  tableColumn->setSpacing(0);
  auto* heading = new QHBoxLayout();
  heading->setContentsMargins(8, 4, 8, 8);
  const auto headingLabel = [&](const char* english, int stretch, Qt::Alignment align = Qt::AlignLeft) {
    auto* label = makeCustomerLabel(uiText(english), 12, 700, t.textSecondary, table);
    label->setAlignment(align | Qt::AlignVCenter);
    heading->addWidget(label, stretch);
  };
  headingLabel("Date", 3);
  headingLabel("Particulars", 4);
  headingLabel("Type", 2);
  headingLabel("Amount", 3, Qt::AlignRight);
  tableColumn->addLayout(heading);
  // Set before the loop below, since buildRow() uses it as the parent of each row.
  rowsHost_ = new QWidget(table);
  rowsHost_->setObjectName(QStringLiteral("ledgerRows"));
  auto* rows = new QVBoxLayout(rowsHost_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Empty here means that nothing passed the filters or that the history has no entries. In the
  // first case the footer can still offer older pages, which may hold a match.
  if (shown.empty()) {
    auto* none = makeCustomerLabel(uiText("No transactions found."), 14, 500, t.textSecondary, rowsHost_);
    none->setObjectName(QStringLiteral("noTransactionsText"));
    none->setAlignment(Qt::AlignCenter);
    none->setMinimumHeight(80);
    rows->addWidget(none);
  }
  for (const LedgerTransaction& e : shown) rows->addWidget(buildRow(e));
  tableColumn->addWidget(rowsHost_);
  content_->addWidget(table);

  // What more there is.
  auto* footerBox = new QVBoxLayout();
  // The order of the cases matters: a running load hides an earlier error, and an error hides the
  // plain load button, so its Retry takes that place. With no error, no further page and no
  // entries at all the footer stays empty, as the table already says so.
  if (h.isLoadingMore) {
    footerBox->addWidget(makeCustomerSpinner(page, 22), 0, Qt::AlignHCenter);
  } else if (h.error && !h.transactions.empty()) {
    error_ = makeCustomerLabel(AppUiCopy::errorMessage(h.error->code, h.error->message), 13, 500, QColor("#DC2626"), page);
    error_->setObjectName(QStringLiteral("ledgerFooterError"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    footerBox->addWidget(error_);
    // Uses retry() so that a failed older page is asked for again by its cursor and the entries
    // above it are kept.
    auto* retryButton = new AppButton(uiText("Retry"), [this] { retry(); }, CustomerIcons::refresh,
                                      AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, page);
    retryButton->setObjectName(QStringLiteral("footerRetryButton"));
    footerBox->addWidget(retryButton, 0, Qt::AlignHCenter);
  } else if (h.hasMore) {
    auto* more = new AppButton(uiText("Load older transactions"),
                               [this] { fireAndForget(history_->loadMore(), QStringLiteral("Older ledger page")); },
                               CustomerIcons::expandMore, AppButtonVariant::secondary, false, false, std::nullopt,
                               std::nullopt, page);
    more->setObjectName(QStringLiteral("loadOlderButton"));
    footerBox->addWidget(more, 0, Qt::AlignHCenter);
  } else if (!h.transactions.empty()) {
    footer_ = makeCustomerLabel(uiText("No older transactions."), 13, 500, t.textSecondary, page);
    footer_->setObjectName(QStringLiteral("noOlderText"));
    footerBox->addWidget(footer_, 0, Qt::AlignHCenter);
  }
  content_->addLayout(footerBox);
  content_->addStretch(1);
}

// Asks for confirmation, then reads the entries and writes the PDF, with the screen free to
// disappear at each co_await. After a wait, members are touched only once self has been tested.
QCoro::Task<void> KhataLedgerTransactionsScreen::exportStatement() {
  if (exporting_ || !customer_) co_return;
  QPointer<KhataLedgerTransactionsScreen> self(this);
  // The customer and both selections are copied before the question appears, so the statement
  // covers exactly the scope the question named, even if the list or the filters change meanwhile.
  const Customer customer = *customer_;
  const QString period = period_->currentData().toString();
  const QString type = type_->currentData().toString();
  std::vector<ConfirmationDialogAction<bool>> choices{{uiText("Cancel"), false, false, false, 0},
                                                      {uiText("Download PDF"), true, false, true, CustomerIcons::pictureAsPdf}};
  const std::pair<QString, QString> scope = statementScopeParts(period, type);
  const QString message = uiText("Generate a PDF ledger statement for ") + customer.name + uiText(" using ") +
                          uiText(scope.first) + uiText(" and ") + uiText(scope.second) + QLatin1Char('?');
  auto asking = showConfirmationActionDialog<bool>(this, uiText("Export Statement"), message, choices,
                                                   CustomerIcons::pictureAsPdf);
  const std::optional<bool> answer = co_await asking;
  // Besides a closed screen, a dismissed dialog and "Cancel", this tests exporting_ again: the
  // flag is still false while the question is open, so another export may have started in that
  // time.
  if (!self || !answer || !*answer || exporting_) co_return;

  // From here until the reset near the end a second call returns at once. The flag, not the
  // button, is what prevents two exports, because the button may be rebuilt in between.
  exporting_ = true;
  // statement_ may have become null during the wait, if the page was rebuilt as a spinner or a
  // load error.
  if (statement_) statement_->setEnabled(false);
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, false);
  // Escape must not close the progress overlay, since closing it would not stop the export; it is
  // ended by finish() below.
  overlay->setEscapeDismisses(false);
  auto* progress = new QFrame();
  progress->setObjectName(QStringLiteral("statementProgress"));
  progress->setStyleSheet(QStringLiteral("QFrame#statementProgress { background:%1; border-radius:16px; }")
                              .arg(appThemeTokens().surface.name()));
  auto* row = new QHBoxLayout(progress);
  row->setContentsMargins(24, 20, 24, 20);
  row->addWidget(makeCustomerSpinner(progress, 24));
  row->addWidget(makeCustomerLabel(uiText("Preparing full ledger statement..."), 14, 500, appThemeTokens().textPrimary,
                                   progress));
  overlay->setSurface(progress);
  overlay->open();
  // The overlay may be destroyed before the export ends, for instance together with the screen,
  // and this pointer then reads as null.
  QPointer<ModalOverlay> dialog(overlay);

  // Stays empty if anything in the block below throws, and that alone decides between the two
  // messages at the end.
  std::optional<QString> saved;
  try {
    // Both services are fetched before the first wait in this block. After it container_ may no
    // longer be reachable through this object, so the rest of the block works with local variables
    // only.
    auto repository = container_.read(customerRepositoryProvider);
    auto exporter = container_.read(ledgerStatementExportServiceProvider);
    auto reading = repository->getCustomerTransactionsForStatement(customer.customerId,
                                                                   statementQuery(period, type, nowUtc()));
    // This is the repository's answer for the chosen scope, not the entries on the page, so the
    // statement does not depend on how many older pages have been loaded.
    std::vector<LedgerTransaction> entries = co_await reading;
    auto writing = exporter->exportPdf(customer, std::move(entries));
    saved = co_await writing;
  } catch (...) {
    // The cause is not shown; the sentence below says what happened.
  }
  // Comes before the test of self and is reached after success and failure alike, so the overlay
  // is closed whichever way the export went.
  if (dialog) dialog->finish(0);
  if (!self) co_return;
  exporting_ = false;
  // The button may be another one than the one disabled above, or absent if the page now shows a
  // spinner or an error. In the latter case the next rebuild creates it enabled, as exporting_ is
  // already false.
  if (statement_) statement_->setEnabled(true);
  if (saved) {
    showSnackBar(this, uiText("Statement saved to ") + *saved, QColor("#16A34A"));
  } else {
    showSnackBar(this, uiText("Could not save statement PDF. Please try again."), QColor("#DC2626"));
  }
}

}  // namespace zk
