/*
 * Fills itself with one shared scan button and passes it the callback, label and compact flag
 * unchanged; the outer widget adds only an object name and keeps no state.
 */
#include "features/billing/presentation/widgets/barcode_bill_scan_button.h"

#include <QVBoxLayout>

#include "core/widgets/barcode_scan_button.h"

namespace zk {

BarcodeBillScanButton::BarcodeBillScanButton(std::function<void(const QString&)> onScanned, const QString& label,
                                             bool compact, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("barcodeBillScanButton"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new BarcodeScanButton(std::move(onScanned), label, compact, this));
}

}  // namespace zk
