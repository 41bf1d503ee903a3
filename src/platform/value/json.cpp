/*
 * Turns Value trees into JSON bytes and strict UTF-8 JSON back into Values, and converts dates to
 * and from ISO 8601 text. Encoding recurses through write() into one growing byte array; decoding
 * is recursive descent in Parser, which moves a single cursor and throws JsonError with the byte
 * offset on the first error. Timestamps, date-times and bytes are written as plain strings and
 * decode as strings, so a caller who wants a date back passes that string to the parseIso
 * functions. Those report bad text with nullopt instead of throwing.
 */
#include "platform/value/json.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstring>

namespace zk::json {

namespace {

// One limit for both directions. Reading and writing recurse once per level, so it also bounds the
// stack they use.
constexpr int kMaxDepth = kMaxNestingDepth;

// ---- writing ----------------------------------------------------------------

void writeString(QByteArray& out, const QString& s) {
  // Works on UTF-8 bytes: everything that needs an escape is ASCII, so multi-byte characters fall
  // through to the default case and are copied unchanged.
  out.append('"');
  const QByteArray utf8 = s.toUtf8();
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out.append(buf);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
}

// Does nothing in the compact format, so write() can call it unconditionally. Depth is that of the
// line about to start: two spaces per level.
void newline(QByteArray& out, Format format, int depth) {
  if (format != Format::Indented) return;
  out.append('\n');
  out.append(QByteArray(depth * 2, ' '));
}

void write(QByteArray& out, const Value& v, Format format, int depth) {
  // The reader's limit: whatever it accepts can be written again.
  if (depth > kMaxDepth) {
    // There is no input to point into when writing, hence the offset of -1.
    throw JsonError(QStringLiteral("Cannot write JSON nested deeper than %1 levels").arg(kMaxDepth), -1);
  }
  switch (v.type()) {
    case Value::Type::Null: out.append("null"); return;
    case Value::Type::Bool: out.append(v.toBool() ? "true" : "false"); return;
    case Value::Type::Int: out.append(QByteArray::number(static_cast<qlonglong>(v.toInt()))); return;
    // Throws for NaN and infinity, which JSON has no way to express.
    case Value::Type::Double: out.append(formatDouble(v.toDouble()).toLatin1()); return;
    case Value::Type::String: writeString(out, v.toString()); return;
    case Value::Type::Timestamp: writeString(out, formatIsoTimestamp(v.toTimestamp())); return;
    case Value::Type::DateTime: writeString(out, formatIsoDateTime(v.toDateTime())); return;
    case Value::Type::Bytes: writeString(out, QString::fromLatin1(v.toBytes().toBase64())); return;
    case Value::Type::List: {
      const ValueList& list = v.asList();
      out.append('[');
      bool first = true;
      for (const Value& item : list) {
        if (!first) out.append(',');
        first = false;
        newline(out, format, depth + 1);
        write(out, item, format, depth + 1);
      }
      // The closing bracket goes back to the container's own depth. An empty list skips this and
      // stays [] on one line.
      if (!list.empty()) newline(out, format, depth);
      out.append(']');
      return;
    }
    case Value::Type::Map: {
      const ValueMap& map = v.asMap();
      out.append('{');
      bool first = true;
      for (const auto& [key, item] : map) {
        if (!first) out.append(',');
        first = false;
        newline(out, format, depth + 1);
        writeString(out, key);
        out.append(format == Format::Indented ? ": " : ":");
        write(out, item, format, depth + 1);
      }
      if (!map.isEmpty()) newline(out, format, depth);
      out.append('}');
      return;
    }
  }
}

// ---- reading ----------------------------------------------------------------

class Parser {
 public:
  // Keeps raw pointers into the array without copying it, so the array must outlive the parser and
  // stay unmodified.
  explicit Parser(const QByteArray& in) : p_(in.constData()), begin_(in.constData()), end_(in.constData() + in.size()) {}

  Value parseDocument() {
    skipWs();
    Value v = parseValue(0);
    skipWs();
    // Exactly one value is allowed per document: "1 2" fails here at offset 2.
    if (p_ != end_) fail("unexpected text after the JSON value");
    return v;
  }

 private:
  // Reports the cursor's current position, so callers move p_ back first when the culprit lies
  // behind it.
  [[noreturn]] void fail(const char* what) const {
    const qsizetype pos = p_ - begin_;
    throw JsonError(QStringLiteral("Invalid JSON at offset %1: %2").arg(pos).arg(QString::fromLatin1(what)), pos);
  }

