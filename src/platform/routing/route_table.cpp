/*
 * Finds the route for a path by walking the table depth first, and packs the outcome into the
 * state that builders and redirects read. A match holds pointers into the table it was made from,
 * so that table must outlive the match and stay unchanged meanwhile.
 */
#include "platform/routing/route_table.h"

#include <QUrl>

namespace zk::routing {

std::optional<QString> RouteState::pathParameter(const QString& key) const {
  auto it = pathParameters.constFind(key);
  if (it == pathParameters.constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> RouteState::queryParameter(const QString& key) const {
  for (const auto& [k, v] : queryParameters) {
    if (k == key) return v;
  }
  return std::nullopt;
}

RouteNode RouteNode::page(QString pattern, QString name, PageBuilder builder) {
  RouteNode n;
  n.route = Route{std::move(pattern), std::move(name), std::move(builder)};
  return n;
}

RouteNode RouteNode::shell(QString name, ShellBuilder builder, std::vector<RouteNode> children) {
  RouteNode n;
  n.shellName = std::move(name);
  n.shellBuilder = std::move(builder);
  n.children = std::move(children);
  return n;
}

std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path) {
  // Splitting comes before decoding, so an escaped slash stays inside its segment: "/files/:name"
  // takes "/files/a%2Fb" and gives name the value "a/b".
  const QStringList want = normalizePath(pattern).split(QLatin1Char('/'));
  const QStringList have = normalizePath(path).split(QLatin1Char('/'));
  if (want.size() != have.size()) return std::nullopt;
  QHash<QString, QString> params;
  for (qsizetype i = 0; i < want.size(); ++i) {
    const QString& w = want[i];
    const QString& h = have[i];
    if (w.startsWith(QLatin1Char(':'))) {
      // "/" splits into two empty segments, as many as "/:id" has, so only this check keeps the
      // two from matching.
      if (h.isEmpty()) return std::nullopt;
      params.insert(w.mid(1), QUrl::fromPercentEncoding(h.toUtf8()));
    } else if (w != h) {
      return std::nullopt;
    }
  }
  return params;
}

namespace {

bool matchInto(const std::vector<RouteNode>& nodes, const QString& path, RouteMatch& out) {
  for (const RouteNode& node : nodes) {
    if (node.isShell()) {
      // Entered before the children are tried and taken back when none matches, so on success the
      // list holds just the chain down to the route.
      out.shells.push_back(&node);
      if (matchInto(node.children, path, out)) return true;
      out.shells.pop_back();
    } else if (auto params = matchPattern(node.route->pattern, path)) {
      out.route = &*node.route;
      out.pathParameters = std::move(*params);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<RouteMatch> matchRoutes(const std::vector<RouteNode>& routes, const QString& path) {
  RouteMatch m;
  if (!matchInto(routes, normalizePath(path), m)) return std::nullopt;
  return m;
}

RouteState stateFor(const QString& location, const std::optional<RouteMatch>& match) {
  const RouteLocation loc = RouteLocation::parse(location);
  RouteState s;
  s.location = location;
  s.path = normalizePath(loc.path);
  s.queryParameters = loc.query;
  // Without a match the name and pattern stay empty, but path and query are still filled in for a
  // redirect to judge.
  if (match) {
    s.name = match->route->name;
    s.pattern = match->route->pattern;
    s.pathParameters = match->pathParameters;
  }
  return s;
}

}  // namespace zk::routing
