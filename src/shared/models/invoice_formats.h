// The small vocabularies of the invoice settings: date patterns, paper sizes
// and the accent colour rule.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class InvoiceDateFormats {
 public:
  static inline const QString defaultFormat = QStringLiteral("dd MMM yyyy");
  // The four patterns, in the order the settings screen offers them.
  static const QStringList& all();
  static bool isValid(const QString& value);
  // A sample date in the pattern ("22 May 2024"); other values as they are.
  static QString label(const QString& pattern);
};

class InvoicePaperSizes {
 public:
  static inline const QString a4 = QStringLiteral("a4");
  static inline const QString thermal58 = QStringLiteral("thermal58");
  static inline const QString thermal80 = QStringLiteral("thermal80");
  static const QStringList& all();
  static bool isValid(const QString& value);
};

class InvoicePrimaryColors {
 public:
  static inline const QString defaultColor = QStringLiteral("#2563EB");
  // "#" and six upper-case hexadecimal digits.
  static bool isValidHex(const QString& value);
};

}  // namespace zk
