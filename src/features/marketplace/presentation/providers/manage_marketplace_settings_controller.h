// The settings tab's draft of a wholesaler's marketplace settings: loaded
// from the store, edited one field at a time through updaters, validated
// field by field and saved whole.
#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "features/marketplace/domain/entities/marketplace_field_errors.h"
#include "features/marketplace/presentation/providers/marketplace_settings_providers.h"
#include "platform/state/observable.h"

namespace zk {

// `settings` is the stored baseline and `editedSettings` the draft on top of it. Both are empty
// until the first hydrate, which sets them together.
struct ManageMarketplaceSettingsState {
  std::optional<MarketplaceSettings> settings;
  std::optional<MarketplaceSettings> editedSettings;
  bool isLoading = false;
  bool isSaving = false;
  bool isOffline = false;
  // Goes up when hydrate, a successful save or a reset replaces the draft, but not on updateDraft.
  // A form can thus tell when to refill its fields from when the user is typing.
  int formRevision = 0;
  MarketplaceFieldErrors validationErrors;
  std::optional<QString> errorMessage;
  std::optional<QString> successMessage;

  // Compares by value, so changing a minimum from 500 to 600 and back to 500 is clean again. False
  // while nothing is loaded.
  bool isDirty() const { return settings && editedSettings && !(*settings == *editedSettings); }
  // Stricter than save(), which does not ask whether the draft differs and would write an
  // unchanged one.
  bool canSave() const { return isDirty() && !isSaving && !isOffline; }
  friend bool operator==(const ManageMarketplaceSettingsState&, const ManageMarketplaceSettingsState&) = default;
};

using MarketplaceSettingsUpdater = std::function<MarketplaceSettings(MarketplaceSettings)>;

class ManageMarketplaceSettingsController : public Observable<ManageMarketplaceSettingsState> {
 public:
  explicit ManageMarketplaceSettingsController(std::shared_ptr<MarketplaceSettingsRepository> repository);

  void hydrate(const MarketplaceSettings& settings, bool force = false);
  QCoro::Task<void> ensureDefaultSettings(std::optional<QString> approvalStatus, QString businessId, QString ownerUid);
  void updateDraft(const MarketplaceSettingsUpdater& updater);
  QCoro::Task<bool> save(QString businessId);
  void resetChanges();
  void setOffline(bool offline);
  void clearMessages();

  // These three are static and read no state, so they can be called on any settings value.
  static MarketplaceSettings normalizeDraft(MarketplaceSettings settings);
  static MarketplaceSettings normalizeForSave(MarketplaceSettings settings);
  static MarketplaceFieldErrors validate(const MarketplaceSettings& settings);

 private:
  std::shared_ptr<MarketplaceSettingsRepository> repository_;
};

// With AutoDispose the controller can be released while a load or save is waiting, which is why
// those coroutines test a QPointer before using the state.
inline const Provider<std::shared_ptr<ManageMarketplaceSettingsController>> manageMarketplaceSettingsControllerProvider{
    QStringLiteral("manageMarketplaceSettingsController"),
    [](Ref& ref) {
      return std::make_shared<ManageMarketplaceSettingsController>(ref.watch(marketplaceSettingsRepositoryProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
