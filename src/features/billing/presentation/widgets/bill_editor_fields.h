// The small input dialogs of the bill editor (line, charge, invoice number)
// share one frame: a title, an optional line of text, an error line, labelled
// one-line fields whose keystrokes pass the shared input formatters, and two
// buttons. The confirming button runs a check that either closes the dialog
// or leaves it open.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/utils/text_input_formatter.h"

namespace zk {

class AppButton;

// Every edit of the field passes the formatters, first to last; an edit they
// refuse leaves the text as it was.
void installInputFormatters(QLineEdit* field, TextInputFormatterList formatters);

class BillEditorDialog : public QWidget {
  Q_OBJECT
 public:
  BillEditorDialog(const QString& title, const QString& text, char16_t icon, const QString& confirmLabel,
                   int width, QWidget* parent = nullptr);

  // A labelled one-line field appended to the form.
  QLineEdit* addField(const QString& objectName, const QString& label, const QString& hint,
                      TextInputFormatterList formatters, const QString& initial = {});
  // Shown above the fields in the error colour; empty hides it.
  void setErrorText(const QString& text);
  QString errorText() const;
  AppButton* confirmButton() const { return confirm_; }
  AppButton* cancelButton() const { return cancel_; }
  // Runs on the confirming button: answers true to close with a result.
  void setOnConfirm(std::function<bool()> onConfirm) { onConfirm_ = std::move(onConfirm); }
  void confirm();

  // Opens the dialog centred over the window of `context`; true when it was
  // closed by the confirming button.
  static QCoro::Task<bool> open(QWidget* context, BillEditorDialog* dialog);

 Q_SIGNALS:
  void accepted();
  void cancelled();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QVBoxLayout* form_;
  QLabel* error_;
  AppButton* cancel_;
  AppButton* confirm_;
  std::function<bool()> onConfirm_;
  QWidget* lastField_ = nullptr;
};

}  // namespace zk
