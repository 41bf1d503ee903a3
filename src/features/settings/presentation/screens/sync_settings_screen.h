// "/settings/sync": the business's two sync preferences, the state of the
// sync machinery and of the local drafts, and clearing the downloaded cache
// (drafts and backend data stay).
#pragma once

#include <QWidget>

#include <optional>

#include "core/sync/sync_manager_status.h"
#include "features/settings/domain/providers/settings_controller.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/models/sync_settings.h"

namespace zk {

class SyncSettingsScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit SyncSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // The drafts row: the count, "Loading..." while it is read, "Unavailable"
  // when it could not be read.
  static QString pendingDraftsText(const AsyncValue<int>& count);

  QCoro::Task<void> save(SyncSettings next);
  QCoro::Task<void> confirmClearCache();

 private:
  void rebuild() override;
  QWidget* preferencesCard(QWidget* parent);
  QWidget* currentSyncCard(QWidget* parent);
  QWidget* localCacheCard(QWidget* parent);

  ProviderContainer& container_;
  AsyncValue<SyncSettings> settings_;
  AsyncValue<int> drafts_;
  SyncStatusState status_;
  SettingsActionState state_;
};

}  // namespace zk
