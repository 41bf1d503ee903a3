// Desktop toasts: a title line and a body line, carrying the screen to open
// as their launch argument. Shown in the system tray's message area when the
// desktop has a tray, else as a snack bar in the application's window.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

class QSystemTrayIcon;

namespace zk {

struct DesktopToast {
  int id = 0;  // one service never gives two toasts the same id
  QString title;
  QString body;
  std::optional<QString> payload;
};

// Where toasts go; tests capture them.
class ToastSink {
 public:
  virtual ~ToastSink() = default;
  virtual void initialize(const QString& appName) = 0;
  virtual void show(const DesktopToast& toast) = 0;
};

// The tray's message bubble when a tray exists, else a snack bar in the
// active window (nothing when no window is open).
class SystemToastSink : public ToastSink {
 public:
  ~SystemToastSink() override;
  void initialize(const QString& appName) override;
  void show(const DesktopToast& toast) override;

 private:
  QSystemTrayIcon* tray_ = nullptr;
};

class LocalNotificationService {
 public:
  static inline const QString kAppName = QStringLiteral("ZorviKavro");

  explicit LocalNotificationService(std::shared_ptr<ToastSink> sink = {}, Clock* clock = nullptr);
  virtual ~LocalNotificationService() = default;

  // Readies the toast sink once; later calls do nothing.
  QCoro::Task<void> initialize();
  // Initialises, then whether toasts are allowed (always on the desktop).
  QCoro::Task<bool> requestPermission();
  // Throws "notification-permission-denied" when toasts are not allowed.
  virtual QCoro::Task<void> show(QString title, QString body, std::optional<QString> payload, std::int64_t priority);

  bool isInitialized() const { return initialized_; }

 private:
  std::shared_ptr<ToastSink> sink_;
  Clock* clock_;
  bool initialized_ = false;
  // Counted, not taken from the clock: two notices in one moment (or a
  // whole number of clock cycles apart) still have ids of their own.
  int lastToastId_ = 0;
};

inline const Provider<std::shared_ptr<ToastSink>> toastSinkProvider{
    QStringLiteral("toastSink"), [](Ref&) -> std::shared_ptr<ToastSink> { return std::make_shared<SystemToastSink>(); }};

inline const Provider<std::shared_ptr<LocalNotificationService>> localNotificationServiceProvider{
    QStringLiteral("localNotificationService"),
    [](Ref& ref) { return std::make_shared<LocalNotificationService>(ref.watch(toastSinkProvider)); }};

}  // namespace zk
