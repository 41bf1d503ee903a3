/*
 * Lays out the home screen as one scrolling column and keeps three slots in it that are filled and
 * emptied as data arrives. The constructor makes the column and its slots first, then runs the
 * rebuild methods and applyLayout(), which use those pointers. Afterwards provider listeners swap
 * the slots' content through replaceSlotContent(), a resize sets the margins and gaps again, and a
 * showing asks for the dashboard's figures again.
 */
#include "features/dashboard/presentation/screens/dashboard_screen.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/auth/account_status_service.h"
#include "core/layouts/account_deleted_view.h"
#include "core/navigation/back_press.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/feature_links.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"
#include "core/widgets/order_screen_banners.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

QWidget* emptySlot(const QString& name) {
  auto* slot = new QWidget;
  slot->setObjectName(name);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return slot;
}

// Takes over `content`; null empties the slot and hides it. The gap is added inside the slot, so a
// hidden notice leaves no blank space in the column. The slot must come from emptySlot(), whose
// vertical layout the cast relies on.
void replaceSlotContent(QWidget* slot, QWidget* content, int gapBelow) {
  auto* layout = static_cast<QVBoxLayout*>(slot->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deleted on a later turn of the loop, since the swap can be set off while the old widget is
    // still handling an event.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (content) {
    layout->addWidget(content);
    if (gapBelow > 0) layout->addSpacing(gapBelow);
  }
  slot->setVisible(content != nullptr);
}

}  // namespace

