// The reason a retailer gives for cancelling or a wholesaler for rejecting an
// order: a fixed list of reasons plus "Other" with a free text, checked
// before the dialog closes with it. The dialogs write nothing.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace zk {

class AppButton;

// One choice row: a radio mark and the reason.
class ReasonOptionTile : public QWidget {
  Q_OBJECT
 public:
  ReasonOptionTile(const QString& reason, QWidget* parent = nullptr);
  const QString& reason() const { return reason_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

 Q_SIGNALS:
  void tapped();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  QSize sizeHint() const override { return {380, 40}; }

 private:
  QString reason_;
  bool selected_ = false;
};

class OrderReasonDialog : public QWidget {
  Q_OBJECT
 public:
  struct Texts {
    QString title;
    QString line;
    QString hint;
    QString dismissLabel;
    QString confirmLabel;
    QStringList reasons;
    bool reasonRequired = false;  // the rejection needs one
  };

  explicit OrderReasonDialog(Texts texts, QWidget* parent = nullptr);

  // What "confirm" would close with now, or the error that keeps it open.
  struct Outcome {
    std::optional<QString> result;
    std::optional<QString> error;
  };
  Outcome submit() const;

  void choose(const QString& reason);
  const std::optional<QString>& selected() const { return selected_; }
  QPlainTextEdit* otherField() const { return other_; }
  QLabel* errorLabel() const { return error_; }
  AppButton* confirmButton() const { return confirm_; }
  AppButton* dismissButton() const { return dismiss_; }
  ReasonOptionTile* tile(const QString& reason) const;

 Q_SIGNALS:
  void confirmed(QString reason);
  void dismissed();

 private:
  void setError(const std::optional<QString>& error);
  void onConfirm();

  Texts texts_;
  std::optional<QString> selected_;
  std::vector<ReasonOptionTile*> tiles_;
  QPlainTextEdit* other_;
  QLabel* error_;
  AppButton* confirm_;
  AppButton* dismiss_;
};

// Opens the dialog over the context's window: the reason, or none when it was
// closed without confirming.
QCoro::Task<std::optional<QString>> showOrderReasonDialog(QWidget* context, OrderReasonDialog::Texts texts);

struct CancelOrderDialog {
  static OrderReasonDialog::Texts texts();
  // None when kept; the empty text when confirmed without a reason.
  static QCoro::Task<std::optional<QString>> show(QWidget* context);
};

struct RejectOrderDialog {
  static OrderReasonDialog::Texts texts();
  // None when dismissed; otherwise a reason that is not empty.
  static QCoro::Task<std::optional<QString>> show(QWidget* context);
};

}  // namespace zk
