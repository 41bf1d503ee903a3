// The back target that travels with a location in its query parameter "_from".
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zk {

class RouteBackSource {
 public:
  static inline const QString kQueryKey = QStringLiteral("_from");

  // A safe back target, or none: a relative location (no scheme, no authority, path starting
  // with "/"), not an entry location, not where the user is (currentLocation) or is going
  // (targetLocation); rebuilt with its normalised path and without a "_from" of its own.
  static std::optional<QString> sanitizedSource(const std::optional<QString>& source,
                                                const std::optional<QString>& currentLocation,
                                                const std::optional<QString>& targetLocation);
  // The safe back target a location carries (relative to the location itself).
  static std::optional<QString> sourceFromLocation(const QString& location);

  // `location` with "_from" set to the candidate (the override, else the current location),
  // or unchanged when the candidate is not safe. Pure form of withSource.
  static QString withSourceFrom(const std::optional<QString>& currentLocation,
                                const QString& location,
                                const std::optional<QString>& sourceOverride = std::nullopt,
                                bool allowCurrentLocationSource = false);

  // The location of the page that holds `context`, else the router's current location.
  static std::optional<QString> currentLocation(const QWidget* context);
  static std::optional<QString> sourceFrom(const QWidget* context);
  static QString withSource(const QWidget* context, const QString& location,
                            const std::optional<QString>& sourceOverride = std::nullopt,
                            bool allowCurrentLocationSource = false);
  // Pushes the location with the current one as its back target.
  static void pushWithSource(const QWidget* context, const QString& location);
  // Navigates there, replacing the current location.
  static void goWithSource(const QWidget* context, const QString& location,
                           const std::optional<QString>& sourceOverride = std::nullopt,
                           bool allowCurrentLocationSource = false);
};

}  // namespace zk
