// The inventory list of /inventory: search, three stock tabs, seven orders,
// the statistics cards, and the ways to add, view, edit and remove products.
// The view settings live on the screen only; the products come from the
// inventory list controller.
#pragma once

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/inventory/domain/providers/inventory_controller.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class InventoryStatsCards;
class InventoryTabsBar;
class NetworkImageCache;
class ProductCard;
class ViewportRows;

class InventoryScreen : public QWidget {
  Q_OBJECT
 public:
  explicit InventoryScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~InventoryScreen() override;

  InventoryTab selectedTab() const { return tab_; }
  InventorySort sortOrder() const { return sort_; }
  QString searchText() const { return searchText_; }
  bool statsShown() const { return statsShown_; }
  // The products in view, in view order.
  const std::vector<Product>& visibleProducts() const { return view_; }
  QLabel* footerLabel() const { return footer_; }
  QLineEdit* searchField() const { return search_; }
  // The card of a product in or near the view; cards are made only for those.
  ProductCard* cardFor(const QString& productId) const { return cards_.value(productId); }

  void handleSearch(const QString& text);
  void selectTab(InventoryTab tab);
  void toggleStatsCards();
  // Opens the sort sheet; a chosen order replaces the current one.
  QCoro::Task<void> openSortSheet();
  QCoro::Task<void> confirmDelete(Product product);
  QCoro::Task<void> openAddProduct();
  QCoro::Task<void> openEditProduct(QString productId);
  void openDetails(const QString& productId);
  // The footer's text for a view of `shown` out of `total` products.
  static QString footerText(std::size_t shown, std::size_t total);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildHeader(QWidget* parent);
  QWidget* buildSearchRow(QWidget* parent);
  void onState(const InventoryState& state);
  void refresh();
  void refreshStats();
  void showBody(QWidget* body);
  void clearBody();
  QWidget* messageBox(QWidget* view);
  ProductCard* makeCard(const Product& product);

  ProviderContainer& container_;
  std::shared_ptr<InventoryController> controller_;
  std::shared_ptr<NetworkImageCache> images_;
  InventoryState state_;
  std::optional<QString> unavailable_;
  InventoryTab tab_ = InventoryTab::all;
  InventorySort sort_ = InventorySort::nameAsc;
  QString searchText_;
  bool statsShown_ = false;
  std::vector<Product> view_;

  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
  AppButton* statsToggle_ = nullptr;
  InventoryStatsCards* stats_ = nullptr;
  InventoryTabsBar* tabs_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QPointer<QWidget> messageView_;
  QWidget* skeleton_ = nullptr;
  QLabel* footer_ = nullptr;
  ViewportRows* cardRows_ = nullptr;
  int cardHeight_ = 0;  // every card has the same lines: measured once
  QHash<QString, ProductCard*> cards_;
};

}  // namespace zk
