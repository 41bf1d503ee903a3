/*
 * Looks up a channel's handler by name at the moment of each call or listen, so replacing or
 * removing a registration affects later lookups, not calls already running. A channel without a
 * registry behaves like one without a handler.
 */
#include "platform/printing/method_channel.h"

namespace zk::printing {

void ChannelRegistry::setMethodHandler(const QString& channel, std::shared_ptr<MethodCallHandler> handler) {
  if (handler) {
    methods_.insert(channel, std::move(handler));
  } else {
    methods_.remove(channel);
  }
}

void ChannelRegistry::setStreamHandler(const QString& channel, std::shared_ptr<EventStreamHandler> handler) {
  if (handler) {
    streams_.insert(channel, std::move(handler));
  } else {
    streams_.remove(channel);
  }
}

QCoro::Task<Value> MethodChannel::invoke(QString method, Value arguments) const {
  // The handler is held for the whole call, even when it is unregistered meanwhile.
  std::shared_ptr<MethodCallHandler> handler = registry_ ? registry_->methodHandler(name_) : nullptr;
  // name_ and registry_ are read before the co_await; after it only locals are used.
  if (!handler) throw MissingPluginException(name_, method);
  Value answer = co_await handler->handle(std::move(method), std::move(arguments));
  co_return answer;
}

Subscription EventChannel::listen(std::function<void(const Value&)> onEvent,
                                  std::function<void(std::exception_ptr)> onError, Value arguments) const {
  std::shared_ptr<EventStreamHandler> handler = registry_ ? registry_->streamHandler(name_) : nullptr;
  if (!handler) {
    if (onError) onError(std::make_exception_ptr(MissingPluginException(name_, QStringLiteral("listen"))));
    return {};
  }
  // Wraps native failures as exception_ptr, so onError receives them in the same form as a missing
  // handler. Without an onError they are dropped.
  auto errors = [onError](const PlatformException& e) {
    if (onError) onError(std::make_exception_ptr(e));
  };
  return handler->listen(std::move(arguments), std::move(onEvent), std::move(errors));
}

}  // namespace zk::printing
