/*
 * Shows one bill before it is finalised, as a receipt card or as the rendered PDF of its template,
 * and starts the finalise, print and open actions. Provider changes cause a full rebuild: the old
 * content is dropped and a new widget tree is made from what the container holds at that moment.
 * The PDF comes later, when a coroutine fills a placeholder in the template panel, provided the
 * placeholder and its render number are still current. Results of actions arrive through the
 * action controller's state, which is compared with the last one seen so that a result is handled
 * once.
 */
#include "features/billing/presentation/screens/bill_preview_screen.h"
#include "core/widgets/layout_clearing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/analytics/analytics_providers.h"
#include "core/app_control/app_control_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/localization/app_ui_copy.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/service_providers.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/billing/data/services/invoice_pdf_service_provider.h"
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "features/billing/presentation/widgets/bill_receipt_card.h"
#include "features/billing/presentation/widgets/invoice_options_sheet.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/settings/domain/providers/appearance_provider.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/modules/module_loader.h"
#include "platform/pdf_view/pdf_pages_view.h"

namespace zk {

namespace {

const QColor kPreviewOrange("#F57C00");

// Returns a wrapped warning text in a tinted frame. The stylesheet selects the frame by object
// name because QLabel derives from QFrame, so a bare QFrame rule would draw a second border around
// the text.
QWidget* previewWarning(const QString& text, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("previewWarning"));
  box->setStyleSheet(QStringLiteral("QFrame#previewWarning { background:%1; border:1px solid %2; border-radius:10px; }")
                         .arg(withOpacity(kPreviewOrange, 0.08).name(QColor::HexArgb),
                              withOpacity(kPreviewOrange, 0.4).name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  auto* label = makeBillLabel(text, 13, 600, kPreviewOrange, box);
  label->setObjectName(QStringLiteral("previewWarningText"));
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return box;
}

}  // namespace

BillPreviewScreen::BillPreviewScreen(ProviderContainer& container, QString billId, QWidget* parent)
    : QWidget(parent), container_(container), billId_(std::move(billId)) {
  setObjectName(QStringLiteral("billPreviewScreen"));
  actions_ = container_.read(billingActionProvider);
  // Starting from the controller's current state keeps an error or a finalised bill left from
  // earlier work from being taken as news by onActionState().
  lastAction_ = actions_->state();
  (new BackPressScope(RouteConstants::billing, this))->hide();
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  // Generic, because the providers hand their listeners different types. The value is ignored, and
  // rebuild() reads what it needs from the container.
  const auto redraw = [this](const auto&) { rebuild(); };
  container_.listen(billDetailsProvider(billId_), this, redraw);
  container_.listen(billingBusinessProfileProvider, this, redraw);
  container_.listen(billingInvoiceSettingsProvider, this, redraw);
  container_.listen(featureFlagsProvider, this, redraw);
  // Clearing initialTab_ makes the rebuild pick the tab from the setting again, so a change in
  // appearance replaces the tab the user had chosen.
  container_.listen(appearanceSettingsProvider, this, [this](const AppearanceSettings&) {
    initialTab_.reset();
    rebuild();
  });
  // Should listening throw, the screen still opens and only misses these redraws. A throw from the
  // first call also skips the second.
  try {
    container_.listen(connectivityProvider, this, redraw);
    container_.listen(inventoryRealtimeProvider, this, redraw);
  } catch (...) {
  }
  // The state is handled before the redraw, so a newly finalised bill starts its invalidations and
  // navigation first. The rebuild then applies the new busy flag to the buttons.
  container_.listen(billingActionProvider, this, [this](const BillingActionState& state) {
    onActionState(state);
    rebuild();
  });
  rebuild();
}

// initialTab_ is already filled when a tab is clicked, so rebuild() leaves the choice alone.
// Choosing the template tab, even when it is already shown, starts a new PDF render.
void BillPreviewScreen::selectTab(int tab) {
  tab_ = tab;
  rebuild();
}

void BillPreviewScreen::rebuild() {
  if (content_) {
    root_->removeWidget(content_);
    // Uses deleteLater and not delete, because the call may come from a click on a tab inside
    // content_, and that button must live until its signal has been delivered.
    content_->deleteLater();
    content_ = nullptr;
  }
  // Runs on the first build and after an appearance change. The mode "summary_first" opens tab 0,
  // the receipt; any other value opens tab 1, the PDF.
  if (!initialTab_) {
    const AppearanceSettings appearance = container_.read(appearanceSettingsProvider);
    initialTab_ = appearance.invoicePreviewMode == QLatin1String("summary_first") ? 0 : 1;
    tab_ = *initialTab_;
  }
  const AsyncValue<std::optional<Bill>> value = container_.read(billDetailsProvider(billId_))->state();
  QWidget* next = nullptr;
  // The order matters: the value is dereferenced only after loading and error have been ruled out.
  if (value.isLoading()) {
    next = new AppLoader(uiText("Loading bill..."), this);
  } else if (value.hasError()) {
    next = new AppErrorView(ErrorHandler::handle(value.error()).message, {}, this);
  } else if (!value.valueOrNull()->has_value()) {
    next = new InvoiceUnavailableView([this] { AppBackNavigation::popOrGo(this, RouteConstants::billing); }, this);
  } else {
    next = buildBody(**value.valueOrNull());
  }
  content_ = next;
  root_->addWidget(next);
}

QWidget* BillPreviewScreen::buildBody(const Bill& loaded) {
  const AppThemeExtension t = appThemeTokens();
  // The receipt and the PDF show the recomputed copy, while the action row gets the bill as
  // loaded, which finalize() recalculates on its own.
  const Bill bill = loaded.recalculated();
  const bool draft = bill.isDraft();
  const BillingActionState action = actions_->state();
  // Without a known answer the device counts as online, so the offline warning appears only once
  // connectivity has reported false.
  bool online = true;
  try {
    if (const bool* v = container_.read(connectivityProvider)->state().valueOrNull()) online = *v;
  } catch (...) {
  }

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("billPreviewScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 20, 16, 20);
  column->setSpacing(16);
  if (draft && !online) {
    column->addWidget(previewWarning(
        uiText("You are offline. Final bill submit will be available when internet is back."), page));
  }
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(makeBillLabel(uiText("Bill Preview"), 24, 900, t.textPrimary, page));
  titles->addWidget(makeBillLabel(uiText("Preview your invoice before saving"), 14, 400, t.textSecondary, page));
  header->addLayout(titles, 1);
  if (draft) {
    const QString id = bill.billId;
    auto* edit = new AppButton(uiText("Edit Invoice"), [this, id] {
      RouteBackSource::pushWithSource(this, RouteConstants::createBill + QStringLiteral("?draftId=") + id);
    }, MaterialIcons::edit, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, page);
    edit->setObjectName(QStringLiteral("previewEditButton"));
    edit->setEnabled(!action.isBusy);
    header->addWidget(edit, 0, Qt::AlignVCenter);
  }
  column->addLayout(header);

  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(8);
  const std::vector<std::pair<const char*, char16_t>> tabDefs = {{"Invoice Details", MaterialIcons::receipt},
                                                                {"Template Preview", MaterialIcons::pictureAsPdf}};
  for (int i = 0; i < 2; ++i) {
    auto* tab = new QToolButton(page);
    tab->setObjectName(QStringLiteral("previewTab_%1").arg(i));
    tab->setText(uiText(tabDefs[static_cast<size_t>(i)].first));
    tab->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const bool selected = tab_ == i;
    tab->setIcon(materialIcon(tabDefs[static_cast<size_t>(i)].second, 18, selected ? t.primary : t.textSecondary));
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab->setMinimumHeight(42);
    tab->setStyleSheet(selected ? QStringLiteral("QToolButton { color:%1; font-weight:700; border:none;"
                                                 " border-bottom:3px solid %1; }")
                                      .arg(t.primary.name())
                                : QStringLiteral("QToolButton { color:%1; border:none; border-bottom:1px solid %2; }")
                                      .arg(t.textSecondary.name(), t.divider.name()));
    connect(tab, &QToolButton::clicked, this, [this, i] { selectTab(i); });
    tabs->addWidget(tab, 1);
  }
  column->addLayout(tabs);

  // Only the chosen tab's content is built, so no PDF render is started while the receipt is
  // showing.
  if (tab_ == 0) {
    BillReceiptData data = BillReceiptData::fromProviders(container_, bill);
    BillReceiptOptions options;
    options.shortDraftNumber = true;
    options.wrapSku = true;
    column->addWidget(new BillReceiptCard(std::move(data), options, container_.read(networkImageCacheProvider), page));
  } else {
    column->addWidget(buildTemplatePanel(bill, page));
  }
  column->addWidget(buildActionRow(loaded, page));
  column->addStretch(1);
  scroll->setWidget(page);

  ResponsiveScaffoldOptions scaffoldOptions;
  scaffoldOptions.maxContentWidth = 960;
  scaffoldOptions.constrainContent = true;
  scaffoldOptions.backgroundColor = t.background;
  return new ResponsiveScaffold(scroll, scaffoldOptions, this);
}

// A draft gets one finalise button. A finalised bill gets print, plus the receipt and open-PDF
// buttons when thermalPrintEnabled is set. While the controller is busy the whole row is disabled,
// so no second action can be started from it.
QWidget* BillPreviewScreen::buildActionRow(const Bill& loaded, QWidget* parent) {
  const BillingActionState action = actions_->state();
  const bool draft = loaded.isDraft();
  const bool finalizing = draft && action.isBusy && action.activeAction == BillingActionType::finalize;
  const bool thermal = container_.read(featureFlagsProvider).thermalPrintEnabled;
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const QString id = loaded.billId;
  AppButton* primary = nullptr;
  if (draft) {
    primary = new AppButton(uiText(finalizing ? "Processing..." : "Finalize & Save Invoice"),
                            [this, loaded] { fireAndForget(finalize(loaded), QStringLiteral("Finalize")); },
                            MaterialIcons::check, AppButtonVariant::primary, finalizing, true, std::nullopt,
                            std::nullopt, box);
  } else {
    primary = new AppButton(uiText("Print / Save Invoice"),
                            [this, id] { fireAndForget(actions_->printBill(id), QStringLiteral("Print")); },
                            MaterialIcons::print, AppButtonVariant::primary, false, true, std::nullopt, std::nullopt,
                            box);
  }
  primary->setObjectName(QStringLiteral("previewPrimaryButton"));
  primary->setEnabled(!action.isBusy);
  row->addWidget(primary, 1);
  if (!draft && thermal) {
    auto* receipt = new QToolButton(box);
    receipt->setObjectName(QStringLiteral("previewThermalButton"));
    receipt->setFixedSize(50, 50);
    receipt->setIcon(materialIcon(MaterialIcons::receipt, 22, QColor("#F97316")));
    receipt->setStyleSheet(QStringLiteral("QToolButton { border:1px solid #F97316; border-radius:10px; }"));
    receipt->setEnabled(!action.isBusy);
    connect(receipt, &QToolButton::clicked, this,
            [this, id] { RouteBackSource::pushWithSource(this, RouteConstants::thermalPrintPreviewLocation(id)); });
    row->addWidget(receipt);
    auto* open = new QToolButton(box);
    open->setObjectName(QStringLiteral("previewOpenPdfButton"));
    open->setFixedSize(50, 50);
    open->setIcon(materialIcon(0xe89e, 22, QColor("#2563EB")));
    open->setStyleSheet(QStringLiteral("QToolButton { border:1px solid #2563EB; border-radius:10px; }"));
    open->setEnabled(!action.isBusy);
    connect(open, &QToolButton::clicked, this,
            [this, id] { fireAndForget(actions_->openPdf(id), QStringLiteral("Open PDF")); });
    row->addWidget(open);
  }
  return box;
}

QWidget* BillPreviewScreen::buildTemplatePanel(const Bill& bill, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const bool enabled = container_.read(featureFlagsProvider).invoiceTemplatesEnabled;
  // The provider can be unloaded, or loaded without a profile. value_or(nullopt) folds both into
  // one empty optional, and both end in the warning below.
  const std::optional<BusinessProfile> profile =
      loadedProviderValue(container_.read(billingBusinessProfileProvider)->state()).value_or(std::nullopt);
  const std::optional<InvoiceSettings> settings = loadedProviderValue(container_.read(billingInvoiceSettingsProvider)->state());
  // The name the panel shows is the template the PDF below is rendered with.
  const QString id = InvoicePdfServiceImpl::effectiveTemplateId(bill, settings.value_or(InvoiceSettings{}), enabled);
  auto* card = makeBillCard(parent);
  card->setObjectName(QStringLiteral("previewTemplatePanel"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 16);
  column->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->addWidget(makeBillIcon(MaterialIcons::description, 22, t.primary, card));
  auto* names = new QVBoxLayout;
  auto* name = makeBillLabel(uiText("PDF Template: ") + InvoiceTemplateRegistry::getById(id).name(), 14, 700,
                             t.textPrimary, card);
  name->setObjectName(QStringLiteral("previewTemplateName"));
  names->addWidget(name);
  auto* idLabel = makeBillLabel(id, 12, 400, t.textSecondary, card);
  idLabel->setObjectName(QStringLiteral("previewTemplateId"));
  names->addWidget(idLabel);
  top->addLayout(names, 1);
  if (enabled) {
    auto* change = new AppButton(uiText("Change Template"),
                                 [this] { RouteBackSource::pushWithSource(this, RouteConstants::templates); },
                                 MaterialIcons::tune, AppButtonVariant::text, false, false, std::nullopt, std::nullopt,
                                 card);
    change->setObjectName(QStringLiteral("previewChangeTemplate"));
    change->setEnabled(!actions_->state().isBusy);
    top->addWidget(change);
  }
  column->addLayout(top);
  if (!profile || !settings) {
    column->addWidget(previewWarning(
        uiText("Business profile or invoice settings are still loading, so PDF preview is not ready yet."), card));
    return card;
  }
  const int windowHeight = window() ? window()->height() : 800;
  // The host takes the window height less 300, held between 320 and 560: a window of 700 gives
  // 400, one of 500 gives 320 and one of 1000 gives 560.
  const int height = std::clamp(windowHeight - 300, 320, 560);
  auto* host = new QWidget(card);
  host->setObjectName(QStringLiteral("previewPdfHost"));
  host->setFixedHeight(height);
  auto* hostLayout = new QVBoxLayout(host);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  auto* shimmer = new PageLoadingShimmer(200, 280, 3, host);
  shimmer->setObjectName(QStringLiteral("previewPdfShimmer"));
  hostLayout->addWidget(shimmer);
  column->addWidget(host);
  // Reset before the render starts, so the count of an earlier PDF is not reported while this one
  // is pending.
  shownPdfPages_ = 0;
  fireAndForget(renderPreview(bill, *profile, *settings, host), QStringLiteral("Template preview"));
  return card;
}

// Puts the PDF, or an error text, into host. The arguments are taken by value because the
// coroutine outlives the call that started it. host is a QPointer, so it turns null once a rebuild
// has deleted the panel.
QCoro::Task<void> BillPreviewScreen::renderPreview(Bill bill, BusinessProfile profile, InvoiceSettings settings,
                                                   QPointer<QWidget> host) {
  const AsyncGuard guard(this);
  // Taken before the first suspension. If render 4 is still waiting when render 5 starts,
  // renderGeneration_ is 5 and render 4 stops at the check after the wait.
  const int generation = ++renderGeneration_;
  const bool enabled = container_.read(featureFlagsProvider).invoiceTemplatesEnabled;
  auto service = makeInvoicePdfService(container_.read(appDownloadServiceProvider), enabled,
                                       container_.read(networkImageCacheProvider));
  QByteArray bytes;
  QString failure;
  try {
    bytes = co_await service->renderInvoicePdf(bill, profile, settings, std::nullopt);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  // A render superseded by a newer one (or by a rebuild) is dropped.
  if (!guard || !host || generation != renderGeneration_) co_return;
  auto* layout = static_cast<QVBoxLayout*>(host->layout());
  clearLayoutItems(layout);
  QWidget* view = nullptr;
  if (failure.isEmpty()) {
    // Only an unavailable module is turned into a message here; other exceptions leave the
    // coroutine. The view is created after the stale check, so none is built for bytes that would
    // be dropped.
    try {
      view = createPdfPagesView(bytes, host);
    } catch (const modules::ModuleUnavailableException& e) {
      failure = e.message();
    }
  }
  if (!view) {
    auto* message = makeBillLabel(failure.isEmpty() ? uiText("Could not show the PDF.") : failure, 13, 500,
                                  appThemeTokens().error, host);
    message->setObjectName(QStringLiteral("previewPdfError"));
    message->setWordWrap(true);
    layout->addWidget(message);
    co_return;
  }
  shownPdfPages_ = view->property("zkPageCount").toInt();
  layout->addWidget(view);
}

// Finalises the draft if guardOnlineAction lets it run. No result is handled here: success and
// errors arrive in onActionState().
QCoro::Task<void> BillPreviewScreen::finalize(Bill bill) {
  const AsyncGuard guard(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  auto actions = actions_;
  const Bill recalculated = bill.recalculated();
  // A coroutine lambda reads its captures from the closure object, not from its own frame. As a
  // local of this coroutine, run stays alive until guarded has finished.
  auto run = [actions, recalculated]() -> QCoro::Task<void> { co_await actions->finalizeBill(recalculated); };
  auto guarded = guardOnlineAction(this, connectivity, run, uiText("Internet is required to finalize bills."));
  co_await guarded;
}

// A state may still carry an old result, so each is compared with the previous state: the same
// finalised id or the same error text twice in a row is acted on once.
void BillPreviewScreen::onActionState(const BillingActionState& state) {
  const BillingActionState previous = lastAction_;
  // Stored before anything below can trigger another notification, which would otherwise be
  // compared with an outdated state.
  lastAction_ = state;
  if (state.finalizedBill &&
      (!previous.finalizedBill || previous.finalizedBill->billId != state.finalizedBill->billId)) {
    const QString id = state.finalizedBill->billId;
    fireAndForget(container_.read(analyticsServiceProvider)->logInvoiceCreated(), QStringLiteral("Analytics"));
    // The draft has become an invoice, so the list and both providers of this bill are invalidated
    // before navigation, and the next screen does not start from the cached draft.
    container_.invalidate(billingControllerProvider);
    container_.invalidate(billDetailsProvider(id));
    container_.invalidate(billWatchProvider(id));
    // The details route takes over the source this preview was opened with, or the bill list if
    // there was none, so that going back does not lead to the preview of a bill that is no longer
    // a draft.
    const std::optional<QString> source = RouteBackSource::sourceFrom(this);
    RouteBackSource::goWithSource(this, RouteConstants::billDetailsLocation(id), source.value_or(RouteConstants::billing));
    return;
  }
  if (state.error && (!previous.error || previous.error->message != state.error->message)) {
    showSnackBar(this, AppUiCopy::errorMessage(state.error->code, state.error->message), appThemeTokens().error);
  }
}

}  // namespace zk
