// Exercises the bill list, details and preview screens and the printed receipt as real widgets. A
// fixture builds a provider container on a fake repository; a test fills that repository, shows a
// screen on the container, and waits until the data has arrived before it looks for widgets or
// clicks. Theme, language, palette and currency are settings of the whole process, so tests that
// change one of the first three put it back. The macro here has to come before the ZXing header,
// where it makes decoded text a std::string.
#define ZX_USE_UTF8 1
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>
#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "platform/backend/auth/task_runner.h"

#include "core/app_control/app_control_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/constants/payment_modes.h"
#include "core/localization/app_language_switch.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/billing/data/services/invoice_file_name.h"
#include "features/billing/presentation/fake_bill_list_repository.h"
#include "features/billing/presentation/providers/bill_share_provider.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/billing/presentation/screens/bill_details_screen.h"
#include "features/billing/presentation/screens/bill_preview_screen.h"
#include "features/billing/presentation/screens/billing_screen.h"
#include "features/billing/presentation/widgets/bill_receipt_card.h"
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "core/widgets/app_button.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "platform/async/virtual_clock.h"
#include "platform/pdf_view/pdf_pages_view.h"
#include "core/sync/sync_status_provider.h"
#include "core/widgets/fitted_text_label.h"
#include "support/long_text_fit.h"
#include "support/screenshots.h"
#include "support/test_support.h"

#include <ZXing/ReadBarcode.h>

