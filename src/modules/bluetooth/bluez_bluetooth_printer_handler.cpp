/*
 * Answers the calls of the Bluetooth printer channel by driving Qt Bluetooth and BlueZ's D-Bus
 * interface. Calls come in through handle(), which picks the work by method name; the slow ones
 * turn Qt signals into a Completer that a coroutine awaits, with a time limit on the wait.
 * Connecting, writing and disconnecting share the current socket and the address it was opened
 * for, so a write works only after a connect to the same address. Failures are thrown as
 * PlatformException with a BLUETOOTH_ code, except that a connection or write ended by a socket
 * error answers false.
 */
#include "modules/bluetooth/bluez_bluetooth_printer_handler.h"

#include "platform/modules/module_loader.h"
#include "platform/printing/bluetooth_printer_module.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothServiceInfo>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

#include "platform/async/completer.h"

namespace zk::printing {

namespace {

const QString kChannel = QStringLiteral("zorvikavro/windows_bluetooth");

// Both the paired list and the discovery answer are built here, so their entries carry the same
// four keys.
Value bluetoothDevice(const QString& name, const QString& address, bool paired, bool connected) {
  return Value(ValueMap{{QStringLiteral("name"), Value(name)},
                        {QStringLiteral("address"), Value(address)},
                        {QStringLiteral("paired"), Value(paired)},
                        {QStringLiteral("isConnected"), Value(connected)}});
}

// The print data: a list of byte values, or bytes.
QByteArray dataBytes(const Value& data) {
  // Bytes pass through as they are; only a list is converted value by value below.
  if (data.isBytes()) return data.toBytes();
  QByteArray out;
  out.reserve(static_cast<qsizetype>(data.asList().size()));
  // Only the low eight bits of a number are kept: 300 becomes 44 and -1 becomes 255.
  for (const Value& v : data.asList()) out.append(static_cast<char>(v.toInt() & 0xFF));
  return out;
}

// The devices of BlueZ's GetManagedObjects answer (a{oa{sa{sv}}}) that are paired.
ValueList pairedFromManagedObjects(const QDBusArgument& objects) {
  // The answer nests three levels: object path, then interface name, then properties. The reads
  // must follow that nesting exactly, since QDBusArgument is a forward-only cursor.
  ValueList devices;
  objects.beginMap();
  while (!objects.atEnd()) {
    objects.beginMapEntry();
    QDBusObjectPath path;
    // The path is not used, but it has to be read to move the cursor on to the object's
    // interfaces.
    objects >> path;
    objects.beginMap();
    while (!objects.atEnd()) {
      objects.beginMapEntry();
      QString interface;
      QVariantMap properties;
      objects >> interface >> properties;
      // The entry is closed before the filters below, so that a continue leaves the cursor at the
      // start of the next interface.
      objects.endMapEntry();
      if (interface != QLatin1String("org.bluez.Device1")) continue;
      if (!properties.value(QStringLiteral("Paired")).toBool()) continue;
      // Alias comes first, and Name stands in only when Alias is missing or empty. A missing
      // property reads as an empty string or false.
      QString name = properties.value(QStringLiteral("Alias")).toString();
      if (name.isEmpty()) name = properties.value(QStringLiteral("Name")).toString();
      devices.push_back(bluetoothDevice(name, properties.value(QStringLiteral("Address")).toString(), true,
                                        properties.value(QStringLiteral("Connected")).toBool()));
    }
    objects.endMap();
    objects.endMapEntry();
  }
  objects.endMap();
  return devices;
}

}  // namespace

BluezBluetoothPrinterHandler::BluezBluetoothPrinterHandler(Options options) : options_(options) {}

// Defined here and not in the header, because the header only forward-declares
// QBluetoothLocalDevice and unique_ptr needs the full type to delete it.
BluezBluetoothPrinterHandler::~BluezBluetoothPrinterHandler() { closeSocket(); }

Clock& BluezBluetoothPrinterHandler::clock() const { return options_.clock ? *options_.clock : defaultClock(); }

// The adapter object is made on the first call that needs it and then kept for the handler's life.
// Callers still have to check isValid(), as the object exists even when there is no adapter.
QBluetoothLocalDevice& BluezBluetoothPrinterHandler::localDevice() {
  if (!local_) local_ = std::make_unique<QBluetoothLocalDevice>();
  return *local_;
}

// The parameters are taken by value because the coroutine may still need them after the caller's
// own copies are gone.
QCoro::Task<Value> BluezBluetoothPrinterHandler::handle(QString method, Value arguments) {
  if (method == QLatin1String("getBluetoothStatus")) co_return status();
  if (method == QLatin1String("getPairedDevices")) {
    Value devices = co_await pairedDevices();
    co_return devices;
  }
  if (method == QLatin1String("startDiscovery")) {
    Value devices = co_await discover();
    co_return devices;
  }
  if (method == QLatin1String("connect")) {
    Value answer = co_await connectTo(std::move(arguments));
    co_return answer;
  }
  if (method == QLatin1String("writeData")) {
    Value answer = co_await write(std::move(arguments));
    co_return answer;
  }
  if (method == QLatin1String("disconnect")) {
    // Answers true even when nothing was connected, as closeSocket() does nothing harmful without
    // a socket.
    closeSocket();
    co_return Value(true);
  }
  if (method == QLatin1String("openBluetoothSettings")) {
    QBluetoothLocalDevice& local = localDevice();
    if (!local.isValid()) throw PlatformException(QStringLiteral("BLUETOOTH_UNAVAILABLE"));
    // Only asks for power and answers null at once; whether the adapter came on shows in a later
    // getBluetoothStatus.
    local.powerOn();
    co_return Value();
  }
  throw MissingPluginException(kChannel, method);
}

Value BluezBluetoothPrinterHandler::status() {
  QBluetoothLocalDevice& local = localDevice();
  const bool valid = local.isValid();
  // Without a valid adapter the mode is not asked for, and the answer is supported false, enabled
  // false.
  const bool on = valid && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
  return Value(ValueMap{{QStringLiteral("supported"), Value(valid)}, {QStringLiteral("enabled"), Value(on)}});
}

QCoro::Task<Value> BluezBluetoothPrinterHandler::pairedDevices() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) throw PlatformException(QStringLiteral("BLUETOOTH_UNAVAILABLE"), bus.lastError().message());
  const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                           QStringLiteral("GetManagedObjects"));
  // The call does not block the event loop; after 5000 ms without an answer it ends as an error
  // reply, which is thrown below.
  const QDBusPendingCall pending = bus.asyncCall(call, 5000);
  Completer<QDBusMessage> answered;
  auto* watcher = new QDBusPendingCallWatcher(pending, this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answered](QDBusPendingCallWatcher* w) mutable {
    // The lambda holds a copy of the Completer that settles the one awaited below, so the copies
    // share one state.
    answered.complete(w->reply());
    w->deleteLater();
  });
  const QDBusMessage reply = co_await answered;
  if (reply.type() == QDBusMessage::ErrorMessage)
    throw PlatformException(QStringLiteral("BLUETOOTH_UNAVAILABLE"), reply.errorMessage());
  // An answer without arguments counts as no paired devices, not as a failure.
  if (reply.arguments().isEmpty()) co_return Value(ValueList{});
  const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
  co_return Value(pairedFromManagedObjects(objects));
}

