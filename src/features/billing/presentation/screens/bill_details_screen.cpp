/*
 * Shows one invoice with its status, template, receipt card and action buttons, and redraws the
 * whole page from provider states whenever the bill, profile, settings, flags, products or running
 * action changes. The buttons mostly start operations on the shared action controller and do not
 * wait for a result; progress, errors, files, deletion and payment come back as published states,
 * which onActionState compares with the one before. A timer redraws the page when the delete
 * window closes. Coroutines that touch the screen after a suspension check an AsyncGuard first,
 * since the reader may have left meanwhile.
 */
#include "features/billing/presentation/screens/bill_details_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/app_control/app_control_providers.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/localization/app_ui_copy.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/permissions/permission_service.h"
#include "core/providers/service_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/billing/data/services/invoice_file_name.h"
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/billing/domain/services/invoice_delete_policy.h"
#include "features/billing/presentation/providers/bill_share_provider.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "features/billing/presentation/widgets/bill_payment_entry.h"
#include "features/billing/presentation/widgets/bill_receipt_card.h"
#include "features/billing/presentation/widgets/invoice_options_sheet.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/private_files.h"

namespace zk {

namespace {

// Thirty minutes in microseconds, the same span the refusal text in confirmDelete names. It only
// times the redraw; whether an invoice may be deleted is decided by InvoiceDeletePolicy, so the
// two must agree for the button to vanish on time.
constexpr std::int64_t kDeleteWindowMicros = 1800LL * 1'000'000LL;

// No type and finalize both end in the default blue. buildActions does not rely on that default
// for its untyped entry, which takes the theme's primary color instead.
QColor detailsActionColor(std::optional<BillingActionType> type) {
  if (!type) return QColor("#0038FF");
  switch (*type) {
    case BillingActionType::sharePdf:
    case BillingActionType::recordPayment:
      return QColor("#16A34A");
    case BillingActionType::sharePdfToWhatsApp:
      return QColor("#25D366");
    case BillingActionType::generatePdf:
    case BillingActionType::openPdf:
      return QColor("#2563EB");
    case BillingActionType::printBill:
      return QColor("#F97316");
    case BillingActionType::deleteBill:
      return QColor("#DC2626");
    case BillingActionType::saveThermalPdf:
      return QColor("#8B5CF6");
    case BillingActionType::finalize:
      break;
  }
  return QColor("#0038FF");
}

// Puts a rebuilt page back where the reader was: the range of a fresh scroll area is empty until
// its content is laid out, so the offset is set as the range grows to it, and forgotten once the
// reader moves the page.
void restoreScrollOffset(QScrollArea* scroll, int offset) {
  QScrollBar* bar = scroll->verticalScrollBar();
  // The range already reaches the offset, so there is nothing to wait for and no connection is
  // made.
  if (bar->maximum() >= offset) {
    bar->setValue(offset);
    return;
  }
  // Each of the two handlers has to end both connections, and a handle exists only once connect
  // has returned, so the handles live in shared storage that both lambdas hold.
  auto grown = std::make_shared<QMetaObject::Connection>();
  auto moved = std::make_shared<QMetaObject::Connection>();
  *grown = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset, grown, moved](int, int maximum) {
    // With an offset of 600 and a range growing to 400 and then 900, the page is first put at 400
    // and the handler stays connected, then it is put at 600 and both connections end.
    bar->setValue(std::min(offset, maximum));
    if (maximum < offset) return;
    QObject::disconnect(*grown);
    QObject::disconnect(*moved);
  });
  *moved = QObject::connect(bar, &QScrollBar::actionTriggered, bar, [grown, moved](int) {
    // The signal comes from the reader's scroll actions and not from setValue, so the restoring
    // steps above do not cancel themselves.
    QObject::disconnect(*grown);
    QObject::disconnect(*moved);
  });
}

struct DetailsInputs {
  std::optional<BusinessProfile> profile;
  std::optional<InvoiceSettings> settings;
  QHash<QString, Product> products;
};

}  // namespace