namespace zk {
namespace {

using test::FakeBillListRepository;

// The line is 2 x 500 plus 18 percent tax, so the recalculated total is 1180, the same as the
// default argument. That argument does not set the bill's total; it is used just as the paid
// amount of a "paid" bill. A caller that wants a part payment sets it and recalculates.
Bill screenBill(const QString& id, const DateTime& created, double total = 1180, const QString& status = "unpaid") {
  Bill b;
  b.billId = id;
  b.businessId = "b1";
  b.createdBy = "u1";
  b.status = "finalized";
  b.invoiceNumber = "ZK-" + id;
  b.customerName = "Ravi Kumar";
  b.customerPhone = "9876543210";
  b.billType = "gst";
  b.createdAt = created.toUtc();
  b.updatedAt = created.toUtc();
  BillItem item;
  item.productId = "p1";
  item.productName = "Basmati Rice 5kg";
  item.unit = "bag";
  item.quantity = 2;
  item.sellingPrice = 500;
  item.taxPercent = 18;
  item.hsnCode = "1006";
  b.items = {item};
  b.paymentStatus = status;
  b.paidAmount = status == "paid" ? total : 0;
  return b.recalculated();
}

BusinessProfile screenProfile() {
  BusinessProfile p;
  p.businessId = "b1";
  p.businessName = "Sharma General Store";
  p.ownerName = "Anil Sharma";
  p.phone = "9812345678";
  p.address = "12 MG Road";
  p.city = "Pune";
  p.state = "Maharashtra";
  p.pincode = "411001";
  p.upiId = "sharma@okaxis";
  p.gstNumber = "27ABCDE1234F1Z5";
  return p;
}

// Wraps a value in a state that already holds data, so a screen reading the provider finds the
// value at once and not a loading state.
template <typename T>
std::shared_ptr<AsyncState<T>> ready(T value) {
  auto state = std::make_shared<AsyncState<T>>();
  state->setState(AsyncValue<T>::data(std::move(value)));
  return state;
}

// Replaces the platform's share call with one that notes path, type and text, joined by "|". The
// callback captures the object while its base is being built, and touches the list when a share is
// made.
class RecordingShare : public WhatsappShareService {
 public:
  RecordingShare()
      : WhatsappShareService([this](QString path, QString mime, QString text) -> QCoro::Task<void> {
          shared << path + "|" + mime + "|" + text;
          co_return;
        }) {}
  QStringList shared;
};

class BillScreensTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    CurrencyUtils::setActiveCurrencyCode("INR");
    share = std::make_shared<RecordingShare>();
    // The repository is passed by pointer, so a test can fill it after SetUp and the screens see
    // the change. The profile is copied here, so a subclass that wants other names has to set them
    // before SetUp.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(billingRepositoryProvider, std::shared_ptr<BillingRepository>(repo)),
        override(billingBusinessProfileProvider, ready<std::optional<BusinessProfile>>(profile)),
        override(billingInvoiceSettingsProvider, ready<InvoiceSettings>(InvoiceSettings{})),
        override(inventoryRealtimeProvider, ready<std::vector<Product>>({})),
        override(featureFlagsProvider, FeatureFlags{}),
        override(connectivityProvider, ready<bool>(true)),
        override(billShareServiceProvider, std::shared_ptr<WhatsappShareService>(share)),
        // The list's sync banner: no sync machinery behind these screens.
        override(syncStatusProvider, ready<SyncStatusState>(SyncStatusState::initial())),
    });
  }
  void TearDown() override {
    // The screens were built on a reference to the container, so their deletion is requested
    // before the container is released.
    for (QWidget* w : QApplication::topLevelWidgets()) w->deleteLater();
    QCoreApplication::processEvents();
    container.reset();
  }
  DateTime now() const { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }
  // An hour is 3,600,000,000 microseconds, more than 32 bits can hold, hence the 64-bit
  // arithmetic.
  DateTime hoursAgo(std::int64_t h) const { return now().addMicroseconds(-h * 3'600'000'000LL); }
  // Paid, part-paid, unpaid and overdue bills under the given ids, newest first.
  std::vector<Bill> billsOfEveryStatus(const QString& paid, const QString& partial, const QString& unpaid,
                                       const QString& overdue) const {
    // Paying 500 of 1180 leaves 680 due, which the recalculation below works out.
    Bill part = screenBill(partial, hoursAgo(2));
    part.paidAmount = 500;
    part.paymentStatus = "partial";
    Bill late = screenBill(overdue, hoursAgo(24 * 40));
    // This bill's stored status is still "unpaid". What makes it overdue is a due date ten days
    // back, so the badge has to be derived from the date.
    late.dueDate = hoursAgo(24 * 10).toUtc();
    return {screenBill(paid, hoursAgo(1), 1180, "paid"), part.recalculated(), screenBill(unpaid, hoursAgo(3)),
            late.recalculated()};
  }
  template <typename W>
  W* show(W* screen, QSize size = QSize(1280, 800)) {
    // Resizes before showing, then lets events and a short wait pass so the first loads can start.
    // It does not promise that the data is there, so callers still wait for the widget they need.
    screen->resize(size);
    screen->show();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    return screen;
  }

  test::ScopedTimeZone zone{"Asia/Kolkata"};
  BusinessProfile profile = screenProfile();
  std::shared_ptr<FakeBillListRepository> repo = std::make_shared<FakeBillListRepository>();
  std::shared_ptr<RecordingShare> share;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(BillScreensTest, ListPagerAndFooter) {
  std::vector<Bill> bills;
  for (int i = 0; i < 26; ++i) {
    // Ids are padded to two digits and each bill is an hour older than the one before, so b00 is
    // the newest and b25 the oldest.
    bills.push_back(screenBill(QStringLiteral("b%1").arg(i, 2, 10, QChar('0')),
                               now().addMicroseconds(-std::int64_t(i) * 3'600'000'000LL)));
  }
  repo->setCached(bills);
  Bill draft = screenBill("draft1", now());
  draft.status = "draft";
  draft.invoiceNumber.reset();
  repo->drafts = {draft};
  auto* screen = show(new BillingScreen(*container));
  ASSERT_TRUE(test::waitUntil([&] { return screen->rowFor("b00") != nullptr; }));
  // A page takes 25 finalized bills, and the draft is shown in addition on the first one: 25 + 1
  // rows out of 26 + 1 invoices.
  EXPECT_EQ(screen->footerText(), "Showing 1 to 26 of 27 invoices");
  EXPECT_NE(screen->rowFor("draft1"), nullptr);
  auto* next = screen->findChild<QToolButton*>("billingNextPage");
  ASSERT_TRUE(next && next->isEnabled());
  QTest::mouseClick(next, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return screen->rowFor("b25") != nullptr; }));
  // The second page holds the one bill left, number 26. The draft belongs to the first page and is
  // not counted here.
  EXPECT_EQ(screen->footerText(), "Showing 26 to 26 of 26 invoices");
  EXPECT_FALSE(screen->findChild<QToolButton*>("billingNextPage")->isEnabled());
  EXPECT_TRUE(screen->findChild<QToolButton*>("billingPreviousPage")->isEnabled());

  // A draft offers only viewing and deleting; a finalised old bill no delete.
  EXPECT_EQ(screen->rowActions(draft), QStringList({"view", "delete"}));
  Bill old = screenBill("old", now().addMicroseconds(-3600'000'000LL));
  EXPECT_EQ(screen->rowActions(old), QStringList({"view", "record_payment"}));
}

// Every status badge shows its whole text inside the row's icon column, in English and in Hindi,
// whose "Paid" and "Overdue" are longer than the icon tile.
TEST_F(BillScreensTest, EveryStatusBadgeShowsItsWholeText) {
  std::vector<Bill> bills = billsOfEveryStatus("paid", "partial", "unpaid", "overdue");
  // A status the app does not know is shown as its raw text. It is too long for the column, so
  // this is the badge that must end in an ellipsis.
  Bill unknown = screenBill("unknown", hoursAgo(4));
  unknown.paymentStatus = "awaiting bank confirmation";
  bills.push_back(unknown);
  repo->setCached(bills);
  const std::map<QString, QString> statuses{{"paid", "Paid"},
                                            {"partial", "Partial"},
                                            {"unpaid", "Unpaid"},
                                            {"overdue", "Overdue"},
                                            {"unknown", "awaiting bank confirmation"}};
  // A guard rather than a last line, because a failed ASSERT returns early and the following tests
  // would otherwise run in Hindi.
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  for (const QLocale::Language language : {QLocale::English, QLocale::Hindi}) {
    SCOPED_TRACE(language == QLocale::Hindi ? "Hindi" : "English");
    applyAppLanguage(QLocale(language));
    auto* screen = show(new BillingScreen(*container));
    ASSERT_TRUE(test::waitUntil([&] { return screen->rowFor("overdue") != nullptr; }));
    for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
      SCOPED_TRACE(size.width());
      screen->resize(size);
      QCoreApplication::processEvents();
      // Still unset at -1; the first row measured gives the width that the others must share. It
      // starts afresh for each window size.
      int column = -1;
      for (const auto& [id, status] : statuses) {
        QWidget* row = screen->rowFor(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        auto* badge = row->findChild<QLabel*>("billStatusBadge");
        ASSERT_NE(badge, nullptr) << id.toStdString();
        // The badge's geometry is given in its parent's coordinates, so it is compared with the
        // parent's own rectangle, which starts at 0, 0.
        const QRect box = badge->parentWidget()->rect();
        EXPECT_TRUE(box.contains(badge->geometry())) << id.toStdString();
        // A QLabel cuts off plain text that is too wide without any sign of it. Comparing the
        // text's width with the room inside the label is what reveals the cut.
        EXPECT_GE(badge->contentsRect().width(), badge->fontMetrics().horizontalAdvance(badge->text()))
            << id.toStdString();
        if (id == "unknown") {
          EXPECT_TRUE(badge->text().endsWith(QChar(0x2026))) << badge->text().toStdString();
        } else {
          EXPECT_EQ(badge->text(), uiText(status)) << id.toStdString();
        }
        // One column width for every row, so the numbers beside the badges stand in line.
        if (column < 0) column = box.width();
        EXPECT_EQ(box.width(), column) << id.toStdString();
      }
    }
    // Removes the list before the language changes, so the next round builds its texts afresh.
    delete screen;
  }
}

TEST_F(BillScreensTest, ReceiptTextsAndQr) {
  // An empty payment mode is shown as cash.
  EXPECT_EQ(PaymentModes::label(""), "Cash");
  EXPECT_EQ(PaymentModes::label("bank_transfer"), "Bank Transfer");
  EXPECT_EQ(PaymentModes::label("upi"), "UPI");

  Bill b = screenBill("abcdefghij", now());
  // Half of the 18 percent tax, printed with one decimal.
  EXPECT_EQ(bill_receipt::halfRateText(b), "9.0");
  // An invoice number of blanks counts as missing. The receipt then shows the first eight
  // characters of the bill's id.
  b.invoiceNumber = "  ";
  EXPECT_EQ(bill_receipt::displayNumber(b), "#INV-abcdefgh");

  // The stored due date wins over the notes' and the default days.
  BillReceiptData data;
  data.bill = b;
  // Noon local time keeps the day the same after conversion to UTC, so the expected 1 May does not
  // depend on rounding at midnight. The notes below name 1 June as the rival date.
  data.bill.dueDate = DateTime::local(2026, 5, 1, 12).toUtc();
  data.bill.notes = "x\n\n===METADATA===\n{\"charges\":[],\"dueDate\":\"2026-06-01T00:00:00.000Z\"}";
  EXPECT_EQ(bill_receipt::dueText(data), "01 May 2026");

  // Charges from the bill itself keep the stored round-off.
  Bill charged = b;
  charged.extraCharges = {BillExtraCharge{}};
  charged.extraCharges[0].label = "Delivery";
  charged.extraCharges[0].amount = 50;
  charged.roundOff = 0.4;
  const auto extras = bill_receipt::chargesAndRoundOff(charged);
  // The two amounts stay apart: a charge of 50 must neither absorb the 0.4 nor replace it.
  EXPECT_EQ(extras.charges, 50);
  EXPECT_EQ(extras.roundOff, 0.4);

  // The card's QR decodes to the bill's payment link.
  data.profile = screenProfile();
  data.bill = screenBill("qrbill", now());
  BillReceiptCard card(data, {}, nullptr);
  // Takes the card's preferred height, so that the QR code is laid out in full before it is
  // grabbed.
  card.resize(700, card.sizeHint().height());
  card.show();
  QCoreApplication::processEvents();
  ASSERT_NE(card.qrView(), nullptr);
  // The reader is told that each pixel is one byte of brightness, so the image must be converted
  // to 8-bit grey first.
  const QImage qr = card.qrView()->grab().toImage().scaled(304, 304).convertToFormat(QImage::Format_Grayscale8);
  // The view points into the image's memory and copies nothing, so the image has to live until the
  // code is read. Passing the row length covers the padding QImage may add to a row.
  const ZXing::ImageView view(qr.constBits(), qr.width(), qr.height(), ZXing::ImageFormat::Lum, qr.bytesPerLine());
  const ZXing::Result result = ZXing::ReadBarcode(view);
  ASSERT_TRUE(result.isValid());
  EXPECT_EQ(QString::fromStdString(result.text()), *bill_receipt::qrData(data));
}

// A part-paid bill shows what was paid and what is still owed under its total; an unpaid or a
// settled one does not.
TEST_F(BillScreensTest, APartPaidReceiptShowsItsPaidAmountAndBalance) {
  // A missing row gives an empty string, so the comparison fails with a readable message instead
  // of crashing on a null pointer.
  const auto rowText = [](QWidget* row) {
    QStringList texts;
    if (row)
      for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
    return texts.join("|");
  };
  BillReceiptData data;
  data.profile = screenProfile();
  data.bill = screenBill("p1", now());
  // The new paid amount has no effect on the balance until the bill is recalculated; after that
  // 680 of 1180 is due.
  data.bill.paidAmount = 500;
  data.bill = data.bill.recalculated();
  ASSERT_GT(data.bill.dueAmount, 0);
  BillReceiptCard partial(data, {}, nullptr);
  EXPECT_EQ(rowText(partial.findChild<QWidget*>("receiptPaidAmount")), "Paid Amount|" + CurrencyUtils::format(500));
  EXPECT_EQ(rowText(partial.findChild<QWidget*>("receiptBalanceDue")),
            "Balance Due|" + CurrencyUtils::format(data.bill.dueAmount));
  // The two rows need both a payment and a remainder: the first bill has nothing paid, the second
  // nothing due.
  for (const char* status : {"unpaid", "paid"}) {
    data.bill = screenBill("p2", now(), 1180, status);
    BillReceiptCard card(data, {}, nullptr);
    EXPECT_EQ(card.findChild<QWidget*>("receiptPaidAmount"), nullptr) << status;
    EXPECT_EQ(card.findChild<QWidget*>("receiptBalanceDue"), nullptr) << status;
  }
}

// For review: the bill details in light, dark and Hindi, 1280 and 800 wide.
TEST_F(BillScreensTest, DISABLED_BillDetailsForReview) {
  // GoogleTest skips a test whose name starts with DISABLED_ unless disabled tests are asked for,
  // so the pictures are not made in a normal run.
  Bill bill = screenBill("r1", now().addMicroseconds(-3600'000'000LL));
  bill.notes = "Deliver before noon";
  bill.paidAmount = 500;  // part-paid: the paid amount and the balance show
  bill = bill.recalculated();
  repo->stored = {bill};
  test::shootForReview("bill_details", [&] { return std::unique_ptr<QWidget>(new BillDetailsScreen(*container, "r1")); });
  BillReceiptData data;
  data.bill = bill;
  data.profile = screenProfile();
  test::shootForReview("bill_receipt_card", [&] {
    auto card = std::make_unique<BillReceiptCard>(data, BillReceiptOptions{}, nullptr);
    return std::unique_ptr<QWidget>(std::move(card));
  });
}

// For review: the invoice list's status chips and filters (paid, part-paid, unpaid, overdue, a
// draft) in light, dark and Hindi, and Hindi in the dark theme as well.
TEST_F(BillScreensTest, DISABLED_BillListStatusesForReview) {
  repo->setCached(billsOfEveryStatus("s1", "s2", "s3", "s4"));
  Bill draft = screenBill("draft1", now());
  draft.status = "draft";
  draft.invoiceNumber.reset();
  repo->drafts = {draft};
  const auto make = [&] { return std::unique_ptr<QWidget>(new BillingScreen(*container)); };
  // Waits for the overdue bill, the oldest of the four, so a picture is not taken of a list that
  // is still empty.
  const auto settle = [](QWidget& s) {
    test::waitUntil([&] { return static_cast<BillingScreen&>(s).rowFor("s4") != nullptr; });
  };
  test::shootForReview("bill_list_statuses", make, settle);
  ThemeController::instance().setMode(AppThemeMode::dark);
  applyAppLanguage(QLocale(QLocale::Hindi));
  std::unique_ptr<QWidget> screen = make();
  screen->show();
  for (const QSize& size : test::reviewSizes()) {
    screen->resize(size);
    settle(*screen);
    test::runEventsFor(150);
    screen->grab().save(QStringLiteral("%1/bill_list_statuses_hi_dark_%2x%3.png")
                            .arg(test::screenshotFolder())
                            .arg(size.width())
                            .arg(size.height()));
  }
  // The screen goes first, and then the theme and language are set back for the tests that follow.
  screen.reset();
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// The receipt keeps its printed look in the dark theme, also under a page that paints its own
// background (as the page layouts do): drawn there, it is the same picture as in the light theme.
TEST_F(BillScreensTest, TheReceiptCardKeepsItsLightLookInTheDarkTheme) {
  BillReceiptData data;
  data.bill = screenBill("t1", now());
  data.profile = screenProfile();
  // Draws the card on a throwaway page and returns its pixels. Both calls use the same size and
  // data, so any difference must come from the mode, the palette or the page's style sheet.
  const auto draw = [&](AppThemeMode mode, const QString& pageSheet) {
    ThemeController::instance().setMode(mode);
    QWidget page;
    page.setStyleSheet(pageSheet);
    auto* layout = new QVBoxLayout(&page);
    auto* card = new BillReceiptCard(data, {}, nullptr, &page);
    layout->addWidget(card);
    page.resize(720, card->sizeHint().height() + 40);
    page.show();
    QCoreApplication::processEvents();
    // Without the rounded corners, where the page shows through.
    return card->grab().toImage().copy(card->rect().adjusted(14, 14, -14, -14));
  };
  const QImage light = draw(AppThemeMode::light, QString());
  // The palette belongs to the whole application, so it is saved here and put back before the
  // comparison.
  const QPalette before = QApplication::palette();
  QApplication::setPalette(AppTheme::buildPalette(AppColorScheme::forBrightness(AppBrightness::dark)));
  // A style sheet without a selector also reaches the page's children. The card has to hold its
  // own background against that dark colour.
  const QImage dark = draw(AppThemeMode::dark, QStringLiteral("background:#0F172A;"));
  QApplication::setPalette(before);
  ThemeController::instance().setMode(AppThemeMode::light);
  // QImage compares the pixels themselves, so a single one in a different colour fails the test.
  EXPECT_EQ(light, dark);
}

// The names as long as their forms take: the business's 120 characters, its owner's and the
// customer's 100.
class LongNameBillScreensTest : public BillScreensTest {
 protected:
  // GoogleTest runs the constructor before SetUp, and SetUp copies the profile into the container.
  // Changing the names later would not reach the screens.
  LongNameBillScreensTest() {
    profile.businessName = test::longName("Shree Ganesh General Provision Store");
    profile.ownerName = test::longName("Ramchandra Vishwanath Deshpande", 100);
  }
  Bill longNameBill() const {
    Bill bill = screenBill("b1", now().addMicroseconds(-3600'000'000LL));
    bill.customerName = test::longName("Venkatanarasimha Raju Pedapati", 100);
    bill.notes = "Deliver before noon";
    return bill;
  }
};

// The bill details, and the preview that shows the same receipt, with those names at 1280 and 800
// wide, in English and Hindi: nothing stands past the window or the receipt, nothing scrolls
// sideways; the names wrap between words, and the signature and the sales person, one line each,
// are scaled or cut with "…" and stay inside it.
TEST_F(LongNameBillScreensTest, TheDetailsStayInsideTheWindow) {
  // The same long names are supplied twice: the details screen opens the finalized bill b1, the
  // preview the draft d1.
  repo->stored = {longNameBill()};
  Bill draft = longNameBill();
  draft.billId = "d1";
  draft.status = "draft";
  draft.invoiceNumber.reset();
  repo->drafts = {draft};
  // Holds functions rather than widgets, so that each language gets screens built after the
  // switch.
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> screens = {
      {"details", [&] { return new BillDetailsScreen(*container, "b1"); }},
      {"preview", [&] { return new BillPreviewScreen(*container, "d1"); }},
  };
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Hindi)}) {
    SCOPED_TRACE(locale.name().toStdString());
    applyAppLanguage(locale);
    for (const auto& [which, make] : screens) {
      SCOPED_TRACE(which);
      std::unique_ptr<QWidget> screen(show(make()));
      // Looks the receipt up again on each use, because a screen may build a new one when its data
      // arrives.
      const auto card = [&] { return screen->findChild<BillReceiptCard*>(); };
      ASSERT_TRUE(test::waitUntil([&] { return card() != nullptr; }));
      for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        screen->resize(size);
        // Collects what stands past the window and what stands past the receipt, since a text can
        // leave the receipt and still be inside the window.
        const auto outside = [&] {
          QStringList out = test::pastTheEdge(screen.get());
          if (BillReceiptCard* receipt = card()) out << test::pastTheEdge(receipt);
          return out;
        };
        // The layout settles over several events after a resize, so the check waits up to five
        // seconds. If it fails, the message names what is still outside.
        EXPECT_TRUE(test::waitUntil([&] { return outside().isEmpty(); }, 5000)) << outside().join(", ").toStdString();
        ASSERT_NE(card(), nullptr);
        for (const char* name : {"receiptBusinessName", "receiptCustomer"}) {
          auto* label = card()->findChild<QLabel*>(name);
          ASSERT_NE(label, nullptr) << name;
          // The label must hold the full name, 100 or 120 characters, so that wrapping does the
          // work and nothing was cut beforehand. The string_view is needed because comparing two
          // char pointers would compare addresses.
          EXPECT_EQ(label->text().size(), std::string_view(name) == "receiptCustomer" ? 100 : 120) << name;
          EXPECT_TRUE(label->wordWrap()) << name;
        }
        for (const char* name : {"receiptSignatureName", "receiptSalesPerson"}) {
          auto* line = card()->findChild<FittedTextLabel*>(name);
          ASSERT_NE(line, nullptr) << name;
          // The label's text stays the full name; what is really painted is read through drawnText
          // and may be shorter.
          EXPECT_EQ(line->text(), profile.ownerName) << name;
          EXPECT_TRUE(line->drawnText() == line->text() || line->drawnText().endsWith(QChar(0x2026)))
              << line->drawnText().toStdString();
          // The label may paint smaller than its font says, so the width is measured at the size
          // drawn. One pixel is allowed for rounding.
          QFont drawn = line->font();
          drawn.setPixelSize(line->drawnPixelSize());
          EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(line->drawnText()), line->contentsRect().width() + 1) << name;
        }
      }
    }
  }
  applyAppLanguage(QLocale(QLocale::English));
}