QCoro::Task<Value> BluezBluetoothPrinterHandler::discover() {
  auto* agent = new QBluetoothDeviceDiscoveryAgent();
  // The coroutine owns the agent, so it is deleted on every way out, the throw below included. It
  // must outlive the wait, as its error text and device list are read afterwards.
  const std::unique_ptr<QBluetoothDeviceDiscoveryAgent> owned(agent);
  Completer<bool> ended;
  QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, [ended]() mutable { ended.complete(true); });
  // The time limit ends the search through stop(), which raises canceled. That counts as success,
  // so the devices found up to then are answered.
  QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, agent, [ended]() mutable { ended.complete(true); });
  QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
                   [ended](QBluetoothDeviceDiscoveryAgent::Error) mutable { ended.complete(false); });
  const TimerHandle limit = clock().singleShot(options_.discoveryLimit, [agent] { agent->stop(); });
  agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
  const bool ok = co_await ended;
  if (!ok) throw PlatformException(QStringLiteral("BLUETOOTH_DISCOVERY_FAILED"), agent->errorString());
  QBluetoothLocalDevice& local = localDevice();
  ValueList devices;
  for (const QBluetoothDeviceInfo& info : agent->discoveredDevices()) {
    // Devices without the classic base rate configuration, such as low-energy-only ones, are left
    // out, since printing here goes over an RFCOMM socket.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::BaseRateCoreConfiguration)) continue;
    // With no valid adapter object each device is reported as unpaired. The connected flag below
    // is a fixed false, not a measured state.
    const bool paired = local.isValid() && local.pairingStatus(info.address()) != QBluetoothLocalDevice::Unpaired;
    devices.push_back(bluetoothDevice(info.name(), info.address().toString(), paired, false));
  }
  co_return Value(devices);
}

