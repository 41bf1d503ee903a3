// A start-up whose phase is set by hand (tests, and screens shown before any service exists).
#pragma once

#include <QString>

#include <utility>

#include "core/routing/startup_status.h"

namespace zk {

class FixedStartupStatus : public StartupStatus {
  Q_OBJECT
 public:
  explicit FixedStartupStatus(Phase phase = Phase::done, QObject* parent = nullptr)
      : StartupStatus(parent), phase_(phase) {}
  // A failed start-up that tells what the user can do about it.
  FixedStartupStatus(Phase phase, QString failureDetail) : phase_(phase), failureDetail_(std::move(failureDetail)) {}
  Phase phase() const override { return phase_; }
  QString failureDetail() const override { return failureDetail_; }
  void retry() override { setPhase(Phase::done); }
  void setPhase(Phase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    Q_EMIT changed();
  }

 private:
  Phase phase_;
  QString failureDetail_;
};

}  // namespace zk
