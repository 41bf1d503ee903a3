// A business in an embedded document store in a fresh folder, on a virtual
// clock, with the documents the billing tests write into it.
#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "features/billing/data/services/billing_firestore_service.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/models/app_exception.h"
#include "shared/models/customer.h"
#include "shared/models/product.h"
#include "support/test_support.h"

// Readable failure messages for texts: the same printers as the store tests'
// support, which a test may include too.
#ifndef ZK_TEST_QSTRING_PRINTERS
#define ZK_TEST_QSTRING_PRINTERS
#include <QStringList>
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads sit in the global
// namespace beside QString. The macro guard keeps a second header with the same printers from
// defining them twice.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
#endif

namespace zk {
// Sits in zk because the lookup searches the namespace of DateTime itself.
inline void PrintTo(const DateTime& at, std::ostream* os) { *os << at.toString().toStdString(); }
}  // namespace zk

namespace zk::test {

// Records every product it is told about; may be told to fail.
class RecordingNotificationService : public NotificationService {
 public:
  // Both base dependencies are null, so the override below must not hand anything on to the base.
  RecordingNotificationService() : NotificationService(nullptr, nullptr) {}
  QCoro::Task<void> handleProductStockSnapshot(Product product) override {
    // Recorded before the throw, so a product whose notification fails is still found in seen.
    seen.push_back(product);
    if (fail) throw AppException(QStringLiteral("toast failed"), QStringLiteral("toast"));
    co_return;
  }
  std::vector<Product> seen;
  bool fail = false;
};

class BillingFixture : public TempDirTest {
 protected:
  // The order matters: openStore uses the base's path(), seedBusiness writes through store, and
  // makeService is handed the store that is already open.
  void SetUp() override {
    TempDirTest::SetUp();
    store = openStore();
    seedBusiness();
    service = makeService(store);
  }

  // Each call opens another store on the same folder. The signed-in user "u1" must stay equal to
  // the ownerUid in seedBusiness and to the user id given to makeService.
  std::shared_ptr<backend::EmbeddedDocumentStore> openStore() {
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = path();
    auto opened = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    opened->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    return opened;
  }

  // The service holds a pointer to clock and a callback that captures this, so it must not outlive
  // the fixture. Ids run mv-1, mv-2 and so on, and services made by one fixture share the counter,
  // so their ids do not repeat.
  std::shared_ptr<BillingFirestoreService> makeService(std::shared_ptr<backend::DocumentStore> on) {
    return std::make_shared<BillingFirestoreService>(
        std::move(on), "b1", "u1", notifications, UpiQrService{},
        [this] { return QStringLiteral("mv-%1").arg(++uuidCount); }, &clock);
  }

  DateTime now() const { return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true); }

  // The change runs after the defaults and may override any of them; an empty function is skipped.
  // The document path stays businesses/b1 whatever the change does to the profile.
  void seedBusiness(const std::function<void(BusinessProfile&)>& change = {}) {
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Sharma Stores";
    profile.upiId = "sharma@okaxis";
    // Stored with blanks and in lower case, while the repository tests expect numbers such as
    // ZK-2026-000001.
    profile.invoicePrefix = " zk ";
    profile.termsAndConditions = "Goods once sold are not returned.";
    profile.createdAt = now();
    profile.updatedAt = now();
    if (change) change(profile);
    put("businesses/b1", profile.toJson());
  }

  void put(const QString& path, ValueMap data) { runTask(store->doc(path).set(std::move(data))); }
  // What the owner may not do: the business document itself goes.
  void removeAsAdmin(const QString& path) {
    // A second store on the same folder, opened with unchecked access, that lives for this one
    // removal; the fixture's own store keeps its normal access.
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = this->path();
    options.uncheckedAdminAccess = true;
    backend::EmbeddedDocumentStore admin(std::move(options));
    runTask(admin.doc(path).remove());
  }
  backend::DocumentSnapshot get(const QString& path) { return runTask(store->doc(path).get()); }
  std::vector<backend::DocumentSnapshot> list(const QString& path) { return runTask(store->collection(path).get()).docs; }