  void skipWs() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Moves the cursor only on a full match. It doesn't look at what follows: in "truex" the word is
  // taken and the caller then rejects the x.
  bool consume(const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0) {
      p_ += n;
      return true;
    }
    return false;
  }

  Value parseValue(int depth) {
    // The outermost value has depth 0 and the contents of a container one more than the container.
    // Checking before descending stops hostile or broken input from exhausting the stack.
    if (depth > kMaxDepth) fail("nesting is too deep");
    if (p_ == end_) fail("unexpected end of input");
    switch (*p_) {
      case '{': return parseObject(depth);
      case '[': return parseArray(depth);
      case '"': return Value(parseString());
      // A word that doesn't match leaves the cursor on its first letter and breaks out to the
      // failure below the switch.
      case 't': if (consume("true")) return Value(true); break;
      case 'f': if (consume("false")) return Value(false); break;
      case 'n': if (consume("null")) return Value(); break;
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return parseNumber();
    }
    fail("unexpected character");
  }

  Value parseObject(int depth) {
    ++p_;  // {
    ValueMap map;
    skipWs();
    // The empty object is handled before the loop because the loop insists on a key. That is also
    // what rejects a trailing comma, as in {"a":1,}.
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return Value(std::move(map));
    }
    while (true) {
      skipWs();
      if (p_ == end_ || *p_ != '"') fail("expected a quoted key");
      QString key = parseString();
      skipWs();
      if (p_ == end_ || *p_ != ':') fail("expected ':'");
      ++p_;
      skipWs();
      // The nested call throws on failure, so a partly filled map never reaches the caller.
      map.insert(key, parseValue(depth + 1));
      skipWs();
      if (p_ == end_) fail("unexpected end of input in an object");
      if (*p_ == ',') { ++p_; continue; }
      if (*p_ == '}') { ++p_; break; }
      fail("expected ',' or '}'");
    }
    return Value(std::move(map));
  }