// For review: the details with the longest names, in light, dark and Hindi, 1280 and 800 wide.
TEST_F(LongNameBillScreensTest, DISABLED_LongNameDetailsForReview) {
  repo->stored = {longNameBill()};
  // Builds a new screen for each look and size, so no picture carries over the layout of the one
  // before.
  test::forEachReviewLook([&](const test::ReviewLook& look, const QSize& size) {
    BillDetailsScreen screen(*container, "b1");
    screen.resize(size);
    screen.show();
    test::waitUntil([&] { return screen.receiptCard() != nullptr; });
    test::runEventsFor(150);
    const QString name = test::reviewShotName("bill_details_long_names", look, size);
    screen.grab().save(QStringLiteral("%1/%2.png").arg(test::screenshotFolder(), name));
    // The whole receipt, below the fold too.
    screen.receiptCard()->grab().save(QStringLiteral("%1/%2_receipt.png").arg(test::screenshotFolder(), name));
  });
}

TEST_F(BillScreensTest, DetailsDeleteTimerAndActionResults) {
  // The virtual clock starts at the real time, and is both installed as the override and given to
  // the screen. The bill's age and the screen's timer then move together when the test advances
  // it.
  VirtualClock clock(QDateTime::currentDateTimeUtc());
  ScopedClockOverride useClock(clock);
  const DateTime created = now().addMicroseconds(-29LL * 60 * 1'000'000);
  repo->stored = {screenBill("b1", created)};
  auto* screen = show(new BillDetailsScreen(*container, "b1", &clock));
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QWidget*>("billDeleteButton") != nullptr; }));
  EXPECT_TRUE(screen->deleteTimerActive());
  // The bill was 29 minutes old, so this brings it to exactly 30. The limit is inclusive: the
  // button goes just after it, and the timer then stops as well.
  clock.advance(std::chrono::seconds(60));
  QTest::qWait(20);
  EXPECT_NE(screen->findChild<QWidget*>("billDeleteButton"), nullptr);  // 1800 s: still allowed
  clock.advance(std::chrono::milliseconds(60));
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QWidget*>("billDeleteButton") == nullptr; }));
  EXPECT_FALSE(screen->deleteTimerActive());

  // A file under the managed temporary folder offers the sheet, a saved one a message.
  const QString temp = QDir(AppCacheCleanupService().managedTemporaryFolder("invoices")).filePath("a.pdf");
  EXPECT_TRUE(BillDetailsScreen::isTemporaryPath(temp));
  EXPECT_FALSE(BillDetailsScreen::isTemporaryPath(file("Tempest/ZorviKavro/Invoices/a.pdf")));
  // Sets the file the fake hands back. As it lies in the temporary folder, the finished action
  // must open a sheet over the page.
  repo->pdfFile = temp;
  auto actions = container->read(billingActionProvider);
  test::runTask(actions->generatePdf("b1"));
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen->window()) != nullptr; }));
  ModalOverlay::topOverlay(screen->window())->finish(-1);
  QCoreApplication::processEvents();

  // Share as image: a cleaned name in the managed temporary folder.
  Bill slash = screenBill("b1", created);
  slash.invoiceNumber = "ZK/2026/7";
  // A slash would split the file name into folders, so it is replaced: "ZK/2026/7" becomes
  // "ZK_2026_7".
  EXPECT_EQ(BillDetailsScreen::imageFileName(slash), "Invoice_ZK_2026_7.png");
  test::runTask(screen->shareInvoiceAsImage());
  ASSERT_EQ(share->shared.size(), 1);
  EXPECT_TRUE(share->shared[0].endsWith("|image/png|Invoice: ZK-b1"));
  // The part before the first "|" is the path that was shared.
  EXPECT_TRUE(BillDetailsScreen::isTemporaryPath(share->shared[0].section('|', 0, 0)));
}

