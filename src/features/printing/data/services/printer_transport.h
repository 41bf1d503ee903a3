// The one way the application talks to receipt printers: a transport per connection kind
// (Bluetooth, USB), the printers they report, their events and their one error type.
// Transports keep no connection state: the connection manager records which printer is
// connected.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/services/event_stream.h"

namespace zk {

enum class PrinterConnectionType { bluetooth, wifi, usb };

// The stored form: "bluetooth", "wifi", "usb".
QString printerConnectionTypeName(PrinterConnectionType type);
// "Bluetooth", "Wi-Fi", "USB": every message that names a kind uses it.
QString printerConnectionTypeLabel(PrinterConnectionType type);

// One printer as the native side reported it or as it was remembered.
struct PrinterDevice {
  QString address;  // the Bluetooth address, or the USB device id
  QString name;
  PrinterConnectionType connectionType = PrinterConnectionType::bluetooth;
  bool isPaired = false;
  bool isConnected = false;
  std::optional<std::int64_t> vendorId;
  std::optional<std::int64_t> productId;
  std::optional<QString> portName;
  std::optional<bool> permissionGranted;

  // The trimmed name, or "Unknown Bluetooth Printer" / "Unknown Printer" / "Unknown USB Printer".
  QString displayName() const;
  // Not USB: the address. USB: the trimmed port name, else "VID:04B8 PID:0202", else the address.
  QString connectionDetail() const;
  // The display name names a receipt printer ("pos", "thermal", "epson", ...).
  bool isLikelyThermalPrinter() const;
  // A copy with a new connected flag and, when given, a new paired flag and name.
  PrinterDevice copyWith(bool connected, std::optional<bool> paired = std::nullopt,
                         std::optional<QString> newName = std::nullopt) const;

  friend bool operator==(const PrinterDevice&, const PrinterDevice&) = default;
};

// A Bluetooth printer: its kind is always Bluetooth and it has no USB fields.
struct BluetoothPrinterDevice : PrinterDevice {
  BluetoothPrinterDevice(QString address, QString name, bool paired = false, bool connected = false);
};

// One event of the USB event channel.
struct PrinterConnectionEvent {
  QString deviceId;
  PrinterConnectionType connectionType = PrinterConnectionType::usb;
  bool isConnected = false;
  QString type = QStringLiteral("devicesChanged");

  friend bool operator==(const PrinterConnectionEvent&, const PrinterConnectionEvent&) = default;
};

// The error of the printer layer. The message is shown to the user unchanged.
class PrinterTransportException : public std::runtime_error {
 public:
  explicit PrinterTransportException(QString message, std::optional<QString> code = std::nullopt,
                                     std::optional<QString> cause = std::nullopt);

  const QString& message() const { return message_; }
  const std::optional<QString>& code() const { return code_; }
  // The underlying error's text, or the details of a native error.
  const std::optional<QString>& cause() const { return cause_; }
  // The message, or the message followed by " (" + cause + ")".
  QString toString() const;

 private:
  QString message_;
  std::optional<QString> code_;
  std::optional<QString> cause_;
};

// Every Bluetooth failure: the code is always "BLUETOOTH_PRINTER_ERROR".
class BluetoothPrinterException : public PrinterTransportException {
 public:
  explicit BluetoothPrinterException(QString message, std::optional<QString> cause = std::nullopt)
      : PrinterTransportException(std::move(message), QStringLiteral("BLUETOOTH_PRINTER_ERROR"), std::move(cause)) {}
};

// The text of a failure as the printer screens show it: a PrinterTransportException's
// message, or any other error's text form.
QString printerErrorText(std::exception_ptr error);
// The text form of any failure (for causes).
QString printerCauseText(std::exception_ptr error);

class ThermalPrinterTransport {
 public:
  virtual ~ThermalPrinterTransport() = default;

  virtual QCoro::Task<bool> isSupported() = 0;
  virtual QCoro::Task<bool> isEnabled() = 0;
  virtual QCoro::Task<std::vector<PrinterDevice>> getKnownDevices() = 0;
  virtual QCoro::Task<std::vector<PrinterDevice>> startDiscovery() = 0;
  virtual QCoro::Task<void> stopDiscovery() = 0;
  virtual EventStream<PrinterDevice>& discoveredDevices() = 0;
  virtual QCoro::Task<std::vector<PrinterDevice>> getDiscoveredDevices() = 0;
  virtual QCoro::Task<void> connect(PrinterDevice device) = 0;
  virtual QCoro::Task<void> disconnect() = 0;
  // Sends the receipt's bytes to the printer of that address.
  virtual QCoro::Task<void> writeBytes(QByteArray bytes, QString address) = 0;
  virtual EventStream<PrinterConnectionEvent>& connectionEvents() = 0;
  virtual QCoro::Task<bool> requestEnable() = 0;
  virtual QCoro::Task<bool> ensurePermissions() = 0;
};

class BluetoothPrinterService : public virtual ThermalPrinterTransport {
 public:
  virtual QCoro::Task<std::vector<PrinterDevice>> getPairedDevices() = 0;
  QCoro::Task<std::vector<PrinterDevice>> getKnownDevices() override;
};

class UsbPrinterService : public virtual ThermalPrinterTransport {};

// A connection kind this build does not serve: answers "not available" and refuses to connect
// or print with "<label> printing is not supported.".
class UnsupportedPrinterTransport : public virtual ThermalPrinterTransport {
 public:
  explicit UnsupportedPrinterTransport(PrinterConnectionType type) : type_(type) {}

  PrinterConnectionType connectionType() const { return type_; }
  QCoro::Task<bool> isSupported() override;
  QCoro::Task<bool> isEnabled() override;
  QCoro::Task<std::vector<PrinterDevice>> getKnownDevices() override;
  QCoro::Task<std::vector<PrinterDevice>> startDiscovery() override;
  QCoro::Task<void> stopDiscovery() override;
  EventStream<PrinterDevice>& discoveredDevices() override { return discovered_; }
  QCoro::Task<std::vector<PrinterDevice>> getDiscoveredDevices() override;
  QCoro::Task<void> connect(PrinterDevice device) override;
  QCoro::Task<void> disconnect() override;
  QCoro::Task<void> writeBytes(QByteArray bytes, QString address) override;
  EventStream<PrinterConnectionEvent>& connectionEvents() override { return events_; }
  QCoro::Task<bool> requestEnable() override;
  QCoro::Task<bool> ensurePermissions() override;

 private:
  PrinterConnectionType type_;
  EventStream<PrinterDevice> discovered_;
  EventStream<PrinterConnectionEvent> events_;
};

class UnsupportedUsbPrinterService : public UnsupportedPrinterTransport, public UsbPrinterService {
 public:
  UnsupportedUsbPrinterService() : UnsupportedPrinterTransport(PrinterConnectionType::usb) {}
};

}  // namespace zk
