/*
 * Holds the state of thermal printing and drives the Bluetooth and USB transports through
 * scanning, connecting, printing and loss of the printer. Changes go through update(), which
 * publishes one new copy of the state per step. The work is done in coroutines that can resume
 * after disposal, so they take a copy of the shared disposed flag and test it after waiting,
 * before touching members. Because the user may switch the kind of connection during a wait,
 * scanning also compares the kind it began with. Transport events, a periodic poll and user
 * actions all feed the same state.
 */
#include "features/printing/presentation/providers/printer_provider.h"

#include <algorithm>

#include "core/providers/service_providers.h"
#include "core/services/local_storage_service.h"
#include "core/services/network_image_cache.h"
#include "features/printing/data/services/usb_printer_service.h"
#include "platform/async/async.h"
#include "platform/printing/bluetooth_printer_module.h"
#include "platform/printing/usb_lp_printer_handler.h"

namespace zk {

namespace {

// Picks the slot in refreshCalls_, so the numeric values of the enum must stay within that
// container.
std::size_t typeIndex(PrinterConnectionType type) { return static_cast<std::size_t>(type); }

// The kind is part of the key, so the same address seen over USB and over Bluetooth gives two
// separate entries.
QString deviceKey(const PrinterDevice& d) { return printerConnectionTypeName(d.connectionType) + QLatin1Char(':') + d.address; }

bool sameDevice(const PrinterDevice& a, const PrinterDevice& b) {
  return a.connectionType == b.connectionType && a.address == b.address;
}

// The list with the entry of `device` (same kind and address) copied as not connected.
std::vector<PrinterDevice> withDisconnected(std::vector<PrinterDevice> devices, const PrinterDevice& device) {
  for (PrinterDevice& d : devices)
    if (sameDevice(d, device)) d = d.copyWith(false);
  return devices;
}

// Adds or merges one device, then filters and sorts the list. A device with a blank address has no
// usable key and leaves the list exactly as it was, without filtering or sorting.
std::vector<PrinterDevice> mergeOne(std::vector<PrinterDevice> list, const PrinterDevice& incoming,
                                    PrinterConnectionType active) {
  if (incoming.address.trimmed().isEmpty()) return list;
  const QString key = deviceKey(incoming);
  auto present = std::find_if(list.begin(), list.end(), [&](const PrinterDevice& d) { return deviceKey(d) == key; });
  if (present == list.end()) {
    list.push_back(incoming);
  } else {
    PrinterDevice combined = incoming;
    const QString incomingName = incoming.displayName();
    // A placeholder name must not replace a better one: if the list has "Kitchen" and the new
    // report says "Unknown device", "Kitchen" stays.
    combined.name = incomingName.startsWith(QLatin1String("Unknown ")) ? present->displayName() : incomingName;
    // Both flags only ever turn on in a merge. A report without them does not clear them, so a
    // lost connection has to be recorded through withDisconnected.
    combined.isPaired = incoming.isPaired || present->isPaired;
    combined.isConnected = incoming.isConnected || present->isConnected;
    *present = combined;
  }
  // The filter runs after the merge, so an incoming device of another kind is dropped here too.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const PrinterDevice& d) { return d.connectionType != active; }),
             list.end());
  // Order is connected, then paired, then likely thermal printers, then name without regard to
  // case. A connected but unpaired "Zeta" therefore comes before a paired "Alpha". Full ties keep
  // their earlier order.
  std::stable_sort(list.begin(), list.end(), [](const PrinterDevice& a, const PrinterDevice& b) {
    if (a.isConnected != b.isConnected) return a.isConnected;
    if (a.isPaired != b.isPaired) return a.isPaired;
    const bool thermalA = a.isLikelyThermalPrinter();
    const bool thermalB = b.isLikelyThermalPrinter();
    if (thermalA != thermalB) return thermalA;
    return a.displayName().toLower() < b.displayName().toLower();
  });
  return list;
}

}  // namespace

// Ready means that the kind is both supported and switched on. Wi-Fi is never ready, which keeps
// it out of scanning.
bool PrinterState::isReady(PrinterConnectionType type) const {
  switch (type) {
    case PrinterConnectionType::usb:
      return isUsbSupported && isUsbReady;
    case PrinterConnectionType::bluetooth:
      return isBluetoothSupported && isBluetoothEnabled;
    case PrinterConnectionType::wifi:
      return false;
  }
  // Reached only if the value matches none of the cases above.
  return false;
}

