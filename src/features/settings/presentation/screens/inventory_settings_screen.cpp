/*
 * Fills a form with stock defaults and an alert switch, and writes both back. Two provider
 * listeners store their latest state and call refresh(), which picks a skeleton, an error or the
 * form. applySettings() puts loaded values into the widgets and takes a baseline snapshot; user
 * edits then reach updateControls(), which compares against that baseline to drive the save button
 * and the unsaved-changes guard. The switch stays out of the snapshot, because
 * saveLowStockAlerts() writes it on its own path. Both writes pass through guardOnlineAction().
 */
#include "features/settings/presentation/screens/inventory_settings_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/product_units.h"
#include "core/errors/error_handler.h"
#include "core/notifications/notification_settings_providers.h"
#include "core/permissions/permission_service.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "platform/async/fire_and_forget.h"
#include "platform/value/json.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// Code points from the Unicode private use area, where icon fonts keep their glyphs; each fits in
// one char16_t.
constexpr char16_t kInventoryBadge = 0xe1a1;   // inventory_2
constexpr char16_t kCategoryIcon = 0xe574;     // category
constexpr char16_t kUnitIcon = 0xe41c;         // straighten
constexpr char16_t kMinimumIcon = 0xf083;      // warning_amber
constexpr char16_t kAlertIcon = 0xe7f7;        // notifications_active
constexpr char16_t kInventorySaveIcon = 0xe161;  // save

// Header, "Product Defaults" with its three rows, "Alerts" with its one,
// and the save button.
SettingsSkeletonLayout inventorySkeleton() {
  using Kind = SettingsSkeletonBlock::Kind;
  // 820 and 96 are also what buildBody() gives scrollingColumn() and SettingsPageHeader. Change
  // them together, or the placeholder no longer has the shape of the form that replaces it.
  return {820, 235, 310, 96,
          {{Kind::title, 150}, {Kind::group, 0, 3}, {Kind::title, 70}, {Kind::group, 0, 1}, {Kind::bar, 0, 0, 48}}};
}

}  // namespace

// The callbacks given to actions_ use container_, which is bound first because it is declared
// first. updateControls() may be called before any form exists, and returns at once in that case.
InventorySettingsScreen::InventorySettingsScreen(ProviderContainer& container, QWidget* parent)
    : BusinessSettingsFrame(QStringLiteral("inventorySettingsScreen"), parent),
      container_(container),
      actions_(
          container, this,
          [this] {
            container_.invalidate(inventorySettingsProvider);
            container_.invalidate(settingsNotificationSettingsProvider);
            // The notification screens keep their own copy of the switches.
            container_.invalidate(notificationSettingsProvider);
          },
          [this] { updateControls(); }) {
  container_.listen(
      inventorySettingsProvider, this,
      [this](const AsyncValue<InventorySettings>& value) {
        inventory_ = value;
        refresh();
      },
      Fire::Immediately);
  container_.listen(
      settingsNotificationSettingsProvider, this,
      [this](const AsyncValue<NotificationSettings>& value) {
        notifications_ = value;
        refresh();
      },
      Fire::Immediately);
}

void InventorySettingsScreen::refresh() {
  // The first listener can report before the second is registered, so one of the two may still be
  // empty. Nothing is shown until both have a state.
  if (!inventory_ || !notifications_) return;
  if (inventory_->isLoading()) {
    showStatus(new SettingsLoadingSkeleton(inventorySkeleton()));
    return;
  }
  if (inventory_->hasError()) {
    showError(ErrorHandler::handle(inventory_->error()).message);
    return;
  }
  // Runs before the notification state is checked, so the form is built and filled even while the
  // switch's settings are loading or have failed. It also guarantees that body_ is set by the time
  // showForm() needs it.
  applySettings(inventory_->value());
  if (notifications_->isLoading()) {
    showStatus(new SettingsLoadingSkeleton(inventorySkeleton()));
    return;
  }
  if (notifications_->hasError()) {
    showError(ErrorHandler::handle(notifications_->error()).message);
    return;
  }
  showForm(body_);
  updateControls();
}

