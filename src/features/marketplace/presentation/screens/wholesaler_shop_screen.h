// One wholesaler's shop as a retailer sees it: its header, the wholesaler's
// card with a WhatsApp contact, a product search with three modes, sort,
// category and brand chips, product cards with a quantity stepper and an add
// button, pages of six and the offline banner. The cart itself is reached
// through the shell's cart button.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/presentation/providers/wholesaler_shop_provider.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

class QScrollArea;

namespace zk {

class WholesalerShopScreen : public QWidget {
  Q_OBJECT
 public:
  WholesalerShopScreen(ProviderContainer& container, QString businessId, QWidget* parent = nullptr);
  ~WholesalerShopScreen() override;

  static constexpr int pageSize = 6;
  static int pageCount(int visible, int currentPage, bool hasMore);
  // Page buttons: numbers, with 0 standing for a gap ("...").
  static std::vector<int> pageButtons(int pages, int current);
  static int gridColumnsFor(int width);
  static QString toastFor(CartAddResult result);
  // The WhatsApp chat link of a card's phone: digits only, an Indian number
  // with its country code; none when no number can be made of it.
  static std::optional<QUrl> whatsAppLink(const QString& phone);
  // The line above a product card's name: the brand, else the product's own
  // category, else "General" (no category but "other").
  static QString productCardLabel(const MarketplaceProduct& product);

  QCoro::Task<void> goToPage(int page);
  QCoro::Task<void> addProduct(MarketplaceProduct product, std::int64_t quantity);
  int currentPage() const { return page_; }
  // The notice shown at the top of the shop, empty when none is.
  QString noticeText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<WholesalerShopController> controller() const;
  std::vector<MarketplaceProduct> visibleProducts(const WholesalerShopState& state) const;
  MarketplaceCart shownCart() const;
  void rebuild();
  QWidget* buildProductCard(const MarketplaceProduct& product, const QString& currency, std::int64_t inCart,
                            bool canAdd);
  QWidget* buildWholesalerCard(const MarketplaceBusiness& wholesaler);
  void contactOnWhatsApp(const QString& phone);
  QWidget* buildChips(const WholesalerShopState& state, const std::vector<MarketplaceProduct>& loaded);
  QWidget* buildFooter(int pages, int shownCount, int visible, bool hasMore);
  // The loader, error or unavailable panel that stands in for the whole shop while its card is
  // unknown or the shop cannot be shown; none once the shop is shown.
  QWidget* statePanel(const WholesalerShopState& state);
  // Inside a shown shop, the loader or error panel of a product list still empty; none once
  // there are products, or nothing to wait for.
  QWidget* productsPanel(const WholesalerShopState& state);
  enum class NoticeKind { success, error, info };
  void toast(const QString& message, NoticeKind kind);
  void searchNow();

  ProviderContainer& container_;
  QString businessId_;
  QVBoxLayout* area_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
  TimerHandle searchTimer_;
  MarketplaceProductSearchMode mode_ = MarketplaceProductSearchMode::product;
  std::optional<QString> sort_;
  std::optional<QString> brand_;
  QSet<QString> favourites_;
  std::map<QString, std::int64_t> chosenQty_;
  int page_ = 1;
  int lastColumns_ = -1;
  QPointer<QWidget> notice_;
};

}  // namespace zk