// Folds the devices in one by one, so duplicates within incoming collapse into a single entry.
// With nothing incoming, the list comes back unfiltered and unsorted.
std::vector<PrinterDevice> PrinterNotifier::mergePrinters(std::vector<PrinterDevice> list,
                                                          const std::vector<PrinterDevice>& incoming,
                                                          PrinterConnectionType active) {
  for (const PrinterDevice& device : incoming) list = mergeOne(std::move(list), device, active);
  return list;
}

PrinterNotifier::PrinterNotifier(Dependencies dependencies) : deps_(std::move(dependencies)) {
  // transportFor dereferences the USB service, so a missing one is replaced before anything can
  // ask for it.
  if (!deps_.usb) deps_.usb = std::make_shared<UnsupportedUsbPrinterService>();
  // The chain of saves starts out completed; otherwise the first save would wait forever for a
  // predecessor.
  saveTail_.complete();
  // Both event streams are attached before start-up begins, so connection changes during the
  // restore are not missed.
  bluetoothEvents_ =
      deps_.bluetooth->connectionEvents().listen([this](const PrinterConnectionEvent& e) { onConnectionEvent(e); });
  usbEvents_ = deps_.usb->connectionEvents().listen([this](const PrinterConnectionEvent& e) { onConnectionEvent(e); });
  fireAndForget(startUp(), QStringLiteral("Printer start-up"));
  Clock& clock = deps_.clock ? *deps_.clock : defaultClock();
  // The poll passes false so that a message the user may still be reading is not wiped at the next
  // tick.
  poll_ = clock.periodic(kPollInterval, [this] {
    fireAndForget(refreshActiveStatus(false), QStringLiteral("Printer status poll"));
  });
}

PrinterNotifier::~PrinterNotifier() { dispose(); }

// Runs from the provider's dispose hook and again from the destructor, so the second call must do
// nothing. The flag is set before anything is cancelled, so that resumed coroutines already see
// it.
void PrinterNotifier::dispose() {
  if (*disposed_) return;
  *disposed_ = true;
  poll_.cancel();
  discoverySubscription_.cancel();
  bluetoothEvents_.cancel();
  usbEvents_.cancel();
  // A destructor cannot wait, so the stop requests are sent without awaiting them.
  fireAndForget(deps_.bluetooth->stopDiscovery(), QStringLiteral("Bluetooth stop discovery"));
  fireAndForget(deps_.usb->stopDiscovery(), QStringLiteral("USB stop discovery"));
}

// The returned reference belongs to this notifier. Wi-Fi gets the wifi_ member, so callers need no
// null check.
ThermalPrinterTransport& PrinterNotifier::transportFor(PrinterConnectionType type) {
  switch (type) {
    case PrinterConnectionType::bluetooth:
      return *deps_.bluetooth;
    case PrinterConnectionType::usb:
      return *deps_.usb;
    case PrinterConnectionType::wifi:
      break;
  }
  return wifi_;
}

// Uses the injected clock when there is one, as the poll timer does, so both follow the same time
// source.
QDateTime PrinterNotifier::now() const {
  return (deps_.clock ? *deps_.clock : defaultClock()).now().toLocalTime();
}

// The change works on a copy that is published with a single setState, so fields that belong
// together are never seen half changed. Inside the callback, state() still returns the old value.
void PrinterNotifier::update(const std::function<void(PrinterState&)>& change) {
  PrinterState next = state();
  change(next);
  setState(std::move(next));
}

void PrinterNotifier::clearError() {
  update([](PrinterState& s) { s.errorMessage.reset(); });
}

// Restores the printer remembered by storeLastPrinter as the selected one, without connecting to
// it, and then reads the real status of the active kind.
QCoro::Task<void> PrinterNotifier::startUp() {
  // This shared copy stays valid even if the notifier is destroyed during a wait, whereas
  // disposed_ itself would not.
  const auto disposed = disposed_;
  co_await deps_.storage->initialize();
  if (*disposed) co_return;
  const LocalStorageService& storage = *deps_.storage;
  // Anything other than "usb", including no stored value, takes the Bluetooth branch.
  if (storage.readString(PrinterStorageKeys::lastPrinterConnectionType) == QStringLiteral("usb")) {
    const std::optional<QString> id = storage.readString(PrinterStorageKeys::lastUsbPrinterId);
    const std::optional<QString> name = storage.readString(PrinterStorageKeys::lastUsbPrinterName);
    update([&](PrinterState& s) {
      s.connectionType = PrinterConnectionType::usb;
      s.selectedDevice.reset();
      // A stored USB kind without an id still switches the kind but leaves nothing selected.
      if (id && !id->isEmpty()) {
        PrinterDevice device;
        device.address = *id;
        device.name = name.value_or(QStringLiteral("Last USB Printer"));
        device.connectionType = PrinterConnectionType::usb;
        s.selectedDevice = device;
      }
    });
  } else {
    const std::optional<QString> address = storage.readString(PrinterStorageKeys::lastBluetoothPrinterAddress);
    if (address && !address->isEmpty()) {
      const BluetoothPrinterDevice device(
          *address, storage.readString(PrinterStorageKeys::lastBluetoothPrinterName)
                        .value_or(QStringLiteral("Last Bluetooth Printer")));
      update([&](PrinterState& s) {
        s.selectedDevice = device;
        // Merged under the active kind, so the remembered printer shows on the list only while
        // Bluetooth is that kind.
        s.devices = mergePrinters(s.devices, {device}, s.connectionType);
      });
    }
  }
  co_await refreshStatus(state().connectionType, false);
}

