// The one back policy: the "_from" target, else the route's parent, else a fallback, else
// "/dashboard"; on the dashboard the exit question.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/navigation/app_back_route_policy.h"

namespace zk {

namespace routing {
class Router;
}

// A page layout with a drawer (the compact shell); back closes an open drawer first.
class DrawerHost {
 public:
  virtual ~DrawerHost() = default;
  virtual bool isDrawerOpen() const = 0;
  virtual void closeDrawer() = 0;
  // The nearest drawer host around `w`, or null.
  static DrawerHost* of(const QWidget* w);
};

class AppBackNavigation {
 public:
  // Where back leads from `location`, or none (the dashboard, or a location the policy does not
  // handle and no fallback was given).
  static std::optional<QString> routeBackDestination(const QString& location,
                                                     const std::optional<QString>& fallbackLocation,
                                                     const BackNavigationInputs& inputs);

  // The active business type and the cart, read fresh for every back. The program installs a
  // reader over its providers; without one both are empty.
  static void setInputsReader(std::function<BackNavigationInputs()> reader);
  static BackNavigationInputs currentInputs();

  static std::optional<QString> currentLocation(const QWidget* context);

  // The back of an ordinary page: the policy's destination, else pop, else the fallback.
  static void popOrGo(QWidget* context, const QString& fallbackLocation);
  // The back of the shell (and of a back that reaches the root): closes an open drawer, follows
  // the policy, or asks the exit question on the dashboard. Answers whether it was consumed.
  static QCoro::Task<bool> handleRouteBack(QWidget* context, QString location,
                                           DrawerHost* drawer = nullptr);
  // A back request that reaches the window: a modal layer first, then the pages' own guards,
  // then the policy.
  static QCoro::Task<bool> handleRootBack(routing::Router* router, QWidget* context);
  static QCoro::Task<void> confirmExitFromDashboard(QWidget* context, DrawerHost* drawer = nullptr);

  static bool isExitDialogOpen();
};

}  // namespace zk
