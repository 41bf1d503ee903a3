// The core and feature tests open screens that reach other features (and the sign-out, the
// appearance) through the hooks the program hands core at start; these programs hand them over
// before any test runs, as the program does.
#include "app_pages.h"

namespace {
const bool appHooksInstalled = (zk::installAppHooks(), true);
}  // namespace
