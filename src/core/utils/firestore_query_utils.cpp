#include "core/utils/firestore_query_utils.h"

namespace zk {

FirestoreNumericSummary FirestoreNumericSummary::fromDocuments(
    const std::vector<ValueMap>& documents, const QStringList& fields) {
  QStringList distinct;
  for (const QString& field : fields)
    if (!distinct.contains(field)) distinct.append(field);
  QHash<QString, double> sums;
  for (const QString& field : distinct) sums.insert(field, 0.0);
  for (const ValueMap& document : documents) {
    for (const QString& field : distinct) {
      const Value* value = document.find(field);
      if (value && value->isNumber()) sums[field] += value->toDouble();
    }
  }
  return FirestoreNumericSummary(std::move(sums));
}

}  // namespace zk
