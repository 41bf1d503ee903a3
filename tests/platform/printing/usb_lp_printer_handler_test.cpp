/*
 * Drives the USB printer handler through its method and event channels, as a caller would, against
 * a temporary folder that plays the device and sysfs folders. Ordinary files stand for printers,
 * so a test can read back what was written, remove a printer by deleting its file, or replace the
 * opening of a device to provoke an error. Each test adds its devices, makes the handler, and then
 * talks to it by channel name. Time limits run on a virtual clock that the test moves itself.
 */
#include "platform/printing/usb_lp_printer_handler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "platform/printing/method_channel.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace zk::printing {
namespace {

// Holds what the tests share: the two folders, the channel registry and the clock. The handler is
// made by each test, since the tests differ in how a device is opened.
class UsbLpPrinterHandlerTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base class goes first, because both folders are made inside its temporary directory.
    TempDirTest::SetUp();
    QDir(path()).mkpath(QStringLiteral("dev"));
    QDir(path()).mkpath(QStringLiteral("sys"));
  }

  QString devicePath(const QString& id) const { return file(QStringLiteral("dev/") + id); }

  // With no product name the device gets no sysfs entry, which is how a printer without a known
  // identity is set up. A failed ASSERT in here ends this function, not the test that called it.
  void addDevice(const QString& id, const QString& product = {}, const QString& vendor = {}, const QString& productId = {}) {
    QFile device(devicePath(id));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    if (product.isEmpty()) return;
    // sysfs: usbmisc/<id>/device is the interface; the USB device's files sit one level up.
    const QString usbDevice = file(QStringLiteral("sys/") + id);
    QDir().mkpath(usbDevice + QStringLiteral("/device"));
    const auto write = [&](const char* name, const QString& text) {
      QFile f(usbDevice + QLatin1Char('/') + QLatin1String(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The value ends in a line break, as in sysfs, so the handler has to strip it before it
      // reports a name or an id.
      f.write(text.toUtf8() + '\n');
    };
    write("product", product);
    write("idVendor", vendor);
    write("idProduct", productId);
  }

  // One handler object serves both channels, so the connection made by a method call is the same
  // one that a detached printer ends.
  std::shared_ptr<UsbLpPrinterHandler> makeHandler(std::function<int(const QByteArray&, int)> open = {}) {
    UsbLpPrinterHandler::Options options;
    options.deviceFolder = file(QStringLiteral("dev"));
    options.sysfsClassFolder = file(QStringLiteral("sys"));
    options.open = std::move(open);
    options.clock = &clock_;
    auto handler = std::make_shared<UsbLpPrinterHandler>(options);
    registry_->setMethodHandler(QStringLiteral("zorvikavro/usb_printer"), handler);
    registry_->setStreamHandler(QStringLiteral("zorvikavro/usb_printer/events"), handler);
    return handler;
  }

  // Waits for the answer and lets an error out as an exception. A call that is held up until
  // clock_ moves must not go through here, as nothing could advance the clock meanwhile.
  Value call(const char* method, Value arguments = {}) {
    return blockingWait(channel_.invoke(QString::fromLatin1(method), std::move(arguments)));
  }

  static Value idArgs(const char* id) { return Value(ValueMap{{QStringLiteral("id"), Value(id)}}); }

  QString errorCode(const char* method, Value arguments) {
    try {
      call(method, std::move(arguments));
    } catch (const PlatformException& e) {
      return e.code();
    }
    // A call that succeeds gives a text that equals none of the codes, so the comparison fails and
    // shows what happened.
    return QStringLiteral("no error");
  }

  // The handler works with a plain pointer to this clock. As the first member it is destroyed
  // after the registry and the channel.
  VirtualClock clock_;
  std::shared_ptr<ChannelRegistry> registry_ = std::make_shared<ChannelRegistry>();
  MethodChannel channel_{QStringLiteral("zorvikavro/usb_printer"), registry_};
};

TEST_F(UsbLpPrinterHandlerTest, ListsTheDeviceFilesWithTheirUsbIdentity) {
  // The devices are added out of order, and the result has to be sorted by number: as text, lp10
  // would come before lp2.
  addDevice(QStringLiteral("lp10"));
  addDevice(QStringLiteral("lp0"), QStringLiteral("TM-T20"), QStringLiteral("04b8"), QStringLiteral("0e15"));
  addDevice(QStringLiteral("lp2"));
  addDevice(QStringLiteral("lpx"));  // not a printer's device file
  makeHandler();

  EXPECT_EQ(call("getStatus")[QStringLiteral("supported")], Value(true));
  const ValueList devices = call("getDevices").asList();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0][QStringLiteral("id")].toString(), QStringLiteral("lp0"));
  EXPECT_EQ(devices[0][QStringLiteral("name")].toString(), QStringLiteral("TM-T20"));
  // sysfs gives the ids as hexadecimal text, while the channel answers with numbers.
  EXPECT_EQ(devices[0][QStringLiteral("vendorId")], Value(0x04b8));
  EXPECT_EQ(devices[0][QStringLiteral("productId")], Value(0x0e15));
  EXPECT_EQ(devices[0][QStringLiteral("portName")].toString(), devicePath(QStringLiteral("lp0")));
  EXPECT_EQ(devices[0][QStringLiteral("connected")], Value(false));
  EXPECT_EQ(devices[1][QStringLiteral("id")].toString(), QStringLiteral("lp2"));
  // An unknown name is left out of the map instead of being sent as an empty text.
  EXPECT_FALSE(devices[1].contains(QStringLiteral("name")));
  EXPECT_EQ(devices[2][QStringLiteral("id")].toString(), QStringLiteral("lp10"));

  EXPECT_THROW(blockingWait(MethodChannel(QStringLiteral("zorvikavro/none"), registry_).invoke(QStringLiteral("getStatus"))),
               MissingPluginException);
  // A method the handler does not know is reported in the same way as a channel without a handler.
  EXPECT_THROW(call("getBluetoothStatus"), MissingPluginException);
}