  Value parseArray(int depth) {
    ++p_;  // [
    ValueList list;
    skipWs();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return Value(std::move(list));
    }
    while (true) {
      skipWs();
      // After a comma a value is required: in [1,] parseValue meets the closing bracket and fails.
      list.push_back(parseValue(depth + 1));
      skipWs();
      if (p_ == end_) fail("unexpected end of input in an array");
      if (*p_ == ',') { ++p_; continue; }
      if (*p_ == ']') { ++p_; break; }
      fail("expected ',' or ']'");
    }
    return Value(std::move(list));
  }

  // Expects the cursor just past the u and leaves it after the four digits. The result is at most
  // 0xFFFF and may be half of a surrogate pair, which parseString sorts out.
  unsigned hex4() {
    if (end_ - p_ < 4) fail("short \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
      else { --p_; fail("bad hex digit in \\u escape"); }
    }
    return v;
  }

  // The length of the well-formed UTF-8 sequence at p_ (a lead byte of 0x80
  // or more), or 0 for an overlong, surrogate, out-of-range or cut-off one.
  int utf8SequenceLength() const {
    const auto at = [this](int i) { return static_cast<unsigned char>(p_[i]); };
    const qsizetype left = end_ - p_;
    const unsigned char b0 = at(0);
    // The bounds test comes first, and the && chains below stop at the first failure, so a
    // sequence cut off by the end of input is never read past it.
    auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
      return i < left && at(i) >= lo && at(i) <= hi;
    };
    // 0xC0 and 0xC1 are left out since they could only start overlong forms of ASCII. The narrowed
    // second-byte ranges below do the same for longer forms: after 0xE0 it starts at 0xA0, after
    // 0xF0 at 0x90, and after 0xF4 it ends at 0x8F, which is U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;  // no surrogates
    if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  QString parseString() {
    ++p_;  // opening quote
    QByteArray bytes;
    // Start of the current stretch without escapes. Such stretches are copied in one piece, at the
    // next backslash or the closing quote: a\nb gives the run a, the decoded newline, then the run
    // b.
    const char* runStart = p_;
    while (true) {
      if (p_ == end_) fail("unterminated string");
      const char c = *p_;
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
      if (static_cast<unsigned char>(c) >= 0x80) {
        const int n = utf8SequenceLength();
        if (n == 0) fail("invalid UTF-8");
        // Skips the whole sequence, so its continuation bytes are never examined as characters of
        // their own.
        p_ += n;
        continue;
      }
      if (c != '\\') { ++p_; continue; }
      bytes.append(runStart, p_ - runStart);
      ++p_;
      if (p_ == end_) fail("unterminated escape");
      const char e = *p_++;
      switch (e) {
        case '"': bytes.append('"'); break;
        case '\\': bytes.append('\\'); break;
        case '/': bytes.append('/'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'n': bytes.append('\n'); break;
        case 'r': bytes.append('\r'); break;
        case 't': bytes.append('\t'); break;
        case 'u': {
          char32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
              p_ += 2;
              const unsigned lo = hex4();
              if (lo < 0xDC00 || lo > 0xDFFF) fail("unpaired surrogate");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              fail("unpaired surrogate");
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("unpaired surrogate");
          }
          bytes.append(QString::fromUcs4(&cp, 1).toUtf8());
          break;
        }
        // The cursor is already past the letter; stepping back makes the offset name it.
        default: --p_; fail("unknown escape");
      }
      runStart = p_;
    }
    bytes.append(runStart, p_ - runStart);
    ++p_;  // closing quote
    // Raw sequences were validated and escapes were encoded from checked code points, so nothing
    // here gets swapped for a replacement character.
    return QString::fromUtf8(bytes);
  }

  // Walks the JSON grammar first and converts afterwards, because from_chars alone would accept
  // forms JSON forbids. Numbers without fraction or exponent become Int when they fit; 1.0 and 1e3
  // are Double even though they are whole.
  Value parseNumber() {
    const char* start = p_;
    bool isInteger = true;
    if (*p_ == '-') ++p_;
    if (p_ == end_) fail("bad number");
    // A leading zero ends the integer part, so in 01 the 1 is left over and the caller rejects it.
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      fail("bad number");
    }
    if (p_ != end_ && *p_ == '.') {
      isInteger = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("expected digits after '.'");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      isInteger = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("expected exponent digits");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (isInteger) {
      std::int64_t i = 0;
      auto [ptr, ec] = std::from_chars(start, p_, i);
      // 9223372036854775808 is one past the largest int64, so it fails this test and goes on to
      // the double conversion.
      if (ec == std::errc() && ptr == p_) return Value(i);
      // Too large for 64 bits: keep it as a double.
    }
    double d = 0;
    auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ptr != p_ || (ec != std::errc() && ec != std::errc::result_out_of_range)) fail("bad number");
    if (ec == std::errc::result_out_of_range) {
      // from_chars leaves d untouched: a magnitude too small for a double
      // rounds to zero, one too large cannot be held.
      if (decimalMagnitude(start, p_) > 0) {
        // The offset should name where the number starts, not where it ends.
        p_ = start;
        fail("number out of range");
      }
      // 1e-400 has magnitude 1 - 400 = -399 and ends up here as zero with its sign kept; 1e400 has
      // 401 and was rejected above.
      d = *start == '-' ? -0.0 : 0.0;
    }
    if (!std::isfinite(d)) {
      p_ = start;
      fail("number out of range");
    }
    return Value(d);
  }

  // Roughly the power of ten of a well-formed number's first significant
  // digit (positive for magnitudes of 1 and more), saturating.
  static std::int64_t decimalMagnitude(const char* p, const char* end) {
    if (*p == '-') ++p;
    // Example: 0.00123e5 counts two zeros after the point, giving -2, and the exponent makes it 3,
    // matching the three digits of 123.
    std::int64_t position = 0;  // digits before the point, minus zeros after it
    bool significant = false;
    bool afterPoint = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        afterPoint = true;
        continue;
      }
      if (significant) {
        if (!afterPoint) ++position;
      } else if (*p != '0') {
        significant = true;
        if (!afterPoint) ++position;
      } else if (afterPoint) {
        --position;
      }
    }
    std::int64_t exponent = 0;
    if (p != end) {
      ++p;
      bool negative = false;
      if (*p == '+' || *p == '-') negative = *p++ == '-';
      // Capping at every step keeps a very long exponent from overflowing: the largest
      // intermediate value is about ten billion, well within 64 bits.
      for (; p != end; ++p) exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), 1'000'000'000);
      if (negative) exponent = -exponent;
    }
    return position + exponent;
  }

  // Next unread byte; it may equal end_, so each dereference needs a check before it.
  const char* p_;
  const char* begin_;
  const char* end_;
};

// Expects 0 to 999999. 120000 gives .120 and 120045 gives .120045.
QString fraction(std::int64_t micros) {
  // Milliseconds always; microseconds only when they are not zero.
  const int ms = static_cast<int>(micros / 1000);
  const int us = static_cast<int>(micros % 1000);
  QString out = QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
  if (us != 0) out += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
  return out;
}

