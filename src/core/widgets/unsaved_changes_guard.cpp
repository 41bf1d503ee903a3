/*
 * Wraps a screen and turns a refused pop into a question before leaving. A clean screen leaves at
 * once; a dirty one waits for the answer, then for the discard callback, and then leaves. The
 * dirty flag is read at the start of a request and not reset here.
 */
#include "core/widgets/unsaved_changes_guard.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/widgets/confirmation_dialog.h"

namespace zk {

UnsavedChangesGuard::UnsavedChangesGuard(QWidget* child, std::function<void()> onLeave,
                                         bool hasUnsavedChanges, OnDiscard onDiscard,
                                         ConfirmLeave confirmLeave, QWidget* parent)
    : PopScope(parent),
      onLeave_(std::move(onLeave)),
      dirty_(hasUnsavedChanges),
      onDiscard_(std::move(onDiscard)),
      confirmLeave_(std::move(confirmLeave)) {
  setObjectName(QStringLiteral("unsavedChangesGuard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
}

void UnsavedChangesGuard::onPopInvoked(bool didPop) {
  // A pop that already happened leaves nothing to ask.
  if (!didPop) handleBackRequest();
}

QCoro::Task<void> UnsavedChangesGuard::handleBackRequest() {
  if (busy_) co_return;
  // Set before the first wait, so a second back press cannot open another dialog.
  busy_ = true;
  QPointer<UnsavedChangesGuard> self(this);
  // Clears the busy mark on every way out, errors included, while the guard still lives.
  struct ClearBusy {
    // A guarded pointer, because leaving or waiting may destroy the guard before this runs.
    QPointer<UnsavedChangesGuard> guard;
    ~ClearBusy() {
      if (guard) guard->busy_ = false;
    }
  } clear{self};

  if (!dirty_) {
    if (onLeave_) onLeave_();
    co_return;
  }
  bool answer = false;
  if (confirmLeave_) {
    answer = co_await confirmLeave_(this);
  } else {
    answer = co_await showConfirmationDialog(this, QStringLiteral("Discard changes?"),
                                             QStringLiteral("You have unsaved changes. Do you want "
                                                            "to leave this screen?"),
                                             QStringLiteral("Discard"), QStringLiteral("Stay"),
                                             true);
  }
  // The guard may have been deleted during the wait, so self is checked before members are
  // touched.
  if (!self || !answer) co_return;
  if (onDiscard_) {
    co_await onDiscard_();
    if (!self) co_return;
  }
  if (onLeave_) onLeave_();
}

}  // namespace zk
