// What a feature shows of another feature without including its screens. The composition root
// (src/app_pages.cpp), the one place that knows every feature, hands them over at start through
// installFeatureLinks; each function below forwards to the link installed.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/state/provider_container.h"
#include "shared/models/customer.h"
#include "shared/models/product.h"

namespace zk {

struct FeatureLinks {
  std::function<void(QWidget* dashboard, ProviderContainer&)> attachCrossPlatformPromo;
  std::function<QCoro::Task<void>(QWidget* context, ProviderContainer&, Customer)> showLedgerEntryDialog;
  std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, ProviderContainer&,
                                                      std::optional<QString> initialCustomerIdentifier)>
      showCustomerPicker;
  std::function<QCoro::Task<std::optional<std::vector<Product>>>(QWidget* context, ProviderContainer&)>
      showProductPicker;
  std::function<QWidget*(const QString& templateId)> makeSampleInvoicePreview;
};

// Replaces the links the functions below forward to; the composition root calls it once at start.
void installFeatureLinks(FeatureLinks links);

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
