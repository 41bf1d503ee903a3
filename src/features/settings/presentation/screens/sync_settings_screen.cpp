/*
 * Shows the sync settings page and runs its two actions, saving a preference and clearing the
 * cache. The constructor subscribes to the providers; the listeners copy the latest values into
 * settings_, drafts_, status_ and state_ and schedule a rebuild. rebuild() then makes a new page
 * from those fields alone, so the card builders never wait for data. The actions go out through
 * the settings controller, and their outcome comes back through the controller listener as a snack
 * message and a new busy flag, not as a return value.
 */
#include "features/settings/presentation/screens/sync_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/localization/app_language_switch.h"
#include "core/sync/sync_status_provider.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "features/settings/presentation/providers/sync_settings_provider.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

constexpr char16_t kSweepIcon = 0xf0ff;
const QString kSyncSaveNeedsInternet = QStringLiteral("Internet is required to save sync settings.");

// Fills the action parameter of guardOnlineAction() with a step that does nothing. save() needs
// only the guard's yes or no and does its own work afterwards, when it has checked that the screen
// still exists.
QCoro::Task<void> nothingBeforeSyncSave() { co_return; }

// The returned frame already has a vertical layout, and callers append their rows through
// card->layout(). An empty title adds no heading, so the first row then sits at the top.
QFrame* syncCard(const QString& objectName, const QString& title, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(objectName);
  // The name in the selector must be the frame's own object name. A plain QFrame rule would also
  // match child labels, because QLabel derives from QFrame, and would draw the border round them
  // too.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(12);
  if (!title.isEmpty()) col->addWidget(settingsText(title, 16, t.textPrimary, 700, card));
  return card;
}

// The label in a fixed column 132 wide, the value taking the rest.
QWidget* syncInfoRow(const QString& objectName, const QString& label, const QString& value, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* name = settingsText(label, 14, t.textSecondary, 500, row);
  name->setFixedWidth(132);
  layout->addWidget(name, 0, Qt::AlignTop);
  auto* shown = settingsText(value, 14, t.textPrimary, 600, row);
  // The object name goes on the value label, not on the row, so a lookup by name finds the text
  // that changes.
  shown->setObjectName(objectName);
  layout->addWidget(shown, 1);
  return row;
}

}  // namespace

// A held value is tested first, so a count is shown even if an error is present with it. With
// neither value nor error the text is the loading one; a count of 3 gives "3".
QString SyncSettingsScreen::pendingDraftsText(const AsyncValue<int>& count) {
  if (count.hasValue()) return QString::number(count.value());
  if (count.hasError()) return uiText("Unavailable");
  return uiText("Loading...");
}

