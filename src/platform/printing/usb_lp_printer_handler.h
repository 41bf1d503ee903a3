// The native side of the USB printer channels on Linux: the kernel's USB printer class driver
// (usblp) gives every attached printer a device file (/dev/usb/lp0, lp1, ...), and bytes written
// to it go to the printer unchanged.
//
// Method channel ("getStatus", "getDevices", "connect", "writeData", "disconnect") and event
// channel ("attached" / "detached" with the device id) in one object. A device id is the device
// file's name ("lp0"); ids that are not such a name are refused, so no call reaches a file
// outside the device folder. Names and USB ids come from sysfs (usbmisc/<id>/device/..).
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "platform/async/clock.h"
#include "platform/printing/method_channel.h"

namespace zk::printing {

class UsbLpPrinterHandler : public QObject, public MethodCallHandler, public EventStreamHandler {
  Q_OBJECT
 public:
  struct Options {
    QString deviceFolder = QStringLiteral("/dev/usb");
    QString sysfsClassFolder = QStringLiteral("/sys/class/usbmisc");
    // Opens a device file; answers the descriptor, or -1 with errno set. The default is
    // ::open; tests put their own here to see permission and device errors.
    std::function<int(const QByteArray& path, int flags)> open;
    // A write that cannot go on (the printer holds back) fails after this long.
    std::chrono::milliseconds writeLimit{10'000};
    Clock* clock = nullptr;  // defaultClock() when null
  };

  explicit UsbLpPrinterHandler(Options options);
  UsbLpPrinterHandler() : UsbLpPrinterHandler(Options{}) {}
  ~UsbLpPrinterHandler() override;

  QCoro::Task<Value> handle(QString method, Value arguments) override;
  Subscription listen(Value arguments, std::function<void(const Value&)> onEvent,
                      std::function<void(const PlatformException&)> onError) override;

  // The id of the open device, empty when none is.
  QString connectedId() const { return connectedId_; }

 private:
  QStringList deviceIds() const;
  ValueList devices() const;
  ValueMap deviceMap(const QString& id) const;
  Value openDevice(const Value& arguments);
  QCoro::Task<Value> writeData(Value arguments);
  void closeDevice();
  void watchFolder();
  void folderChanged();
  void emitEvent(const QString& type, const QString& id);
  Clock& clock() const;

  Options options_;
  int fd_ = -1;
  QString connectedId_;
  QFileSystemWatcher* watcher_ = nullptr;
  QSet<QString> knownIds_;
  std::map<int, std::function<void(const Value&)>> listeners_;
  int nextListener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zk::printing
