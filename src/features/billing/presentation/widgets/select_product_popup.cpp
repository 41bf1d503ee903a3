/*
 * Collects any number of products for a bill, where chosen_ is the result in the making and all_
 * is the latest inventory delivery. Deliveries, card taps, filter and sort changes each update one
 * member and then call rebuild(), which derives the visible list, the cards, the texts and the
 * confirm button from those members. Membership in chosen_ goes by product id and does not depend
 * on the filter, so products chosen in one category stay chosen while another is shown. The
 * confirm button emits the collection, and show() hands it to its caller once the sheet has
 * closed.
 */
#include "features/billing/presentation/widgets/select_product_popup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSet>

#include <algorithm>

#include "core/localization/app_ui_copy.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/stored_image.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "platform/routing/router.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

QString productCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

constexpr char16_t kProductBoxIcon = 0xe1a1;  // inventory_2

bool productNameLess(const Product& a, const Product& b) { return a.name.toLower() < b.name.toLower(); }

}  // namespace

// Each of these is a comparison value and, passed through AppUiCopy, also a text on screen: the
// sort value appears on the sort button. Changing one changes both.
const QString ProductPickerRules::allProducts = QStringLiteral("All Products");
const QString ProductPickerRules::sortAtoZ = QStringLiteral("A to Z");
const QString ProductPickerRules::sortZtoA = QStringLiteral("Z to A");
const QString ProductPickerRules::sortPriceLow = QStringLiteral("Price: L to H");
const QString ProductPickerRules::sortPriceHigh = QStringLiteral("Price: H to L");
const QString ProductPickerRules::sortStock = QStringLiteral("Stock: H to L");

QString ProductPickerRules::categoryLabel(const QString& category) {
  if (category == allProducts) return allProducts;
  return ProductCategories::labelFor(category);
}

// Gives the five built-in categories plus those found on products, ordered by label without regard
// to case. With no products it still returns six entries. Duplicates are found by exact stored
// value, so "snacks" on a product is listed beside the built-in "Snacks".
QStringList ProductPickerRules::categoryList(const std::vector<Product>& products) {
  const auto byLabel = [](const QString& a, const QString& b) {
    return ProductCategories::labelFor(a).toLower() < ProductCategories::labelFor(b).toLower();
  };
  QStringList stored;
  for (const Product& p : products) {
    if (!p.category.isEmpty() && !stored.contains(p.category)) stored << p.category;
  }
  std::stable_sort(stored.begin(), stored.end(), byLabel);
  QStringList all = {QStringLiteral("Groceries"), QStringLiteral("Beverages"), QStringLiteral("Snacks"),
                     QStringLiteral("Household"), QStringLiteral("Personal Care")};
  for (const QString& c : stored) {
    if (!all.contains(c)) all << c;
  }
  std::stable_sort(all.begin(), all.end(), byLabel);
  // Added after the sort so that it stays first; sorted along with the rest, its place would
  // depend on the other labels.
  all.prepend(allProducts);
  return all;
}

// The query has to arrive in lower case, since names, SKUs and barcodes are lower-cased before the
// comparison. A product without SKU or barcode can still match by name.
std::vector<Product> ProductPickerRules::filterAndSort(const std::vector<Product>& products, const QString& query,
                                                       const QString& category, const QString& sort) {
  std::vector<Product> kept;
  for (const Product& p : products) {
    const bool matches = query.isEmpty() || p.name.toLower().contains(query) ||
                         (p.sku && p.sku->toLower().contains(query)) ||
                         (p.barcode && p.barcode->toLower().contains(query));
    // Compares the stored category, not its label, so the filter value must be one that
    // categoryList() returned.
    const bool inCategory = category == allProducts || p.category == category;
    if (matches && inCategory) kept.push_back(p);
  }
  // Generic because each comparison below is a lambda with its own type. The sort is stable: two
  // products at the same price keep their delivery order, both from low to high and from high to
  // low.
  const auto order = [&](auto less) { std::stable_sort(kept.begin(), kept.end(), less); };
  if (sort == sortZtoA) {
    order([](const Product& a, const Product& b) { return productNameLess(b, a); });
  } else if (sort == sortPriceLow) {
    order([](const Product& a, const Product& b) { return a.sellingPrice < b.sellingPrice; });
  } else if (sort == sortPriceHigh) {
    order([](const Product& a, const Product& b) { return a.sellingPrice > b.sellingPrice; });
  } else if (sort == sortStock) {
    order([](const Product& a, const Product& b) { return a.currentStock > b.currentStock; });
  } else {
    order(productNameLess);
  }
  return kept;
}

