/*
 * Drives the Bluetooth and USB transports against fake native channels and checks what goes out,
 * what comes back and how failures are worded. A test scripts an answer or a failure by method
 * name, starts a service call through probe, and then reads the result or the calls the fake
 * recorded. The services reach their handler through a shared registry, so a test can add or
 * remove one after the service exists. Bluetooth writes wait on the virtual clock and finish only
 * when the test advances it, while USB writes end without it.
 */
#include <gtest/gtest.h>

#include "features/printing/data/services/bluetooth_printer_service.h"
#include "features/printing/data/services/usb_printer_service.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "features/printing/printing_fakes.h"

using namespace std::chrono_literals;

namespace zk {
namespace {

using test::FakeNativeChannel;

// The message and code a transport call failed with.
template <typename T>
std::pair<QString, QString> failureOf(TaskProbe<T>& call) {
  // Reading the value rethrows what the call ended with, so the call must already have finished
  // when it is passed in.
  try {
    call.value();
  } catch (const PrinterTransportException& e) {
    // A failure without a code is given an empty string, so tests can compare one pair whether or
    // not a code was set.
    return {e.message(), e.code().value_or(QString())};
  } catch (const std::exception& e) {
    // The prefix marks an exception that is not the transport's own type, so a test can tell a raw
    // channel error from a worded one.
    return {QStringLiteral("other: ") + QString::fromUtf8(e.what()), QString()};
  }
  // A call that succeeded also gives a pair, so a comparison with an expected sentence fails with
  // readable text instead of passing unnoticed.
  return {QStringLiteral("no failure"), QString()};
}

// The fixture starts with Bluetooth supported and on, and with native connects and writes that
// succeed; each test changes just the answers it is about. The fallback fake exists but is not
// registered, so tests that need it register it themselves.
class BluetoothTransportTest : public ::testing::Test {
 protected:
  BluetoothTransportTest() {
    registry_->setMethodHandler(PrinterChannelNames::bluetooth, native_);
    native_->answers[QStringLiteral("getBluetoothStatus")] =
        Value(ValueMap{{QStringLiteral("supported"), Value(true)}, {QStringLiteral("enabled"), Value(true)}});
    native_->answers[QStringLiteral("connect")] = Value(true);
    native_->answers[QStringLiteral("writeData")] = Value(true);
  }