// A running action rebuilds the details page; the PDF sheet opening over it leaves the page where
// the reader had scrolled it.
TEST_F(BillScreensTest, TheDetailsKeepTheirPlaceWhenThePdfSheetOpens) {
  Bill bill = screenBill("b1", now().addMicroseconds(-3600'000'000LL));
  // Thirteen copies join the first line. Fourteen lines make the page much taller than the 600
  // pixel window, so there is something to scroll.
  for (int i = 2; i <= 14; ++i) {
    BillItem more = bill.items.front();
    more.productId = QString("p%1").arg(i);
    bill.items.push_back(more);
  }
  repo->stored = {bill.recalculated()};
  repo->pdfFile = QDir(AppCacheCleanupService().managedTemporaryFolder("invoices")).filePath("ZorviKavro_Invoice_ZK-b1.pdf");
  auto* screen = show(new BillDetailsScreen(*container, "b1"), QSize(1280, 600));
  // A rebuild may replace the scroll area, so the bar is looked up on each call and can be null in
  // between.
  const auto bar = [&]() -> QScrollBar* {
    auto* scroll = screen->findChild<QScrollArea*>("billDetailsScroll");
    return scroll ? scroll->verticalScrollBar() : nullptr;
  };
  // Asks for more than 400 pixels of travel, so that a jump back to the top could not be mistaken
  // for staying in place.
  ASSERT_TRUE(test::waitUntil([&] { return bar() && bar()->maximum() > 400; }));
  bar()->setValue(bar()->maximum());
  const int at = bar()->value();
  test::runTask(container->read(billingActionProvider)->generatePdf("b1"));
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen->window()) != nullptr; }));
  // Leaves time for a late rebuild to move the page before the position is compared.
  QTest::qWait(50);
  EXPECT_EQ(bar()->value(), at);
  ModalOverlay::topOverlay(screen->window())->finish(-1);
  QCoreApplication::processEvents();
}

