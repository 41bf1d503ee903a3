/*
 * Runs the bill actions through one shared frame and publishes their progress as state. A public
 * action wraps its work in a function and gives it to run, which marks the state busy, awaits the
 * work and turns an exception into a Failure. Work with a result to show calls finish itself; for
 * the rest run does so. The controller can be destroyed while the repository is working, so code
 * that resumes after a wait checks a QPointer before touching members. The file questions and
 * openPdfFile bypass this frame.
 */
#include "features/billing/domain/providers/billing_action_controller.h"

#include <QPointer>

#include "core/errors/error_handler.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/bill.h"

namespace zk {

QString billingActionTypeName(BillingActionType type) {
  switch (type) {
    case BillingActionType::finalize: return QStringLiteral("finalize");
    case BillingActionType::generatePdf: return QStringLiteral("generatePdf");
    case BillingActionType::saveThermalPdf: return QStringLiteral("saveThermalPdf");
    case BillingActionType::openPdf: return QStringLiteral("openPdf");
    case BillingActionType::sharePdf: return QStringLiteral("sharePdf");
    case BillingActionType::sharePdfToWhatsApp: return QStringLiteral("sharePdfToWhatsApp");
    case BillingActionType::printBill: return QStringLiteral("printBill");
    case BillingActionType::deleteBill: return QStringLiteral("deleteBill");
    case BillingActionType::recordPayment: return QStringLiteral("recordPayment");
  }
  // Reached only by a value outside the enum, which gets an empty name.
  return QString();
}

BillingActionController::BillingActionController(std::shared_ptr<BillingRepository> repository,
                                                 std::shared_ptr<AppCrashlyticsService> crashlytics,
                                                 std::shared_ptr<LinkLauncher> launcher)
    : repository_(std::move(repository)), crashlytics_(std::move(crashlytics)), launcher_(std::move(launcher)) {}

QCoro::Task<void> BillingActionController::run(BillingActionType action, std::function<QCoro::Task<void>()> body) {
  // Nothing is awaited between this test and the setState that marks the state busy, so a second
  // call cannot slip in between on the same thread. A dropped call completes normally and leaves
  // no error.
  if (state().isBusy) co_return;
  BillingActionState started = state();
  started.isBusy = true;
  started.activeAction = action;
  started.error.reset();
  // Results of the previous action are cleared at the start, so a success field seen later belongs
  // to this action.
  started.finalizedBill.reset();
  started.generatedFile.reset();
  started.deletedBillId.reset();
  started.paymentRecordedBillId.reset();
  setState(std::move(started));

  QPointer<BillingActionController> self(this);
  std::exception_ptr failure;
  // Calling body inside the try covers both an exception thrown before a task exists and one
  // rethrown by co_await.
  try {
    co_await body();
  } catch (...) {
    failure = std::current_exception();
  }
  // Comes before the failure is handled, because reporting and publishing it both use members. If
  // the controller is gone, the failure ends here.
  if (!self) co_return;
  if (failure) {
    // The report is not waited for, so the error reaches the state at once. A failed open is
    // recorded as "billing_action_openPdf_failed".
    fireAndForget(crashlytics_->recordError(failure, QString(),
                                            QStringLiteral("billing_action_") + billingActionTypeName(action) +
                                                QStringLiteral("_failed")));
    // Starts from the present state, not from the one saved at the start, so a file already
    // published by showFile stays beside the error.
    BillingActionState failed = state();
    failed.isBusy = false;
    failed.activeAction.reset();
    failed.error = ErrorHandler::handle(failure);
    setState(std::move(failed));
    co_return;
  }
  // Still busy means the body did not call finish, as with opening, sharing and printing; without
  // this, every later action would be dropped.
  if (state().isBusy) finish({});
}

// The success function edits the same copy that clears the busy flag, so observers get the result
// and the end of the action in one change. An empty function is allowed and adds nothing.
void BillingActionController::finish(const std::function<void(BillingActionState&)>& success) {
  BillingActionState done = state();
  done.isBusy = false;
  done.activeAction.reset();
  done.error.reset();
  if (success) success(done);
  setState(std::move(done));
}

// Publishes the file while the action stays busy, so it is visible before the remaining steps have
// succeeded.
void BillingActionController::showFile(const QString& file) {
  BillingActionState shown = state();
  shown.generatedFile = file;
  shown.error.reset();
  setState(std::move(shown));
}

void BillingActionController::openPdfFile(const QString& file) {
  LinkLauncher::FileOpenResult result;
  try {
    result = launcher_->openFile(file);
  } catch (const AppException&) {
    // An AppException keeps its own message and code; only other exceptions are wrapped below.
    throw;
  } catch (...) {
    throw AppException(QStringLiteral("Invoice PDF was saved, but could not be opened."),
                       QStringLiteral("open-file-error"), std::current_exception());
  }
  // The launcher can also report failure without throwing, and its message is then passed on.
  if (!result.done) throw AppException(result.message, QStringLiteral("open-file-error"));
}

namespace {

// The repository's answer to a question about the saved files, or false when it cannot be had.
QCoro::Task<bool> answerOrFalse(QCoro::Task<bool> question) {
  bool answer = false;
  try {
    // The task is a by-value parameter, so it lives in this coroutine's frame for as long as the
    // wait lasts.
    answer = co_await question;
  } catch (...) {
    answer = false;
  }
  co_return answer;
}

}  // namespace

QCoro::Task<bool> BillingActionController::checkPdfExists(QString billId) {
  return answerOrFalse(repository_->checkPdfExists(std::move(billId)));
}

QCoro::Task<bool> BillingActionController::checkThermalPdfExists(QString billId) {
  return answerOrFalse(repository_->checkThermalPdfExists(std::move(billId)));
}

QCoro::Task<bool> BillingActionController::isThermalPdfCurrent(QString billId, ThermalPdfSettings settings) {
  return answerOrFalse(repository_->isThermalBillPdfCurrent(std::move(billId), std::move(settings)));
}

// ---- the actions

QCoro::Task<void> BillingActionController::finalizeBill(Bill bill) {
  // The lambda holds a copy of the bill, and run keeps the lambda in its own frame until the work
  // is done.
  std::function<QCoro::Task<void>()> body = [this, bill]() { return finalizeBody(bill); };
  co_await run(BillingActionType::finalize, std::move(body));
}

QCoro::Task<void> BillingActionController::finalizeBody(Bill bill) {
  // Clears the paid amount before recalculating so that the derived figures follow it: a credit
  // bill entered with 200 paid is finalised with 0 paid.
  if (bill.paymentMode == QLatin1String("credit")) {
    bill.paidAmount = 0;
    bill = bill.recalculated();
  }
  // Throws before the repository is called, so nothing is finalised; a name made only of spaces
  // counts as missing.
  if (bill.customerName.value_or(QString()).trimmed().isEmpty()) {
    throw AppException(QStringLiteral("Please add a customer before creating invoice."),
                       QStringLiteral("missing-customer"));
  }
  QPointer<BillingActionController> self(this);
  Bill finalized = co_await repository_->finalizeBill(std::move(bill));
  if (!self) co_return;
  // Capturing the local by reference works because finish calls the function before it returns.
  finish([&finalized](BillingActionState& s) { s.finalizedBill = finalized; });
}

QCoro::Task<void> BillingActionController::generatePdf(QString billId) {
  std::function<QCoro::Task<void>()> body = [this, billId]() { return generateBody(billId); };
  co_await run(BillingActionType::generatePdf, std::move(body));
}

QCoro::Task<void> BillingActionController::generateBody(QString billId) {
  QPointer<BillingActionController> self(this);
  QString file = co_await repository_->generateBillPdf(std::move(billId));
  if (!self) co_return;
  showFile(file);
  finish([&file](BillingActionState& s) { s.generatedFile = file; });
}

QCoro::Task<void> BillingActionController::saveThermalPdf(QString billId, bool saveToDownloads,
                                                          ThermalPdfSettings settings) {
  std::function<QCoro::Task<void>()> body = [this, billId, saveToDownloads, settings]() { return thermalBody(billId, saveToDownloads, settings); };
  co_await run(BillingActionType::saveThermalPdf, std::move(body));
}

QCoro::Task<void> BillingActionController::thermalBody(QString billId, bool saveToDownloads,
                                                       ThermalPdfSettings settings) {
  QPointer<BillingActionController> self(this);
  QString file = co_await repository_->generateThermalBillPdf(std::move(billId), saveToDownloads, std::move(settings));
  if (!self) co_return;
  // Must come before the file is opened: if opening throws, finish is never reached, yet the state
  // still names the saved file.
  showFile(file);
  if (saveToDownloads) openPdfFile(file);
  finish([&file](BillingActionState& s) { s.generatedFile = file; });
}

QCoro::Task<void> BillingActionController::saveTempPdf(QString billId, QString file) {
  std::function<QCoro::Task<void>()> body = [this, billId, file]() { return saveTempBody(billId, file); };
  co_await run(BillingActionType::generatePdf, std::move(body));
}

QCoro::Task<void> BillingActionController::saveTempBody(QString billId, QString file) {
  QPointer<BillingActionController> self(this);
  // The state gets the path the repository returns, not the temporary one passed in.
  QString saved = co_await repository_->saveTempPdfToDownloads(std::move(file), std::move(billId));
  if (!self) co_return;
  showFile(saved);
  finish([&saved](BillingActionState& s) { s.generatedFile = saved; });
}

QCoro::Task<void> BillingActionController::openPdf(QString billId) {
  // Captures the repository instead of this, so the work keeps it alive even if the controller
  // goes away meanwhile.
  auto repository = repository_;
  std::function<QCoro::Task<void>()> body = [repository, billId]() { return repository->openBillPdf(billId); };
  co_await run(BillingActionType::openPdf, std::move(body));
}

QCoro::Task<void> BillingActionController::sharePdf(QString billId) {
  auto repository = repository_;
  std::function<QCoro::Task<void>()> body = [repository, billId]() { return repository->shareBillPdf(billId); };
  co_await run(BillingActionType::sharePdf, std::move(body));
}

QCoro::Task<void> BillingActionController::printBill(QString billId) {
  auto repository = repository_;
  std::function<QCoro::Task<void>()> body = [repository, billId]() { return repository->printBill(billId); };
  co_await run(BillingActionType::printBill, std::move(body));
}

QCoro::Task<void> BillingActionController::deleteFinalizedBill(QString billId) {
  std::function<QCoro::Task<void>()> body = [this, billId]() { return deleteBody(billId); };
  co_await run(BillingActionType::deleteBill, std::move(body));
}

QCoro::Task<void> BillingActionController::deleteBody(QString billId) {
  QPointer<BillingActionController> self(this);
  // billId is passed without a move because the state needs it after the wait.
  co_await repository_->deleteFinalizedBill(billId);
  if (!self) co_return;
  finish([&billId](BillingActionState& s) { s.deletedBillId = billId; });
}

QCoro::Task<void> BillingActionController::recordInvoicePayment(QString billId, QString note, QString paymentMode,
                                                                double amount) {
  std::function<QCoro::Task<void>()> body = [this, billId, note, paymentMode, amount]() {
    return paymentBody(billId, note, paymentMode, amount);
  };
  co_await run(BillingActionType::recordPayment, std::move(body));
}

QCoro::Task<void> BillingActionController::paymentBody(QString billId, QString note, QString paymentMode,
                                                       double amount) {
  QPointer<BillingActionController> self(this);
  // The note and mode are moved as they are not needed again, while billId is kept to name the
  // paid bill in the state.
  co_await repository_->recordInvoicePayment(billId, std::move(note), std::move(paymentMode), amount);
  if (!self) co_return;
  finish([&billId](BillingActionState& s) { s.paymentRecordedBillId = billId; });
}

}  // namespace zk