  std::shared_ptr<FakeNativeChannel> native_ = std::make_shared<FakeNativeChannel>(PrinterChannelNames::bluetooth);
  std::shared_ptr<FakeNativeChannel> fallback_ = std::make_shared<FakeNativeChannel>(PrinterChannelNames::bluetoothFallback);
  std::shared_ptr<printing::ChannelRegistry> registry_ = std::make_shared<printing::ChannelRegistry>();
  VirtualClock clock_;
  // It stays last because its initializer uses registry_ and the address of clock_, and members
  // are built in the order they are declared.
  ClassicBluetoothPrinterService service_{printing::MethodChannel(PrinterChannelNames::bluetooth, registry_),
                                          printing::MethodChannel(PrinterChannelNames::bluetoothFallback, registry_),
                                          &clock_};
};

TEST_F(BluetoothTransportTest, StatusAnswersAreReadLeniently) {
  // An empty map lacks both flags, and the two are read differently: a missing "supported" counts
  // as yes, a missing "enabled" does not count as on.
  native_->answers[QStringLiteral("getBluetoothStatus")] = Value(ValueMap{});
  EXPECT_TRUE(probe(service_.isSupported()).value());
  // No boolean "enabled" and no fallback handler: off.
  EXPECT_FALSE(probe(service_.isEnabled()).value());

  registry_->setMethodHandler(PrinterChannelNames::bluetoothFallback, fallback_);
  fallback_->answers[QStringLiteral("isBluetoothEnabled")] = Value(true);
  EXPECT_TRUE(probe(service_.isEnabled()).value());

  native_->answers.erase(QStringLiteral("getBluetoothStatus"));
  // A native error in the status call also counts as supported. The answer above is erased, though
  // the fake would throw the failure first in any case.
  native_->failures.emplace(QStringLiteral("getBluetoothStatus"), PlatformException(QStringLiteral("BROKEN")));
  EXPECT_TRUE(probe(service_.isSupported()).value());

  native_->failures.clear();
  // An explicit false is what makes the device unsupported. The list call then fails with its own
  // sentence and code instead of returning an empty list.
  native_->answers[QStringLiteral("getBluetoothStatus")] = Value(ValueMap{{QStringLiteral("supported"), Value(false)}});
  EXPECT_FALSE(probe(service_.isSupported()).value());
  auto paired = probe(service_.getPairedDevices());
  EXPECT_EQ(failureOf(paired), std::make_pair(QStringLiteral("Bluetooth is not available on this device."),
                                              QStringLiteral("BLUETOOTH_PRINTER_ERROR")));
}

TEST_F(BluetoothTransportTest, DeviceListsKeepMapsWithAnAddress) {
  // Four entries go in and two come out. The plain string is no map and the address "  " is blank,
  // so both are dropped, while a missing or blank name does not cost a device its place.
  native_->answers[QStringLiteral("getPairedDevices")] = Value(ValueList{
      test::deviceMap({{QStringLiteral("address"), Value("AA")}}),
      Value("not a map"),
      test::deviceMap({{QStringLiteral("name"), Value("POS-58")}, {QStringLiteral("address"), Value("  ")}}),
      test::deviceMap({{QStringLiteral("name"), Value(" ")}, {QStringLiteral("address"), Value("BB")}, {QStringLiteral("paired"), Value(false)}}),
  });
  const std::vector<PrinterDevice> paired = probe(service_.getPairedDevices()).value();
  ASSERT_EQ(paired.size(), 2u);
  EXPECT_EQ(paired[0].name, QStringLiteral("Unknown"));
  EXPECT_TRUE(paired[0].isPaired);
  // The raw name may be blank; displayName() supplies the wording for the user.
  EXPECT_EQ(paired[1].displayName(), QStringLiteral("Unknown Bluetooth Printer"));
  EXPECT_TRUE(paired[1].isPaired);  // the paired list's default

  native_->answers[QStringLiteral("startDiscovery")] = Value(ValueList{
      test::deviceMap({{QStringLiteral("address"), Value("CC")}}),
      test::deviceMap({{QStringLiteral("address"), Value("DD")}, {QStringLiteral("isConnected"), Value(true)}}),
  });
  const std::vector<PrinterDevice> found = probe(service_.startDiscovery()).value();
  ASSERT_EQ(found.size(), 2u);
  // In a discovery list the default is the other way round: CC says nothing about pairing and
  // counts as unpaired, while DD is connected and therefore counts as paired.
  EXPECT_FALSE(found[0].isPaired);
  EXPECT_TRUE(found[1].isPaired);
  EXPECT_TRUE(found[1].isConnected);

  // The device list is still scripted, but the fake looks at failures before answers, so the error
  // wins.
  native_->failures.emplace(QStringLiteral("startDiscovery"), PlatformException(QStringLiteral("X")));
  auto failed = probe(service_.startDiscovery());
  EXPECT_EQ(failureOf(failed).first, QStringLiteral("Could not scan Bluetooth printers."));
}

TEST_F(BluetoothTransportTest, WritesGoOutInPacedSlicesOfIntegers) {
  // A slice holds at most 384 bytes. 384 bytes fit in one call, 385 need a second one for the last
  // byte, and 0 bytes make no call.
  struct Case {
    int bytes;
    int calls;
  };
  for (const Case c : {Case{0, 0}, Case{384, 1}, Case{385, 2}}) {
    // Calls from the previous row would otherwise be counted again.
    native_->calls.clear();
    QByteArray data(c.bytes, 'a');
    // As a signed char this byte is -1. It has to arrive as the integer 255, which is checked on
    // the last element of the last slice.
    if (c.bytes > 0) data[c.bytes - 1] = static_cast<char>(0xFF);
    auto write = probe(service_.writeBytes(data, QStringLiteral("AA")));
    // Each slice is followed by a 60 ms pause, the last one included.
    for (int i = 0; i < c.calls; ++i) {
      // Testing at 59 ms and again at 60 ms pins the pause to the millisecond. With 385 bytes the
      // write ends after two rounds, at 120 ms.
      EXPECT_FALSE(write.isDone());
      clock_.advance(59ms);
      EXPECT_FALSE(write.isDone());
      clock_.advance(1ms);
    }
    EXPECT_TRUE(write.isDone()) << c.bytes;
    ASSERT_EQ(native_->count(QStringLiteral("writeData")), c.calls) << c.bytes;
    // With no calls recorded, back() and front() below would be undefined.
    if (c.calls == 0) continue;
    const Value& last = native_->calls.back().arguments;
    EXPECT_EQ(last[QStringLiteral("address")].toString(), QStringLiteral("AA"));
    ASSERT_TRUE(last[QStringLiteral("data")].isList());
    EXPECT_EQ(last[QStringLiteral("data")].asList().back(), Value(255));
    // The first slice is full for both 384 and 385 bytes, so the expected size is 384 each time.
    EXPECT_EQ(native_->calls.front().arguments[QStringLiteral("data")].asList().size(), std::min<std::size_t>(384, c.bytes));
  }

  native_->calls.clear();
  native_->answers[QStringLiteral("writeData")] = Value(false);
  // 800 bytes would take three slices (384, 384 and 32). A false answer ends the write at the
  // first one, before any pause, so the clock need not move.
  auto refused = probe(service_.writeBytes(QByteArray(800, 'a'), QStringLiteral("AA")));
  EXPECT_EQ(failureOf(refused).first, QStringLiteral("Printer did not accept the print data."));
  EXPECT_EQ(native_->count(QStringLiteral("writeData")), 1);

  // With neither an answer nor a respond function the fake throws MissingPluginException, which
  // the transport words as a general send failure.
  native_->answers.erase(QStringLiteral("writeData"));
  auto missing = probe(service_.writeBytes(QByteArray(8, 'a'), QStringLiteral("AA")));
  EXPECT_EQ(failureOf(missing).first, QStringLiteral("Could not send print data to Bluetooth printer."));
}

TEST_F(BluetoothTransportTest, ConnectChecksTheKindAndTheAnswer) {
  registry_->setMethodHandler(PrinterChannelNames::bluetoothFallback, fallback_);
  fallback_->answers[QStringLiteral("stopDiscovery")] = Value();
  PrinterDevice usb;
  usb.address = QStringLiteral("lp0");
  usb.connectionType = PrinterConnectionType::usb;
  // The kind is checked before anything else happens: after this call and the good one below,
  // discovery has been stopped once in total.
  auto wrongKind = probe(service_.connect(usb));
  EXPECT_EQ(failureOf(wrongKind).first, QStringLiteral("The selected device is not a Bluetooth printer."));

  const BluetoothPrinterDevice printer(QStringLiteral("AA"), QStringLiteral("POS-58"));
  auto ok = probe(service_.connect(printer));
  // Connecting involves no timed pause, so the call is finished without advancing the clock.
  EXPECT_TRUE(ok.isDone() && !ok.hasError());
  EXPECT_EQ(native_->calls.back().arguments[QStringLiteral("address")].toString(), QStringLiteral("AA"));
  // Discovery is stopped on the fallback channel only.
  EXPECT_EQ(fallback_->count(QStringLiteral("stopDiscovery")), 1);
  EXPECT_EQ(native_->count(QStringLiteral("stopDiscovery")), 0);

  // A false answer is a failure too, not a quiet no, and its sentence carries the printer's name.
  native_->answers[QStringLiteral("connect")] = Value(false);
  auto refused = probe(service_.connect(printer));
  EXPECT_EQ(failureOf(refused), std::make_pair(QStringLiteral("Could not connect to POS-58."),
                                               QStringLiteral("BLUETOOTH_PRINTER_ERROR")));

  // The native connect would still answer false here, yet the sentence is about Bluetooth being
  // off, so the state is examined before the connect answer counts.
  native_->answers[QStringLiteral("getBluetoothStatus")] =
      Value(ValueMap{{QStringLiteral("supported"), Value(true)}, {QStringLiteral("enabled"), Value(false)}});
  auto off = probe(service_.connect(printer));
  EXPECT_EQ(failureOf(off).first, QStringLiteral("Please turn on Bluetooth first."));
  // Bluetooth is still off, but this call reports that loading failed rather than asking the user
  // to turn it on.
  auto discovered = probe(service_.getDiscoveredDevices());
  EXPECT_EQ(failureOf(discovered).first, QStringLiteral("Could not load discovered Bluetooth printers."));
}

TEST_F(BluetoothTransportTest, TurningOnFallsBackToTheOtherChannel) {
  registry_->setMethodHandler(PrinterChannelNames::bluetoothFallback, fallback_);
  fallback_->answers[QStringLiteral("openSettings")] = Value();
  native_->answers[QStringLiteral("openBluetoothSettings")] = Value();
  // The native channel opens the settings itself, so the fallback is left alone.
  EXPECT_TRUE(probe(service_.requestEnable()).value());
  EXPECT_EQ(fallback_->count(QStringLiteral("openSettings")), 0);

  // Without an answer the native call counts as missing and the fallback opens the settings. The
  // result is still false, because opening the settings does not mean that Bluetooth is on.
  native_->answers.erase(QStringLiteral("openBluetoothSettings"));
  native_->answers[QStringLiteral("getBluetoothStatus")] = Value(ValueMap{{QStringLiteral("enabled"), Value(false)}});
  EXPECT_FALSE(probe(service_.requestEnable()).value());
  EXPECT_EQ(fallback_->count(QStringLiteral("openSettings")), 1);
}

// This service takes no clock, and the fixture has none. No "connect" answer is scripted, so a
// test that connects successfully would have to add one.
class UsbTransportTest : public ::testing::Test {
 protected:
  UsbTransportTest() {
    registry_->setMethodHandler(PrinterChannelNames::usb, native_);
    registry_->setStreamHandler(PrinterChannelNames::usbEvents, events_);
    native_->answers[QStringLiteral("getStatus")] = Value(ValueMap{{QStringLiteral("supported"), Value(true)}});
    native_->answers[QStringLiteral("writeData")] = Value(true);
  }

