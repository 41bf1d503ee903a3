/*
 * Talks to Bluetooth printers by asynchronous calls on a main channel, with a second channel for a
 * few requests. Listing and connecting first go through ensureReady, which asks status for support
 * and power; writeBytes and disconnect skip that check. Failures of the calls that matter become a
 * BluetoothPrinterException with a text for the user and the cause, while those of side steps such
 * as stopDiscovery are swallowed. Nothing about the connected printer is stored, so writeBytes
 * needs the address each time.
 */
#include "features/printing/data/services/bluetooth_printer_service.h"

#include "platform/async/async.h"
#include "shared/models/value_text.h"

namespace zk {

namespace {

// Only a real boolean true counts; a missing value, a number or the text "true" is a no.
bool answeredTrue(const Value& answer) { return answer.isBool() && answer.toBool(); }

}  // namespace

ClassicBluetoothPrinterService::ClassicBluetoothPrinterService(printing::MethodChannel channel,
                                                               printing::MethodChannel fallback, Clock* clock)
    : channel_(std::move(channel)), fallback_(std::move(fallback)), clock_(clock) {}

// The service keeps just a pointer to a clock it is given, so that clock must outlive it.
Clock& ClassicBluetoothPrinterService::clock() const { return clock_ ? *clock_ : defaultClock(); }

std::vector<PrinterDevice> ClassicBluetoothPrinterService::readDeviceList(const Value& answer, bool pairedDefault) {
  std::vector<PrinterDevice> devices;
  for (const Value& item : answer.asList()) {
    if (!item.isMap()) continue;
    const bool connected = answeredTrue(item[QStringLiteral("isConnected")]);
    // A connected device counts as paired even if its map says otherwise. With pairedDefault true,
    // each device in the list is paired, whatever its map holds.
    const bool paired = answeredTrue(item[QStringLiteral("paired")]) || connected || pairedDefault;
    BluetoothPrinterDevice device(valueText(item[QStringLiteral("address")]).value_or(QString()),
                                  valueText(item[QStringLiteral("name")]).value_or(QStringLiteral("Unknown")), paired,
                                  connected);
    // The address is what connect and writeBytes send to pick the printer, so an entry without one
    // is of no use and is left out; a missing name only becomes "Unknown".
    if (device.address.trimmed().isEmpty()) continue;
    devices.push_back(device);
  }
  return devices;
}

// Turns a thrown error and an answer that is not a map into the same empty result, so its callers
// need no error handling and choose their own default.
QCoro::Task<std::optional<ValueMap>> ClassicBluetoothPrinterService::status() {
  Value answer;
  bool failed = false;
  try {
    answer = co_await channel_.invoke(QStringLiteral("getBluetoothStatus"));
  } catch (...) {
    failed = true;
  }
  std::optional<ValueMap> result;
  if (!failed && answer.isMap()) result = answer.asMap();
  co_return result;
}

QCoro::Task<bool> ClassicBluetoothPrinterService::isSupported() {
  const std::optional<ValueMap> answer = co_await status();
  // Only an explicit "no" counts: a failed or empty status is taken as supported.
  if (answer) {
    const Value& supported = answer->value(QStringLiteral("supported"));
    if (supported.isBool() && !supported.toBool()) co_return false;
  }
  co_return true;
}

QCoro::Task<bool> ClassicBluetoothPrinterService::isEnabled() {
  const std::optional<ValueMap> answer = co_await status();
  if (answer) {
    const Value& enabled = answer->value(QStringLiteral("enabled"));
    // A boolean from the status settles it, false included; the fallback channel is asked only
    // when there is none. If that fails too, Bluetooth counts as off, whereas isSupported assumes
    // yes when in doubt.
    if (enabled.isBool()) co_return enabled.toBool();
  }
  Value fallback;
  try {
    fallback = co_await fallback_.invoke(QStringLiteral("isBluetoothEnabled"));
  } catch (...) {
    fallback = Value(false);
  }
  co_return answeredTrue(fallback);
}

// Support is checked first, so a device without Bluetooth is not told to turn it on. Each check
// asks for the status afresh.
QCoro::Task<void> ClassicBluetoothPrinterService::ensureReady() {
  const bool supported = co_await isSupported();
  if (!supported) throw BluetoothPrinterException(QStringLiteral("Bluetooth is not available on this device."));
  const bool enabled = co_await isEnabled();
  if (!enabled) throw BluetoothPrinterException(QStringLiteral("Please turn on Bluetooth first."));
}

QCoro::Task<std::vector<PrinterDevice>> ClassicBluetoothPrinterService::getPairedDevices() {
  // Stands outside the try block so that its own message, such as the one to turn on Bluetooth,
  // reaches the caller unchanged.
  co_await ensureReady();
  Value answer;
  std::exception_ptr failure;
  try {
    answer = co_await channel_.invoke(QStringLiteral("getPairedDevices"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    throw BluetoothPrinterException(QStringLiteral("Could not load paired Bluetooth printers."),
                                    printerCauseText(failure));
  co_return readDeviceList(answer, true);
}

QCoro::Task<std::vector<PrinterDevice>> ClassicBluetoothPrinterService::startDiscovery() {
  co_await ensureReady();
  Value answer;
  std::exception_ptr failure;
  try {
    answer = co_await channel_.invoke(QStringLiteral("startDiscovery"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    throw BluetoothPrinterException(QStringLiteral("Could not scan Bluetooth printers."), printerCauseText(failure));
  // Devices found by a scan are paired only if their own map says paired or connected.
  co_return readDeviceList(answer, false);
}

// Errors are dropped because the fallback channel may have no handler, and connect must be able to
// go on regardless.
QCoro::Task<void> ClassicBluetoothPrinterService::stopDiscovery() {
  try {
    co_await fallback_.invoke(QStringLiteral("stopDiscovery"));
  } catch (...) {
  }
}

// Answers an empty list once Bluetooth is ready, as startDiscovery hands its devices straight to
// its caller and keeps none. Unlike in getPairedDevices, an error from ensureReady is wrapped
// here: the general text comes first and the original becomes the cause.
QCoro::Task<std::vector<PrinterDevice>> ClassicBluetoothPrinterService::getDiscoveredDevices() {
  std::exception_ptr failure;
  try {
    co_await ensureReady();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    throw BluetoothPrinterException(QStringLiteral("Could not load discovered Bluetooth printers."),
                                    printerCauseText(failure));
  std::vector<PrinterDevice> none;
  co_return none;
}

QCoro::Task<void> ClassicBluetoothPrinterService::connect(PrinterDevice device) {
  if (device.connectionType != PrinterConnectionType::bluetooth)
    throw BluetoothPrinterException(QStringLiteral("The selected device is not a Bluetooth printer."));
  co_await ensureReady();
  const QString failedText = QStringLiteral("Could not connect to %1.").arg(device.displayName());
  std::exception_ptr failure;
  bool accepted = false;
  try {
    // A running scan competes with connecting for the radio, so it is stopped first.
    co_await stopDiscovery();
    const Value arguments(ValueMap{{QStringLiteral("address"), Value(device.address)}});
    const Value answer = co_await channel_.invoke(QStringLiteral("connect"), arguments);
    accepted = answeredTrue(answer);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      // Rethrown to sort by type: a BluetoothPrinterException goes on as it is, keeping its own
      // text, while other errors drop out of this block and are wrapped below.
      std::rethrow_exception(failure);
    } catch (const BluetoothPrinterException&) {
      throw;
    } catch (...) {
    }
    throw BluetoothPrinterException(failedText, printerCauseText(failure));
  }
  // The channel answered without an error but not with true, so there is no cause to add.
  if (!accepted) throw BluetoothPrinterException(failedText);
}

QCoro::Task<void> ClassicBluetoothPrinterService::disconnect() {
  std::exception_ptr failure;
  try {
    co_await channel_.invoke(QStringLiteral("disconnect"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    throw BluetoothPrinterException(QStringLiteral("Could not disconnect Bluetooth printer."),
                                    printerCauseText(failure));
}

// Sends 1000 bytes as slices of 384, 384 and 232, one after the other, each waiting for its answer
// and then pausing 60 ms, the last one too. Empty input sends nothing and succeeds. A failure
// stops the loop with the earlier slices already sent, so a retry from the start sends those
// again.
QCoro::Task<void> ClassicBluetoothPrinterService::writeBytes(QByteArray bytes, QString address) {
  for (qsizetype offset = 0; offset < bytes.size(); offset += kSliceBytes) {
    // Each slice goes out as a plain list of byte values.
    ValueList data;
    const qsizetype end = std::min<qsizetype>(offset + kSliceBytes, bytes.size());
    data.reserve(static_cast<std::size_t>(end - offset));
    // The cast to quint8 comes first because char may be signed: byte 0xE9 must go out as 233, not
    // as -23.
    for (qsizetype i = offset; i < end; ++i) data.push_back(Value(static_cast<int>(static_cast<quint8>(bytes.at(i)))));
    const Value arguments(ValueMap{{QStringLiteral("address"), Value(address)}, {QStringLiteral("data"), Value(data)}});
    Value answer;
    std::exception_ptr failure;
    try {
      answer = co_await channel_.invoke(QStringLiteral("writeData"), arguments);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure)
      throw BluetoothPrinterException(QStringLiteral("Could not send print data to Bluetooth printer."),
                                      printerCauseText(failure));
    if (!answeredTrue(answer)) throw BluetoothPrinterException(QStringLiteral("Printer did not accept the print data."));
    co_await clock().delay(kSlicePause);
  }
}

QCoro::Task<bool> ClassicBluetoothPrinterService::requestEnable() {
  bool opened = true;
  try {
    co_await channel_.invoke(QStringLiteral("openBluetoothSettings"));
  } catch (...) {
    opened = false;
  }
  // The second attempt waits until after the handler, since co_await is not allowed inside a catch
  // block.
  if (!opened) {
    try {
      co_await fallback_.invoke(QStringLiteral("openSettings"));
    } catch (...) {
    }
  }
  // Reports the state found once the settings call has returned, so it is false if Bluetooth is
  // still off at that moment.
  const bool enabled = co_await isEnabled();
  co_return enabled;
}

QCoro::Task<bool> ClassicBluetoothPrinterService::ensurePermissions() { co_return true; }

}  // namespace zk
