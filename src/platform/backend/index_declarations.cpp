#include "platform/backend/index_declarations.h"

#include <algorithm>

namespace zk::backend {

IndexDeclarations& IndexDeclarations::add(const QString& collectionGroup, QStringList fields) {
  CompositeIndex index{collectionGroup, std::move(fields)};
  if (std::find(indexes_.begin(), indexes_.end(), index) == indexes_.end()) indexes_.push_back(std::move(index));
  return *this;
}

IndexDeclarations& IndexDeclarations::indexFields(const QString& collectionGroup, const QStringList& fields) {
  QStringList& listed = fieldLists_[collectionGroup];
  listed += fields;
  listed.sort();
  listed.removeDuplicates();
  return *this;
}

void IndexDeclarations::addBaselineIndexes(IndexDeclarations& indexes) {
  // bills: the bill list (not deleted, by payment status, newest or oldest
  // first or by amount), the overdue list, the prefix searches, a customer's
  // bills and the reports' date ranges.
  const QString bills = QStringLiteral("bills");
  for (const char* order : {"createdAt", "grandTotal"}) {
    indexes.add(bills, {"isDeleted", order});
    indexes.add(bills, {"isDeleted", "paymentStatus", order});
  }
  indexes.add(bills, {"isDeleted", "paymentStatus", "dueDate", "createdAt"});
  indexes.add(bills, {"isDeleted", "status", "createdAt"});
  for (const char* search : {"invoiceNumberSearch", "customerNameSearch", "customerPhoneSearch"}) {
    indexes.add(bills, {"isDeleted", search});
    indexes.add(bills, {"isDeleted", "paymentStatus", search});
  }
  indexes.add(bills, {"customerId", "createdAt"});
  indexes.add(bills, {"isDeleted", "customerId", "createdAt"});
  // A khata payment's open invoices of one customer, oldest first.
  indexes.add(bills, {"isDeleted", "customerId", "paymentStatus", "createdAt"});
  // Every bill query above walks its composite; alone, the sync's newest
  // changes order by updatedAt, and a shop's bills newest first (what a
  // shared server's page and any plain listing ask) by createdAt. A bill's
  // other fields (its lines, addresses, notes, taxes and totals, and the
  // fields the composites hold) keep no single-field entries, so a
  // finalisation writes fewer rows.
  indexes.indexFields(bills, {"createdAt", "updatedAt"});

  // stock_movements: one product's history, newest first, and the reports'
  // date ranges.
  indexes.add(QStringLiteral("stock_movements"), {"productId", "createdAt"});
  // A product's history walks the composite, so productId has no entry of
  // its own.
  indexes.indexFields(QStringLiteral("stock_movements"), {"createdAt"});

  // products (a shop's own and the marketplace's public copies): the sync's
  // newest first, the barcode and SKU lookups, the marketplace's visible
  // products by category and name. Of what a sale rewrites (the stock, the
  // version, the times) only updatedAt is listed.
  indexes.indexFields(QStringLiteral("products"), {"barcode", "category", "isActive", "isDeleted", "marketplaceVisible",
                                                   "productName", "sku", "updatedAt"});
  // The order form's page of a wholesaler's shown products: newest first, or
  // a name or barcode prefix.
  for (const char* order : {"updatedAt", "productName", "barcode"})
    indexes.add(QStringLiteral("products"), {"isDeleted", "isActive", "marketplaceVisible", order});
  // The wholesaler's own visibility list: every product not deleted, shown
  // or hidden, newest first.
  indexes.add(QStringLiteral("products"), {"isDeleted", "updatedAt"});

  // customers: the sync's pages by update time, a bill's customer by phone;
  // their ledgers by date. The dashboard's running totals (its head, months
  // and customers) are read by path only.
  indexes.indexFields(QStringLiteral("customers"), {"isDeleted", "phone", "updatedAt"});
  indexes.indexFields(QStringLiteral("ledger_transactions"), {"createdAt"});
  indexes.indexFields(QStringLiteral("dashboard_figures"), {});
  indexes.indexFields(QStringLiteral("months"), {});

  // orders and incoming_orders: the order lists (status and payment mode
  // filters, newest first), and the retailer's orders across wholesalers.
  for (const char* side : {"orders", "incoming_orders"}) {
    const QString group = QString::fromLatin1(side);
    indexes.add(group, {"isDeleted", "createdAt"});
    indexes.add(group, {"isDeleted", "status", "createdAt"});
    indexes.add(group, {"isDeleted", "paymentMode", "createdAt"});
    indexes.add(group, {"isDeleted", "status", "paymentMode", "createdAt"});
  }
  indexes.add(QStringLiteral("orders"), {"retailerBusinessId", "isDeleted", "createdAt"});

  // marketplace_businesses: the wholesaler listing, with and without the
  // city, under each of its three orders.
  for (const char* order : {"updatedAt", "productsCount", "businessName"}) {
    const QStringList base{"businessType", "approvalStatus", "marketplaceVisible", "isActive", "category"};
    indexes.add(QStringLiteral("marketplace_businesses"), base + QStringList{order});
    indexes.add(QStringLiteral("marketplace_businesses"), base + QStringList{"city", order});
  }
}

IndexDeclarations IndexDeclarations::baseline() {
  IndexDeclarations indexes;
  addBaselineIndexes(indexes);
  return indexes;
}

}  // namespace zk::backend
