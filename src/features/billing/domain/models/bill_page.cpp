/*
 * Gives each sort mode its fixed text; a value outside the enum, such as a cast integer, comes out
 * as "newest".
 */
#include "features/billing/domain/models/bill_page.h"

namespace zk {

QString invoiceSortModeName(InvoiceSortMode mode) {
  switch (mode) {
    case InvoiceSortMode::newest: return QStringLiteral("newest");
    case InvoiceSortMode::oldest: return QStringLiteral("oldest");
    case InvoiceSortMode::amountHigh: return QStringLiteral("amountHigh");
    case InvoiceSortMode::amountLow: return QStringLiteral("amountLow");
  }
  return QStringLiteral("newest");
}

}  // namespace zk
