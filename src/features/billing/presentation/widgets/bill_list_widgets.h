// Small pieces the invoice list, bill details and bill preview screens share:
// labels, cards, the status of a bill as the rows show it.
#pragma once

#include <QColor>
#include <QString>

#include "core/widgets/bill_widgets.h"
#include "core/widgets/layout_clearing.h"
#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

struct BillStatusColors {
  QColor foreground;
  QColor background;
};

// "Draft", "Overdue" (due day strictly before today, an amount still due),
// "Paid", "Partial", "Unpaid", or the raw status.
QString billDisplayStatus(const Bill& bill, const DateTime& now);
BillStatusColors billStatusBadgeColors(const QString& displayStatus);
BillStatusColors billIconTileColors(const QString& displayStatus);

// The display number: the trimmed invoice number, else "DRAFT-" or "INV-"
// with the first 8 characters of the bill id.
QString billDisplayNumber(const Bill& bill);

}  // namespace zk
