/*
 * Builds and reads locations that carry their own back target, and puts every candidate through
 * one filter, sanitizedSource. On the way out, pushWithSource and goWithSource find the router
 * from a widget, take the page's location and let withSourceFrom write the filtered candidate into
 * the new location. On the way in, sourceFrom reads the parameter back and filters it again,
 * because a query can hold any text. No state is kept between calls.
 */
#include "core/navigation/route_back_source.h"

#include <QUrl>

#include "core/navigation/app_back_route_policy.h"
#include "platform/routing/route_location.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// sanitizedSource sets this result against a path from routing::normalizePath, so a match depends
// on both normalisers giving the same form.
QString pathForComparison(const QString& location) {
  return AppBackRoutePolicy::normalizedPath(location.trimmed());
}

}  // namespace

std::optional<QString> RouteBackSource::sanitizedSource(
    const std::optional<QString>& source, const std::optional<QString>& currentLocation,
    const std::optional<QString>& targetLocation) {
  if (!source) return std::nullopt;
  const QString text = source->trimmed();
  if (text.isEmpty()) return std::nullopt;
  // StrictMode refuses malformed text, where the default tolerant mode would try to repair it.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return std::nullopt;
  // "//host/..." has an authority; a path must start with exactly one "/" to be ours.
  if (!url.path().startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("//"))) {
    return std::nullopt;
  }
  routing::RouteLocation parsed = routing::RouteLocation::parse(text);
  const QString path = routing::normalizePath(parsed.path);
  if (AppBackRoutePolicy::entryLocations().contains(path)) return std::nullopt;
  // Only paths are compared, so /orders?tab=2 is refused as a back target for a page at /orders.
  if (currentLocation && path == pathForComparison(*currentLocation)) return std::nullopt;
  if (targetLocation && path == pathForComparison(*targetLocation)) return std::nullopt;
  parsed.path = path;
  // Without this, back targets would nest and grow with each step. /orders?x=1&_from=/bills goes
  // on as /orders?x=1.
  parsed.removeQueryValue(kQueryKey);
  return parsed.toString();
}

std::optional<QString> RouteBackSource::sourceFromLocation(const QString& location) {
  const routing::RouteLocation parsed = routing::RouteLocation::parse(location);
  // The location also serves as the current one, so a "_from" that points at its own path gives
  // none.
  return sanitizedSource(parsed.queryValue(kQueryKey), location, std::nullopt);
}

QString RouteBackSource::withSourceFrom(const std::optional<QString>& currentLocation,
                                        const QString& location,
                                        const std::optional<QString>& sourceOverride,
                                        bool allowCurrentLocationSource) {
  const std::optional<QString> candidate = sourceOverride ? sourceOverride : currentLocation;
  // With no override the candidate is the current location itself, and comparing the two would
  // refuse it every time. An override is compared unless the caller allows it to name the current
  // page.
  const std::optional<QString> differFrom =
      (sourceOverride && !allowCurrentLocationSource) ? currentLocation : std::nullopt;
  const std::optional<QString> safe = sanitizedSource(candidate, differFrom, location);
  if (!safe) return location;
  routing::RouteLocation parsed = routing::RouteLocation::parse(location);
  parsed.setQueryValue(kQueryKey, *safe);
  return parsed.toString();
}

std::optional<QString> RouteBackSource::currentLocation(const QWidget* context) {
  routing::Router* router = routing::Router::of(context);
  if (!router) return std::nullopt;
  // The page's own location comes first, as the router's current one may belong to another page.
  if (auto state = router->stateOf(context)) return state->location;
  const QString current = router->currentLocation();
  if (current.isEmpty()) return std::nullopt;
  return current;
}

std::optional<QString> RouteBackSource::sourceFrom(const QWidget* context) {
  const auto current = currentLocation(context);
  if (!current) return std::nullopt;
  return sourceFromLocation(*current);
}

QString RouteBackSource::withSource(const QWidget* context, const QString& location,
                                    const std::optional<QString>& sourceOverride,
                                    bool allowCurrentLocationSource) {
  return withSourceFrom(currentLocation(context), location, sourceOverride,
                        allowCurrentLocationSource);
}

void RouteBackSource::pushWithSource(const QWidget* context, const QString& location) {
  if (routing::Router* router = routing::Router::of(context)) {
    router->push(withSource(context, location));
  }
}

void RouteBackSource::goWithSource(const QWidget* context, const QString& location,
                                   const std::optional<QString>& sourceOverride,
                                   bool allowCurrentLocationSource) {
  if (routing::Router* router = routing::Router::of(context)) {
    router->go(withSource(context, location, sourceOverride, allowCurrentLocationSource));
  }
}

}  // namespace zk
