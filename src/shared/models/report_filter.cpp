/*
 * Derives the comparison period of a report filter and gives the filter its map, text and hash
 * forms, the hash taking in the same four fields that equality compares.
 */
#include "shared/models/report_filter.h"

#include <QHashFunctions>

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

// For 10 to 17 March the result is 3 to 10 March. The new end is this start, and since ends are
// exclusive no moment falls in both periods.
ReportFilter ReportFilter::previousPeriod() const {
  const std::int64_t length =
      endDate.microsecondsSinceEpoch() - startDate.microsecondsSinceEpoch();
  return ReportFilter{
      DateTime::fromMicrosecondsSinceEpoch(startDate.microsecondsSinceEpoch() - length, true),
      startDate.toUtc(), reportType, businessId};
}

ValueMap ReportFilter::toJson() const {
  return ValueMap{
      {"startDate", toValue(startDate)},
      {"endDate", toValue(endDate)},
      {"reportType", reportType},
      {"businessId", businessId},
  };
}

QString ReportFilter::toString() const {
  return TextForm("ReportFilter")
      .field("startDate", startDate)
      .field("endDate", endDate)
      .field("reportType", reportType)
      .field("businessId", businessId)
      .str();
}

size_t qHash(const ReportFilter& f, size_t seed) {
  return qHashMulti(seed, f.startDate, f.endDate, f.reportType, f.businessId);
}

}  // namespace zk
