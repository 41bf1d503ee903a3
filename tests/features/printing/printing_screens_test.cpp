/*
 * Opens the printer connection screen and the thermal print preview in real widgets, clicks them
 * by object name and checks labels, enabled states, snack bars and what reached the fake printer.
 * A test sets up the rig first, since opening a screen already makes it read the printer state,
 * then opens the window and lets queued events run before it looks at anything. Printing waits on
 * the rig's virtual clock, so a test holds or advances it to see the state in between. Two
 * disabled tests at the end save pictures for a person to look at.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "features/printing/presentation/screens/printer_connection_screen.h"
#include "features/printing/presentation/screens/thermal_print_preview_screen.h"
#include "features/printing/presentation/widgets/printing_widgets.h"
#include "features/printing/printer_rig.h"
#include "features/printing/receipt_fixtures.h"
#include "support/screenshots.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace zk {
namespace {

// Looks among the descendants of root, not at root itself, and gives null when none has that
// object name and type. Hidden widgets are found too. With several matches one is returned, so use
// findChildren where all matter.
template <typename W = QWidget>
W* find(QWidget* root, const char* name) {
  return root->findChild<W*>(QString::fromLatin1(name));
}

// Messages of bars that still exist are included, also those from earlier clicks, which lets a
// test count how often a message came up.
QStringList snackMessages(QWidget* window) {
  QStringList out;
  for (SnackBar* bar : window->findChildren<SnackBar*>()) out << bar->message();
  return out;
}

// Labels hidden inside root are skipped, so texts of a state that is not showing do not count.
// Visibility is judged relative to root, whether or not its window is on screen.
QStringList labelTexts(QWidget* root) {
  QStringList out;
  for (QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root)) out << label->text();
  return out;
}

// Runs what is queued, including the deletion of the widgets a rebuild replaced.
void settle() {
  // One event can queue another, for example a finished call that triggers a rebuild, hence
  // several rounds. Without a running event loop processEvents does not carry out deferred
  // deletes, so they are sent explicitly; otherwise find could return a widget that was already
  // replaced.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The window owns the screen, and screen_ is a plain pointer into it. As window_ is declared after
// rig_, the screen is destroyed before the printer it uses.
class PrinterConnectionScreenTest : public ::testing::Test {
 protected:
  PrinterConnectionScreen& open() {
    // The fields of the rig have to be set before open(), because showing the screen may start a
    // scan right away.
    rig_.start();
    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 800);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    screen_ = new PrinterConnectionScreen(rig_.notifier, window_.get());
    layout->addWidget(screen_);
    window_->show();
    settle();
    return *screen_;
  }

  void click(const char* name) {
    // The widget is looked up for each click, since a rebuild may have replaced the one found
    // before.
    auto* widget = find(screen_, name);
    // A fatal assertion returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_TRUE(widget) << name;
    QTest::mouseClick(widget, Qt::LeftButton);
    settle();
  }

  test::PrinterRig rig_;
  std::unique_ptr<QWidget> window_;
  PrinterConnectionScreen* screen_ = nullptr;
};

TEST_F(PrinterConnectionScreenTest, OpeningWithBluetoothOnScans) {
  rig_.paired = {test::bluetoothDevice("AA", "POS-58")};
  open();
  // One call means that opening the screen scans by itself and does so once.
  EXPECT_EQ(rig_.bluetooth->count(QStringLiteral("getPairedDevices")), 1);
  auto* row = find(screen_, "printerRow");
  ASSERT_TRUE(row);
  EXPECT_TRUE(labelTexts(row).contains(QStringLiteral("POS-58")));
  EXPECT_TRUE(labelTexts(row).contains(QStringLiteral("Paired")));
  EXPECT_EQ(find<QLabel>(screen_, "printerKindStatus")->text(), QStringLiteral("Active and ready to scan"));
}

TEST_F(PrinterConnectionScreenTest, WithBluetoothOffNothingIsScanned) {
  // This has to come before open(), as the screen reads the status while opening.
  rig_.bluetoothOn = false;
  open();
  EXPECT_EQ(find<QLabel>(screen_, "printerKindStatus")->text(), QStringLiteral("Bluetooth is turned off"));
  EXPECT_TRUE(find(screen_, "printerTurnOnButton"));
  EXPECT_TRUE(labelTexts(find(screen_, "printerListCard")).contains(QStringLiteral("Bluetooth Not Ready")));
  EXPECT_FALSE(find(screen_, "printerScanButton")->isEnabled());
  EXPECT_EQ(rig_.bluetooth->count(QStringLiteral("getPairedDevices")), 0);

  // The fake answers the request to open the settings but bluetoothOn stays false, so the screen
  // finds Bluetooth still off afterwards.
  click("printerTurnOnButton");
  EXPECT_EQ(rig_.bluetooth->count(QStringLiteral("openBluetoothSettings")), 1);
  // Still off after asking: the message shows once and is cleared.
  EXPECT_TRUE(snackMessages(window_.get()).contains(QStringLiteral("Turn on Bluetooth in system settings, then tap Scan Again.")));
  // The message leaves the state once it has been shown; if it stayed, a later rebuild could show
  // it again.
  EXPECT_FALSE(rig_.state().errorMessage);
}

// A computer without a Bluetooth adapter: the card says so instead of "Working now", and the guide
// speaks of this computer, not of a phone.
TEST_F(PrinterConnectionScreenTest, WithoutBluetoothTheCardsSayWhatThisComputerOffers) {
  rig_.bluetoothSupported = false;
  open();
  EXPECT_EQ(find<QLabel>(screen_, "printer-connection-caption-bluetooth")->text(), QStringLiteral("Not available here"));
  EXPECT_EQ(find<QLabel>(screen_, "printerKindStatus")->text(), QStringLiteral("Bluetooth is not available on this device"));
  EXPECT_TRUE(labelTexts(find(screen_, "printerListCard"))
                  .contains(QStringLiteral("This computer has no Bluetooth adapter. Use a USB printer, or add a "
                                           "Bluetooth adapter and open this screen again.")));
  // Changing to USB replaces the Bluetooth texts, so the loop reads the wording that a user
  // without an adapter is led to.
  click("printer-connection-type-usb");
  for (const QString& text : labelTexts(screen_)) {
    EXPECT_FALSE(text.contains(QStringLiteral("Android")) || text.contains(QStringLiteral("OTG"))) << text.toStdString();
  }
}

TEST_F(PrinterConnectionScreenTest, TheWifiCardOnlyTellsItIsComing) {
  open();
  click("printer-connection-type-wifi");
  EXPECT_TRUE(snackMessages(window_.get()).contains(QStringLiteral("Wi-Fi support will be added later.")));
  // The tap gives a message but must not change the active type, or the screen would switch to a
  // kind it cannot print with.
  EXPECT_EQ(rig_.state().connectionType, PrinterConnectionType::bluetooth);
  click("printer-connection-type-bluetooth");
  EXPECT_EQ(rig_.state().connectionType, PrinterConnectionType::bluetooth);
  click("printer-connection-type-usb");
  EXPECT_EQ(rig_.state().connectionType, PrinterConnectionType::usb);
  EXPECT_EQ(find<QLabel>(screen_, "printerKindStatus")->text(), QStringLiteral("Ready to detect connected USB thermal printers"));
  EXPECT_EQ(find<AppButton>(screen_, "printerScanButton")->label(), QStringLiteral("Refresh USB"));
}

TEST_F(PrinterConnectionScreenTest, AScanInProgressDisablesItsButton) {
  // The hold has to be in place before open(), whose scan then stays pending until the release
  // below.
  rig_.bluetooth->hold(QStringLiteral("getPairedDevices"));
  open();
  auto* scan = find<AppButton>(screen_, "printerScanButton");
  EXPECT_EQ(scan->label(), QStringLiteral("Scanning..."));
  EXPECT_FALSE(scan->isEnabled());
  EXPECT_TRUE(labelTexts(find(screen_, "printerListCard")).contains(QStringLiteral("Searching for nearby Bluetooth printers...")));
  rig_.bluetooth->release(QStringLiteral("getPairedDevices"));
  settle();
  // The button is looked up again rather than read through scan, which may point to a widget that
  // a rebuild deleted.
  EXPECT_EQ(find<AppButton>(screen_, "printerScanButton")->label(), QStringLiteral("Scan Again"));
  EXPECT_TRUE(labelTexts(find(screen_, "printerListCard")).contains(QStringLiteral("No Printers Found")));
}

TEST_F(PrinterConnectionScreenTest, ConnectTestPrintAndDisconnect) {
  rig_.paired = {test::bluetoothDevice("AA", "POS-58"), test::bluetoothDevice("BB", "Kitchen")};
  open();
  EXPECT_FALSE(find(screen_, "printerTestPrintButton")->isEnabled());
  // Holding the native call freezes the screen between the tap and the answer, so the state in
  // between can be checked.
  rig_.bluetooth->hold(QStringLiteral("connect"));
  // Both rows have a button with this name. The one found belongs to POS-58, as the connected name
  // below confirms.
  QTest::mouseClick(find(screen_, "printerConnectButton"), Qt::LeftButton);
  settle();
  // While one connection is under way both buttons are disabled, so a second connect cannot be
  // started alongside it.
  for (AppButton* b : screen_->findChildren<AppButton*>(QStringLiteral("printerConnectButton"))) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(find<AppButton>(screen_, "printerConnectButton")->isLoading());
  rig_.bluetooth->release(QStringLiteral("connect"));
  settle();
  EXPECT_TRUE(find(screen_, "printerConnectedBadge"));
  EXPECT_EQ(find<QLabel>(screen_, "printerConnectedName")->text(), QStringLiteral("POS-58"));

  click("printerTestPrintButton");
  EXPECT_EQ(find<AppButton>(screen_, "printerTestPrintButton")->label(), QStringLiteral("Printing..."));
  // The Bluetooth transport pauses 60 ms after each slice of up to 384 bytes. 2000 ms therefore
  // leave room for 33 slices, and until the clock moves the button keeps its "Printing..." label.
  rig_.clock.advance(2000ms);
  settle();
  EXPECT_TRUE(snackMessages(window_.get()).contains(QStringLiteral("Test receipt sent to POS-58.")));

  click("printerDisconnectButton");
  EXPECT_FALSE(rig_.state().connectedDevice);
  EXPECT_FALSE(find(screen_, "printerConnectedBadge"));
}

TEST_F(PrinterConnectionScreenTest, AnErrorIsShownOnceEachTimeItArises) {
  open();
  // Only the disconnect is made to fail, so the connect below still succeeds.
  rig_.bluetooth->failures.emplace(QStringLiteral("disconnect"), PlatformException(QStringLiteral("X")));
  rig_.run(rig_.notifier->connect(BluetoothPrinterDevice(QStringLiteral("AA"), QStringLiteral("A"))));
  for (int i = 0; i < 2; ++i) {
    click("printerDisconnectButton");
    // Earlier bars are still in the window, so the count is 1 after the first click and 2 after
    // the second. A repeated error must be shown again even though its text is the same.
    EXPECT_EQ(snackMessages(window_.get()).count(QStringLiteral("Could not disconnect Bluetooth printer.")), i + 1);
    EXPECT_FALSE(rig_.state().errorMessage);
  }
}

TEST_F(PrinterConnectionScreenTest, TheGuideSheetFollowsTheActiveType) {
  open();
  click("printerGuideButton");
  ASSERT_TRUE(screen_->guideSheet());
  // The sheet is searched on its own, so texts of the screen behind it cannot satisfy the checks.
  auto* sheet = screen_->guideSheet();
  EXPECT_EQ(find<QLabel>(sheet, "printerGuideTitle")->text(), QStringLiteral("How Bluetooth printing works"));
  EXPECT_TRUE(labelTexts(sheet).contains(
      QStringLiteral("The thermal preview sends ESC/POS receipt data to the connected Bluetooth printer.")));
  QTest::mouseClick(find(sheet, "printerGuideGotIt"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(screen_->guideSheet());
}

// ---- the thermal print preview ------------------------------------------------

class FakePdfActions : public ThermalPdfActions {
 public:
  ThermalPdfActionState actionState() const override { return state; }
  // One listener is kept at a time, and a new watch replaces it. Ending the subscription clears
  // it, so setState does not call into a screen that has gone.
  Subscription watch(std::function<void(const ThermalPdfActionState&)> onChange) override {
    listener = std::move(onChange);
    return Subscription([this] { listener = nullptr; });
  }
  QCoro::Task<void> saveThermalPdf(QString, ThermalPdfSettings settings) override {
    // The settings are recorded for the test, and the screen learns of the new file through the
    // state change alone. exists and currentFor are left as they were.
    saved = settings;
    setState([&](ThermalPdfActionState& s) { s.generatedFilePath = QStringLiteral("/tmp/INV-1.pdf"); });
    co_return;
  }
  QCoro::Task<bool> checkPdfExists(QString) override {
    const bool answer = exists;
    co_return answer;
  }
  QCoro::Task<bool> isThermalPdfCurrent(QString, ThermalPdfSettings settings) override {
    // With no currentFor the PDF is never current. Otherwise every setting the comparison covers
    // must match, so a changed density is enough to make it outdated.
    const bool answer = currentFor && *currentFor == settings;
    co_return answer;
  }
  // The state is changed before the listener is told, so a listener that asks actionState() sees
  // the same values it was handed.
  void setState(const std::function<void(ThermalPdfActionState&)>& change) {
    change(state);
    if (listener) listener(state);
  }

  ThermalPdfActionState state;
  std::function<void(const ThermalPdfActionState&)> listener;
  bool exists = false;
  std::optional<ThermalPdfSettings> currentFor;
  std::optional<ThermalPdfSettings> saved;
};

// One item, 2 x 50, gives the total of 100.00 that the preview tests expect. The time is fixed in
// UTC: 09:00 is 14:30 in the Asia/Kolkata zone that the tests set.
Bill previewBill() {
  Bill bill;
  bill.billId = QStringLiteral("b1");
  bill.businessId = QStringLiteral("biz");
  bill.createdBy = QStringLiteral("u1");
  bill.invoiceNumber = QStringLiteral("INV-1");
  BillItem item;
  item.productId = QStringLiteral("p1");
  item.productName = QStringLiteral("Basmati Rice Premium 5kg");
  item.unit = QStringLiteral("kg");
  item.quantity = 2;
  item.sellingPrice = 50;
  bill.items = {item};
  bill.createdAt = DateTime::utc(2026, 3, 5, 9, 0);
  bill.updatedAt = bill.createdAt;
  return bill;
}

// What the preview screen is given: the printer, the bill and the business it shows, and the PDF actions.
ThermalPrintPreviewScreen::Dependencies previewDependencies(std::shared_ptr<PrinterNotifier> printer, std::optional<Bill> bill,
                                                            std::optional<BusinessProfile> business,
                                                            std::shared_ptr<ThermalPdfActions> pdf) {
  ThermalPrintPreviewScreen::Dependencies deps;
  deps.billId = QStringLiteral("b1");
  deps.printer = std::move(printer);
  // The callback holds its own copy of the bill, so it can be called after this function has
  // returned. An empty optional stands for an invoice that was not found.
  deps.loadBill = [bill]() -> QCoro::Task<std::optional<Bill>> {
    std::optional<Bill> answer = bill;
    co_return answer;
  };
  deps.loadBusiness = [business]() -> QCoro::Task<std::optional<BusinessProfile>> {
    std::optional<BusinessProfile> answer = business;
    co_return answer;
  };
  deps.pdf = std::move(pdf);
  return deps;
}

class ThermalPreviewScreenTest : public ::testing::Test {
 protected:
  ThermalPrintPreviewScreen& open(std::optional<Bill> bill = previewBill()) {
    // A notifier that is already running is kept, so a test can store settings or connect a
    // printer before opening, and a second open() finds the paper size chosen earlier.
    if (!rig_.notifier) rig_.start();
    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 800);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ThermalPrintPreviewScreen::Dependencies deps = previewDependencies(rig_.notifier, bill, business_, pdf_);
    // Navigation is only recorded, so a test can check the location without a router.
    deps.pushWithSource = [this](const QString& location) { pushed_ << location; };
    screen_ = new ThermalPrintPreviewScreen(std::move(deps), window_.get());
    layout->addWidget(screen_);
    window_->show();
    settle();
    return *screen_;
  }

  // The root is passed in because some buttons belong to the settings dialog and others to the
  // screen.
  void click(QWidget* root, const char* name) {
    auto* widget = find(root, name);
    ASSERT_TRUE(widget) << name;
    QTest::mouseClick(widget, Qt::LeftButton);
    settle();
  }

  QString pdfLabel() { return find<AppButton>(screen_, "thermalPdfButton")->label(); }

  // Declared first so that the time zone is set before the rig and the screen exist, and restored
  // after they are gone.
  test::ScopedTimeZone zone_{"Asia/Kolkata"};
  test::PrinterRig rig_;
  std::shared_ptr<FakePdfActions> pdf_ = std::make_shared<FakePdfActions>();
  std::optional<BusinessProfile> business_;
  QStringList pushed_;
  std::unique_ptr<QWidget> window_;
  ThermalPrintPreviewScreen* screen_ = nullptr;
};

TEST_F(ThermalPreviewScreenTest, AMissingBillSaysSo) {
  open(std::nullopt);
  auto* error = screen_->findChild<AppErrorView*>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->messageLabel()->text(), QStringLiteral("Invoice not found."));
}

TEST_F(ThermalPreviewScreenTest, TheReceiptPreviewFollowsTheSettings) {
  open();
  auto* paper = find(screen_, "thermal-receipt-paper");
  ASSERT_TRUE(paper);
  // 280 pixels stand for the 58mm paper that is chosen by default; the wider roll below is drawn
  // 350 pixels wide.
  EXPECT_EQ(paper->width(), 280);
  // The receipt pieces give their text as a property instead of being labels. The key must exist,
  // because the result of find is used without a check.
  const auto textOf = [&](const char* key) { return find(screen_, key)->property("receiptText").toString(); };
  EXPECT_EQ(textOf("thermal-summary-label"), QStringLiteral("Sub Total"));
  EXPECT_EQ(textOf("thermal-summary-value"), QStringLiteral("Rs. 100.00"));
  EXPECT_EQ(textOf("thermal-table-currency"), QStringLiteral("Amounts in Rs."));
  EXPECT_EQ(textOf("thermal-item-column"), QStringLiteral("Item"));
  // The label takes 12 characters and the amount 10, with 10 spaces between them, so the line
  // fills 32 characters and the amount ends at the right edge.
  EXPECT_EQ(textOf("thermal-total-line"), QStringLiteral("TOTAL AMOUNT          Rs. 100.00"));
  EXPECT_EQ(textOf("thermal-amount-words"), QStringLiteral("(One Hundred Rupees Only)"));
  // No business is given in this test, yet the name line still has to be there.
  EXPECT_TRUE(find(screen_, "thermal-business-name"));
  EXPECT_FALSE(find(screen_, "thermal-qr-preview"));
  EXPECT_EQ(find<QLabel>(screen_, "thermalStatusLine")->text(), QStringLiteral("No thermal printer connected"));
  EXPECT_EQ(find<QLabel>(screen_, "thermalTipText")->text(),
            QStringLiteral("Connect a Bluetooth thermal printer before using Print Now."));

  screen_->showSettingsDialog();
  settle();
  auto* dialog = screen_->settingsDialog();
  ASSERT_TRUE(dialog);
  click(dialog, "thermalPaper-80mm");
  // The paper is looked up again, since the change of size may rebuild the receipt.
  EXPECT_EQ(find(screen_, "thermal-receipt-paper")->width(), 350);
  EXPECT_EQ(screen_->printSettings().paperSize, QStringLiteral("80mm"));
  // Every change is saved at once.
  rig_.clock.advance(0ms);
  settle();
  // Loading through the notifier shows that the choice went to the store and is not just held by
  // the screen.
  EXPECT_EQ(blockingWait(rig_.notifier->loadPrintSettings()).paperSize, QStringLiteral("80mm"));
}

// The columns of a widget's own painting that hold ink (dark pixels), first and last.
std::pair<int, int> inkColumns(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  // The starting values lie outside the image on opposite sides, so the first dark pixel replaces
  // both. A widget without ink gives its width and -1.
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// The words and the header come out on the lines the printer prints them on, broken between
// words, and each line stays on the paper.
TEST_F(ThermalPreviewScreenTest, TheWordsAndTheHeaderBreakWhereThePrinterBreaksThem) {
  // On the narrow paper the first line of 945.60 has 41 characters and fits. For 563.33 the line
  // has 36, and "Thirty" would bring it to 43, so that word moves down. The zero price checks that
  // no paise part is added.
  const struct {
    double price;
    bool wide;
    QStringList lines;
  } cases[] = {
      {563.33, false, {"(Five Hundred Sixty Three Rupees and", "Thirty Three Paise Only)"}},
      {945.60, false, {"(Nine Hundred Forty Five Rupees and Sixty", "Paise Only)"}},
      {0, false, {"(Zero Rupees Only)"}},
      // The paper chosen is kept, so the wide cases come last.
      {945.60, true, {"(Nine Hundred Forty Five Rupees and Sixty Paise Only)"}},
      {78999.99, true, {"(Seventy Eight Thousand Nine Hundred Ninety Nine Rupees and", "Ninety Nine Paise Only)"}},
  };
  business_ = test::longHeaderBusiness();
  // Breaks fall between words. "Maidan, Near Patna Junction" has 27 characters, and " Road," would
  // make 33, one more than the 32 of a line on this paper, so "Road," starts the next one.
  const QStringList header58{"Shree Laxmi Narayan General", "Provision Store", "Shop No 4, Opposite Gandhi",
                             "Maidan, Near Patna Junction", "Road, Patna, Bihar - 800001", "Phone: 9876543210"};
  const QStringList header80{"Shree Laxmi Narayan General Provision Store", "Shop No 4, Opposite Gandhi Maidan, Near Patna",
                             "Junction Road, Patna, Bihar - 800001", "Phone: 9876543210"};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.price).arg(c.wide ? "80mm" : "58mm").toStdString());
    Bill bill = previewBill();
    bill.items[0].quantity = 1;
    bill.items[0].sellingPrice = c.price;
    // The expected words are written for the bare price. This stops the test if rounding or tax
    // made the total differ from it.
    ASSERT_DOUBLE_EQ(bill.recalculated().grandTotal, c.price);
    open(bill);
    // The narrow cases need no choice, as the rig starts with 58mm and nothing has been saved yet.
    if (c.wide) {
      screen_->showSettingsDialog();
      settle();
      click(screen_->settingsDialog(), "thermalPaper-80mm");
    }
    auto* words = find(screen_, "thermal-amount-words");
    ASSERT_TRUE(words);
    EXPECT_EQ(words->property("receiptText").toString().toStdString(), c.lines.join(QLatin1Char('\n')).toStdString());
    // The property tells which text was meant, the ink where it was really painted. One free
    // column on each side shows that no line was cut off at the edge.
    const auto [first, last] = inkColumns(words);
    EXPECT_GT(first, 0);
    EXPECT_LT(last, words->width() - 1);
    // The header is collected in two steps, the lines inside the business name first and then the
    // others, because the expected lists run from top to bottom.
    QStringList header;
    QList<QWidget*> headerLines = find(screen_, "thermal-business-name")->findChildren<QWidget*>();
    headerLines += screen_->findChildren<QWidget*>(QStringLiteral("thermal-header-line"));
    for (QWidget* line : headerLines) header << line->property("receiptText").toString();
    EXPECT_EQ(header, c.wide ? header80 : header58);
    // The old screen goes before the next one is built, so two screens never follow the same
    // printer. screen_ dangles until open() sets it again.
    window_.reset();
  }
}

TEST_F(ThermalPreviewScreenTest, CopiesStayBetweenOneAndTen) {
  open();
  screen_->showSettingsDialog();
  settle();
  auto* dialog = screen_->settingsDialog();
  EXPECT_FALSE(find(dialog, "thermalCopiesMinus")->isEnabled());
  // Copies start at 1, so nine clicks reach the limit of 10, where the plus button has to be
  // disabled.
  for (int i = 0; i < 9; ++i) click(dialog, "thermalCopiesPlus");
  EXPECT_EQ(screen_->printSettings().copies, 10);
  EXPECT_FALSE(find(dialog, "thermalCopiesPlus")->isEnabled());
  EXPECT_TRUE(find(dialog, "thermalCopiesMinus")->isEnabled());
  EXPECT_EQ(find<QLabel>(dialog, "thermalCopiesValue")->text(), QStringLiteral("10"));
}

TEST_F(ThermalPreviewScreenTest, AChoiceMadeBeforeTheStoredSettingsLoadWins) {
  // Stored before start(), so the settings are already there when the notifier and the screen ask
  // for them.
  rig_.store(LocalStorageKeys::thermalPrinterSettings, R"({"paperSize":"80mm","density":"Light"})");
  rig_.start();
  window_.reset();
  // The stored settings are read after the screen is built: a change right away comes first.
  ThermalPrintPreviewScreen::Dependencies deps;
  deps.billId = QStringLiteral("b1");
  deps.printer = rig_.notifier;
  deps.loadBill = []() -> QCoro::Task<std::optional<Bill>> {
    std::optional<Bill> bill = previewBill();
    co_return bill;
  };
  auto screen = std::make_unique<ThermalPrintPreviewScreen>(std::move(deps));
  screen->resize(1280, 800);
  screen->showSettingsDialog();
  // No events have been run between building the screen and this click, so the choice is made
  // while the stored settings are still to be applied.
  QTest::mouseClick(find(screen->settingsDialog(), "thermalDensity-Dark"), Qt::LeftButton);
  settle();
  EXPECT_EQ(screen->printSettings().density, QStringLiteral("Dark"));
  // The stored settings are left out as a whole, not merged: the stored 80mm is not taken over
  // although only the density was changed.
  EXPECT_EQ(screen->printSettings().paperSize, QStringLiteral("58mm"));

  // Without a change the stored ones are applied.
  auto second = std::make_unique<ThermalPrintPreviewScreen>(ThermalPrintPreviewScreen::Dependencies{
      QStringLiteral("b1"), rig_.notifier, []() -> QCoro::Task<std::optional<Bill>> {
        std::optional<Bill> bill = previewBill();
        co_return bill;
      }, {}, nullptr, nullptr, {}});
  settle();
  EXPECT_EQ(second->printSettings().paperSize, QStringLiteral("58mm"));  // the first screen saved its choice
  EXPECT_EQ(second->printSettings().density, QStringLiteral("Dark"));
}

TEST_F(ThermalPreviewScreenTest, ThePdfButtonTracksTheSavedFile) {
  pdf_->exists = true;
  // Default settings match those the screen starts with, so the existing PDF counts as current and
  // can be opened directly.
  pdf_->currentFor = ThermalPdfSettings{};
  open();
  EXPECT_EQ(pdfLabel(), QStringLiteral("Open PDF"));
  screen_->showSettingsDialog();
  settle();
  click(screen_->settingsDialog(), "thermalDensity-Dark");
  EXPECT_EQ(pdfLabel(), QStringLiteral("Update PDF"));
  click(screen_->settingsDialog(), "thermalDensity-Medium");
  // Medium is the starting value again, but the label stays: going back in the open dialog does
  // not repeat the check of the file. That happens when the dialog is applied and closed.
  EXPECT_EQ(pdfLabel(), QStringLiteral("Update PDF"));
  click(screen_->settingsDialog(), "thermalApplyClose");
  EXPECT_EQ(pdfLabel(), QStringLiteral("Open PDF"));
  EXPECT_FALSE(screen_->settingsDialog());

  // The fields are changed without setState, so the screen does not hear of it. Opening and
  // closing the dialog makes it ask again.
  pdf_->exists = false;
  pdf_->currentFor.reset();
  screen_->showSettingsDialog();
  settle();
  click(screen_->settingsDialog(), "thermalApplyClose");
  EXPECT_EQ(pdfLabel(), QStringLiteral("Save as PDF"));
  click(screen_, "thermalPdfButton");
  ASSERT_TRUE(pdf_->saved);
  // exists is still false here. The button changes because the save reported a file path in the
  // action state.
  EXPECT_EQ(pdfLabel(), QStringLiteral("Open PDF"));

  // A PDF action under way also blocks printing, so the two cannot run at the same time.
  pdf_->setState([](ThermalPdfActionState& s) {
    s.isBusy = true;
    s.isSavingThermalPdf = true;
  });
  settle();
  EXPECT_EQ(pdfLabel(), QStringLiteral("Saving..."));
  EXPECT_FALSE(find(screen_, "thermalPrintButton")->isEnabled());
  pdf_->setState([](ThermalPdfActionState& s) {
    s.isBusy = false;
    s.errorMessage = QStringLiteral("Invoice PDF was saved, but could not be opened.");
  });
  settle();
  EXPECT_TRUE(snackMessages(window_.get()).contains(QStringLiteral("Invoice PDF was saved, but could not be opened.")));
}

TEST_F(ThermalPreviewScreenTest, PrintingGoesToTheConnectedPrinter) {
  open();
  EXPECT_EQ(find<AppButton>(screen_, "thermalPrintButton")->label(), QStringLiteral("Connect Printer"));
  // Without a printer the same button leads to the connection screen instead of printing.
  click(screen_, "thermalPrintButton");
  EXPECT_EQ(pushed_, QStringList{QStringLiteral("/settings/printer-connection")});

  // The empty name makes the screen fall back to "Unknown Bluetooth Printer", also in the message
  // at the end.
  rig_.run(rig_.notifier->connect(BluetoothPrinterDevice(QStringLiteral("AA"), QString())));
  settle();
  EXPECT_EQ(find<AppButton>(screen_, "thermalPrintButton")->label(), QStringLiteral("Print Now"));
  EXPECT_EQ(find<QLabel>(screen_, "thermalStatusLine")->text(),
            QStringLiteral("Printer: Unknown Bluetooth Printer | Paper: 58mm"));
  // The hold keeps the first slice unanswered, so both buttons can be seen disabled while the
  // receipt is under way.
  rig_.bluetooth->hold(QStringLiteral("writeData"));
  click(screen_, "thermalPrintButton");
  EXPECT_EQ(find<AppButton>(screen_, "thermalPrintButton")->label(), QStringLiteral("Printing..."));
  EXPECT_FALSE(find(screen_, "thermalPrintButton")->isEnabled());
  EXPECT_FALSE(find(screen_, "thermalPdfButton")->isEnabled());
  rig_.bluetooth->release(QStringLiteral("writeData"));
  // The release only lets the writes answer; the pauses between slices still need time. At 60 ms
  // each, 5000 ms are enough for 83 slices.
  rig_.clock.advance(5000ms);
  settle();
  EXPECT_TRUE(snackMessages(window_.get()).contains(QStringLiteral("Receipt sent to Unknown Bluetooth Printer.")));
}

TEST_F(ThermalPreviewScreenTest, WithoutDividersOnlyTheTableRuleIsDrawn) {
  open();
  screen_->showSettingsDialog();
  settle();
  auto* toggle = find<NeumorphicToggleSwitch>(screen_->settingsDialog(), "thermalShowDivider");
  ASSERT_TRUE(toggle);
  QTest::mouseClick(toggle, Qt::LeftButton);
  settle();
  EXPECT_FALSE(screen_->printSettings().showDivider);
  int dashed = 0;
  // The dashed rules are the lines made of "-" alone.
  for (QObject* child : find(screen_, "thermal-receipt-paper")->findChildren<QObject*>()) {
    const QString text = child->property("receiptText").toString();
    // Children without the property give an empty text, whose count and size are both 0, so they
    // have to be excluded first.
    if (!text.isEmpty() && text.count(QLatin1Char('-')) == text.size()) ++dashed;
  }
  // The rule that belongs to the item table is not a divider in the sense of the setting and has
  // to remain.
  EXPECT_EQ(dashed, 1);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Renders both screens (with and without a printer), the settings dialog and the guide sheet to
// the review folder (printing_*) for a person to look at.
TEST(PrintingScreensReview, DISABLED_RendersTheScreensForReview) {
  // The DISABLED_ prefix makes GoogleTest skip this test unless disabled tests are asked for, so
  // normal runs write no pictures.
  ThemeController::instance().attach(qApp);
  test::ScopedTimeZone zone("Asia/Kolkata");
  const auto shoot = [](QWidget& w, const char* name) {
    // Events run for a while before the picture is taken, so that it shows the finished layout and
    // not a state on the way there.
    test::runEventsFor(300);
    settle();
    w.grab().save(QStringLiteral("%1/printing_%2.png").arg(test::screenshotFolder(), QString::fromLatin1(name)));
  };
  test::PrinterRig rig;
  rig.paired = {test::bluetoothDevice("00:11:22:33:44:55", "POS-58"), test::bluetoothDevice("66:77:88:99:AA:BB", "Kitchen")};
  // A device without a name and not yet paired shows how the list words such an entry next to the
  // named ones.
  rig.discovered = {test::bluetoothDevice("CC:DD:EE:FF:00:11", "", false)};
  rig.start();
  {
    QWidget window;
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new PrinterConnectionScreen(rig.notifier, &window);
    layout->addWidget(screen);
    window.show();
    shoot(window, "connection_no_printer");
    // This connection outlasts the window: the notifier belongs to the rig, so the first preview
    // further down still finds the printer connected.
    rig.run(rig.notifier->connect(BluetoothPrinterDevice(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("POS-58"))));
    shoot(window, "connection_with_printer");
    screen->showGuide();
    shoot(window, "connection_guide_sheet");
  }
  BusinessProfile business;
  business.businessName = QStringLiteral("Sharma General Store");
  business.address = QStringLiteral("12 MG Road");
  business.city = QStringLiteral("Indore");
  business.state = QStringLiteral("Madhya Pradesh");
  business.pincode = QStringLiteral("452001");
  business.phone = QStringLiteral("9876543210");
  business.gstNumber = QStringLiteral("23ABCDE1234F1Z5");
  business.upiId = QStringLiteral("sharma@okaxis");
  Bill bill = previewBill();
  bill.customerName = QStringLiteral("Ravi Kumar");
  bill.customerPhone = QStringLiteral("9123456789");
  bill.billType = QStringLiteral("gst");
  bill.items[0].taxPercent = 5;
  // Copied after the tax rate was set, so the oil has 5 percent too. Before tax the items come to
  // 2 x 50 + 3 x 145.5 = 536.50, of which 200 is paid.
  BillItem oil = bill.items[0];
  oil.productName = QStringLiteral("Sunflower Oil 1L");
  oil.quantity = 3;
  oil.sellingPrice = 145.5;
  bill.items.push_back(oil);
  bill.paidAmount = 200;
  // The connected round comes first because it uses the connection made above; the second one then
  // disconnects.
  for (const bool connected : {true, false}) {
    if (!connected) rig.run(rig.notifier->disconnect());
    QWidget window;
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ThermalPrintPreviewScreen(
        previewDependencies(rig.notifier, bill, business, std::make_shared<FakePdfActions>()), &window);
    layout->addWidget(screen);
    window.show();
    shoot(window, connected ? "preview_with_printer" : "preview_no_printer");
    if (connected) {
      screen->showSettingsDialog();
      shoot(window, "preview_settings_dialog");
    }
  }
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The receipt preview of a long total and a long header on both papers, in every look and size,
// so the header and the amount in words can be seen on their lines inside the paper.
TEST(PrintingScreensReview, DISABLED_ThermalPreviewLongTotalsForReview) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  Bill bill = previewBill();
  bill.items[0].quantity = 1;
  bill.items[0].sellingPrice = 78999.99;
  const BusinessProfile business = test::longHeaderBusiness();
  for (const char* paper : {"58mm", "80mm"}) {
    // A new rig has its own temporary folder, so nothing saved for one paper reaches the other.
    test::PrinterRig rig;
    rig.start();
    ThermalReceiptPrintSettings settings;
    settings.paperSize = QString::fromLatin1(paper);
    settings.showQrCode = false;
    // Saved before a screen is built, because the screen takes its paper size from the stored
    // settings when it loads.
    rig.run(rig.notifier->savePrintSettings(settings));
    for (const bool end : {false, true}) {
      // Each paper is shot twice, at the top for the header and at the end for the words, and the
      // name keeps the two sets apart.
      test::shootForReview(QStringLiteral("printing_preview_long_total_%1_%2").arg(QString::fromLatin1(paper), end ? "end" : "top"), [&] {
        return std::unique_ptr<QWidget>(std::make_unique<ThermalPrintPreviewScreen>(
            previewDependencies(rig.notifier, bill, business, std::make_shared<FakePdfActions>())));
      }, [end](QWidget& screen) {
        // The words sit low on the strip: the scrolling middle is shown at its end.
        test::runEventsFor(100);
        // The events run before this, since a scroll bar has no useful maximum until the receipt
        // has been loaded and laid out.
        for (auto* scroll : screen.findChildren<QScrollArea*>())
          scroll->verticalScrollBar()->setValue(end ? scroll->verticalScrollBar()->maximum() : 0);
      });
    }
  }
}

}  // namespace
}  // namespace zk
