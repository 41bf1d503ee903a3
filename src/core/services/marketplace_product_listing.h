// The public copy of a product that other businesses read:
// marketplace_businesses/{businessId}/products/{productId}. It holds only what
// the marketplace shows of a product (never its purchase price, tax settings
// or stock alerts) while the product is shown there, and only why it is gone
// once it is not. The
// seller writes it in the same transaction as every change of the product, so
// buyers never need, and are never allowed, to read the seller's own
// product documents.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/backend/document_store.h"
#include "shared/models/marketplace_product.h"
#include "shared/models/product.h"

namespace zk::marketplace_listing {

QString collectionPath(const QString& businessId);

// Shown in the marketplace: visible, active and not deleted.
bool isListed(const Product& product);

// The public copy of a product, or none when the marketplace does not show it.
std::optional<MarketplaceProduct> publicCopyOf(const Product& product);

// A buyer's view of a product read from its public copy: what the copy does
// not carry (purchase price, tax, stock alert) stays at its default.
Product productOf(const MarketplaceProduct& listed);

// What stays of the public copy of a product that stopped being shown: its
// ids, name, the three flags that tell why (deleted, inactive, hidden) and
// updatedAt. A buyer whose cart still holds it learns why it is gone; its
// price, stock and everything else go with the listing.
ValueMap goneCopyOf(const Product& product);

// Brings the public copy up to date in the transaction that writes the product
// itself at `productRef`, from `before` (none for a new product) to `after`:
// written while `after` is shown, cut down to goneCopyOf when it stops being
// shown. A product
// shown neither before nor after has no copy, so the write leaves the copy
// alone: a shop that never lists a product never writes to the marketplace.
void writeInTransaction(backend::Transaction& tx, const backend::DocumentReference& productRef,
                        const std::optional<Product>& before, const Product& after);

}  // namespace zk::marketplace_listing
