// The sign-out question of the settings hub and the navigation shell, and
// the danger-coloured confirmation it shares with the device sign-outs.
#pragma once

#include <QFrame>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AppButton;

// A small dialog: a round badge with the icon in the danger colour, the
// title, the message, then "Cancel" (outlined) and the confirm button (filled
// in the danger colour) side by side.
class DangerConfirmDialog : public QFrame {
  Q_OBJECT
 public:
  DangerConfirmDialog(char16_t icon, const QString& title, const QString& message, const QString& confirmLabel,
                      int maximumWidth, QWidget* parent = nullptr);
  AppButton* cancelButton() const { return cancel_; }
  AppButton* confirmButton() const { return confirm_; }

 Q_SIGNALS:
  void answered(bool confirmed);

 private:
  AppButton* cancel_;
  AppButton* confirm_;
};

// Opens the dialog over the window of `context`; true only for the confirm
// button (a tap outside or Escape answers false).
QCoro::Task<bool> showDangerConfirmDialog(QWidget* context, char16_t icon, QString title, QString message,
                                          QString confirmLabel, int maximumWidth);

// "Logout from ZorviKavro?" with the caller's message; at most 380 wide.
QCoro::Task<bool> showLogoutConfirmationDialog(QWidget* context, QString message);

}  // namespace zk
