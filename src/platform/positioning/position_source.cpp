/*
 * Takes the default source from the positioning module and turns a missing module into null; other
 * exceptions still reach the caller.
 */
#include "platform/positioning/position_source.h"

#include "platform/modules/module_loader.h"

namespace zk {

std::unique_ptr<PositionSource> createDefaultPositionSource() {
  try {
    return modules::module<PositioningModule>("positioning", QStringLiteral("Location")).createDefaultSource();
  } catch (const modules::ModuleUnavailableException&) {
    return nullptr;
  }
}

}  // namespace zk