// 0 gives "Add Selected", 1 gives "Add 1 Product" and 3 gives "Add 3 Products", before
// translation. The words are translated one by one and the number is put between them.
QString ProductPickerRules::addButtonLabel(int chosen) {
  if (chosen <= 0) return productCopy("Add Selected");
  return AppUiCopy::active(QStringLiteral("Add")) + QLatin1Char(' ') + QString::number(chosen) + QLatin1Char(' ') +
         (chosen == 1 ? productCopy("Product") : productCopy("Products"));
}

ProductCategoryStyle ProductPickerRules::categoryStyle(const QString& category) {
  struct Row {
    const char* value;
    char16_t icon;
    const char* color;
    const char* background;
  };
  static const Row rows[] = {
      {"Groceries", 0xe8ef, "#D97706", "#FEF3C7"},     {"Beverages", 0xe544, "#2563EB", "#DBEAFE"},
      {"Snacks", 0xe57a, "#F97316", "#FFEDD5"},        {"Household", 0xe88a, "#9333EA", "#F3E8FF"},
      {"Personal Care", 0xf1c2, "#059669", "#D1FAE5"}, {"hardware", 0xe869, "#0F172A", "#F1F5F9"},
      {"kirana", 0xe8cb, "#10B981", "#D1FAE5"},        {"medical", 0xf109, "#EF4444", "#FEE2E2"},
      {"agriculture", 0xea79, "#F59E0B", "#FEF3C7"},   {"garments", 0xf19e, "#EC4899", "#FCE7F3"},
      {"electronics", 0xe337, "#6366F1", "#E0E7FF"},   {"accessories", 0xe334, "#06B6D4", "#ECFEFF"},
      {"stationery", 0xe745, "#8B5CF6", "#F3E8FF"},
  };
  // The match is exact, including case: "hardware" finds its row, while "Hardware" falls through
  // to the grey default below, as does an empty category.
  for (const Row& row : rows) {
    if (category == QLatin1String(row.value)) return {row.icon, QColor(row.color), QColor(row.background)};
  }
  return {0xf1cc, QColor("#475569"), QColor("#F1F5F9")};
}

SelectProductPopup::SelectProductPopup(QStringList initialProductIdentifiers, Clock* clock, QWidget* parent)
    : BillPickerSheet(productCopy("Select Products"), productCopy("Choose products to add in invoice"),
                      productCopy("Search by product name / SKU / barcode..."), kProductBoxIcon,
                      productCopy("No products found"), productCopy("Add New Product"), clock, parent),
      initialIdentifiers_(std::move(initialProductIdentifiers)),
      category_(ProductPickerRules::allProducts),
      sort_(ProductPickerRules::sortAtoZ) {
  setObjectName(QStringLiteral("selectProductPopup"));
  confirmButton()->setOnPressed([this] {
    // Goes by chosen_ alone, so chosen products hidden by the current search or filter are handed
    // over too.
    if (!chosen_.empty()) Q_EMIT productsChosen(chosen_);
  });
  QPointer<SelectProductPopup> self(this);
  addNewButton()->setOnPressed([self] {
    if (self) self->addNewProduct();
  });
  // No products have arrived yet. This pass puts the sheet in its empty state, with "Add Selected"
  // on a disabled button, and leaves the initial identifiers for the first delivery that has
  // products.
  rebuild();
}

// Unlike a new customer in the customer picker, a new product does not finish the sheet: it joins
// the chosen ones and the user can go on choosing.
QCoro::Task<void> SelectProductPopup::addNewProduct() {
  QPointer<SelectProductPopup> self(this);
  std::optional<std::any> result = co_await pushForResultFromSheet(QStringLiteral("/inventory/add"));
  // The sheet may be gone by the time the pushed page returns, so the guarded pointer is tested
  // before any member is used. Leaving that page without a result changes nothing.
  if (!self || !result) co_return;
  const Product* created = std::any_cast<Product>(&*result);
  if (!created) co_return;
  // The product goes into chosen_ and not into all_, so it counts on the confirm button at once,
  // while its card appears when a delivery contains it.
  if (!self->isChosen(created->productId)) self->chosen_.push_back(*created);
  self->rebuild();
}

bool SelectProductPopup::isChosen(const QString& productId) const {
  return std::any_of(chosen_.begin(), chosen_.end(), [&](const Product& p) { return p.productId == productId; });
}

