#include "platform/routing/router.h"

#include <QLabel>
#include <QVBoxLayout>

#include <set>

namespace zk::routing {

// ---- ShellHost ---------------------------------------------------------------

ShellHost::ShellHost(QWidget* parent) : QWidget(parent), content_(new QStackedWidget(this)) {
  content_->setObjectName(QStringLiteral("shellContent"));
}

void ShellHost::showShellChild(QWidget* page, const RouteState& state) {
  if (!layout() && content_->parentWidget() == this) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
  }
  if (page && content_->indexOf(page) < 0) content_->addWidget(page);
  if (page) content_->setCurrentWidget(page);
  state_ = state;
  shellLocationChanged(state);
}

// ---- Router ------------------------------------------------------------------

Router::Router(RouterConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), view_(new RouterView(this)) {
  navigate(NavigationKind::go, config_.initialLocation);
}

Router::~Router() {
  if (view_) delete view_.data();
  for (auto& [node, shell] : shells_) {
    if (shell) delete shell.data();
  }
}

QWidget* Router::view() const { return view_; }

void Router::retire() {
  if (retired_) return;
  retired_ = true;
  Q_EMIT retired();
}

QString Router::currentLocation() const {
  return entries_.empty() ? QString() : entries_.back().state.location;
}

RouteState Router::currentState() const {
  return entries_.empty() ? RouteState{} : entries_.back().state;
}

std::vector<QString> Router::stackLocations() const {
  std::vector<QString> out;
  for (const Entry& e : entries_) out.push_back(e.state.location);
  return out;
}

QWidget* Router::currentPage() const {
  return entries_.empty() ? nullptr : entries_.back().page.data();
}

Router::Resolution Router::resolve(const QString& location) const {
  QString current = location;
  for (int hop = 0;; ++hop) {
    const RouteLocation parsed = RouteLocation::parse(current);
    std::optional<RouteMatch> match = matchRoutes(config_.routes, parsed.path);
    if (config_.redirect) {
      std::optional<QString> next = config_.redirect(stateFor(current, match));
      if (next && *next != current) {
        if (hop >= config_.redirectLimit) {
          return {current, std::nullopt,
                  QStringLiteral("Too many redirects while opening %1").arg(location)};
        }
        current = *next;
        continue;
      }
    }
    if (!match) return {current, std::nullopt, QStringLiteral("No route for %1").arg(current)};
    return {current, std::move(match), std::nullopt};
  }
}

Router::Entry Router::makeEntry(const QString& location) {
  Resolution r = resolve(location);
  Entry e;
  e.state = stateFor(r.location, r.match);
  e.state.error = r.error;
  e.state.pageKey = QStringLiteral("page-%1").arg(nextPageKey_++);
  if (r.match) e.shells = r.match->shells;
  QWidget* page = nullptr;
  if (r.error) {
    page = buildErrorPage(e.state);
  } else if (r.match->route->builder) {
    page = r.match->route->builder(e.state);
  }
  if (!page) page = new QWidget;
  if (page->objectName().isEmpty() && !e.state.name.isEmpty()) {
    page->setObjectName(e.state.name + QStringLiteral("Page"));
  }
  e.page = page;
  return e;
}

QWidget* Router::buildErrorPage(const RouteState& state) {
  if (config_.errorBuilder) {
    if (QWidget* w = config_.errorBuilder(state)) return w;
  }
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("routerErrorPage"));
  auto* layout = new QVBoxLayout(page);
  auto* title = new QLabel(QStringLiteral("Page Not Found"), page);
  title->setObjectName(QStringLiteral("routerErrorTitle"));
  auto* message = new QLabel(state.error.value_or(QString()), page);
  message->setObjectName(QStringLiteral("routerErrorMessage"));
  message->setWordWrap(true);
  for (QLabel* l : {title, message}) l->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(title);
  layout->addWidget(message);
  layout->addStretch();
  return page;
}

bool Router::deferIfBusy(std::function<void()> action) {
  if (!busy_) return false;
  QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
  return true;
}

void Router::navigate(NavigationKind kind, const QString& location) {
  if (retired_) return;
  if (deferIfBusy([this, kind, location] { navigate(kind, location); })) return;
  busy_ = true;
  Entry e = makeEntry(location);
  switch (kind) {
    case NavigationKind::push:
      entries_.push_back(std::move(e));
      break;
    case NavigationKind::replace:
      if (!entries_.empty()) {
        discard(entries_.back());
        entries_.back() = std::move(e);
      } else {
        entries_.push_back(std::move(e));
      }
      break;
    default:
      for (Entry& old : entries_) discard(old);
      entries_.clear();
      entries_.push_back(std::move(e));
      break;
  }
  showTop();
  busy_ = false;
  const RouteState state = currentState();
  Q_EMIT navigated(state, kind);
  if (state.location != lastLocation_) {
    lastLocation_ = state.location;
    Q_EMIT locationChanged(state.location);
  }
}

