// The bottom sheet in which the user chooses the customer of a bill: the
// customer list searched, filtered by type and sorted in memory, one customer
// marked and handed back; "Add New Customer" creates one and hands it back.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/billing/presentation/widgets/bill_picker_sheet.h"
#include "shared/models/customer.h"

namespace zk {

class ProviderContainer;
class NetworkImageCache;

struct CustomerPickerRules {
  // "All", "Regular Customer", "Wholesaler", "Retailer".
  static const QString allTypes;
  // "A to Z", "Z to A", "Newest", "Due: H to L".
  static const QString sortAtoZ;
  static const QString sortZtoA;
  static const QString sortNewest;
  static const QString sortDue;

  // "Wholesaler", "Retailer" or "Regular Customer" by what the stored type
  // contains, else the trimmed stored type.
  static QString normalizedCustomerType(const QString& storedType);
  // The customers whose lower-cased name, phone or lower-cased e-mail holds
  // the query and whose type passes the filter, in the sort's order.
  static std::vector<Customer> filterAndSort(const std::vector<Customer>& customers, const QString& query,
                                             const QString& typeFilter, const QString& sort);
  // The first customer whose id, name or phone equals the trimmed text.
  static std::optional<Customer> findByIdentifier(const std::vector<Customer>& customers, const QString& identifier);
  // One initial per word of the first two, upper-cased; "" for a blank name.
  static QString avatarInitials(const QString& name);
  // 0..5 into the avatar palette, the same for the same name.
  static int avatarColorIndex(const QString& name);
  // "All Customers (3)", "Wholesaler (3)".
  static QString headingText(const QString& typeFilter, int count);
};

class SelectCustomerPopup : public BillPickerSheet {
  Q_OBJECT
 public:
  explicit SelectCustomerPopup(std::optional<QString> initialCustomerIdentifier, Clock* clock = nullptr,
                               QWidget* parent = nullptr);

  // Opens the sheet over the window of `context`, following the customer
  // list; the chosen customer, or none when closed another way.
  static QCoro::Task<std::optional<Customer>> show(QWidget* context, ProviderContainer& container,
                                                   std::optional<QString> initialCustomerIdentifier);

  void setCustomers(std::vector<Customer> customers);
  // Where customer pictures come from; without one the initials show.
  void setImageCache(std::shared_ptr<NetworkImageCache> images) { images_ = std::move(images); }
  const std::optional<Customer>& selected() const { return selected_; }
  const std::vector<Customer>& listed() const { return listed_; }
  const QString& typeFilter() const { return typeFilter_; }
  const QString& sortOption() const { return sort_; }
  void selectCustomer(const Customer& customer);
  void chooseFilter(const QString& value) override;
  void chooseSort(const QString& value) override;

 Q_SIGNALS:
  // The result: "Select Customer" or a customer made through "Add New Customer".
  void customerChosen(const Customer& customer);

 protected:
  void rebuild() override;
  std::vector<MenuEntry> filterEntries() const override;
  std::vector<MenuEntry> sortEntries() const override;
  QString currentFilter() const override { return typeFilter_; }

 private:
  QWidget* buildCard(const Customer& customer);
  QCoro::Task<void> addNewCustomer();

  std::optional<QString> initialIdentifier_;
  std::vector<Customer> all_;
  std::vector<Customer> listed_;
  QString typeFilter_;
  QString sort_;
  std::optional<Customer> selected_;
  bool selectionInitialized_ = false;
  std::shared_ptr<NetworkImageCache> images_;
};

}  // namespace zk
