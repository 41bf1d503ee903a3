/*
 * Turns a location string into a path and an ordered list of query pairs, and back. Parsing
 * decodes the pairs and toString encodes them again, so edits in between work on plain text. The
 * path passes through both ways without any decoding or encoding.
 */
#include "platform/routing/route_location.h"

#include <QByteArray>
#include <QUrl>

namespace zk::routing {

namespace {

bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

QString encodeQueryComponent(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QString out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(ch)) {
      out += QLatin1Char(ch);
    } else if (ch == ' ') {
      out += QLatin1Char('+');
    } else {
      out += QLatin1Char('%');
      // The high half of the byte comes first: "é" is the bytes C3 A9 and becomes "%C3%A9".
      out += QLatin1Char(hex[c >> 4]);
      out += QLatin1Char(hex[c & 0xF]);
    }
  }
  return out;
}

QString decodeQueryComponent(const QString& text) {
  QByteArray bytes = text.toUtf8();
  // Must come before the percent decoding: "a+b%2Bc" becomes "a b%2Bc" and then "a b+c". The other
  // order would turn the escaped plus into a space as well.
  bytes.replace('+', ' ');
  return QUrl::fromPercentEncoding(bytes);
}

QString normalizePath(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

RouteLocation RouteLocation::parse(const QString& location) {
  RouteLocation out;
  QString rest = location.trimmed();
  const qsizetype hash = rest.indexOf(QLatin1Char('#'));
  // Cut before the "?" is looked for, so a "?" inside the fragment starts no query.
  if (hash >= 0) rest.truncate(hash);
  const qsizetype q = rest.indexOf(QLatin1Char('?'));
  out.path = q >= 0 ? rest.left(q) : rest;
  if (out.path.isEmpty()) out.path = QStringLiteral("/");
  if (q >= 0) {
    const QString query = rest.mid(q + 1);
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
      // Only the first "=" splits, so "k=a=b" has the value "a=b". A bare "k" gets an empty value,
      // and toString writes it back as "k=".
      const qsizetype eq = pair.indexOf(QLatin1Char('='));
      const QString key = decodeQueryComponent(eq >= 0 ? pair.left(eq) : pair);
      const QString value = eq >= 0 ? decodeQueryComponent(pair.mid(eq + 1)) : QString();
      out.query.append({key, value});
    }
  }
  return out;
}

QString RouteLocation::toString() const {
  QString out = path;
  if (query.isEmpty()) return out;
  out += QLatin1Char('?');
  bool first = true;
  for (const auto& [k, v] : query) {
    if (!first) out += QLatin1Char('&');
    first = false;
    out += encodeQueryComponent(k) + QLatin1Char('=') + encodeQueryComponent(v);
  }
  return out;
}

std::optional<QString> RouteLocation::queryValue(const QString& key) const {
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return std::nullopt;
}

void RouteLocation::setQueryValue(const QString& key, const QString& value) {
  bool replaced = false;
  for (qsizetype i = 0; i < query.size();) {
    if (query[i].first != key) {
      ++i;
    } else if (!replaced) {
      query[i].second = value;
      replaced = true;
      ++i;
    } else {
      // i stays put because the next pair has moved into this place. With a=1, b=2, a=3, setting a
      // to 9 leaves a=9, b=2.
      query.removeAt(i);
    }
  }
  if (!replaced) query.append({key, value});
}

void RouteLocation::removeQueryValue(const QString& key) {
  query.removeIf([&key](const auto& kv) { return kv.first == key; });
}

}  // namespace zk::routing
