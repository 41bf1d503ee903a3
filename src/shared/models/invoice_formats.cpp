/*
 * Keeps the allowed date patterns and paper sizes as fixed lists, built on first use, and accepts
 * a value only when it matches an entry exactly, case included.
 */
#include "shared/models/invoice_formats.h"

#include <QRegularExpression>

namespace zk {

const QStringList& InvoiceDateFormats::all() {
  static const QStringList patterns = {"dd MMM yyyy", "dd/MM/yyyy", "MM/dd/yyyy", "yyyy-MM-dd"};
  return patterns;
}

bool InvoiceDateFormats::isValid(const QString& value) { return all().contains(value); }

QString InvoiceDateFormats::label(const QString& pattern) {
  // Paired with the patterns in all() by position, so adding or moving a pattern there needs the
  // same change here.
  static const QStringList samples = {"22 May 2024", "22/05/2024", "05/22/2024", "2024-05-22"};
  const qsizetype i = all().indexOf(pattern);
  return i < 0 ? pattern : samples.at(i);
}

const QStringList& InvoicePaperSizes::all() {
  static const QStringList sizes = {a4, thermal58, thermal80};
  return sizes;
}

bool InvoicePaperSizes::isValid(const QString& value) { return all().contains(value); }

bool InvoicePrimaryColors::isValidHex(const QString& value) {
  static const QRegularExpression re(QStringLiteral("^#[0-9A-F]{6}$"));
  return re.match(value).hasMatch();
}

}  // namespace zk
