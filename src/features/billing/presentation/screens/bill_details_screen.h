// One bill at /billing/:billId: its status, the template it prints with, the
// receipt card and the actions (share, download, thermal PDF, print, edit a
// draft, record a payment, delete within the first 30 minutes).
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/billing/domain/providers/billing_action_controller.h"
#include "features/billing/presentation/widgets/bill_receipt_card.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"
#include "shared/models/bill.h"

class QVBoxLayout;

namespace zk {

class BillDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  // clock: the default clock when null.
  BillDetailsScreen(ProviderContainer& container, QString billId, Clock* clock = nullptr, QWidget* parent = nullptr);
  ~BillDetailsScreen() override;

  BillReceiptCard* receiptCard() const { return receipt_; }
  bool deleteTimerActive() const { return deleteTimer_.isActive(); }
  // "Invoice_<number or id>.png" with unsafe characters replaced.
  static QString imageFileName(const Bill& bill);
  // Under the application's managed temporary folder.
  static bool isTemporaryPath(const QString& path);
  QCoro::Task<void> shareInvoiceAsImage();
  QCoro::Task<void> savePdfToDevice(QString file);

 private:
  void rebuild();
  QWidget* buildBody(const Bill& watched);
  QWidget* buildHeader(const Bill& watched, const Bill& bill, bool canDelete, QWidget* parent);
  QWidget* buildTemplateCard(const Bill& bill, QWidget* parent);
  QWidget* buildActions(const Bill& watched, QWidget* parent);
  void scheduleDeleteWindowRefresh(const Bill& bill);
  void onActionState(const BillingActionState& state);
  QCoro::Task<void> confirmDelete(Bill bill);
  QCoro::Task<void> showPrintSheet();
  QCoro::Task<void> showShareOptions();
  QCoro::Task<void> showPdfReady(QString file);
  DateTime now() const;

  ProviderContainer& container_;
  QString billId_;
  Clock* clock_;
  std::shared_ptr<BillingActionController> actions_;
  BillingActionState lastAction_;
  // "Thermal PDF" was tapped here: its file is offered like a downloaded invoice. Thermal saves
  // of the print preview above share the controller and are not this screen's to answer.
  bool thermalRequested_ = false;
  QVBoxLayout* root_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<BillReceiptCard> receipt_;
  std::optional<Bill> bill_;
  TimerHandle deleteTimer_;
  std::optional<QString> scheduledBillId_;
  std::optional<DateTime> scheduledExpiry_;
};

}  // namespace zk