// The subscriptions come before the first rebuild, which then draws from whatever the providers
// hold at that moment. A null clock means the default one.
BillDetailsScreen::BillDetailsScreen(ProviderContainer& container, QString billId, Clock* clock, QWidget* parent)
    : QWidget(parent), container_(container), billId_(std::move(billId)), clock_(clock) {
  setObjectName(QStringLiteral("billDetailsScreen"));
  actions_ = container_.read(billingActionProvider);
  // Seeds the comparison in onActionState: an error, file or payment that the controller already
  // held when this screen opened does not count as news.
  lastAction_ = actions_->state();
  (new BackPressScope(RouteConstants::billing, this))->hide();
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);

  // The delivered value is ignored because rebuild reads every state afresh, so one handler serves
  // providers of different types.
  const auto redraw = [this](const auto&) { rebuild(); };
  container_.listen(billWatchProvider(billId_), this, redraw);
  container_.listen(billingBusinessProfileProvider, this, redraw);
  container_.listen(billingInvoiceSettingsProvider, this, redraw);
  container_.listen(featureFlagsProvider, this, redraw);
  try {
    container_.listen(inventoryRealtimeProvider, this, redraw);
  } catch (...) {
    // Without products the rows show the shop icon and no SKU.
  }
  // One state has two uses: onActionState reports what is new in it, and rebuild then redraws the
  // buttons as busy or idle.
  container_.listen(billingActionProvider, this, [this](const BillingActionState& state) {
    onActionState(state);
    rebuild();
  });
  rebuild();
}

BillDetailsScreen::~BillDetailsScreen() { deleteTimer_.cancel(); }

