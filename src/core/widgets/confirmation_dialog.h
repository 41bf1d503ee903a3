// One confirmation surface for the whole application: a centred dialog on a wide window, a
// bottom sheet otherwise.
#pragma once

#include <QLabel>
#include <QWidget>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/widgets/modal_overlay.h"

namespace zk {

class AppButton;

// One choice; T is the type of the answer.
template <class T>
struct ConfirmationDialogAction {
  QString label;
  T value;
  bool destructive = false;
  bool isPrimary = false;
  char16_t icon = 0;
};

// The look of one action, without its value.
struct ConfirmationActionStyle {
  QString label;
  bool destructive = false;
  bool isPrimary = false;
  char16_t icon = 0;
};

struct ConfirmationHeader {
  char16_t icon;
  bool accentIsError;  // error colour, else primary
};

// The header icon and accent: the given icon; else warning when any action is destructive;
// else a bookmark when a caption mentions "draft" or "save"; else info.
ConfirmationHeader confirmationHeader(const std::vector<ConfirmationActionStyle>& actions,
                                      std::optional<char16_t> headerIcon);

// Wider than 1024 logical pixels, strictly.
bool isWideWindow(const QWidget* context);

class ConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  ConfirmationDialog(const QString& title, const QString& message,
                     std::vector<ConfirmationActionStyle> actions,
                     std::optional<char16_t> headerIcon, bool asSheet, QWidget* parent = nullptr);
  bool isSheet() const { return sheet_; }
  const std::vector<AppButton*>& buttons() const { return buttons_; }
  ConfirmationHeader header() const { return header_; }

 Q_SIGNALS:
  void actionChosen(int index);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool sheet_;
  ConfirmationHeader header_;
  std::vector<AppButton*> buttons_;
};

// Opens the surface and answers the chosen action's index, or -1 when dismissed.
QCoro::Task<int> showConfirmationSurface(QWidget* context, const QString& title,
                                         const QString& message,
                                         std::vector<ConfirmationActionStyle> actions,
                                         std::optional<char16_t> headerIcon = std::nullopt);

// The general form: the chosen action's value, or nothing when dismissed.
template <class T>
QCoro::Task<std::optional<T>> showConfirmationActionDialog(
    QWidget* context, QString title, QString message, std::vector<ConfirmationDialogAction<T>> actions,
    std::optional<char16_t> headerIcon = std::nullopt) {
  std::vector<ConfirmationActionStyle> styles;
  for (const auto& a : actions) styles.push_back({a.label, a.destructive, a.isPrimary, a.icon});
  const int index = co_await showConfirmationSurface(context, title, message, std::move(styles),
                                                     headerIcon);
  if (index < 0 || index >= static_cast<int>(actions.size())) co_return std::nullopt;
  co_return actions[static_cast<size_t>(index)].value;
}

// The yes-or-no question: cancel first, confirm second; a dismissal answers false.
QCoro::Task<bool> showConfirmationDialog(QWidget* context, QString title, QString message,
                                         QString confirmLabel, QString cancelLabel,
                                         bool destructive = false);

}  // namespace zk