  // The default version 3 equals the productVersion that line() puts on a bill item, so change
  // both together.
  Product product(const QString& id, std::int64_t stock, std::int64_t version = 3) {
    Product p;
    p.productId = id;
    p.businessId = "b1";
    p.name = "Product " + id;
    p.unit = "pcs";
    p.currentStock = stock;
    p.minimumStockAlert = 2;
    p.purchasePrice = 7.5;
    p.sellingPrice = 10;
    p.version = version;
    p.createdAt = now();
    p.updatedAt = now();
    p.updatedBy = "u1";
    return p;
  }
  void putProduct(const Product& p) { put("businesses/b1/products/" + p.productId, p.toJson()); }

  Customer customer(const QString& id, double due = 0, double overdue = 0) {
    Customer c;
    c.customerId = id;
    c.businessId = "b1";
    c.name = "Ravi " + id;
    // Derives a repeatable ten-digit phone from the id. For "c1", 'c' is 99 and '1' is 49, so code
    // is 99 * 31 + 49 = 3118 and the phone is 9876513118. Adding 10000 keeps the tail at five
    // digits, from 10000 to 99999; two ids may still share a number.
    int code = 0;
    for (const QChar ch : id) code = (code * 31 + ch.unicode()) % 90000;
    c.phone = "98765" + QString::number(code + 10000);
    c.dueAmount = due;
    c.overdueAmount = overdue;
    c.paidAmountMonth = 50;
    c.version = 4;
    c.createdAt = now();
    c.updatedAt = now();
    c.updatedBy = "u1";
    return c;
  }
  void putCustomer(const Customer& c) { put("businesses/b1/customers/" + c.customerId, c.toJson()); }
  // Reads the backend's document, not the device cache, so a test can compare the two.
  Customer storedCustomer(const QString& id) {
    ValueMap data = get("businesses/b1/customers/" + id).data;
    return Customer::fromJson(data);
  }

  static BillItem line(const QString& productId, std::int64_t quantity, double price, bool tracked = true) {
    BillItem item;
    item.productId = productId;
    item.productName = "Product " + productId;
    item.unit = "pcs";
    item.quantity = quantity;
    item.sellingPrice = price;
    item.stockTracked = tracked;
    item.productVersion = 3;
    return item;
  }

  // Totals come from recalculated(), so set items and paid amount here; changing them on the
  // returned bill leaves the totals as they were.
  Bill draft(const QString& id, std::vector<BillItem> items, double paid = 0) {
    Bill b;
    b.billId = id;
    b.businessId = "b1";
    b.customerName = "Walk-in";
    b.items = std::move(items);
    b.paidAmount = paid;
    b.createdBy = "u1";
    b.createdAt = now();
    b.updatedAt = now();
    return b.recalculated();
  }

  // Goes straight to the service, past any repository, so no local draft is dropped and no mirror
  // is written by this call.
  Bill finalize(Bill b) { return runTask(service->finalizeBill(std::move(b))); }

  // The code of the AppException task throws ("" when it does not throw).
  template <typename T>
  static QString codeOf(QCoro::Task<T> task) {
    // Only AppException is turned into a result; an exception of another type leaves the helper
    // and fails the test.
    try {
      runTask(std::move(task));
    } catch (const AppException& e) {
      return e.codeOr();
    }
    return QString();
  }
  template <typename T>
  static QString messageOf(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const AppException& e) {
      return e.message();
    }
    return QString();
  }

  ScopedTimeZone zone{"Asia/Kolkata"};
  // 06:30 UTC is 12:00 in Kolkata, so the date is 10 March 2026 in both zones. Members are
  // destroyed in reverse order, so the clock declared here outlives the store and service below
  // it.
  VirtualClock clock{QDateTime(QDate(2026, 3, 10), QTime(6, 30), QTimeZone::utc())};
  int uuidCount = 0;
  std::shared_ptr<RecordingNotificationService> notifications = std::make_shared<RecordingNotificationService>();
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<BillingFirestoreService> service;
};

}  // namespace zk::test
