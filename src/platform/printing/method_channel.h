// Named channels between the program and its native device services (the printers): a method
// channel answers calls of a method name with a Value argument, an event channel sends a
// stream of Value events. Handlers are registered by channel name in a ChannelRegistry; a call
// on a channel (or of a method) nobody handles fails with MissingPluginException, a failure of
// the native side with PlatformException (platform/errors.h).
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/state/subscription.h"
#include "platform/value/value.h"

namespace zk::printing {

// No handler for the channel, or the handler does not know the method.
class MissingPluginException : public std::runtime_error {
 public:
  MissingPluginException(QString channel, QString method)
      : std::runtime_error(
            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel).toStdString()),
        channel_(std::move(channel)),
        method_(std::move(method)) {}
  const QString& channel() const { return channel_; }
  const QString& method() const { return method_; }

 private:
  QString channel_;
  QString method_;
};

// The native side of one method channel.
class MethodCallHandler {
 public:
  virtual ~MethodCallHandler() = default;
  // The answer of one call. Throws PlatformException for a native failure and
  // MissingPluginException for a method it does not know.
  virtual QCoro::Task<Value> handle(QString method, Value arguments) = 0;
};

// The native side of one event channel.
class EventStreamHandler {
 public:
  virtual ~EventStreamHandler() = default;
  // Starts sending events to `onEvent` (and native failures to `onError`) until the returned
  // handle goes.
  virtual Subscription listen(Value arguments, std::function<void(const Value&)> onEvent,
                              std::function<void(const PlatformException&)> onError) = 0;
};

class ChannelRegistry {
 public:
  // A null handler removes the registration.
  void setMethodHandler(const QString& channel, std::shared_ptr<MethodCallHandler> handler);
  void setStreamHandler(const QString& channel, std::shared_ptr<EventStreamHandler> handler);
  std::shared_ptr<MethodCallHandler> methodHandler(const QString& channel) const {
    return methods_.value(channel);
  }
  std::shared_ptr<EventStreamHandler> streamHandler(const QString& channel) const { return streams_.value(channel); }

 private:
  QHash<QString, std::shared_ptr<MethodCallHandler>> methods_;
  QHash<QString, std::shared_ptr<EventStreamHandler>> streams_;
};

class MethodChannel {
 public:
  MethodChannel(QString name, std::shared_ptr<const ChannelRegistry> registry)
      : name_(std::move(name)), registry_(std::move(registry)) {}

  const QString& name() const { return name_; }
  // The handler's answer; throws what the handler throws, or MissingPluginException when no
  // handler is registered for the channel.
  QCoro::Task<Value> invoke(QString method, Value arguments = {}) const;

 private:
  QString name_;
  std::shared_ptr<const ChannelRegistry> registry_;
};

class EventChannel {
 public:
  EventChannel(QString name, std::shared_ptr<const ChannelRegistry> registry)
      : name_(std::move(name)), registry_(std::move(registry)) {}

  const QString& name() const { return name_; }
  // Listens through the handler registered now. Without one, `onError` gets a
  // MissingPluginException at once and nothing is delivered.
  Subscription listen(std::function<void(const Value&)> onEvent, std::function<void(std::exception_ptr)> onError,
                      Value arguments = {}) const;

 private:
  QString name_;
  std::shared_ptr<const ChannelRegistry> registry_;
};

}  // namespace zk::printing
