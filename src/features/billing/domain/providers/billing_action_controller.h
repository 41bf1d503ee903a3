// The user's actions on one bill (finalise, make or save a PDF, open, share
// or print it, delete a finalised bill, record a payment), one at a time. An
// action that arrives while another runs is dropped; no action lets an error
// escape: a failed one leaves its Failure in the state.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/crash/app_crashlytics_service.h"
#include "core/crash/crash_providers.h"
#include "core/services/link_launcher.h"
#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/domain/repositories/billing_repository.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"
#include "shared/models/bill.h"

namespace zk {

enum class BillingActionType {
  finalize,
  generatePdf,
  saveThermalPdf,
  openPdf,
  sharePdf,
  sharePdfToWhatsApp,
  printBill,
  deleteBill,
  recordPayment,
};

// "finalize", "generatePdf", ...: the name in crash reasons.
QString billingActionTypeName(BillingActionType type);

struct BillingActionState {
  bool isBusy = false;
  std::optional<BillingActionType> activeAction;
  std::optional<Failure> error;
  // The success fields: what the last successful action produced.
  std::optional<Bill> finalizedBill;
  std::optional<QString> generatedFile;
  std::optional<QString> deletedBillId;
  std::optional<QString> paymentRecordedBillId;

  friend bool operator==(const BillingActionState& a, const BillingActionState& b) {
    const auto sameError = [](const std::optional<Failure>& x, const std::optional<Failure>& y) {
      return x.has_value() == y.has_value() && (!x || (x->message == y->message && x->code == y->code));
    };
    return a.isBusy == b.isBusy && a.activeAction == b.activeAction && sameError(a.error, b.error) &&
           a.finalizedBill == b.finalizedBill && a.generatedFile == b.generatedFile &&
           a.deletedBillId == b.deletedBillId && a.paymentRecordedBillId == b.paymentRecordedBillId;
  }
};

class BillingActionController : public Observable<BillingActionState> {
 public:
  BillingActionController(std::shared_ptr<BillingRepository> repository,
                          std::shared_ptr<AppCrashlyticsService> crashlytics,
                          std::shared_ptr<LinkLauncher> launcher);

  // A credit bill is finalised with nothing paid; a bill without a customer
  // name fails with "missing-customer".
  QCoro::Task<void> finalizeBill(Bill bill);
  QCoro::Task<void> generatePdf(QString billId);
  // Makes or reuses the receipt PDF; saved to downloads, it is then opened.
  QCoro::Task<void> saveThermalPdf(QString billId, bool saveToDownloads = true,
                                   ThermalPdfSettings settings = ThermalPdfSettings{});
  // Runs as generatePdf.
  QCoro::Task<void> saveTempPdf(QString billId, QString file);
  QCoro::Task<void> openPdf(QString billId);
  QCoro::Task<void> sharePdf(QString billId);
  QCoro::Task<void> printBill(QString billId);
  QCoro::Task<void> deleteFinalizedBill(QString billId);
  QCoro::Task<void> recordInvoicePayment(QString billId, QString note, QString paymentMode, double amount);

  // Outside the one-at-a-time frame: they neither touch the state nor wait.
  // Opens the file with the system's default application; throws
  // "open-file-error".
  void openPdfFile(const QString& file);
  // False on any error.
  QCoro::Task<bool> checkPdfExists(QString billId);
  QCoro::Task<bool> checkThermalPdfExists(QString billId);
  QCoro::Task<bool> isThermalPdfCurrent(QString billId, ThermalPdfSettings settings);

 private:
  QCoro::Task<void> run(BillingActionType action, std::function<QCoro::Task<void>()> body);
  void finish(const std::function<void(BillingActionState&)>& success);
  void showFile(const QString& file);

  QCoro::Task<void> finalizeBody(Bill bill);
  QCoro::Task<void> generateBody(QString billId);
  QCoro::Task<void> thermalBody(QString billId, bool saveToDownloads, ThermalPdfSettings settings);
  QCoro::Task<void> saveTempBody(QString billId, QString file);
  QCoro::Task<void> deleteBody(QString billId);
  QCoro::Task<void> paymentBody(QString billId, QString note, QString paymentMode, double amount);

  std::shared_ptr<BillingRepository> repository_;
  std::shared_ptr<AppCrashlyticsService> crashlytics_;
  std::shared_ptr<LinkLauncher> launcher_;
};

// The one action controller while any screen watches it; a rebuilt
// repository brings a new controller with a fresh state.
inline const Provider<std::shared_ptr<BillingActionController>> billingActionProvider{
    QStringLiteral("billingAction"),
    [](Ref& ref) {
      auto repository = ref.watch(billingRepositoryProvider);
      auto crashlytics = ref.watch(crashlyticsServiceProvider);
      if (!crashlytics) crashlytics = AppCrashlyticsService::instance();
      return std::make_shared<BillingActionController>(repository, crashlytics, ref.watch(linkLauncherProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