// The timer in scheduleDeleteWindowRefresh picks its clock in the same way, so the waiting time
// and the delete check are measured on one clock, also when a test passes its own.
DateTime BillDetailsScreen::now() const {
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

// Replaces the page widget as a whole, so pointers into the old page must not be kept across a
// call. The states are tried in order: loading, error, no such bill, bill.
void BillDetailsScreen::rebuild() {
  // Every change of the bill or of a running action rebuilds the page; the reader stays where
  // they were (a sheet opening over the page must not send it to the top).
  int offset = 0;
  if (content_) {
    if (auto* scroll = content_->findChild<QScrollArea*>(QStringLiteral("billDetailsScroll")))
      offset = scroll->verticalScrollBar()->value();
    root_->removeWidget(content_);
    // Deletion waits for the event loop because a rebuild can be caused by a click on a button
    // inside this very page; deleting at once could destroy the button while its signal is still
    // being handled.
    content_->deleteLater();
    content_ = nullptr;
  }
  // The card belongs to the page just dropped. Only buildBody sets it again, so while a shimmer or
  // an error is shown, sharing as an image reports a failure and does not use a deleted widget.
  receipt_ = nullptr;
  const AsyncValue<std::optional<Bill>> value = container_.read(billWatchProvider(billId_))->state();
  QWidget* next = nullptr;
  if (value.isLoading()) {
    next = new PageLoadingShimmer(180, 260, 4, this);
    next->setObjectName(QStringLiteral("billDetailsShimmer"));
  } else if (value.hasError()) {
    next = new AppErrorView(ErrorHandler::handle(value.error()).message, {}, this);
  } else if (!value.valueOrNull()->has_value()) {
    // Only a bill that does not exist clears bill_; while loading or after an error it keeps the
    // last bill shown. Without a bill there is no delete window left to wait for.
    bill_.reset();
    deleteTimer_.cancel();
    next = new InvoiceUnavailableView([this] { RouteBackSource::goWithSource(this, RouteConstants::billing); }, this);
  } else {
    bill_ = **value.valueOrNull();
    scheduleDeleteWindowRefresh(*bill_);
    next = buildBody(*bill_);
  }
  content_ = next;
  root_->addWidget(next);
  if (offset > 0)
    if (auto* scroll = next->findChild<QScrollArea*>(QStringLiteral("billDetailsScroll")))
      restoreScrollOffset(scroll, offset);
}

// Works with two forms of the bill: the recalculated copy feeds what is displayed, while the
// delete check, the action list and the deletion get the bill as it was watched.
QWidget* BillDetailsScreen::buildBody(const Bill& watched) {
  const Bill bill = watched.recalculated();
  const bool canDelete = InvoiceDeletePolicy::canDelete(watched, now());
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("billDetailsScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 24);
  column->setSpacing(16);
  column->addWidget(buildHeader(watched, bill, canDelete, page));
  column->addWidget(buildTemplateCard(bill, page));

  BillReceiptData data = BillReceiptData::fromProviders(container_, bill);
  BillReceiptOptions options;
  options.qrTappable = true;
  // Remembered beyond this method because shareInvoiceAsImage renders this same widget, so the
  // shared image is taken from the card on the page.
  receipt_ = new BillReceiptCard(std::move(data), options, container_.read(networkImageCacheProvider), page);
  column->addWidget(receipt_);
  column->addWidget(buildActions(watched, page));
  column->addStretch(1);
  scroll->setWidget(page);

  ResponsiveScaffoldOptions scaffoldOptions;
  scaffoldOptions.maxContentWidth = 960;
  scaffoldOptions.constrainContent = true;
  scaffoldOptions.backgroundColor = appThemeTokens().background;
  return new ResponsiveScaffold(scroll, scaffoldOptions, this);
}

QWidget* BillDetailsScreen::buildHeader(const Bill& watched, const Bill& bill, bool canDelete, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const BillingActionState action = actions_->state();
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  // The comparison ignores case, and both spellings of a partial payment give the same chip. A
  // status that matches none of them, an empty one included, is shown as unpaid.
  const QString status = bill.paymentStatus.toLower();
  QString chipText = QStringLiteral("Unpaid");
  QColor fg("#C62828"), bg("#FFEBEE");
  if (status == QLatin1String("paid")) {
    chipText = QStringLiteral("Paid");
    fg = QColor("#2E7D32");
    bg = QColor("#E8F5E9");
  } else if (status == QLatin1String("partial") || status == QLatin1String("partially_paid")) {
    chipText = QStringLiteral("Partially Paid");
    fg = QColor("#F57C00");
    bg = QColor("#FFF3E0");
  }
  auto* chip = makeBillLabel(uiText(chipText), 12, 700, fg, box);
  chip->setObjectName(QStringLiteral("billStatusChip"));
  chip->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:10px; padding:3px 10px;")
                          .arg(fg.name(), bg.name()));
  left->addWidget(chip, 0, Qt::AlignLeft);
  auto* title = makeBillLabel(uiText("Invoice ") + bill_receipt::displayNumber(bill), 22, 800, t.textPrimary, box);
  title->setObjectName(QStringLiteral("billDetailsTitle"));
  left->addWidget(title);
  // dateText takes the receipt's data type, so a partial one is filled with just the bill and the
  // settings. The settings are empty until their provider has loaded, and the redraw on their
  // arrival corrects the header.
  BillReceiptData texts;
  texts.bill = bill;
  texts.settings = loadedProviderValue(container_.read(billingInvoiceSettingsProvider)->state());
  left->addWidget(makeBillLabel(bill_receipt::dateText(texts) + QStringLiteral(" • ") + bill_receipt::timeText(bill), 13,
                                400, t.textSecondary, box));
  row->addLayout(left, 1);

  // Outside the delete window the button is left out, not greyed. Inside it, a running action of
  // any type disables it.
  if (canDelete) {
    auto* remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("billDeleteButton"));
    remove->setFixedSize(40, 40);
    remove->setEnabled(!action.isBusy);
    remove->setIcon(materialIcon(MaterialIcons::deleteIcon, 20, t.error));
    remove->setToolTip(uiText("Delete invoice"));
    remove->setStyleSheet(QStringLiteral("QToolButton { border:1px solid %1; border-radius:8px; }").arg(t.border.name()));
    if (action.activeAction == BillingActionType::deleteBill) remove->setText(QStringLiteral("…"));
    // The handler owns a copy of the bill, because the page and its locals are gone or replaced by
    // the time of a click. confirmDelete checks the window again at that moment.
    connect(remove, &QToolButton::clicked, this,
            [this, watched] { fireAndForget(confirmDelete(watched), QStringLiteral("Delete invoice")); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
  }
  const bool printing = action.activeAction == BillingActionType::printBill;
  auto* print = new AppButton(uiText(printing ? "Preparing Print" : "Print"),
                              [this] { fireAndForget(showPrintSheet(), QStringLiteral("Print sheet")); },
                              MaterialIcons::print, AppButtonVariant::primary, printing, false, std::nullopt,
                              std::nullopt, box);
  print->setObjectName(QStringLiteral("billPrintButton"));
  print->setEnabled(!action.isBusy);
  row->addWidget(print, 0, Qt::AlignVCenter);
  return box;
}

QWidget* BillDetailsScreen::buildTemplateCard(const Bill& bill, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const bool enabled = container_.read(featureFlagsProvider).invoiceTemplatesEnabled;
  // Until the settings have loaded, default settings stand in, so the name shown can change with
  // the redraw that follows.
  const InvoiceSettings settings =
      loadedProviderValue(container_.read(billingInvoiceSettingsProvider)->state()).value_or(InvoiceSettings{});
  // The screens name the template the PDF is rendered with.
  const QString id = InvoicePdfServiceImpl::effectiveTemplateId(bill, settings, enabled);
  auto* card = makeBillCard(parent);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->addWidget(makeBillIcon(MaterialIcons::description, 22, t.primary, card));
  auto* texts = new QVBoxLayout;
  auto* title = makeBillLabel(uiText("Invoice template used: ") + InvoiceTemplateRegistry::getById(id).name(), 14,
                              700, t.textPrimary, card);
  title->setObjectName(QStringLiteral("billTemplateName"));
  texts->addWidget(title);
  // The order matters: with templates switched off, even an invoice that has its own template id
  // shows the first text. An id made only of spaces counts as none and gives the last one.
  const QString subtitle = !enabled ? QStringLiteral("Using default template while templates are disabled")
                           : !bill.invoiceTemplateId.value_or(QString()).trimmed().isEmpty()
                               ? QStringLiteral("Saved with this invoice")
                               : QStringLiteral("Using current invoice setting");
  texts->addWidget(makeBillLabel(uiText(subtitle), 12, 400, t.textSecondary, card));
  row->addLayout(texts, 1);
  if (enabled) {
    auto* templates = new AppButton(uiText("Templates"),
                                    [this] { RouteBackSource::pushWithSource(this, RouteConstants::templates); },
                                    MaterialIcons::tune, AppButtonVariant::text, false, false, std::nullopt,
                                    std::nullopt, card);
    templates->setObjectName(QStringLiteral("billTemplatesButton"));
    row->addWidget(templates);
  }
  return card;
}

// Builds a table of entries first and then turns it into buttons in one loop, so that the busy and
// color rules hold alike for each. A draft gets Edit and a finalized bill with an amount due gets
// Record Payment; no bill gets both.
QWidget* BillDetailsScreen::buildActions(const Bill& watched, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const BillingActionState action = actions_->state();
  struct Entry {
    const char* label;
    const char* busyLabel;
    // Empty for an entry that only navigates and so has no controller action that could be
    // running.
    std::optional<BillingActionType> type;
    char16_t icon;
    QString name;
    std::function<void()> run;
  };
  const QString id = watched.billId;
  std::vector<Entry> entries = {
      {"Share Invoice", "Sharing...", BillingActionType::sharePdf, MaterialIcons::share, "billShareButton",
       [this] { fireAndForget(showShareOptions(), QStringLiteral("Share options")); }},
      {"Download A4 PDF", "Downloading...", BillingActionType::generatePdf, MaterialIcons::download,
       "billDownloadButton", [this, id] { fireAndForget(actions_->generatePdf(id), QStringLiteral("Generate PDF")); }},
      {"Thermal PDF", "Saving...", BillingActionType::saveThermalPdf, MaterialIcons::receipt, "billThermalPdfButton",
       [this, id] {
         // Set before the call, since the controller may publish a state before it returns. The
         // controller is shared, and this flag tells a receipt asked for here from one made for
         // another caller.
         thermalRequested_ = true;
         fireAndForget(actions_->saveThermalPdf(id, false), QStringLiteral("Thermal PDF"));
       }},
  };
  if (watched.isDraft()) {
    entries.push_back({"Edit Invoice", "Please wait...", std::nullopt, MaterialIcons::edit, "billEditButton", [this, id] {
                         RouteBackSource::pushWithSource(this, RouteConstants::createBill + QStringLiteral("?draftId=") + id);
                       }});
  }
  if (!watched.isDraft() && watched.dueAmount > 0) {
    entries.push_back({"Record Payment", "Recording...", BillingActionType::recordPayment, MaterialIcons::payments,
                       "billRecordPaymentButton", [this, watched] { openRecordPaymentForBill(this, container_, watched); }});
  }
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("billActionButtons"));
  auto* flow = new QHBoxLayout(box);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacing(8);
  for (const Entry& e : entries) {
    // The test for a type comes first because, while nothing runs, an empty active action would
    // equal the empty type of Edit, and that button would show its busy label.
    const bool active = e.type && action.activeAction == e.type;
    // While one action runs, its own button keeps its color and the others turn grey; when idle,
    // each has its own color.
    const QColor color = action.isBusy && !active ? t.textSecondary : (e.type ? detailsActionColor(e.type) : t.primary);
    auto* button = new AppButton(uiText(active ? e.busyLabel : e.label), e.run, e.icon, AppButtonVariant::secondary,
                                 active, false, std::nullopt, color, box);
    button->setObjectName(e.name);
    button->setEnabled(!action.isBusy);
    flow->addWidget(button);
  }
  flow->addStretch(1);
  return box;
}

// Runs on each rebuild that has a bill. It keeps at most one timer, and when that fires the
// rebuild finds the window closed, leaves out the delete button and clears the schedule here.
void BillDetailsScreen::scheduleDeleteWindowRefresh(const Bill& bill) {
  if (!InvoiceDeletePolicy::canDelete(bill, now())) {
    deleteTimer_.cancel();
    scheduledBillId_.reset();
    scheduledExpiry_.reset();
    return;
  }
  const DateTime expiry = bill.createdAt.toUtc().addMicroseconds(kDeleteWindowMicros);
  // Rebuilds are frequent, so a timer already running for the same bill and expiry is kept. A
  // timer that has fired is not active, so if the bill can still be deleted then, a new one is
  // set.
  if (scheduledBillId_ == bill.billId && scheduledExpiry_ == expiry && deleteTimer_.isActive()) return;
  scheduledBillId_ = bill.billId;
  scheduledExpiry_ = expiry;
  const std::int64_t waitMicros = expiry.microsecondsSinceEpoch() - now().microsecondsSinceEpoch();
  // The division drops up to 999 microseconds, and the 50 milliseconds more than make up for it,
  // so the redraw falls after the expiry. Created at 10:00:00 and seen at 10:20:00, a bill gives
  // 600,000 + 50 = 600,050 ms. An expiry already past gives a wait of zero or a little above.
  const auto wait = std::chrono::milliseconds(std::max<std::int64_t>(0, waitMicros / 1000 + 50));
  Clock& clock = clock_ ? *clock_ : defaultClock();
  QPointer<BillDetailsScreen> self(this);
  deleteTimer_ = clock.singleShot(wait, [self] {
    // Queued so that the rebuild, which may cancel or replace this timer, does not run inside the
    // timer's own callback. The screen can be gone at either step, hence the guarded pointer.
    if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
  });
}

// Tells a working copy from a file already saved for the user, which decides between the sheet and
// a plain message in onActionState.
bool BillDetailsScreen::isTemporaryPath(const QString& path) {
  const QString root = QDir::cleanPath(AppCacheCleanupService().managedTemporaryFolder());
  const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The added slash limits the match to files inside the folder: with a root of /a/tmp,
  // /a/tmp/x.pdf matches and /a/tmp2/x.pdf does not.
  return cleaned.startsWith(root + QLatin1Char('/'));
}

// An invoice number may hold characters such as a slash that would change the path, so each one
// outside letters, digits, dot, underscore and hyphen becomes an underscore: INV/24 7 gives
// Invoice_INV_24_7.png. Letters of other scripts stay.
QString BillDetailsScreen::imageFileName(const Bill& bill) {
  QString stem = bill.invoiceNumber ? *bill.invoiceNumber : bill.billId;
  for (QChar& c : stem) {
    if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))) {
      c = QLatin1Char('_');
    }
  }
  return QStringLiteral("Invoice_") + stem + QStringLiteral(".png");
}

