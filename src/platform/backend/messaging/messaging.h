// Push messaging. The desktop program initialises it with a background
// handler like every other installation, but on the desktop no push message
// ever arrives and no push token exists, so none is stored.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "platform/value/value.h"

namespace zk {

struct RemoteMessage {
  QString messageId;
  QString title;
  QString body;
  ValueMap data;
};

class Messaging {
 public:
  using BackgroundHandler = std::function<QCoro::Task<void>(RemoteMessage)>;
  virtual ~Messaging() = default;

  virtual void initialize(BackgroundHandler backgroundHandler) = 0;
  virtual bool isInitialized() const = 0;
  // Whether this installation can receive push messages at all.
  virtual bool isSupported() const = 0;
  // The push token, none where push messages are not supported.
  virtual QCoro::Task<std::optional<QString>> getToken() = 0;
};

// The desktop's messaging: keeps the handler, receives nothing, has no token.
class EmbeddedMessaging : public Messaging {
 public:
  void initialize(BackgroundHandler backgroundHandler) override;
  bool isInitialized() const override { return initialized_; }
  bool isSupported() const override { return false; }
  QCoro::Task<std::optional<QString>> getToken() override;

 private:
  BackgroundHandler backgroundHandler_;
  bool initialized_ = false;
};

}  // namespace zk
