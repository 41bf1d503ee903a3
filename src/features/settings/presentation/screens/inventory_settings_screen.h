// /settings/inventory: the product form's defaults (category, unit, minimum
// stock) saved together, and the low-stock alert switch saved when flipped.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/screens/business_settings_snapshots.h"
#include "features/settings/presentation/widgets/business_settings_widgets.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

class QComboBox;
class QProgressBar;

namespace zk {

class AppButton;
class AppTextField;
class NeumorphicToggleSwitch;

// The form has two independent write paths, and hasUnsavedChanges() covers only the defaults, not
// the switch.
class InventorySettingsScreen : public BusinessSettingsFrame {
  Q_OBJECT
 public:
  explicit InventorySettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  bool hasUnsavedChanges() const;

 private:
  void refresh();
  void buildBody();
  void applySettings(const InventorySettings& settings);
  InventorySettingsSnapshot currentSnapshot() const;
  void updateControls();
  QCoro::Task<void> save();
  QCoro::Task<void> saveLowStockAlerts(NotificationSettings settings, bool value);

  // Held by reference, so the container must outlive the screen. Keep it above actions_: members
  // are initialised in declaration order.
  ProviderContainer& container_;
  SettingsActionFollower actions_;
  // Both stay empty until their listener first reports.
  std::optional<AsyncValue<InventorySettings>> inventory_;
  std::optional<AsyncValue<NotificationSettings>> notifications_;

  QString categoryId_ = QStringLiteral("hardware");
  QString unitId_ = QStringLiteral("piece");
  // JSON of the record last put into the form; an equal record is not applied again.
  std::optional<QString> lastAppliedKey_;
  // True while code, not the user, fills the fields.
  bool applying_ = false;
  std::optional<InventorySettings> loaded_;
  // What the form held right after the last load.
  std::optional<InventorySettingsSnapshot> snapshot_;

  // Null until buildBody() has finished; the pointers below may be used only once it is set.
  QWidget* body_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* unit_ = nullptr;
  AppTextField* minimumStock_ = nullptr;
  NeumorphicToggleSwitch* lowStockAlerts_ = nullptr;
  AppButton* saveButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace zk
