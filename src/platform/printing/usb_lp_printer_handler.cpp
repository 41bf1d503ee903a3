/*
 * Answers the USB printer channel by writing to the kernel's lp device files and reports printers
 * that come and go. At most one device is open: openDevice sets fd_ and connectedId_ together,
 * writeData needs both to match, and closeDevice resets both. The first listener starts a folder
 * watcher, whose changes are compared with knownIds_ to produce events and to close a connected
 * printer that vanished. Suspended writes and subscriptions can outlive the handler, so they check
 * the shared alive_ flag before touching it.
 */
#include "platform/printing/usb_lp_printer_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zk::printing {

namespace {

using namespace std::chrono_literals;

// At most four digits, so the number fits an int. Names with a path in them, such as "../lp0", do
// not match.
bool isDeviceId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^lp[0-9]{1,4}$"));
  return pattern.match(id).hasMatch();
}

int deviceNumber(const QString& id) { return id.mid(2).toInt(); }

// The channel's error codes for what the kernel answered. An error without its own code
// carries no message, so the caller's own sentence is shown.
PlatformException errnoError(int error, const QString& otherCode) {
  const QString text = QString::fromLocal8Bit(std::strerror(error));
  switch (error) {
    case EACCES:
    case EPERM:
      return PlatformException(QStringLiteral("USB_PERMISSION_DENIED"), text);
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return PlatformException(QStringLiteral("USB_DEVICE_NOT_FOUND"), text);
    case EIO:
      return PlatformException(QStringLiteral("USB_PRINTER_OFFLINE"), text);
    default:
      // For example, EBUSY while connecting becomes USB_CONNECT_FAILED with an empty message; the
      // system's text goes along as the third argument.
      return PlatformException(otherCode, QString(), text);
  }
}

// An unreadable file and an empty one both give an empty string, which callers take as "not
// known".
QString readSysfsText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(4096)).trimmed();
}

// The text is hexadecimal without a prefix: "04b8" gives 1208. Missing or malformed text gives no
// value, so the map leaves the key out.
std::optional<std::int64_t> readHexId(const QString& path) {
  bool ok = false;
  const qlonglong value = readSysfsText(path).toLongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

UsbLpPrinterHandler::UsbLpPrinterHandler(Options options) : options_(std::move(options)) {
  if (!options_.open) {
    options_.open = [](const QByteArray& path, int flags) { return ::open(path.constData(), flags); };
  }
}

// The flag is cleared as well as released, because emitEvent may hold a strong reference while a
// listener destroys this handler; an expiry check alone would miss that.
UsbLpPrinterHandler::~UsbLpPrinterHandler() {
  *alive_ = false;
  closeDevice();
}

Clock& UsbLpPrinterHandler::clock() const { return options_.clock ? *options_.clock : defaultClock(); }

QCoro::Task<Value> UsbLpPrinterHandler::handle(QString method, Value arguments) {
  if (method == QLatin1String("getStatus")) co_return Value(ValueMap{{QStringLiteral("supported"), Value(true)}});
  if (method == QLatin1String("getDevices")) co_return Value(devices());
  if (method == QLatin1String("connect")) co_return openDevice(arguments);
  if (method == QLatin1String("writeData")) {
    Value answer = co_await writeData(std::move(arguments));
    co_return answer;
  }
  // The arguments are not looked at: whichever device is open is closed, and the answer is true
  // even when none was.
  if (method == QLatin1String("disconnect")) {
    closeDevice();
    co_return Value(true);
  }
  throw MissingPluginException(QStringLiteral("zorvikavro/usb_printer"), method);
}

QStringList UsbLpPrinterHandler::deviceIds() const {
  const QDir folder(options_.deviceFolder);
  QStringList ids;
  // QDir::System is what lists device nodes; QDir::Files alone would return only regular files.
  for (const QString& name :
       folder.entryList({QStringLiteral("lp*")}, QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    if (isDeviceId(name)) ids << name;
  }
  // Sorted by number, since text order would put lp10 before lp2.
  std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return deviceNumber(a) < deviceNumber(b); });
  return ids;
}

