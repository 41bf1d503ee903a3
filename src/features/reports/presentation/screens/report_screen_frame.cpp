/*
 * Carries the life of a report screen: which business and range it shows, when it loads, and which
 * page is visible. A subclass calls start(), and rebuild() then turns business and range into a
 * filter, subscribing when the filter is new and redrawing when it is not. One page at a time
 * stands in outer_, and its name in page_ decides what later events may do. Range choices, sync
 * changes, resizes and exports all end in a rebuilt body, which the subclass supplies through
 * buildBody(). The export coroutines can outlive the screen, so they check a guarded pointer after
 * each wait.
 */
#include "features/reports/presentation/screens/report_screen_frame.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/services/link_launcher.h"
#include "core/sync/sync_status_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/async/fire_and_forget.h"
#include "platform/error_text.h"

namespace zk {

namespace report_frame_detail {

const QColor kFrFailed(0xE53935);
constexpr char16_t kFrDownload = 0xf090;  // download

}  // namespace report_frame_detail

using namespace report_frame_detail;

// Brings three kinds of failure into one text: a result that is not done, a standard exception and
// anything else thrown. The user sees it only if showErrors is set and the context widget still
// exists; otherwise the failure passes silently. The container is a plain reference and must still
// be alive when this runs.
void openSavedReport(ProviderContainer& container, QPointer<QWidget> context, const QString& path, bool showErrors) {
  QString failure;
  try {
    const LinkLauncher::FileOpenResult result = container.read(linkLauncherProvider)->openFile(path);
    if (!result.done) failure = result.message.isEmpty() ? uiText("The file could not be opened.") : result.message;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (!failure.isEmpty() && showErrors && context)
    showSnackBar(context, uiText("Could not open PDF: ") + failure, kFrFailed);
}

// The base class is initialised before the members, so it receives backTarget before the move into
// backTarget_ empties it. Nothing is loaded here; the screen stays blank until start().
ReportScreenFrame::ReportScreenFrame(ProviderContainer& container, const QString& objectName, QString backTarget,
                                     QString reportType, QWidget* parent)
    : BackPressScope(backTarget, parent), container_(container), backTarget_(std::move(backTarget)),
      reportType_(std::move(reportType)) {
  setObjectName(objectName);
  // A QWidget subclass does not paint a style sheet background without this attribute. The rule
  // below also depends on the object name set above, which limits the colour to the screen itself.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(objectName, appThemeTokens().background.name()));
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  auto* shortcut = new QShortcut(QKeySequence::Refresh, this);
  connect(shortcut, &QShortcut::activated, this, &ReportScreenFrame::refresh);
}

ReportScreenFrame::~ReportScreenFrame() = default;

// Called once by the subclass, after it has set its range. An id made up of spaces is trimmed to
// nothing and counts as no business. In that case the setup page stays, because rebuild() and
// refresh() both return early while businessId_ is empty.
void ReportScreenFrame::start() {
  started_ = true;
  businessId_ = container_.read(localStorageServiceProvider)->activeBusinessId().value_or(QString()).trimmed();
  if (businessId_.isEmpty()) {
    setPage(buildSetupPage(), QStringLiteral("setup"));
    return;
  }
  // Comes before rebuild() so that offline_ has its value by the time the first page is built.
  if (followsSyncStatus()) watchSyncStatus();
  rebuild();
}

void ReportScreenFrame::watchSyncStatus() {
  try {
    offline_ = container_.read(syncManagerProvider)->currentStatus().status == SyncStatus::offline;
    // The current status is read directly above, so the listener has to deal with changes only. It
    // skips values that are still loading or failed, and it skips updates that leave offline_ as
    // it was; without that, each step of a sync would rebuild the body and replace its widgets.
    container_.listen(syncStatusProvider, this, [this](const AsyncValue<SyncStatusState>& value) {
      if (!value.hasValue()) return;
      const bool offline = value.value().status == SyncStatus::offline;
      if (offline == offline_) return;
      offline_ = offline;
      rebuild();
    });
  } catch (...) {
    offline_ = false;  // no sync manager in this scope: treated as online
  }
}

// Takes one of two ways: a new filter starts a new subscription, and an unchanged one merely
// redraws. A range choice that leads to the same filter therefore loads nothing.
void ReportScreenFrame::rebuild() {
  if (businessId_.isEmpty()) return;
  const ReportFilter filter = buildReportFilter(businessId_, customRange_, rangeOption_, reportType_);
  if (!subscribed_ || !(*subscribed_ == filter)) {
    filter_ = filter;
    // Recorded before subscribe(), so that a rebuild() set off during the call finds the filter
    // already current and does not subscribe again.
    subscribed_ = filter;
    // What was loaded before a write is read again; what was not is shared.
    dropStaleReportLoads(container_);
    subscribe(filter);
    return;
  }
  // With the filter unchanged, a body is drawn again, for instance to change its offline subtitle.
  // An error page gives way to the body if a report is held after all. The loading page is left
  // alone until its load ends.
  if (page_ == QLatin1String("data")) rebuildBody();
  else if (page_ == QLatin1String("error") && hasReport()) showBody();
}

// A preset clears the old custom range, which would otherwise still go into the filter and into
// locations built from it.
void ReportScreenFrame::handleRangeSelection(const ReportRangeSelection& selection) {
  rangeOption_ = selection.option;
  customRange_ = selection.option == ReportRangeOption::custom ? selection.range : std::nullopt;
  rebuild();
}

// Serves the refresh key and the retry button. Offline it does nothing, so the page on display is
// kept.
void ReportScreenFrame::refresh() {
  if (offline_ || businessId_.isEmpty()) return;
  reload();
}

int ReportScreenFrame::layoutKey(int) const { return 0; }

// The screen's breakpoints, and steps of 40 pixels for the tables that
// scroll sideways below their width.
int ReportScreenFrame::fullLayoutKey() const { return layoutKey(width()) * 1000 + width() / 40; }

// The limit at zero matters before the first layout and in very narrow windows: a width of 30
// gives 0, not -18.
int ReportScreenFrame::bodyWidth() const { return std::max(0, width() - 48); }

// Takes over the new page and retires the old one. The name has to match the page, since
// resizeEvent(), rebuild() and the export compare it with "data" before they rebuild.
void ReportScreenFrame::setPage(QWidget* page, const QString& name) {
  if (current_) {
    outer_->removeWidget(current_);
    current_->hide();
    // Out of the tree at once; deleted once the event that replaced it is done.
    current_->setParent(nullptr);
    current_->deleteLater();
  }
  current_ = page;
  page_ = name;
  outer_->addWidget(page);
}

void ReportScreenFrame::showLoading() {
  // The scroll area is about to be deleted with the old page. Clearing the pointer keeps
  // rebuildBody() from reading a position from it, and the next body starts at the top.
  scroll_ = nullptr;
  setPage(buildLoadingPage(), QStringLiteral("loading"));
}

QWidget* ReportScreenFrame::buildLoadingPage() { return new ReportLoadingShimmer(false); }

void ReportScreenFrame::showError(std::exception_ptr error) {
  scroll_ = nullptr;
  setPage(buildErrorPage(error), QStringLiteral("error"));
}

QWidget* ReportScreenFrame::buildSetupPage() { return new AppErrorView(uiText("Business setup is required.")); }

QWidget* ReportScreenFrame::buildErrorPage(std::exception_ptr error) {
  const Failure failure = ErrorHandler::handle(error);
  std::function<void()> retry;
  // Offline the view gets an empty retry function, as refresh() would ignore the tap anyway.
  if (!offline_) {
    QPointer<ReportScreenFrame> self(this);
    retry = [self] {
      if (self) self->refresh();
    };
  }
  auto* view = new AppErrorView(failure.message, retry);
  view->setObjectName(QStringLiteral("reportErrorView"));
  return view;
}

void ReportScreenFrame::showBody() {
  rebuildBody();
}

void ReportScreenFrame::rebuildBody() {
  // Read before setPage() retires the old scroll area, so a redraw leaves the reader at the same
  // place. It is 0 when no body was showing.
  const int previousScroll = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("reportScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } "
                                       "QScrollArea > QWidget > QWidget#reportBody { background: transparent; }"));
  // Records the arrangement this body is built for, which resizeEvent() compares with the new
  // width.
  shownLayoutKey_ = fullLayoutKey();
  QWidget* body = buildBody();
  body->setObjectName(QStringLiteral("reportBody"));
  scroll->setWidget(body);
  setPage(scroll, QStringLiteral("data"));
  scroll_ = scroll;
  scroll_->verticalScrollBar()->setValue(previousScroll);
}

void ReportScreenFrame::showEvent(QShowEvent* event) {
  BackPressScope::showEvent(event);
  // A window brought back from the task bar is not a new showing; the first
  // showing follows the subscription that just dropped the stale loads.
  if (event->spontaneous()) return;
  // On a later showing, such as a return from another screen, data may have changed in the
  // meantime. Without a subscription there is nothing loaded to drop.
  if (shownOnce_ && subscribed_) dropStaleReportLoads(container_);
  shownOnce_ = true;
}

void ReportScreenFrame::resizeEvent(QResizeEvent* event) {
  BackPressScope::resizeEvent(event);
  // Rebuilds when a step is crossed, not at each pixel. With a layout key of 1, widths 700 and 719
  // both give 1017, while 720 gives 1018 and builds a new body.
  if (page_ == QLatin1String("data") && fullLayoutKey() != shownLayoutKey_) rebuildBody();
}

QWidget* ReportScreenFrame::headerRow(const QString& englishTitle, const QString& subtitle, bool subtitleIsEnglish) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("reportHeaderRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  QLabel* title = reportLabel(englishTitle, 26, 900, t.textPrimary);
  title->setObjectName(QStringLiteral("reportTitle"));
  titles->addWidget(title);
  QLabel* sub = subtitleIsEnglish ? reportLabel(subtitle, 13, 500, t.textSecondary, true)
                                  : reportPlainLabel(subtitle, 13, 500, t.textSecondary);
  sub->setObjectName(QStringLiteral("reportSubtitle"));
  titles->addWidget(sub);
  h->addLayout(titles, 1);
  ReportDateRangeSelector* selector = buildDateSelector();
  // A third of the body, held between 150 and 260. A screen 600 wide gives 184, one 400 wide is
  // raised from 117 to 150, and one 1000 wide is cut from 317 to 260.
  selector->setMinimumWidth(std::min(260, std::max(150, bodyWidth() / 3)));
  h->addWidget(selector, 0, Qt::AlignTop);
  return row;
}

ReportDateRangeSelector* ReportScreenFrame::buildDateSelector() {
  QPointer<ReportScreenFrame> self(this);
  // A choice can replace the page this selector sits in while its callback is still running; the
  // deferred deletion in setPage() allows for that.
  return new ReportDateRangeSelector(rangeOption_, customRange_, offline_, false, [self](ReportRangeSelection s) {
    if (self) self->handleRangeSelection(s);
  });
}

std::optional<BusinessProfile> ReportScreenFrame::exportProfile(
    const std::optional<BusinessProfile>& reportProfile) const {
  try {
    const auto state = container_.read(navigationBusinessProfileProvider)->state();
    // Two things must hold: the provider has a value, and the profile inside it is set. If either
    // is missing, or the read throws, the profile that came with the report is used.
    if (const auto* value = state.valueOrNull(); value && *value) return *value;
  } catch (...) {
  }
  return reportProfile;
}

// The run is taken by value and lives in the coroutine's frame, so whatever it captured lasts
// until the export is done, even if the caller has long returned.
QCoro::Task<> ReportScreenFrame::exportWithDialog(ExportRun run, std::optional<BusinessProfile> reportProfile) {
  QPointer<ReportScreenFrame> self(this);
  // Taken before the first wait, because container_ cannot be reached through this once the screen
  // is gone. The container itself must outlive the export and the notice.
  ProviderContainer* container = &container_;
  std::shared_ptr<ReportExportProgressDialogHandle> dialog = co_await ReportExportProgressDialog::show(this);
  QString path;
  std::exception_ptr failure;
  try {
    // The screen may have closed while the dialog was opening. The export then goes on with the
    // report's own profile.
    const std::optional<BusinessProfile> profile =
        self ? self->exportProfile(reportProfile) : reportProfile;
    QCoro::Task<QString> running = run(profile);
    path = co_await running;
    dialog->close();
  } catch (...) {
    // The exception is kept so that the dialog can be closed before the message appears.
    failure = std::current_exception();
  }
  // Reached after success and failure alike, so on success close() is called a second time and has
  // to accept that. It comes before the check on self, which lets the dialog go away even when the
  // screen has.
  dialog->close();
  if (!self) co_return;
  if (failure) {
    showSnackBar(self, uiText("Failed to export report: ") + errorText(failure), kFrFailed);
    co_return;
  }
  QPointer<QWidget> context(self.data());
  showReportSavedNotice(self, uiText("Report saved to: ") + QFileInfo(path).fileName(),
                        SnackBarAction{uiText("Open"), [container, context, path] {
                                         if (context) openSavedReport(*container, context, path, true);
                                       }});
}

// Shows progress in the export button instead of a dialog. The caller must have a report loaded,
// because the first rebuildBody() runs without looking at the current page.
QCoro::Task<> ReportScreenFrame::exportWithBusyFlag(ExportRun run, std::optional<BusinessProfile> reportProfile,
                                                    bool fullPathText) {
  if (exporting_) co_return;
  exporting_ = true;
  rebuildBody();
  QPointer<ReportScreenFrame> self(this);
  ProviderContainer* container = &container_;
  QString path;
  std::exception_ptr failure;
  try {
    const std::optional<BusinessProfile> profile = exportProfile(reportProfile);
    QCoro::Task<QString> running = run(profile);
    path = co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  // From here on the members are reached through self, since the screen may have been closed
  // during the wait.
  if (!self) co_return;
  if (failure) {
    showSnackBar(self, uiText("Failed to export report: ") + errorText(failure), kFrFailed);
  } else {
    const QString text = fullPathText ? uiText("Report saved to ") + path
                                      : uiText("Report saved to: ") + QFileInfo(path).fileName();
    QPointer<QWidget> context(self.data());
    showReportSavedNotice(self, text, SnackBarAction{uiText("Open"), [container, context, path] {
                                                       if (context) openSavedReport(*container, context, path, true);
                                                     }});
  }
  // Cleared before the rebuild, which reads the flag to draw the button ready for use. If another
  // page is showing by now, the next body picks up the cleared flag.
  self->exporting_ = false;
  if (self->page_ == QLatin1String("data")) self->rebuildBody();
}

// Has two looks, chosen by exporting_ at the time the body is built; a change of the flag shows
// after the next rebuildBody().
QWidget* ReportScreenFrame::exportButton(std::function<void()> onTap) {
  const QColor blue(0x2563EB);
  auto* button = new QPushButton;
  button->setObjectName(QStringLiteral("reportExportButton"));
  button->setFixedHeight(50);
  button->setCursor(exporting_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
  button->setStyleSheet(
      exporting_ ? QStringLiteral("QPushButton { background: #EFF6FF; border: 1.5px solid #93C5FD; border-radius: 12px; }")
                 : QStringLiteral("QPushButton { background: white; border: 1.5px solid #2563EB; border-radius: 12px; }"));
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(8);
  row->addStretch(1);
  if (exporting_) {
    auto* spinner = new CircularProgress(18, 2.5, blue);
    // Spinner, icon and text lie on top of the button and would swallow clicks; with this
    // attribute the clicks pass through to it.
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(spinner);
  } else {
    auto* icon = new IconLabel(kFrDownload, 20, blue);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
  }
  QLabel* text = reportLabel(exporting_ ? QStringLiteral("Exporting Report...") : QStringLiteral("Export Report"), 14,
                             700, blue);
  text->setObjectName(QStringLiteral("reportExportButtonText"));
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  row->addWidget(text);
  row->addStretch(1);
  // While an export runs the button stays enabled but is connected to nothing, so a second tap has
  // no effect.
  if (!exporting_) connect(button, &QPushButton::clicked, button, [onTap] { onTap(); });
  return button;
}

}  // namespace zk
