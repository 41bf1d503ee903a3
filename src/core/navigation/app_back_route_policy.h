// Where "back" leads from a location: the pure rules (no widgets, no router), shared by the
// back button, the shell's back guard and a back request that reaches the root.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// What the back rules read from outside the location: the active business type (for an order's
// details) and the wholesaler of the marketplace cart (for the cart's back). Each reader may
// fail or have nothing; that counts as none.
struct BackNavigationInputs {
  std::optional<QString> activeBusinessType;
  QString cartWholesalerBusinessId;
};

class AppBackRoutePolicy {
 public:
  // The path of a location: the link's path (the text before "?" when it does not parse),
  // trailing "/" dropped while longer than one character. An empty location gives "".
  static QString normalizedPath(const QString& location);
  static QStringList segments(const QString& path);
  static bool isDashboardLocation(const QString& location);
  static bool isOrderDetailsPath(const QString& path);
  // The parent route of a location, or none.
  static std::optional<QString> parentFallbackLocation(const QString& location);
  static bool shouldHandleRouteBack(const QString& location);
  // The shell lets the fast bill handle its own back.
  static bool shouldHandleShellRouteBack(const QString& location);
  // Back from an order's details: its "_from", its source or view type, the business type.
  static QString orderDetailsFallbackLocation(const QString& location,
                                              const std::optional<QString>& activeBusinessType);
  // Back from the cart without a back target: the cart's wholesaler's shop, else the marketplace.
  static QString cartFallbackLocation(const QString& cartWholesalerBusinessId);

  // Locations that are never a back target.
  static const QStringList& entryLocations();
  // Locations whose back the policy handles itself (besides the pattern rules).
  static const QStringList& handledLocations();
};

}  // namespace zk