ValueMap UsbLpPrinterHandler::deviceMap(const QString& id) const {
  const QString path = QDir(options_.deviceFolder).filePath(id);
  // sysfs: usbmisc/<id>/device is the printer's USB interface; its parent is the USB device.
  const QString interfacePath = QFileInfo(QDir(options_.sysfsClassFolder).filePath(id + QStringLiteral("/device")))
                                    .canonicalFilePath();
  ValueMap map;
  map.insert(QStringLiteral("id"), Value(id));
  if (!interfacePath.isEmpty()) {
    // The class entry is a symbolic link, and cleanPath removes ".." textually, so the link has to
    // be resolved first; otherwise the parent would be the class folder's own entry.
    const QString usbDevice = QDir::cleanPath(interfacePath + QStringLiteral("/.."));
    const QString product = readSysfsText(usbDevice + QStringLiteral("/product"));
    if (!product.isEmpty()) map.insert(QStringLiteral("name"), Value(product));
    if (auto vendor = readHexId(usbDevice + QStringLiteral("/idVendor")))
      map.insert(QStringLiteral("vendorId"), Value(*vendor));
    if (auto productId = readHexId(usbDevice + QStringLiteral("/idProduct")))
      map.insert(QStringLiteral("productId"), Value(*productId));
  }
  // The id is compared too, because another printer may be the open one.
  map.insert(QStringLiteral("connected"), Value(fd_ >= 0 && id == connectedId_));
  map.insert(QStringLiteral("portName"), Value(path));
  map.insert(QStringLiteral("permissionGranted"), Value(::access(QFile::encodeName(path).constData(), W_OK) == 0));
  return map;
}

ValueList UsbLpPrinterHandler::devices() const {
  ValueList list;
  for (const QString& id : deviceIds()) list.push_back(Value(deviceMap(id)));
  return list;
}

Value UsbLpPrinterHandler::openDevice(const Value& arguments) {
  const QString id = arguments[QStringLiteral("id")].toString();
  // Checked before closeDevice, so an unknown id leaves the current connection alone. A failed
  // open further down, however, leaves no printer connected.
  if (!isDeviceId(id)) throw PlatformException(QStringLiteral("USB_DEVICE_NOT_FOUND"), QStringLiteral("Unknown device id"));
  // One printer at a time: the one before is let go first.
  closeDevice();
  const QByteArray path = QFile::encodeName(QDir(options_.deviceFolder).filePath(id));
  // O_NONBLOCK makes a stalled printer return EAGAIN instead of blocking the thread, which the
  // wait in writeData depends on.
  const int fd = options_.open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw errnoError(errno, QStringLiteral("USB_CONNECT_FAILED"));
  fd_ = fd;
  connectedId_ = id;
  return Value(true);
}

QCoro::Task<Value> UsbLpPrinterHandler::writeData(Value arguments) {
  const QString id = arguments[QStringLiteral("id")].toString();
  if (fd_ < 0 || id != connectedId_) throw PlatformException(QStringLiteral("USB_NOT_CONNECTED"));
  const QByteArray data = arguments[QStringLiteral("bytes")].toBytes();
  const int fd = fd_;
  std::weak_ptr<bool> alive = alive_;
  // One deadline for the whole call: partial progress does not extend it, and it is only checked
  // when the printer takes nothing.
  const std::int64_t deadline = clock().nowMicros() + std::chrono::microseconds(options_.writeLimit).count();
  qsizetype offset = 0;
  while (offset < data.size()) {
    const ssize_t written = ::write(fd, data.constData() + offset, static_cast<size_t>(data.size() - offset));
    if (written > 0) {
      offset += written;
      continue;
    }
    // A write of zero bytes counts as "busy", so it goes through the wait and the deadline instead
    // of spinning.
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      // The device is gone, so the connection is dropped and later writes fail with
      // USB_NOT_CONNECTED. Other errors, EIO among them, keep it open for another attempt.
      if (error == ENODEV || error == ENOENT || error == ENXIO) closeDevice();
      throw errnoError(error, QStringLiteral("USB_WRITE_FAILED"));
    }
    // The printer holds the data back (paper out, paused): wait a little, up to the limit.
    if (clock().nowMicros() >= deadline)
      throw PlatformException(QStringLiteral("USB_PRINTER_OFFLINE"), QStringLiteral("The printer took no data in time"));
    co_await clock().delay(20ms);
    // During the wait the handler may have been destroyed or the device closed. The flag is tested
    // first because fd_ may only be read while the handler lives.
    const auto live = alive.lock();
    if (!live || !*live || fd_ != fd) throw PlatformException(QStringLiteral("USB_DEVICE_NOT_FOUND"));
  }
  // A device file keeps nothing back; a regular file (a capture) is flushed to disk.
  ::fsync(fd);
  co_return Value(true);
}

