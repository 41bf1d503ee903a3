// The shell's top bar: back arrow (everywhere but the dashboard), the menu button of the compact
// layout, the logo, the notification bell and, for a retailer with the marketplace on, the cart.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

class ShellContext;
class AppRouteBackButton;

class DashboardTopbar : public QWidget {
  Q_OBJECT
 public:
  DashboardTopbar(ShellContext* context, QString currentLocation, std::function<void()> onMenu,
                  bool showMenuButton, QWidget* parent = nullptr);
  void setCurrentLocation(const QString& location);
  bool showsMenuButton() const { return showMenu_; }
  bool showsBackButton() const;
  bool showsCart() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  QPointer<ShellContext> context_;
  QString location_;
  std::function<void()> onMenu_;
  bool showMenu_;
  QWidget* row_ = nullptr;
};

}  // namespace zk