// States are snapshots that repeat old results, so each result is reported only when it differs
// from the previous state. lastAction_ is replaced before anything is shown, so a state published
// during the handling is compared with this one.
void BillDetailsScreen::onActionState(const BillingActionState& state) {
  const BillingActionState previous = lastAction_;
  lastAction_ = state;
  // The change of isBusy counts as news too: when a retry fails with the same words, the step from
  // busy to idle still shows the message. An error that arrives during a running action waits for
  // that step.
  if (state.error && (!previous.error || previous.error->message != state.error->message ||
                      previous.isBusy != state.isBusy)) {
    if (!state.isBusy) {
      showSnackBar(this, AppUiCopy::errorMessage(state.error->code, state.error->message), appThemeTokens().error);
    }
  }
  const bool thermal = state.activeAction == BillingActionType::saveThermalPdf;
  // A receipt made under the thermal action is passed over unless it was asked for on this screen.
  // A file equal to the previous state's is not announced again.
  if (state.generatedFile && (!thermal || thermalRequested_) && state.generatedFile != previous.generatedFile) {
    if (thermal) thermalRequested_ = false;
    const QString file = *state.generatedFile;
    if (isTemporaryPath(file)) {
      fireAndForget(showPdfReady(file), QStringLiteral("PDF ready"));
    } else {
      showSnackBar(this, uiText("Invoice saved to ") + file, appThemeTokens().success);
    }
  }
  if (state.deletedBillId == billId_ && previous.deletedBillId != billId_) {
    // Invalidated before the navigation, so that the billing route does not start from a state
    // that still contains the deleted invoice.
    container_.invalidate(billingControllerProvider);
    showSnackBar(this, uiText("Invoice deleted and stock restored."), appThemeTokens().success);
    RouteBackSource::goWithSource(this, RouteConstants::billing);
  }
  // Unlike a deletion, a payment leaves the reader on this page; the changed bill arrives through
  // the bill's own subscription.
  if (state.paymentRecordedBillId == billId_ && previous.paymentRecordedBillId != billId_) {
    container_.invalidate(billingControllerProvider);
    showSnackBar(this, uiText("Payment recorded."), appThemeTokens().success);
  }
  // A request ends with its action, even one that failed or gave no file; otherwise it would claim
  // a later receipt made for another caller. The file check above reads the flag and so has to
  // come first.
  if (!state.isBusy) thermalRequested_ = false;
}

