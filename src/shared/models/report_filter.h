// The date range, report label and business of one report request; the key
// of a report's provider, so equal filters share one computed report.
#pragma once

#include <QString>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct ReportFilter {
  DateTime startDate;  // inclusive
  DateTime endDate;    // exclusive
  QString reportType;  // "sales", "gst", ...
  QString businessId;

  // The range of the same length that ends where this one starts, as UTC.
  ReportFilter previousPeriod() const;

  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const ReportFilter&, const ReportFilter&) = default;
};

size_t qHash(const ReportFilter& filter, size_t seed = 0);

}  // namespace zk
