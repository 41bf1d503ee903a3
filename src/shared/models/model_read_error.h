// Why a stored document could not be read: a field of the wrong kind or a
// missing required field (type), an unreadable time text (format), or a time
// outside the representable range (range). Readers throw it instead of
// returning a partly filled record; the caller decides whether to skip or
// report the document.
#pragma once

#include <QString>

#include <stdexcept>

namespace zk {

class ModelReadError : public std::runtime_error {
 public:
  enum class Kind { Type, Format, Range };

  ModelReadError(Kind kind, QString message)
      : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)) {}

  static ModelReadError typeError(QString message) { return {Kind::Type, std::move(message)}; }
  static ModelReadError formatError(QString message) { return {Kind::Format, std::move(message)}; }
  static ModelReadError rangeError(QString message) { return {Kind::Range, std::move(message)}; }

  Kind kind() const { return kind_; }
  const QString& message() const { return message_; }

 private:
  Kind kind_;
  QString message_;
};

}  // namespace zk
