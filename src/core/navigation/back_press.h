// The elements that hand a back to the back policy: a page's guard, the back arrow of a top
// bar, the back actions of feature flows and the dispatcher of the window.
#pragma once

#include <QColor>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <optional>

#include "platform/routing/router.h"

namespace zk {

// Wraps a page: a back never pops by itself; it goes where the policy says (or the fallback).
class BackPressScope : public routing::PopScope {
  Q_OBJECT
 public:
  explicit BackPressScope(QString fallbackLocation, QWidget* parent = nullptr);
  const QString& fallbackLocation() const { return fallback_; }
  bool canPopBySelf() const override { return false; }
  void onPopInvoked(bool didPop) override;

 private:
  QString fallback_;
};

class BackPressHandler {
 public:
  static void leaveBillFlow(QWidget* context);
  static void leaveProductFlow(QWidget* context);
  static void leaveOrderFlow(QWidget* context);
  static void leaveSettingsFlow(QWidget* context);
  static void handleDashboardBack(QWidget* context);
};

// The back arrow of a page's top bar.
class AppRouteBackButton : public QToolButton {
  Q_OBJECT
 public:
  AppRouteBackButton(QString fallbackLocation, std::optional<QColor> color = std::nullopt,
                     std::function<void()> onPressed = {}, QWidget* parent = nullptr);
  static AppRouteBackButton* leading(QString fallbackLocation,
                                     std::optional<QColor> color = std::nullopt,
                                     std::function<void()> onPressed = {}, QWidget* parent = nullptr);
  // On the desktop the back arrow is always shown.
  static bool isVisible(const QWidget*) { return true; }
  void setIconColor(const QColor& color);

 private:
  QString fallback_;
  std::function<void()> onPressed_;
};

// Catches the window's back requests (the mouse's back button, Alt+Left, the Back key) and runs
// one root back at a time; requests meanwhile are answered as consumed.
class RootBackDispatcher : public QObject {
  Q_OBJECT
 public:
  // `routerOf` gives the router currently shown in the window (it changes as routers rebuild).
  RootBackDispatcher(QWidget* window, std::function<routing::Router*()> routerOf);
  bool isBusy() const { return busy_; }
  // Runs one root back; answers without waiting.
  void dispatch();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<routing::Router*()> routerOf_;
  bool busy_ = false;
};

}  // namespace zk
