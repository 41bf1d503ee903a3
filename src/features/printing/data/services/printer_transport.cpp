#include "features/printing/data/services/printer_transport.h"

#include "platform/errors.h"

namespace zk {

QString printerConnectionTypeName(PrinterConnectionType type) {
  switch (type) {
    case PrinterConnectionType::bluetooth:
      return QStringLiteral("bluetooth");
    case PrinterConnectionType::wifi:
      return QStringLiteral("wifi");
    case PrinterConnectionType::usb:
      return QStringLiteral("usb");
  }
  // The switch handles all three enumerators, so only a value cast from outside the enum gets
  // here; it reads as Bluetooth, which is also PrinterDevice's default kind.
  return QStringLiteral("bluetooth");
}

QString printerConnectionTypeLabel(PrinterConnectionType type) {
  switch (type) {
    case PrinterConnectionType::bluetooth:
      return QStringLiteral("Bluetooth");
    case PrinterConnectionType::wifi:
      return QStringLiteral("Wi-Fi");
    case PrinterConnectionType::usb:
      return QStringLiteral("USB");
  }
  return QStringLiteral("Bluetooth");
}

QString PrinterDevice::displayName() const {
  const QString trimmed = name.trimmed();
  // A name made only of spaces counts as missing and gets the placeholder of its kind.
  if (!trimmed.isEmpty()) return trimmed;
  switch (connectionType) {
    case PrinterConnectionType::bluetooth:
      return QStringLiteral("Unknown Bluetooth Printer");
    case PrinterConnectionType::wifi:
      return QStringLiteral("Unknown Printer");
    case PrinterConnectionType::usb:
      return QStringLiteral("Unknown USB Printer");
  }
  return QStringLiteral("Unknown Printer");
}

QString PrinterDevice::connectionDetail() const {
  if (connectionType != PrinterConnectionType::usb) return address;
  if (portName && !portName->trimmed().isEmpty()) return portName->trimmed();
  if (vendorId && productId) {
    // Ids are padded to four upper-case hex digits: 1208 is 4b8 in hex and becomes "04B8". A
    // longer number is not cut.
    const auto hex = [](std::int64_t id) { return QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0')); };
    return QStringLiteral("VID:%1 PID:%2").arg(hex(*vendorId), hex(*productId));
  }
  return address;
}

bool PrinterDevice::isLikelyThermalPrinter() const {
  // The name is lower-cased before the search, so a new hint must be written in lower case or it
  // can never match. A hint may sit anywhere in the name, and the placeholders of displayName
  // contain "print", so a nameless device matches as well.
  static const char* const hints[] = {"print", "pos", "thermal", "xprinter", "xp-", "mtp", "rongta", "star", "epson"};
  const QString lower = displayName().toLower();
  for (const char* hint : hints)
    if (lower.contains(QLatin1String(hint))) return true;
  return false;
}

// An omitted argument keeps the old value, while an empty string passed as newName does replace
// the name. The original device stays unchanged.
PrinterDevice PrinterDevice::copyWith(bool connected, std::optional<bool> paired, std::optional<QString> newName) const {
  PrinterDevice copy = *this;
  copy.isConnected = connected;
  if (paired) copy.isPaired = *paired;
  if (newName) copy.name = *newName;
  return copy;
}

// The type adds no fields of its own, so storing it in a list of plain PrinterDevice values loses
// nothing.
BluetoothPrinterDevice::BluetoothPrinterDevice(QString deviceAddress, QString deviceName, bool paired, bool connected) {
  address = std::move(deviceAddress);
  name = std::move(deviceName);
  connectionType = PrinterConnectionType::bluetooth;
  isPaired = paired;
  isConnected = connected;
}

namespace {
QString transportText(const QString& message, const std::optional<QString>& cause) {
  return cause ? message + QStringLiteral(" (") + *cause + QLatin1Char(')') : message;
}
}  // namespace

// The base class is built before the members, so transportText still reads the full message and
// cause; the moves below empty the parameters only afterwards. As a result what() carries the same
// text as toString().
PrinterTransportException::PrinterTransportException(QString message, std::optional<QString> code,
                                                     std::optional<QString> cause)
    : std::runtime_error(transportText(message, cause).toStdString()),
      message_(std::move(message)),
      code_(std::move(code)),
      cause_(std::move(cause)) {}

QString PrinterTransportException::toString() const { return transportText(message_, cause_); }

QString printerErrorText(std::exception_ptr error) {
  try {
    // Rethrowing a null exception_ptr is undefined, so a null one skips to the last return. The
    // transport handler must precede the std::exception one, or users would see what() with the
    // cause appended.
    if (error) std::rethrow_exception(error);
  } catch (const PrinterTransportException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

QString printerCauseText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const PrinterTransportException& e) {
    return e.toString();
  } catch (const PlatformException& e) {
    // The two-argument form of arg fills both places at once, so a "%2" inside the code text is
    // not taken for a placeholder.
    return QStringLiteral("PlatformException(%1, %2)").arg(e.code(), e.message());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

QCoro::Task<std::vector<PrinterDevice>> BluetoothPrinterService::getKnownDevices() {
  std::vector<PrinterDevice> devices = co_await getPairedDevices();
  co_return devices;
}

QCoro::Task<bool> UnsupportedPrinterTransport::isSupported() { co_return false; }
QCoro::Task<bool> UnsupportedPrinterTransport::isEnabled() { co_return false; }
QCoro::Task<std::vector<PrinterDevice>> UnsupportedPrinterTransport::getKnownDevices() {
  std::vector<PrinterDevice> none;
  co_return none;
}
QCoro::Task<std::vector<PrinterDevice>> UnsupportedPrinterTransport::startDiscovery() {
  std::vector<PrinterDevice> none;
  co_return none;
}
QCoro::Task<void> UnsupportedPrinterTransport::stopDiscovery() { co_return; }
QCoro::Task<std::vector<PrinterDevice>> UnsupportedPrinterTransport::getDiscoveredDevices() {
  std::vector<PrinterDevice> none;
  co_return none;
}

QCoro::Task<void> UnsupportedPrinterTransport::connect(PrinterDevice) {
  // The co_return after the throw makes this function a coroutine, so the exception is kept in the
  // task and reaches the caller at co_await, not at the call.
  throw PrinterTransportException(printerConnectionTypeLabel(type_) + QStringLiteral(" printing is not supported."));
  co_return;
}

QCoro::Task<void> UnsupportedPrinterTransport::disconnect() { co_return; }

QCoro::Task<void> UnsupportedPrinterTransport::writeBytes(QByteArray, QString) {
  throw PrinterTransportException(printerConnectionTypeLabel(type_) + QStringLiteral(" printing is not supported."));
  co_return;
}

QCoro::Task<bool> UnsupportedPrinterTransport::requestEnable() { co_return false; }
QCoro::Task<bool> UnsupportedPrinterTransport::ensurePermissions() { co_return false; }

}  // namespace zk
