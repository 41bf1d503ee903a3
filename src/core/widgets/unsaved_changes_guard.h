// Asks before a screen with unsaved changes is left by a back request.
#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/routing/router.h"

namespace zk {

class UnsavedChangesGuard : public routing::PopScope {
  Q_OBJECT
 public:
  using ConfirmLeave = std::function<QCoro::Task<bool>(QWidget* context)>;
  using OnDiscard = std::function<QCoro::Task<void>()>;

  // `onLeave` performs the actual navigation away.
  UnsavedChangesGuard(QWidget* child, std::function<void()> onLeave, bool hasUnsavedChanges = false,
                      OnDiscard onDiscard = {}, ConfirmLeave confirmLeave = {},
                      QWidget* parent = nullptr);

  void setHasUnsavedChanges(bool dirty) { dirty_ = dirty; }
  bool hasUnsavedChanges() const { return dirty_; }
  void setOnDiscard(OnDiscard f) { onDiscard_ = std::move(f); }
  void setConfirmLeave(ConfirmLeave f) { confirmLeave_ = std::move(f); }
  bool isBusy() const { return busy_; }

  // One back request; a request while an earlier one is still being handled is ignored.
  QCoro::Task<void> handleBackRequest();

  // The route never pops by itself: every back request is handled here.
  bool canPopBySelf() const override { return false; }
  void onPopInvoked(bool didPop) override;

 private:
  std::function<void()> onLeave_;
  bool dirty_;
  OnDiscard onDiscard_;
  ConfirmLeave confirmLeave_;
  bool busy_ = false;
};

}  // namespace zk