// Any milliseconds in time are ignored; the fraction comes from subsecondMicros alone. Without the
// Z the text carries no zone, which parseIso reads back as local time.
QString formatParts(const QDate& date, const QTime& time, std::int64_t subsecondMicros, bool utc) {
  QString out = QStringLiteral("%1-%2-%3T%4:%5:%6")
                    .arg(date.year(), 4, 10, QLatin1Char('0'))
                    .arg(date.month(), 2, 10, QLatin1Char('0'))
                    .arg(date.day(), 2, 10, QLatin1Char('0'))
                    .arg(time.hour(), 2, 10, QLatin1Char('0'))
                    .arg(time.minute(), 2, 10, QLatin1Char('0'))
                    .arg(time.second(), 2, 10, QLatin1Char('0'));
  out += fraction(subsecondMicros);
  if (utc) out += QLatin1Char('Z');
  return out;
}

// Clears ok on failure but never sets it, so several calls can share one flag that is tested once
// afterwards. Running past the end of the string counts as a failure.
int digits(const QString& s, int from, int count, bool* ok) {
  int v = 0;
  for (int i = from; i < from + count; ++i) {
    if (i >= s.size() || !s[i].isDigit()) {
      *ok = false;
      return 0;
    }
    v = v * 10 + s[i].digitValue();
  }
  return v;
}

// Date and time are as written in the text, not yet shifted by the offset; offsetSeconds matters
// only when zone is Offset.
struct ParsedIso {
  QDate date;
  QTime time;  // whole seconds
  std::int64_t micros = 0;
  enum class Zone { Local, Utc, Offset } zone = Zone::Local;
  int offsetSeconds = 0;
};

std::optional<ParsedIso> parseIso(const QString& s) {
  bool ok = true;
  // The length test must come first, as it makes the two index accesses valid.
  if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return std::nullopt;
  ParsedIso r;
  const int y = digits(s, 0, 4, &ok), mo = digits(s, 5, 2, &ok), d = digits(s, 8, 2, &ok);
  if (!ok) return std::nullopt;
  r.date = QDate(y, mo, d);
  if (!r.date.isValid()) return std::nullopt;
  r.time = QTime(0, 0, 0);
  // A date alone means local midnight.
  if (s.size() == 10) return r;
  if (s[10] != QLatin1Char('T') && s[10] != QLatin1Char(' ')) return std::nullopt;
  if (s.size() < 16 || s[13] != QLatin1Char(':')) return std::nullopt;
  const int h = digits(s, 11, 2, &ok), mi = digits(s, 14, 2, &ok);
  int sec = 0;
  int i = 16;
  if (i < s.size() && s[i] == QLatin1Char(':')) {
    // If the two digits are missing, ok turns false and the check below returns before the new
    // index is used.
    sec = digits(s, 17, 2, &ok);
    i = 19;
  }
  if (!ok || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  r.time = QTime(h, mi, sec);
  if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
    ++i;
    int n = 0;
    std::int64_t frac = 0;
    while (i < s.size() && s[i].isDigit()) {
      // Digits after the sixth are skipped, not rounded: .1234567 gives 123456. Shorter fractions
      // are padded below, so .5 gives 500000.
      if (n < 6) {
        frac = frac * 10 + s[i].digitValue();
        ++n;
      }
      ++i;
    }
    if (n == 0) return std::nullopt;
    while (n < 6) {
      frac *= 10;
      ++n;
    }
    r.micros = frac;
  }
  if (i == s.size()) return r;
  if (s[i] == QLatin1Char('Z') || s[i] == QLatin1Char('z')) {
    if (i + 1 != s.size()) return std::nullopt;
    r.zone = ParsedIso::Zone::Utc;
    return r;
  }
  if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')) {
    const int sign = s[i] == QLatin1Char('-') ? -1 : 1;
    // Accepts hh:mm, hhmm and hh. For -05:30 the result is -(5 * 3600 + 30 * 60) = -19800 seconds.
    const QString rest = s.mid(i + 1);
    int oh = 0, om = 0;
    if (rest.size() == 5 && rest[2] == QLatin1Char(':')) {
      oh = digits(rest, 0, 2, &ok);
      om = digits(rest, 3, 2, &ok);
    } else if (rest.size() == 4) {
      oh = digits(rest, 0, 2, &ok);
      om = digits(rest, 2, 2, &ok);
    } else if (rest.size() == 2) {
      oh = digits(rest, 0, 2, &ok);
    } else {
      return std::nullopt;
    }
    if (!ok) return std::nullopt;
    r.zone = ParsedIso::Zone::Offset;
    r.offsetSeconds = sign * (oh * 3600 + om * 60);
    return r;
  }
  return std::nullopt;
}

}  // namespace

