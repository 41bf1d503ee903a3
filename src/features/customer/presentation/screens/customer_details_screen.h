// One customer at /customers/{customerId}: who they are, how to reach them,
// what they owe, their details and their newest ledger entries, with the ways
// to edit, collect, open the full ledger and delete.
#pragma once

#include <QLabel>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/customer/domain/providers/customer_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class NetworkImageCache;

class CustomerDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  // The history card shows this many of the newest entries.
  static constexpr int historyRows = 5;

  CustomerDetailsScreen(ProviderContainer& container, QString customerId, QWidget* parent = nullptr);

  bool isShowingNotFound() const;
  QWidget* customerView() const { return customerView_; }

  // The three contact links of a customer.
  static QUrl callLink(const Customer& customer);
  static QUrl smsLink(const Customer& customer);
  static QUrl reminderLink(const Customer& customer);

  QCoro::Task<void> deleteCustomer();
  void openLink(const QUrl& url);

 private:
  void render(const CustomerState& state);
  void renderHistory();
  QWidget* buildCustomerView(const Customer& customer);
  QWidget* buildNotFoundView();

  ProviderContainer& container_;
  QString customerId_;
  std::shared_ptr<CustomerController> controller_;
  std::shared_ptr<NetworkImageCache> images_;
  std::optional<Customer> shown_;
  QStackedWidget* stack_;
  QWidget* notFound_;
  QWidget* customerView_ = nullptr;
  QVBoxLayout* historyBody_ = nullptr;
  bool deleting_ = false;
};

}  // namespace zk
