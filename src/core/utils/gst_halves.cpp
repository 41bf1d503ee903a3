/*
 * Rounds the tax first, so that both halves derive from one paise amount.
 */
#include "core/utils/gst_halves.h"

#include "shared/models/money_rounding.h"

namespace zk {

GstHalves splitGstHalves(double tax) {
  const double total = roundMoney(tax);
  const double cgst = roundMoney(total / 2);
  return GstHalves{cgst, roundMoney(total - cgst)};
}

}  // namespace zk
