/*
 * Drives the printer notifier through start-up, scanning, connecting, switching type, printing and
 * saving settings, with fake native channels and a virtual clock in place of hardware and real
 * time. A test sets the fake devices, switches and stored keys, calls start, then runs a task and
 * checks the published state along with the calls the channels counted. Stored keys and custom
 * settings storage have to be in place before start, which restores from them. Tasks that finish
 * at once go through run, while those watched midway are held by probe and moved on by hand.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/services/local_storage_service.h"
#include "features/printing/data/services/usb_printer_service.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "features/printing/printer_rig.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace zk {
namespace {

using test::FakeNativeChannel;

using test::bluetoothDevice;
using test::usbDevice;

// The USB device id goes into the address field, the same field that identifies a Bluetooth
// printer.
PrinterDevice usbPrinter(const char* id, const char* name = "TM-T20") {
  PrinterDevice d;
  d.address = QString::fromLatin1(id);
  d.name = QString::fromLatin1(name);
  d.connectionType = PrinterConnectionType::usb;
  return d;
}

// Gives each test a fresh rig with short names for its parts. It holds a second pointer to the
// notifier, so the order of teardown matters.
class PrinterNotifierTest : public ::testing::Test {
 protected:
  // Drops the rig's share of the notifier. The fixture's own share goes next, as the member
  // declared last is destroyed first, so the notifier ends while the rig's clock and channels
  // still exist.
  void TearDown() override { rig_.notifier.reset(); }

  // May be called several times in one test, each call standing for a new launch over what is
  // stored by then. The fixture's pointer has to be renewed each time, or it would keep the
  // previous notifier.
  PrinterNotifier& start(std::shared_ptr<LocalThermalPrintSettingsStorage> settings = nullptr) {
    rig_.start(std::move(settings));
    notifier_ = rig_.notifier;
    return *notifier_;
  }
  void store(const QString& key, const char* value) { rig_.store(key, value); }
  const PrinterState& state() const { return rig_.state(); }

  template <typename T>
  T run(QCoro::Task<T> task) {
    // Advancing by zero lets work that is already due run without moving time, so this suits only
    // tasks that need no delay. The check is an EXPECT because GoogleTest's ASSERT macros cannot
    // be used in a function that returns a value.
    auto call = probe(std::move(task));
    clock_.advance(0ms);
    EXPECT_TRUE(call.isDone());
    return call.value();
  }

  // Sends the event as the native side would, as a map of type and device id. The id may be empty,
  // which the detach test relies on.
  void usbEvent(const char* type, const char* id) {
    usbEvents_->send(test::deviceMap({{QStringLiteral("type"), Value(type)}, {QStringLiteral("deviceId"), Value(id)}}));
  }

  // The rig must be declared before the references below, since members are initialised in order
  // and these bind to its fields. Setting bluetoothOn_ or paired_ therefore changes what the rig
  // itself holds.
  test::PrinterRig rig_;
  VirtualClock& clock_ = rig_.clock;
  std::shared_ptr<LocalStorageService>& storage_ = rig_.storage;
  std::shared_ptr<FakeNativeChannel>& bluetooth_ = rig_.bluetooth;
  std::shared_ptr<FakeNativeChannel>& usb_ = rig_.usb;
  std::shared_ptr<test::FakeEventChannel>& usbEvents_ = rig_.usbEvents;
  bool& bluetoothOn_ = rig_.bluetoothOn;
  bool& usbSupported_ = rig_.usbSupported;
  ValueList& paired_ = rig_.paired;
  ValueList& discovered_ = rig_.discovered;
  ValueList& usbDevices_ = rig_.usbDevices;
  std::shared_ptr<PrinterNotifier> notifier_;
};

TEST_F(PrinterNotifierTest, StartUpRestoresTheLastPrinterWithoutConnecting) {
  bluetoothOn_ = false;
  start();
  EXPECT_EQ(state().connectionType, PrinterConnectionType::bluetooth);
  EXPECT_FALSE(state().selectedDevice);
  EXPECT_TRUE(state().devices.empty());
  EXPECT_FALSE(state().isBluetoothEnabled);

  // Only an id is stored, so the restored printer gets a stand-by name. It is selected but neither
  // listed nor connected.
  store(PrinterStorageKeys::lastPrinterConnectionType, "usb");
  store(PrinterStorageKeys::lastUsbPrinterId, "7");
  start();
  EXPECT_EQ(state().connectionType, PrinterConnectionType::usb);
  ASSERT_TRUE(state().selectedDevice);
  EXPECT_EQ(state().selectedDevice->name, QStringLiteral("Last USB Printer"));
  EXPECT_EQ(state().selectedDevice->connectionType, PrinterConnectionType::usb);
  EXPECT_TRUE(state().devices.empty());
  EXPECT_TRUE(state().isUsbReady);
  EXPECT_FALSE(state().connectedDevice);

  // Wi-Fi is not restored as a type and falls back to Bluetooth. The last Bluetooth printer is
  // then listed from storage even though Bluetooth is still off, and the USB id left from before
  // plays no part.
  store(PrinterStorageKeys::lastPrinterConnectionType, "wifi");
  store(PrinterStorageKeys::lastBluetoothPrinterAddress, "AA");
  store(PrinterStorageKeys::lastBluetoothPrinterName, "POS-58");
  start();
  EXPECT_EQ(state().connectionType, PrinterConnectionType::bluetooth);
  ASSERT_EQ(state().devices.size(), 1u);
  EXPECT_EQ(state().devices[0].displayName(), QStringLiteral("POS-58"));
  EXPECT_EQ(bluetooth_->count(QStringLiteral("connect")), 0);
}

TEST(PrinterMergeTest, KeepsKnownNamesFlagsAndOrder) {
  const auto bt = [](const char* address, const char* name, bool paired = false) {
    return PrinterDevice(BluetoothPrinterDevice(QString::fromLatin1(address), QString::fromLatin1(name), paired));
  };
  std::vector<PrinterDevice> list = PrinterNotifier::mergePrinters({}, {bt("AA", "POS-58")}, PrinterConnectionType::bluetooth);
  // The same address arrives again with a blank name but now paired: the entry is updated in
  // place, taking the flag and keeping the known name.
  list = PrinterNotifier::mergePrinters(list, {bt("AA", " ", true)}, PrinterConnectionType::bluetooth);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, QStringLiteral("POS-58"));
  EXPECT_TRUE(list[0].isPaired);

  // Paired before likely receipt printers; among the unpaired, a receipt printer's name first.
  EXPECT_EQ(PrinterNotifier::mergePrinters({}, {bt("1", "alpha printer"), bt("2", "Zeta", true)},
                                           PrinterConnectionType::bluetooth)[0]
                .name,
            QStringLiteral("Zeta"));
  // Zeta is given first and still ends up second, so the result does not simply follow the input
  // order.
  EXPECT_EQ(PrinterNotifier::mergePrinters({}, {bt("2", "Zeta"), bt("1", "alpha printer")},
                                           PrinterConnectionType::bluetooth)[0]
                .name,
            QStringLiteral("alpha printer"));

  // Printers of the other kind leave at the next merge; a blank address changes nothing.
  std::vector<PrinterDevice> mixed{usbPrinter("7"), bt("zz", "b"), bt("aa", "a")};
  // Nothing valid comes in, so even the USB printer stays and the count remains three.
  EXPECT_EQ(PrinterNotifier::mergePrinters(mixed, {bt(" ", "x")}, PrinterConnectionType::bluetooth).size(), 3u);
  // The count is three again for another reason: the USB printer leaves and CC joins. The names
  // then come out as a, b, c, whatever their addresses.
  const auto merged = PrinterNotifier::mergePrinters(mixed, {bt("CC", "c")}, PrinterConnectionType::bluetooth);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].name, QStringLiteral("a"));
  EXPECT_EQ(merged[2].name, QStringLiteral("c"));
}

TEST_F(PrinterNotifierTest, TwoScansInARowMakeOne) {
  paired_ = {bluetoothDevice("AA", "POS-58")};
  discovered_ = {bluetoothDevice("AA", "", false), bluetoothDevice("BB", "Kitchen", false)};
  start();
  // Holding discovery open keeps the first scan unfinished, so the second call really overlaps it.
  bluetooth_->hold(QStringLiteral("startDiscovery"));
  auto first = probe(notifier_->scan());
  auto second = probe(notifier_->scan());
  EXPECT_TRUE(state().isScanning);
  // The paired printer is already listed while discovery is still running, so the user need not
  // wait for the whole scan.
  EXPECT_EQ(state().devices.size(), 1u);
  EXPECT_FALSE(second.isDone());
  bluetooth_->release(QStringLiteral("startDiscovery"));
  EXPECT_TRUE(first.isDone() && second.isDone());
  // One query for two calls shows that the second scan joined the first instead of starting its
  // own.
  EXPECT_EQ(bluetooth_->count(QStringLiteral("getPairedDevices")), 1);
  EXPECT_FALSE(state().isScanning);
  // AA is both paired and discovered, so three entries make two printers, and its blank discovered
  // name does not replace POS-58.
  ASSERT_EQ(state().devices.size(), 2u);
  EXPECT_EQ(state().devices[0].name, QStringLiteral("POS-58"));
  EXPECT_TRUE(state().lastScanAt);
}

TEST_F(PrinterNotifierTest, ScanningWhileNotReadySaysWhy) {
  bluetoothOn_ = false;
  start();
  run(notifier_->scan());
  EXPECT_EQ(state().errorMessage, QStringLiteral("Turn on Bluetooth before scanning printers."));
  EXPECT_FALSE(state().isScanning);
  // The refusal comes before any native call, so no paired printers are asked for.
  EXPECT_EQ(bluetooth_->count(QStringLiteral("getPairedDevices")), 0);

  // Started again with USB as the stored type, the notifier names the USB problem although
  // Bluetooth is off as well.
  store(PrinterStorageKeys::lastPrinterConnectionType, "usb");
  usbSupported_ = false;
  start();
  run(notifier_->scan());
  EXPECT_EQ(state().errorMessage, QStringLiteral("USB thermal printing is not available on this device."));
}

TEST_F(PrinterNotifierTest, ThePollDropsAPrinterWhoseBluetoothWentOff) {
  start();
  run(notifier_->connect(BluetoothPrinterDevice(QStringLiteral("BB"), QStringLiteral("Kitchen"))));
  ASSERT_TRUE(state().connectedDevice);
  EXPECT_EQ(storage_->readString(PrinterStorageKeys::lastBluetoothPrinterName), QStringLiteral("Kitchen"));
  bluetoothOn_ = false;
  // The poll comes every two seconds: at 1999 ms the loss is still unnoticed, and one more
  // millisecond brings the check that finds it.
  clock_.advance(1999ms);
  EXPECT_TRUE(state().connectedDevice);
  clock_.advance(1ms);
  EXPECT_FALSE(state().connectedDevice);
  // Bluetooth being switched off drops the printer without an error message, but the native link
  // is still closed and the printer stays listed as not connected.
  EXPECT_FALSE(state().errorMessage);
  EXPECT_FALSE(state().isBluetoothEnabled);
  EXPECT_EQ(bluetooth_->count(QStringLiteral("disconnect")), 1);
  ASSERT_EQ(state().devices.size(), 1u);
  EXPECT_FALSE(state().devices[0].isConnected);
}

TEST_F(PrinterNotifierTest, ConnectingLetsThePreviousPrinterGoFirst) {
  start();
  run(notifier_->connect(BluetoothPrinterDevice(QStringLiteral("AA"), QStringLiteral("One"))));
  run(notifier_->connect(BluetoothPrinterDevice(QStringLiteral("BB"), QStringLiteral("Two"))));
  // The channel logs its other calls too. The anchors matter, as a bare "connect" would also match
  // inside longer method names.
  const QStringList methods = bluetooth_->methods().filter(QRegularExpression(QStringLiteral("^(connect|disconnect)$")));
  EXPECT_EQ(methods, (QStringList{"connect", "disconnect", "connect"}));
  ASSERT_TRUE(state().connectedDevice);
  EXPECT_EQ(state().connectedDevice->address, QStringLiteral("BB"));
  // The connected flag must move from AA to BB, not just be added, so exactly one listed printer
  // may carry it.
  int connected = 0;
  for (const PrinterDevice& d : state().devices) connected += d.isConnected ? 1 : 0;
  EXPECT_EQ(connected, 1);

  // The active type is still Bluetooth, so a USB printer is refused with a message and no
  // connection attempt is left pending.
  run(notifier_->connect(usbPrinter("7")));
  EXPECT_EQ(state().errorMessage, QStringLiteral("Select USB before connecting this printer."));
  EXPECT_FALSE(state().isConnecting);
}

TEST_F(PrinterNotifierTest, UsbEventsFollowTheConnectedPrinter) {
  store(PrinterStorageKeys::lastPrinterConnectionType, "usb");
  usbDevices_ = {usbDevice("7", "TM-T20"), usbDevice("8", "Other")};
  start();
  run(notifier_->connect(usbPrinter("7")));
  ASSERT_TRUE(state().connectedDevice);

  // Another device being unplugged does not touch the connected printer, whereas a detach with an
  // empty id, as below, is taken to mean the connected one.
  usbEvent("detached", "8");
  EXPECT_TRUE(state().connectedDevice);
  usbEvent("detached", "");
  EXPECT_FALSE(state().connectedDevice);
  EXPECT_EQ(state().errorMessage, QStringLiteral("USB printer was disconnected."));
  for (const PrinterDevice& d : state().devices) EXPECT_NE(d.address, QStringLiteral("7"));

  // Counted beforehand, so the check sees only the listing caused by the attach event.
  const int lists = usb_->count(QStringLiteral("getDevices"));
  usbEvent("attached", "9");
  EXPECT_EQ(usb_->count(QStringLiteral("getDevices")), lists + 1);
  // The list comes from asking for the devices again, not from the event: 7 and 8 are reported,
  // while the attached id 9 is not among them.
  EXPECT_EQ(state().devices.size(), 2u);

  usbEvent("connected", "8");
  ASSERT_TRUE(state().connectedDevice);
  EXPECT_EQ(state().connectedDevice->displayName(), QStringLiteral("Other"));
  // Id 42 is in no list, so the address follows the event while the name stays that of the printer
  // connected before.
  usbEvent("connected", "42");
  EXPECT_EQ(state().connectedDevice->address, QStringLiteral("42"));
  EXPECT_EQ(state().connectedDevice->name, QStringLiteral("Other"));
}

TEST_F(PrinterNotifierTest, SwitchingTheConnectionType) {
  start();
  // An unsupported type gives false and leaves the current one in place, while asking for the type
  // already active counts as success.
  EXPECT_FALSE(run(notifier_->updateConnectionType(PrinterConnectionType::wifi)));
  EXPECT_EQ(state().connectionType, PrinterConnectionType::bluetooth);
  EXPECT_EQ(state().errorMessage, QStringLiteral("Wi-Fi printer support is coming soon."));
  EXPECT_TRUE(run(notifier_->updateConnectionType(PrinterConnectionType::bluetooth)));

  run(notifier_->connect(BluetoothPrinterDevice(QStringLiteral("AA"), QStringLiteral("One"))));
  // The connected printer must be let go before the type can change. When that fails the switch is
  // called off and Bluetooth stays the type.
  bluetooth_->failures.emplace(QStringLiteral("disconnect"), PlatformException(QStringLiteral("BUSY")));
  EXPECT_FALSE(run(notifier_->updateConnectionType(PrinterConnectionType::usb)));
  EXPECT_EQ(state().connectionType, PrinterConnectionType::bluetooth);
  EXPECT_EQ(state().errorMessage, QStringLiteral("Could not disconnect Bluetooth printer."));

  // The failure stays registered for every disconnect until it is cleared, so the second attempt
  // needs this to get through.
  bluetooth_->failures.clear();
  usbDevices_ = {usbDevice("7", "TM-T20")};
  EXPECT_TRUE(run(notifier_->updateConnectionType(PrinterConnectionType::usb)));
  EXPECT_EQ(state().connectionType, PrinterConnectionType::usb);
  EXPECT_FALSE(state().connectedDevice);
  EXPECT_FALSE(state().selectedDevice);
  EXPECT_EQ(storage_->readString(PrinterStorageKeys::lastPrinterConnectionType), QStringLiteral("usb"));
  // USB is ready, so the switch scans at once.
  ASSERT_EQ(state().devices.size(), 1u);
  EXPECT_EQ(state().devices[0].address, QStringLiteral("7"));
}

TEST_F(PrinterNotifierTest, PrintingNeedsAConnectedPrinter) {
  start();
  std::vector<bool> printing;
  // Records the printing flag at every state change, so even a brief switch to printing would be
  // caught.
  Subscription watch = notifier_->subscribe([&](const PrinterState& s) { printing.push_back(s.isPrinting); });
  EXPECT_FALSE(run(notifier_->printTestReceipt()));
  EXPECT_EQ(state().errorMessage, QStringLiteral("Connect a thermal printer before printing."));
  // The refused print publishes its error without ever showing the printer as busy.
  EXPECT_EQ(std::count(printing.begin(), printing.end(), true), 0);

  // The empty name is deliberate input for the fallback name checked further down.
  run(notifier_->connect(BluetoothPrinterDevice(QStringLiteral("AA"), QString())));
  // Probing instead of running to the end lets the test see the printing flag while the job is
  // under way. The clock then moves far enough for it to finish.
  auto print = probe(notifier_->printTestReceipt());
  EXPECT_TRUE(state().isPrinting);
  clock_.advance(1000ms);
  ASSERT_TRUE(print.isDone());
  EXPECT_TRUE(print.value());
  EXPECT_FALSE(state().isPrinting);
  // The receipt may go out in several writes, so only a minimum is required.
  EXPECT_GE(bluetooth_->count(QStringLiteral("writeData")), 1);
  EXPECT_EQ(state().printerName(), QStringLiteral("Unknown Bluetooth Printer"));

  // A failed write must give false and a message and also clear the printing flag, or the printer
  // would look busy from then on.
  bluetooth_->failures.emplace(QStringLiteral("writeData"), PlatformException(QStringLiteral("IO")));
  auto failed = probe(notifier_->printTestReceipt());
  clock_.advance(1000ms);
  EXPECT_FALSE(failed.value());
  EXPECT_EQ(state().errorMessage, QStringLiteral("Could not send print data to Bluetooth printer."));
  EXPECT_FALSE(state().isPrinting);
}

// Settings storage that fails on purpose: every load fails, and so does a save of two copies.
class FlakySettingsStorage : public LocalThermalPrintSettingsStorage {
 public:
  using LocalThermalPrintSettingsStorage::LocalThermalPrintSettingsStorage;
  QCoro::Task<ThermalReceiptPrintSettings> load() override {
    throw std::runtime_error("broken store");
    // Never reached, but it makes the function a coroutine. The exception is thus kept in the task
    // and appears when it is awaited, instead of escaping from the call itself.
    co_return {};
  }
  QCoro::Task<void> save(ThermalReceiptPrintSettings settings) override {
    // Recorded before the throw, so the list shows every attempt in order, the failed one
    // included.
    saved.push_back(settings.copies);
    if (settings.copies == 2) throw std::runtime_error("disk full");
    co_return;
  }
  std::vector<int> saved;
};

TEST_F(PrinterNotifierTest, SettingsSavesRunInOrderAndSurviveAFailure) {
  auto flaky = std::make_shared<FlakySettingsStorage>(storage_);
  start(flaky);
  // The load error does not reach the caller, who gets the defaults instead.
  EXPECT_EQ(run(notifier_->loadPrintSettings()), ThermalReceiptPrintSettings::defaults());
  ThermalReceiptPrintSettings s;
  // The three saves are started without waiting for any of them, and the first, with two copies,
  // is the one that fails.
  for (int copies : {2, 3, 4}) {
    s.copies = copies;
    (void)notifier_->savePrintSettings(s);
  }
  auto last = probe(notifier_->savePrintSettings(s));
  // The last save ends without an error, so the earlier failure neither blocks nor spoils those
  // behind it. It repeats four copies, hence the double 4 in the recorded order.
  EXPECT_TRUE(last.isDone() && !last.hasError());
  EXPECT_EQ(flaky->saved, (std::vector<int>{2, 3, 4, 4}));
}

}  // namespace
}  // namespace zk
