// The home screen of a signed-in user: the welcome banner, the deletion and
// pending-order notices, the summary cards, the quick actions and the recent
// invoices or orders, in one scrolling column laid out by the width.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "platform/routing/router.h"
#include "platform/state/provider_container.h"

class QVBoxLayout;
class QScrollArea;

namespace zk {

class DashboardScreen : public routing::PopScope {
  Q_OBJECT
 public:
  explicit DashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // The dashboard's business type: the live profile's, else the cached
  // profile's, else the stored one.
  std::optional<QString> businessType() const;
  // "desktop" above 1024, "compact" otherwise.
  QString layoutName() const { return desktop_ ? QStringLiteral("desktop") : QStringLiteral("compact"); }
  int sideMargin() const { return sideMargin_; }

  bool canPopBySelf() const override { return false; }
  void onPopInvoked(bool didPop) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Each showing after the first reads the dashboard's figures again.
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildRecent();
  void rebuildPending();
  void rebuildDeletion();
  void applyLayout();

  ProviderContainer& container_;
  QScrollArea* scroll_;
  QWidget* column_;
  QVBoxLayout* layout_;
  QWidget* deletionSlot_;
  QWidget* pendingSlot_;
  QWidget* recentSlot_;
  std::optional<QString> shownRecentType_;
  bool recentBuilt_ = false;
  // Whether the next showing reads the figures again: after a first showing,
  // or from the start when they were read before this screen was made (by the
  // dashboard it replaces, still there while this one is built).
  bool reloadOnShow_ = false;
  bool desktop_ = false;
  int sideMargin_ = 24;
  std::vector<QWidget*> gaps_;
};

}  // namespace zk
