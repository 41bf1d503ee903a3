// One manual khata entry for one customer: a credit (money received, which
// lowers the dues) or a debit (goods or money given, which raises them),
// recorded through the customer list controller.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/customer/domain/providers/customer_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class ModalOverlay;

class AddCreditDebitTransactionDialog : public QFrame {
  Q_OBJECT
 public:
  static inline const QStringList paymentModes{QStringLiteral("UPI"), QStringLiteral("Cash"),
                                               QStringLiteral("Bank Transfer"), QStringLiteral("Card")};
  static constexpr int notesLimit = 300;
  static constexpr int referenceLimit = 100;
  // The first day an entry may be dated.
  static inline const QDate firstSelectableDay{2020, 1, 1};

  // Opens the dialog over the window of context (a tap outside does not close
  // it) and completes when it closes.
  static QCoro::Task<void> show(QWidget* context, ProviderContainer& container, Customer customer);

  AddCreditDebitTransactionDialog(ProviderContainer& container, Customer customer, QWidget* parent = nullptr);

  QLineEdit* amountField() const { return amount_; }
  QPlainTextEdit* notesField() const { return notes_; }
  QLineEdit* referenceField() const { return reference_; }
  QComboBox* paymentModeField() const { return mode_; }
  QWidget* creditCard() const { return creditCard_; }
  QWidget* debitCard() const { return debitCard_; }
  QLabel* notesCounter() const { return counter_; }
  QLabel* amountError() const { return amountError_; }
  QLabel* dateText() const { return dateText_; }
  AppButton* saveButton() const { return save_; }
  QString type() const { return type_; }
  const DateTime& chosenDate() const { return date_; }
  bool isSubmitting() const { return submitting_; }

  void chooseType(const QString& type);
  // The picked day; the chosen date becomes its start, in local time.
  void chooseDay(const QDate& day);
  // The amount rules, shown under the fields; true when everything passes.
  bool validateFields();
  QCoro::Task<void> submit();

  // The message of the amount rules, or none.
  static std::optional<QString> amountMessage(const QString& text, const QString& type, double totalDue);

 Q_SIGNALS:
  void closeRequested();

 private:
  void restyleTypeCards();
  QCoro::Task<void> pickDate();

  ProviderContainer& container_;
  std::shared_ptr<CustomerController> controller_;
  Customer customer_;
  QString type_ = LedgerEntryTypes::credit;
  DateTime date_;
  QLineEdit* amount_;
  QLabel* amountError_;
  QPlainTextEdit* notes_;
  QLabel* notesError_;
  QLabel* counter_;
  QLineEdit* reference_;
  QLabel* referenceError_;
  QComboBox* mode_;
  QLabel* dateText_;
  QFrame* creditCard_;
  QFrame* debitCard_;
  QLabel* creditTick_;
  QLabel* debitTick_;
  AppButton* save_;
  bool submitting_ = false;
};

}  // namespace zk
