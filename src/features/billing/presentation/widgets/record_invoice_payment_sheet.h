// The bottom sheet in which money received against a finalised invoice is
// recorded: the amount (the remaining due at first), the mode and a note,
// submitted through the billing action controller; it closes itself once the
// payment is recorded.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/billing/domain/providers/billing_action_controller.h"
#include "shared/models/bill.h"

namespace zk {

class AppButton;
class ProviderContainer;

class RecordInvoicePaymentSheet : public QWidget {
  Q_OBJECT
 public:
  RecordInvoicePaymentSheet(Bill bill, std::shared_ptr<BillingActionController> actions, QWidget* parent = nullptr);

  // Opens the sheet for the bill over the window of `context`; completes
  // when it closes.
  static QCoro::Task<void> show(QWidget* context, ProviderContainer& container, Bill bill);

  // The amount field's message for a text, or none.
  static std::optional<QString> amountError(const QString& text, double dueAmount);

  QLineEdit* amountField() const { return amount_; }
  QPlainTextEdit* notesField() const { return notes_; }
  AppButton* submitButton() const { return submit_; }
  const QString& paymentMode() const { return mode_; }
  void selectMode(const QString& mode);
  QCoro::Task<void> submit();

 Q_SIGNALS:
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void render(const BillingActionState& state);
  bool validate();

  Bill bill_;
  std::shared_ptr<BillingActionController> actions_;
  QString mode_ = QStringLiteral("upi");
  QLineEdit* amount_;
  QLabel* amountError_;
  QPlainTextEdit* notes_;
  QLabel* notesError_;
  AppButton* close_;
  AppButton* full_;
  AppButton* submit_;
  std::vector<QWidget*> modeTiles_;
  bool paymentBusy_ = false;
};

}  // namespace zk