QCoro::Task<void> PrinterNotifier::refreshActiveStatus(bool clearError) {
  co_await refreshStatus(state().connectionType, clearError);
}

// Each kind has its own slot, so a Bluetooth refresh and a USB refresh do not wait for each other.
QCoro::Task<void> PrinterNotifier::refreshStatus(PrinterConnectionType type, bool clearError) {
  if (*disposed_) co_return;
  // A refresh of this kind in flight is joined; this call's own flag is dropped then.
  std::function<QCoro::Task<void>()> start = [this, type, clearError] { return runRefresh(type, clearError); };
  QCoro::Task<void> shared = refreshCalls_[typeIndex(type)].run(start);
  co_await shared;
}

// Reads support and readiness of one kind, lets go of a connected printer whose transport was
// switched off, and publishes the outcome in one update.
QCoro::Task<void> PrinterNotifier::runRefresh(PrinterConnectionType type, bool clearError) {
  const auto disposed = disposed_;
  ThermalPrinterTransport& transport = transportFor(type);
  const bool supported = co_await transport.isSupported();
  bool enabled = false;
  // The second question is asked only of a supported transport; an unsupported one counts as not
  // enabled.
  if (supported) enabled = co_await transport.isEnabled();
  if (*disposed) co_return;

  const PrinterState before = state();
  std::optional<PrinterDevice> lost;
  // A printer counts as lost only if it belongs to the active kind and that kind is no longer
  // enabled. Refreshing USB while a Bluetooth printer is connected never drops that printer.
  if (type == before.connectionType && before.connectedDevice && before.connectedDevice->connectionType == type &&
      !enabled)
    lost = before.connectedDevice;
  if (lost) {
    // A failing disconnect is ignored, because the transport is already off and the state must be
    // corrected either way.
    try {
      co_await transport.disconnect();
    } catch (...) {
    }
    if (*disposed) co_return;
  }
  update([&](PrinterState& s) {
    if (type == PrinterConnectionType::bluetooth) {
      s.isBluetoothSupported = supported;
      s.isBluetoothEnabled = enabled;
    } else if (type == PrinterConnectionType::usb) {
      s.isUsbSupported = supported;
      s.isUsbReady = enabled;
    }
    // No scan can go on over a disabled transport, but a refresh of an inactive kind must not end
    // the scan of the active one.
    if (type == s.connectionType && !enabled) s.isScanning = false;
    if (lost) {
      s.devices = withDisconnected(s.devices, *lost);
      // Compared again because another printer may have been connected during the disconnect
      // above.
      if (s.connectedDevice && sameDevice(*s.connectedDevice, *lost)) s.connectedDevice.reset();
    }
    if (clearError) s.errorMessage.reset();
  });
}

// A second call while a scan is running joins it, so two discoveries do not compete for one
// transport.
QCoro::Task<void> PrinterNotifier::scan() {
  if (*disposed_) co_return;
  std::function<QCoro::Task<void>()> start = [this] { return runScan(); };
  QCoro::Task<void> shared = scanCall_.run(start);
  co_await shared;
}

