// One bill as it will come out of a thermal printer: the receipt drawn on a paper strip, the
// receipt print settings (saved at every change), printing on the connected printer, and the
// thermal-layout PDF of the bill.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "platform/state/subscription.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"

namespace zk {

class AppButton;
class ModalOverlay;
class NetworkImageCache;

// What the preview shows of the billing actions.
struct ThermalPdfActionState {
  bool isBusy = false;
  bool isSavingThermalPdf = false;  // busy with the thermal PDF
  std::optional<QString> errorMessage;
  std::optional<QString> generatedFilePath;
  friend bool operator==(const ThermalPdfActionState&, const ThermalPdfActionState&) = default;
};

// The billing actions the preview starts for its thermal PDF.
class ThermalPdfActions {
 public:
  virtual ~ThermalPdfActions() = default;
  virtual ThermalPdfActionState actionState() const = 0;
  // Calls `onChange` after every change of the action state until the handle goes.
  virtual Subscription watch(std::function<void(const ThermalPdfActionState&)> onChange) = 0;
  // Reuses the saved PDF when it is current, else renders and saves it; then opens it.
  virtual QCoro::Task<void> saveThermalPdf(QString billId, ThermalPdfSettings settings) = 0;
  virtual QCoro::Task<bool> checkPdfExists(QString billId) = 0;
  virtual QCoro::Task<bool> isThermalPdfCurrent(QString billId, ThermalPdfSettings settings) = 0;
};

class ThermalPrintPreviewScreen : public QWidget {
  Q_OBJECT
 public:
  struct Dependencies {
    QString billId;
    std::shared_ptr<PrinterNotifier> printer;
    // The bill (the local draft first), none when it does not exist or was deleted.
    std::function<QCoro::Task<std::optional<Bill>>()> loadBill;
    // The active business's profile, none when there is none.
    std::function<QCoro::Task<std::optional<BusinessProfile>>()> loadBusiness;
    std::shared_ptr<ThermalPdfActions> pdf;
    std::shared_ptr<NetworkImageCache> images;
    // Pushes a location above this page with this page as its back target.
    std::function<void(const QString&)> pushWithSource;
  };

  explicit ThermalPrintPreviewScreen(Dependencies dependencies, QWidget* parent = nullptr);
  ~ThermalPrintPreviewScreen() override;

  const ThermalReceiptPrintSettings& printSettings() const { return settings_; }
  ThermalPdfSettings currentPdfSettings() const;
  bool savedPdfExists() const { return savedPdfExists_; }
  bool savedPdfIsCurrent() const { return savedPdfIsCurrent_; }
  void showSettingsDialog();
  ModalOverlay* settingsDialog() const { return dialog_; }

 private:
  enum class Phase { loading, failed, missing, ready };

  QCoro::Task<void> load();
  QCoro::Task<void> restorePrintSettings();
  QCoro::Task<void> refreshSavedPdfStatus();
  QCoro::Task<void> printNow();
  void updateSettings(const std::function<void(ThermalReceiptPrintSettings&)>& change);
  void openPrinterConnectionFromSettings();
  void onPrinterState(const PrinterState& state);
  void onActionState(const ThermalPdfActionState& state);
  void rebuild();
  void rebuildDialog();
  QWidget* buildHeader();
  QWidget* buildContent();
  QWidget* buildReceiptPreview(const Bill& bill);
  QWidget* buildTipBanner();
  QWidget* buildBottomActions();
  QWidget* buildSettingsCard(QWidget* parent);
  QWidget* connectedPrinterTile(QWidget* parent);
  QWidget* buildShimmer();
  void run(QCoro::Task<void> task, const char* what);

  Dependencies deps_;
  Phase phase_ = Phase::loading;
  QString failure_;
  std::optional<Bill> bill_;
  std::optional<BusinessProfile> business_;
  ThermalReceiptPrintSettings settings_;
  bool settingsChangedByUser_ = false;
  bool savedPdfExists_ = false;
  bool savedPdfIsCurrent_ = false;
  int pdfStatusRequestId_ = 0;
  std::optional<QString> lastPrinterError_;
  ThermalPdfActionState lastAction_;
  Subscription actionWatch_;
  QWidget* page_ = nullptr;
  QPointer<ModalOverlay> dialog_;
  QWidget* dialogBody_ = nullptr;
};

}  // namespace zk