// "Thermal PDF" tapped on the details offers its file as the A4 download does; a thermal save of
// the print preview, which shares the actions, offers nothing here.
TEST_F(BillScreensTest, TheThermalPdfOfTheDetailsIsOfferedLikeTheA4) {
  repo->stored = {screenBill("b1", now().addMicroseconds(-3600'000'000LL))};
  repo->pdfFile = QDir(AppCacheCleanupService().managedTemporaryFolder("invoices"))
                      .filePath(invoicePdfFileName(repo->stored.front(), InvoicePdfKind::thermalReceipt));
  // Lets the fake report an A4 invoice as already saved. If the thermal receipt were checked under
  // the wrong kind, the screen would ask about replacing it.
  repo->a4Saved = true;
  auto* screen = show(new BillDetailsScreen(*container, "b1"));
  AppButton* thermal = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    thermal = screen->findChild<AppButton*>("billThermalPdfButton");
    return thermal && thermal->isEnabled();
  }));
  // Calls the shared actions directly, as another screen would. The details page did not ask for
  // this file, so it must not open a sheet.
  test::runTask(container->read(billingActionProvider)->saveThermalPdf("b1", true));
  QCoreApplication::processEvents();
  EXPECT_EQ(ModalOverlay::topOverlay(screen->window()), nullptr);

  // The action just run may have rebuilt the page, so the button is looked up again and awaited
  // until it can be pressed.
  ASSERT_TRUE(test::waitUntil([&] {
    thermal = screen->findChild<AppButton*>("billThermalPdfButton");
    return thermal && thermal->isEnabled();
  }));
  thermal->click();
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen->window()) != nullptr; }));
  bool offersOpen = false;
  for (QLabel* l : ModalOverlay::topOverlay(screen->window())->findChildren<QLabel*>())
    offersOpen = offersOpen || l->text() == "Open PDF";
  EXPECT_TRUE(offersOpen);
  // "Save to Device": the receipt is saved under its own name, so the saved A4 invoice is neither
  // asked about nor replaced.
  ModalOverlay::topOverlay(screen->window())->finish(1);
  // Saved at once: no "Replace existing file?" stood in the way.
  ASSERT_TRUE(test::waitUntil([&] { return repo->calls.contains("save temp"); }));
  EXPECT_TRUE(repo->calls.contains("exists thermal"));
  EXPECT_FALSE(repo->calls.contains("exists a4"));
  // Saving may leave further overlays behind, so they are closed one by one until none is on top.
  for (ModalOverlay* o = ModalOverlay::topOverlay(screen->window()); o; o = ModalOverlay::topOverlay(screen->window())) {
    o->finish(-1);
    QCoreApplication::processEvents();
  }
}

