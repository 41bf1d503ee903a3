// JSON text <-> Value. Keeps key order, keeps integers and doubles apart,
// writes doubles in their shortest round-trip form and refuses NaN and
// infinity. Timestamps and date-times are written as ISO-8601 text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

#include "platform/value/value.h"

namespace zk::json {

// Malformed input or an unwritable value. `position` is the byte offset in the
// input where decoding stopped (-1 for encoding errors).
class JsonError : public std::runtime_error {
 public:
  JsonError(const QString& message, qsizetype position)
      : std::runtime_error(message.toStdString()), message_(message), position_(position) {}
  const QString& message() const { return message_; }
  qsizetype position() const { return position_; }

 private:
  QString message_;
  qsizetype position_;
};

enum class Format { Compact, Indented };

// Lists and maps nest at most this deep in a JSON text, read or written.
inline constexpr int kMaxNestingDepth = 512;

// Throws JsonError for NaN or infinity and for values nested deeper than
// kMaxNestingDepth. Bytes are written as base64 text.
QByteArray encode(const Value& value, Format format = Format::Compact);
QString encodeToString(const Value& value, Format format = Format::Compact);

// Throws JsonError with the position of the fault: malformed text, invalid
// UTF-8, nesting deeper than kMaxNestingDepth, or a number too large for a
// double (too small ones round to zero). Numbers without a fraction or
// exponent become integers (doubles when they overflow 64 bits); strings stay
// strings, even when they look like dates.
Value decode(const QByteArray& utf8);
Value decode(const QString& text);

// Writes a doubles in the shortest form that reads back the same; whole
// values get ".0" ("5.0"). Throws JsonError for NaN or infinity.
QString formatDouble(double d);

// ISO-8601 with milliseconds and, when non-zero, microseconds: UTC values end
// in "Z" ("2024-05-01T04:45:30.250Z"); local date-times have no suffix.
QString formatIsoDateTime(const QDateTime& dt);
QString formatIsoTimestamp(const Timestamp& ts);
// Reads "YYYY-MM-DDTHH:MM:SS[.fff[fff]][Z|±HH:MM]" (also with a space for
// "T", or a date alone); nullopt when it is not such a text. A text without
// a zone is local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
// The same, keeping microseconds exactly.
std::optional<Timestamp> parseIsoTimestamp(const QString& text);

}  // namespace zk::json