void SelectProductPopup::setProducts(std::vector<Product> products) {
  all_ = std::move(products);
  rebuild();
}

// Chosen products keep the order in which they were tapped, and productsChosen hands them over in
// that order. Removing one and tapping it again puts it at the end.
void SelectProductPopup::toggleProduct(const Product& product) {
  const auto found = std::find_if(chosen_.begin(), chosen_.end(),
                                  [&](const Product& p) { return p.productId == product.productId; });
  if (found != chosen_.end()) {
    chosen_.erase(found);
  } else {
    chosen_.push_back(product);
  }
  rebuild();
}

void SelectProductPopup::chooseFilter(const QString& value) {
  category_ = value;
  rebuild();
}

void SelectProductPopup::chooseSort(const QString& value) {
  sort_ = value;
  rebuild();
}

std::vector<BillPickerSheet::MenuEntry> SelectProductPopup::filterEntries() const {
  std::vector<MenuEntry> entries;
  // Built from the full list rather than listed_, so an active search or filter does not shorten
  // the menu.
  for (const QString& c : ProductPickerRules::categoryList(all_)) {
    entries.push_back({AppUiCopy::active(ProductPickerRules::categoryLabel(c)), c});
  }
  return entries;
}

std::vector<BillPickerSheet::MenuEntry> SelectProductPopup::sortEntries() const {
  return {{productCopy("Sort: A to Z"), ProductPickerRules::sortAtoZ},
          {productCopy("Sort: Z to A"), ProductPickerRules::sortZtoA},
          {productCopy("Price: Low to High"), ProductPickerRules::sortPriceLow},
          {productCopy("Price: High to Low"), ProductPickerRules::sortPriceHigh},
          {productCopy("Stock: High to Low"), ProductPickerRules::sortStock}};
}

void SelectProductPopup::rebuild() {
  // Runs once, on the first list that is not empty, so later deliveries cannot bring back a
  // product the user has removed. Identifiers that match nothing are dropped.
  if (!selectionInitialized_ && !all_.empty()) {
    QStringList seen;
    for (const QString& raw : initialIdentifiers_) {
      const QString id = raw.trimmed();
      // Repeated identifiers are skipped here, and isChosen() below catches two that name the same
      // product in different ways. With product P1 named "Rice", the list " P1 ", "P1", "Rice"
      // chooses it once.
      if (id.isEmpty() || seen.contains(id)) continue;
      seen << id;
      for (const Product& p : all_) {
        // The break ends the search at the first product that fits, so of two products sharing a
        // name the earlier one is taken.
        if (p.productId == id || p.name == id) {
          if (!isChosen(p.productId)) chosen_.push_back(p);
          break;
        }
      }
    }
    selectionInitialized_ = true;
  }
  // The chosen products follow the latest delivery; one that left the list
  // keeps its last known data.
  for (Product& kept : chosen_) {
    for (const Product& p : all_) {
      if (p.productId == kept.productId) kept = p;
    }
  }
  listed_ = ProductPickerRules::filterAndSort(all_, query(), category_, sort_);
  std::vector<QWidget*> cards;
  cards.reserve(listed_.size());
  for (const Product& p : listed_) cards.push_back(buildCard(p));
  setCards(cards);
  const QString label = category_ == ProductPickerRules::allProducts
                            ? productCopy("All Products")
                            : AppUiCopy::active(ProductPickerRules::categoryLabel(category_));
  setHeadingText(label + QStringLiteral(" (%1)").arg(listed_.size()));
  setSortButtonText(AppUiCopy::active(QStringLiteral("Sort:")) + QLatin1Char(' ') + AppUiCopy::active(sort_));
  setFilterActive(category_ != ProductPickerRules::allProducts);
  confirmButton()->setLabel(ProductPickerRules::addButtonLabel(static_cast<int>(chosen_.size())));
  confirmButton()->setEnabled(!chosen_.empty());
}