QCoro::Task<Value> BluezBluetoothPrinterHandler::connectTo(Value arguments) {
  const QString address = arguments[QStringLiteral("address")].toString().trimmed();
  const QBluetoothAddress target(address);
  // Text that does not parse as an address gives a null one. This is checked before closeSocket(),
  // so a bad address leaves an existing connection alone.
  if (target.isNull()) throw PlatformException(QStringLiteral("BLUETOOTH_INVALID_ADDRESS"), address);
  // One printer at a time: the socket before is closed first.
  closeSocket();
  auto* socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this);
  socket_ = socket;
  // write() compares its address with this one, so it must change together with socket_.
  socketAddress_ = address;
  Completer<bool> settled;
  // The signals are connected before connectToService(), so that an early error is not missed.
  QObject::connect(socket, &QBluetoothSocket::connected, socket, [settled]() mutable { settled.complete(true); });
  QObject::connect(socket, &QBluetoothSocket::errorOccurred, socket,
                   [settled](QBluetoothSocket::SocketError) mutable { settled.complete(false); });
  const TimerHandle limit = clock().singleShot(options_.connectLimit, [settled]() mutable {
    settled.failWith(PlatformException(QStringLiteral("BLUETOOTH_CONNECT_TIMEOUT"),
                                       QStringLiteral("The printer did not answer in time")));
  });
  socket->connectToService(target, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
  Completer<bool> outcome = settled;
  bool connected = false;
  // The timeout arrives as an exception. It is held until the socket has been closed below, then
  // thrown on to the caller.
  std::exception_ptr failure;
  try {
    connected = co_await outcome;
  } catch (...) {
    failure = std::current_exception();
  }
  // Another connect or a disconnect may have run during the wait. If A was replaced by B, socket_
  // no longer equals A's socket, and closing here would cut off B.
  if (!connected && socket_ == socket) closeSocket();
  if (failure) std::rethrow_exception(failure);
  co_return Value(connected);
}

QCoro::Task<Value> BluezBluetoothPrinterHandler::write(Value arguments) {
  const QString address = arguments[QStringLiteral("address")].toString().trimmed();
  QBluetoothSocket* socket = socket_;
  // Three things must hold: there is a socket, it is connected, and it belongs to the address
  // asked for. Letter case in the address does not matter.
  if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState ||
      address.compare(socketAddress_, Qt::CaseInsensitive) != 0)
    throw PlatformException(QStringLiteral("BLUETOOTH_NOT_CONNECTED"));
  const QByteArray data = dataBytes(arguments[QStringLiteral("data")]);
  // Nothing to send is a success at once; waiting would be pointless, since no bytesWritten
  // follows an empty write.
  if (data.isEmpty()) co_return Value(true);
  // The connections below hang on this object and end with the coroutine. The socket lives on for
  // later writes, whose bytes must not be counted by handlers of this one.
  auto context = std::make_unique<QObject>();
  auto remaining = std::make_shared<qint64>(data.size());
  Completer<bool> settled;
  QObject::connect(socket, &QBluetoothSocket::bytesWritten, context.get(), [remaining, settled](qint64 n) mutable {
    *remaining -= n;
    // The data may leave in pieces: for 1000 bytes, signals of 600 and 400 bring the rest to 400
    // and then 0, which settles the write.
    if (*remaining <= 0) settled.complete(true);
  });
  QObject::connect(socket, &QBluetoothSocket::errorOccurred, context.get(),
                   [settled](QBluetoothSocket::SocketError) mutable { settled.complete(false); });
  QObject::connect(socket, &QBluetoothSocket::disconnected, context.get(),
                   [settled]() mutable { settled.complete(false); });
  // A disconnect or a new connect can drop the socket during the wait; this and the signal above
  // let the write end with false.
  QObject::connect(socket, &QObject::destroyed, context.get(), [settled]() mutable { settled.complete(false); });
  const TimerHandle limit = clock().singleShot(options_.writeLimit, [settled]() mutable {
    settled.failWith(PlatformException(QStringLiteral("BLUETOOTH_WRITE_TIMEOUT"),
                                       QStringLiteral("The printer took no data in time")));
  });
  if (socket->write(data) < 0) throw PlatformException(QStringLiteral("BLUETOOTH_WRITE_FAILED"), socket->errorString());
  Completer<bool> outcome = settled;
  const bool taken = co_await outcome;
  co_return Value(taken);
}

void BluezBluetoothPrinterHandler::closeSocket() {
  if (socket_) {
    QBluetoothSocket* socket = socket_;
    // Cleared before abort(), so that code run by the signals abort() raises finds no current
    // socket.
    socket_ = nullptr;
    socket->abort();
    // Deletion is left to the event loop, because this may run while one of the socket's own
    // signals is still being delivered.
    socket->deleteLater();
  }
  socketAddress_.clear();
}

}  // namespace zk::printing

namespace zk::printing {
namespace {
class BluetoothPrinterModuleImpl final : public BluetoothPrinterModule {
 public:
  // Each call makes a new handler with its own socket and the default time limits.
  std::shared_ptr<MethodCallHandler> createHandler() override { return std::make_shared<BluezBluetoothPrinterHandler>(); }
};
}  // namespace
}  // namespace zk::printing

ZK_DEFINE_MODULE(bluetooth, zk::printing::BluetoothPrinterModuleImpl)
