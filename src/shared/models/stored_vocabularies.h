// The membership tests of the shared constant tables that the normalising
// readers of these documents fall back on.
#pragma once

#include <QString>

#include "platform/value/value.h"

namespace zk::vocab {

bool isInvoiceTemplateId(const QString& id);
bool isProductCategory(const QString& id);
bool isProductUnit(const QString& id);
// A stored currency field: "INR" or "USD", anything else "INR".
QString currencyFromJson(const Value& value);

}  // namespace zk::vocab
