#include "core/layouts/shell_context.h"

#include "core/routing/app_router.h"

#ifndef ZK_VERSION
#error "ZK_VERSION comes from the build"
#endif

namespace zk {

QString ShellContext::supportEmail() const { return appSupportEmail(); }

QString appVersionText() { return QStringLiteral(ZK_VERSION); }

}  // namespace zk
