/*
 * Holds the dashboard's kept bill figures against a plain recount of the live bills, while bills
 * are finalised, paid and deleted and while the month, the layout or the time zone changes. Both
 * sides read the same store at the same clock time, and expectSameAsEveryBill compares them for
 * all time, this month and the previous one. Older bills are written straight to the store before
 * the first reading, which builds the totals; later changes go through the billing service. The
 * head document's generation tells kept totals from rebuilt ones. The last test tries the store's
 * rules on direct writes to the totals.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/services/dashboard_figures_summary.h"
#include "core/utils/firestore_query_utils.h"
#include "core/utils/stats_keys.h"
#include "features/billing/billing_fixture.h"
#include "features/dashboard/data/dashboard_query_service.h"

namespace zk {
namespace {

using test::runTask;

// The dashboard's bill figures as they were computed before the running
// totals: every live bill read and added up on the device.
DashboardBillFigures figuresFromEveryBill(backend::DocumentStore& store, const QDateTime& now) {
  // The windows are half open: a month's first instant belongs to it and the next month's does
  // not, so o1, at midnight on 1 March, counts for March.
  const DashboardMonthWindows w = DashboardMonthWindows::around(now);
  const backend::QuerySnapshot snapshot =
      runTask(store.collection("businesses/b1/bills").where("isDeleted", "==", false).get());
  // Index 0 holds all time, 1 the current month and 2 the previous one. The sets count a customer
  // once however many bills share the key.
  FirestoreNumericSummary sales[3], dues[3];
  QSet<QString> customers[3];
  for (const backend::DocumentSnapshot& doc : snapshot.docs) {
    const ValueMap& data = doc.data;
    // The type is checked first, so a missing field or one of another type simply doesn't match.
    auto is = [&data](const char* field, const char* text) {
      return data.value(field).isString() && data.value(field).toString() == QLatin1String(text);
    };
    const bool finalized = is("status", "finalized");
    // Independent of the status: the draft o7 adds its 40.4 to the dues although its 900 never
    // reaches the sales.
    const bool pending = is("paymentStatus", "unpaid") || is("paymentStatus", "partial");
    int month = 0;
    // A date kept as text, as in o8, leaves the month at 0, so the bill counts for all time only.
    if (data.value("createdAt").isTimestamp()) {
      const Timestamp at = data.value("createdAt").toTimestamp();
      if (at >= w.currentStart && at < w.nextStart) month = 1;
      else if (at >= w.previousStart && at < w.currentStart) month = 2;
    }
    const int buckets[2] = {0, month};
    // With no month the loop stops after the first bucket; a second turn would add the bill to all
    // time twice.
    for (int k = 0; k < (month ? 2 : 1); ++k) {
      const int i = buckets[k];
      if (finalized) {
        sales[i].add("grandTotal", data.value("grandTotal"));
        if (const std::optional<QString> key = _customerKey(data)) customers[i].insert(*key);
      }
      if (pending) dues[i].add("dueAmount", data.value("dueAmount"));
    }
  }
  DashboardBillFigures f;
  for (int i = 0; i < 3; ++i) {
    f.sales[i] = sales[i].sum("grandTotal");
    f.dues[i] = dues[i].sum("dueAmount");
    f.customers[i] = customers[i].size();
  }
  return f;
}

class DashboardFiguresTest : public test::BillingFixture {
 protected:
  QDateTime nowLocal() const { return clock.now().toLocalTime(); }

  // A bill as another installation or an older version may have left it.
  void storedBill(const QString& id, const Value& createdAt, double total, double due, const QString& status,
                  const QString& paymentStatus, const Value& phone, const Value& name, const Value& deleted) {
    ValueMap data{{"billId", id},        {"grandTotal", total},  {"dueAmount", due},
                  {"status", status},    {"paymentStatus", paymentStatus},
                  {"customerPhone", phone}, {"customerName", name}, {"createdAt", createdAt}};
    // A null leaves the field out altogether. The recount's filter on isDeleted == false doesn't
    // match a bill without the field, so o10 is not counted.
    if (!deleted.isNull()) data.insert("isDeleted", deleted);
    put("businesses/b1/bills/" + id, data);
  }

  // Takes the zone in force at the call, but stores an instant, so a bill can change month when
  // the zone changes later.
  static Value localTime(int y, int m, int d, int h = 12) {
    return Timestamp::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime));
  }

  // A write no rule allows the program: a damaged or older summary.
  void putAsAdmin(const QString& at, ValueMap data) {
    // Opens a second store on the same folder with the rule checks off. The set is not a merge:
    // fields left out of the data are gone from the document afterwards.
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = path();
    options.uncheckedAdminAccess = true;
    backend::EmbeddedDocumentStore admin(std::move(options));
    runTask(admin.doc(at).set(std::move(data)));
  }

  // Not a mere read: when the totals are missing or unusable, this call builds and stores them.
  DashboardBillFigures kept() { return runTask(loadDashboardBillFigures(store, "b1", clock.now())); }
  // The generation is also part of the path under which the month documents lie.
  QString generation() { return get("businesses/b1/dashboard_figures/head").data.value("generation").toString(); }

  void expectSameAsEveryBill(const char* when) {
    SCOPED_TRACE(when);
    const DashboardBillFigures summary = kept();
    const DashboardBillFigures reference = figuresFromEveryBill(*store, clock.now());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // Amounts get a small tolerance because sums of doubles such as 50.1 and 200.2 carry
      // rounding; customers are whole counts and must match exactly.
      EXPECT_NEAR(summary.sales[i], reference.sales[i], 1e-6);
      EXPECT_NEAR(summary.dues[i], reference.dues[i], 1e-6);
      EXPECT_EQ(summary.customers[i], reference.customers[i]);
    }
  }

  // The shop's older bills: drafts, deleted and cancelled ones, several
  // months, a text date, customers told apart by phone or by name only.
  void seedOlderBills() {
    // The first instant of March, with o2's phone number wrapped in blanks.
    storedBill("o1", localTime(2026, 3, 1, 0), 100, 0, "finalized", "paid", " 9876543210 ", "Asha", false);
    storedBill("o2", localTime(2026, 3, 5), 50.1, 50.1, "finalized", "unpaid", "9876543210", "Asha K", false);
    // The last hour of February, on the other side of the month's border from o1. Its name differs
    // from o4's only in case and blanks.
    storedBill("o3", localTime(2026, 2, 28, 23), 200.2, 20.05, "finalized", "partial", Value(), " ravi ", false);
    storedBill("o4", localTime(2026, 2, 10), 0, 0, "finalized", "paid", Value(), "RAVI", false);
    storedBill("o5", localTime(2026, 3, 6), 70.3, 0, "finalized", "paid", Value(), Value(), false);
    storedBill("o6", localTime(2026, 3, 6), 500, 500, "finalized", "unpaid", "111", "X", true);
    storedBill("o7", localTime(2026, 3, 7), 900, 40.4, "draft", "unpaid", "222", "Draft", false);
    storedBill("o8", Value(QStringLiteral("2026-01-07T10:00:00Z")), 30, 0, "finalized", "paid", "333", "Text", false);
    storedBill("o9", localTime(2026, 1, 20), 45.45, 45.45, "finalized", "unpaid", Value(), "Meena", false);
    storedBill("o10", localTime(2025, 12, 31, 23), 12.34, 0, "finalized", "paid", "444", "Old", Value());
    storedBill("o11", localTime(2026, 2, 2), 80, 80, "cancelled", "unpaid", "555", "Gone", true);
  }
};

TEST_F(DashboardFiguresTest, KeptByTheBillTransactionsAsTheyWereReadFromEveryBill) {
  seedOlderBills();
  // The first reading builds the totals from the bills.
  expectSameAsEveryBill("built from the bills");
  const QString built = generation();
  ASSERT_FALSE(built.isEmpty());

  putCustomer(customer("c1", 100));
  putCustomer(customer("c2"));
  const struct {
    const char* id;
    const char* customerId;
    const char* phone;
    const char* name;
    double total;
    double paid;
    int daysBack;  // how long before now the draft was begun
  } sales[] = {
      {"n1", "c1", nullptr, nullptr, 1000, 400, 0},     // part paid, linked customer
      {"n2", nullptr, "9876543210", "asha again", 99.99, 0, 0},  // the same phone as an older bill
      {"n3", nullptr, nullptr, "Walk-in", 10.01, 0, 0},  // nothing paid, named only
      {"n4", nullptr, nullptr, nullptr, 25.5, 0, 20},     // no customer, begun last month
      {"n5", "c2", nullptr, nullptr, 333.33, 100, 40},   // begun two months ago
  };
  for (const auto& s : sales) {
    Bill b = draft(s.id, {line("m", 1, s.total, false)}, s.paid);
    if (s.customerId) b.customerId = QString::fromLatin1(s.customerId);
    // Set even when there is no name, so that nothing the draft helper filled in remains.
    b.customerName = s.name ? std::optional<QString>(QString::fromLatin1(s.name)) : std::nullopt;
    if (s.phone) b.customerPhone = QString::fromLatin1(s.phone);
    // The recount files a bill by createdAt, so n4 and n5 belong to earlier months although they
    // are finalised now.
    b.createdAt = now().addMicroseconds(-static_cast<std::int64_t>(s.daysBack) * 86'400'000'000LL);
    finalize(b);
    clock.advance(std::chrono::seconds(5));
  }
  expectSameAsEveryBill("after finalising");

  // n1 still owes 1000 - 400 - 250 = 350 and n5 333.33 - 100 - 33.33 = 200, so both stay partial
  // and only the amounts due move.
  runTask(service->recordInvoicePayment("n1", std::nullopt, "cash", 250));
  runTask(service->recordInvoicePayment("n5", std::nullopt, "cash", 33.33));
  expectSameAsEveryBill("after payments");

  runTask(service->deleteFinalizedBill("n2"));  // the phone customer keeps the older bill
  runTask(service->deleteFinalizedBill("n3"));  // the walk-in name goes altogether
  expectSameAsEveryBill("after deletions");
  EXPECT_EQ(generation(), built) << "the totals were kept, not built again";

  // A month later the current month is April and March the previous one.
  clock.advance(std::chrono::hours(24 * 25));
  expectSameAsEveryBill("a month on");
  // Time passing asks for no new build: the same generation answers for the new pair of months.
  EXPECT_EQ(generation(), built);
}

TEST_F(DashboardFiguresTest, BuiltAgainWhenMissingOfAnOlderLayoutOrAnotherZone) {
  seedOlderBills();
  const DashboardBillFigures first = kept();
  const QString built = generation();
  // Checked against written-out numbers, 496.05 in all, and not just the recount. The draft o7,
  // the deleted o6 and o11, and o10 without its isDeleted field are left out, and o4 is worth 0.
  EXPECT_NEAR(first.sales[0], 100 + 50.1 + 200.2 + 70.3 + 30 + 45.45, 1e-9);

  // An older layout: built again under a new generation, the old one dropped.
  putAsAdmin("businesses/b1/dashboard_figures/head",
             ValueMap{{"version", std::int64_t{0}}, {"billWrites", std::int64_t{7}}, {"generation", built}});
  expectSameAsEveryBill("older layout");
  const QString rebuilt = generation();
  EXPECT_NE(rebuilt, built);
  EXPECT_TRUE(list("businesses/b1/dashboard_figures/" + built + "/months").empty());
  // The build carries on from the counter it found, 7 to 8, instead of starting over.
  EXPECT_EQ(get("businesses/b1/dashboard_figures/head").data.value("billWrites").toInt(), 8);

  // A bill finalised while the totals are unusable only counts itself; the
  // next reading builds them with it.
  putAsAdmin("businesses/b1/dashboard_figures/head", ValueMap{{"billWrites", std::int64_t{9}}});
  finalize(draft("late", {line("m", 1, 42, false)}));
  EXPECT_EQ(get("businesses/b1/dashboard_figures/head").data.value("billWrites").toInt(), 10);
  expectSameAsEveryBill("missing totals");

  // Months of another zone do not answer this one's.
  {
    // The bills' instants stay put while the month borders move: o1, midnight on 1 March in
    // Kolkata, is 15:30 on 28 February here, so it passes from March to February.
    test::ScopedTimeZone behind("America/Sao_Paulo");
    expectSameAsEveryBill("another zone");
    EXPECT_EQ(get("businesses/b1/dashboard_figures/head").data.value("timeZone").toString(), "America/Sao_Paulo");
  }
  // The head now names the other zone, so coming home needs a build as well.
  expectSameAsEveryBill("back home");
  EXPECT_EQ(get("businesses/b1/dashboard_figures/head").data.value("timeZone").toString(), "Asia/Kolkata");
}

TEST_F(DashboardFiguresTest, OnlyTheOwnerWritesTheTotalsAndOnlyOneWriteAtATime) {
  finalize(draft("n1", {line("m", 1, 10, false)}));
  // Makes sure the totals exist, so that the head read next has a generation to build the month's
  // path from.
  kept();
  const ValueMap head = get("businesses/b1/dashboard_figures/head").data;
  const std::int64_t writes = head.value("billWrites").toInt();
  const QString months = "businesses/b1/dashboard_figures/" + head.value("generation").toString() + "/months/2026-03";
  // True only for permission-denied; a write that goes through or fails for another reason gives
  // false. The merge leaves the fields not named as they are.
  auto refused = [&](const QString& path, ValueMap data) {
    try {
      runTask(store->doc(path).set(std::move(data), backend::SetOptions::mergeAll()));
    } catch (const BackendException& e) {
      return e.code() == QLatin1String("permission-denied");
    }
    return false;
  };
  const QString headPath = "businesses/b1/dashboard_figures/head";
  // The counter must rise by exactly one: two ahead is refused here, and an unchanged one on the
  // next line.
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes + 2}, {"salesPaise", std::int64_t{1}}}));
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes}, {"salesPaise", std::int64_t{1}}}));
  // From here the counter is right, so the refusal is down to the value: a fraction of a paisa,
  // then a negative count, then an unknown field.
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes + 1}, {"salesPaise", 1.5}}));
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes + 1}, {"customers", std::int64_t{-1}}}));
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes + 1}, {"note", "hi"}}));
  EXPECT_TRUE(refused(months, ValueMap{{"customers", std::int64_t{-1}}}));
  EXPECT_TRUE(refused(months, ValueMap{{"salesPaise", "lots"}}));
  // The refused writes left the counter alone, so writes + 1 is still the next number. That this
  // passes shows the refusals above were not blanket ones.
  EXPECT_FALSE(refused(headPath, ValueMap{{"billWrites", writes + 1}}));
  try {
    runTask(store->doc(headPath).remove());
    // Without this a removal that succeeded would throw nothing and the test would pass.
    ADD_FAILURE() << "the head was removed";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "permission-denied");
  }

  // Another user of the machine reads and writes none of it.
  store->setCurrentUserProvider([] { return QStringLiteral("intruder"); });
  // The accepted write moved the counter to writes + 1, so this is the proper next number, and
  // only the change of user can be why it is refused.
  EXPECT_TRUE(refused(headPath, ValueMap{{"billWrites", writes + 2}}));
  EXPECT_THROW(runTask(store->doc(headPath).get()), BackendException);
}

}  // namespace
}  // namespace zk
