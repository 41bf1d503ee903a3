// A small URL router: a stack of pages built from a route table, with redirects and shells.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <typeinfo>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/routing/route_table.h"

namespace zk::routing {

class Router;

// The widget of a shell route. Child pages are shown in contentArea(); a subclass puts that
// area into its own layout (when it sets no layout, the area fills the shell).
class ShellHost : public QWidget {
  Q_OBJECT
 public:
  explicit ShellHost(QWidget* parent = nullptr);

  QStackedWidget* contentArea() const { return content_; }
  QWidget* shellChild() const { return content_->currentWidget(); }
  const RouteState& shellState() const { return state_; }

  // Shows `page` (kept in the content area until the router deletes it).
  void showShellChild(QWidget* page, const RouteState& state);

 protected:
  // Called after the shown child or the location changed.
  virtual void shellLocationChanged(const RouteState& state) {}

 private:
  QStackedWidget* content_;
  RouteState state_;
};

// A widget inside a page (or a shell) that takes part in back requests, like a pop guard.
class PopScope : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // False to refuse every pop that a back request asks for.
  virtual bool canPopBySelf() const { return true; }
  // After a back request: didPop false when this or another scope refused it.
  virtual void onPopInvoked(bool didPop) {}
};

enum class NavigationKind { go, push, replace, pop, refresh };

struct RouterConfig {
  std::vector<RouteNode> routes;
  QString initialLocation = QStringLiteral("/");
  // Run before every navigation and on refresh: a new location, or none to stay.
  std::function<std::optional<QString>(const RouteState&)> redirect;
  int redirectLimit = 5;
  // The page for a location that matches nothing (or a redirect loop); a plain page when empty.
  PageBuilder errorBuilder;
};

class RouterView;

class Router : public QObject {
  Q_OBJECT
 public:
  explicit Router(RouterConfig config, QObject* parent = nullptr);
  ~Router() override;

  // The widget that shows the top page; put it in a layout. The router deletes it unless its
  // new parent already has.
  QWidget* view() const;

  QString currentLocation() const;
  RouteState currentState() const;
  int depth() const { return static_cast<int>(entries_.size()); }
  bool canPop() const { return entries_.size() > 1; }
  std::vector<QString> stackLocations() const;
  QWidget* currentPage() const;

  // Replaces the whole stack with the page for `location`.
  void go(const QString& location);
  // Puts the page for `location` on top of the current one.
  void push(const QString& location);
  // Puts the page for `location` on top and completes with what that page is popped with
  // (pop(result)); with none when it goes any other way: a back request, a plain pop(), a go or
  // replace over it, or the router's end.
  QCoro::Task<std::optional<std::any>> pushForResult(const QString& location);
  // The same, typed: none also when the page popped with a value of another type.
  template <typename T>
  QCoro::Task<std::optional<T>> pushFor(QString location);
  // Replaces the top page.
  void replace(const QString& location);
  // Removes the top page; false when only one page is left.
  bool pop();
  // Removes the top page and hands `result` to whoever pushed it for a result.
  bool pop(std::any result);
  // Whether someone waits for the top page's result (it was pushed with pushForResult).
  bool topAwaitsResult() const;
  // A back request: the pop scopes of the top page and its shells may refuse it. Answers
  // whether a page was popped.
  bool maybePop();
  // Runs the redirect again for the current location.
  void refresh();
  // Builds again, in place, every page of the stack that `shouldRebuild` picks (after a change of
  // language, the pages that cannot re-read their own texts). Locations, the order of the stack
  // and the waits for results stay as they are; no redirect runs and nothing is logged.
  void rebuildPages(const std::function<bool(const QWidget* page)>& shouldRebuild);

  // The router has been replaced and only waits to be deleted: it navigates no more, and its
  // pages should start nothing new.
  void retire();
  bool isRetired() const { return retired_; }

  // Where `location` ends up after redirects, with its match; pure (builds nothing).
  struct Resolution {
    QString location;
    std::optional<RouteMatch> match;
    std::optional<QString> error;
  };
  Resolution resolve(const QString& location) const;

  // The router whose view holds `w`, or null.
  static Router* of(const QWidget* w);
  // The state of the page that holds `w`, when it is one of this router's pages.
  std::optional<RouteState> stateOf(const QWidget* w) const;

 Q_SIGNALS:
  void locationChanged(const QString& location);
  void navigated(const zk::routing::RouteState& state, zk::routing::NavigationKind kind);
  void retired();

 private:
  using ResultSlot = Completer<std::optional<std::any>>;

  struct Entry {
    RouteState state;
    std::vector<const RouteNode*> shells;
    QPointer<QWidget> page;
    // Set when the page was pushed for a result.
    std::optional<ResultSlot> result;
  };

  Entry makeEntry(const QString& location);
  QWidget* buildPage(const RouteState& state, const RouteMatch* match);
  void navigate(NavigationKind kind, const QString& location, std::optional<ResultSlot> result = std::nullopt);
  bool popWith(std::optional<std::any> result);
  // Completes the waits of pages that left the stack, once the stack is settled.
  static void settle(std::vector<ResultSlot>& slots, const std::optional<std::any>& result = std::nullopt);
  void discard(Entry& e);
  void showTop();
  void collectShells();
  QWidget* buildErrorPage(const RouteState& state);
  bool deferIfBusy(std::function<void()> action);

  RouterConfig config_;
  std::vector<Entry> entries_;
  std::map<const RouteNode*, QPointer<ShellHost>> shells_;
  QPointer<RouterView> view_;
  quint64 nextPageKey_ = 1;
  bool busy_ = false;
  bool retired_ = false;
  QString lastLocation_;
};

template <typename T>
QCoro::Task<std::optional<T>> Router::pushFor(QString location) {
  const std::optional<std::any> result = co_await pushForResult(location);
  if (!result || result->type() != typeid(T)) co_return std::nullopt;
  co_return std::any_cast<T>(*result);
}

// The stack widget the router shows its pages in.
class RouterView : public QStackedWidget {
  Q_OBJECT
 public:
  explicit RouterView(Router* router) : router_(router) {
    setObjectName(QStringLiteral("routerView"));
  }
  Router* router() const { return router_; }

 private:
  QPointer<Router> router_;
};

}  // namespace zk::routing