// Checks readiness, restarts discovery, collects known, live and final results into one list, and
// then stops. The kind is fixed at the start, and the scan gives up quietly if it changes on the
// way.
QCoro::Task<void> PrinterNotifier::runScan() {
  const auto disposed = disposed_;
  const PrinterConnectionType type = state().connectionType;
  if (type == PrinterConnectionType::wifi) {
    update([](PrinterState& s) { s.errorMessage = QStringLiteral("Wi-Fi printer support is coming soon."); });
    co_return;
  }
  // Set before the status check so that the screen shows activity at once; the paths that end
  // early below turn it off again.
  update([](PrinterState& s) {
    s.isScanning = true;
    s.errorMessage.reset();
  });
  // Readiness is read afresh, since the stored flags may be as old as the last poll.
  co_await refreshStatus(type, true);
  if (*disposed || state().connectionType != type) co_return;
  if (!state().isReady(type)) {
    // The hint depends on what is missing: an unsupported transport gets a different text from one
    // that is merely off or has no printer.
    update([type](PrinterState& s) {
      s.isScanning = false;
      if (type == PrinterConnectionType::usb) {
        s.errorMessage = s.isUsbSupported ? QStringLiteral("Connect a USB thermal printer, then tap Refresh.")
                                          : QStringLiteral("USB thermal printing is not available on this device.");
      } else {
        s.errorMessage = s.isBluetoothSupported ? QStringLiteral("Turn on Bluetooth before scanning printers.")
                                                : QStringLiteral("Bluetooth is not available on this device.");
      }
    });
    co_return;
  }
  discoverySubscription_.cancel();

  ThermalPrinterTransport& transport = transportFor(type);
  // C++ does not allow co_await inside a catch handler, so the exception is kept and dealt with
  // after the block, where the status can be refreshed.
  std::exception_ptr failure;
  try {
    const bool permitted = co_await transport.ensurePermissions();
    if (!permitted) throw PrinterTransportException(QStringLiteral("USB thermal printing is not available on this device."));
    // An earlier discovery is stopped before the list is emptied, so that the new list starts from
    // this scan.
    co_await transport.stopDiscovery();
    if (*disposed || state().connectionType != type) co_return;
    update([](PrinterState& s) {
      s.isScanning = true;
      s.devices.clear();
      s.errorMessage.reset();
    });
    // Listening starts before discovery does, so that the first devices reported are not missed.
    discoverySubscription_ = transport.discoveredDevices().listen([this](const PrinterDevice& d) { onDiscovered(d); });
    // Known devices go on the list first, which gives the user something to choose while the
    // search is still running.
    const std::vector<PrinterDevice> known = co_await transport.getKnownDevices();
    if (*disposed || state().connectionType != type) co_return;
    update([&](PrinterState& s) { s.devices = mergePrinters(s.devices, known, s.connectionType); });
    const std::vector<PrinterDevice> found = co_await transport.startDiscovery();
    if (*disposed || state().connectionType != type) co_return;
    update([&](PrinterState& s) {
      s.devices = mergePrinters(s.devices, found, s.connectionType);
      // Set again because a refresh may have cleared it during discovery, and stopScan collects
      // the last results only while it is true.
      s.isScanning = true;
      s.lastScanAt = now();
      s.errorMessage.reset();
    });
    co_await stopScan();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || *disposed) co_return;
  update([&](PrinterState& s) {
    s.isScanning = false;
    s.errorMessage = printerErrorText(failure);
  });
  // Passing false keeps the failure text just set on display.
  co_await refreshStatus(type, false);
}

// Live results are merged as they arrive. A device without an address is ignored before the
// update, so it does not clear an error message either.
void PrinterNotifier::onDiscovered(const PrinterDevice& device) {
  if (*disposed_ || device.address.trimmed().isEmpty()) return;
  update([&](PrinterState& s) {
    s.devices = mergePrinters(s.devices, {device}, s.connectionType);
    s.errorMessage.reset();
  });
}

// Fetches the last results first and only then stops: refreshDiscoveredDevices does nothing once
// isScanning is false.
QCoro::Task<void> PrinterNotifier::stopScan() {
  const auto disposed = disposed_;
  co_await refreshDiscoveredDevices();
  if (*disposed) co_return;
  discoverySubscription_.cancel();
  co_await transportFor(state().connectionType).stopDiscovery();
  if (*disposed) co_return;
  update([](PrinterState& s) { s.isScanning = false; });
}

// Does nothing when no scan is active or a fetch is already under way. Errors are dropped, since
// this only supplements the devices reported by the stream.
QCoro::Task<void> PrinterNotifier::refreshDiscoveredDevices() {
  if (*disposed_ || !state().isScanning || fetchingDiscovered_) co_return;
  const auto disposed = disposed_;
  fetchingDiscovered_ = true;
  const PrinterConnectionType type = state().connectionType;
  try {
    const std::vector<PrinterDevice> found = co_await transportFor(type).getDiscoveredDevices();
    // An empty answer changes nothing, so lastScanAt and any error message stay as they were.
    if (!*disposed && !found.empty() && state().connectionType == type) {
      update([&](PrinterState& s) {
        s.devices = mergePrinters(s.devices, found, s.connectionType);
        s.lastScanAt = now();
        s.errorMessage.reset();
      });
    }
  } catch (...) {
  }
  // The guard is a member, so it is reset only while the notifier is known to be alive.
  if (!*disposed) fetchingDiscovered_ = false;
}

