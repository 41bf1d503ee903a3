// The shell's responsive scaffold: a sidebar beside the page on a window wider than 1024, a
// drawer and a bottom bar at 1024 or narrower.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/navigation/app_back_navigation.h"

class QVBoxLayout;

namespace zk {

struct AppShellBuilders {
  std::function<QWidget*(bool wide)> topBar;
  std::function<QWidget*()> sidebar;
  // Given the action that closes the drawer.
  std::function<QWidget*(std::function<void()> close)> drawer;
  std::function<QWidget*()> bottomNavigation;
};

class AppShell : public QWidget, public DrawerHost {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 1024;

  AppShell(QWidget* body, AppShellBuilders builders, bool hideBottomNavigation, QWidget* parent = nullptr);

  // Wider than 1024: sidebar; otherwise drawer and bottom bar.
  static bool isWideWidth(int width) { return width > kWideBreakpoint; }
  bool isWide() const { return wide_; }
  void setHideBottomNavigation(bool hide);
  bool bottomNavigationShown() const;

  QWidget* topBar() const { return topBar_; }
  QWidget* sidebar() const { return sidebar_; }
  QWidget* bottomNavigation() const { return bottom_; }
  QWidget* drawerPanel() const { return drawerPanel_; }

  void openDrawer();
  bool isDrawerOpen() const override;
  void closeDrawer() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void arrange(bool wide);
  void placeDrawer();

  QWidget* body_;
  AppShellBuilders builders_;
  bool hideBottom_;
  bool wide_ = false;
  bool arranged_ = false;
  QPointer<QWidget> frame_;
  QWidget* page_ = nullptr;
  QVBoxLayout* pageColumn_ = nullptr;
  QPointer<QWidget> bottomHolder_;
  QPointer<QWidget> topBar_;
  QPointer<QWidget> sidebar_;
  QPointer<QWidget> bottom_;
  QPointer<QWidget> scrim_;
  QPointer<QWidget> drawerPanel_;
};

}  // namespace zk
