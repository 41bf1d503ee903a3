/*
 * Supplies router inputs whose shell builder makes a new MainNavigationShell on each call, all on
 * this environment's one ShellContext.
 */
#include "core/routing/standalone_app_environment.h"

#include "core/layouts/main_navigation_shell.h"

namespace zk {

StandaloneAppEnvironment::StandaloneAppEnvironment(QObject* parent) : AppEnvironment(parent) {}

AppRouterInputs StandaloneAppEnvironment::routerInputs() {
  AppRouterInputs inputs;
  inputs.isSignedIn = [] { return false; };
  // The builder keeps this raw pointer, so the environment must outlive the inputs.
  ShellContext* shell = &shell_;
  inputs.environment.shellBuilder = [shell](const routing::RouteState&) { return new MainNavigationShell(shell); };
  return inputs;
}

}  // namespace zk