// Takes the bill by value because the coroutine outlives the click, and the button holding the
// caller's copy may be replaced while the dialog is open.
QCoro::Task<void> BillDetailsScreen::confirmDelete(Bill bill) {
  const AsyncGuard guard(this);
  // The button may still be on the page at the moment the window closes, so the policy is asked
  // again before the question is put.
  if (!InvoiceDeletePolicy::canDelete(bill, now())) {
    showSnackBar(this, uiText("Invoices can only be deleted within 30 minutes of creation."), appThemeTokens().error);
    co_return;
  }
  const QString message = uiText("Invoice ") + bill.invoiceNumber.value_or(bill.billId) +
                          uiText(" will be removed from reports, stock will be restored, and the invoice number will "
                                 "not be reused.");
  const bool yes = co_await showConfirmationDialog(this, uiText("Delete invoice?"), message, uiText("Delete Invoice"),
                                                   uiText("Cancel"), true);
  if (!guard || !yes) co_return;
  // From here on only this local copy is used, so the screen may close while the deletion runs.
  // Success and failure are reported by onActionState, not here.
  auto actions = actions_;
  co_await actions->deleteFinalizedBill(bill.billId);
}

// The preview is a separate route, while Print is a controller action whose progress shows on the
// header button and whose failure arrives in onActionState.
QCoro::Task<void> BillDetailsScreen::showPrintSheet() {
  const AsyncGuard guard(this);
  const QString id = billId_;
  std::vector<InvoiceOptionItem> items;
  items.push_back({QStringLiteral("Thermal Print Preview"), QStringLiteral("Preview and format for thermal receipt"),
                   MaterialIcons::receipt, QColor("#FF9800"), [this, id] {
                     RouteBackSource::pushWithSource(this, RouteConstants::thermalPrintPreviewLocation(id));
                   }});
  items.push_back({QStringLiteral("Print"), QStringLiteral("Print A4 invoice template"), MaterialIcons::print,
                   QColor("#F97316"), [this, id] { fireAndForget(actions_->printBill(id), QStringLiteral("Print")); }});
  co_await InvoiceOptionsSheet::show(this, std::move(items), QStringLiteral("Print Invoice"));
}

