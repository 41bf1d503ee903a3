// The one controller behind every printer action: the active connection kind, the printers
// found, the selected and the connected printer, the busy flags and the error the screens
// show once. It polls the active kind's status every 2 seconds from its first use on.
#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "features/printing/data/services/bluetooth_printer_service.h"
#include "features/printing/data/services/printer_transport.h"
#include "features/printing/data/services/thermal_print_settings_storage.h"
#include "features/printing/data/services/thermal_receipt_generator.h"
#include "platform/async/completer.h"
#include "platform/async/shared_call.h"
#include "platform/printing/method_channel.h"
#include "platform/state/provider_container.h"
#include "platform/state/observable.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"

namespace zk {

class LocalStorageService;

namespace PrinterStorageKeys {
inline const QString lastPrinterConnectionType = QStringLiteral("lastPrinterConnectionType");
inline const QString lastBluetoothPrinterAddress = QStringLiteral("lastBluetoothPrinterAddress");
inline const QString lastBluetoothPrinterName = QStringLiteral("lastBluetoothPrinterName");
inline const QString lastUsbPrinterId = QStringLiteral("lastUsbPrinterId");
inline const QString lastUsbPrinterName = QStringLiteral("lastUsbPrinterName");
}  // namespace PrinterStorageKeys

struct PrinterState {
  PrinterConnectionType connectionType = PrinterConnectionType::bluetooth;
  bool isBluetoothSupported = true;
  bool isBluetoothEnabled = true;
  bool isUsbSupported = false;
  bool isUsbReady = false;
  bool isScanning = false;
  bool isConnecting = false;
  bool isPrinting = false;
  std::vector<PrinterDevice> devices;
  std::optional<PrinterDevice> selectedDevice;
  std::optional<PrinterDevice> connectedDevice;
  std::optional<QString> connectingAddress;
  std::optional<QString> errorMessage;
  std::optional<QDateTime> lastScanAt;

  // The connected printer's display name.
  std::optional<QString> printerName() const {
    return connectedDevice ? std::optional<QString>(connectedDevice->displayName()) : std::nullopt;
  }
  // USB supported and ready, or Bluetooth supported and on; Wi-Fi never.
  bool isReady(PrinterConnectionType type) const;

  friend bool operator==(const PrinterState&, const PrinterState&) = default;
};

class PrinterNotifier : public Observable<PrinterState> {
 public:
  struct Dependencies {
    std::shared_ptr<BluetoothPrinterService> bluetooth;
    std::shared_ptr<UsbPrinterService> usb;  // an UnsupportedUsbPrinterService when null
    std::shared_ptr<ThermalReceiptGenerator> generator;
    std::shared_ptr<LocalStorageService> storage;
    std::shared_ptr<LocalThermalPrintSettingsStorage> settingsStorage;
    Clock* clock = nullptr;  // defaultClock() when null
  };

  static constexpr std::chrono::milliseconds kPollInterval{2000};

  explicit PrinterNotifier(Dependencies dependencies);
  ~PrinterNotifier() override;

  QCoro::Task<void> scan();
  QCoro::Task<void> stopScan();
  QCoro::Task<void> refreshDiscoveredDevices();
  QCoro::Task<void> connect(PrinterDevice device);
  QCoro::Task<bool> disconnect();
  QCoro::Task<bool> updateConnectionType(PrinterConnectionType type);
  QCoro::Task<void> requestEnableBluetooth();
  QCoro::Task<void> refreshActiveStatus(bool clearError = true);
  void clearError();
  QCoro::Task<bool> printTestReceipt();
  QCoro::Task<bool> printInvoiceReceipt(Bill bill, std::optional<BusinessProfile> business,
                                        ThermalReceiptPrintSettings settings);
  QCoro::Task<ThermalReceiptPrintSettings> loadPrintSettings();
  // Runs after every earlier save; completes when this one is done (its failure swallowed).
  QCoro::Task<void> savePrintSettings(ThermalReceiptPrintSettings settings);
  void dispose();
  bool isDisposed() const { return *disposed_; }

