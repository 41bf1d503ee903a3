// The menu panel of the shell: the sidebar of the wide layout and the drawer of the compact one.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/navigation/dashboard_navigation_menu.h"
#include "platform/routing/router.h"

namespace zk {

class BusinessProfileAvatar;
class ShellContext;

class DashboardNavigationPanel : public QWidget {
  Q_OBJECT
 public:
  DashboardNavigationPanel(ShellContext* context, QString currentLocation, QWidget* parent = nullptr);

  void setCurrentLocation(const QString& location);
  const QString& currentLocation() const { return location_; }
  // The items shown, by section (rebuilt when the context changes).
  const std::vector<DashboardNavigationSection>& sections() const { return sections_; }
  // Carries out an item's action (the drawer closes itself first).
  void choose(const DashboardNavigationItem& item);
  // The version line at the foot of the panel.
  static QString versionLine();
  // The logout question (warning about local drafts) and, on "Logout", the sign-out and "/login".
  static QCoro::Task<void> confirmLogout(QPointer<QWidget> parent, QPointer<ShellContext> context,
                                         QPointer<routing::Router> router);

 protected:
  virtual void beforeAction() {}
  void paintEvent(QPaintEvent*) override;

 private:
  // An item's action with what it needs, taken while the panel still lives.
  struct PendingAction {
    DashboardNavigationItem item;
    QString target;
    QPointer<routing::Router> router;
    QPointer<ShellContext> context;
    QPointer<QWidget> dialogParent;
  };

  void rebuild();
  static void runAction(const PendingAction& action);

  QPointer<ShellContext> context_;
  QString location_;
  std::vector<DashboardNavigationSection> sections_;
  QWidget* content_ = nullptr;
  QPointer<BusinessProfileAvatar> avatar_;
};

class DashboardSidebar : public DashboardNavigationPanel {
  Q_OBJECT
 public:
  DashboardSidebar(ShellContext* context, QString currentLocation, QWidget* parent = nullptr);
};

class DashboardDrawer : public DashboardNavigationPanel {
  Q_OBJECT
 public:
  DashboardDrawer(ShellContext* context, QString currentLocation, std::function<void()> close,
                  QWidget* parent = nullptr);

 protected:
  void beforeAction() override;

 private:
  std::function<void()> close_;
};

}  // namespace zk
