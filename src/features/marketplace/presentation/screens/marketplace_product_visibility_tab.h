// The product tab of the marketplace management screen: a summary of how
// many loaded products retailers see, a search, the products six to a page
// with a switch each, and the page footer.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "platform/state/provider_container.h"

class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace zk {

struct MarketplaceStockStatus {
  QString label;
  QColor foreground;
  QColor background;
};

struct MarketplacePagerItem {
  int page = 0;  // 0: a gap
};

class MarketplaceProductVisibilityTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int rowsPerPage = 6;

  MarketplaceProductVisibilityTab(ProviderContainer& container, QString businessId,
                                  std::shared_ptr<MarketplaceVisibilityController> controller, QWidget* parent = nullptr);

  void render(const MarketplaceVisibilityState& state, bool isOnline);
  int currentPage() const { return currentPage_; }

  static int totalPages(const MarketplaceVisibilityState& state);
  static QString footerText(int page, int rowsOnPage, int loaded, bool hasMore);
  // Page numbers with gaps (0) for the footer.
  static std::vector<int> pageItems(int page, int total);
  static MarketplaceStockStatus stockStatus(const Product& product);
  // From this row width on, a row shows the SKU and the stock and price columns.
  static bool isWideRow(int width);

 private:
  void scheduleSearch(const QString& text);
  void runSearch(const QString& text);
  QCoro::Task<void> goToPage(int page);
  QWidget* productRow(const Product& product, bool enabled, bool busy);
  QWidget* footer(int page, int total, int rowsOnPage, int loaded, bool hasMore, bool loadingMore);

  ProviderContainer& container_;
  QString businessId_;
  std::shared_ptr<MarketplaceVisibilityController> controller_;
  QLineEdit* search_ = nullptr;
  QTimer* debounce_ = nullptr;
  QWidget* summary_ = nullptr;
  QVBoxLayout* summaryHost_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listHost_ = nullptr;
  int currentPage_ = 1;
  QString lastSearchQuery_;
  bool online_ = true;
};

}  // namespace zk