TEST_F(BillScreensTest, RecordPaymentOpensThePaymentSheetFromDetailsAndList) {
  repo->stored = {screenBill("b1", now().addMicroseconds(-3600'000'000LL))};
  auto* details = show(new BillDetailsScreen(*container, "b1"));
  ASSERT_TRUE(test::waitUntil([&] { return details->findChild<AppButton*>("billRecordPaymentButton") != nullptr; }));
  details->findChild<AppButton*>("billRecordPaymentButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(details->window()) != nullptr; }));
  auto* sheet = ModalOverlay::topOverlay(details->window())->findChild<RecordInvoicePaymentSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->amountField()->text(), "1180.00");
  // Pays 180 of the 1180 due, so a part payment is accepted as well. The sheet closing by itself
  // is the sign that the payment went through.
  sheet->amountField()->setText("180");
  sheet->submitButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(details->window()) == nullptr; }));
  EXPECT_TRUE(repo->calls.contains("pay b1"));

  // The list's row action opens the same sheet; a settled bill offers none.
  Bill unpaid = screenBill("b2", now());
  repo->setCached({unpaid});
  auto* list = show(new BillingScreen(*container));
  ASSERT_TRUE(test::waitUntil([&] { return list->rowFor("b2") != nullptr; }));
  // Runs the action by its name instead of opening the row's menu, so the test covers what the
  // action does and not how the menu looks.
  list->runRowAction(unpaid, "record_payment");
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(list->window()) != nullptr; }));
  auto* listSheet = ModalOverlay::topOverlay(list->window())->findChild<RecordInvoicePaymentSheet*>();
  ASSERT_NE(listSheet, nullptr);
  ModalOverlay::topOverlay(list->window())->finish(-1);
  QCoreApplication::processEvents();
  // The bill passed in is decisive: b3 is paid and not even in the list, and the action ends
  // without opening a sheet.
  list->runRowAction(screenBill("b3", now(), 1180, "paid"), "record_payment");
  QCoreApplication::processEvents();
  EXPECT_EQ(ModalOverlay::topOverlay(list->window()), nullptr);
}