  std::shared_ptr<FakeNativeChannel> native_ = std::make_shared<FakeNativeChannel>(PrinterChannelNames::usb);
  std::shared_ptr<test::FakeEventChannel> events_ = std::make_shared<test::FakeEventChannel>();
  std::shared_ptr<printing::ChannelRegistry> registry_ = std::make_shared<printing::ChannelRegistry>();
  PlatformUsbPrinterService service_{printing::MethodChannel(PrinterChannelNames::usb, registry_),
                                     printing::EventChannel(PrinterChannelNames::usbEvents, registry_)};
};

TEST_F(UsbTransportTest, WithoutANativeHandlerNothingIsAvailable) {
  // A null handler takes the native side away after the fixture registered it. Queries then give
  // no support and no devices, and disconnecting stays quiet, but connecting must fail because
  // there is nothing to connect to.
  registry_->setMethodHandler(PrinterChannelNames::usb, nullptr);
  EXPECT_FALSE(probe(service_.isSupported()).value());
  EXPECT_TRUE(probe(service_.getKnownDevices()).value().empty());
  auto disconnect = probe(service_.disconnect());
  EXPECT_FALSE(disconnect.hasError());
  PrinterDevice printer;
  printer.address = QStringLiteral("7");
  printer.connectionType = PrinterConnectionType::usb;
  auto connect = probe(service_.connect(printer));
  EXPECT_TRUE(failureOf(connect).first.startsWith(QStringLiteral("other: ")));

  // The handler is still gone, yet the failure is the transport's own with its code, so the kind
  // is checked before the channel is needed.
  auto wrongKind = probe(service_.connect(BluetoothPrinterDevice(QStringLiteral("AA"), QString())));
  EXPECT_EQ(failureOf(wrongKind), std::make_pair(QStringLiteral("The selected device is not a USB printer."),
                                                 QStringLiteral("USB_INVALID_DEVICE")));
}

TEST_F(UsbTransportTest, DeviceMapsAreReadWithTheirDefaults) {
  // Only the entry without an id is dropped. The vendor id "1208" arrives as text and is parsed,
  // while "x" is no number and leaves the product id empty.
  native_->answers[QStringLiteral("getDevices")] = Value(ValueList{
      test::deviceMap({{QStringLiteral("id"), Value("7")}, {QStringLiteral("vendorId"), Value("1208")},
                       {QStringLiteral("productId"), Value("x")}, {QStringLiteral("connected"), Value(true)}}),
      test::deviceMap({{QStringLiteral("name"), Value("No id")}}),
      test::deviceMap({{QStringLiteral("id"), Value("8")}, {QStringLiteral("name"), Value(" ")},
                       {QStringLiteral("vendorId"), Value(0x4b8)}, {QStringLiteral("productId"), Value(0x202)},
                       {QStringLiteral("permissionGranted"), Value(true)}}),
  });
  const std::vector<PrinterDevice> devices = probe(service_.getKnownDevices()).value();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, QStringLiteral("USB Thermal Printer"));
  EXPECT_EQ(devices[0].vendorId, 1208);
  EXPECT_FALSE(devices[0].productId);
  EXPECT_TRUE(devices[0].isConnected);
  // Unlike in a Bluetooth discovery list, being connected does not make a USB device count as
  // paired.
  EXPECT_FALSE(devices[0].isPaired);
  EXPECT_EQ(devices[0].connectionDetail(), QStringLiteral("7"));  // a vendor id alone shows the address
  EXPECT_EQ(devices[1].displayName(), QStringLiteral("Unknown USB Printer"));
  // Ids are shown as four upper case hex digits with leading zeros, so 0x4b8 becomes 04B8 and
  // 0x202 becomes 0202. Both ids are needed for this form.
  EXPECT_EQ(devices[1].connectionDetail(), QStringLiteral("VID:04B8 PID:0202"));
  EXPECT_EQ(devices[1].permissionGranted, true);

