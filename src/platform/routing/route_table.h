// Route definitions and the pure matching of a path against them (no widgets involved).
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/routing/route_location.h"

class QWidget;

namespace zk::routing {

class ShellHost;

// What a page builder, a redirect and a shell see of the location being opened.
struct RouteState {
  QString location;  // the full location, query included
  QString path;      // the normalised path
  QString name;      // the matched route's name; empty when nothing matched
  QString pattern;   // the matched route's pattern
  QHash<QString, QString> pathParameters;  // decoded
  QueryParameters queryParameters;         // decoded
  std::optional<QString> error;            // set on the error page
  QString pageKey;                         // unique per page the router builds

  std::optional<QString> pathParameter(const QString& key) const;
  std::optional<QString> queryParameter(const QString& key) const;
};

using PageBuilder = std::function<QWidget*(const RouteState&)>;
using ShellBuilder = std::function<ShellHost*(const RouteState&)>;

// A page route: a pattern whose segments starting with ":" are path parameters.
struct Route {
  QString pattern;
  QString name;
  PageBuilder builder;
};

// One entry of a route table: a page route, or a shell route whose children are shown inside
// one shell widget that stays in place while its child pages change.
struct RouteNode {
  std::optional<Route> route;
  QString shellName;
  ShellBuilder shellBuilder;
  std::vector<RouteNode> children;

  static RouteNode page(QString pattern, QString name, PageBuilder builder = {});
  static RouteNode shell(QString name, ShellBuilder builder, std::vector<RouteNode> children);
  bool isShell() const { return !route.has_value(); }
};

struct RouteMatch {
  const Route* route = nullptr;
  std::vector<const RouteNode*> shells;  // outermost first
  QHash<QString, QString> pathParameters;
};

// The parameters when `pattern` matches the whole (normalised) path, segment by segment.
// Literal segments compare exactly; a parameter takes one non-empty segment, percent-decoded.
std::optional<QHash<QString, QString>> matchPattern(const QString& pattern, const QString& path);

// First match in declared order; a shell matches when one of its children does (first in order).
std::optional<RouteMatch> matchRoutes(const std::vector<RouteNode>& routes, const QString& path);

// The state for a location and its match (or the unmatched state when match is empty).
RouteState stateFor(const QString& location, const std::optional<RouteMatch>& match);

}  // namespace zk::routing