TEST_F(UsbLpPrinterHandlerTest, WritesGoToTheConnectedDeviceFile) {
  addDevice(QStringLiteral("lp0"));
  addDevice(QStringLiteral("lp1"));
  std::vector<int> opened;
  // Opens the real file but keeps the descriptor's number, so the test can later ask the kernel
  // whether it was closed.
  auto handler = makeHandler([&](const QByteArray& p, int flags) {
    const int fd = ::open(p.constData(), flags);
    opened.push_back(fd);
    return fd;
  });

  EXPECT_EQ(errorCode("writeData", Value(ValueMap{{QStringLiteral("id"), Value("lp0")},
                                                  {QStringLiteral("bytes"), Value(QByteArray("x"))}})),
            QStringLiteral("USB_NOT_CONNECTED"));
  EXPECT_EQ(call("connect", idArgs("lp0")), Value(true));
  EXPECT_EQ(call("getDevices").asList()[0][QStringLiteral("connected")], Value(true));
  // The receipt mixes text with control bytes and has to reach the file byte for byte, with no
  // conversion on the way.
  const QByteArray receipt = QByteArray::fromHex("1b40") + "Hello\n" + QByteArray::fromHex("1d5631");
  EXPECT_EQ(call("writeData", Value(ValueMap{{QStringLiteral("id"), Value("lp0")}, {QStringLiteral("bytes"), Value(receipt)}})),
            Value(true));
  QFile written(devicePath(QStringLiteral("lp0")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), receipt);

  // Connecting another printer lets the first one go: one descriptor stays open.
  const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); };
  // The listing itself and the file opened above are part of this count too, but equally so in the
  // later ones, so the differences hold.
  const auto withOne = openFiles();
  EXPECT_EQ(call("connect", idArgs("lp1")), Value(true));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(openFiles(), withOne);
  EXPECT_EQ(handler->connectedId(), QStringLiteral("lp1"));
  EXPECT_EQ(call("disconnect"), Value(true));
  EXPECT_EQ(openFiles(), withOne - 1);
  // The kernel no longer knows the descriptor, so disconnecting closed it and did not just forget
  // it.
  EXPECT_EQ(::fcntl(opened[1], F_GETFD), -1);
  EXPECT_EQ(handler->connectedId(), QString());

  // An id that is not a device file's name never reaches the file system.
  EXPECT_EQ(errorCode("connect", idArgs("../lp0")), QStringLiteral("USB_DEVICE_NOT_FOUND"));
  // Still two: the bad id was refused before the function that opens devices was called.
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(UsbLpPrinterHandlerTest, KernelErrorsBecomeTheChannelCodes) {
  addDevice(QStringLiteral("lp0"));
  // The function below takes this by reference, so each round of the loop decides which error the
  // next attempt to open meets.
  int error = 0;
  makeHandler([&](const QByteArray&, int) {
    errno = error;
    return -1;
  });
  // Two kernel errors can share one channel code, and EBUSY shows the general code for an error
  // without one of its own.
  const std::pair<int, const char*> cases[] = {
      {EACCES, "USB_PERMISSION_DENIED"}, {EPERM, "USB_PERMISSION_DENIED"}, {ENOENT, "USB_DEVICE_NOT_FOUND"},
      {ENODEV, "USB_DEVICE_NOT_FOUND"},  {EIO, "USB_PRINTER_OFFLINE"},     {EBUSY, "USB_CONNECT_FAILED"},
  };
  for (const auto& [code, expected] : cases) {
    error = code;
    EXPECT_EQ(errorCode("connect", idArgs("lp0")), QString::fromLatin1(expected)) << code;
  }
}