DashboardScreen::DashboardScreen(ProviderContainer& container, QWidget* parent)
    : routing::PopScope(parent), container_(container) {
  setObjectName(QStringLiteral("DashboardScreen"));
  // Asked before the parts below are made: they read the statistics and the order count and so
  // build those providers, after which the answer would be true for a first dashboard as well.
  reloadOnShow_ = container_.contains(dashboardStatsProvider) || container_.contains(pendingOrdersCountProvider);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("dashboardScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  auto* page = new QWidget;
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  column_ = new QWidget;
  column_->setObjectName(QStringLiteral("dashboardColumn"));
  column_->setMaximumWidth(1280);
  // The column grows up to 1280 and the two stretches share what is left: a page 1600 wide gives
  // 160 on either side.
  pageLayout->addStretch(0);
  pageLayout->addWidget(column_, 1, Qt::AlignTop);
  pageLayout->addStretch(0);
  scroll_->setWidget(page);

  layout_ = new QVBoxLayout(column_);
  layout_->setSpacing(0);
  auto gap = [this] {
    auto* g = new QWidget;
    g->setFixedHeight(20);
    gaps_.push_back(g);
    layout_->addWidget(g);
  };
  layout_->addWidget(new WelcomeBannerWidget(container_));
  gap();
  deletionSlot_ = emptySlot(QStringLiteral("accountDeletionSection"));
  layout_->addWidget(deletionSlot_);
  pendingSlot_ = emptySlot(QStringLiteral("pending-orders-reminder-hidden"));
  layout_->addWidget(pendingSlot_);
  layout_->addWidget(new SummaryCardsWidget(container_));
  gap();
  layout_->addWidget(new QuickActionsWidget(container_));
  gap();
  recentSlot_ = emptySlot(QStringLiteral("dashboardRecentSection"));
  layout_->addWidget(recentSlot_);
  layout_->addStretch();

  auto recent = [this](const auto&) { rebuildRecent(); };
  container_.listen(dashboardBusinessProfileProvider, this, recent);
  container_.listen(cachedDashboardBusinessProfileProvider, this, recent);
  rebuildRecent();
  rebuildPending();
  rebuildDeletion();
  applyLayout();
  // Each opening counts towards the invitation to the mobile edition.
  attachAppCrossPlatformPromo(this, container_);
}

// A provider that throws counts as one without a profile, so the search goes on to the next
// source. The first profile found ends it, whatever its businessType holds.
std::optional<QString> DashboardScreen::businessType() const {
  try {
    if (auto* v = container_.read(dashboardBusinessProfileProvider)->state().valueOrNull(); v && *v)
      return (*v)->businessType;
  } catch (...) {
  }
  try {
    if (auto* v = container_.read(cachedDashboardBusinessProfileProvider)->state().valueOrNull(); v && *v)
      return (*v)->businessType;
  } catch (...) {
  }
  return container_.read(localStorageServiceProvider)->businessType();
}

void DashboardScreen::rebuildRecent() {
  const std::optional<QString> type = businessType();
  std::optional<QString> known;
  if (type && (*type == QLatin1String("retailer") || *type == QLatin1String("wholesaler"))) known = type;
  // An unknown type and a section not built yet both leave shownRecentType_ empty; recentBuilt_
  // tells them apart, so the first call still puts the loading placeholder in. Later calls keep
  // the panel while the type stays the same.
  if (recentBuilt_ && known == shownRecentType_) return;
  recentBuilt_ = true;
  shownRecentType_ = known;
  QWidget* panel = nullptr;
  if (!known) panel = new RecentSectionLoadingPlaceholder;
  else if (*known == QLatin1String("retailer")) panel = new RecentActivityPanel(container_, RecentActivityPanel::Kind::invoices);
  else panel = new RecentActivityPanel(container_, RecentActivityPanel::Kind::orders);
  replaceSlotContent(recentSlot_, panel, 0);
}

// Goes by the stored type alone, not by businessType(). For any type but a wholesaler it returns
// before listening, so this screen does not start the order count for them.
void DashboardScreen::rebuildPending() {
  const std::optional<QString> stored = container_.read(localStorageServiceProvider)->businessType();
  if (!stored || *stored != QLatin1String("wholesaler")) {
    replaceSlotContent(pendingSlot_, nullptr, 0);
    return;
  }
  auto show = [this](const AsyncValue<std::int64_t>& value) {
    // No value yet, or a failed load, counts as 0 and keeps the reminder hidden.
    const std::int64_t count = value.valueOr(0);
    pendingSlot_->setObjectName(count >= 1 ? QStringLiteral("pending-orders-reminder-visible")
                                           : QStringLiteral("pending-orders-reminder-hidden"));
    replaceSlotContent(pendingSlot_, count >= 1 ? new PendingOrderReminderBanner(static_cast<int>(count)) : nullptr, 20);
  };
  replaceSlotContent(pendingSlot_, nullptr, 0);
  container_.listen(pendingOrdersCountProvider, this, show, Fire::Immediately);
}

void DashboardScreen::rebuildDeletion() {
  replaceSlotContent(deletionSlot_, nullptr, 0);
  std::optional<AuthUser> user;
  try {
    user = container_.read(firebaseAuthProvider)->currentUser();
  } catch (...) {
  }
  if (!user) return;
  auto show = [this](const AsyncValue<AccountStatusSnapshot>& value) {
    const AccountStatusSnapshot* snapshot = value.valueOrNull();
    if (!snapshot || !snapshot->isScheduledForDeletion()) {
      replaceSlotContent(deletionSlot_, nullptr, 0);
      return;
    }
    // The banner's callback holds a guarded pointer, so it does nothing once the screen is gone.
    QPointer<DashboardScreen> self(this);
    auto* banner = new AccountDeletionScheduledBanner(snapshot->deletionScheduledAt, [self] {
      if (self) routing::Router::of(self)->go(QStringLiteral("/settings/security/account-deletion"));
    });
    replaceSlotContent(deletionSlot_, banner, 20);
  };
  try {
    container_.listen(accountStatusSnapshotProvider(user->uid), this, show, Fire::Immediately);
  } catch (...) {
  }
}

void DashboardScreen::onPopInvoked(bool didPop) {
  if (!didPop) BackPressHandler::handleDashboardBack(this);
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
  routing::PopScope::resizeEvent(event);
  applyLayout();
}

void DashboardScreen::showEvent(QShowEvent* event) {
  routing::PopScope::showEvent(event);
  // A window brought back from the task bar is not a new showing.
  if (event->spontaneous()) return;
  // The figures are computed once per creation of their providers, and the
  // parts that watch them outlive a showing: under a page pushed over the
  // dashboard, or while a new dashboard replaces this one. So a showing asks
  // for them again, and every figure agrees with the store when shown.
  if (reloadOnShow_) reloadDashboardFigures(container_);
  // Set after the check, so a first showing keeps the figures its own parts have just begun to
  // load.
  reloadOnShow_ = true;
}

// Width 599 gives side margins of 16, 600 to 1024 gives 24, and 1025 switches to the desktop form
// with 32. The spacers are resized here because they are widgets kept in gaps_, not layout
// spacing.
void DashboardScreen::applyLayout() {
  const int w = width();
  desktop_ = w > 1024;
  sideMargin_ = desktop_ ? 32 : (w >= 600 ? 24 : 16);
  const int top = desktop_ ? 24 : 12;
  const int gap = desktop_ ? 24 : 20;
  layout_->setContentsMargins(sideMargin_, top, sideMargin_, 24);
  for (QWidget* g : gaps_) g->setFixedHeight(gap);
}

}  // namespace zk
