// USB printers through the native channel "zorvikavro/usb_printer" and its event channel
// "zorvikavro/usb_printer/events".
#pragma once

#include "features/printing/data/services/bluetooth_printer_service.h"
#include "features/printing/data/services/printer_transport.h"
#include "platform/errors.h"
#include "platform/printing/method_channel.h"
#include "platform/state/subscription.h"
#include "platform/value/value.h"

namespace zk {

class PlatformUsbPrinterService : public UsbPrinterService {
 public:
  PlatformUsbPrinterService(printing::MethodChannel channel, printing::EventChannel events);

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
  // The event channel, listened to on the first request and shared by every later listener.
  EventStream<PrinterConnectionEvent>& connectionEvents() override;
  QCoro::Task<bool> requestEnable() override;
  QCoro::Task<bool> ensurePermissions() override;

  // The printers of a native device list (maps without an id are dropped). A
  // "permissionGranted" that is neither a boolean nor absent fails.
  static std::vector<PrinterDevice> readDeviceList(const Value& answer);
  // One event map as an event; none for what is not a map.
  static std::optional<PrinterConnectionEvent> readEvent(const Value& event);
  // The user's sentence for a native failure: fixed texts for the known codes, else the
  // native message, else `fallback`. Keeps the native code and details.
  static PrinterTransportException mapPlatformError(const PlatformException& error, const QString& fallback);

 private:
  QCoro::Task<std::vector<PrinterDevice>> devices();

  printing::MethodChannel channel_;
  printing::EventChannel eventChannel_;
  EventStream<PrinterDevice> discovered_;
  EventStream<PrinterConnectionEvent> events_;
  Subscription eventSubscription_;
  bool listening_ = false;
};

}  // namespace zk
