// The page of one product at /inventory/{productId}: its summary, stock
// figures, information, description, the actions (stock adjustment, history,
// deletion) and the stock movement ledger, all following the live data.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/models/product.h"
#include "shared/models/stock_movement.h"

namespace zk {

class NetworkImageCache;

// What the stock adjustment dialog hands back.
struct StockAdjustmentInput {
  QString type;
  std::int64_t quantity = 0;
  std::optional<QString> notes;
};

class ProductDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  ProductDetailsScreen(ProviderContainer& container, QString productId, QWidget* parent = nullptr);

  const QString& productId() const { return productId_; }
  // The product the page shows, when it shows one.
  const std::optional<Product>& shownProduct() const { return shown_; }

  // The stock adjustment flow: checks, the dialog, the adjustment.
  QCoro::Task<void> openStockAdjustment();
  QCoro::Task<void> openEditProduct();
  QCoro::Task<void> confirmDelete();
  void scrollToLedger();
  void refreshData();

  // "Out of Stock", "In Stock" or "Low Stock", tested in that order.
  static QString stockStatusLabel(const Product& product);
  // The sum of the quantities of the "sale" movements.
  static std::int64_t totalSold(const std::vector<StockMovement>& movements);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();
  QWidget* buildLoadedPage(const Product& product);
  QWidget* buildSummaryCard(const Product& product, QWidget* parent);
  QWidget* buildMetricsCard(const Product& product, QWidget* parent);
  QWidget* buildInformationCard(const Product& product, QWidget* parent);
  QWidget* buildDescriptionCard(const Product& product, QWidget* parent);
  QWidget* buildActionRow(const Product& product, QWidget* parent);
  QWidget* buildLedger(QWidget* parent);

  ProviderContainer& container_;
  QString productId_;
  std::shared_ptr<NetworkImageCache> images_;
  AsyncValue<std::optional<Product>> product_;
  AsyncValue<std::vector<StockMovement>> movements_;
  std::optional<Product> shown_;
  std::optional<QString> unavailable_;
  QVBoxLayout* root_ = nullptr;
  QPointer<QWidget> page_;
  QPointer<QScrollArea> scroll_;
  QPointer<QWidget> ledgerHeading_;
  bool adjusting_ = false;
};

}  // namespace zk
