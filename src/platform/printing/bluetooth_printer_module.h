// The Bluetooth printer channel's native side lives in a module of its own (Qt Bluetooth), loaded
// the first time the channel is called.
#pragma once

#include <memory>

#include "platform/printing/method_channel.h"

namespace zk::printing {

// What the Bluetooth module answers.
class BluetoothPrinterModule {
 public:
  virtual ~BluetoothPrinterModule() = default;
  virtual std::shared_ptr<MethodCallHandler> createHandler() = 0;
};

// The channel's handler: loads the module on its first call and hands every call to the module's
// handler. Without the module every call fails with PlatformException "BLUETOOTH_UNAVAILABLE",
// its message naming what is missing.
std::shared_ptr<MethodCallHandler> makeBluetoothPrinterHandler();

}  // namespace zk::printing