// Does nothing harmful when no device is open. Setting fd_ to -1 is also how a write waiting in
// writeData learns of the disconnect.
void UsbLpPrinterHandler::closeDevice() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connectedId_.clear();
}

// Printers present when the first listener arrives are not announced; getDevices lists them. The
// error callback is ignored, so no failures are reported through it.
Subscription UsbLpPrinterHandler::listen(Value, std::function<void(const Value&)> onEvent,
                                         std::function<void(const PlatformException&)>) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(onEvent));
  watchFolder();
  std::weak_ptr<bool> alive = alive_;
  return Subscription([this, alive, id] {
    if (auto live = alive.lock(); live && *live) listeners_.erase(id);
  });
}

// Runs again on each change, because QFileSystemWatcher drops a directory once it is deleted. The
// known ids are taken only when the watcher is created; afterwards folderChanged keeps them.
void UsbLpPrinterHandler::watchFolder() {
  if (!watcher_) {
    watcher_ = new QFileSystemWatcher(this);
    QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { folderChanged(); });
    const QStringList ids = deviceIds();
    knownIds_ = QSet<QString>(ids.begin(), ids.end());
  }
  // The folder exists only while a printer is attached: until then its parent is watched.
  const QString folder = QDir::cleanPath(options_.deviceFolder);
  if (QFileInfo(folder).isDir()) {
    if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
  } else {
    const QString parent = QFileInfo(folder).absolutePath();
    if (QFileInfo(parent).isDir() && !watcher_->directories().contains(parent)) watcher_->addPath(parent);
  }
}

void UsbLpPrinterHandler::folderChanged() {
  // Comes before the listing, so a device folder that has just appeared is already watched when
  // its printers are read.
  watchFolder();
  const QStringList now = deviceIds();
  const QSet<QString> current(now.begin(), now.end());
  QStringList gone;
  // With lp0 and lp1 known and lp1 and lp2 present, lp0 is detached and lp2 attached. Changes to
  // other files in the folder give two empty lists and no event.
  for (const QString& id : std::as_const(knownIds_))
    if (!current.contains(id)) gone << id;
  std::sort(gone.begin(), gone.end());
  QStringList added;
  for (const QString& id : now)
    if (!knownIds_.contains(id)) added << id;
  knownIds_ = current;
  for (const QString& id : gone) {
    // Closed before the event goes out, so a listener that asks for the devices no longer finds
    // this one connected.
    if (id == connectedId_) closeDevice();
    emitEvent(QStringLiteral("detached"), id);
  }
  for (const QString& id : added) emitEvent(QStringLiteral("attached"), id);
}

void UsbLpPrinterHandler::emitEvent(const QString& type, const QString& id) {
  const Value event(ValueMap{{QStringLiteral("type"), Value(type)}, {QStringLiteral("deviceId"), Value(id)}});
  // Listeners may subscribe or unsubscribe while being called, so the keys are copied first: one
  // removed meanwhile is skipped, and one added waits for the next event.
  std::vector<int> ids;
  for (const auto& [key, fn] : listeners_) ids.push_back(key);
  std::weak_ptr<bool> alive = alive_;
  for (int key : ids) {
    auto live = alive.lock();
    if (!live || !*live) return;
    auto it = listeners_.find(key);
    if (it == listeners_.end()) continue;
    // Copied so the function survives its own call even if it erases its entry in listeners_.
    auto fn = it->second;
    fn(event);
  }
}

}  // namespace zk::printing