QWidget* SelectProductPopup::buildCard(const Product& product) {
  const AppThemeExtension t = appThemeTokens();
  auto* content = new QWidget;
  // Lets taps on the labels and the thumbnail reach the card, which holds the handler.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);

  const ProductCategoryStyle style = ProductPickerRules::categoryStyle(product.category);
  auto* thumb = new QLabel(content);
  thumb->setObjectName(QStringLiteral("productThumbnail"));
  thumb->setFixedSize(48, 48);
  thumb->setAlignment(Qt::AlignCenter);
  // Drawn at the screen's pixel ratio so that the 24-pixel icon stays sharp on high-density
  // displays.
  thumb->setPixmap(materialIconPixmap(style.icon, 24, style.iconColor, devicePixelRatioF()));
  thumb->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(style.background.name()));
  const QString imageUrl = product.imageUrl.value_or(QString()).trimmed();
  if (!imageUrl.isEmpty() && images_) {
    // Sits over the icon label at the same size and corner radius, and is given the category's
    // icon along with the picture source.
    auto* image = new StoredImage(images_, style.icon, thumb);
    image->setGeometry(0, 0, 48, 48);
    image->setCornerRadius(8);
    image->setSource(imageUrl);
  }
  row->addWidget(thumb);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* name = new QLabel(content);
  name->setObjectName(QStringLiteral("productName"));
  name->setText(name->fontMetrics().elidedText(product.name, Qt::ElideRight, 320));
  name->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  texts->addWidget(name);
  // "N/A" stands for a missing SKU; one that is present but empty is shown as empty.
  auto* sku = new QLabel(AppUiCopy::active(QStringLiteral("SKU:")) + QLatin1Char(' ') + (product.sku ? *product.sku : QStringLiteral("N/A")),
                         content);
  sku->setObjectName(QStringLiteral("productSku"));
  sku->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(t.textSecondary.name()));
  texts->addWidget(sku);
  // The stretch gives the spare width to the texts, which pushes the price and stock to the right
  // edge.
  row->addLayout(texts, 1);

  auto* figures = new QVBoxLayout;
  figures->setSpacing(3);
  auto* price = new QLabel(CurrencyUtils::format(product.sellingPrice), content);
  price->setObjectName(QStringLiteral("productPrice"));
  price->setAlignment(Qt::AlignRight);
  price->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  figures->addWidget(price);
  auto* stock = new QLabel(AppUiCopy::active(QStringLiteral("In Stock:")) + QLatin1Char(' ') + QString::number(product.currentStock),
                           content);
  stock->setObjectName(QStringLiteral("productStock"));
  stock->setAlignment(Qt::AlignRight);
  // Stock up to and including 10 takes the error colour and 11 or more the success colour, so zero
  // and negative stock look the same as low stock.
  const QColor stockColor = product.currentStock <= 10 ? t.error : t.success;
  stock->setStyleSheet(QStringLiteral("font-size:12px; font-weight:600; color:%1;").arg(stockColor.name()));
  figures->addWidget(stock);
  row->addLayout(figures);

  QPointer<SelectProductPopup> self(this);
  // The handler owns a copy of the product, because toggling rebuilds listed_ and the reference
  // passed to buildCard() points into it.
  auto* card = new PickerCard(content, isChosen(product.productId), 1.8, [self, product] {
    if (self) self->toggleProduct(product);
  });
  card->setObjectName(QStringLiteral("productCard_") + product.productId);
  return card;
}

QCoro::Task<std::optional<std::vector<Product>>> SelectProductPopup::show(QWidget* context,
                                                                          ProviderContainer& container,
                                                                          QStringList initialProductIdentifiers) {
  auto* popup = new SelectProductPopup(std::move(initialProductIdentifiers));
  // Set ahead of listen(), since the cards of the first delivery read images_ while they are
  // built.
  popup->setImageCache(container.read(networkImageCacheProvider));
  // Held by shared pointer so that the result outlives the sheet: the handler fills it before
  // finishWithChoice(), and this coroutine reads it after resuming.
  auto chosen = std::make_shared<std::vector<Product>>();
  QObject::connect(popup, &SelectProductPopup::productsChosen, popup,
                   [popup, chosen](const std::vector<Product>& products) {
                     *chosen = products;
                     popup->finishWithChoice();
                   });
  container.listen(
      inventoryRealtimeProvider, popup,
      [popup](const AsyncValue<std::vector<Product>>& value) {
        // A value that carries no data is ignored, so the sheet keeps showing the last delivered
        // list.
        if (const auto* products = value.valueOrNull()) popup->setProducts(*products);
      },
      Fire::Immediately);
  auto running = runAsBottomSheet(context, popup);
  const bool picked = co_await running;
  // Closing without confirming gives nullopt rather than an empty vector. A confirmed result has
  // at least one product, because the button's handler does not emit for an empty choice.
  if (!picked) co_return std::nullopt;
  co_return *chosen;
}

}  // namespace zk
