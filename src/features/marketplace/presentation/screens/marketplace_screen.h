// Where a retailer finds wholesalers: title, search, category, city,
// distance and sort, the location banner, then the approved wholesalers as
// cards in a list (up to 1024 wide) or a grid, a page at a time.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "features/marketplace/presentation/providers/marketplace_browse_provider.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

class QScrollArea;
class QGridLayout;

namespace zk {

class MarketplaceScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MarketplaceScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~MarketplaceScreen() override;

  // 0 for the list layout, else the grid's columns for a content width.
  static int gridColumnsFor(int contentWidth);
  // The banner's place and reach: "Within N km of <place>" only while the
  // position is known; the place from the filter's city, else the profile.
  static QString locationLine(const MarketplaceFilter& filter, const std::optional<BusinessProfile>& profile);
  static QString sortLabel(const QString& sortBy);

  void chooseCity(const QString& city);
  QLineEdit* searchField() const { return search_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<MarketplaceController> controller() const;
  void rebuild();
  QWidget* buildHeader(const BusinessProfile& profile, const MarketplaceState& state, bool online);
  QWidget* buildResults(const std::vector<MarketplaceBusiness>& businesses);
  QWidget* buildFilterBar(const MarketplaceFilter& filter);
  void openCityDialog(const QString& current);
  void refreshLocation(const BusinessProfile& profile);
  bool isOnline() const;

  ProviderContainer& container_;
  QVBoxLayout* area_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
  TimerHandle searchTimer_;
  TimerHandle cityTimer_;
  int lastColumns_ = -1;
  bool searchPending_ = false;
};

}  // namespace zk
