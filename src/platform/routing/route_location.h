// A location: a path with optional query parameters, as the router navigates by them.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk::routing {

using QueryParameters = QList<std::pair<QString, QString>>;

struct RouteLocation {
  QString path;           // as written (percent-encoded), "/" when the location names none
  QueryParameters query;  // decoded, in the order written

  // Splits "path?query#fragment"; the fragment is dropped. Never fails.
  static RouteLocation parse(const QString& location);

  // The path followed by "?" and the form-encoded query when there is one.
  QString toString() const;

  std::optional<QString> queryValue(const QString& key) const;
  // Sets key to value: replaces the first occurrence and drops any others, or appends.
  void setQueryValue(const QString& key, const QString& value);
  void removeQueryValue(const QString& key);
};

// Drops trailing "/" while the path is longer than one character.
QString normalizePath(QString path);

// Form encoding of one query component: unreserved characters stay, a space becomes "+",
// everything else is the percent-escaped UTF-8 bytes in upper-case hexadecimal.
QString encodeQueryComponent(const QString& text);
// The reverse: "+" is a space, percent escapes are UTF-8 bytes.
QString decodeQueryComponent(const QString& text);

}  // namespace zk::routing
