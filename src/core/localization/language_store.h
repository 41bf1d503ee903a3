// The part of the local key-value store the language choice needs. The settings
// store implements it; tests put a fake in its place.
#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class LanguageStore {
 public:
  virtual ~LanguageStore() = default;
  // Opens the store; reads before it completes see nothing.
  virtual QCoro::Task<void> initialize() = 0;
  virtual std::optional<QString> readString(const QString& key) const = 0;
  virtual QCoro::Task<void> writeString(const QString& key, const QString& value) = 0;
};

}  // namespace zk
