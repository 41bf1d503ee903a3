/*
 * Seeds bills, settings and a business profile as raw documents, then checks what the billing
 * service makes of them when it reads them back. stored() writes a bill at the path the service
 * reads, runTask turns the service's task into a plain result, and ids() reduces a page to its
 * bill ids so that one comparison covers both content and order. Documents have to be in place
 * before the read, except in the watch test, where the late write is the event under test.
 */
#include <gtest/gtest.h>

#include "features/billing/billing_fixture.h"

namespace zk {
namespace {

using test::runTask;

class BillingReadsTest : public test::BillingFixture {
 protected:
  // A stored bill as finalisation leaves it, created `minutes` after now.
  Bill stored(const QString& id, double total, double paid, std::optional<DateTime> due, int minutes,
              const QString& number = {}, const QString& name = "Ravi", const QString& phone = {}) {
    // One item carries the whole total, so total and paid alone decide whether anything is still
    // due: 100 with 40 paid stays partly due, 100 with 100 paid is settled.
    Bill b = draft(id, {line("m", 1, total, false)}, paid);
    b.status = "finalized";
    b.dueDate = due;
    // The LL suffix makes the product 64-bit. In plain int, 36 minutes would already give
    // 2,160,000,000 microseconds, which is past the int limit of 2,147,483,647. Tests give their
    // bills different minutes because creation time settles the order of pages.
    b.createdAt = now().addMicroseconds(minutes * 60'000'000LL);
    // An omitted number is stored as absent rather than as empty text, so a bill seeded without
    // one has no invoice number at all.
    b.invoiceNumber = number.isEmpty() ? std::nullopt : std::optional<QString>(number);
    b.customerName = name;
    if (!phone.isEmpty()) b.customerPhone = phone;
    // Amounts are recomputed before the write, so the stored document and the returned bill agree.
    // Tests change the returned copy and put it again under the same id.
    b = b.recalculated();
    put("businesses/b1/bills/" + id, b.toFirestoreJson());
    return b;
  }
  static QStringList ids(const BillPage& page) {
    QStringList out;
    for (const Bill& b : page.bills) out << b.billId;
    return out;
  }
};

// In overdue mode the page ignores both the status filter and the sort mode. The first call asks
// for paid bills by highest amount, yet gets unpaid ones by due date.
TEST_F(BillingReadsTest, OverduePagesByDueDateThenOldest) {
  // Now: 10 March 2026, 12:00 in India.
  const DateTime todayEvening = DateTime::local(2026, 3, 10, 22, 0);
  // Midnight is the first moment that is not overdue. A bill due at 22:00 today counts although it
  // is only noon, while one due at 00:00 tomorrow does not, so the cutoff is the end of the local
  // day and not the current time.
  const DateTime tomorrow = DateTime::local(2026, 3, 11, 0, 0);
  const DateTime lastWeek = DateTime::local(2026, 3, 3);
  stored("due-today", 100, 40, todayEvening, 1);
  stored("due-tomorrow", 100, 0, tomorrow, 2);
  stored("paid", 100, 100, lastWeek, 3);
  // Both share a due date, so creation time breaks the tie: old-b, at minute 4, must come before
  // old-a, at minute 5, although it is written second.
  stored("old-a", 100, 0, lastWeek, 5);
  stored("old-b", 100, 0, lastWeek, 4);
  Bill gone = stored("deleted", 100, 0, lastWeek, 6);
  gone.isDeleted = true;
  // Replaces the document stored above with one flagged as deleted. It is unpaid and past due, so
  // the flag is the only thing that keeps it off the overdue page.
  put("businesses/b1/bills/deleted", gone.toFirestoreJson());

  const BillPage page = runTask(service->getBillsPage(std::nullopt, 10, true, QString("paid"), InvoiceSortMode::amountHigh));
  EXPECT_EQ(ids(page), (QStringList{"old-b", "old-a", "due-today"}));
  EXPECT_FALSE(page.hasMore);
  EXPECT_FALSE(page.localCursor);

  // A page of exactly the limit says there may be more; the next one is empty and keeps the cursor.
  const BillPage full = runTask(service->getBillsPage(std::nullopt, 3, true, std::nullopt, InvoiceSortMode::newest));
  EXPECT_TRUE(full.hasMore);
  const BillPage next = runTask(service->getBillsPage(full.lastDocument, 3, true, std::nullopt, InvoiceSortMode::newest));
  EXPECT_TRUE(next.bills.empty());
  EXPECT_FALSE(next.hasMore);
  ASSERT_TRUE(next.lastDocument);
  // The cursor stays on the last bill of the page before, so a caller that stores it after an
  // empty page does not fall back to the start.
  EXPECT_EQ(next.lastDocument->id, "due-today");

  // Plain pages: sort orders and the payment status filter.
  EXPECT_EQ(ids(runTask(service->getBillsPage(std::nullopt, 2, false, std::nullopt, InvoiceSortMode::newest))),
            (QStringList{"old-a", "old-b"}));
  EXPECT_EQ(ids(runTask(service->getBillsPage(std::nullopt, 10, false, QString("paid"), InvoiceSortMode::oldest))),
            (QStringList{"paid"}));
  // Five is the six stored bills less the deleted one.
  EXPECT_EQ(ids(runTask(service->getBillsPage(std::nullopt, 10, false, QString(""), InvoiceSortMode::oldest))).size(), 5);
}

TEST_F(BillingReadsTest, SearchFieldsAndPrefixes) {
  // One typed text, the document field it should be searched in, and the normalised value to look
  // for there.
  struct Case {
    const char* text;
    const char* field;
    const char* value;
  };
  // Invoice text is lowercased and keeps its hyphens, names are trimmed with inner spaces
  // collapsed, and phone text keeps its digits only. Letters do not rule out a phone search: "Shop
  // 12" contains digits and is looked up as 12.
  for (const Case& c : {Case{"ZK-2026", "invoiceNumberSearch", "zk-2026"}, Case{"zk2026", "invoiceNumberSearch", "zk2026"},
                        Case{"98765 43210", "customerPhoneSearch", "9876543210"},
                        Case{"  Ravi   Kumar ", "customerNameSearch", "ravi kumar"},
                        Case{"Shop 12", "customerPhoneSearch", "12"},
                        Case{"ABCDEFGHIJKLM1", "customerPhoneSearch", "1"}}) {
    const QString field = BillingFirestoreService::searchFieldFor(c.text);
    EXPECT_EQ(field, c.field) << c.text;
    EXPECT_EQ(BillingFirestoreService::searchValueFor(c.text, field), c.value) << c.text;
  }

  stored("a", 100, 0, std::nullopt, 1, "ZK-2026-000001", "Ravi Kumar", "98765 43210");
  stored("b", 100, 0, DateTime::local(2026, 3, 1), 2, "ZK-2026-000002", "Ravindra", "9123456789");
  stored("c", 100, 100, DateTime::local(2026, 3, 1), 3, "INV-2026-000003", "Meena", "9988776655");
  // The newest order is asked for, but b is the newer bill and still comes second. Matches follow
  // the searched value, so the number ending in 1 precedes the one ending in 2.
  EXPECT_EQ(ids(runTask(service->searchBillsPage(std::nullopt, false, std::nullopt, "zk-2026", InvoiceSortMode::newest))),
            (QStringList{"a", "b"}));
  // Without the stored hyphens the number is not found.
  EXPECT_TRUE(runTask(service->searchBillsPage(std::nullopt, false, std::nullopt, "zk2026", InvoiceSortMode::newest)).bills.empty());
  EXPECT_EQ(ids(runTask(service->searchBillsPage(std::nullopt, false, std::nullopt, "98765", InvoiceSortMode::newest))),
            (QStringList{"a"}));
  // The prefix can end inside a word: "ravi" matches both "Ravi Kumar" and "Ravindra".
  EXPECT_EQ(ids(runTask(service->searchBillsPage(std::nullopt, false, std::nullopt, "ravi", InvoiceSortMode::newest))),
            (QStringList{"a", "b"}));
  // Overdue search drops, after reading, what has no due date or nothing due.
  const BillPage overdue = runTask(service->searchBillsPage(std::nullopt, true, std::nullopt, "ravi", InvoiceSortMode::newest));
  EXPECT_EQ(ids(overdue), (QStringList{"b"}));
  EXPECT_EQ(overdue.lastDocument->id, "b");
  // A blank text is the plain page of 25 in the asked order.
  EXPECT_EQ(ids(runTask(service->searchBillsPage(std::nullopt, false, std::nullopt, "  ", InvoiceSortMode::oldest))),
            (QStringList{"a", "b", "c"}));
}

TEST_F(BillingReadsTest, DocumentsAreReadUnderTheirPath) {
  // A bill takes its id and business from where it is stored, so the fields inside the document
  // cannot move it to another bill or business.
  Bill b = stored("real", 100, 0, std::nullopt, 0);
  ValueMap data = b.toFirestoreJson();
  data.insert("billId", "forged");
  data.insert("businessId", "other");
  put("businesses/b1/bills/real", data);
  const std::optional<Bill> read = runTask(service->getBill("real"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->billId, "real");
  EXPECT_EQ(read->businessId, "b1");
  EXPECT_FALSE(runTask(service->getBill("none")));
  Bill cancelled = b;
  cancelled.isDeleted = true;
  put("businesses/b1/bills/real", cancelled.toFirestoreJson());
  // Reading by id still returns a deleted bill with its flag set, unlike the pages, which leave it
  // out.
  EXPECT_TRUE(runTask(service->getBill("real"))->isDeleted);

  // The callback writes into this vector by reference. Being declared before the registration, it
  // is also destroyed after it.
  std::vector<std::optional<Bill>> seen;
  auto registration = service->watchBill("later", [&](const std::optional<Bill>& bill) { seen.push_back(bill); });
  // Watching a bill that does not exist yet reports an empty value first. Waiting with ASSERT also
  // stops the test before seen[0] could index an empty vector.
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_FALSE(seen[0]);
  put("businesses/b1/bills/later", draft("later", {line("m", 1, 1, false)}).toFirestoreJson());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1]->billId, "later");
}

// With no settings document the service derives the settings from the business profile and passes
// the prefix on with its spaces untouched.
TEST_F(BillingReadsTest, InvoiceSettingsWithTheProfilesCurrency) {
  seedBusiness([](BusinessProfile& p) { p.currencyCode = "USD"; });
  const InvoiceSettings derived = runTask(service->getInvoiceSettings());
  EXPECT_EQ(derived.invoicePrefix, " zk ");
  EXPECT_EQ(derived.termsAndConditions, "Goods once sold are not returned.");
  EXPECT_EQ(derived.currencyCode, "USD");
  EXPECT_EQ(derived.defaultDueDays, 6);
  EXPECT_EQ(derived.defaultInvoiceTemplateId, "clean_retail_invoice");
  EXPECT_EQ(derived.primaryColorHex, "#2563EB");

  put("businesses/b1/settings/invoice", ValueMap{{"invoicePrefix", "INV"}, {"currencyCode", "INR"}, {"defaultDueDays", 10}});
  const InvoiceSettings storedSettings = runTask(service->getInvoiceSettings());
  EXPECT_EQ(storedSettings.invoicePrefix, "INV");
  EXPECT_EQ(storedSettings.defaultDueDays, 10);
  // The profile's currency wins even over a settings document that names another: INR is stored,
  // USD is returned.
  EXPECT_EQ(storedSettings.currencyCode, "USD");

  removeAsAdmin("businesses/b1");
  // A missing profile is an error with a message, whereas a missing bill is just an empty result.
  EXPECT_EQ(messageOf(service->getBusinessProfile()), "Business profile was not found.");
}

}  // namespace
}  // namespace zk
