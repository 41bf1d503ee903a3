// Where the user picks Bluetooth or USB, sees whether it is available, finds, connects and
// disconnects a receipt printer, reads the setup guide and prints a test receipt. Everything it
// shows is the printer connection manager's state; it keeps none of its own.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/printing/presentation/providers/printer_provider.h"

namespace zk {

class ChoiceCard;

class PrinterConnectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PrinterConnectionScreen(std::shared_ptr<PrinterNotifier> notifier, QWidget* parent = nullptr);

  PrinterNotifier& notifier() const { return *notifier_; }
  // Opens the setup guide for the active connection type.
  void showGuide();
  ModalOverlay* guideSheet() const { return guide_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void onState(const PrinterState& state);
  void rebuild(const PrinterState& state);
  QWidget* buildHeader();
  QWidget* buildTypeCards();
  QWidget* buildCurrentStatus(const PrinterState& state);
  QWidget* buildKindStatus(const PrinterState& state);
  QWidget* buildAvailablePrinters(const PrinterState& state);
  QWidget* buildPrinterRow(const PrinterState& state, const PrinterDevice& device);
  QWidget* buildGuideCard(const PrinterState& state);
  QWidget* buildTestPrintCard(const PrinterState& state);
  QCoro::Task<void> openScreen();
  QCoro::Task<void> printTest();
  void run(QCoro::Task<void> task, const char* what);
  void run(QCoro::Task<bool> task, const char* what);

  std::shared_ptr<PrinterNotifier> notifier_;
  std::optional<QString> lastError_;
  bool opened_ = false;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  std::map<PrinterConnectionType, ChoiceCard*> typeCards_;
  std::map<PrinterConnectionType, QLabel*> typeCaptions_;
  QPointer<ModalOverlay> guide_;
};

}  // namespace zk
