// The native side of the printer channels, played by the tests: answers the channel contract
// from plain fields, records every call, can hold a method until released, and collects the
// bytes of every "writeData".
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/async/completer.h"
#include "platform/errors.h"
#include "platform/printing/method_channel.h"
#include "platform/value/value.h"

namespace zk::test {

struct NativeCall {
  QString method;
  Value arguments;
};

class FakeNativeChannel : public printing::MethodCallHandler {
 public:
  explicit FakeNativeChannel(QString name) : name_(std::move(name)) {}

  QCoro::Task<Value> handle(QString method, Value arguments) override {
    calls.push_back({method, arguments});
    const auto gate = gates.find(method);
    if (gate != gates.end()) {
      Completer<void> wait = gate->second;
      co_await wait;
    }
    const auto failure = failures.find(method);
    if (failure != failures.end()) {
      const PlatformException error = failure->second;
      throw error;
    }
    std::optional<Value> answer;
    const auto scripted = answers.find(method);
    if (scripted != answers.end()) {
      answer = scripted->second;
    } else if (respond) {
      answer = respond(method, arguments);
    }
    if (!answer) throw printing::MissingPluginException(name_, method);
    Value result = *answer;
    co_return result;
  }

  // Holds every later call of the method until the returned completer is completed.
  Completer<void> hold(const QString& method) {
    Completer<void> gate;
    gates[method] = gate;
    return gate;
  }
  void release(const QString& method) {
    if (auto gate = gates.find(method); gate != gates.end()) {
      Completer<void> open = gate->second;
      gates.erase(gate);
      open.complete();
    }
  }

  int count(const QString& method) const {
    int n = 0;
    for (const NativeCall& c : calls) n += c.method == method ? 1 : 0;
    return n;
  }
  QStringList methods() const {
    QStringList out;
    for (const NativeCall& c : calls) out << c.method;
    return out;
  }

  std::vector<NativeCall> calls;
  std::map<QString, Value> answers;
  std::map<QString, PlatformException> failures;
  std::map<QString, Completer<void>> gates;
  // Answers methods without a scripted answer; none: the method is missing.
  std::function<std::optional<Value>(const QString&, const Value&)> respond;

 private:
  QString name_;
};

// A native event channel the test sends events through.
class FakeEventChannel : public printing::EventStreamHandler {
 public:
  Subscription listen(Value, std::function<void(const Value&)> onEvent,
                      std::function<void(const PlatformException&)> onError) override {
    ++listens;
    const int id = next++;
    sinks[id] = {std::move(onEvent), std::move(onError)};
    return Subscription([this, id] { sinks.erase(id); });
  }
  void send(const Value& event) {
    auto copy = sinks;
    for (auto& [id, sink] : copy) sink.first(event);
  }
  void fail(const PlatformException& error) {
    auto copy = sinks;
    for (auto& [id, sink] : copy) sink.second(error);
  }

  int listens = 0;
  int next = 0;
  std::map<int, std::pair<std::function<void(const Value&)>, std::function<void(const PlatformException&)>>> sinks;
};

inline Value deviceMap(std::initializer_list<ValueMap::Entry> entries) { return Value(ValueMap(entries)); }

}  // namespace zk::test