// Connects one printer at a time: ends the scan, releases the previous printer, connects, and
// remembers the new one for the next start. The device is taken by value because the caller's
// object may be gone before the waits are over.
QCoro::Task<void> PrinterNotifier::connect(PrinterDevice device) {
  const auto disposed = disposed_;
  // The list and the readiness checks follow the active kind, so a printer of another kind is
  // refused before anything changes.
  if (device.connectionType != state().connectionType) {
    update([&](PrinterState& s) {
      s.errorMessage = QStringLiteral("Select %1 before connecting this printer.")
                           .arg(printerConnectionTypeLabel(device.connectionType));
    });
    co_return;
  }
  update([&](PrinterState& s) {
    s.selectedDevice = device;
    s.isConnecting = true;
    s.connectingAddress = device.address;
    s.errorMessage.reset();
  });
  std::exception_ptr failure;
  PrinterDevice connected = device.copyWith(true);
  try {
    // Discovery is ended before the connection attempt, and its last results are still merged into
    // the list.
    co_await stopScan();
    if (*disposed) co_return;
    // The printer connected before is let go first, so its socket or file does not stay open.
    if (const std::optional<PrinterDevice> previous = state().connectedDevice) {
      // Has its own handler, so trouble with releasing the old printer does not prevent connecting
      // to the new one.
      try {
        co_await transportFor(previous->connectionType).disconnect();
      } catch (...) {
      }
      if (*disposed) co_return;
      update([&](PrinterState& s) {
        s.devices = withDisconnected(s.devices, *previous);
        // The connected printer is cleared only if it is still the previous one, as an event may
        // have changed it during the wait.
        if (s.connectedDevice && sameDevice(*s.connectedDevice, *previous)) s.connectedDevice.reset();
      });
    }
    co_await transportFor(device.connectionType).connect(device);
    co_await storeLastPrinter(connected);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*disposed) co_return;
  // Success and failure share this update, so the connecting marks are removed in both cases.
  // After a failure the chosen printer stays selected but is not marked connected.
  update([&](PrinterState& s) {
    s.isConnecting = false;
    s.connectingAddress.reset();
    if (failure) {
      s.errorMessage = printerErrorText(failure);
      return;
    }
    s.connectedDevice = connected;
    s.selectedDevice = connected;
    s.devices = mergePrinters(s.devices, {connected}, s.connectionType);
    s.errorMessage.reset();
  });
}

// Writes the keys that startUp reads. Bluetooth and USB have separate entries, so remembering a
// printer of one kind keeps the last one of the other.
QCoro::Task<void> PrinterNotifier::storeLastPrinter(PrinterDevice device) {
  co_await deps_.storage->writeString(PrinterStorageKeys::lastPrinterConnectionType,
                                      printerConnectionTypeName(device.connectionType));
  if (device.connectionType == PrinterConnectionType::bluetooth) {
    co_await deps_.storage->writeString(PrinterStorageKeys::lastBluetoothPrinterAddress, device.address);
    co_await deps_.storage->writeString(PrinterStorageKeys::lastBluetoothPrinterName, device.displayName());
  } else if (device.connectionType == PrinterConnectionType::usb) {
    co_await deps_.storage->writeString(PrinterStorageKeys::lastUsbPrinterId, device.address);
    co_await deps_.storage->writeString(PrinterStorageKeys::lastUsbPrinterName, device.displayName());
  }
}

// Having nothing connected counts as success. If the transport fails, the printer stays marked as
// connected and the result is false, which also makes updateConnectionType refuse the switch.
QCoro::Task<bool> PrinterNotifier::disconnect() {
  const auto disposed = disposed_;
  const std::optional<PrinterDevice> connected = state().connectedDevice;
  if (!connected) co_return true;
  std::exception_ptr failure;
  try {
    co_await transportFor(connected->connectionType).disconnect();
  } catch (...) {
    failure = std::current_exception();
  }
  if (*disposed) co_return false;
  if (failure) {
    update([&](PrinterState& s) { s.errorMessage = printerErrorText(failure); });
    co_return false;
  }
  update([&](PrinterState& s) {
    s.devices = withDisconnected(s.devices, *connected);
    s.connectedDevice.reset();
    s.errorMessage.reset();
  });
  co_return true;
}

