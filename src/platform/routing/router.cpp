/*
 * Keeps a stack of entries, each with its state, page, shell chain and perhaps a waiting result,
 * and shows the last one in the view. A navigation resolves redirects, builds the new page,
 * changes the stack, nests the page in its shells, then emits the signals and finally wakes the
 * waiters. While busy_ is set, further requests are queued for the event loop. Shell widgets are
 * shared between entries through shells_, keyed by route node, and are removed once no entry uses
 * them.
 */
#include "platform/routing/router.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

#include "platform/modules/program_pages.h"

namespace zk::routing {

namespace {

// A screen that closes frees its widgets, models and loaded documents, but the
// allocator keeps the freed pages for reuse, so the process stays as large as
// it was with the screen open. Once the page is gone the free pages go back
// to the system, at most once per turn of the event loop however many pages
// went at once.
void releaseFreedMemorySoon() {
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, [] {
    // Cleared before the release, so a page destroyed from here on can schedule another one.
    pending = false;
    modules::releaseFreedHeap();
  });
}

}  // namespace

// ---- ShellHost ---------------------------------------------------------------

ShellHost::ShellHost(QWidget* parent) : QWidget(parent), content_(new QStackedWidget(this)) {
  content_->setObjectName(QStringLiteral("shellContent"));
}

void ShellHost::showShellChild(QWidget* page, const RouteState& state) {
  // The default layout is made on the first call rather than in the constructor, so a subclass can
  // first set its own layout or put content_ into another widget. In either case nothing is added
  // here.
  if (!layout() && content_->parentWidget() == this) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
  }
  if (page && content_->indexOf(page) < 0) content_->addWidget(page);
  if (page) content_->setCurrentWidget(page);
  // Stored before the hook runs, so an override of shellLocationChanged finds state_ already up to
  // date.
  state_ = state;
  shellLocationChanged(state);
}

// ---- Router ------------------------------------------------------------------

Router::Router(RouterConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), view_(new RouterView(this)) {
  navigate(NavigationKind::go, config_.initialLocation);
}

Router::~Router() {
  // Deleting the view also deletes the shells and pages inside it. The QPointers in shells_ turn
  // null by that, so the loop below deletes just the shells left outside.
  if (view_) delete view_.data();
  for (auto& [node, shell] : shells_) {
    if (shell) delete shell.data();
  }
  // Whoever still waits for a page's result gets none: the page will never pop.
  std::vector<ResultSlot> waiting;
  for (Entry& e : entries_) {
    if (e.result) waiting.push_back(*e.result);
  }
  // Emptied before the waiters are woken, so code that resumes finds no entry whose page is
  // already deleted.
  entries_.clear();
  settle(waiting);
}