TEST_F(UsbLpPrinterHandlerTest, AWriteThePrinterHoldsBackFailsAfterItsLimit) {
  addDevice(QStringLiteral("lp0"));
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0);
  const QByteArray filler(65536, 'x');
  // Fills the pipe until it takes no more. As it does not block, the write then returns -1 and
  // ends the loop, and since nobody reads the other end it stays full.
  while (::write(pipe[1], filler.constData(), filler.size()) > 0) {
  }
  // The handler gets the writing end as its device and closes it on disconnect, so the test closes
  // only the reading end.
  makeHandler([&](const QByteArray&, int) { return pipe[1]; });
  call("connect", idArgs("lp0"));
  // Started without waiting for the answer, since the write can end only after the clock has been
  // moved below.
  auto write = probe(channel_.invoke(
      QStringLiteral("writeData"),
      Value(ValueMap{{QStringLiteral("id"), Value("lp0")}, {QStringLiteral("bytes"), Value(QByteArray(10, 'a'))}})));
  // 9.9 seconds are still within the limit and 10.1 are beyond it, which fixes the limit closely
  // without any real waiting.
  clock_.advance(9'900ms);
  EXPECT_FALSE(write.isDone());
  clock_.advance(200ms);
  ASSERT_TRUE(write.hasError());
  try {
    write.value();
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("USB_PRINTER_OFFLINE"));
  }
  call("disconnect");
  ::close(pipe[0]);
}

TEST_F(UsbLpPrinterHandlerTest, TellsOfPrintersAttachedAndDetached) {
  addDevice(QStringLiteral("lp0"));
  auto handler = makeHandler();
  call("connect", idArgs("lp0"));
  std::vector<std::pair<QString, QString>> events;
  EventChannel channel(QStringLiteral("zorvikavro/usb_printer/events"), registry_);
  Subscription subscription = channel.listen(
      [&](const Value& e) { events.emplace_back(e[QStringLiteral("type")].toString(), e[QStringLiteral("deviceId")].toString()); },
      [](std::exception_ptr) {});

  // lp0 was there before the listening began and is not announced, so the first event has to be
  // the one for lp1.
  addDevice(QStringLiteral("lp1"));
  ASSERT_TRUE(test::waitUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events.front(), std::make_pair(QStringLiteral("attached"), QStringLiteral("lp1")));

  QFile::remove(devicePath(QStringLiteral("lp0")));
  ASSERT_TRUE(test::waitUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events.back(), std::make_pair(QStringLiteral("detached"), QStringLiteral("lp0")));
  // Pulling out the connected printer also ends the connection, with no call to disconnect.
  EXPECT_EQ(handler->connectedId(), QString());

  subscription.cancel();
  addDevice(QStringLiteral("lp2"));
  // Gives an event that should not come the time to arrive, as otherwise the count could be
  // checked too early.
  QTest::qWait(200);
  EXPECT_EQ(events.size(), 2u);

  // Listening to a channel without a handler throws nothing. The error callback is told instead,
  // and has already run when listen() returns.
  bool missing = false;
  (void)EventChannel(QStringLiteral("zorvikavro/none"), registry_)
      .listen([](const Value&) {}, [&](std::exception_ptr) { missing = true; });
  EXPECT_TRUE(missing);
}

}  // namespace
}  // namespace zk::printing
