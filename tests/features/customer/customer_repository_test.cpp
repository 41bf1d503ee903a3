/*
 * Checks the ledger arithmetic on plain values, then runs the customer repository on an embedded
 * document store through the CustomerDataTest fixture. Most of those tests seed documents, call
 * the repository and compare its answer with what stored() and ledgerSize() read back. The store's
 * counters show how many reads, queries and batches a call took, and failBatch makes a chosen
 * batch fail. Several tests also read the local mirror through cache(), which has to follow the
 * committed writes. The fixture clock supplies now(), which dates the entries and goes into their
 * ids.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "features/customer/customer_test_support.h"
#include "features/customer/domain/customer_ledger_rules.h"

namespace zk {
namespace {

using test::CustomerDataTest;

// ---- the arithmetic of an entry ----------------------------------------------------------

TEST(CustomerLedgerRulesTest, BalanceAfterAnEntry) {
  struct Case {
    double due, overdue, paid;
    const char* type;
    double amount;
    LedgerBalance expected;
  };
  // In the first case, 200 of the 250 clears the overdue part and the other 50 lowers the due from
  // 300 to 250, while paid rises by the full 250 to 350. In the last case the due stops at 0, yet
  // paid still rises by the full 50.
  const Case cases[] = {
      {300, 200, 100, "credit", 250, {250, 0, 350}},     // overdue first, then the due
      {250, 0, 350, "debit", 120.40, {370.40, 0, 350}},  // a debit only adds to the due
      {400, 100, 0, "credit", 500, {0, 0, 500}},         // exactly the outstanding amount
      {80, 0, 0, "credit", 30, {50, 0, 30}},
      {0, 300, 0, "credit", 120.10, {0, 179.9, 120.10}},
      {20, 0, 0, "credit", 50, {0, 0, 50}},              // no advance is kept
  };
  for (const Case& c : cases) {
    Customer customer;
    customer.dueAmount = c.due;
    customer.overdueAmount = c.overdue;
    customer.paidAmountMonth = c.paid;
    EXPECT_EQ(CustomerLedgerRules::balanceAfterTransaction(customer, c.type, c.amount), c.expected)
        << c.type << " " << c.amount << " on " << c.due << "/" << c.overdue;
  }
}

TEST(CustomerLedgerRulesTest, SubtitlesAndAmountRule) {
  // A credit starts with the payment mode and a debit with "Debit Entry via". Reference and note
  // follow in that order, trimmed, and a blank one is left out together with its label.
  EXPECT_EQ(CustomerLedgerRules::ledgerSubtitle("  ", "Cash", "", "credit"), "Cash Payment");
  EXPECT_EQ(CustomerLedgerRules::ledgerSubtitle("March", "UPI", " 8812 ", "debit"),
            "Debit Entry via UPI - Ref: 8812 - Note: March");
  EXPECT_EQ(CustomerLedgerRules::ledgerSubtitle("Advance", "Card", "", "credit"), "Card Payment - Note: Advance");

  // Zero and a negative amount get different messages. The accepted range runs from 0.01 to
  // 999999.99, so 1000000 is just outside it.
  EXPECT_EQ(CustomerLedgerRules::validateManualLedgerAmount(0), "Amount must be greater than zero.");
  EXPECT_EQ(CustomerLedgerRules::validateManualLedgerAmount(12.345), "Amount can have up to 2 decimal places.");
  EXPECT_EQ(CustomerLedgerRules::validateManualLedgerAmount(1000000), "Amount cannot exceed ₹9,99,999.99.");
  EXPECT_EQ(CustomerLedgerRules::validateManualLedgerAmount(-1), "Amount must be zero or more");
  EXPECT_EQ(CustomerLedgerRules::validateManualLedgerAmount(0.01), std::nullopt);
}

TEST(CustomerLedgerRulesTest, TiesOnTimeGoByIdAndPrimaryWinsAMerge) {
  const DateTime t = DateTime::utc(2025, 3, 5, 10, 0);
  LedgerTransaction bill{"bill_9", "c1", "Sale", "", "sale", 10, 10, t};
  LedgerTransaction manual{"tx_1", "c1", "Payment", "", "payment", 5, 5, t};
  // One microsecond earlier is enough to sort it last; the id decides only when the times are
  // equal.
  LedgerTransaction older{"tx_0", "c1", "Old", "", "sale", 1, 1, t.addMicroseconds(-1)};
  LedgerTransaction updated = manual;
  updated.title = "Payment (live)";
  // The first list is the primary one. Four entries go in and three come out, because "tx_1" is in
  // both lists and the copy titled "Payment (live)" is kept.
  const auto merged = CustomerLedgerRules::mergeTransactions({updated}, {older, bill, manual});
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].transactionId, "tx_1");  // "tx_" sorts after "bill_"
  EXPECT_EQ(merged[0].title, "Payment (live)");
  EXPECT_EQ(merged[1].transactionId, "bill_9");
  EXPECT_EQ(merged[2].transactionId, "tx_0");
}

// ---- creating and updating ------------------------------------------------------------------

TEST_F(CustomerDataTest, CreatingWritesTheOpeningEntryOnlyForAnOpeningBalance) {
  // Without a due amount there is nothing to open the ledger with, so just the customer document
  // is written, with version 1 and the time of the clock.
  const Customer none = run(repository->createCustomer(customer("c0")));
  EXPECT_EQ(none.version, 1);
  EXPECT_EQ(none.createdAt, now());
  EXPECT_EQ(ledgerSize("c0"), 0);

  Customer withDue = customer("c1", 1500);
  // Blanks and lower case are accepted on input. The stored form, checked below, is trimmed and in
  // capitals.
  withDue.gstin = " 27aapfu0939f1zv ";
  run(repository->createCustomer(withDue));
  // The opening entry has a fixed id, the customer id followed by "_opening", so it can be read
  // without a query. Its running balance equals its amount, as nothing comes before it.
  const auto entry = run(embedded->doc(customerPath("c1") + "/ledger_transactions/c1_opening").get());
  ASSERT_TRUE(entry.exists);
  EXPECT_EQ(entry.data.value("title").toString(), "Opening Balance");
  EXPECT_EQ(entry.data.value("subtitle").toString(), "Opening Entry");
  EXPECT_EQ(entry.data.value("type").toString(), "opening");
  EXPECT_EQ(entry.data.value("amount").toDouble(), 1500);
  EXPECT_EQ(entry.data.value("runningBalance").toDouble(), 1500);
  EXPECT_EQ(DateTime::fromTimestamp(entry.data.value("createdAt").toTimestamp(), true), now());
  EXPECT_EQ(stored("c1")->gstin, "27AAPFU0939F1ZV");

  // The new customer is in the mirror at once.
  const auto cached = run(cache().getCachedCustomers());
  EXPECT_EQ(cached.size(), 2u);

  // Creating over an existing id is refused and does not overwrite: the due stays 1500 instead of
  // becoming 10.
  EXPECT_EQ(failureOf(repository->createCustomer(customer("c1", 10))).first, "duplicate-customer");
  EXPECT_EQ(stored("c1")->dueAmount, 1500);
}

TEST_F(CustomerDataTest, FieldRulesRunInOrder) {
  struct Case {
    std::function<void(Customer&)> change;
    const char* message;
  };
  // Cases with two bad fields show the order of the checks: a blank name is reported before the
  // phone "12", and that phone before the e-mail "bad". The refused GSTIN differs from the valid
  // one used above only in its last character, so length and shape alone are not enough.
  const Case cases[] = {
      {[](Customer& c) { c.name = QString(101, 'a'); }, "Customer name cannot exceed 100 characters."},
      {[](Customer& c) { c.name = " "; c.phone = "12"; }, "Customer name is required"},
      {[](Customer& c) { c.phone = "12"; c.email = "bad"; }, "Enter a valid 10 digit mobile number"},
      {[](Customer& c) { c.email = "a@b"; }, "Enter a valid email address"},
      {[](Customer& c) { c.gstin = "27AAPFU0939F1ZX"; }, "Enter a valid 15-character GSTIN"},
      {[](Customer& c) { c.creditLimit = 10.555; }, "Credit limit can have up to 2 decimal places."},
      {[](Customer& c) { c.hasDefaultDiscount = true; c.defaultDiscountPercent = 150; },
       "Discount percent must be between 0 and 100."},
      {[](Customer& c) { c.dueAmount = -5; }, "Opening balance must be zero or more"},
      {[](Customer& c) { c.dueAmount = 10.555; }, "Opening balance can have up to 2 decimal places."},
      {[](Customer& c) { c.dueAmount = 1000000; }, "Opening balance cannot exceed ₹9,99,999.99."},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own id, v1, v2 and so on, so a refusal cannot come from a duplicate
    // customer.
    Customer input = customer(QStringLiteral("v%1").arg(++n));
    c.change(input);
    const auto [code, message] = failureOf(repository->createCustomer(input));
    EXPECT_EQ(code, "validation-failed") << c.message;
    EXPECT_EQ(message.toStdString(), c.message);
  }
  Customer noDiscount = customer("ok");
  noDiscount.defaultDiscountPercent = 150;  // not checked while the discount is off
  EXPECT_NO_THROW(run(repository->createCustomer(noDiscount)));
  EXPECT_EQ(store->batches, 0);  // every refusal came before a write
}

TEST_F(CustomerDataTest, UpdateKeepsTheStoredBalancesAndRaisesTheVersion) {
  Customer original = customer("c1", 400, 100, 50);
  original.version = 3;
  // Lies in the current month; otherwise the update would reset the paid amount of 50 to 0.
  original.updatedAt = DateTime::utc(2025, 3, 9, 6, 0);
  seed(original);

  // An edit carries amounts too, but they must not reach the store, because balances change
  // through ledger entries. The 9999 values would show up below if they did.
  Customer edit = customer("c1", 9999, 9999, 9999);
  edit.name = "Asha General Store";
  edit.version = 1;  // the edited version is not compared: the last update wins
  const Customer written = run(repository->updateCustomer(edit));
  EXPECT_EQ(written.name, "Asha General Store");
  EXPECT_EQ(written.dueAmount, 400);
  EXPECT_EQ(written.overdueAmount, 100);
  EXPECT_EQ(written.paidAmountMonth, 50);
  // Counted from the stored version, 3 + 1 = 4, and not from the 1 in the edit.
  EXPECT_EQ(written.version, 4);
  EXPECT_EQ(written.createdAt.microsecondsSinceEpoch(), original.createdAt.microsecondsSinceEpoch());
  EXPECT_EQ(written.updatedAt, now());
  EXPECT_EQ(stored("c1")->dueAmount, 400);

  // A document marked as deleted and a missing document are told apart by their codes, though
  // neither can be updated.
  Customer gone = customer("c2");
  gone.isDeleted = true;
  seed(gone);
  EXPECT_EQ(failureOf(repository->updateCustomer(customer("c2"))).first, "customer-deleted-conflict");
  EXPECT_EQ(failureOf(repository->updateCustomer(customer("missing"))).first, "customer-not-found");
}

TEST_F(CustomerDataTest, PaidThisMonthStartsAgainInANewLocalMonth) {
  Customer c = customer("c1", 500, 0, 900);
  // 28 February, 20:00 UTC is already 1 March in India: the same month as now.
  c.updatedAt = DateTime::utc(2025, 2, 28, 20, 0);
  seed(c);
  // The month has not changed, so the payment adds to the stored amount: 900 + 100 = 1000.
  run(repository->recordLedgerTransaction("c1", now(), "", "Cash", "", 100, "credit"));
  EXPECT_EQ(stored("c1")->paidAmountMonth, 1000);

  Customer earlier = customer("c2", 500, 0, 900);
  earlier.updatedAt = DateTime::utc(2025, 2, 28, 18, 0);  // 23:30 on 28 February in India
  seed(earlier);
  // The stored 900 belongs to February and is dropped before the payment is added, which leaves
  // 100.
  run(repository->recordLedgerTransaction("c2", now(), "", "Cash", "", 100, "credit"));
  EXPECT_EQ(stored("c2")->paidAmountMonth, 100);

  // Recording moved the stored document into March, so the February one is put back first. This
  // shows that a plain update also resets the amount, without a payment.
  seed(earlier);
  EXPECT_EQ(run(repository->updateCustomer(customer("c2"))).paidAmountMonth, 0);
}

// ---- deleting ---------------------------------------------------------------------------------

TEST_F(CustomerDataTest, TheDeletionRuleLooksAtTheRoundedPendingAmount) {
  struct Case {
    double due, overdue, paid;
    const char* code;
  };
  // The sum is rounded, not its parts: 0.004 + 0.004 = 0.008 becomes 0.01 and blocks the deletion,
  // while 0.002 + 0.002 = 0.004 becomes 0.00 and does not. Rounding each part first would let both
  // through. The paid amount plays no role.
  const Case cases[] = {
      {0, 250, 0, "customer-has-balance"},
      {0.004, 0.004, 0, "customer-has-balance"},
      {0.002, 0.002, 0, "none"},
      {0, 0, 900, "none"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString id = QStringLiteral("d%1").arg(++n);
    seed(customer(id, c.due, c.overdue, c.paid));
    EXPECT_EQ(failureOf(repository->canHardDeleteCustomer(id)).first, c.code) << c.due << "/" << c.overdue;
  }
  // d1 is the first case above, with 250 overdue and no due, so the message names the overdue
  // money as pending.
  EXPECT_EQ(failureOf(repository->canHardDeleteCustomer("d1")).second,
            "Customer cannot be deleted because ₹250.00 is still pending.\nPlease clear the due amount first.");
  EXPECT_EQ(failureOf(repository->canHardDeleteCustomer("missing")).first, "customer-not-found");
  // The deletion applies the balance rule itself and does not rely on an earlier
  // canHardDeleteCustomer. A refusal must also leave the document unmarked.
  EXPECT_EQ(failureOf(repository->hardDeleteCustomer("d1")).first, "customer-has-balance");
  EXPECT_FALSE(stored("d1")->isDeleted);
}

TEST_F(CustomerDataTest, DeletingAThousandEntriesGoesInBatchesAndResumesAfterAFailure) {
  seed(customer("c1"));
  run(cache().upsertCustomerCache(customer("c1")));
  seedLedger("c1", 1000, now());
  // The first batch removes 450 entries and the second fails, so 1000 - 450 = 550 are left.
  store->failBatch = 2;

  EXPECT_EQ(failureOf(repository->hardDeleteCustomer("c1")).first, "other");
  // Marked in the transaction that checked the rule; the ledger half gone.
  ASSERT_TRUE(stored("c1").has_value());
  EXPECT_TRUE(stored("c1")->isDeleted);
  // Marking the customer as deleted is a write of its own and raises the version from 1 to 2, even
  // though the deletion did not finish.
  EXPECT_EQ(stored("c1")->version, 2);
  EXPECT_EQ(ledgerSize("c1"), 550);
  EXPECT_EQ(run(cache().getCachedCustomers()).size(), 1u);  // still offered, so it can be finished

  store->failBatch = 0;
  // Forgets the batches of the failed attempt, so that the sizes below belong to the second one
  // alone.
  store->batchSizes.clear();
  // The check has to accept a customer that is already marked as deleted, or an interrupted
  // deletion could not be taken up again.
  EXPECT_TRUE(run(repository->canHardDeleteCustomer("c1")));
  run(repository->hardDeleteCustomer("c1"));
  EXPECT_EQ(store->batchSizes, (std::vector<int>{450, 100, 1}));  // the rest, then the document
  EXPECT_FALSE(stored("c1").has_value());
  EXPECT_EQ(ledgerSize("c1"), 0);
  EXPECT_TRUE(run(cache().getCachedCustomers()).empty());
}

TEST_F(CustomerDataTest, AFullDeletionCommitsFourHundredFiftyAtATime) {
  seed(customer("c1"));
  seedLedger("c1", 1000, now());
  run(repository->hardDeleteCustomer("c1"));
  // 1000 entries are 450 + 450 + 100, and the customer document goes alone at the end. If it went
  // first, a failure would leave entries behind with no customer from which to resume.
  EXPECT_EQ(store->batchSizes, (std::vector<int>{450, 450, 100, 1}));
  EXPECT_EQ(ledgerSize("c1"), 0);
}

// ---- recording entries -------------------------------------------------------------------------

TEST_F(CustomerDataTest, RecordingACreditAndADebit) {
  seed(customer("c1", 300, 200, 100));
  // The 250 pays the 200 overdue first and then 50 of the due, leaving 250. The returned customer
  // carries the balances after the entry.
  const auto credit = run(repository->recordLedgerTransaction("c1", now(), "March", "UPI", "8812", 250, "credit"));
  EXPECT_EQ(credit.customer.dueAmount, 250);
  EXPECT_EQ(credit.customer.overdueAmount, 0);
  EXPECT_EQ(credit.customer.paidAmountMonth, 350);
  EXPECT_EQ(credit.customer.version, 2);
  // The id is "tx_" and the microseconds since the epoch: 3 + 16 digits make the 19 characters
  // checked below.
  const QString id = "tx_" + QString::number(now().microsecondsSinceEpoch());
  const auto entry = run(embedded->doc(customerPath("c1") + "/ledger_transactions/" + id).get());
  ASSERT_TRUE(entry.exists);
  EXPECT_EQ(id.size(), 19);
  EXPECT_EQ(entry.data.value("title").toString(), "Payment Received");
  EXPECT_EQ(entry.data.value("subtitle").toString(), "UPI Payment - Ref: 8812 - Note: March");
  // The ledger does not store the word passed in: a "credit" becomes the type "payment", and a
  // "debit" becomes "sale".
  EXPECT_EQ(entry.data.value("type").toString(), "payment");
  EXPECT_EQ(entry.data.value("runningBalance").toDouble(), 250);

  // Without this step both entries would fall on the same microsecond, from which the id is made
  // and by which the page is ordered.
  clock.advance(std::chrono::seconds(1));
  const auto debit = run(repository->recordLedgerTransaction("c1", now(), "", "Cash", "", 120.40, "debit"));
  EXPECT_DOUBLE_EQ(debit.customer.dueAmount, 370.40);
  const auto page = run(repository->getCustomerTransactionsPage("c1"));
  ASSERT_EQ(page.transactions.size(), 2u);
  // Pages list the newest entry first, so the debit stands before the credit.
  EXPECT_EQ(page.transactions[0].title, "Goods Added");
  EXPECT_EQ(page.transactions[0].subtitle, "Debit Entry via Cash");
  EXPECT_DOUBLE_EQ(page.transactions[0].runningBalance, 370.40);

  // The mirror has the new amounts.
  const auto cached = run(cache().getCachedCustomers());
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_DOUBLE_EQ(cached[0].dueAmount, 370.40);
}

TEST_F(CustomerDataTest, RefusalsOfAnEntryWriteNothing) {
  seed(customer("c1", 400, 100));
  Customer inactive = customer("c2", 100);
  inactive.isActive = false;
  seed(inactive);
  struct Case {
    QString customerId;
    DateTime date;
    QString notes;
    double amount;
    QString type;
    const char* code;
    QString message;
  };
  const DateTime t = now();
  // c1 owes 400 + 100 = 500, so 500.01 is the smallest amount over the limit. The future date is
  // 86'400'000'000 microseconds, one full day, ahead. A zero amount has the code
  // "validation-failed" here, while the controller refuses it earlier with "invalid-amount".
  const Case cases[] = {
      {"c1", t, "", 500.01, "credit", "invalid-amount", "Amount cannot exceed outstanding dues of ₹500.00."},
      {"c1", t, "", 10, "Credit", "invalid-transaction-type", "Select a valid transaction type."},
      {"c1", t, QString(301, 'n'), 10, "debit", "validation-failed", "Notes cannot exceed 300 characters."},
      {"c1", t, "", 0, "debit", "validation-failed", "Amount must be greater than zero."},
      {"c1", t.addMicroseconds(86'400'000'000LL), "", 10, "debit", "validation-failed",
       "Entry date cannot be in the future."},
      {"c2", t, "", 10, "debit", "customer-unavailable", "Selected customer is inactive or deleted."},
      {"nobody", t, "", 10, "debit", "customer-not-found", "Customer was not found."},
  };
  for (const Case& c : cases) {
    const auto [code, message] =
        failureOf(repository->recordLedgerTransaction(c.customerId, c.date, c.notes, "Cash", "", c.amount, c.type));
    EXPECT_EQ(code, c.code) << c.message.toStdString();
    EXPECT_EQ(message, c.message);
  }
  // The seeded version and the empty ledger show that none of the refusals wrote part of an entry.
  EXPECT_EQ(stored("c1")->version, 1);
  EXPECT_EQ(ledgerSize("c1"), 0);

  // A debit has no bound but the amount rule, whatever the credit limit.
  seed(customer("c3"));
  // 999999.99 is the largest amount the rule accepts, recorded here for a customer who owed
  // nothing before.
  EXPECT_EQ(run(repository->recordLedgerTransaction("c3", t, "", "UPI", "", 999999.99, "debit")).customer.dueAmount,
            999999.99);
}

// An entry dated in the past shifts the running balance of the entries after it. After the opening
// 1000, the debit shows 1200 and the credit 900; the backdated credit of 100 turns these into 1100
// and 800.
TEST_F(CustomerDataTest, BackdatedEntriesKeepTheRunningBalancesAddingUp) {
  const std::int64_t hour = 3'600'000'000LL;
  const DateTime start = now();
  Customer opening = customer("c1", 1000);
  run(repository->createCustomer(opening));
  clock.advance(std::chrono::hours(1));
  run(repository->recordLedgerTransaction("c1", now(), "", "Cash", "", 200, "debit"));
  clock.advance(std::chrono::hours(1));
  run(repository->recordLedgerTransaction("c1", now(), "", "Cash", "", 300, "credit"));
  clock.advance(std::chrono::hours(1));
  // Dated between the opening and the debit, then one between the debit and
  // the credit, then one before everything.
  run(repository->recordLedgerTransaction("c1", start.addMicroseconds(hour / 2), "", "Cash", "", 100, "credit"));
  clock.advance(std::chrono::seconds(1));
  // Falls after the debit and before the credit, so only the credit's balance moves, from 800 to
  // 840. The last entry, dated before the opening, then adds 5 to all the others.
  run(repository->recordLedgerTransaction("c1", start.addMicroseconds(hour + hour / 2), "", "Cash", "", 40, "debit"));
  clock.advance(std::chrono::seconds(1));
  run(repository->recordLedgerTransaction("c1", start.addMicroseconds(-hour), "", "Cash", "", 5, "debit"));

  const auto page = run(repository->getCustomerTransactionsPage("c1"));
  ASSERT_EQ(page.transactions.size(), 6u);
  std::vector<double> shown;
  // The page runs from newest to oldest, so it is walked backwards to follow the balance as it
  // builds up.
  for (auto it = page.transactions.rbegin(); it != page.transactions.rend(); ++it) shown.push_back(it->runningBalance);
  // Oldest first: +5, opening +1000, -100, +200, +40, -300.
  EXPECT_EQ(shown, (std::vector<double>{5, 1005, 905, 1105, 1145, 845}));
  // The newest running balance must equal what the customer owes: 1000 + 200 - 300 - 100 + 40 + 5
  // = 845.
  EXPECT_EQ(CustomerLedgerRules::outstanding(*stored("c1")), 845);
  EXPECT_EQ(page.transactions.back().type, "sale");  // the backdated debit lists last
}

TEST_F(CustomerDataTest, AnEntryDatedBeforeTooManyOthersIsRefused) {
  seed(customer("c1", 1000));
  // One entry more than a backdated one may move. The new entry is dated 30 days back, before all
  // of them, so each would need a new running balance.
  seedLedger("c1", CustomerFirestoreService::maxEntriesMovedByBackdating + 1, now());
  const auto [code, message] = failureOf(repository->recordLedgerTransaction(
      "c1", now().addMicroseconds(-30 * 86'400'000'000LL), "", "Cash", "", 10, "debit"));
  EXPECT_EQ(code, "validation-failed");
  EXPECT_EQ(message, "Entry date is too far back. Choose a later date.");
  EXPECT_EQ(stored("c1")->version, 1);
  // The refusal comes before the new entry is added: the ledger has the same number of entries as
  // before.
  EXPECT_EQ(ledgerSize("c1"), CustomerFirestoreService::maxEntriesMovedByBackdating + 1);
}

// ---- reading the ledger -------------------------------------------------------------------------

TEST_F(CustomerDataTest, PagingEndsWithAnEmptyPageAfterAFullOne) {
  // Exactly one page of entries. A full page reports that more may follow, since it cannot tell
  // that the ledger ends there, and the next request finds this out.
  seedLedger("c1", 50, now());
  const auto first = run(repository->getCustomerTransactionsPage("c1"));
  EXPECT_EQ(first.transactions.size(), 50u);
  EXPECT_TRUE(first.hasMore);
  ASSERT_TRUE(first.lastDocument.has_value());
  EXPECT_EQ(first.lastDocument->id, "e0049");
  EXPECT_EQ(first.transactions.front().transactionId, "e0000");

  // The cursor is the last document of the previous page, here the oldest entry. An empty page
  // gives no cursor, so a caller has to stop on hasMore.
  const auto next = run(repository->getCustomerTransactionsPage("c1", first.lastDocument));
  EXPECT_TRUE(next.transactions.empty());
  EXPECT_FALSE(next.hasMore);
  EXPECT_FALSE(next.lastDocument.has_value());
}

TEST_F(CustomerDataTest, EntriesOfOneMomentAreOrderedByIdDescending) {
  const Timestamp at = now().toTimestamp();
  // Written in a mixed order, so the sorted result cannot come from the order of writing. The ids
  // compare as text, which puts "tx_" before "opening" and "opening" before "bill_".
  for (const char* id : {"bill_7", "tx_1", "opening", "tx_2"}) {
    run(embedded->doc(customerPath("c1") + "/ledger_transactions/" + id)
            .set(ValueMap{{"type", "sale"}, {"amount", 1.0}, {"createdAt", at}}));
  }
  // An entry without a time is left out of every query.
  run(embedded->doc(customerPath("c1") + "/ledger_transactions/untimed").set(ValueMap{{"type", "sale"}}));
  const auto page = run(repository->getCustomerTransactionsPage("c1"));
  QStringList ids;
  for (const auto& t : page.transactions) ids << t.transactionId;
  EXPECT_EQ(ids, (QStringList{"tx_2", "tx_1", "opening", "bill_7"}));
  // The seeded documents have no customerId field, so the value does not come from their data.
  EXPECT_EQ(page.transactions[0].customerId, "c1");
}

TEST_F(CustomerDataTest, ACursorFromAnotherLedgerIsRefused) {
  seedLedger("c1", 60, now());
  // With 60 entries the first page of 50 is full, which gives c2 a real cursor to misuse on c1.
  seedLedger("c2", 60, now());
  const auto other = run(repository->getCustomerTransactionsPage("c2"));
  const auto [code, message] = failureOf(repository->getCustomerTransactionsPage("c1", other.lastDocument));
  EXPECT_EQ(code, "invalid-ledger-cursor");
  EXPECT_EQ(message, "Could not load more ledger history. Please refresh and retry.");
  // This cursor lies in the right ledger but names an entry that was never written, so a matching
  // path alone is not enough.
  backend::DocumentSnapshot missing;
  missing.path = customerPath("c1") + "/ledger_transactions/nothing";
  EXPECT_EQ(failureOf(repository->getCustomerTransactionsPage("c1", missing)).first, "invalid-ledger-cursor");
}

TEST_F(CustomerDataTest, AStatementReadsEveryPageAndKeepsTheType) {
  // The entries lie one minute apart, with e0000 the newest. Every third one from 0 to 228 is a
  // payment, which makes 77 of 230.
  seedLedger("c1", 230, now(), "", [](int i) { return i % 3 == 0 ? QString("payment") : QString("sale"); });
  const int before = store->queries;
  const auto payments = run(repository->getCustomerTransactionsForStatement("c1", {std::nullopt, "payment"}));
  // Three queries mean that all 230 entries are read and the type is picked out afterwards; a
  // query for payments alone would have fitted its 77 results into one page of 100.
  EXPECT_EQ(store->queries - before, 3);  // 100, 100, 30
  EXPECT_EQ(payments.size(), 77u);
  for (const auto& t : payments) EXPECT_EQ(t.type, "payment");
  EXPECT_EQ(payments.front().transactionId, "e0000");

  // From a start date: only what lies at or after it.
  const auto recent =
      run(repository->getCustomerTransactionsForStatement("c1", {now().addMicroseconds(-9 * 60'000'000LL), {}}));
  EXPECT_EQ(recent.size(), 10u);
}

TEST_F(CustomerDataTest, OfflineTheWritesAndPagesAreRefusedButTheListStays) {
  seed(customer("c1"));
  run(cache().upsertCustomerCache(customer("c1")));
  isOnline = false;
  // Both counters are noted before the calls and compared afterwards, to show that a refusal
  // offline does not touch the store.
  const int reads = store->reads;
  const int queries = store->queries;
  struct Case {
    std::pair<QString, QString> outcome;
    const char* message;
  };
  // The calls run while this array is being built, so they must stay below the line that switches
  // the network off. Each operation has its own message but shares the code "network-offline".
  const Case cases[] = {
      {failureOf(repository->updateCustomer(customer("c1"))), "Customer update requires an internet connection."},
      {failureOf(repository->canHardDeleteCustomer("c1")), "Customer removal check requires an internet connection."},
      {failureOf(repository->hardDeleteCustomer("c1")), "Customer deletion requires an internet connection."},
      {failureOf(repository->getCustomerTransactionsPage("c1")), "Older ledger history requires an internet connection."},
      {failureOf(repository->getCustomerTransactionsForStatement("c1", {})),
       "Full ledger statement export requires an internet connection."},
      {failureOf(repository->createCustomer(customer("c9"))), "Adding a customer requires an internet connection."},
      {failureOf(repository->recordLedgerTransaction("c1", now(), "", "Cash", "", 5, "debit")),
       "Recording a ledger entry requires an internet connection."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.outcome.first, "network-offline") << c.message;
    EXPECT_EQ(c.outcome.second, c.message);
  }
  EXPECT_EQ(store->reads, reads);
  EXPECT_EQ(store->queries, queries);

  std::vector<Customer> delivered;
  // The list is checked right after this call with nothing awaited in between, so the mirror's
  // customers must be delivered before watchCustomers returns.
  auto watching = repository->watchCustomers([&](const std::vector<Customer>& list) { delivered = list; }, {});
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].customerId, "c1");
}

TEST_F(CustomerDataTest, ACacheFailureAfterTheCommitDoesNotFailTheWrite) {
  // A local database that cannot be opened: every cache write fails.
  QFile blocker(file("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LocalDatabaseService broken(file("blocked"));
  // Shares the working service and network with the fixture's repository, so the cache is the only
  // part that fails.
  auto shaky = std::make_shared<CustomerRepositoryImpl>(service, LocalCacheManager(broken, "b1", "u1"), network);
  seed(customer("c1", 100));
  // The entry is already committed when the cache write fails. Reporting that as an error could
  // lead the user to record the payment twice; instead the result shows 100 - 40 = 60.
  const auto result = run(shaky->recordLedgerTransaction("c1", now(), "", "Cash", "", 40, "credit"));
  EXPECT_EQ(result.customer.dueAmount, 60);
  EXPECT_EQ(stored("c1")->dueAmount, 60);
}

TEST_F(CustomerDataTest, GettingACustomerByIdFallsBackToTheMirror) {
  seed(customer("c1"));
  EXPECT_EQ(run(repository->getCustomer("c1"))->customerId, "c1");
  // An unknown id gives an empty result and not an exception, unlike updateCustomer, which throws
  // "customer-not-found".
  EXPECT_FALSE(run(repository->getCustomer("none")).has_value());
  Customer gone = customer("c2");
  // A customer marked as deleted reads as absent, although the document is still in the store.
  gone.isDeleted = true;
  seed(gone);
  EXPECT_FALSE(run(repository->getCustomer("c2")).has_value());
}

}  // namespace
}  // namespace zk
