// The environment of a program without its start-up services: start-up is over at once, nobody
// is signed in, no remote control asks for anything and every switch is on.
#pragma once

#include "core/layouts/shell_context.h"
#include "core/routing/app_environment.h"
#include "features/splash/presentation/splash_screen.h"

namespace zk {

class FixedStartupStatus : public StartupStatus {
  Q_OBJECT
 public:
  explicit FixedStartupStatus(Phase phase = Phase::done, QObject* parent = nullptr)
      : StartupStatus(parent), phase_(phase) {}
  Phase phase() const override { return phase_; }
  void retry() override { setPhase(Phase::done); }
  void setPhase(Phase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    Q_EMIT changed();
  }

 private:
  Phase phase_;
};

class StandaloneAppEnvironment : public AppEnvironment {
  Q_OBJECT
 public:
  explicit StandaloneAppEnvironment(QObject* parent = nullptr);

  StartupStatus* startup() override { return &startup_; }
  bool shouldWarmDashboard() const override { return false; }
  QCoro::Task<void> warmDashboard() override { co_return; }
  ContentGateState gateState() const override { return {}; }
  void retryApplicationControl() override {}
  void openUpdateTarget(const QString&) override {}
  void startBootstraps() override {}
  AppRouterInputs routerInputs() override;
  ShellContext* shellContext() override { return &shell_; }

 private:
  FixedStartupStatus startup_;
  ShellContext shell_;
};

}  // namespace zk
