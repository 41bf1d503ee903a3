/*
 * Shows the report screens over a folder-backed document store and checks what their widgets hold,
 * how they lay out and how they follow later writes. The fixture keeps two ways into the same
 * folder: an admin store that plants raw documents, and a program instance whose provider
 * container feeds the screens. A typical test opens the program, stores a product and bills, sets
 * the language, builds a screen, waits for its "data" page and then looks widgets up by object
 * name. Language, theme and clock are process-wide, so tests that change them put them back. The
 * tests prefixed DISABLED_ save pictures and are left out of a normal run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "core/errors/error_handler.h"
#include "core/providers/service_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/reports/presentation/screens/gst_report_screen.h"
#include "features/reports/presentation/screens/inventory_report_screen.h"
#include "features/reports/presentation/screens/payment_report_screen.h"
#include "features/reports/presentation/screens/profit_and_loss_entries_screen.h"
#include "features/reports/presentation/screens/profit_and_loss_report_screen.h"
#include "features/reports/presentation/screens/report_screen_parts.h"
#include "features/reports/presentation/screens/reports_screen.h"
#include "features/reports/presentation/screens/sales_report_screen.h"
#include "modules/charts/report_chart_widgets.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Gives each test its own backend folder and an admin store on it. Documents written through
// `admin` reach the screens because open() starts the program on the same folder; the business
// "b1" and user "u1" are the ids that the bill and product helpers write under.
class ReportScreensTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The folder must be set before the admin store is made from it, and open() reads it again
    // later. A test that needs a second, empty backend reassigns both members together and then
    // calls open().
    backendFolder = file("backend");
    admin = adminStore(backendFolder);
  }
  // Some tests switch the language; each ends in English.
  void TearDown() override {
    // Done here as well as in some tests' own guards, so a test that returns early from a failed
    // ASSERT still hands English to the next one.
    applyAppLanguage(QLocale(QLocale::English));
    TempDirTest::TearDown();
  }

  // Signs in before opening the business, which names "u1" as its owner. The overrides are moved
  // into the instance, so they hold from its construction on. The caller owns the result and must
  // keep it alive longer than the screens built on its container.
  std::unique_ptr<ProgramInstance> open(std::vector<Override> overrides = {}) {
    auto app = std::make_unique<ProgramInstance>(backendFolder, file("app"), std::move(overrides));
    app->signIn("u1", "Asha", "asha@example.in");
    app->openBusiness(sampleBusiness("b1", "u1", "retailer", "Asha General Store", "Pune"));
    return app;
  }

  // A finalized bill of today (a few minutes ago), costed when its product has a purchase price.
  void storeBill(const QString& id, double total, const QString& status, int minutesAgo, const QString& productId = "p1",
                 const QString& mode = "cash") {
    Bill b;
    b.billId = id;
    b.businessId = "b1";
    b.createdBy = "u1";
    b.invoiceNumber = "INV-" + id;
    b.customerName = QStringLiteral("Customer ") + id;
    b.billType = "gst";
    b.status = "finalized";
    b.paymentStatus = status;
    b.paymentMode = mode;
    BillItem line;
    line.productId = productId;
    line.productName = "Rice";
    line.quantity = 1;
    line.sellingPrice = total;
    line.lineTotal = total;
    b.items = {line};
    b.grandTotal = total;
    b.taxableAmount = total;
    // Only the exact text "paid" settles a bill. With a total of 480, "paid" gives 480 paid and 0
    // due, while "unpaid", "partial" and also "PAID" give 0 paid and 480 due.
    b.paidAmount = status == "paid" ? total : 0;
    b.dueAmount = total - b.paidAmount;
    // Both timestamps are counted back from the real clock in UTC, so 5 minutes ago is -300
    // seconds. Which day or month the bill falls in then depends on the time zone the test has
    // set.
    const DateTime at(QDateTime::currentDateTimeUtc().addSecs(-60LL * minutesAgo));
    b.createdAt = at;
    b.updatedAt = at;
    ValueMap data = b.toFirestoreJson();
    // The deletion flag goes in beside the bill's own fields, and storeProduct() does the same for
    // its product.
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/bills/" + id).set(data));
  }

  // The business with its product and one paid bill of a few minutes ago.
  std::unique_ptr<ProgramInstance> openWithOneBill() {
    auto app = open();
    storeProduct();
    storeBill("1", 1250, "paid", 5);
    return app;
  }

  // An unpaid bill of one line typed in, finalised as the bill editor does, made minutesAgo.
  static Bill finalise(ProgramInstance& app, const QString& id, const QString& name, double price, int minutesAgo) {
    // Unlike storeBill(), this goes through the program's own billing repository, so the running
    // program takes part in the write. Tests that check how a screen reacts to a write use it for
    // that reason.
    Bill bill;
    bill.billId = id;
    bill.businessId = "b1";
    bill.createdBy = "u1";
    bill.items = {manualBillLine(id, name, price)};
    // The age is widened to 64 bits before it becomes microseconds: from 36 minutes on, minutes
    // times 60'000'000 would no longer fit a 32-bit int.
    bill.createdAt =
        DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros() - std::int64_t(minutesAgo) * 60'000'000, true);
    bill.updatedAt = bill.createdAt;
    // Only the line item is filled in above, so the totals are left to recalculated() before the
    // bill is finalised. runTask hands back the bill as the repository returns it.
    return runTask(app.read(billingRepositoryProvider)->finalizeBill(bill.recalculated()));
  }

  void storeProduct() {
    ValueMap data = sampleProduct("p1", "b1", "Rice", 100, 20).toJson();
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/products/p1").set(data));
  }

  // The screen shown `width` wide, once its data is there.
  template <typename S>
  static void showWithData(S& screen, int width = 1280) {
    // Sized before it is shown, so the first layout already happens at the wanted width.
    screen.resize(width, 800);
    screen.show();
    waitForData(screen);
  }

  // The screen shown at 1280 and then 800 wide, with its data; `check` runs at each width.
  template <typename S>
  static void atBothWidths(S& screen, const std::function<void(int)>& check) {
    // The same screen is resized from wide to narrow, not rebuilt, so the second round also covers
    // the change of layout on a live screen. An ASSERT inside `check` leaves only that call; the
    // other width still runs.
    for (int width : {1280, 800}) {
      showWithData(screen, width);
      QApplication::processEvents();
      check(width);
    }
  }

  template <typename S>
  static void waitForData(S& screen) {
    // "error" ends the wait too, so a failed load is reported at once by the next line with its
    // page name instead of running into the 10 second limit. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_TRUE(waitUntil([&] { return screen.pageName() == "data" || screen.pageName() == "error"; }, 10000));
    ASSERT_EQ(screen.pageName(), "data");
  }

  QString backendFolder;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
};

TEST_F(ReportScreensTest, SalesScreenShowsTheReportInEachLayout) {
  ScopedTimeZone zone("Asia/Kolkata");
  // Bills a few minutes old stay in this month unless the month has just begun.
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 1) GTEST_SKIP();
  auto app = open();
  storeProduct();
  storeBill("1", 1250, "paid", 5);
  storeBill("2", 480, "unpaid", 10);
  SalesReportScreen screen(*app->container);
  screen.resize(1280, 800);
  screen.show();
  waitForData(screen);
  // The test reads through this pointer next, so a missing report has to stop it here.
  ASSERT_NE(screen.report(), nullptr);
  EXPECT_EQ(screen.report()->totalOrders, 2);
  EXPECT_EQ(screen.filter().reportType, "sales");
  // The widths stand in pairs on each side of a breakpoint. Between 901 and 900 the grid drops
  // from three columns to two and the side-by-side row goes; between 480 and 479 the comparison
  // caption gives way to the pill.
  struct Case {
    int width;
    int columns;
    bool compact;
    bool sideBySide;
  };
  for (const Case& c : std::vector<Case>{{901, 3, false, true}, {900, 2, false, false}, {480, 2, false, false},
                                          {479, 2, true, false}}) {
    screen.resize(c.width, 800);
    QApplication::processEvents();
    auto grids = screen.findChildren<QWidget*>("reportGrid");
    // first() needs a non-empty list, hence the ASSERT before it.
    ASSERT_FALSE(grids.isEmpty()) << c.width;
    EXPECT_EQ(grids.first()->property("columns").toInt(), c.columns) << c.width;
    // findChild also finds hidden widgets, so these checks ask whether the widget exists at all.
    // Together the two lines demand exactly one of pill and comparison at each width.
    EXPECT_EQ(screen.findChild<QWidget*>("metricChangePill") != nullptr, c.compact) << c.width;
    EXPECT_EQ(screen.findChild<QWidget*>("metricComparison") != nullptr, !c.compact) << c.width;
    EXPECT_EQ(screen.findChild<QWidget*>("salesCardsRow") != nullptr, c.sideBySide) << c.width;
  }
  // Two bills, the unpaid one reads "Pending".
  EXPECT_EQ(screen.findChildren<QWidget*>("salesRecentBill").size(), 2);
}

// The visible leaf widgets under `root` (labels, bars, amounts), each with its box in root's
// coordinates; a box cut by a scroller's viewport is counted as what shows.
std::vector<std::pair<QWidget*, QRect>> visibleLeaves(QWidget* root) {
  // Walks the descendants of root and keeps those with no child widgets of their own. root has to
  // be an ancestor of each widget for mapTo to work, which findChildren ensures.
  std::vector<std::pair<QWidget*, QRect>> out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // isVisibleTo(root) asks whether the widget would show if root did, so the result does not
    // depend on root itself being on screen.
    if (!w->isVisibleTo(root) || !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) continue;
    QRect box(w->mapTo(root, QPoint(0, 0)), w->size());
    // Each parent below root trims the box: a label 20 high that starts at y 90 in a viewport 100
    // high counts as 10 high. root is left out of the trimming, so a box may still stick out of
    // it, which lets the caller test for that.
    for (QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
      box &= QRect(up->mapTo(root, QPoint(0, 0)), up->size());
    // A box wholly scrolled or clipped away has become empty by now and is dropped.
    if (!box.isEmpty()) out.emplace_back(w, box);
  }
  return out;
}

// The payment-method card in each language and width: its captions, labels, bars and figures all
// show, none over another, and the card is tall enough for every row.
TEST_F(ReportScreensTest, PaymentCardTextsShowWholeAndApart) {
  auto app = open();
  // One UPI bill and one cash bill follow, so the card has two methods with figures and one, bank
  // transfer, without any.
  storeProduct();
  storeBill("1", 1250, "paid", 5, "p1", "upi");
  storeBill("2", 480, "paid", 10, "p1", "cash");
  const auto reset = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  // The language is applied before the screen is built, so each language gets a fresh screen,
  // which is then taken through the three widths.
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Hindi)}) {
    applyAppLanguage(locale);
    SalesReportScreen screen(*app->container);
    for (int width : {1280, 800, 599}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(locale.name()).arg(width).toStdString());
      showWithData(screen, width);
      QApplication::processEvents();
      // Looked up again after each resize, so no pointer from the previous width's layout is used.
      auto* card = screen.findChild<QWidget*>("salesPaymentCard");
      ASSERT_NE(card, nullptr);
      const auto leaves = visibleLeaves(card);
      QStringList texts;
      for (const auto& [w, box] : leaves) {
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
          texts << label->text();
          // Compares the part that shows, not the label's own size, with one line of its font; one
          // pixel of slack is allowed in height and none in width.
          EXPECT_GE(box.height(), label->fontMetrics().height() - 1) << label->text().toStdString();
          EXPECT_GE(box.width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
          EXPECT_TRUE(card->rect().contains(box)) << label->text().toStdString();
        }
      }
      // The captions are looked up through uiText, so the same list serves both languages. "Bank
      // Transfer" must be listed although no bill was paid that way.
      for (const char* caption : {"Amount", "% of Total", "Payment Method Sales", "UPI", "Cash", "Bank Transfer"})
        EXPECT_TRUE(texts.contains(uiText(QString::fromLatin1(caption)))) << caption;
      // Starting j at i + 1 compares each pair once: 10 leaves make 45 checks. Boxes that only
      // stand side by side share no pixel and so do not intersect.
      for (std::size_t i = 0; i < leaves.size(); ++i)
        for (std::size_t j = i + 1; j < leaves.size(); ++j)
          EXPECT_FALSE(leaves[i].second.intersects(leaves[j].second))
              << leaves[i].first->metaObject()->className() << " " << leaves[j].first->metaObject()->className();
    }
  }
}

// A one-line text cut for want of room is still readable: its tooltip holds it whole. The metric
// captions ("vs Last Month" and its longer Hindi) are the ones the narrow tiles cut.
TEST_F(ReportScreensTest, CutTextsCarryTheirWholeTextAsTooltip) {
  auto app = open();
  storeProduct();
  storeBill("1", 1250, "paid", 5);
  const auto reset = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  ProviderContainer& c = *app->container;
  // Factories rather than finished screens, because a screen has to be made after the language of
  // its round is applied.
  const std::vector<std::pair<const char*, std::function<ReportScreenFrame*()>>> screens = {
      {"profit and loss", [&]() -> ReportScreenFrame* { return new ProfitAndLossReportScreen(c); }},
      {"sales", [&]() -> ReportScreenFrame* { return new SalesReportScreen(c); }}};
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Hindi)}) {
    applyAppLanguage(locale);
    for (const auto& [name, make] : screens) {
      std::unique_ptr<ReportScreenFrame> screen(make());
      for (int width : {1280, 800}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(name), locale.name()).arg(width).toStdString());
        showWithData(*screen, width);
        QApplication::processEvents();
        int captions = 0;
        for (QLabel* label : screen->findChildren<QLabel*>()) {
          // Wrapped labels grow downwards instead of being cut, and rich text cannot be measured
          // by its raw string, so both are passed over along with hidden and empty labels.
          if (!label->isVisibleTo(screen.get()) || label->wordWrap() || label->text().isEmpty() ||
              Qt::mightBeRichText(label->text()))
            continue;
          // Counted before the width test, so captions that fit are included. The check that the
          // count is above zero keeps the loop from passing merely because it found no caption to
          // look at.
          if (label->objectName() == "metricComparison") ++captions;
          // A label that has room for its text is not asked for a tooltip; for instance 120 pixels
          // of text in 100 pixels of contents must have one, in 130 it need not.
          if (label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width()) continue;
          EXPECT_EQ(label->toolTip(), label->text()) << label->objectName().toStdString();
        }
        EXPECT_GT(captions, 0);
      }
    }
  }
}

// The first text under the first widget of that name (its colour dots are labels without one).
QString firstLabelUnder(QWidget& screen, const char* objectName) {
  // A missing widget or text comes back as a readable placeholder such as "(no pnlExpenseRow)", so
  // the caller's comparison fails with a message that says what was absent.
  auto* holder = screen.findChild<QWidget*>(QString::fromLatin1(objectName));
  if (!holder) return QStringLiteral("(no %1)").arg(QString::fromLatin1(objectName));
  for (QLabel* label : holder->findChildren<QLabel*>())
    if (!label->text().isEmpty()) return label->text();
  return QStringLiteral("(no text)");
}

TEST_F(ReportScreensTest, CategoriesShowTheProductFormsNameInTheChosenLanguage) {
  ScopedTimeZone zone("Asia/Kolkata");
  // The bill is five minutes old. In the first minutes of a month it would belong to the month
  // before and the screens would have nothing to list.
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 1) GTEST_SKIP();
  auto app = openWithOneBill();  // its product's category id is "grocery"
  for (const bool hindi : {false, true}) {
    applyAppLanguage(QLocale(hindi ? QLocale::Hindi : QLocale::English));
    // The expected names are written out instead of asked from uiText, so a translation that is
    // missing shows up as a difference.
    const QString name = hindi ? QStringLiteral("ग्रॉसरी") : QStringLiteral("Grocery");
    SalesReportScreen sales(*app->container);
    sales.resize(1280, 800);
    sales.show();
    waitForData(sales);
    EXPECT_EQ(firstLabelUnder(sales, "salesCategoryLegendItem"), name);
    InventoryReportScreen inventory(*app->container);
    inventory.resize(1280, 800);
    inventory.show();
    waitForData(inventory);
    // The inventory row adds the number of products in the category, and one product is stored.
    EXPECT_EQ(firstLabelUnder(inventory, "inventoryCategoryRow"), name + " (1)");
    ProfitAndLossReportScreen pnl(*app->container);
    pnl.resize(1280, 800);
    pnl.show();
    waitForData(pnl);
    EXPECT_EQ(firstLabelUnder(pnl, "pnlExpenseRow"), name);
  }
}

// The texts of the labels under every widget of that name.
QStringList labelsUnder(QWidget& screen, const char* objectName) {
  // Gathers the labels of every matching row into one flat list, so a caller can tell that some
  // row holds a text but not which one.
  QStringList texts;
  for (QWidget* holder : screen.findChildren<QWidget*>(QString::fromLatin1(objectName)))
    for (QLabel* label : holder->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// In Hindi the recent rows write the time as the Hindi locale writes it ("03:07 pm"), with no
// English "AM" or "PM".
TEST_F(ReportScreensTest, RecentRowsInHindiWriteTheTimeWithoutAmOrPm) {
  ScopedTimeZone zone("Asia/Kolkata");
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 1) GTEST_SKIP();
  auto app = openWithOneBill();
  applyAppLanguage(QLocale(QLocale::Hindi));
  SalesReportScreen sales(*app->container);
  showWithData(sales);
  PaymentReportScreen payments(*app->container);
  showWithData(payments);
  // The payment rows are made as they scroll into view.
  auto* scroll = payments.findChild<QScrollArea*>("reportScroll");
  ASSERT_NE(scroll, nullptr);
  // The scroll bar is set to its maximum again on each poll, because that maximum can still grow
  // while the page is being laid out.
  EXPECT_TRUE(waitUntil([&] {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    return payments.findChild<QWidget*>("paymentRow") != nullptr;
  }));
  // Case matters here: "03:07 pm" at the end of a text matches, while "03:07 PM" and "3:07 pm" do
  // not.
  const QRegularExpression time(QStringLiteral("\\b\\d\\d:\\d\\d (am|pm)$"));
  // The word boundaries keep capitals inside a longer word, such as "AMOUNT", from counting as a
  // time mark.
  const QRegularExpression english(QStringLiteral("\\b(AM|PM)\\b"));
  const std::pair<QWidget*, const char*> screens[] = {{&sales, "salesRecentBill"}, {&payments, "paymentRow"}};
  for (const auto& [screen, rows] : screens) {
    const QStringList texts = labelsUnder(*screen, rows);
    // filter() keeps the texts that contain a match. At least one must have the Hindi form,
    // otherwise the next check would also pass for rows that write no time at all.
    EXPECT_FALSE(texts.filter(time).isEmpty()) << rows << ": " << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.filter(english).isEmpty()) << rows << ": " << texts.join(" | ").toStdString();
  }
}

TEST_F(ReportScreensTest, InventoryHealthBarsStartAfterTheirLabels) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  storeProduct();
  InventoryReportScreen screen(*app->container);
  atBothWidths(screen, [&](int width) {
    const auto rows = screen.findChildren<QWidget*>("inventoryHealthRow");
    // The ASSERTs here leave only the lambda, so a failure at 1280 does not keep the 800 round
    // from running.
    ASSERT_EQ(rows.size(), 3) << width;
    for (QWidget* row : rows) {
      QWidget* label = row->findChild<QWidget*>("inventoryHealthLabel");
      QWidget* bar = row->findChild<QWidget*>("reportProgressBar");
      ASSERT_NE(label, nullptr);
      ASSERT_NE(bar, nullptr);
      // The label keeps one fixed width at both screen widths, so the bars of the three rows begin
      // in line.
      EXPECT_EQ(label->width(), 90) << width;
      // right() is the label's last pixel, x + width - 1. A label at 0 that is 90 wide ends at 89,
      // so a bar starting at 90 passes and one at 89 does not.
      EXPECT_GT(bar->x(), label->geometry().right()) << width;
    }
  });
}

// The stock trend's legend names its two lines in full, in both languages, at both widths.
TEST_F(ReportScreensTest, TheStockTrendLegendShowsItsNames) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  storeProduct();
  for (const bool hindi : {false, true}) {
    applyAppLanguage(QLocale(hindi ? QLocale::Hindi : QLocale::English));
    InventoryReportScreen screen(*app->container);
    atBothWidths(screen, [&](int width) {
      const auto legends = screen.findChildren<QWidget*>("inventoryTrendLegend");
      ASSERT_EQ(legends.size(), 2) << width;
      QStringList names;
      // Each legend entry also has labels without text, so the one that holds text is taken as the
      // name.
      for (QWidget* legend : legends) {
        QLabel* name = nullptr;
        for (QLabel* l : legend->findChildren<QLabel*>())
          if (!l->text().isEmpty()) name = l;
        ASSERT_NE(name, nullptr);
        names << name->text();
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << name->text().toStdString();
      }
      // The order counts as well as the names: "Stock In" has to be the first legend found.
      const QStringList expected{uiText("Stock In"), uiText("Stock Out")};
      EXPECT_EQ(names, expected);
      // The comparison above would also hold if uiText gave back the English for both sides in
      // Hindi. This line rules that out.
      EXPECT_EQ(names.contains("Stock In"), !hindi);
    });
  }
}

// The charts' axis labels stand whole in Hindi too (a Hindi font's taller line once cut the GST
// trend's top amount to "₹1...").
TEST_F(ReportScreensTest, ChartLabelsAreNotCutInHindi) {
  ScopedTimeZone zone("Asia/Kolkata");
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 1) GTEST_SKIP();
  auto app = openWithOneBill();
  storeBill("2", 480, "unpaid", 10);
  applyAppLanguage(QLocale(QLocale::Hindi));
  // Returns the shortened texts themselves, not a count, so that comparing with an empty list
  // prints which labels were cut.
  const auto cutLabels = [](QWidget& screen) {
    QStringList cut;
    // Axis labels are items in the chart's scene, not widgets, so findChildren on the screen
    // cannot reach them. Three plain dots in a visible text item are taken as the sign of a cut
    // label.
    for (QChartView* view : screen.findChildren<QChartView*>())
      for (QGraphicsItem* item : view->chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible() &&
                                                                  text->toPlainText().contains(QStringLiteral("...")))
          cut << text->toPlainText();
    return cut;
  };
  // The four screens are built after the switch to Hindi and exist side by side, but each is shown
  // and checked on its own turn.
  SalesReportScreen sales(*app->container);
  GstReportScreen gst(*app->container);
  PaymentReportScreen payments(*app->container);
  ProfitAndLossReportScreen pnl(*app->container);
  atBothWidths(sales, [&](int width) { EXPECT_EQ(cutLabels(sales), QStringList()) << "sales " << width; });
  atBothWidths(gst, [&](int width) { EXPECT_EQ(cutLabels(gst), QStringList()) << "gst " << width; });
  atBothWidths(payments, [&](int width) { EXPECT_EQ(cutLabels(payments), QStringList()) << "payments " << width; });
  atBothWidths(pnl, [&](int width) { EXPECT_EQ(cutLabels(pnl), QStringList()) << "pnl " << width; });
}

TEST_F(ReportScreensTest, AnExportThatFailsClosesTheDialogOnceAndSaysSo) {
  ScopedTimeZone zone("Asia/Kolkata");
  // The downloads folder is a file: saving the PDF fails.
  const QString blocked = file("blocked");
  // With an ordinary file at this path, no folder can be made beneath it, and both target folders
  // of the download service lie beneath it.
  QFile f(blocked);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  auto app = open({override(appDownloadServiceProvider,
                            std::make_shared<AppDownloadService>(blocked + "/downloads", blocked + "/documents"))});
  // The dialog and the snack bar are looked for under this window, so the screen needs it as a
  // parent. The window owns the screen and, being declared after `app`, is destroyed before it.
  QWidget window;
  window.resize(1280, 800);
  auto* screen = new PaymentReportScreen(*app->container, &window);
  screen->resize(1280, 800);
  window.show();
  waitForData(*screen);
  // Works as a flag: it turns to 1 if any poll sees an overlay, which proves that the dialog did
  // appear before it closed.
  int overlays = 0;
  screen->exportReport();
  // Both things are watched in one wait, since the overlay may be gone again by the time the
  // failure message turns up.
  ASSERT_TRUE(waitUntil([&] {
    if (ModalOverlay::topOverlay(&window)) overlays = 1;
    return window.findChild<SnackBar*>() != nullptr;
  }, 10000));
  EXPECT_EQ(overlays, 1);
  EXPECT_TRUE(window.findChild<SnackBar*>()->message().startsWith("Failed to export report: "));
  // Lets events still queued from closing the dialog run before the window is checked for a
  // leftover overlay.
  QApplication::processEvents();
  EXPECT_EQ(ModalOverlay::topOverlay(&window), nullptr);
}

TEST_F(ReportScreensTest, TheSavedNoticeTimesOutAndGoesWithItsScreen) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open({override(appDownloadServiceProvider,
                            std::make_shared<AppDownloadService>(file("downloads"), file("documents")))});
  QWidget window;
  window.resize(1280, 800);
  auto* screen = new PaymentReportScreen(*app->container, &window);
  screen->resize(1280, 800);
  window.show();
  waitForData(*screen);
  // The clock is replaced only after the data has loaded. From here on the notice's time passes
  // only when the test advances it, so the limit can be checked to the millisecond.
  VirtualClock clock;
  ScopedClockOverride useClock(clock);
  // Finds the notice by the start of its message, because other snack bars may stand under the
  // same window.
  auto notice = [&window]() -> SnackBar* {
    // Widgets closed with deleteLater stay among the children until their deletion event is
    // delivered. Sending those events first keeps a notice that is already on its way out from
    // being counted as present.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (SnackBar* bar : window.findChildren<SnackBar*>())
      if (bar->message().startsWith("Report saved to: ")) return bar;
    return nullptr;
  };
  screen->exportReport();
  ASSERT_TRUE(waitUntil([&] { return notice() != nullptr; }, 20000));
  EXPECT_NE(notice()->findChild<QPushButton*>("snackBarAction"), nullptr);  // "Open"
  // One millisecond before the limit the notice still stands, and the next millisecond removes it,
  // so both sides of the limit are pinned.
  clock.advance(std::chrono::milliseconds(kReportNoticeMillis - 1));
  EXPECT_NE(notice(), nullptr);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(notice(), nullptr);

  // A second notice leaves with its screen, before its time is up.
  screen->exportReport();
  ASSERT_TRUE(waitUntil([&] { return notice() != nullptr; }, 20000));
  // Deleting a child takes it out of its parent's list, so the window will not delete the screen a
  // second time.
  delete screen;
  EXPECT_EQ(notice(), nullptr);
  // Runs the clock past the moment when the second notice would have timed out. Anything still
  // scheduled for the deleted screen would fire here.
  clock.advance(std::chrono::milliseconds(kReportNoticeMillis));
}

TEST_F(ReportScreensTest, EntriesErrorPageShowsTheHandlersMessage) {
  auto app = open();
  // A bill the reader rejects fails the load with the reader's own text.
  runTask(admin->doc("businesses/b1/bills/broken")
              .set({{"businessId", "b1"}, {"status", "finalized"}, {"isDeleted", false}, {"items", "not a list"},
                    {"createdAt", Value(Timestamp::fromMicros(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000 - 60'000'000))}}));
  // Built without showing the program's shell: the range is given directly, and no custom dates
  // are needed for a preset range.
  ProfitAndLossEntriesScreen screen(*app->container, ReportRangeOption::thisMonth, std::nullopt);
  screen.resize(1280, 800);
  screen.show();
  // waitForData() does not serve here, as it treats the "error" page as a failure.
  ASSERT_TRUE(waitUntil([&] { return screen.pageName() == "error"; }, 10000));
  QStringList texts;
  for (QLabel* l : screen.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(ErrorHandler::unknownErrorMessage())) << texts.join(" | ").toStdString();
  // The general message must be the only account of the failure; the reader's wording, recognised
  // by "expected", may not reach any label.
  for (const QString& t : texts) EXPECT_FALSE(t.contains("expected")) << t.toStdString();
}

TEST_F(ReportScreensTest, PaymentCardTitlesFitOrElide) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  PaymentReportScreen screen(*app->container);
  for (int width : {1280, 800}) {
    screen.resize(width, 800);
    screen.show();
    waitForData(screen);
    QApplication::processEvents();
    // No bill is stored, and the six cards are there all the same.
    const auto titles = screen.findChildren<QLabel*>("metricTitle");
    ASSERT_EQ(titles.size(), 6) << width;
    for (QLabel* title : titles) {
      // The title is drawn as a label holding just what fits of it (the
      // whole title, or its start and an ellipsis) would draw it.
      const QFontMetrics fm(title->font());
      // elidedText returns the whole title when it fits, so the same comparison covers the full
      // and the shortened case.
      const QString shown = fm.elidedText(title->text(), Qt::ElideRight, title->contentsRect().width());
      QLabel reference(shown);
      reference.setFont(title->font());
      // Font, style sheet, alignment and size are copied over, so that the text is the only thing
      // in which the two labels could differ.
      reference.setStyleSheet(title->styleSheet());
      reference.setAlignment(title->alignment());
      reference.resize(title->size());
      // Paints a widget onto a white image of its own size. With DrawChildren as the only flag the
      // widget's background is not filled in, so backgrounds do not enter the comparison.
      auto drawn = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
      };
      EXPECT_EQ(drawn(title), drawn(&reference)) << width << " " << title->text().toStdString();
    }
  }
}

// A scroll bar that tells how many connections its value signal has.
class ListenedScrollBar : public QScrollBar {
 public:
  // QObject::receivers is protected, which is why counting needs a subclass. The count takes in
  // connections made by anyone, including the scroll area that uses the bar.
  int listeners() const { return receivers(SIGNAL(valueChanged(int))); }
};

TEST(PaymentRecentRowsTest, WatchesOnlyTheScrollAreaItStandsIn) {
  // The vector gets its full size at once. The pointers collected below point into it and would
  // dangle if it grew and moved its elements.
  auto bills = std::make_shared<std::vector<ReportBill>>(60);
  std::vector<const ReportBill*> newestFirst;
  for (std::size_t i = 0; i < bills->size(); ++i) {
    (*bills)[i].billId = QString::number(i);
    (*bills)[i].createdAt = DateTime::utc(2026, 3, 1);
    newestFirst.push_back(&(*bills)[i]);
  }
  auto* rows = new PaymentRecentRows(ReportBillList(bills, newestFirst), "All");
  QScrollArea areas[2];
  ListenedScrollBar* bars[2];
  int idle[2];
  for (int i = 0; i < 2; ++i) {
    bars[i] = new ListenedScrollBar;
    // The area takes ownership of the bar, and setWidget does the same for the content widget, so
    // neither is deleted by hand.
    areas[i].setVerticalScrollBar(bars[i]);
    areas[i].setWidgetResizable(true);
    areas[i].setWidget(new QWidget);
    new QVBoxLayout(areas[i].widget());
    areas[i].resize(400, 300);
    areas[i].show();
    // A scroll area connects to its own bar, so the count does not start at zero. This baseline is
    // subtracted, and only what the payment rows add is judged.
    idle[i] = bars[i]->listeners();
  }
  // Adding to the layout makes the content widget the parent of `rows`, which is how the list
  // comes to stand inside the first scroll area.
  areas[0].widget()->layout()->addWidget(rows);
  rows->show();
  QApplication::processEvents();
  EXPECT_EQ(bars[0]->listeners(), idle[0] + 1);
  // Shown again and again in the same area: still one watch.
  for (int i = 0; i < 3; ++i) {
    rows->hide();
    rows->show();
  }
  EXPECT_EQ(bars[0]->listeners(), idle[0] + 1);
  // Moved to the other area: the first one is no longer watched.
  areas[1].widget()->layout()->addWidget(rows);
  // Changing a widget's parent hides it, so it must be shown again in the new area.
  rows->show();
  QApplication::processEvents();
  EXPECT_EQ(bars[0]->listeners(), idle[0]);
  EXPECT_EQ(bars[1]->listeners(), idle[1] + 1);
  // And scrolling it brings the far rows in.
  ASSERT_TRUE(waitUntil([&] {
    // The maximum stays 0 until the content has been laid out, so the bar is pushed to the end on
    // each poll and the condition also asks for a maximum above 0.
    bars[1]->setValue(bars[1]->maximum());
    return bars[1]->maximum() > 0 && rows->liveRowCount() > 0;
  }));
  // Rows are direct children of the list, so y() is their position within it, and the largest y
  // belongs to the last bill built.
  int lowest = 0;
  for (QWidget* row : rows->findChildren<QWidget*>("paymentRow", Qt::FindDirectChildrenOnly))
    lowest = std::max(lowest, row->y());
  // Row i stands at i times the slot height. With 60 bills the last index is 59.
  EXPECT_EQ(lowest, 59 * PaymentRecentRows::kSlotHeight);
  // Out of any scroll area: no watch is left behind.
  rows->setParent(nullptr);
  EXPECT_EQ(bars[1]->listeners(), idle[1]);
  // After setParent(nullptr) nobody else owns the list, so the test has to delete it.
  delete rows;
}

TEST_F(ReportScreensTest, PaymentListHoldsRowsOnlyNearTheView) {
  ScopedTimeZone zone("Asia/Kolkata");
  // Bills up to four hours old stay in this month unless the month has just begun.
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 5) GTEST_SKIP();
  auto app = open();
  const int bills = 240;
  // Bill i is i + 1 minutes old, so pay000 is the newest and pay239 the oldest. Every fourth one,
  // starting with pay000, is "partial", which makes 60 of 240.
  for (int i = 0; i < bills; ++i)
    storeBill(QStringLiteral("pay%1").arg(i, 3, 10, QChar('0')), 100 + i, i % 4 == 0 ? "partial" : "paid", i + 1);
  PaymentReportScreen screen(*app->container);
  screen.resize(1280, 800);
  screen.show();
  waitForData(screen);
  auto* scroll = screen.findChild<QScrollArea*>("reportScroll");
  ASSERT_NE(scroll, nullptr);
  // Rows within a view's height of what the scroll area shows, never one per bill.
  const int bound = 3 * scroll->viewport()->height() / PaymentRecentRows::kSlotHeight + 3;
  auto rowTexts = [](QWidget* row) {
    QStringList texts;
    for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
    return texts.join(" | ");
  };
  // Picks the row by its position, not by its place among the children, because rows come and go
  // with scrolling and the order of creation need not follow the list.
  auto lastRow = [&](PaymentRecentRows* list) {
    QWidget* last = nullptr;
    for (QWidget* row : list->findChildren<QWidget*>("paymentRow", Qt::FindDirectChildrenOnly))
      if (!last || row->y() > last->y()) last = row;
    return last;
  };
  struct Case {
    const char* filter;
    int count;
    int lastIndex;  // the oldest bill passing the filter
    const char* chip;
  };
  // "Pending" expects 240 / 4 = 60 bills, the oldest with index 236, the last multiple of 4 below
  // 240. No bill here is paid by UPI, so that filter has to bring up the empty page and no list.
  for (const Case& c : std::vector<Case>{{"All", bills, bills - 1, "Paid"}, {"Pending", bills / 4, bills - 4, "Pending"},
                                         {"UPI", 0, -1, ""}}) {
    screen.setPaymentFilter(c.filter);
    QApplication::processEvents();
    auto* list = screen.findChild<PaymentRecentRows*>();
    scroll = screen.findChild<QScrollArea*>("reportScroll");  // each filter builds a new body
    if (c.count == 0) {
      EXPECT_EQ(list, nullptr);
      EXPECT_NE(screen.findChild<QWidget*>("paymentEmpty"), nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr) << c.filter;
    EXPECT_EQ(list->billCount(), c.count) << c.filter;
    // The list is as tall as if every bill had its row, one slot each less a single pixel, so the
    // scroll bar covers the full length although few rows exist.
    EXPECT_EQ(list->height(), c.count * PaymentRecentRows::kSlotHeight - 1) << c.filter;
    // The bound allows three viewport heights of slots, the visible one and one on each side, plus
    // three for slots that are only partly inside.
    EXPECT_LE(list->liveRowCount(), bound) << c.filter;
    // The new body's height reaches the scroll bar once it is laid out.
    EXPECT_TRUE(waitUntil([&] {
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      // Waiting for the position matters: the first rows may be alive already, and only a row at
      // (count - 1) slots proves that the end was built. The live count is tested first because
      // lastRow() gives null when there are none.
      return list->liveRowCount() > 0 && lastRow(list)->y() == (c.count - 1) * PaymentRecentRows::kSlotHeight;
    })) << c.filter;
    EXPECT_LE(list->liveRowCount(), bound) << c.filter;
    QWidget* last = lastRow(list);
    ASSERT_NE(last, nullptr) << c.filter;
    EXPECT_EQ(last->y(), (c.count - 1) * PaymentRecentRows::kSlotHeight) << c.filter;
    const QString texts = rowTexts(last);
    EXPECT_TRUE(texts.contains(QStringLiteral("Customer pay%1").arg(c.lastIndex, 3, 10, QChar('0')))) << texts.toStdString();
    EXPECT_TRUE(texts.contains("Cash • ")) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.chip))) << texts.toStdString();
    // The row's first label holds the customer's initials: "Customer pay239" gives "CP".
    EXPECT_TRUE(texts.startsWith("CP")) << texts.toStdString();
    // Scrolling back up must drop the rows at the end again; if they were kept, the count would
    // rise with each stretch visited.
    scroll->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_LE(list->liveRowCount(), bound) << c.filter;
  }
}

// A report shown, left for another page, and shown again after a write shows the store's figure
// with the write in it: a bill, a payment, a deletion, a stock change, each written as the program
// writes it.
TEST_F(ReportScreensTest, AReportShownAgainAfterAWriteShowsTheNewFigure) {
  ScopedTimeZone zone("Asia/Kolkata");
  // The bills fall in this month unless it has just begun.
  if (QDateTime::currentDateTime().date().day() == 1 && QDateTime::currentDateTime().time().hour() < 1) GTEST_SKIP();
  using Overview = ViewReportsOverviewData;
  struct Case {
    const char* write;
    std::function<void(ProgramInstance&, const Bill&)> run;
    std::function<double(const Overview&)> overviewFigure;  // none: the inventory's stock units
    double before;
    double after;
  };
  const auto sales = [](const Overview& o) { return o.totalSales; };
  // Each case starts from one unpaid bill of 500 and 20 units in stock. A further bill of 300
  // makes sales 800, a payment of 200 lifts the collected sum from 0 to 200, the deletion takes
  // sales to 0, and 5 units bought make 25.
  const std::vector<Case> cases{
      {"a bill",
       [](ProgramInstance& app, const Bill&) { finalise(app, "bill-2", "Toor Dal", 300, 1); },
       sales, 500, 800},
      {"a payment",
       [](ProgramInstance& app, const Bill& first) {
         runTask(app.read(billingRepositoryProvider)->recordInvoicePayment(first.billId, QString(), "cash", 200));
       },
       [](const Overview& o) { return o.totalCollected; }, 0, 200},
      {"a deletion",
       [](ProgramInstance& app, const Bill& first) {
         runTask(app.read(billingRepositoryProvider)->deleteFinalizedBill(first.billId));
       },
       sales, 500, 0},
      {"a stock change",
       [](ProgramInstance& app, const Bill&) {
         runTask(app.read(inventoryRepositoryProvider)
                     ->adjustStock("p1", StockMovementTypes::purchase, 5, QStringLiteral("New lot"), std::nullopt));
       },
       nullptr, 20, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    // Every case gets a backend of its own, "backend-a-bill" for the first, so that its starting
    // figure holds no write from an earlier case.
    backendFolder = file(QStringLiteral("backend-") + QString::fromUtf8(c.write).replace(' ', '-'));
    admin = adminStore(backendFolder);
    auto app = open();
    storeProduct();  // 20 in stock
    const Bill first = finalise(*app, "bill-1", "Basmati Rice 5kg", 500, 5);

    std::unique_ptr<ReportScreenFrame> screen;
    // Gives no value while the screen has no report yet. An empty optional equals no number, so
    // the waits below simply go on until the report is there.
    std::function<std::optional<double>()> figure;
    // An empty function, the nullptr of the stock case, selects the inventory screen; the others
    // read the overview.
    if (c.overviewFigure) {
      auto* overview = new ReportsScreen(*app->container);
      figure = [overview, &c]() -> std::optional<double> {
        if (!overview->report()) return std::nullopt;
        return c.overviewFigure(*overview->report());
      };
      // `screen` takes ownership, while `figure` keeps the plain pointer and may be called only as
      // long as the screen lives. Both are declared after `app`, so they are gone before the
      // container they use.
      screen.reset(overview);
    } else {
      auto* inventory = new InventoryReportScreen(*app->container);
      figure = [inventory]() -> std::optional<double> {
        if (!inventory->report()) return std::nullopt;
        return static_cast<double>(inventory->report()->totalStockUnits);
      };
      screen.reset(inventory);
    }
    showWithData(*screen);
    // Having a data page is not enough: the starting figure must be reached first, or a later
    // match with it would prove nothing about the hidden screen.
    ASSERT_TRUE(waitUntil([&] { return figure() == c.before; }, 10000)) << figure().value_or(-1);

    const auto watch = app->read(reportWriteWatchProvider);
    // Left for another page, the write, and shown again.
    screen->hide();
    // Read before the write, so the wait that follows can tell this write from those heard while
    // the business was set up.
    const std::int64_t heardBefore = watch->writesHeard();
    c.run(*app, first);
    ASSERT_TRUE(waitUntil([&] { return watch->writesHeard() > heardBefore; }, 10000));
    // Gives a refresh set off by the write the chance to run, so that the unchanged figure below
    // shows that the hidden screen did not react.
    QApplication::processEvents();
    EXPECT_EQ(figure(), c.before);  // hidden, it is not read again
    screen->show();
    EXPECT_TRUE(waitUntil([&] { return figure() == c.after; }, 10000)) << figure().value_or(-1);
  }
}

TEST_F(ReportScreensTest, WithoutABusinessEveryScreenAsksForSetup) {
  auto app = open();
  // The id is emptied after the business was opened and before any screen is built. The page names
  // are then checked without showing a screen or waiting for one.
  runTask(app->storage->writeString(LocalStorageKeys::activeBusinessId, ""));
  SalesReportScreen sales(*app->container);
  GstReportScreen gst(*app->container);
  EXPECT_EQ(sales.pageName(), "setup");
  EXPECT_EQ(gst.pageName(), "setup");
  EXPECT_EQ(gst.fallbackLocation(), "/reports");
  EXPECT_EQ(sales.fallbackLocation(), "/dashboard");
  ProfitAndLossEntriesScreen entries(*app->container, ReportRangeOption::thisMonth, std::nullopt);
  EXPECT_EQ(entries.pageName(), "setup");
  EXPECT_EQ(entries.fallbackLocation(), "/reports/profit-loss");
}

TEST_F(ReportScreensTest, EntriesPageTwoOfEleven) {
  ScopedTimeZone zone("Asia/Kolkata");
  // The oldest of the bills is 11 minutes old, so shortly after midnight some would belong to
  // yesterday and drop out of the "today" range.
  if (QDateTime::currentDateTime().time().hour() == 0 && QDateTime::currentDateTime().time().minute() < 30)
    GTEST_SKIP();  // the bills must fall on today
  auto app = open();
  storeProduct();
  // Both statuses, the upper-case "PAID" among them, have to count as entries, or the total would
  // not come to eleven.
  for (int i = 0; i < 11; ++i) storeBill(QString::number(100 + i), 200, i % 2 ? "PAID" : "partial", i + 1);
  ProfitAndLossEntriesScreen screen(*app->container, ReportRangeOption::today, std::nullopt);
  screen.resize(1280, 800);
  screen.show();
  waitForData(screen);
  // A page holds ten entries, so eleven make two pages and leave a single row, "11 to 11", for the
  // second.
  EXPECT_EQ(screen.findChildren<QWidget*>("pnlEntriesRow").size(), 10);
  EXPECT_EQ(screen.findChild<QLabel*>("pnlEntriesPage")->text(), "Page 1 of 2");
  QTest::mouseClick(screen.findChild<QAbstractButton*>("pnlEntriesNext"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(screen.findChildren<QWidget*>("pnlEntriesRow").size(), 1);
  EXPECT_EQ(screen.findChild<QLabel*>("pnlEntriesShowing")->text(), "Showing 11 to 11 of 11 entries");
  EXPECT_EQ(screen.findChild<QLabel*>("pnlEntriesPage")->text(), "Page 2 of 2");
  // On the last page only the way back is open.
  EXPECT_TRUE(screen.findChild<QAbstractButton*>("pnlEntriesPrevious")->isEnabled());
  EXPECT_FALSE(screen.findChild<QAbstractButton*>("pnlEntriesNext")->isEnabled());
  EXPECT_TRUE(screen.rangeLabel().startsWith("Today ("));
}

// How many pixels of area, as the widget draws it with its children, stand apart from the colour
// of its first pixel there (the fill behind them).
int inkPixels(QWidget* widget, const QRect& area) {
  const QImage image = widget->grab(area).toImage();
  // This works only if the top left pixel of the area is plain fill. An area that began on a glyph
  // or a border would turn the count round.
  const QColor fill = image.pixelColor(0, 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // The channel that differs most decides. Against white, a pixel of (210, 250, 250) differs
      // by 45 and counts, while (220, 250, 250) differs by 35 and is taken as fill, so faint edges
      // are left out.
      const QColor c = image.pixelColor(x, y);
      if (std::max({std::abs(c.red() - fill.red()), std::abs(c.green() - fill.green()),
                    std::abs(c.blue() - fill.blue())}) > 40)
        ++ink;
    }
  return ink;
}

TEST_F(ReportScreensTest, EntriesButtonsAndAmountsShowInBothThemes) {
  ScopedTimeZone zone("Asia/Kolkata");
  if (QDateTime::currentDateTime().time().hour() == 0 && QDateTime::currentDateTime().time().minute() < 30)
    GTEST_SKIP();  // the bills must fall on today
  // Puts the light theme back when the test ends, also after a failed ASSERT. Being declared
  // first, it is destroyed last, when the screens and the program are already gone.
  struct Light {
    ~Light() { ThemeController::instance().setMode(AppThemeMode::light); }
  } restore;
  auto app = open();
  storeProduct();
  for (int i = 0; i < 11; ++i) storeBill(QString::number(100 + i), 200, "paid", i + 1);
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    // A new screen for each theme, made after the theme is set.
    ProfitAndLossEntriesScreen screen(*app->container, ReportRangeOption::today, std::nullopt);
    screen.resize(1280, 800);
    screen.show();
    waitForData(screen);
    QApplication::processEvents();
    const bool dark = mode == AppThemeMode::dark;
    // Page one: "previous" is off, "next" is on; each shows its chevron on its fill.
    for (const char* name : {"pnlEntriesPrevious", "pnlEntriesNext"}) {
      auto* button = screen.findChild<QAbstractButton*>(name);
      ASSERT_NE(button, nullptr);
      // The area starts six pixels in, so that the button's outline does not count as ink.
      EXPECT_GT(inkPixels(button, QRect(6, 6, 18, 18)), 8) << name << (dark ? " dark" : " light");
    }
    // The three amounts read on their cards.
    const auto cards = screen.findChildren<QWidget*>("pnlEntriesMiniStat");
    ASSERT_EQ(cards.size(), 3);
    for (QWidget* card : cards) {
      QWidget* amount = card->findChild<QWidget*>("pnlEntriesMiniStatAmount");
      ASSERT_NE(amount, nullptr);
      // The picture is taken of the card and not of the amount alone, so the amount is measured
      // against the fill it really stands on.
      EXPECT_GT(inkPixels(card, amount->geometry()), 30) << (dark ? "dark" : "light");
    }
  }
}

TEST_F(ReportScreensTest, ProfitAndLossViewAllCarriesTheRange) {
  // A preset range travels by name alone; only a custom one carries its dates, each written as
  // midnight at the start of the day.
  EXPECT_EQ(profitAndLossEntriesLocation(ReportRangeOption::thisMonth, std::nullopt),
            "/reports/profit-loss/entries?range=thisMonth");
  EXPECT_EQ(profitAndLossEntriesLocation(ReportRangeOption::custom, ReportDateRange{QDate(2025, 12, 1), QDate(2025, 12, 7)}),
            "/reports/profit-loss/entries?range=custom&start=2025-12-01T00:00:00.000&end=2025-12-07T00:00:00.000");
}

TEST_F(ReportScreensTest, DISABLED_EntriesErrorPageForReview) {
  auto app = open();
  runTask(admin->doc("businesses/b1/bills/broken")
              .set({{"businessId", "b1"}, {"status", "finalized"}, {"isDeleted", false}, {"items", "not a list"},
                    {"createdAt", Value(Timestamp::fromMicros(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000 - 60'000'000))}}));
  // The screen is made inside the factory and brought to its error page by the second function
  // before the picture is taken.
  shootForReview(
      "report_entries_error",
      [&] { return std::make_unique<ProfitAndLossEntriesScreen>(*app->container, ReportRangeOption::thisMonth, std::nullopt); },
      [](QWidget& w) {
        // The cast holds because the factory above makes this type and no other.
        waitUntil([&] { return static_cast<ProfitAndLossEntriesScreen&>(w).pageName() == "error"; }, 10000);
      });
}

TEST_F(ReportScreensTest, DISABLED_ScreenshotsForReview) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  storeProduct();
  // Seven bills from 350 to 1070, between 3 and 183 minutes old; those with i 0, 3 and 6 are
  // partial and the rest paid.
  for (int i = 0; i < 7; ++i) storeBill(QString::number(200 + i), 350 + 120 * i, i % 3 ? "paid" : "partial", 3 + i * 30);
  const QString folder = screenshotFolder();
  ThemeController::instance().attach(qApp);
  // Takes a factory because theme and language must be set before a screen is built; each look and
  // width then gets its own new screen.
  auto shoot = [&](const QString& name, const std::function<ReportScreenFrame*()>& make) {
    for (const ReviewLook& look : reviewLooks()) {
      ThemeController::instance().setMode(look.mode);
      applyAppLanguage(look.locale);
      for (int width : {1280, 800, 599}) {
        std::unique_ptr<ReportScreenFrame> screen(make());
        screen->resize(width, 800);
        screen->show();
        // The result is not checked: an error page or a slow load is photographed like any other,
        // and the picture shows it.
        waitUntil([&] { return screen->pageName() == "data" || screen->pageName() == "error"; }, 10000);
        runEventsFor(400);
        screen->grab().save(QStringLiteral("%1/report_%2_%3_%4.png").arg(folder, name, look.name).arg(width));
        // And the end of the page: the lower cards and the recent lists.
        if (auto* scroll = screen->findChild<QScrollArea*>("reportScroll")) {
          scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
          runEventsFor(200);
          screen->grab().save(QStringLiteral("%1/report_%2_%3_%4_end.png").arg(folder, name, look.name).arg(width));
        }
      }
    }
    // Restored after every round of pictures, so the next call starts from the light theme in
    // English.
    ThemeController::instance().setMode(AppThemeMode::light);
    applyAppLanguage(QLocale(QLocale::English));
  };
  ProviderContainer& c = *app->container;
  shoot("home", [&] { return new ReportsScreen(c); });
  shoot("sales", [&] { return new SalesReportScreen(c); });
  shoot("payments", [&] { return new PaymentReportScreen(c); });
  shoot("gst", [&] { return new GstReportScreen(c); });
  shoot("inventory", [&] { return new InventoryReportScreen(c); });
  shoot("pnl", [&] { return new ProfitAndLossReportScreen(c); });
  shoot("entries", [&] { return new ProfitAndLossEntriesScreen(c, ReportRangeOption::thisMonth, std::nullopt); });
}

// The overview shown, a bill written as the program writes it, and the overview shown again; and the
// date picker's boxes: in each look and width.
TEST_F(ReportScreensTest, DISABLED_AfterAWriteForReview) {
  ScopedTimeZone zone("Asia/Kolkata");
  const QString folder = screenshotFolder();
  ThemeController::instance().attach(qApp);
  int n = 0;
  for (const ReviewLook& look : reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (int width : {1280, 800}) {
      // A new backend for each look and width. On a shared one, the second bill of an earlier
      // round would already be in the "before" picture.
      backendFolder = file(QStringLiteral("review-%1").arg(++n));
      admin = adminStore(backendFolder);
      auto app = open();
      storeProduct();
      storeBill("1", 1250, "paid", 5);
      ReportsScreen screen(*app->container);
      showWithData(screen, width);
      runEventsFor(300);
      screen.grab().save(QStringLiteral("%1/report_write_%2_%3_before.png").arg(folder, look.name).arg(width));
      screen.hide();
      // Written while the overview is hidden, so the "after" picture depends on the screen reading
      // again when it is shown.
      finalise(*app, "bill-2", "Toor Dal", 480, 1);
      runEventsFor(300);
      screen.show();
      // 1250 from the stored bill and 480 from the new one make 1730.
      waitUntil([&] { return screen.report() && screen.report()->totalSales == 1730; }, 10000);
      runEventsFor(300);
      screen.grab().save(QStringLiteral("%1/report_write_%2_%3_after.png").arg(folder, look.name).arg(width));
    }
    // The picker needs no program data, only a start range and a callback that ignores the result,
    // so it is pictured once per look.
    PremiumDateRangePickerDialog picker({QDate(2024, 3, 1), QDate(2024, 3, 9)}, [](int) {});
    picker.resize(380, 640);
    picker.show();
    runEventsFor(200);
    picker.grab().save(QStringLiteral("%1/report_range_picker_%2.png").arg(folder, look.name));
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// A small shop's month: ₹27 of tax in all and a bill of ₹282.80, its trend axis and its rows.
TEST_F(ReportScreensTest, DISABLED_SmallAmountsForReview) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  storeProduct();
  const std::pair<double, double> bills[] = {{282.8, 13.5}, {180, 9}, {90.5, 4.5}};
  int n = 0;
  for (const auto& [total, tax] : bills) {
    const QString id = QString::number(300 + n);
    // n is raised here, after the id has used it: the bills become 300, 301 and 302, at 5, 65 and
    // 125 minutes old.
    storeBill(id, total, "paid", 5 + 60 * n++);
    // storeBill() makes the whole total taxable and sets no tax, so both fields are corrected
    // afterwards: 282.8 with 13.5 of tax leaves 269.3 taxable.
    runTask(admin->doc("businesses/b1/bills/" + id).update({{"totalTax", tax}, {"taxableAmount", total - tax}}));
  }
  ThemeController::instance().attach(qApp);
  ProviderContainer& c = *app->container;
  for (const ReviewLook& look : reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const auto& [name, make] : std::vector<std::pair<QString, std::function<ReportScreenFrame*()>>>{
             {"gst", [&]() -> ReportScreenFrame* { return new GstReportScreen(c); }},
             {"sales", [&]() -> ReportScreenFrame* { return new SalesReportScreen(c); }}}) {
      for (int width : {1280, 800}) {
        std::unique_ptr<ReportScreenFrame> screen(make());
        screen->resize(width, 800);
        screen->show();
        waitUntil([&] { return screen->pageName() == "data" || screen->pageName() == "error"; }, 10000);
        runEventsFor(400);
        screen->grab().save(QStringLiteral("%1/report_small_%2_%3_%4.png").arg(screenshotFolder(), name, look.name).arg(width));
        if (auto* scroll = screen->findChild<QScrollArea*>("reportScroll")) {
          scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
          runEventsFor(200);
          screen->grab().save(
              QStringLiteral("%1/report_small_%2_%3_%4_end.png").arg(screenshotFolder(), name, look.name).arg(width));
        }
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(ReportScreensTest, DISABLED_PaymentReportOfAYearForReview) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open();
  storeProduct();
  const char* modes[] = {"cash", "upi", "bank_transfer", "upi", "card"};
  const char* statuses[] = {"paid", "paid", "partial", "paid", "unpaid"};
  // One bill every 1090 minutes puts the oldest at 10 + 479 * 1090 = 522,120 minutes, a little
  // under 363 days, which keeps it within the year chosen below. Status and mode both go by i % 5,
  // so each mode keeps one fixed status.
  for (int i = 0; i < 480; ++i)
    storeBill(QStringLiteral("y%1").arg(i, 3, 10, QChar('0')), 150 + (i * 37) % 4200, statuses[i % 5], 10 + i * 1090,
              "p1", modes[i % 5]);
  const QString folder = screenshotFolder();
  ThemeController::instance().attach(qApp);
  const QDate today = QDate::currentDate();
  for (const ReviewLook& look : reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (int width : {1280, 800}) {
      PaymentReportScreen screen(*app->container);
      screen.resize(width, 800);
      screen.show();
      // Counting both ends, today and the 364 days before it make 365 days.
      screen.handleRangeSelection({ReportRangeOption::custom, ReportDateRange{today.addDays(-364), today}});
      waitUntil([&] { return screen.pageName() == "data" || screen.pageName() == "error"; }, 20000);
      runEventsFor(300);
      auto* scroll = screen.findChild<QScrollArea*>("reportScroll");
      auto* list = screen.findChild<PaymentRecentRows*>();
      const auto save = [&](const char* where) {
        runEventsFor(200);
        screen.grab().save(QStringLiteral("%1/report_payments_year_%2_%3_%4.png").arg(folder, look.name).arg(width).arg(
            QString::fromLatin1(where)));
      };
      save("top");
      // Without a list there is nothing to scroll to, so only the top is pictured for this width.
      // Otherwise the list's place within the scrolled content gives the scroll value, less 240 to
      // keep what stands above it in view.
      if (!scroll || !list) continue;
      // The recent payments' first rows, then a stretch a long way down the list.
      scroll->verticalScrollBar()->setValue(list->mapTo(scroll->widget(), QPoint(0, 0)).y() - 240);
      save("recent");
      // Slots have a fixed height, so row 300 can be reached by calculation even though it has not
      // been built yet; the pause in `save` lets its rows appear.
      scroll->verticalScrollBar()->setValue(list->mapTo(scroll->widget(), QPoint(0, 0)).y() +
                                            300 * PaymentRecentRows::kSlotHeight);
      save("deep");
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

}  // namespace
}  // namespace zk::test