// The two choices report differently: the PDF goes through the controller and makes the page busy,
// while the image is produced on this screen, which shows its failure itself.
QCoro::Task<void> BillDetailsScreen::showShareOptions() {
  const QString id = billId_;
  std::vector<InvoiceOptionItem> items;
  items.push_back({QStringLiteral("Share as PDF"), QStringLiteral("Share invoice document in PDF format"),
                   MaterialIcons::pictureAsPdf, QColor("#2563EB"),
                   [this, id] { fireAndForget(actions_->sharePdf(id), QStringLiteral("Share PDF")); }});
  items.push_back({QStringLiteral("Share as Image"), QStringLiteral("Share invoice page as an image file"),
                   MaterialIcons::image, QColor("#16A34A"),
                   [this] { fireAndForget(shareInvoiceAsImage(), QStringLiteral("Share image")); }});
  co_await InvoiceOptionsSheet::show(this, std::move(items), QStringLiteral("Share Invoice"));
}

// Reached for files in the managed temporary folder, which the user does not have in downloads
// yet; both choices keep their own copy of the path because they run after this call's arguments
// may be gone.
QCoro::Task<void> BillDetailsScreen::showPdfReady(QString file) {
  std::vector<InvoiceOptionItem> items;
  items.push_back({QStringLiteral("Open PDF"), QStringLiteral("Open PDF file using device default reader"),
                   MaterialIcons::pictureAsPdf, QColor("#2563EB"), [this, file] {
                     // Opening is not an action of the controller; its failure is shown here.
                     try {
                       actions_->openPdfFile(file);
                     } catch (...) {
                       const Failure failure = ErrorHandler::handle(std::current_exception());
                       showSnackBar(this, AppUiCopy::errorMessage(failure.code, failure.message), appThemeTokens().error);
                     }
                   }});
  items.push_back({QStringLiteral("Save to Device"), QStringLiteral("Save PDF copy to your local device downloads folder"),
                   MaterialIcons::download, QColor("#16A34A"),
                   [this, file] { fireAndForget(savePdfToDevice(file), QStringLiteral("Save PDF")); }});
  co_await InvoiceOptionsSheet::show(this, std::move(items), QStringLiteral("PDF Document Ready"));
}

