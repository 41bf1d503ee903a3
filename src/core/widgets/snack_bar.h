// A floating message at the bottom of the window that goes away by itself, or stays until
// dismissed when it carries an action.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct SnackBarAction {
  QString label;
  std::function<void()> onPressed;
};

class SnackBar : public QFrame {
  Q_OBJECT
 public:
  SnackBar(const QString& message, const QColor& background, std::optional<SnackBarAction> action,
           QWidget* window);
  QString message() const { return message_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void place();
  QString message_;
};

// Shows a snack bar in the window of `context`; answers false when there is no window to
// show it in. A snack bar with an action stays until it is dismissed.
bool showSnackBar(QWidget* context, const QString& message, const QColor& background,
                  std::optional<SnackBarAction> action = std::nullopt);

}  // namespace zk