  // Merges printers into a list: by "<type>:<address>", keeping a known name over an "Unknown "
  // one and either's paired and connected flags; printers of other kinds than `active` are
  // dropped, and the rest sorted (connected, paired, likely receipt printers, then by name).
  static std::vector<PrinterDevice> mergePrinters(std::vector<PrinterDevice> list,
                                                  const std::vector<PrinterDevice>& incoming,
                                                  PrinterConnectionType active);

 private:
  ThermalPrinterTransport& transportFor(PrinterConnectionType type);
  QCoro::Task<void> startUp();
  QCoro::Task<void> refreshStatus(PrinterConnectionType type, bool clearError);
  QCoro::Task<void> runRefresh(PrinterConnectionType type, bool clearError);
  QCoro::Task<void> runScan();
  QCoro::Task<void> storeLastPrinter(PrinterDevice device);
  QCoro::Task<void> refreshUsbList();
  QCoro::Task<bool> print(std::function<QCoro::Task<QByteArray>(PrinterDevice)> build);
  void onDiscovered(const PrinterDevice& device);
  void onConnectionEvent(const PrinterConnectionEvent& event);
  void update(const std::function<void(PrinterState&)>& change);
  QDateTime now() const;

  Dependencies deps_;
  UnsupportedPrinterTransport wifi_{PrinterConnectionType::wifi};
  std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
  Subscription discoverySubscription_;
  Subscription bluetoothEvents_;
  Subscription usbEvents_;
  TimerHandle poll_;
  SharedCall<void> scanCall_;
  std::array<SharedCall<void>, 3> refreshCalls_;
  bool fetchingDiscovered_ = false;
  Completer<void> saveTail_;
};

// The builders behind the providers below.
std::shared_ptr<printing::ChannelRegistry> makeDesktopPrinterChannels();
std::shared_ptr<UsbPrinterService> makePlatformUsbPrinterService(std::shared_ptr<printing::ChannelRegistry> channels);
std::shared_ptr<ThermalReceiptGenerator> makeThermalReceiptGenerator(Ref& ref);
std::shared_ptr<PrinterNotifier> makePrinterNotifier(Ref& ref);

// The channels of the native printer services: the BlueZ Bluetooth handler and the usblp USB
// handler. The fallback Bluetooth channel has no handler.
inline const Provider<std::shared_ptr<printing::ChannelRegistry>> printerChannelRegistryProvider{
    QStringLiteral("printerChannelRegistry"), [](Ref&) -> std::shared_ptr<printing::ChannelRegistry> {
      return makeDesktopPrinterChannels();
    }};

inline const Provider<std::shared_ptr<BluetoothPrinterService>> bluetoothPrinterServiceProvider{
    QStringLiteral("bluetoothPrinterService"), [](Ref& ref) -> std::shared_ptr<BluetoothPrinterService> {
      auto channels = ref.watch(printerChannelRegistryProvider);
      return std::make_shared<ClassicBluetoothPrinterService>(
          printing::MethodChannel(PrinterChannelNames::bluetooth, channels),
          printing::MethodChannel(PrinterChannelNames::bluetoothFallback, channels));
    }};

inline const Provider<std::shared_ptr<UsbPrinterService>> usbPrinterServiceProvider{
    QStringLiteral("usbPrinterService"), [](Ref& ref) -> std::shared_ptr<UsbPrinterService> {
      return makePlatformUsbPrinterService(ref.watch(printerChannelRegistryProvider));
    }};

inline const Provider<std::shared_ptr<ThermalReceiptGenerator>> thermalReceiptGeneratorProvider{
    QStringLiteral("thermalReceiptGenerator"), [](Ref& ref) { return makeThermalReceiptGenerator(ref); }};

// Created on its first read and kept until the program ends.
inline const Provider<std::shared_ptr<PrinterNotifier>> printerProvider{
    QStringLiteral("printer"), [](Ref& ref) { return makePrinterNotifier(ref); }};

}  // namespace zk