// Goes through permission, a check for an existing file and a question before saving, and stops at
// the first refusal. The guard is tested after each wait because the next step uses the screen.
QCoro::Task<void> BillDetailsScreen::savePdfToDevice(QString file) {
  const AsyncGuard guard(this);
  auto permissions = container_.read(permissionControllerProvider);
  const PermissionStatus status = co_await permissions->requestLegacyStorage();
  if (!guard) co_return;
  if (status != PermissionStatus::granted && status != PermissionStatus::limited) {
    std::optional<SnackBarAction> action;
    // After a permanent refusal the system no longer asks, so the message offers the settings
    // instead. The button's handler holds the permission controller and not the screen.
    if (status == PermissionStatus::permanentlyDenied) {
      action = SnackBarAction{uiText("Settings"),
                              [permissions] { fireAndForget(permissions->openSettings(), QStringLiteral("Settings")); }};
    }
    showSnackBar(this, uiText("Storage access is needed to save invoices on this Android version."),
                 appThemeTokens().error, action);
    co_return;
  }
  auto actions = actions_;
  // A thermal receipt is saved under a name of its own, so only a saved receipt is replaced by it.
  const bool thermal = bill_ && invoicePdfKindOf(*bill_, file) == InvoicePdfKind::thermalReceipt;
  QCoro::Task<bool> check = thermal ? actions->checkThermalPdfExists(billId_) : actions->checkPdfExists(billId_);
  const bool exists = co_await check;
  if (!guard) co_return;
  if (exists) {
    const bool replace = co_await showConfirmationDialog(
        this, uiText("Replace existing file?"),
        uiText("An invoice for this bill is already saved in downloads. Do you want to replace it with the new version?"),
        uiText("Replace"), uiText("Cancel"));
    if (!guard || !replace) co_return;
  }
  // Not awaited: the controller publishes the outcome, and a failure is shown by onActionState
  // like that of other actions.
  fireAndForget(actions->saveTempPdf(billId_, file), QStringLiteral("Save PDF"));
}

