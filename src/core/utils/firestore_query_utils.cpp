/*
 * Totals the chosen fields over a set of documents, keeping one running sum for each field name.
 */
#include "core/utils/firestore_query_utils.h"

namespace zk {

FirestoreNumericSummary FirestoreNumericSummary::fromDocuments(
    const std::vector<ValueMap>& documents, const QStringList& fields) {
  QStringList distinct;
  // A field listed twice is summed once; otherwise a value of 100 would count as 200.
  for (const QString& field : fields)
    if (!distinct.contains(field)) distinct.append(field);
  QHash<QString, double> sums;
  for (const QString& field : distinct) sums.insert(field, 0.0);
  FirestoreNumericSummary summary(std::move(sums));
  for (const ValueMap& document : documents) {
    for (const QString& field : distinct) {
      if (const Value* value = document.find(field)) summary.add(field, *value);
    }
  }
  return summary;
}

}  // namespace zk
