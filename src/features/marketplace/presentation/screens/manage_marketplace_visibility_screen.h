// Where a wholesaler manages its marketplace presence: the approval state
// and request, the settings draft in its sections with a save panel, and the
// per-product visibility tab.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/marketplace/presentation/providers/manage_marketplace_settings_controller.h"
#include "features/marketplace/presentation/providers/marketplace_coupon_providers.h"
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "platform/state/provider_container.h"
#include "shared/models/business_profile.h"

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class MarketplaceProductVisibilityTab;
class UnsavedChangesGuard;

class ManageMarketplaceVisibilityScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ManageMarketplaceVisibilityScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // Sets the width the settings sections are laid out for (two columns from
  // 900 points); the screen's own width otherwise.
  void switchToProductTab();
  void showTab(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value);
  void startWholesaler(const BusinessProfile& business);
  void render();
  void renderSettingsPage();
  void setBody(QWidget* widget);
  void afterFrame();
  void onEditorState(const ManageMarketplaceSettingsState& state);
  void onVisibilityState(const MarketplaceVisibilityState& state);
  bool online() const { return online_.value_or(true); }
  QWidget* buildHeader(const MarketplaceSettings& shown);
  // The business id an operator approves by, selectable, with who to give it to.
  QWidget* approvalBusinessIdRow(const QString& businessId);
  QWidget* buildApprovalCard();
  QWidget* buildSections(const MarketplaceSettings& shown, bool canEdit);
  // The steps of the settings tab: its sections over the shared tile builders, then the columns.
  struct SectionTiles;
  QWidget* statusSection(const SectionTiles& k, const MarketplaceSettings& s, bool approved);
  QWidget* orderSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* deliverySection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* productVisibilitySection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* contactSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* chargesSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* gstSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* couponsSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* businessHoursSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* orderTermsSection(const SectionTiles& k, const MarketplaceSettings& s);
  QWidget* sectionColumns(const QList<QWidget*>& left, const QList<QWidget*>& right);
  QWidget* buildSavePanel(const ManageMarketplaceSettingsState& state);

  ProviderContainer& container_;
  std::shared_ptr<ManageMarketplaceSettingsController> editor_;
  std::shared_ptr<MarketplaceVisibilityController> visibility_;
  QVBoxLayout* root_ = nullptr;
  QWidget* body_ = nullptr;
  std::optional<BusinessProfile> business_;
  std::optional<bool> online_;
  AsyncValue<MarketplaceProfile> profile_;
  AsyncValue<MarketplaceSettings> settings_;
  AsyncValue<std::vector<MarketplaceCoupon>> coupons_;
  std::optional<QString> ensuredFor_;
  ManageMarketplaceSettingsState lastEditor_;
  std::optional<QString> lastVisibilityError_;
  std::optional<QString> lastVisibilitySuccess_;
  bool contentBuilt_ = false;
  int shownTab_ = 0;
  int lastLayoutWidth_ = 0;
  // Typed texts of the current form revision, kept across rebuilds.
  QHash<QString, QString> typed_;
  int typedRevision_ = -1;

  UnsavedChangesGuard* guard_ = nullptr;
  QPushButton* settingsTabButton_ = nullptr;
  QPushButton* productTabButton_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QScrollArea* settingsScroll_ = nullptr;
  MarketplaceProductVisibilityTab* productTab_ = nullptr;
};

}  // namespace zk