  // Ids are read leniently but this flag is not: a text where a boolean belongs makes the whole
  // call fail instead of falling back to a default.
  native_->answers[QStringLiteral("getDevices")] =
      Value(ValueList{test::deviceMap({{QStringLiteral("id"), Value("9")}, {QStringLiteral("permissionGranted"), Value("yes")}})});
  auto broken = probe(service_.getKnownDevices());
  EXPECT_TRUE(broken.hasError());
}

TEST_F(UsbTransportTest, NativeErrorsBecomeTheUsersSentences) {
  struct Case {
    const char* code;
    const char* nativeMessage;
    const char* shown;
  };
  // A known code selects the sentence and the native text is ignored, as with "gone". For other
  // codes the trimmed native text is shown, and if that is blank a general sentence takes its
  // place.
  const Case cases[] = {
      {"USB_PERMISSION_DENIED", "", "USB permission was denied. Tap Connect and allow access to the printer."},
      {"USB_DEVICE_NOT_FOUND", "gone", "USB printer was disconnected. Reconnect it and scan again."},
      {"USB_ENDPOINT_NOT_FOUND", "", "This USB device does not expose a compatible thermal printer endpoint."},
      {"USB_PRINTER_OFFLINE", "", "USB printer is offline, paused, out of paper, or unavailable."},
      {"USB_UNSUPPORTED", "", "USB thermal printing is not supported on this device."},
      {"SOMETHING_ELSE", "  Paper jam  ", "Paper jam"},
      {"SOMETHING_ELSE", "  ", "Could not send receipt to the USB printer."},
  };
  for (const Case& c : cases) {
    // std::map::emplace leaves an existing key as it is, so without this clear each row would meet
    // the failure of the first row.
    native_->failures.clear();
    native_->failures.emplace(QStringLiteral("writeData"),
                              PlatformException(QString::fromLatin1(c.code), QString::fromLatin1(c.nativeMessage)));
    auto write = probe(service_.writeBytes(QByteArray("x"), QStringLiteral("7")));
    // The native code is passed on unchanged even where the sentence is replaced, so callers can
    // still tell the cases apart.
    EXPECT_EQ(failureOf(write), std::make_pair(QString::fromLatin1(c.shown), QString::fromLatin1(c.code)));
  }
}

TEST_F(UsbTransportTest, WritesAreOneCallOfBytes) {
  // An empty receipt succeeds without reaching the native side.
  auto empty = probe(service_.writeBytes(QByteArray(), QStringLiteral("7")));
  EXPECT_TRUE(empty.isDone());
  EXPECT_EQ(native_->count(QStringLiteral("writeData")), 0);

  // 5000 bytes would be 14 slices over Bluetooth; here they must go out whole, as a byte value
  // under "bytes" and with the device under "id".
  const QByteArray receipt(5000, 'z');
  auto write = probe(service_.writeBytes(receipt, QStringLiteral("7")));
  EXPECT_TRUE(write.isDone() && !write.hasError());
  ASSERT_EQ(native_->count(QStringLiteral("writeData")), 1);
  EXPECT_EQ(native_->calls.back().arguments[QStringLiteral("bytes")], Value(receipt));
  EXPECT_EQ(native_->calls.back().arguments[QStringLiteral("id")].toString(), QStringLiteral("7"));

  native_->answers[QStringLiteral("writeData")] = Value(false);
  auto refused = probe(service_.writeBytes(receipt, QStringLiteral("7")));
  EXPECT_EQ(failureOf(refused), std::make_pair(QStringLiteral("The USB printer did not accept the receipt."),
                                               QStringLiteral("USB_WRITE_FAILED")));
}

TEST_F(UsbTransportTest, EventsAreHeardThroughOneListen) {
  std::vector<PrinterConnectionEvent> heard;
  Subscription a = service_.connectionEvents().listen([&](const PrinterConnectionEvent& e) { heard.push_back(e); });
  Subscription b = service_.connectionEvents().listen([](const PrinterConnectionEvent&) {});
  // Two listeners share one native listen, which the fake counts each time its listen is called.
  EXPECT_EQ(events_->listens, 1);
  events_->send(test::deviceMap({{QStringLiteral("type"), Value("connected")}, {QStringLiteral("deviceId"), Value("7")}}));
  // Neither a value that is not a map nor a native error reaches the listener, and neither ends
  // the stream, since the event sent afterwards is still heard.
  events_->send(Value("not a map"));
  events_->fail(PlatformException(QStringLiteral("E")));
  events_->send(Value(ValueMap{}));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (PrinterConnectionEvent{QStringLiteral("7"), PrinterConnectionType::usb, true, QStringLiteral("connected")}));
  // An empty map is still an event: its type becomes "devicesChanged", its device id stays empty
  // and it does not count as connected.
  EXPECT_EQ(heard[1], (PrinterConnectionEvent{QString(), PrinterConnectionType::usb, false, QStringLiteral("devicesChanged")}));
}

