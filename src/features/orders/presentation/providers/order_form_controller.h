// The order a retailer builds from one wholesaler's products on the
// create-order screen: the wholesaler's card, the retailer's profile, the
// products page by page, the lines within the order limits, the notes, the
// draft on the device and the placing of the direct order.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/providers/business_providers.h"
#include "features/orders/data/orders_providers.h"
#include "platform/async/generation.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct OrderFormState {
  Order order;
  std::vector<Product> products;
  bool isLoading = false;
  bool isLoadingMoreProducts = false;
  bool hasMoreProducts = true;
  bool isSavingDraft = false;
  bool isPlacing = false;
  std::optional<MarketplaceBusiness> wholesaler;
  std::optional<BusinessProfile> retailer;
  QString productSearchQuery;
  std::optional<backend::DocumentSnapshot> productLastDocument;
  std::optional<Failure> error;
  std::optional<Order> savedDraft;
  std::optional<Order> placedOrder;

  static OrderFormState initial(const QString& orderId, const QString& businessId, const QString& userId,
                                const QString& category, const QString& wholesalerBusinessId, const DateTime& now);
  bool hasUnfinishedOrder() const { return !order.items.empty(); }
};

class OrderFormController : public Observable<OrderFormState> {
 public:
  struct Context {
    QString wholesalerBusinessId;
    QString businessId;
    QString userId;
    QString businessCategory;
  };

  OrderFormController(std::shared_ptr<OrdersRepository> orders, std::shared_ptr<BusinessRepository> businesses,
                      Context context, QString orderId, Clock* clock = nullptr);

  QCoro::Task<void> loadInitial();
  QCoro::Task<void> searchProducts(QString text);
  QCoro::Task<void> loadMoreProducts();
  void addProduct(const Product& product);
  void updateQuantity(const QString& productId, std::int64_t quantity);
  void removeItem(const QString& productId);
  void updateNotes(const QString& text);
  QCoro::Task<std::optional<Order>> saveDraft();
  QCoro::Task<void> loadDraft(QString draftId);
  QCoro::Task<std::optional<Order>> placeOrder();

  const Context& context() const { return context_; }

 private:
  void updateOrder(Order order);
  void fail(const QString& message, const QString& code);
  Order preparedOrder() const;
  static void validate(const Order& order, bool requireLine);
  // Saves the form as a draft or, with `place`, places it, with `busy` set in
  // the state meanwhile and the stored order kept in `result`.
  QCoro::Task<std::optional<Order>> submit(bool place, bool OrderFormState::*busy,
                                           std::optional<Order> OrderFormState::*result);
  DateTime now() const;

  std::shared_ptr<OrdersRepository> orders_;
  std::shared_ptr<BusinessRepository> businesses_;
  Context context_;
  Clock* clock_;
  Generation searches_;
};

std::shared_ptr<OrderFormController> makeOrderFormController(Ref& ref, const QString& wholesalerBusinessId);

inline const ProviderFamily<std::shared_ptr<OrderFormController>, QString> orderFormProvider{
    QStringLiteral("orderForm"),
    [](Ref& ref, const QString& wholesalerBusinessId) { return makeOrderFormController(ref, wholesalerBusinessId); },
    Lifetime::AutoDispose};

}  // namespace zk