SyncSettingsScreen::SyncSettingsScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("SyncSettingsScreen"), QStringLiteral("/settings"), parent), container_(container) {
  const AppThemeExtension t = appThemeTokens();
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("syncSettingsBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#syncSettingsBar { background: %1; border-bottom: 1px solid %2; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(20, 14, 20, 14);
  auto* title = settingsText(uiText("Sync & Cache"), 20, t.textPrimary, 700, bar);
  title->setObjectName(QStringLiteral("syncSettingsTitle"));
  barRow->addWidget(title, 1);
  addTopBar(bar);

  // Fire::Immediately asks for the current value during construction, so the fields can be filled
  // before the first rebuild() below.
  container_.listen(syncSettingsProvider, this, [this](const AsyncValue<SyncSettings>& v) {
    settings_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(pendingDraftsCountProvider, this, [this](const AsyncValue<int>& v) {
    drafts_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(syncStatusProvider, this, [this](const AsyncValue<SyncStatusState>& v) {
    // Loading and error states are dropped, so the card goes on showing the last known status
    // instead of going blank.
    if (!v.hasValue()) return;
    status_ = v.value();
    scheduleRebuild();
  }, Fire::Immediately);
  // The starting state is read before listening and serves as the baseline. A message already in
  // the controller when the page opens therefore counts as old and is not shown again.
  state_ = container_.read(settingsControllerProvider)->state();
  container_.listen(settingsControllerProvider, this, [this](const SettingsActionState& next) {
    // Only a change of message raises a snack. Two states in a row with the same text show it
    // once; the same text after a state without a message shows it again. A new success also has
    // the drafts count read afresh.
    if (next.successMessage && next.successMessage != state_.successMessage) {
      container_.invalidate(pendingDraftsCountProvider);
      showSettingsSnack(this, uiText(*next.successMessage));
    }
    if (next.error && (!state_.error || state_.error->message != next.error->message)) {
      showSettingsSnack(this, uiText(next.error->message));
    }
    // This must stay after both comparisons, which need the previous state.
    state_ = next;
    scheduleRebuild();
  });
  // The cards resolve their texts through uiText() while they are built, so a new language needs a
  // new page.
  onAppLanguageChange(this, [this] { scheduleRebuild(); });
  // The direct call puts a page in place before the constructor returns, without waiting for a
  // scheduled rebuild.
  rebuild();
}

// Loading is tested before error, and the cards are built only when neither holds.
// preferencesCard() relies on this, as it reads settings_.value() without a check.
void SyncSettingsScreen::rebuild() {
  QWidget* page = nullptr;
  if (settings_.isLoading()) {
    page = new AppLoader(uiText("Loading sync settings..."));
  } else if (settings_.hasError()) {
    page = new AppErrorView(ErrorHandler::handle(settings_.error()).message);
  } else {
    page = newPage(QStringLiteral("syncSettingsContent"));
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 20, 16, 28);
    auto* column = new QWidget(page);
    column->setMaximumWidth(840);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(column);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(preferencesCard(column));
    col->addWidget(currentSyncCard(column));
    col->addWidget(localCacheCard(column));
    col->addStretch(1);
  }
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("syncSettingsState"));
  showPage(page);
}

QWidget* SyncSettingsScreen::preferencesCard(QWidget* parent) {
  auto* card = syncCard(QStringLiteral("syncPreferencesCard"), QString(), parent);
  // The switches capture this copy, and each saves the whole object with one field changed. With
  // showSyncStatus true and autoSyncOnAppOpen false, turning on the second sends true and true. A
  // rebuild after new settings arrive gives the switches a fresh copy.
  const SyncSettings current = settings_.value();
  const struct {
    const char* title;
    bool SyncSettings::*field;
    const char* name;
  } rows[] = {{"Show sync status", &SyncSettings::showSyncStatus, "showSyncStatus"},
              {"Auto sync on app open", &SyncSettings::autoSyncOnAppOpen, "autoSyncOnAppOpen"}};
  for (const auto& row : rows) {
    // The member pointer is copied because the lambda runs long after this local table has gone.
    const auto field = row.field;
    auto* toggle = new NeumorphicToggleSwitch(
        current.*field,
        [this, current, field](bool value) {
          SyncSettings next = current;
          next.*field = value;
          fireAndForget(save(next), QStringLiteral("Sync switch"));
        },
        true, !state_.isBusy);
    // The name from the table is the stem of both object names: showSyncStatus gives
    // showSyncStatusSwitch here and showSyncStatusRow for the tile.
    toggle->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Switch"));
    auto* tile = settingsTile({QString::fromLatin1(row.name) + QStringLiteral("Row"), uiText(row.title), QString(),
                               MaterialIcons::sync, std::nullopt, std::nullopt, nullptr, toggle, {}},
                              card);
    card->layout()->addWidget(tile);
  }
  return card;
}

// Reads status_ and drafts_ as they stand, so it works before either provider has delivered.
// Without a last sync time it shows a fixed text, otherwise the time in the device's zone.
QWidget* SyncSettingsScreen::currentSyncCard(QWidget* parent) {
  auto* card = syncCard(QStringLiteral("syncCurrentCard"), uiText("Current Sync"), parent);
  const QString lastSynced = status_.lastSyncedAt
                                 ? DateTimeUtils::formatDateTime(status_.lastSyncedAt->toLocalTime())
                                 : uiText("Not synced yet");
  card->layout()->addWidget(syncInfoRow(QStringLiteral("syncStatusValue"), uiText("Status"), uiText(status_.message), card));
  card->layout()->addWidget(syncInfoRow(QStringLiteral("syncLastSyncedValue"), uiText("Last synced"), lastSynced, card));
  card->layout()->addWidget(syncInfoRow(QStringLiteral("syncPendingQueueValue"), uiText("Pending queue"),
                                        QString::number(status_.pendingQueueCount), card));
  card->layout()->addWidget(
      syncInfoRow(QStringLiteral("syncPendingDraftsValue"), uiText("Pending drafts"), pendingDraftsText(drafts_), card));
  return card;
}

QWidget* SyncSettingsScreen::localCacheCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = syncCard(QStringLiteral("syncLocalCacheCard"), uiText("Local Cache"), parent);
  card->layout()->addWidget(
      settingsText(
          uiText("Downloaded products, bills and orders can be cleared without deleting your saved business data."), 14,
          t.textSecondary, 400, card));
  auto* clear = new AppButton(uiText("Clear Cache"),
                              [this] { fireAndForget(confirmClearCache(), QStringLiteral("Clear cache")); }, kSweepIcon,
                              AppButtonVariant::secondary, state_.isBusy, true);
  clear->setObjectName(QStringLiteral("syncClearCacheButton"));
  // The busy flag belongs to the controller and also governs the switches, so both kinds of
  // control follow the same running action.
  clear->setEnabled(!state_.isBusy);
  card->layout()->addWidget(clear);
  return card;
}

// The settings are taken by value so that they live in the coroutine across its waits.
QCoro::Task<void> SyncSettingsScreen::save(SyncSettings next) {
  QPointer<SyncSettingsScreen> self(this);
  auto connectivity = container_.read(networkStatusServiceProvider)->connectivity();
  QCoro::Task<bool> guard = guardOnlineAction(this, connectivity, &nothingBeforeSyncSave, uiText(kSyncSaveNeedsInternet));
  const bool online = co_await guard;
  // The screen may have been destroyed during the wait, so self is tested before container_ is
  // touched. When the guard says no, the controller is not called.
  if (!self || !online) co_return;
  auto controller = container_.read(settingsControllerProvider);
  QCoro::Task<void> saving = controller->saveSyncSettings(next);
  co_await saving;
}

// Unlike save(), this asks for confirmation and makes no connectivity check.
QCoro::Task<void> SyncSettingsScreen::confirmClearCache() {
  QPointer<SyncSettingsScreen> self(this);
  QCoro::Task<bool> asking = showConfirmationDialog(
      this, uiText("Clear local cache?"),
      uiText("Downloaded cache will be removed from this device. Local drafts and your saved business data will be "
             "kept."),
      uiText("Clear cache"), uiText("Cancel"));
  const bool confirmed = co_await asking;
  // The dialog can outlive the screen, hence the same test as in save(). After the last wait no
  // member is used, so it needs no second test.
  if (!self || !confirmed) co_return;
  auto controller = container_.read(settingsControllerProvider);
  QCoro::Task<void> clearing = controller->clearCache();
  co_await clearing;
}

}  // namespace zk