void InventorySettingsScreen::applySettings(const InventorySettings& settings) {
  // The JSON text serves as the identity of the record. A provider event that carries equal
  // settings returns here and leaves the user's edits alone; a record that differs replaces them
  // and sets a new baseline.
  const QString key = json::encodeToString(Value(settings.toJson()));
  if (lastAppliedKey_ == key) return;
  if (!body_) buildBody();
  // setText() below emits textChanged. Without this flag the handler would run updateControls()
  // halfway, comparing the new values with the old baseline.
  applying_ = true;
  lastAppliedKey_ = key;
  loaded_ = settings;
  categoryId_ = settings.defaultCategory;
  unitId_ = settings.defaultUnit;
  // An id missing from the list makes findData() return -1, which leaves the box without a
  // selection. categoryId_ still holds the stored id, so saving without a new choice writes it
  // back unchanged. The unit works the same way.
  category_->setCurrentIndex(category_->findData(categoryId_));
  unit_->setCurrentIndex(unit_->findData(unitId_));
  minimumStock_->setText(QString::number(settings.defaultMinimumStockAlert));
  // The baseline is read back from the filled form, not from the record, so both sides of the
  // comparison have gone through the same trimming and formatting.
  snapshot_ = currentSnapshot();
  applying_ = false;
  updateControls();
}

// Numbers are compared as typed: with 5 stored the baseline text is "5", so " 5 " is equal to it
// while "05" counts as a change. Before the field exists the text is empty.
InventorySettingsSnapshot InventorySettingsScreen::currentSnapshot() const {
  return InventorySettingsSnapshot{categoryId_, unitId_, minimumStock_ ? minimumStock_->text().trimmed() : QString()};
}

// Without a baseline there is nothing to lose, so the answer is false until settings have been
// applied once.
bool InventorySettingsScreen::hasUnsavedChanges() const { return snapshot_ && currentSnapshot() != *snapshot_; }

void InventorySettingsScreen::buildBody() {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("inventorySettingsPage"), 820, &column);
  column->setSpacing(14);
  column->addWidget(new SettingsPageHeader(QStringLiteral("Inventory Settings"),
                                           QStringLiteral("Set product defaults and stock alert behavior"),
                                           kInventoryBadge, t.primary, 96));

  column->addWidget(settingsText(QStringLiteral("Product Defaults"), 15, 700, t.textPrimary));
  category_ = new SettingsChoiceBox(QStringLiteral("inventoryDefaultCategory"));
  for (const ProductCategoryOption& option : ProductCategories::all())
    category_->addItem(uiText(ProductCategories::labelFor(option.id)), option.id);
  unit_ = new SettingsChoiceBox(QStringLiteral("inventoryDefaultUnit"));
  for (const ProductUnitOption& option : ProductUnits::all())
    unit_->addItem(uiText(ProductUnits::labelFor(option.id)), option.id);
  // QComboBox emits activated for a user's choice only, so the setCurrentIndex() calls in
  // applySettings() do not come back through here. An entry without an id is ignored and the
  // previous choice stays in categoryId_.
  connect(category_, &QComboBox::activated, this, [this](int index) {
    const QString id = category_->itemData(index).toString();
    if (id.isEmpty()) return;
    categoryId_ = id;
    updateControls();
  });
  connect(unit_, &QComboBox::activated, this, [this](int index) {
    const QString id = unit_->itemData(index).toString();
    if (id.isEmpty()) return;
    unitId_ = id;
    updateControls();
  });
  // The validator's upper bound, 999999, is the largest six-digit number, in step with the 6
  // passed to the keystroke filter. Raise both together.
  minimumStock_ = new AppTextField(
      QString(), QString(),
      [](const QString& text) {
        return Validators::intRange(text, QStringLiteral("Default minimum stock"), 0, 999999, true);
      },
      true, 1, {fieldKeystrokes(FieldInputFormatters::digitsOnly(6))});
  minimumStock_->setObjectName(QStringLiteral("inventoryDefaultMinimumStock"));
  uncaptioned(minimumStock_);
  minimumStock_->setFixedWidth(120);
  connect(minimumStock_, &AppTextField::textChanged, this, [this] {
    if (!applying_) updateControls();
  });
  column->addWidget(settingsGroup(
      QStringLiteral("inventoryDefaultsGroup"),
      {settingsRow(kCategoryIcon, QColor(QStringLiteral("#6366F1")), QStringLiteral("Default category"),
                   QStringLiteral("Preselect this category when adding products"), category_),
       settingsRow(kUnitIcon, QColor(QStringLiteral("#0EA5E9")), QStringLiteral("Default unit"),
                   QStringLiteral("Preselect this unit when adding products"), unit_),
       settingsRow(kMinimumIcon, QColor(QStringLiteral("#F59E0B")), QStringLiteral("Default minimum stock"),
                   QStringLiteral("Used as the low stock threshold for new products"), minimumStock_)}));

  column->addWidget(settingsText(QStringLiteral("Alerts"), 15, 700, t.textPrimary));
  lowStockAlerts_ = new NeumorphicToggleSwitch(true, {}, true);
  lowStockAlerts_->setObjectName(QStringLiteral("inventoryLowStockAlerts"));
  column->addWidget(settingsGroup(
      QStringLiteral("inventoryAlertsGroup"),
      {settingsRow(kAlertIcon, QColor(QStringLiteral("#EF4444")), QStringLiteral("Low stock alerts"),
                   QStringLiteral("Notify when product stock reaches its threshold"), lowStockAlerts_)}));

  saveButton_ = new AppButton(uiText("Save Settings"), [this] { fireAndForget(save()); }, kInventorySaveIcon,
                              AppButtonVariant::primary, false, true);
  saveButton_->setObjectName(QStringLiteral("inventorySettingsSave"));
  column->addWidget(saveButton_);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("inventorySettingsProgress"));
  // A range of 0 to 0 puts QProgressBar in its indeterminate mode, as the length of a save is not
  // known.
  progress_->setRange(0, 0);
  progress_->setFixedHeight(3);
  progress_->setTextVisible(false);
  progress_->setVisible(false);
  column->addWidget(progress_);
  column->addStretch();
  // Set last: a non-null body_ tells updateControls() that every control it touches exists.
  body_ = scroll;
}

