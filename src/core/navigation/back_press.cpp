/*
 * Turns the different ways to ask for a back into calls of AppBackNavigation. Page guards, back
 * arrows and feature flows pass a fallback location to popOrGo, while the window-wide dispatcher
 * runs handleRootBack on the router currently shown. Only the dispatcher keeps state, a busy flag
 * that spans the whole asynchronous back.
 */
#include "core/navigation/back_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/constants/route_constants.h"
#include "core/navigation/app_back_navigation.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

BackPressScope::BackPressScope(QString fallbackLocation, QWidget* parent)
    : routing::PopScope(parent), fallback_(std::move(fallbackLocation)) {
  setObjectName(QStringLiteral("backPressScope"));
}

void BackPressScope::onPopInvoked(bool didPop) {
  // Acts only when nothing was popped; navigating after a completed pop would leave a second page.
  if (!didPop) AppBackNavigation::popOrGo(this, fallback_);
}

void BackPressHandler::leaveBillFlow(QWidget* context) {
  AppBackNavigation::popOrGo(context, RouteConstants::billing);
}
void BackPressHandler::leaveProductFlow(QWidget* context) {
  AppBackNavigation::popOrGo(context, RouteConstants::inventory);
}
void BackPressHandler::leaveOrderFlow(QWidget* context) {
  AppBackNavigation::popOrGo(context, RouteConstants::orders);
}
void BackPressHandler::leaveSettingsFlow(QWidget* context) {
  AppBackNavigation::popOrGo(context, RouteConstants::settings);
}
void BackPressHandler::handleDashboardBack(QWidget* context) {
  // The confirmation is a coroutine that waits for the user, so it is started here and not
  // awaited.
  fireAndForget(AppBackNavigation::confirmExitFromDashboard(context),
                QStringLiteral("Dashboard back"));
}

AppRouteBackButton::AppRouteBackButton(QString fallbackLocation, std::optional<QColor> color,
                                       std::function<void()> onPressed, QWidget* parent)
    : QToolButton(parent), fallback_(std::move(fallbackLocation)), onPressed_(std::move(onPressed)) {
  setObjectName(QStringLiteral("appRouteBackButton"));
  setToolTip(uiText("Back"));
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setIconSize(QSize(22, 22));
  setFixedSize(40, 40);
  setIconColor(color.value_or(appThemeTokens().textPrimary));
  connect(this, &QToolButton::clicked, this, [this] {
    // A given handler replaces the navigation entirely; the fallback location is then not used.
    if (onPressed_) {
      onPressed_();
    } else {
      AppBackNavigation::popOrGo(this, fallback_);
    }
  });
}

AppRouteBackButton* AppRouteBackButton::leading(QString fallbackLocation,
                                                std::optional<QColor> color,
                                                std::function<void()> onPressed, QWidget* parent) {
  return new AppRouteBackButton(std::move(fallbackLocation), color, std::move(onPressed), parent);
}

// The colour is passed in when the icon is made, so a later theme change needs another call.
void AppRouteBackButton::setIconColor(const QColor& color) {
  setIcon(materialIcon(MaterialIcons::arrowBack, 22, color));
}

RootBackDispatcher::RootBackDispatcher(QWidget* window, std::function<routing::Router*()> routerOf)
    : QObject(window), window_(window), routerOf_(std::move(routerOf)) {
  // A filter on the application sees the events of every widget, which is why eventFilter must
  // first narrow them to its own window.
  qApp->installEventFilter(this);
}

void RootBackDispatcher::dispatch() {
  if (busy_) return;
  // Set before the coroutine starts, so a back that arrives while it runs is dropped.
  busy_ = true;
  QPointer<RootBackDispatcher> self(this);
  // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
  // frame, while captures would die with this lambda when dispatch returns.
  auto run = [](QPointer<RootBackDispatcher> self) -> QCoro::Task<void> {
    routing::Router* router = self->routerOf_ ? self->routerOf_() : nullptr;
    try {
      co_await AppBackNavigation::handleRootBack(router, self->window_);
    } catch (...) {
      // After the wait the dispatcher may be gone, hence the check. Without this reset on failure,
      // each later back would be swallowed as busy.
      if (self) self->busy_ = false;
      throw;
    }
    if (self) self->busy_ = false;
  };
  fireAndForget(run(self), QStringLiteral("Root back"));
}

bool RootBackDispatcher::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // Events for objects that are not widgets, and for widgets of other top-level windows, pass
  // through untouched.
  if (!w || !window_ || w->window() != window_) return false;
  bool isBack = false;
  if (event->type() == QEvent::MouseButtonPress) {
    isBack = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be exactly Alt, so Alt+Shift+Left is left to the focused widget.
    isBack = key->key() == Qt::Key_Back ||
             (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
  }
  if (!isBack) return false;
  if (busy_) return true;
  dispatch();
  return true;
}

}  // namespace zk
