/*
 * Drives USB printers by invoking named methods on a native channel and turning the loosely typed
 * answers into devices, events and exceptions. Listing, connecting, disconnecting and writing copy
 * a native failure out of the handler and pass it through one mapping that picks the user's
 * sentence. The listing calls share one native query, so no found devices are kept between calls.
 * Connection events take a separate path: the first request subscribes to the event channel, which
 * then feeds a single stream member.
 */
#include "features/printing/data/services/usb_printer_service.h"

#include <QStringList>

#include "shared/models/value_text.h"

namespace zk {

namespace {

// A null, a number or the text "true" counts as false, so an answer of the wrong type is treated
// as a refusal.
bool usbAnsweredTrue(const Value& answer) { return answer.isBool() && answer.toBool(); }

// Integers pass through; anything else must read as a decimal number. The text " 31 " gives 31,
// while "0x1F" gives none because toLongLong works in base 10 by default.
std::optional<std::int64_t> usbIdNumber(const Value& value) {
  if (value.isInt()) return value.toInt();
  const std::optional<QString> text = valueText(value);
  if (!text) return std::nullopt;
  bool ok = false;
  const qlonglong number = text->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return number;
}

// The pointer form of any_cast yields null on a type mismatch instead of throwing, so details of
// any other type, or none at all, end as nullopt.
std::optional<QString> detailsText(const std::any& details) {
  if (const auto* text = std::any_cast<QString>(&details)) return *text;
  if (const auto* value = std::any_cast<Value>(&details)) return valueText(*value);
  return std::nullopt;
}

}  // namespace

PlatformUsbPrinterService::PlatformUsbPrinterService(printing::MethodChannel channel, printing::EventChannel events)
    : channel_(std::move(channel)), eventChannel_(std::move(events)) {}

PrinterTransportException PlatformUsbPrinterService::mapPlatformError(const PlatformException& error,
                                                                      const QString& fallback) {
  static const std::pair<const char*, const char*> known[] = {
      {"USB_PERMISSION_DENIED", "USB permission was denied. Tap Connect and allow access to the printer."},
      {"USB_DEVICE_NOT_FOUND", "USB printer was disconnected. Reconnect it and scan again."},
      {"USB_ENDPOINT_NOT_FOUND", "This USB device does not expose a compatible thermal printer endpoint."},
      {"USB_PRINTER_OFFLINE", "USB printer is offline, paused, out of paper, or unavailable."},
      {"USB_UNSUPPORTED", "USB thermal printing is not supported on this device."},
  };
  QString message;
  // An unknown code leaves the message empty, which lets the next two steps supply it. A native
  // message made only of spaces trims to empty and so gives way to the fallback.
  for (const auto& [code, text] : known)
    if (error.code() == QLatin1String(code)) message = QString::fromUtf8(text);
  if (message.isEmpty()) message = error.message().trimmed();
  if (message.isEmpty()) message = fallback;
  return PrinterTransportException(message, error.code(), detailsText(error.details()));
}

// Entries that are not maps are skipped, but one malformed permission throws and discards the
// devices already read.
std::vector<PrinterDevice> PlatformUsbPrinterService::readDeviceList(const Value& answer) {
  std::vector<PrinterDevice> devices;
  for (const Value& item : answer.asList()) {
    if (!item.isMap()) continue;
    PrinterDevice device;
    device.connectionType = PrinterConnectionType::usb;
    device.address = valueText(item[QStringLiteral("id")]).value_or(QString());
    device.name = valueText(item[QStringLiteral("name")]).value_or(QStringLiteral("USB Thermal Printer"));
    device.isConnected = usbAnsweredTrue(item[QStringLiteral("connected")]);
    device.isPaired = false;
    device.vendorId = usbIdNumber(item[QStringLiteral("vendorId")]);
    device.productId = usbIdNumber(item[QStringLiteral("productId")]);
    device.portName = valueText(item[QStringLiteral("portName")]);
    // Null leaves the field untouched, so an unreported permission is not recorded as a refusal.
    const Value& permission = item[QStringLiteral("permissionGranted")];
    if (permission.isBool()) {
      device.permissionGranted = permission.toBool();
    } else if (!permission.isNull()) {
      throw PrinterTransportException(QStringLiteral("Could not detect USB thermal printers."),
                                      QStringLiteral("USB_INVALID_DEVICE"),
                                      QStringLiteral("permissionGranted is not a boolean"));
    }
    // The id is what connect sends back to name the printer, so an entry without one cannot be
    // used. This test follows the permission check, so a malformed permission throws even when the
    // id is missing.
    if (device.address.isEmpty()) continue;
    devices.push_back(device);
  }
  return devices;
}

// A map without a type reads as "devicesChanged". Only the exact type "connected" sets
// isConnected; "disconnected" and unknown types leave it false.
std::optional<PrinterConnectionEvent> PlatformUsbPrinterService::readEvent(const Value& event) {
  if (!event.isMap()) return std::nullopt;
  PrinterConnectionEvent out;
  out.type = valueText(event[QStringLiteral("type")]).value_or(QStringLiteral("devicesChanged"));
  out.deviceId = valueText(event[QStringLiteral("deviceId")]).value_or(QString());
  out.connectionType = PrinterConnectionType::usb;
  out.isConnected = out.type == QLatin1String("connected");
  return out;
}

QCoro::Task<bool> PlatformUsbPrinterService::isSupported() {
  Value answer;
  // An exception of any type is swallowed and replaced by an empty answer, so a failed query does
  // not reach the callers of isEnabled or ensurePermissions, which both rest on this method.
  try {
    answer = co_await channel_.invoke(QStringLiteral("getStatus"));
  } catch (...) {
    answer = Value();
  }
  co_return usbAnsweredTrue(answer[QStringLiteral("supported")]);
}

QCoro::Task<bool> PlatformUsbPrinterService::isEnabled() {
  const bool supported = co_await isSupported();
  co_return supported;
}

QCoro::Task<std::vector<PrinterDevice>> PlatformUsbPrinterService::devices() {
  Value answer;
  std::optional<PlatformException> platformError;
  try {
    answer = co_await channel_.invoke(QStringLiteral("getDevices"));
  } catch (const printing::MissingPluginException&) {
    answer = Value(ValueList{});
  } catch (const PlatformException& e) {
    platformError = e;
  }
  if (platformError) throw mapPlatformError(*platformError, QStringLiteral("Could not detect USB thermal printers."));
  co_return readDeviceList(answer);
}

QCoro::Task<std::vector<PrinterDevice>> PlatformUsbPrinterService::getKnownDevices() {
  std::vector<PrinterDevice> found = co_await devices();
  co_return found;
}

QCoro::Task<std::vector<PrinterDevice>> PlatformUsbPrinterService::startDiscovery() {
  std::vector<PrinterDevice> found = co_await devices();
  co_return found;
}

QCoro::Task<std::vector<PrinterDevice>> PlatformUsbPrinterService::getDiscoveredDevices() {
  std::vector<PrinterDevice> found = co_await devices();
  co_return found;
}

// Discovery is one query that ends with its answer, so there is no running scan to stop.
QCoro::Task<void> PlatformUsbPrinterService::stopDiscovery() { co_return; }

QCoro::Task<void> PlatformUsbPrinterService::connect(PrinterDevice device) {
  // Checked before the channel is touched, so the address of another kind of printer is never sent
  // to the USB side.
  if (device.connectionType != PrinterConnectionType::usb)
    throw PrinterTransportException(QStringLiteral("The selected device is not a USB printer."),
                                    QStringLiteral("USB_INVALID_DEVICE"));
  Value answer;
  std::optional<PlatformException> platformError;
  try {
    const Value arguments(ValueMap{{QStringLiteral("id"), Value(device.address)}});
    answer = co_await channel_.invoke(QStringLiteral("connect"), arguments);
  } catch (const PlatformException& e) {
    platformError = e;
  }
  if (platformError) throw mapPlatformError(*platformError, QStringLiteral("Could not connect to the USB printer."));
  // Returning without an exception is not enough: the native side must also answer true.
  if (!usbAnsweredTrue(answer))
    throw PrinterTransportException(QStringLiteral("Could not connect to the USB printer."),
                                    QStringLiteral("USB_CONNECT_FAILED"));
}

QCoro::Task<void> PlatformUsbPrinterService::disconnect() {
  std::optional<PlatformException> platformError;
  try {
    co_await channel_.invoke(QStringLiteral("disconnect"));
  } catch (const printing::MissingPluginException&) {
    // No native side: nothing is connected.
  } catch (const PlatformException& e) {
    platformError = e;
  }
  if (platformError) throw mapPlatformError(*platformError, QStringLiteral("Could not disconnect the USB printer."));
}

QCoro::Task<void> PlatformUsbPrinterService::writeBytes(QByteArray bytes, QString address) {
  // An empty job succeeds without contacting the printer, even when none is connected.
  if (bytes.isEmpty()) co_return;
  Value answer;
  std::optional<PlatformException> platformError;
  try {
    // The whole job travels in a single call, with no splitting into chunks here.
    const Value arguments(ValueMap{{QStringLiteral("id"), Value(address)}, {QStringLiteral("bytes"), Value(bytes)}});
    answer = co_await channel_.invoke(QStringLiteral("writeData"), arguments);
  } catch (const PlatformException& e) {
    platformError = e;
  }
  if (platformError)
    throw mapPlatformError(*platformError, QStringLiteral("Could not send receipt to the USB printer."));
  if (!usbAnsweredTrue(answer))
    throw PrinterTransportException(QStringLiteral("The USB printer did not accept the receipt."),
                                    QStringLiteral("USB_WRITE_FAILED"));
}

EventStream<PrinterConnectionEvent>& PlatformUsbPrinterService::connectionEvents() {
  if (!listening_) {
    // Set before listening and never reset, so later calls return the same stream without a second
    // subscription.
    listening_ = true;
    // The transport lives as long as the application; the stream is its own member.
    EventStream<PrinterConnectionEvent>* stream = &events_;
    // Events that readEvent cannot read are dropped, and channel errors end in the empty second
    // callback, so listeners see neither.
    eventSubscription_ = eventChannel_.listen(
        [stream](const Value& event) {
          if (auto read = readEvent(event)) stream->add(*read);
        },
        [](std::exception_ptr) {});
  }
  return events_;
}

QCoro::Task<bool> PlatformUsbPrinterService::requestEnable() { co_return false; }

// Asks the user for nothing and only repeats the support query; a denied permission surfaces as a
// mapped error from the call that needed it.
QCoro::Task<bool> PlatformUsbPrinterService::ensurePermissions() {
  const bool supported = co_await isSupported();
  co_return supported;
}

}  // namespace zk
