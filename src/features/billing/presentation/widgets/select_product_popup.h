// The bottom sheet in which the user chooses the products to add to a bill:
// the live product list searched, filtered by category and sorted in memory;
// any number toggled and handed back in the order of choosing. "Add New
// Product" creates one and adds it to the choice.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "features/billing/presentation/widgets/bill_picker_sheet.h"
#include "shared/models/product.h"

namespace zk {

class ProviderContainer;
class NetworkImageCache;

struct ProductCategoryStyle {
  char16_t icon;
  QColor iconColor;
  QColor background;
};

struct ProductPickerRules {
  static const QString allProducts;  // "All Products"
  static const QString sortAtoZ;     // "A to Z"
  static const QString sortZtoA;     // "Z to A"
  static const QString sortPriceLow;   // "Price: L to H"
  static const QString sortPriceHigh;  // "Price: H to L"
  static const QString sortStock;      // "Stock: H to L"

  // "All Products", then the five fixed categories and every stored one,
  // sorted by their lower-cased labels.
  static QStringList categoryList(const std::vector<Product>& products);
  // "All Products" or the category's label.
  static QString categoryLabel(const QString& category);
  static std::vector<Product> filterAndSort(const std::vector<Product>& products, const QString& query,
                                            const QString& category, const QString& sort);
  // "Add Selected", "Add 1 Product", "Add 3 Products".
  static QString addButtonLabel(int chosen);
  static ProductCategoryStyle categoryStyle(const QString& category);
};

class SelectProductPopup : public BillPickerSheet {
  Q_OBJECT
 public:
  explicit SelectProductPopup(QStringList initialProductIdentifiers, Clock* clock = nullptr,
                              QWidget* parent = nullptr);

  // Opens the sheet over the window of `context`, following the live product
  // list; the chosen products, or none when closed without adding.
  static QCoro::Task<std::optional<std::vector<Product>>> show(QWidget* context, ProviderContainer& container,
                                                               QStringList initialProductIdentifiers = {});

  void setProducts(std::vector<Product> products);
  void setImageCache(std::shared_ptr<NetworkImageCache> images) { images_ = std::move(images); }
  void toggleProduct(const Product& product);
  // The chosen products in the order of choosing.
  std::vector<Product> chosen() const { return chosen_; }
  const std::vector<Product>& listed() const { return listed_; }
  const QString& category() const { return category_; }
  void chooseFilter(const QString& value) override;
  void chooseSort(const QString& value) override;

 Q_SIGNALS:
  void productsChosen(const std::vector<Product>& products);

 protected:
  void rebuild() override;
  std::vector<MenuEntry> filterEntries() const override;
  std::vector<MenuEntry> sortEntries() const override;
  QString currentFilter() const override { return category_; }

 private:
  QWidget* buildCard(const Product& product);
  QCoro::Task<void> addNewProduct();
  bool isChosen(const QString& productId) const;

  QStringList initialIdentifiers_;
  std::vector<Product> all_;
  std::vector<Product> listed_;
  std::vector<Product> chosen_;
  QString category_;
  QString sort_;
  bool selectionInitialized_ = false;
  std::shared_ptr<NetworkImageCache> images_;
};

}  // namespace zk