// Failures from rendering, writing and sharing are gathered as text and shown in one place at the
// end. A successful share shows no message.
QCoro::Task<void> BillDetailsScreen::shareInvoiceAsImage() {
  const AsyncGuard guard(this);
  QString failure;
  QString path;
  QString text;
  try {
    // Nothing suspends between this check and the rendering, so a rebuild cannot replace the card
    // in between.
    if (!receipt_ || !bill_) throw AppException(QStringLiteral("Could not find invoice card to capture."), QStringLiteral("share-image"));
    const QByteArray png = receipt_->renderPng(3.0);
    if (png.isEmpty()) throw AppException(QStringLiteral("Failed to generate image bytes."), QStringLiteral("share-image"));
    const QString folder = container_.read(appCacheCleanupServiceProvider)->managedTemporaryFolder();
    path = QDir(folder).filePath(imageFileName(*bill_));
    // The folder is tested first, so with an empty one nothing is written to a path relative to
    // the working directory. writePrivateFile returns a text that is empty on success.
    if (folder.isEmpty() || !writePrivateFile(path, png).isEmpty()) {
      throw AppException(QStringLiteral("Could not write ") + path, QStringLiteral("share-image"));
    }
    text = QStringLiteral("Invoice: ") + bill_->invoiceNumber.value_or(bill_->billId);
  } catch (const AppException& e) {
    failure = QStringLiteral("Exception: ") + e.message();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // Sharing starts only when the image has been written. The service is held in a local variable,
  // so the wait does not depend on the screen.
  if (failure.isEmpty()) {
    auto share = container_.read(billShareServiceProvider);
    try {
      co_await share->shareFile(path, text, QStringLiteral("image/png"));
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
  }
  // The share sheet can outlast the screen; a failure that comes after the screen has closed is
  // dropped, as there is no page left to show it on.
  if (guard && !failure.isEmpty()) {
    showSnackBar(this, uiText("Error sharing image: ") + failure, appThemeTokens().error);
  }
}

}  // namespace zk
