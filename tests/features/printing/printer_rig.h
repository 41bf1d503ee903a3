// A printer connection manager over the real transports, whose native side is played by the
// test (printing_fakes.h), on a virtual clock and a local store in a temporary folder.
#pragma once

#include <QTemporaryDir>

#include "core/services/local_storage_service.h"
#include "features/printing/data/services/usb_printer_service.h"
#include "features/printing/presentation/providers/printer_provider.h"
#include "features/printing/printing_fakes.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"

namespace zk::test {

inline Value bluetoothDevice(const char* address, const char* name, bool paired = true) {
  return deviceMap({{QStringLiteral("address"), Value(address)}, {QStringLiteral("name"), Value(name)},
                    {QStringLiteral("paired"), Value(paired)}});
}

inline Value usbDevice(const char* id, const char* name) {
  return deviceMap({{QStringLiteral("id"), Value(id)}, {QStringLiteral("name"), Value(name)}});
}

// The fakes read the switches and lists below at the moment a method is called, so a test can
// change them between two calls, for example turn bluetoothOn off after start(). What a test puts
// in a fake's failures or answers comes before these rules, because the fake looks there first.
class PrinterRig {
 public:
  PrinterRig() {
    storage = std::make_shared<LocalStorageService>(dir.path());
    registry->setMethodHandler(PrinterChannelNames::bluetooth, bluetooth);
    registry->setMethodHandler(PrinterChannelNames::usb, usb);
    registry->setStreamHandler(PrinterChannelNames::usbEvents, usbEvents);
    bluetooth->respond = [this](const QString& method, const Value&) -> std::optional<Value> {
      if (method == u"getBluetoothStatus")
        return Value(ValueMap{{QStringLiteral("supported"), Value(bluetoothSupported)}, {QStringLiteral("enabled"), Value(bluetoothOn)}});
      if (method == u"getPairedDevices") return Value(paired);
      if (method == u"startDiscovery") return Value(discovered);
      if (method == u"connect" || method == u"writeData") return Value(true);
      if (method == u"disconnect" || method == u"openBluetoothSettings") return Value();
      // A method not named above gets no answer, which the fake turns into a
      // MissingPluginException.
      return std::nullopt;
    };
    usb->respond = [this](const QString& method, const Value&) -> std::optional<Value> {
      if (method == u"getStatus") return Value(ValueMap{{QStringLiteral("supported"), Value(usbSupported)}});
      if (method == u"getDevices") return Value(usbDevices);
      if (method == u"connect" || method == u"writeData") return Value(true);
      if (method == u"disconnect") return Value();
      return std::nullopt;
    };
  }

  // Fill the storage before this call if the notifier should find the values from the beginning. A
  // second call builds a new notifier on the same storage, registry and clock, so saved settings
  // carry over, but the rig no longer keeps the first notifier alive and a reference to it may
  // dangle.
  PrinterNotifier& start(std::shared_ptr<LocalThermalPrintSettingsStorage> settings = nullptr) {
    PrinterNotifier::Dependencies deps;
    // The fallback channel is wired up here, but the rig registers no handler for it; a test that
    // needs one adds it to registry.
    deps.bluetooth = std::make_shared<ClassicBluetoothPrinterService>(
        printing::MethodChannel(PrinterChannelNames::bluetooth, registry),
        printing::MethodChannel(PrinterChannelNames::bluetoothFallback, registry), &clock);
    deps.usb = std::make_shared<PlatformUsbPrinterService>(printing::MethodChannel(PrinterChannelNames::usb, registry),
                                                           printing::EventChannel(PrinterChannelNames::usbEvents, registry));
    deps.generator = std::make_shared<ThermalReceiptGenerator>(nullptr, &clock);
    deps.storage = storage;
    deps.settingsStorage = settings ? settings : std::make_shared<LocalThermalPrintSettingsStorage>(storage);
    deps.clock = &clock;
    notifier = std::make_shared<PrinterNotifier>(std::move(deps));
    return *notifier;
  }

  // The task's value once it ends without time passing.
  template <typename T>
  T run(QCoro::Task<T> task) {
    // The task is taken up by probe first, and the zero advance then gives work due at this
    // instant its turn. A task that waits on a pause, such as the 60 ms after a Bluetooth slice,
    // needs the test to advance the clock itself.
    auto call = probe(std::move(task));
    clock.advance(std::chrono::milliseconds(0));
    return call.value();
  }

  void store(const QString& key, const char* value) { blockingWait(storage->writeString(key, QString::fromLatin1(value))); }
  const PrinterState& state() const { return notifier->state(); }

  QTemporaryDir dir;
  // The services hold its bare address, so it is declared before notifier: members are destroyed
  // in reverse order, and the rig lets go of the notifier while the clock still exists.
  VirtualClock clock;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<printing::ChannelRegistry> registry = std::make_shared<printing::ChannelRegistry>();
  std::shared_ptr<FakeNativeChannel> bluetooth = std::make_shared<FakeNativeChannel>(PrinterChannelNames::bluetooth);
  std::shared_ptr<FakeNativeChannel> usb = std::make_shared<FakeNativeChannel>(PrinterChannelNames::usb);
  std::shared_ptr<FakeEventChannel> usbEvents = std::make_shared<FakeEventChannel>();
  bool bluetoothOn = true;
  bool bluetoothSupported = true;
  bool usbSupported = true;
  ValueList paired;
  ValueList discovered;
  ValueList usbDevices;
  std::shared_ptr<PrinterNotifier> notifier;
};

}  // namespace zk::test