// Gives the shortest digits that read back as the same double. Whole values get .0 appended, so
// 3.0 is not decoded as the integer 3; a form like 1e+20 already reads back as a double.
QString formatDouble(double d) {
  if (!std::isfinite(d)) {
    throw JsonError(QStringLiteral("Cannot write %1 as JSON: only finite numbers are allowed")
                        .arg(std::isnan(d) ? QStringLiteral("NaN") : QStringLiteral("infinity")),
                    -1);
  }
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
  QString out = QString::fromLatin1(buf, ptr - buf);
  if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')) && !out.contains(QLatin1Char('n')) &&
      !out.contains(QLatin1Char('i'))) {
    out += QStringLiteral(".0");
  }
  return out;
}

// When write() throws midway, the partial output is lost with the local buffer and the caller sees
// only the exception.
QByteArray encode(const Value& value, Format format) {
  QByteArray out;
  write(out, value, format, 0);
  return out;
}

QString encodeToString(const Value& value, Format format) {
  return QString::fromUtf8(encode(value, format));
}

Value decode(const QByteArray& utf8) { return Parser(utf8).parseDocument(); }

Value decode(const QString& text) { return decode(text.toUtf8()); }

// Local times are written as they stand, without a zone; every other kind is converted to UTC
// first, so 12:00 at +02:00 becomes 10:00:00.000Z.
QString formatIsoDateTime(const QDateTime& dt) {
  if (dt.timeSpec() == Qt::LocalTime) {
    const QDateTime local = dt;
    return formatParts(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()),
                       std::int64_t(local.time().msec()) * 1000, false);
  }
  const QDateTime utc = dt.toUTC();
  return formatParts(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()),
                     std::int64_t(utc.time().msec()) * 1000, true);
}

QString formatIsoTimestamp(const Timestamp& ts) {
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(ts.seconds, Qt::UTC);
  // Cuts off what is finer than a microsecond: 1234567 ns becomes 1234 microseconds, written
  // .001234.
  return formatParts(utc.date(), utc.time(), ts.nanoseconds / 1000, true);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  const auto p = parseIso(text.trimmed());
  if (!p) return std::nullopt;
  // QDateTime resolves milliseconds, so finer digits are dropped. At most 999 ms are added to a
  // whole second, so the time can't wrap past midnight.
  const QTime t = p->time.addMSecs(static_cast<int>(p->micros / 1000));
  switch (p->zone) {
    case ParsedIso::Zone::Local: return QDateTime(p->date, t, Qt::LocalTime);
    case ParsedIso::Zone::Utc: return QDateTime(p->date, t, Qt::UTC);
    case ParsedIso::Zone::Offset:
      // Converted so that callers get either local or UTC times, never one with a fixed offset.
      return QDateTime(p->date, t, Qt::OffsetFromUTC, p->offsetSeconds).toUTC();
  }
  return std::nullopt;
}

// Unlike parseIsoDateTime this keeps microseconds, by carrying the fraction beside the whole
// seconds instead of through QDateTime.
std::optional<Timestamp> parseIsoTimestamp(const QString& text) {
  const auto p = parseIso(text.trimmed());
  if (!p) return std::nullopt;
  QDateTime whole;
  switch (p->zone) {
    case ParsedIso::Zone::Local: whole = QDateTime(p->date, p->time, Qt::LocalTime); break;
    case ParsedIso::Zone::Utc: whole = QDateTime(p->date, p->time, QTimeZone::utc()); break;
    case ParsedIso::Zone::Offset: whole = QDateTime(p->date, p->time, QTimeZone(p->offsetSeconds)); break;
  }
  // Catches, for example, an offset too large for QTimeZone to represent.
  if (!whole.isValid()) return std::nullopt;
  // The fraction always counts forward from the whole second, also before 1970:
  // 1969-12-31T23:59:59.5Z gives -1 seconds and 500000000 nanoseconds.
  return Timestamp{whole.toSecsSinceEpoch(), static_cast<std::int32_t>(p->micros * 1000)};
}

}  // namespace zk::json
