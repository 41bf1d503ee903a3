// The platform's position source, in a module of its own (Qt Positioning) loaded the first time
// a screen asks where the device is.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace zk {

struct PositionFix {
  double latitude = 0;
  double longitude = 0;
};

enum class PositionSourceError { none, access, closed, other };

class PositionSource {
 public:
  virtual ~PositionSource() = default;
  virtual PositionSourceError error() const = 0;
  // The last fix the platform holds, if it is valid.
  virtual std::optional<PositionFix> lastKnownPosition(bool fromSatellitesOnly) const = 0;
  // Asks every positioning method for one fix; none when none arrives within `limit`.
  virtual QCoro::Task<std::optional<PositionFix>> requestFix(std::chrono::milliseconds limit) = 0;
};

// What the positioning module answers.
class PositioningModule {
 public:
  virtual ~PositioningModule() = default;
  // The platform's default source; null when the machine has none.
  virtual std::unique_ptr<PositionSource> createDefaultSource() = 0;
};

// The default source through the module; null when the machine has none or the module is missing
// (which the debug log records): to the user both are "no location".
std::unique_ptr<PositionSource> createDefaultPositionSource();

}  // namespace zk