// Switches the kind in a fixed order: release the printer, let a running scan end, stop the old
// discovery, clear the state, then store the new kind and look for printers. Choosing the current
// kind returns true without touching anything.
QCoro::Task<bool> PrinterNotifier::updateConnectionType(PrinterConnectionType type) {
  const auto disposed = disposed_;
  const PrinterConnectionType old = state().connectionType;
  if (type == old) co_return true;
  if (type == PrinterConnectionType::wifi) {
    update([](PrinterState& s) { s.errorMessage = QStringLiteral("Wi-Fi printer support is coming soon."); });
    co_return false;
  }
  if (state().connectedDevice) {
    const bool released = co_await disconnect();
    // The state is read once more because a connection event may have set a printer during the
    // wait.
    if (!released || *disposed || state().connectedDevice) co_return false;
  }
  if (scanCall_.isRunning()) {
    // The empty function is never started: isRunning was true just before, so run only joins the
    // scan in progress. Its failure does not matter here, because its results are about to be
    // cleared.
    std::function<QCoro::Task<void>()> none;
    try {
      QCoro::Task<void> running = scanCall_.run(none);
      co_await running;
    } catch (...) {
    }
    if (*disposed) co_return false;
  }
  discoverySubscription_.cancel();
  co_await transportFor(old).stopDiscovery();
  if (*disposed) co_return false;
  // Devices and selections belong to the old kind and would be wrong under the new one, so they go
  // in the same update that changes the kind.
  update([type](PrinterState& s) {
    s.connectionType = type;
    s.devices.clear();
    s.isScanning = false;
    s.selectedDevice.reset();
    s.connectedDevice.reset();
    s.connectingAddress.reset();
    s.errorMessage.reset();
  });
  std::exception_ptr failure;
  try {
    co_await deps_.storage->writeString(PrinterStorageKeys::lastPrinterConnectionType, printerConnectionTypeName(type));
    co_await refreshStatus(type, true);
    // Scanning only when ready avoids showing a hint such as "Turn on Bluetooth" merely because
    // the user changed the kind.
    if (!*disposed && state().connectionType == type && state().isReady(type)) co_await scan();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  if (!*disposed) {
    update([&](PrinterState& s) {
      s.connectionType = old;
      s.errorMessage = printerErrorText(failure);
    });
  }
  co_return false;
}

// Tells two outcomes apart: an exception shows its text and leaves isBluetoothEnabled as it was,
// while a plain false is stored and shown with a hint to use the system settings.
QCoro::Task<void> PrinterNotifier::requestEnableBluetooth() {
  const auto disposed = disposed_;
  std::exception_ptr failure;
  bool enabled = false;
  try {
    enabled = co_await deps_.bluetooth->requestEnable();
  } catch (...) {
    failure = std::current_exception();
  }
  if (*disposed) co_return;
  update([&](PrinterState& s) {
    if (failure) {
      s.errorMessage = printerErrorText(failure);
      return;
    }
    s.isBluetoothEnabled = enabled;
    if (enabled) {
      s.errorMessage.reset();
    } else {
      s.errorMessage = QStringLiteral("Turn on Bluetooth in system settings, then tap Scan Again.");
    }
  });
}

// Sorts transport events into three groups: changes to the set of USB devices, loss of the
// connected printer, and a new connection.
void PrinterNotifier::onConnectionEvent(const PrinterConnectionEvent& event) {
  if (*disposed_) return;
  if (event.type == QLatin1String("attached") || event.type == QLatin1String("devicesChanged")) {
    // These events say only that the set of devices changed, so the list is read again, and only
    // while USB is the active kind.
    if (event.connectionType == PrinterConnectionType::usb && state().connectionType == PrinterConnectionType::usb)
      fireAndForget(refreshUsbList(), QStringLiteral("USB printer list"));
    return;
  }
  // Any remaining type other than "connected" is treated as a loss of the connected printer.
  if (event.type != QLatin1String("connected")) {
    const std::optional<PrinterDevice> connected = state().connectedDevice;
    if (!connected || connected->connectionType != event.connectionType) return;
    // An event without an id applies to whichever printer of its kind is connected. With an id it
    // must match: a loss of "B" is ignored while "A" is connected.
    if (!event.deviceId.isEmpty() && event.deviceId != connected->address) return;
    const bool detached = event.type == QLatin1String("detached");
    update([&](PrinterState& s) {
      // A detached printer is physically gone and leaves the list; after any other loss it stays
      // there as not connected, so it can be chosen again.
      if (detached) {
        s.devices.erase(std::remove_if(s.devices.begin(), s.devices.end(),
                                       [&](const PrinterDevice& d) { return sameDevice(d, *connected); }),
                        s.devices.end());
        s.errorMessage = QStringLiteral("USB printer was disconnected.");
      } else {
        s.devices = withDisconnected(s.devices, *connected);
      }
      s.connectedDevice.reset();
    });
    return;
  }
  // A late event from the kind that was just left must not bring its printer back.
  if (event.connectionType != state().connectionType) return;
  update([&](PrinterState& s) {
    PrinterDevice device;
    auto entry = std::find_if(s.devices.begin(), s.devices.end(), [&](const PrinterDevice& d) {
      return d.connectionType == event.connectionType && d.address == event.deviceId;
    });
    if (entry != s.devices.end()) {
      // The known entry is preferred because it carries the name and paired flag, which the device
      // built from the event below lacks.
      device = *entry;
    } else {
      device.address = event.deviceId;
      device.connectionType = event.connectionType;
      device.name = s.connectedDevice ? s.connectedDevice->displayName()
                                      : printerConnectionTypeLabel(event.connectionType) + QStringLiteral(" Printer");
    }
    const PrinterDevice connected = device.copyWith(true);
    s.connectedDevice = connected;
    s.selectedDevice = connected;
    s.devices = mergePrinters(s.devices, {connected}, s.connectionType);
  });
}

// Replaces the list instead of merging into it, so that unplugged printers disappear. A failed
// read leaves the old list in place.
QCoro::Task<void> PrinterNotifier::refreshUsbList() {
  const auto disposed = disposed_;
  std::vector<PrinterDevice> devices;
  bool failed = false;
  try {
    devices = co_await deps_.usb->getKnownDevices();
  } catch (...) {
    failed = true;
  }
  if (failed || *disposed || state().connectionType != PrinterConnectionType::usb) co_return;
  update([&](PrinterState& s) {
    // The replacement would lose the connected mark kept in the state, so it is put back on the
    // matching address.
    if (s.connectedDevice) {
      for (PrinterDevice& d : devices)
        if (d.address == s.connectedDevice->address) d = d.copyWith(true);
    }
    s.devices = devices;
    s.lastScanAt = now();
  });
}

// Common path for both kinds of receipt: build the bytes for the connected printer, then send
// them. Exceptions from either step end up as error text and a false result.
QCoro::Task<bool> PrinterNotifier::print(std::function<QCoro::Task<QByteArray>(PrinterDevice)> build) {
  const auto disposed = disposed_;
  // This copy fixes the target, so the bytes are sent to the printer they were built for even if
  // the connection state changes during the build.
  const std::optional<PrinterDevice> printer = state().connectedDevice;
  if (!printer) {
    update([](PrinterState& s) { s.errorMessage = QStringLiteral("Connect a thermal printer before printing."); });
    co_return false;
  }
  update([](PrinterState& s) {
    s.isPrinting = true;
    s.errorMessage.reset();
  });
  std::exception_ptr failure;
  try {
    const QByteArray bytes = co_await build(*printer);
    co_await transportFor(printer->connectionType).writeBytes(bytes, printer->address);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*disposed) co_return false;
  update([&](PrinterState& s) {
    s.isPrinting = false;
    if (failure) {
      s.errorMessage = printerErrorText(failure);
    } else {
      s.errorMessage.reset();
    }
  });
  co_return !failure;
}

QCoro::Task<bool> PrinterNotifier::printTestReceipt() {
  // The function captures the generator itself and not this notifier, so the build does not depend
  // on the notifier staying alive.
  std::shared_ptr<ThermalReceiptGenerator> generator = deps_.generator;
  std::function<QCoro::Task<QByteArray>(PrinterDevice)> build = [generator](PrinterDevice printer) {
    return generator->buildTestReceipt(printer.displayName());
  };
  const bool printed = co_await print(std::move(build));
  co_return printed;
}

QCoro::Task<bool> PrinterNotifier::printInvoiceReceipt(Bill bill, std::optional<BusinessProfile> business,
                                                       ThermalReceiptPrintSettings settings) {
  std::shared_ptr<ThermalReceiptGenerator> generator = deps_.generator;
  // Captured by value: print holds the function as its own parameter until it ends, so bill,
  // business and settings last as long as the build. The printer argument is unused, as the
  // invoice layout depends on the settings alone.
  std::function<QCoro::Task<QByteArray>(PrinterDevice)> build = [generator, bill, business,
                                                                 settings](PrinterDevice) {
    return generator->buildInvoiceReceipt(bill, business, settings);
  };
  const bool printed = co_await print(std::move(build));
  co_return printed;
}

// A load that throws leaves the optional empty, so the caller gets the defaults and never an
// exception from the storage.
QCoro::Task<ThermalReceiptPrintSettings> PrinterNotifier::loadPrintSettings() {
  std::optional<ThermalReceiptPrintSettings> loaded;
  try {
    loaded = co_await deps_.settingsStorage->load();
  } catch (...) {
  }
  co_return loaded.value_or(ThermalReceiptPrintSettings::defaults());
}

namespace {

// One step of the chain of saves: after the one before, never failing the chain.
QCoro::Task<void> chainedSave(Completer<void> previous, Completer<void> done,
                              std::shared_ptr<LocalThermalPrintSettingsStorage> storage,
                              ThermalReceiptPrintSettings settings) {
  // Waiting for the previous step keeps the writes in the order of the calls.
  co_await previous;
  try {
    co_await storage->save(settings);
  } catch (...) {
  }
  // Completed even after a failed save, because the next step and the caller are both waiting for
  // it.
  done.complete();
}

}  // namespace

// Queues saves one behind the other. With A and then B called quickly, B waits until A is done, so
// the stored settings end up as B.
QCoro::Task<void> PrinterNotifier::savePrintSettings(ThermalReceiptPrintSettings settings) {
  // Taking the old tail and setting the new one happens without a wait in between; otherwise two
  // calls could follow the same predecessor and write at the same time.
  const Completer<void> previous = saveTail_;
  Completer<void> done;
  saveTail_ = done;
  // The step is given its own references to storage and settings, so a queued write does not need
  // this notifier.
  fireAndForget(chainedSave(previous, done, deps_.settingsStorage, settings), QStringLiteral("Print settings save"));
  co_await done;
}

// ---- providers ---------------------------------------------------------------

std::shared_ptr<printing::ChannelRegistry> makeDesktopPrinterChannels() {
  auto registry = std::make_shared<printing::ChannelRegistry>();
  registry->setMethodHandler(PrinterChannelNames::bluetooth, printing::makeBluetoothPrinterHandler());
  // One handler object serves both the USB method calls and the USB event stream, so the two
  // channels work on the same handler state.
  auto usb = std::make_shared<printing::UsbLpPrinterHandler>();
  registry->setMethodHandler(PrinterChannelNames::usb, usb);
  registry->setStreamHandler(PrinterChannelNames::usbEvents, usb);
  return registry;
}

// Both channels must come from the same registry, so that calls and events reach the handler pair
// registered there.
std::shared_ptr<UsbPrinterService> makePlatformUsbPrinterService(std::shared_ptr<printing::ChannelRegistry> channels) {
  return std::make_shared<PlatformUsbPrinterService>(printing::MethodChannel(PrinterChannelNames::usb, channels),
                                                     printing::EventChannel(PrinterChannelNames::usbEvents, channels));
}

std::shared_ptr<ThermalReceiptGenerator> makeThermalReceiptGenerator(Ref& ref) {
  return std::make_shared<ThermalReceiptGenerator>(ref.watch(networkImageCacheProvider));
}

// Builds the notifier from watched services and ties its end to that of the provider.
std::shared_ptr<PrinterNotifier> makePrinterNotifier(Ref& ref) {
  PrinterNotifier::Dependencies deps;
  deps.bluetooth = ref.watch(bluetoothPrinterServiceProvider);
  deps.usb = ref.watch(usbPrinterServiceProvider);
  deps.generator = ref.watch(thermalReceiptGeneratorProvider);
  deps.storage = ref.watch(localStorageServiceProvider);
  // Shares the storage service assigned just above, so this line has to come after it.
  deps.settingsStorage = std::make_shared<LocalThermalPrintSettingsStorage>(deps.storage);
  auto notifier = std::make_shared<PrinterNotifier>(std::move(deps));
  // The hook holds only a weak pointer, so it does not keep the notifier alive. If others still
  // hold it when the provider ends, dispose stops its timer and streams at that moment.
  std::weak_ptr<PrinterNotifier> weak = notifier;
  ref.onDispose([weak] {
    if (auto live = weak.lock()) live->dispose();
  });
  return notifier;
}

}  // namespace zk