TEST_F(BillScreensTest, PreviewRendersTheTemplatePdf) {
  Bill draft = screenBill("d1", now());
  draft.status = "draft";
  draft.invoiceNumber.reset();
  repo->drafts = {draft};
  auto* screen = show(new BillPreviewScreen(*container, "d1"));
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QWidget*>("previewPrimaryButton") != nullptr; }));
  EXPECT_EQ(screen->currentTab(), 0);
  screen->selectTab(1);
  // Rendering takes place in the background and is slower than loading data, hence the longer
  // limit of eight seconds.
  ASSERT_TRUE(test::waitUntil([&] { return screen->shownPdfPages() > 0; }, 8000));
  EXPECT_EQ(screen->shownPdfPages(), 1);
  auto* name = screen->findChild<QLabel*>("previewTemplateName");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "PDF Template: Clean Retail Invoice");
}

// Run by hand: writes the screens as PNG files into the test's folder.
TEST_F(BillScreensTest, DISABLED_Screenshots) {
  std::vector<Bill> bills;
  const QStringList statuses = {"paid", "unpaid", "partial"};
  for (int i = 0; i < 8; ++i) {
    // A day is 86,400,000,000 microseconds, so the eight bills fall on eight different days.
    Bill b = screenBill(QStringLiteral("s%1").arg(i), now().addMicroseconds(-std::int64_t(i) * 86'400'000'000LL),
                        1180, statuses[i % 3]);
    // The helper leaves a "partial" bill with nothing paid, so the amount is set here and the
    // balance worked out again.
    if (i % 3 == 2) {
      b.paidAmount = 500;
      b = b.recalculated();
    }
    if (i == 1) b.billMode = "fast_bill";
    bills.push_back(b);
  }
  // The list reads the cached bills and the details screen the stored ones, so both have to be
  // filled.
  repo->setCached(bills);
  repo->stored = bills;
  const QString out = test::screenshotFolder();
  auto* list = show(new BillingScreen(*container));
  test::waitUntil([&] { return list->rowFor("s0") != nullptr; });
  QTest::mouseClick(list->findChild<QToolButton*>("billingMetricsButton"), Qt::LeftButton);
  QTest::qWait(50);
  list->grab().save(out + "/bills_list.png");
  // Bill s1 is the unpaid one, so the page has the payment button that is pressed below.
  auto* details = show(new BillDetailsScreen(*container, "s1"));
  QTest::qWait(100);
  details->grab().save(out + "/bill_details.png");
  details->findChild<AppButton*>("billRecordPaymentButton")->click();
  QTest::qWait(100);
  details->grab().save(out + "/bill_details_payment_sheet.png");
  ModalOverlay::topOverlay(details)->finish(-1);
  Bill draft = bills[2];
  draft.status = "draft";
  draft.billId = "d9";
  draft.invoiceNumber.reset();
  repo->drafts = {draft};
  auto* preview = show(new BillPreviewScreen(*container, "d9"));
  QTest::qWait(100);
  preview->grab().save(out + "/bill_preview_details.png");
  preview->selectTab(1);
  test::waitUntil([&] { return preview->shownPdfPages() > 0; }, 8000);
  // The page view draws its pages as their images come back from rendering.
  QTest::qWait(2500);
  preview->grab().save(out + "/bill_preview_pdf.png");
}

}  // namespace
}  // namespace zk
