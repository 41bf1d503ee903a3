// Sums of numeric fields over the documents of one query (dashboard totals
// of "grandTotal" and "dueAmount").
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/value/value.h"

namespace zk {

class FirestoreNumericSummary {
 public:
  FirestoreNumericSummary() = default;
  explicit FirestoreNumericSummary(QHash<QString, double> sums) : sums_(std::move(sums)) {}

  // Every distinct field starts at 0.0; a document's integer or double value
  // of a field is added as a double, any other value or a missing field adds
  // nothing.
  static FirestoreNumericSummary fromDocuments(const std::vector<ValueMap>& documents,
                                               const QStringList& fields);

  // Adds one document's value of `field` by the same rule, for sums taken while
  // the documents are walked for other reasons.
  void add(const QString& field, const Value& value) {
    if (value.isNumber()) sums_[field] += value.toDouble();
  }

  // The field's sum, or 0 for a field that was not summed.
  double sum(const QString& field) const { return sums_.value(field, 0.0); }
  const QHash<QString, double>& sums() const { return sums_; }

 private:
  QHash<QString, double> sums_;
};

}  // namespace zk
