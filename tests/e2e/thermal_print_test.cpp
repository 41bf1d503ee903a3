// A shop prints a finalised bill's receipt on a USB printer, through the real window: the thermal
// preview sends it to the connection screen, the USB printer of a temporary device folder is
// connected, and "Print Now" writes the receipt builder's bytes into that printer's "lp0".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "features/printing/presentation/screens/printer_connection_screen.h"
#include "features/printing/presentation/screens/thermal_print_preview_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/printing/usb_lp_printer_handler.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Holds one signed-in program whose USB printer is an ordinary file in the test's temporary
// folder. SetUp only prepares the data side; the test builds the environment and window itself,
// after the bill has been stored.
class ThermalPrintEndToEndTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    QDir(path()).mkpath(QStringLiteral("dev/usb"));
    // Opening for writing creates an empty "lp0", so there is a device to find, and the bytes sent
    // to it can be read back as a file.
    QFile printer(file(QStringLiteral("dev/usb/lp0")));
    ASSERT_TRUE(printer.open(QIODevice::WriteOnly));
    // The printer's native side: the USB handler over the temporary device folder; no Bluetooth.
    auto channels = std::make_shared<printing::ChannelRegistry>();
    printing::UsbLpPrinterHandler::Options usb;
    usb.deviceFolder = file(QStringLiteral("dev/usb"));
    usb.sysfsClassFolder = file(QStringLiteral("sys"));
    auto handler = std::make_shared<printing::UsbLpPrinterHandler>(usb);
    // One handler object serves both channels, so method calls and USB events share the same
    // state.
    channels->setMethodHandler(PrinterChannelNames::usb, handler);
    channels->setStreamHandler(PrinterChannelNames::usbEvents, handler);
    std::vector<Override> overrides = test::windowOverrides(path());
    // The registry must be in the list before the program is constructed, because the list is
    // moved into it there.
    overrides.push_back(override(printerChannelRegistryProvider, channels));
    program = std::make_unique<test::ProgramInstance>(file(QStringLiteral("backend")), file(QStringLiteral("shop")),
                                                      std::move(overrides));
    program->signInOnThisDevice(QStringLiteral("u-asha"), QStringLiteral("Asha Rao"), QStringLiteral("asha@example.in"),
                                QStringLiteral("biz-asha"));
    // Sign-in comes first because the business takes its owner from program->userId.
    business = test::sampleBusiness(QStringLiteral("biz-asha"), program->userId, QStringLiteral("retailer"),
                                    QStringLiteral("Asha Stores"), QStringLiteral("Pune"));
    program->openBusiness(business);
  }

  // Takes things down in reverse order of dependence: the window was given a pointer to the
  // environment, and the environment was built from the program's container. The base class goes
  // last, once nothing here uses the folder.
  void TearDown() override {
    window.reset();
    environment.reset();
    program.reset();
    TempDirTest::TearDown();
  }

  // Stores a part-paid bill, 2 x 250 = 500 of goods with 100 paid, and returns it as finalised.
  // The item is manual and not stock-tracked, as this fixture stores no product for it. The times
  // are fixed, not read from the clock.
  Bill finaliseABill() {
    Bill bill;
    bill.billId = QStringLiteral("bill-1");
    bill.businessId = business.businessId;
    bill.createdBy = program->userId;
    bill.customerName = QStringLiteral("Ravi Kumar");
    BillItem item;
    item.productId = QStringLiteral("manual_rice");
    item.productName = QStringLiteral("Basmati Rice Premium 5kg");
    item.unit = QStringLiteral("kg");
    item.quantity = 2;
    item.sellingPrice = 250;
    item.isManualItem = true;
    item.stockTracked = false;
    item.itemSource = QStringLiteral("manual");
    bill.items = {item};
    bill.paidAmount = 100;
    bill.createdAt = DateTime::utc(2026, 3, 5, 9, 0);
    bill.updatedAt = bill.createdAt;
    return test::runTask(program->read(billingRepositoryProvider)->finalizeBill(bill.recalculated()));
  }

  // Gives an empty string while there is no router, so a polling wait can call it at any moment.
  QString location() const { return window->router() ? window->router()->currentLocation() : QString(); }

  // Looks the widget up afresh on each poll, for up to 10 seconds, by type alone when no name is
  // given. After a time-out the result is whatever the last lookup found: null, or a widget that
  // is still hidden.
  template <typename W>
  W* waitFor(const char* name = nullptr) {
    W* found = nullptr;
    test::waitUntil(
        [&] {
          found = name ? window->findChild<W*>(QString::fromLatin1(name)) : window->findChild<W*>();
          return found && found->isVisible();
        },
        10000);
    return found;
  }

  // Declared before the environment and the window, so that even without TearDown it would be
  // destroyed after them.
  std::unique_ptr<test::ProgramInstance> program;
  BusinessProfile business;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(ThermalPrintEndToEndTest, AFinalisedBillPrintsOnTheConnectedUsbPrinter) {
  const Bill bill = finaliseABill();
  ASSERT_TRUE(bill.isFinalized());

  environment = std::make_unique<ProviderAppEnvironment>(*program->container, buildAppPages(*program->container));
  window = std::make_unique<ZorviKavroApp>(environment.get());
  window->resize(1280, 800);
  window->show();
  // Start-up must have reached the dashboard before the test navigates, or its own routing could
  // replace the preview.
  ASSERT_TRUE(test::waitUntil([&] { return location() == QStringLiteral("/dashboard"); }, 20000))
      << location().toStdString();
  window->router()->go(QStringLiteral("/billing/") + bill.billId + QStringLiteral("/thermal-preview"));

  auto* print = waitFor<AppButton>("thermalPrintButton");
  ASSERT_TRUE(print);
  // With no printer connected the same button leads to the connection screen instead of printing.
  ASSERT_EQ(print->label(), QStringLiteral("Connect Printer"));
  QTest::mouseClick(print, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith(QStringLiteral("/settings/printer-connection")); }))
      << location().toStdString();

  auto* usbCard = waitFor<QWidget>("printer-connection-type-usb");
  ASSERT_TRUE(usbCard);
  QTest::mouseClick(usbCard, Qt::LeftButton);
  auto* connect = waitFor<AppButton>("printerConnectButton");
  ASSERT_TRUE(connect);
  QTest::mouseClick(connect, Qt::LeftButton);
  // The click only starts connecting, so the provider's state is what tells when it is done.
  ASSERT_TRUE(test::waitUntil([&] { return program->read(printerProvider)->state().connectedDevice.has_value(); }));
  EXPECT_EQ(program->read(printerProvider)->state().connectedDevice->address, QStringLiteral("lp0"));

  window->router()->pop();
  ASSERT_TRUE(test::waitUntil([&] { return location().endsWith(QStringLiteral("/thermal-preview")); }))
      << location().toStdString();
  // The earlier button may be gone by now, so its pointer is dropped and only a match from the
  // search below is used.
  print = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    // The bar is rebuilt on each printer state; earlier buttons may still wait for deletion.
    for (auto* button : window->findChildren<AppButton*>(QStringLiteral("thermalPrintButton"))) {
      if (button->isVisible() && button->label() == QStringLiteral("Print Now")) print = button;
    }
    return print != nullptr;
  }, 5000));
  QTest::mouseClick(print, Qt::LeftButton);

  // The printer gets exactly what the receipt builder makes of the bill.
  const QByteArray expected = test::runTask(program->read(thermalReceiptGeneratorProvider)
                                                ->buildInvoiceReceipt(bill, business, ThermalReceiptPrintSettings{}));
  QByteArray printed;
  // Rereads the whole file until it is long enough. Surplus bytes also end the wait, and then fail
  // the comparison.
  test::waitUntil(
      [&] {
        QFile lp0(file(QStringLiteral("dev/usb/lp0")));
        if (lp0.open(QIODevice::ReadOnly)) printed = lp0.readAll();
        return printed.size() >= expected.size();
      },
      10000);
  // Compared as spaced hex, so a mismatch in control bytes is readable in the failure message.
  EXPECT_EQ(printed.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

}  // namespace
}  // namespace zk
