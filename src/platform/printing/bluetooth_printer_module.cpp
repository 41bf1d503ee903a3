/*
 * Registers as the channel's handler at once but puts off loading the Bluetooth module until a
 * call arrives, then forwards that call and the later ones to the single handler it keeps.
 */
#include "platform/printing/bluetooth_printer_module.h"

#include "platform/modules/module_loader.h"

namespace zk::printing {

namespace {

class LateBluetoothPrinterHandler final : public MethodCallHandler {
 public:
  QCoro::Task<Value> handle(QString method, Value arguments) override {
    // A failed load leaves handler_ null, so the next call asks for the module again instead of
    // remembering the failure.
    if (!handler_) {
      try {
        handler_ = modules::module<BluetoothPrinterModule>("bluetooth", QStringLiteral("Bluetooth printing"))
                       .createHandler();
      } catch (const modules::ModuleUnavailableException& e) {
        throw PlatformException(QStringLiteral("BLUETOOTH_UNAVAILABLE"), e.message());
      }
    }
    // The module's handler stays while this one lives, so a call in flight keeps it.
    std::shared_ptr<MethodCallHandler> handler = handler_;
    Value answer = co_await handler->handle(std::move(method), std::move(arguments));
    co_return answer;
  }

 private:
  std::shared_ptr<MethodCallHandler> handler_;
};

}  // namespace

std::shared_ptr<MethodCallHandler> makeBluetoothPrinterHandler() { return std::make_shared<LateBluetoothPrinterHandler>(); }

}  // namespace zk::printing