void Router::go(const QString& location) { navigate(NavigationKind::go, location); }
void Router::push(const QString& location) { navigate(NavigationKind::push, location); }
void Router::replace(const QString& location) { navigate(NavigationKind::replace, location); }

bool Router::pop() {
  if (busy_) {
    deferIfBusy([this] { pop(); });
    return false;
  }
  if (!canPop()) return false;
  discard(entries_.back());
  entries_.pop_back();
  showTop();
  const RouteState state = currentState();
  Q_EMIT navigated(state, NavigationKind::pop);
  if (state.location != lastLocation_) {
    lastLocation_ = state.location;
    Q_EMIT locationChanged(state.location);
  }
  return true;
}

bool Router::maybePop() {
  if (entries_.empty()) return false;
  const Entry& top = entries_.back();
  std::vector<QPointer<PopScope>> scopes;
  if (top.page) {
    QList<PopScope*> inner = top.page->findChildren<PopScope*>();
    std::reverse(inner.begin(), inner.end());  // innermost first
    for (PopScope* s : inner) scopes.emplace_back(s);
    if (auto* self = qobject_cast<PopScope*>(top.page.data())) scopes.emplace_back(self);
  }
  for (auto it = top.shells.rbegin(); it != top.shells.rend(); ++it) {
    auto found = shells_.find(*it);
    if (found == shells_.end() || !found->second) continue;
    if (auto* s = qobject_cast<PopScope*>(found->second.data())) scopes.emplace_back(s);
    for (PopScope* s : found->second->findChildren<PopScope*>(Qt::FindDirectChildrenOnly)) {
      scopes.emplace_back(s);
    }
  }
  std::vector<QPointer<PopScope>> refusing;
  for (const auto& s : scopes) {
    if (s && !s->canPopBySelf()) refusing.push_back(s);
  }
  if (!refusing.empty()) {
    for (const auto& s : refusing) {
      if (s) s->onPopInvoked(false);
    }
    return false;
  }
  if (!pop()) return false;
  for (const auto& s : scopes) {
    if (s) s->onPopInvoked(true);
  }
  return true;
}

void Router::refresh() {
  if (deferIfBusy([this] { refresh(); })) return;
  const QString current = currentLocation();
  const Resolution r = resolve(current);
  if (r.location != current) navigate(NavigationKind::refresh, r.location);
}

void Router::discard(Entry& e) {
  if (!e.page) return;
  if (auto* stack = qobject_cast<QStackedWidget*>(e.page->parentWidget())) {
    stack->removeWidget(e.page);
  }
  e.page->hide();
  e.page->deleteLater();
  e.page.clear();
}

void Router::showTop() {
  if (entries_.empty() || !view_) return;
  Entry& top = entries_.back();
  QWidget* child = top.page;
  for (auto it = top.shells.rbegin(); it != top.shells.rend(); ++it) {
    const RouteNode* node = *it;
    QPointer<ShellHost>& inst = shells_[node];
    if (!inst) {
      inst = node->shellBuilder ? node->shellBuilder(top.state) : nullptr;
      if (!inst) inst = new ShellHost;
      if (inst->objectName().isEmpty() && !node->shellName.isEmpty()) {
        inst->setObjectName(node->shellName);
      }
    }
    inst->showShellChild(child, top.state);
    child = inst;
  }
  if (view_->indexOf(child) < 0) view_->addWidget(child);
  view_->setCurrentWidget(child);
  collectShells();
}

void Router::collectShells() {
  std::set<const RouteNode*> used;
  for (const Entry& e : entries_) used.insert(e.shells.begin(), e.shells.end());
  for (auto it = shells_.begin(); it != shells_.end();) {
    if (used.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second) {
      if (auto* stack = qobject_cast<QStackedWidget*>(it->second->parentWidget())) {
        stack->removeWidget(it->second);
      }
      it->second->hide();
      it->second->deleteLater();
    }
    it = shells_.erase(it);
  }
}

Router* Router::of(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* view = qobject_cast<const RouterView*>(p)) return view->router();
  }
  return nullptr;
}

std::optional<RouteState> Router::stateOf(const QWidget* w) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->page && (it->page == w || it->page->isAncestorOf(w))) return it->state;
  }
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    for (const RouteNode* node : it->shells) {
      auto found = shells_.find(node);
      if (found != shells_.end() && found->second &&
          (found->second == w || found->second->isAncestorOf(w))) {
        return it->state;
      }
    }
  }
  return std::nullopt;
}

}  // namespace zk::routing