void Router::settle(std::vector<ResultSlot>& slots, const std::optional<std::any>& result) {
  for (ResultSlot& slot : slots) slot.complete(result);
  slots.clear();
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

// Follows redirects until one answers nothing or the location it was given. The redirect is asked
// even when no route matches, so it can send an unknown location elsewhere.
Router::Resolution Router::resolve(const QString& location) const {
  QString current = location;
  for (int hop = 0;; ++hop) {
    const RouteLocation parsed = RouteLocation::parse(current);
    std::optional<RouteMatch> match = matchRoutes(config_.routes, parsed.path);
    if (config_.redirect) {
      std::optional<QString> next = config_.redirect(stateFor(current, match));
      if (next && *next != current) {
        // hop counts the redirects already followed: with a limit of 5, hops 0 to 4 are followed
        // and a sixth redirect ends in the error.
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
  // The error and the key must be set before buildPage, since the builder reads them from the
  // state.
  e.state.pageKey = QStringLiteral("page-%1").arg(nextPageKey_++);
  if (r.match) e.shells = r.match->shells;
  e.page = buildPage(e.state, r.match ? &*r.match : nullptr);
  return e;
}

QWidget* Router::buildPage(const RouteState& state, const RouteMatch* match) {
  QWidget* page = nullptr;
  if (state.error || !match) {
    page = buildErrorPage(state);
  } else if (match->route->builder) {
    page = match->route->builder(state);
  }
  // Covers a route without a builder and a builder that answers null, so callers can rely on
  // getting a widget.
  if (!page) page = new QWidget;
  if (page->objectName().isEmpty() && !state.name.isEmpty()) {
    page->setObjectName(state.name + QStringLiteral("Page"));
  }
  return page;
}

// Replaces the pages that the predicate picks, while the entries keep their state, page key and
// waiting result. The location is matched again only to find the builder; redirects are not asked.
void Router::rebuildPages(const std::function<bool(const QWidget* page)>& shouldRebuild) {
  if (retired_ || !shouldRebuild) return;
  if (deferIfBusy([this, shouldRebuild] { rebuildPages(shouldRebuild); })) return;
  busy_ = true;
  for (Entry& e : entries_) {
    if (!e.page || !shouldRebuild(e.page)) continue;
    const std::optional<RouteMatch> match = matchRoutes(config_.routes, RouteLocation::parse(e.state.location).path);
    QWidget* page = buildPage(e.state, match ? &*match : nullptr);
    // The new page takes the old one's place in whichever stack holds it.
    QPointer<QWidget> old = e.page;
    if (auto* stack = qobject_cast<QStackedWidget*>(old->parentWidget())) {
      const bool current = stack->currentWidget() == old;
      // The new page goes in at the old one's index, which pushes the old one up by one: at index
      // 2, the new page takes 2 and the old moves to 3 until discard removes it.
      stack->insertWidget(stack->indexOf(old), page);
      if (current) stack->setCurrentWidget(page);
    }
    // discard clears e.page, so the new page can be stored only after it.
    discard(e);
    e.page = page;
  }
  busy_ = false;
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

// True means the action was queued and the caller must return at once. Queued actions run later
// from the event loop, and are dropped if the router is destroyed first.
bool Router::deferIfBusy(std::function<void()> action) {
  if (!busy_) return false;
  QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
  return true;
}

void Router::navigate(NavigationKind kind, const QString& location, std::optional<ResultSlot> result) {
  if (retired_) {
    // Completed at once with no result, as otherwise the caller of pushForResult would wait for a
    // page that is never made.
    if (result) result->complete(std::nullopt);
    return;
  }
  if (deferIfBusy([this, kind, location, result] { navigate(kind, location, result); })) return;
  busy_ = true;
  // Built while the old entries are still in place, so a builder that asks for currentState sees
  // the location being left.
  Entry e = makeEntry(location);
  e.result = std::move(result);
  std::vector<ResultSlot> left;
  // Takes the waiter out before the entry is dropped, because discard deals only with the page.
  auto leave = [&left, this](Entry& old) {
    if (old.result) left.push_back(*old.result);
    discard(old);
  };
  switch (kind) {
    case NavigationKind::push:
      entries_.push_back(std::move(e));
      break;
    case NavigationKind::replace:
      if (!entries_.empty()) {
        leave(entries_.back());
        entries_.back() = std::move(e);
      } else {
        entries_.push_back(std::move(e));
      }
      break;
    // go and refresh drop the whole stack. From [A, B], opening C gives [C] here, [A, C] with
    // replace and [A, B, C] with push.
    default:
      for (Entry& old : entries_) leave(old);
      entries_.clear();
      entries_.push_back(std::move(e));
      break;
  }
  showTop();
  // Cleared before the signals, so a slot that navigates is served directly instead of being
  // queued.
  busy_ = false;
  const RouteState state = currentState();
  Q_EMIT navigated(state, kind);
  // Pushing the location already shown emits navigated but not locationChanged.
  if (state.location != lastLocation_) {
    lastLocation_ = state.location;
    Q_EMIT locationChanged(state.location);
  }
  // Last: a waiter that resumes may navigate again.
  settle(left);
}

void Router::go(const QString& location) { navigate(NavigationKind::go, location); }
void Router::push(const QString& location) { navigate(NavigationKind::push, location); }
void Router::replace(const QString& location) { navigate(NavigationKind::replace, location); }

QCoro::Task<std::optional<std::any>> Router::pushForResult(const QString& location) {
  ResultSlot slot;
  // Relies on copies of a ResultSlot sharing one outcome: the entry keeps one copy and this
  // function waits on the other. That also holds when the navigation is queued or refused, even if
  // the slot is completed before the wait begins.
  navigate(NavigationKind::push, location, slot);
  return slot.wait();
}

bool Router::topAwaitsResult() const { return !entries_.empty() && entries_.back().result.has_value(); }

bool Router::pop() { return popWith(std::nullopt); }
bool Router::pop(std::any result) { return popWith(std::move(result)); }

bool Router::popWith(std::optional<std::any> result) {
  if (busy_) {
    deferIfBusy([this, result] { popWith(result); });
    // False says only that nothing was popped yet; the queued pop still runs later with the same
    // result.
    return false;
  }
  if (!canPop()) return false;
  std::vector<ResultSlot> left;
  if (entries_.back().result) left.push_back(*entries_.back().result);
  discard(entries_.back());
  entries_.pop_back();
  showTop();
  const RouteState state = currentState();
  Q_EMIT navigated(state, NavigationKind::pop);
  if (state.location != lastLocation_) {
    lastLocation_ = state.location;
    Q_EMIT locationChanged(state.location);
  }
  // The result goes to the waiter of the popped entry alone, and last, since the waiter may
  // navigate.
  settle(left, result);
  return true;
}

// Asks the pop scopes of the top page and its shells before popping. If some refuse, just those
// are told false and nothing is popped; otherwise all scopes still alive are told true after the
// pop.
bool Router::maybePop() {
  if (entries_.empty()) return false;
  const Entry& top = entries_.back();
  // Held as QPointers because a callback may delete other scopes in the list.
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
    // Direct children only: a deeper search would also find the scopes of pages kept in the
    // shell's stack, including pages below the top one.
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
  // top refers into entries_ and must not be used after this call.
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
  // Navigates only when the redirects now lead elsewhere, and then the whole stack gives way to
  // the new location. Otherwise pages and waiters are left alone.
  if (r.location != current) navigate(NavigationKind::refresh, r.location);
}

void Router::discard(Entry& e) {
  if (!e.page) return;
  if (auto* stack = qobject_cast<QStackedWidget*>(e.page->parentWidget())) {
    stack->removeWidget(e.page);
  }
  e.page->hide();
  // Tied to the real destruction, since deleteLater frees nothing until the event loop runs.
  QObject::connect(e.page, &QObject::destroyed, &releaseFreedMemorySoon);
  // Deferred because the request to leave may come from a slot of this very page, which must not
  // be deleted while its code is running.
  e.page->deleteLater();
  e.page.clear();
}

void Router::showTop() {
  if (entries_.empty() || !view_) return;
  Entry& top = entries_.back();
  QWidget* child = top.page;
  // Works from the innermost shell outwards, each result being the child of the next. With shells
  // [outer, inner], inner shows the page, outer shows inner and the view shows outer.
  for (auto it = top.shells.rbegin(); it != top.shells.rend(); ++it) {
    const RouteNode* node = *it;
    QPointer<ShellHost>& inst = shells_[node];
    // Built only when there is no living instance, so moving between two pages of one shell keeps
    // the same widget and what it holds.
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

// Removes shells that no entry names any more. A shell covered by a pushed page outside it stays,
// because its own entry is still in the stack.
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
      QObject::connect(it->second, &QObject::destroyed, &releaseFreedMemorySoon);
      it->second->deleteLater();
    }
    it = shells_.erase(it);
  }
}

// Climbs the parents until it meets a view. A page joins the view only in showTop, so a widget
// built without a parent gets null until then.
Router* Router::of(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* view = qobject_cast<const RouterView*>(p)) return view->router();
  }
  return nullptr;
}

std::optional<RouteState> Router::stateOf(const QWidget* w) const {
  // Pages are searched before shells, since a shared shell is an ancestor of several pages. With
  // /a and /b in one shell, a widget in the page of /a gets the state of /a, while one in the
  // shell's own frame gets /b, the topmost.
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
