// A shop's dashboard after a payment: an unpaid bill opened from Recent
// Invoices is paid in full, and the dashboard, reached again from the sidebar
// or with the back key, shows what the store now holds: the Outstanding card
// agrees with the row that reads "Paid".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

class DashboardFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = test::openSampleShop(path());
  }
  void TearDown() override {
    window.reset();
    shop.reset();
  }

  // An unpaid bill of one manual line, finalised as the bill editor does.
  Bill finalise(const QString& id, double price, int minutesAgo) {
    Bill bill;
    bill.billId = id;
    bill.businessId = "shop-1";
    bill.createdBy = shop->userId;
    bill.customerName = "Ravi Kumar";
    bill.items = {test::manualBillLine(id, "Basmati Rice 5kg", price)};
    bill.paidAmount = 0;
    bill.createdAt = DateTime::fromMicrosecondsSinceEpoch(
        defaultClock().nowMicros() - std::int64_t(minutesAgo) * 60 * 1'000'000, true);
    bill.updatedAt = bill.createdAt;
    return test::runTask(shop->read(billingRepositoryProvider)->finalizeBill(bill.recalculated()));
  }

  QString location() const { return window->location(); }
  // The figure on the Outstanding card of the dashboard on screen.
  QString outstanding() const {
    auto* cards = window->visible<SummaryCardsWidget>();
    if (!cards || cards->currentKey() != "summary-cards-live") return {};
    auto* card = cards->findChild<QWidget*>("summaryCard3");
    auto* value = card ? card->findChild<QLabel*>("summaryCardValue") : nullptr;
    return value ? value->text() : QString();
  }
  // The texts of the visible Recent Invoices row of `invoiceNumber`.
  QStringList recentRow(const QString& invoiceNumber) const {
    auto* panel = window->visible<RecentActivityPanel>();
    if (!panel) return {};
    for (QWidget* row : panel->findChildren<QWidget*>("recentActivityRow")) {
      QStringList texts;
      for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
      if (row->isVisible() && texts.contains(invoiceNumber)) return texts;
    }
    return {};
  }
  void payInFull(const QString& billId, double due) {
    ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/billing/" + billId); }, 10000))
        << location().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return window->visible<AppButton>("billRecordPaymentButton") != nullptr; }, 10000));
    window->visible<AppButton>("billRecordPaymentButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return window->visible<RecordInvoicePaymentSheet>() != nullptr; }));
    auto* sheet = window->visible<RecordInvoicePaymentSheet>();
    sheet->selectMode("cash");
    sheet->amountField()->setText(QString::number(due));
    sheet->submitButton()->click();
    ASSERT_TRUE(test::waitUntil([&] {
      const auto doc = test::runTask(shop->store()->doc("businesses/shop-1/bills/" + billId).get());
      return Bill::fromJson(doc.data).paymentStatus == "paid";
    }, 10000));
    // The sheet has closed over the details.
    ASSERT_TRUE(test::waitUntil([&] { return window->visible<RecordInvoicePaymentSheet>() == nullptr; }, 10000));
  }
  void openRow(const QString& invoiceNumber) {
    QWidget* row = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      auto* panel = window->visible<RecentActivityPanel>();
      if (!panel) return false;
      for (QWidget* r : panel->findChildren<QWidget*>("recentActivityRow")) {
        for (QLabel* l : r->findChildren<QLabel*>())
          if (r->isVisible() && l->text() == invoiceNumber) row = r;
      }
      return row != nullptr;
    }, 10000));
    // The panel stands below the fold of an 800-high window.
    if (auto* scroll = window->visible<QScrollArea>("dashboardScroll")) scroll->ensureWidgetVisible(row);
    QApplication::processEvents();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
  }

  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<test::ProgramWindow> window;
};

TEST_F(DashboardFlowTest, OutstandingFollowsAPaymentBackFromTheSidebarAndTheBackKey) {
  const Bill first = finalise("bill-1", 500, 30);
  const Bill second = finalise("bill-2", 300, 20);
  const QString firstNumber = first.invoiceNumber.value_or(QString());
  const QString secondNumber = second.invoiceNumber.value_or(QString());
  window = std::make_unique<test::ProgramWindow>(*shop);
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return outstanding() == CurrencyUtils::formatStatsAmount(800); }, 10000))
      << outstanding().toStdString();

  // The first bill opened from Recent Invoices, paid, and the Dashboard
  // chosen in the sidebar.
  openRow(firstNumber);
  payInFull("bill-1", 500);
  QAbstractButton* entry = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (entry = window->visible<QAbstractButton>("navItem_Dashboard")) != nullptr; }));
  entry->click();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 10000)) << location().toStdString();
  EXPECT_TRUE(test::waitUntil([&] { return outstanding() == CurrencyUtils::formatStatsAmount(300); }, 10000))
      << outstanding().toStdString();
  EXPECT_TRUE(test::waitUntil([&] { return recentRow(firstNumber).contains("Paid"); }, 10000))
      << recentRow(firstNumber).join(",").toStdString();

  // The second opened the same way and paid; the back key returns to the
  // dashboard it came from.
  openRow(secondNumber);
  payInFull("bill-2", 300);
  window->router()->maybePop();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 10000)) << location().toStdString();
  EXPECT_TRUE(test::waitUntil([&] { return outstanding() == CurrencyUtils::formatStatsAmount(0); }, 10000))
      << outstanding().toStdString();
  EXPECT_TRUE(recentRow(secondNumber).contains("Paid")) << recentRow(secondNumber).join(",").toStdString();
}

}  // namespace
}  // namespace zk
