// Bluetooth Classic printers through the native channel "zorvikavro/windows_bluetooth", with
// "isBluetoothEnabled", "openSettings" and "stopDiscovery" sent to the fallback Bluetooth
// channel (which may have no handler at all).
#pragma once

#include "features/printing/data/services/printer_transport.h"
#include "platform/async/clock.h"
#include "platform/printing/method_channel.h"
#include "platform/value/value.h"

namespace zk {

namespace PrinterChannelNames {
inline const QString bluetooth = QStringLiteral("zorvikavro/windows_bluetooth");
inline const QString bluetoothFallback = QStringLiteral("zorvikavro/bluetooth_classic");
inline const QString usb = QStringLiteral("zorvikavro/usb_printer");
inline const QString usbEvents = QStringLiteral("zorvikavro/usb_printer/events");
}  // namespace PrinterChannelNames

class ClassicBluetoothPrinterService : public BluetoothPrinterService {
 public:
  // Receipts go out in slices of this many bytes, with this pause after each.
  static constexpr int kSliceBytes = 384;
  static constexpr std::chrono::milliseconds kSlicePause{60};

  ClassicBluetoothPrinterService(printing::MethodChannel channel, printing::MethodChannel fallback,
                                 Clock* clock = nullptr);

  QCoro::Task<bool> isSupported() override;
  QCoro::Task<bool> isEnabled() override;
  QCoro::Task<std::vector<PrinterDevice>> getPairedDevices() override;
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

  // The printers of a native device list; `pairedDefault` for maps that say neither paired
  // nor connected.
  static std::vector<PrinterDevice> readDeviceList(const Value& answer, bool pairedDefault);

 private:
  // The status map, or none when the call failed or answered something else.
  QCoro::Task<std::optional<ValueMap>> status();
  // Supported and on, else a BluetoothPrinterException.
  QCoro::Task<void> ensureReady();
  Clock& clock() const;

  printing::MethodChannel channel_;
  printing::MethodChannel fallback_;
  Clock* clock_;
  EventStream<PrinterDevice> discovered_;
  EventStream<PrinterConnectionEvent> events_;
};

}  // namespace zk
