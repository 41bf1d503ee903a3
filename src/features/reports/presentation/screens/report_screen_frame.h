// The frame every report screen stands on: the chosen range, the business
// and offline state, the ReportFilter of every build, the watched report
// with its loading, error and data pages, refresh, the header row with the
// date selector, and the export flows with their messages.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/navigation/back_press.h"
#include "core/services/app_cache_cleanup_service.h"
#include "features/reports/presentation/providers/reports_provider.h"
#include "features/reports/presentation/utils/report_date_range.h"
#include "features/reports/presentation/utils/report_export_service.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

class QVBoxLayout;

namespace zk {

inline const Provider<std::shared_ptr<ReportExportService>> reportExportServiceProvider{
    QStringLiteral("reportExportService"),
    [](Ref& ref) { return std::make_shared<ReportExportService>(ref.watch(appDownloadServiceProvider)); }};

class ReportDateRangeSelector;

// Opens a saved report with the launcher; a refusal or a failure shows
// "Could not open PDF: " and the reason when showErrors is set.
void openSavedReport(ProviderContainer& container, QPointer<QWidget> context, const QString& path, bool showErrors);

class ReportScreenFrame : public BackPressScope {
  Q_OBJECT
 public:
  ReportScreenFrame(ProviderContainer& container, const QString& objectName, QString backTarget, QString reportType,
                    QWidget* parent = nullptr);
  ~ReportScreenFrame() override;

  ReportRangeOption rangeOption() const { return rangeOption_; }
  const std::optional<ReportDateRange>& customRange() const { return customRange_; }
  const ReportFilter& filter() const { return filter_; }
  bool isOffline() const { return offline_; }
  // "setup", "loading", "error" or "data".
  QString pageName() const { return page_; }
  bool isExporting() const { return exporting_; }

  // Stores the selection (a preset clears the custom range) and rebuilds.
  void handleRangeSelection(const ReportRangeSelection& selection);
  // Reloads this filter's report online; offline it does nothing.
  void refresh();

 protected:
  // Called once at the end of the subclass constructor.
  void start();
  virtual void subscribe(const ReportFilter& filter) = 0;
  virtual void reload() = 0;
  virtual bool hasReport() const = 0;
  virtual QWidget* buildBody() = 0;
  // Rebuilt when this changes with the width.
  virtual int layoutKey(int width) const;
  // The pages without a report; the entries screen has its own.
  virtual QWidget* buildSetupPage();
  virtual QWidget* buildLoadingPage();
  virtual QWidget* buildErrorPage(std::exception_ptr error);
  virtual bool followsSyncStatus() const { return true; }

  void showLoading();
  void showError(std::exception_ptr error);
  void showBody();
  void rebuildBody();

  // Title and subtitle on the left, the date selector on the right.
  QWidget* headerRow(const QString& englishTitle, const QString& subtitle, bool subtitleIsEnglish = true);
  ReportDateRangeSelector* buildDateSelector();
  // The width the body is laid out in.
  int bodyWidth() const;
  std::optional<BusinessProfile> exportProfile(const std::optional<BusinessProfile>& reportProfile) const;

  // The progress-dialog export; savedPrefix starts the message.
  using ExportRun = std::function<QCoro::Task<QString>(std::optional<BusinessProfile>)>;
  QCoro::Task<> exportWithDialog(ExportRun run, std::optional<BusinessProfile> reportProfile);
  // The busy-flag export (GST, profit and loss).
  QCoro::Task<> exportWithBusyFlag(ExportRun run, std::optional<BusinessProfile> reportProfile, bool fullPathText);
  // The full-width export button of the busy-flag screens.
  QWidget* exportButton(std::function<void()> onTap);

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  ProviderContainer& container_;
  QString backTarget_;
  QString reportType_;
  QString businessId_;
  ReportRangeOption rangeOption_ = ReportRangeOption::thisMonth;
  std::optional<ReportDateRange> customRange_;
  ReportFilter filter_;
  bool offline_ = false;
  bool exporting_ = false;
  bool started_ = false;
  QString page_;
  int shownLayoutKey_ = -1;
  QVBoxLayout* outer_ = nullptr;
  QWidget* current_ = nullptr;
  QScrollArea* scroll_ = nullptr;

 private:
  void rebuild();
  int fullLayoutKey() const;
  void watchSyncStatus();
  void setPage(QWidget* page, const QString& name);
  std::optional<ReportFilter> subscribed_;
  bool shownOnce_ = false;
};

// A frame watching one report family.
template <typename R>
class ReportScreen : public ReportScreenFrame {
 public:
  using Family = ProviderFamily<std::shared_ptr<AsyncState<R>>, ReportFilter>;
  ReportScreen(ProviderContainer& container, const Family& family, const QString& objectName, QString backTarget,
               QString reportType, QWidget* parent = nullptr)
      : ReportScreenFrame(container, objectName, std::move(backTarget), std::move(reportType), parent),
        family_(family) {}

  const R* report() const { return report_ ? &*report_ : nullptr; }

 protected:
  void subscribe(const ReportFilter& filter) override {
    report_.reset();
    hasResult_ = false;
    subscription_ = Subscription();
    subscription_ = container_.listen(
        family_(filter), [this](const AsyncValue<R>& value) { onValue(value); }, Fire::Immediately);
  }
  void reload() override {
    retryReportLoads(container_, filter_);
    container_.invalidate(family_(filter_));
  }
  bool hasReport() const override { return report_.has_value(); }

 private:
  void onValue(const AsyncValue<R>& value) {
    if (value.hasValue()) {
      report_ = value.value();
      hasResult_ = true;
      showBody();
    } else if (value.hasError()) {
      hasResult_ = true;
      report_.reset();
      showError(value.error());
    } else if (!hasResult_) {
      showLoading();
    }
  }
  const Family& family_;
  std::optional<R> report_;
  bool hasResult_ = false;
  Subscription subscription_;
};

}  // namespace zk
