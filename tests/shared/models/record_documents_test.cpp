/*
 * Checks the stored form of several smaller records: notifications, report filters, support
 * tickets, customers, ledger entries, products and stock movements. The readers follow a common
 * pattern in which absent optional keys take defaults and wrong kinds raise ModelReadError, but
 * they differ in which keys they require and which forms of time they accept. Reading back a
 * written record should give an equal one, provided its times started out in the local form that
 * stored timestamps are read into.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "shared/models/app_notification.h"
#include "shared/models/customer.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/model_read_error.h"
#include "shared/models/product.h"
#include "shared/models/report_filter.h"
#include "shared/models/stock_movement.h"
#include "shared/models/support_ticket.h"
#include "support/test_support.h"

namespace zk {
namespace {

// A backend timestamp rather than text, so records built from it read back in the same local form
// and can be compared whole.
const Value kRecordCreated(Timestamp{1716372000, 0});

// Leaves out businessId, priority, data and isRead so that the first read shows their defaults.
ValueMap storedNotification() {
  return ValueMap{{"notificationId", "n1"}, {"type", "low_stock"}, {"title", "Low"},
                  {"body", "Stock is low"}, {"createdAt", kRecordCreated}};
}

TEST(AppNotificationTest, DefaultsAndEquality) {
  ValueMap m = storedNotification();
  const AppNotification n = AppNotification::fromJson(m);
  EXPECT_EQ(n.businessId, "");
  EXPECT_EQ(n.priority, 2);
  EXPECT_TRUE(n.data().isEmpty());
  EXPECT_FALSE(n.isRead);
  m.insert("priority", 3.0);
  m.insert("data", Value(ValueMap{{"productId", "p1"}, {"currentStock", 2}}));
  const AppNotification a = AppNotification::fromJson(m);
  EXPECT_EQ(a.priority, 3);
  // Builds the nested map a second time, so the equality below has to rest on its contents.
  m.insert("data", Value(ValueMap{{"productId", "p1"}, {"currentStock", 2}}));
  EXPECT_EQ(AppNotification::fromJson(m), a);
  const ValueMap written = a.toJson();
  EXPECT_EQ(written.size(), 15);
  // Pins the place of "data" among the written keys, not just its presence.
  EXPECT_EQ(written.keys().at(5), "data");
  // The unset campaign is written as null instead of being left out.
  EXPECT_TRUE(written.contains("campaignId") && written["campaignId"].isNull());
  EXPECT_EQ(AppNotification::fromJson(written), a);
  // Unlike an absent key, data of the wrong kind fails the whole read.
  m.insert("data", "text");
  EXPECT_THROW(AppNotification::fromJson(m), ModelReadError);
}

TEST(AppNotificationTest, OrderTypes) {
  AppNotification n;
  for (const char* t : {"new_order", "order_accepted", "order_pending_reminder"}) {
    n.type = t;
    EXPECT_TRUE(n.isOrderNotification()) << t;
  }
  // The comparison is case-sensitive, so "Order_accepted" is not an order type.
  for (const char* t : {"low_stock", "Order_accepted"}) {
    n.type = t;
    EXPECT_FALSE(n.isOrderNotification()) << t;
  }
}

TEST(AppNotificationTest, FormattedTime) {
  // A fixed zone makes the UTC case predictable: 04:00 UTC is 09:30 in Kolkata, which is 5 hours
  // 30 minutes ahead.
  test::ScopedTimeZone tz("Asia/Kolkata");
  // Captures the default locale before it is replaced. It must be created first, or the English
  // one would be put back at the end.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const DateTime now = DateTime::local(2024, 5, 22, 10, 30);
  struct Case { DateTime created; QString expected; };
  // Days are told apart by the local calendar, not by elapsed hours: 23:59 on the 21st is under 11
  // hours before now and still says "Yesterday". Five minutes past midnight is shown as 12:05, and
  // older days carry their date.
  const Case cases[] = {
      {DateTime::local(2024, 5, 22, 0, 5), "12:05 am"},
      {DateTime::utc(2024, 5, 22, 4, 0), "09:30 am"},
      {DateTime::local(2024, 5, 21, 23, 59), "Yesterday, 11:59 pm"},
      {DateTime::local(2024, 5, 19, 9, 5), "19 May, 09:05 am"},
  };
  for (const auto& c : cases) {
    AppNotification n;
    n.createdAt = c.created;
    EXPECT_EQ(n.formattedTime(now), c.expected);
  }
  // The default locale is shared by the whole process, so leaving it changed could affect later
  // tests.
  QLocale::setDefault(previous);
}

TEST(ReportFilterTest, EqualityAndPreviousPeriod) {
  const DateTime start = DateTime::utc(2024, 5, 1);
  const DateTime end = DateTime::utc(2024, 5, 8);
  const ReportFilter sales{start, end, "sales", "biz"};
  EXPECT_NE(sales, (ReportFilter{start, end, "gst", "biz"}));
  EXPECT_EQ(sales, (ReportFilter{start, end, "sales", "biz"}));
  EXPECT_EQ(qHash(sales), qHash(ReportFilter{start, end, "sales", "biz"}));
  // The start is the same instant in local form, yet the filters differ. Mixing UTC and local
  // dates therefore gives unequal filters.
  EXPECT_NE(sales, (ReportFilter{start.toLocal(), end, "sales", "biz"}));
  // The earlier period has the same length and ends where this one starts: 1 to 8 May is 7 days,
  // so it runs from 24 April to 1 May.
  const ReportFilter prev = sales.previousPeriod();
  EXPECT_EQ(prev, (ReportFilter{DateTime::utc(2024, 4, 24), start, "sales", "biz"}));
  EXPECT_EQ(sales.toJson().keys(), (QStringList{"startDate", "endDate", "reportType", "businessId"}));
}

TEST(SupportTicketTest, DefaultsAndFailures) {
  // The two times are the only keys needed, and the texts fall back to defaults.
  ValueMap m{{"createdAt", kRecordCreated}, {"updatedAt", kRecordCreated}};
  const SupportTicket t = SupportTicket::fromJson(m);
  EXPECT_EQ(t.status, "Open");
  EXPECT_EQ(t.title, "");
  const ValueMap written = t.toJson();
  EXPECT_EQ(written.size(), 8);
  EXPECT_EQ(SupportTicket::fromJson(written).createdAt, t.createdAt);
  m.remove("createdAt");
  try {
    SupportTicket::fromJson(m);
    ADD_FAILURE();
  } catch (const ModelReadError& e) {
    EXPECT_EQ(e.message(), "Invalid timestamp value: null");
  }
  // Both times are valid here, so the number stored as title is what causes the failure.
  EXPECT_THROW(SupportTicket::fromJson({{"title", 5}, {"createdAt", kRecordCreated}, {"updatedAt", kRecordCreated}}),
               ModelReadError);
}

// createdAt is text and updatedAt a backend timestamp, so one map covers both forms the reader
// accepts.
ValueMap storedCustomer() {
  return ValueMap{{"customerId", "c1"}, {"businessId", "biz"}, {"name", "Ravi"},
                  {"phone", "9876543210"}, {"createdAt", "2024-05-22T10:00:00Z"},
                  {"updatedAt", kRecordCreated}, {"updatedBy", "u1"}};
}

TEST(CustomerTest, ReadsWritesAndFails) {
  const Customer c = Customer::fromJson(storedCustomer());
  EXPECT_EQ(c.customerType, "Retailer");
  EXPECT_EQ(c.version, 1);
  EXPECT_TRUE(c.isActive);
  EXPECT_EQ(c.createdAt, DateTime::utc(2024, 5, 22, 10));  // ISO text is accepted here
  ValueMap m = storedCustomer();
  // The type is kept as stored, in lower case, although the default is written "Retailer".
  m.insert("customerType", "wholesaler");
  m.insert("creditLimit", 5000);
  m.insert("version", 2.9);
  const Customer w = Customer::fromJson(m);
  EXPECT_EQ(w.customerType, "wholesaler");
  EXPECT_EQ(w.creditLimit, 5000.0);
  EXPECT_EQ(w.version, 2);
  const ValueMap written = w.toJson();
  EXPECT_EQ(written.size(), 28);
  EXPECT_EQ(written.keys().last(), "updatedBy");
  const Customer back = Customer::fromJson(written);
  EXPECT_EQ(back.createdAt.microsecondsSinceEpoch(), w.createdAt.microsecondsSinceEpoch());
  EXPECT_NE(back, w);  // the UTC time comes back local
  // After one trip both times are local, so a second trip changes nothing.
  EXPECT_EQ(Customer::fromJson(back.toJson()), back);
  // These keys have no default, so removing any one of them must fail the read.
  for (const char* key : {"updatedBy", "phone", "updatedAt"}) {
    ValueMap broken = storedCustomer();
    broken.remove(key);
    EXPECT_THROW(Customer::fromJson(broken), ModelReadError) << key;
  }
}

TEST(LedgerTransactionTest, DefaultsAndStrictTime) {
  const DateTime now = DateTime::local(2024, 5, 22, 12);
  // The caller passes the current time, which fills in for the missing createdAt.
  const LedgerTransaction t = LedgerTransaction::fromJson({{"amount", 100}}, now);
  EXPECT_EQ(t.type, "opening");
  EXPECT_EQ(t.title, "");
  EXPECT_EQ(t.amount, 100.0);
  EXPECT_EQ(t.createdAt, now);
  // This reader takes no text for a time, although the same text is valid for a customer.
  EXPECT_THROW(LedgerTransaction::fromJson({{"createdAt", "2024-05-22T10:00:00Z"}}, now),
               ModelReadError);
  EXPECT_THROW(LedgerTransaction::fromJson({{"title", 3}}, now), ModelReadError);
  EXPECT_THROW(LedgerTransaction::fromJson({{"amount", "3"}}, now), ModelReadError);
  LedgerTransaction sale;
  sale.transactionId = "t1";
  sale.type = "sale";
  sale.amount = 250.5;
  sale.runningBalance = 300;
  // Built in the form that a stored timestamp reads back in. A UTC stamp would name the same
  // instant but fail the last comparison.
  sale.createdAt = DateTime::fromMicrosecondsSinceEpoch(1716372000000000, false);
  const LedgerTransaction back = LedgerTransaction::fromJson(sale.toJson(), now);
  EXPECT_EQ(back.toJson(), sale.toJson());
  EXPECT_EQ(back.createdAt, sale.createdAt);
}

ValueMap storedProduct() {
  return ValueMap{{"productId", "p1"}, {"businessId", "biz"}, {"name", "Bolt"},
                  {"category", "hardware"}, {"unit", "piece"}, {"sellingPrice", 12},
                  {"createdAt", kRecordCreated}, {"updatedAt", kRecordCreated}, {"updatedBy", "u1"}};
}

TEST(ProductTest, ReadsDerivedFieldsAsStoredThenRecomputes) {
  // A missing purchase price reads as 0, while the selling price is among the required keys tested
  // at the end.
  Product p = Product::fromJson(storedProduct());
  EXPECT_EQ(p.purchasePrice, 0);
  EXPECT_TRUE(p.taxApplicable);
  EXPECT_EQ(p.withDerivedFields().stockValue, 0);
  EXPECT_TRUE(p.withDerivedFields().isLowStock);  // 0 at threshold 0

  ValueMap m = storedProduct();
  m.insert("currentStock", 12);
  m.insert("minimumStockAlert", 12);
  m.insert("purchasePrice", 10.555);
  // The stored flag and value contradict the stock figures on purpose, to show that reading keeps
  // them and that only withDerivedFields works them out.
  m.insert("isLowStock", false);
  m.insert("stockValue", 0);
  p = Product::fromJson(m);
  EXPECT_FALSE(p.isLowStock);
  EXPECT_EQ(p.stockValue, 0);
  const Product derived = p.withDerivedFields();
  // Stock equal to the alert level already counts as low, here 12 at 12. The value is 12 × 10.555
  // = 126.66.
  EXPECT_TRUE(derived.isLowStock);
  EXPECT_EQ(derived.stockValue, 126.66);

  // Stock is a whole number, so 4.9 is cut to 4.
  m.insert("currentStock", 4.9);
  EXPECT_EQ(Product::fromJson(m).currentStock, 4);
  // The reader does not check the category against a list.
  m.insert("category", "anything");
  EXPECT_EQ(Product::fromJson(m).category, "anything");

  const ValueMap written = derived.toJson();
  EXPECT_EQ(written.size(), 29);
  EXPECT_TRUE(written.contains("marketplaceUpdatedAt") && written["marketplaceUpdatedAt"].isNull());
  EXPECT_TRUE(written["mrp"].isNull() && written["reorderLevel"].isNull());
  EXPECT_EQ(Product::fromJson(written), derived);

  for (const char* key : {"sellingPrice", "updatedBy", "unit"}) {
    ValueMap broken = storedProduct();
    broken.remove(key);
    EXPECT_THROW(Product::fromJson(broken), ModelReadError) << key;
  }
}

TEST(StockMovementTest, ReadsWritesAndTypes) {
  // The quantity is stored as 2.0 and must read as the whole number 2.
  const ValueMap stored{{"movementId", "m1"}, {"businessId", "biz"}, {"productId", "p1"},
                        {"type", "sale"}, {"quantity", 2.0}, {"previousStock", 10},
                        {"newStock", 8}, {"createdBy", "u1"}, {"createdAt", kRecordCreated}};
  const StockMovement s = StockMovement::fromJson(stored);
  EXPECT_EQ(s.quantity, 2);
  EXPECT_EQ(s.referenceId, std::nullopt);
  const ValueMap written = s.toJson();
  EXPECT_EQ(written.size(), 12);
  EXPECT_EQ(StockMovement::fromJson(written), s);
  ValueMap broken = stored;
  // The stock after the movement has no default and is not worked out from the other figures, so
  // the read fails without it.
  broken.remove("newStock");
  EXPECT_THROW(StockMovement::fromJson(broken), ModelReadError);

  EXPECT_EQ(StockMovementTypes::all().size(), 7);
  EXPECT_TRUE(StockMovementTypes::isSupported("return"));
  // Types must match exactly, with no change of case or trimming.
  EXPECT_FALSE(StockMovementTypes::isSupported("Sale"));
  EXPECT_FALSE(StockMovementTypes::isSupported(" sale"));
  // An adjustment counts as inward, while damaged goods do not.
  EXPECT_TRUE(StockMovementTypes::isInward("adjustment"));
  EXPECT_FALSE(StockMovementTypes::isInward("damaged"));
}

}  // namespace
}  // namespace zk