void InventorySettingsScreen::updateControls() {
  if (!body_) return;
  const bool busy = actions_.isBusy();
  const bool dirty = hasUnsavedChanges();
  if (guard()) guard()->setHasUnsavedChanges(dirty);
  category_->setEnabled(!busy);
  unit_->setEnabled(!busy);
  minimumStock_->setFieldEnabled(!busy);
  // Needs a real change as well as an idle controller, so a save cannot be started twice or for an
  // unchanged form.
  saveButton_->setEnabled(dirty && !busy);
  saveButton_->setIconBusy(busy);
  progress_->setVisible(busy);
  if (notifications_ && notifications_->hasValue()) {
    const NotificationSettings current = notifications_->value();
    lowStockAlerts_->setValue(current.lowStockAlerts);
    // The handler is installed again on each update because it carries a copy of the current
    // notification settings. A flip therefore starts from the latest record seen here, not from
    // the one the form was built with.
    lowStockAlerts_->setOnChanged([this, current](bool wanted) { fireAndForget(saveLowStockAlerts(current, wanted)); });
  }
  lowStockAlerts_->setSwitchEnabled(!busy);
}

QCoro::Task<void> InventorySettingsScreen::save() {
  // Losing focus lets the active editor finish its edit before the field is validated and read.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  if (!minimumStock_->validate()) co_return;
  // Starts from the loaded record, so a field this form does not edit keeps its stored value.
  InventorySettings next = loaded_.value_or(InventorySettings{});
  next.defaultCategory = categoryId_;
  next.defaultUnit = unitId_;
  // toLongLong() gives 0 for text it cannot parse, which is why validate() has to pass first.
  next.defaultMinimumStockAlert = minimumStock_->text().trimmed().toLongLong();
  std::shared_ptr<SettingsController> controller = actions_.controller();
  // The closure owns a share of the controller and a copy of the values, so edits made while the
  // save runs do not alter what is written.
  auto action = [controller, next]() -> QCoro::Task<void> { return controller->saveInventorySettings(next); };
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to save inventory settings."));
  co_await guarded;
}

QCoro::Task<void> InventorySettingsScreen::saveLowStockAlerts(NotificationSettings settings, bool value) {
  // The permission prompt may take as long as the user likes, and the screen can be closed
  // meanwhile. The QPointer then becomes null and the message is skipped.
  QPointer<InventorySettingsScreen> self(this);
  std::shared_ptr<SettingsController> controller = actions_.controller();
  std::shared_ptr<PermissionController> permissions = container_.read(permissionControllerProvider);
  // This lambda is itself a coroutine, so its captures live in the closure and not in the
  // coroutine's frame. Keeping it in a named local holds them until the wait at the end is over.
  auto action = [self, controller, permissions, settings, value]() -> QCoro::Task<void> {
    // Only turning alerts on asks for permission; turning them off goes straight to the save. A
    // refusal ends the action before anything is written.
    if (value) {
      QCoro::Task<PermissionStatus> asking = permissions->requestNotification();
      const PermissionStatus status = co_await asking;
      const bool allowed = status == PermissionStatus::granted || status == PermissionStatus::limited;
      if (!allowed) {
        if (self) showSettingsFailure(self, uiText("Notification permission is needed to enable alerts."));
        co_return;
      }
    }
    // Changes one field of the copied record, so the other notification switches are written back
    // as they were.
    NotificationSettings next = settings;
    next.lowStockAlerts = value;
    QCoro::Task<void> saving = controller->saveNotificationSettings(next);
    co_await saving;
  };
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to update low stock alerts."));
  co_await guarded;
}

}  // namespace zk
