// The native side of the Bluetooth printer channel on Linux, over BlueZ: the adapter's state
// from QBluetoothLocalDevice, paired printers from BlueZ's object manager (Qt lists no paired
// devices), classic discovery through QBluetoothDeviceDiscoveryAgent, and one RFCOMM socket to
// the printer's Serial Port service at a time.
//
// Methods: "getBluetoothStatus", "getPairedDevices", "startDiscovery", "connect" {"address"},
// "writeData" {"address", "data"}, "disconnect", "openBluetoothSettings" (turns the adapter on).
// A connect that has not succeeded after 15 s, and a write not taken after 10 s, fail.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

#include "platform/async/clock.h"
#include "platform/printing/method_channel.h"

class QBluetoothLocalDevice;
class QBluetoothSocket;

namespace zk::printing {

class BluezBluetoothPrinterHandler : public QObject, public MethodCallHandler {
  Q_OBJECT
 public:
  struct Options {
    std::chrono::milliseconds connectLimit{15'000};
    std::chrono::milliseconds writeLimit{10'000};
    // Classic inquiry is stopped after this long and answers what it found.
    std::chrono::milliseconds discoveryLimit{12'000};
    Clock* clock = nullptr;  // defaultClock() when null
  };

  explicit BluezBluetoothPrinterHandler(Options options);
  BluezBluetoothPrinterHandler() : BluezBluetoothPrinterHandler(Options{}) {}
  ~BluezBluetoothPrinterHandler() override;

  QCoro::Task<Value> handle(QString method, Value arguments) override;

 private:
  QBluetoothLocalDevice& localDevice();
  Value status();
  QCoro::Task<Value> pairedDevices();
  QCoro::Task<Value> discover();
  QCoro::Task<Value> connectTo(Value arguments);
  QCoro::Task<Value> write(Value arguments);
  void closeSocket();
  Clock& clock() const;

  Options options_;
  std::unique_ptr<QBluetoothLocalDevice> local_;
  QPointer<QBluetoothSocket> socket_;
  QString socketAddress_;
};

}  // namespace zk::printing
