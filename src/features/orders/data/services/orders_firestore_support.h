// Helpers the parts of the orders service share: refusals, document
// readers and the order line built from a backend product.
#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "platform/backend/document_store.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_coupon.h"
#include "shared/models/order.h"
#include "shared/models/product.h"

namespace zk::orders_detail {

[[noreturn]] inline void refuse(const QString& message, const QString& code, std::any detail = {}) {
  throw AppException(message, code, std::move(detail));
}

// Ids that become one segment of a document path: never empty, never a
// separator or a relative step.
QString pathSegment(const QString& id);

BusinessProfile businessFromDoc(const backend::DocumentSnapshot& doc);
MarketplaceBusiness cardFromDoc(const backend::DocumentSnapshot& doc);
// A product as a buyer sees it, read from its public copy, with productId and
// businessId set.
Product productFromDoc(const backend::DocumentSnapshot& doc, const QString& wholesalerBusinessId);
MarketplaceCoupon privateCouponFromDoc(const backend::DocumentSnapshot& doc, const QString& wholesalerBusinessId);

// The line priced from the backend product: its names and price, the
// ordered quantity, subtotal = quantity x the unrounded price, rounded.
OrderItem orderLineFromProduct(const Product& product, std::int64_t quantity, const QString& wholesalerBusinessId);

// The check of a text with the shared length rule, refused with `code`.
void requireTextLength(const QString& text, const QString& label, int maximum, const QString& code,
                       bool required = false);

bool isPermissionDenied(std::exception_ptr error);

// Whether two amounts differ by more than the tolerance of a paisa.
inline bool amountsDiffer(double a, double b) { return std::abs(a - b) > 0.01; }

}  // namespace zk::orders_detail
