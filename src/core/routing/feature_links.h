// What a feature shows of another feature without including its screens. The composition root
// (src/app_pages.cpp), the one place that knows every feature, defines them.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "platform/state/provider_container.h"
#include "shared/models/customer.h"
#include "shared/models/product.h"

namespace zk {

// The invitation to the program on other devices, attached to the dashboard.
void attachAppCrossPlatformPromo(QWidget* dashboard, ProviderContainer& container);

// The khata's credit or debit entry for `customer`, over the window of `context`.
QCoro::Task<void> showAppLedgerEntryDialog(QWidget* context, ProviderContainer& container, Customer customer);

// The bill's customer picker: the chosen customer, or none when closed another way.
QCoro::Task<std::optional<Customer>> showAppCustomerPicker(QWidget* context, ProviderContainer& container,
                                                           std::optional<QString> initialCustomerIdentifier);

// The bill's product picker: the chosen products, or none when closed without adding.
QCoro::Task<std::optional<std::vector<Product>>> showAppProductPicker(QWidget* context, ProviderContainer& container);

// The invoice template `templateId` drawn full size on the demo data, in its frame.
QWidget* makeAppSampleInvoicePreview(const QString& templateId);

}  // namespace zk