TEST(PrinterDeviceTest, NamesAndKinds) {
  const auto named = [](const char* name) { return BluetoothPrinterDevice(QStringLiteral("AA"), QString::fromLatin1(name)); };
  // The guess rests on the name alone, as the address and kind are the same in all three cases.
  EXPECT_TRUE(named("XP-58 Printer").isLikelyThermalPrinter());
  EXPECT_TRUE(named("Epson TM").isLikelyThermalPrinter());
  EXPECT_FALSE(named("Zeta").isLikelyThermalPrinter());
  EXPECT_EQ(named("  POS  ").displayName(), QStringLiteral("POS"));
  PrinterDevice wifi;
  wifi.connectionType = PrinterConnectionType::wifi;
  EXPECT_EQ(wifi.displayName(), QStringLiteral("Unknown Printer"));
  PrinterDevice usb;
  usb.connectionType = PrinterConnectionType::usb;
  usb.address = QStringLiteral("7");
  // The port name is trimmed and preferred to the address "7" in the detail line.
  usb.portName = QStringLiteral(" /dev/usb/lp0 ");
  EXPECT_EQ(usb.connectionDetail(), QStringLiteral("/dev/usb/lp0"));
  const PrinterDevice copy = usb.copyWith(true, true, QStringLiteral("New"));
  EXPECT_TRUE(copy.isConnected && copy.isPaired);
  // Fields that copyWith does not take as arguments have to survive the copy.
  EXPECT_EQ(copy.portName, usb.portName);
  EXPECT_EQ(printerConnectionTypeLabel(PrinterConnectionType::wifi), QStringLiteral("Wi-Fi"));

  UnsupportedPrinterTransport unsupported(PrinterConnectionType::wifi);
  auto refused = probe(unsupported.writeBytes(QByteArray("x"), QStringLiteral("a")));
  // This failure carries no code, which failureOf shows as an empty string.
  EXPECT_EQ(failureOf(refused), std::make_pair(QStringLiteral("Wi-Fi printing is not supported."), QString()));
}

}  // namespace
}  // namespace zk
