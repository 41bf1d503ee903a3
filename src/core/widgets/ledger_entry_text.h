// A khata entry's title and subtitle in the language shown. Entries keep the English texts they
// were written with ("Invoice Sale", "Invoice ZK-12 payment via upi"); only their display follows
// the language, so a stored entry never changes.
#pragma once

#include <QString>

namespace zk {

QString ledgerEntryText(const QString& stored);

}  // namespace zk
