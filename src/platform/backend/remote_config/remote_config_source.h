// Where remote configuration values come from. The embedded program reads
// them from a document an operator can edit; these sources serve tests and
// set-ups without that document.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "platform/value/value.h"

namespace zk {

class RemoteConfigSource {
 public:
  virtual ~RemoteConfigSource() = default;
  // The current remote values by key. Throws on failure.
  virtual QCoro::Task<ValueMap> fetch() = 0;
};

// Values held in memory; a test or the program sets them.
class MemoryRemoteConfigSource : public RemoteConfigSource {
 public:
  explicit MemoryRemoteConfigSource(ValueMap values = {}) : values_(std::move(values)) {}
  void setValues(ValueMap values) { values_ = std::move(values); }
  QCoro::Task<ValueMap> fetch() override;
  int fetchCount() const { return fetchCount_; }

 private:
  ValueMap values_;
  int fetchCount_ = 0;
};

// Values from a JSON file holding one object (key -> value). A missing file
// is no values; a file that is not a JSON object fails the fetch.
class JsonFileRemoteConfigSource : public RemoteConfigSource {
 public:
  explicit JsonFileRemoteConfigSource(QString filePath) : filePath_(std::move(filePath)) {}
  QCoro::Task<ValueMap> fetch() override;

 private:
  QString filePath_;
};

}  // namespace zk
