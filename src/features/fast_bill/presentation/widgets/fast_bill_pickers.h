// The product and customer choices of the fast bill: bottom sheets over the
// business's product and customer lists.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "platform/state/provider_container.h"
#include "shared/models/customer.h"
#include "shared/models/product.h"

namespace zk {

// The ticked products in list order; none when dismissed.
QCoro::Task<std::optional<std::vector<Product>>> pickFastBillProducts(QWidget* context, ProviderContainer& container);
// The chosen customer; none when dismissed.
QCoro::Task<std::optional<Customer>> pickFastBillCustomer(QWidget* context, ProviderContainer& container,
                                                          std::optional<QString> selectedId);

}  // namespace zk
