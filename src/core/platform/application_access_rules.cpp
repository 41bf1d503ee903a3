#include "core/platform/application_access_rules.h"

#include "core/platform/account_deletion_access_rules.h"
#include "shared/models/marketplace_product.h"

namespace zk {
namespace {

using backend::AccessOp;
using backend::AccessRequest;
using backend::RuleParams;

bool isTrueIn(const ValueMap* doc, const char* key) {
  const Value* v = doc ? doc->find(QString::fromLatin1(key)) : nullptr;
  return v && v->isBool() && v->toBool();
}

bool isFalseIn(const ValueMap* doc, const char* key) {
  const Value* v = doc ? doc->find(QString::fromLatin1(key)) : nullptr;
  return v && v->isBool() && !v->toBool();
}

bool textIs(const ValueMap* doc, const char* key, const QString& expected) {
  const Value* v = doc ? doc->find(QString::fromLatin1(key)) : nullptr;
  return v && v->isString() && v->toString() == expected;
}

bool ownsBusinessOf(const AccessRequest& r, const QString& businessId) {
  if (!r.signedIn() || !r.getDocument || businessId.isEmpty() || businessId.contains(QLatin1Char('/')) ||
      businessId == AccessRequest::kAnyDocument)
    return false;
  return textIs(r.getDocument(QStringLiteral("businesses/") + businessId), "ownerUid", r.uid);
}

// A lists query fixes these fields with its equality filters, so it can
// return nothing but shown products.
bool showsOnlyListed(const ValueMap* doc) {
  return isTrueIn(doc, "marketplaceVisible") && isTrueIn(doc, "isActive") && isFalseIn(doc, "isDeleted");
}

// The keys of a public product copy: what the marketplace shows of a product.
const QStringList& publicProductFields() {
  static const QStringList fields = [] {
    QStringList keys;
    MarketplaceProduct::eachField([&keys](const char* key, auto&&...) { keys << QString::fromLatin1(key); });
    return keys;
  }();
  return fields;
}

bool onlyPublicFields(const ValueMap& doc) {
  const QStringList& allowed = publicProductFields();
  for (const QString& key : doc.keys())
    if (!allowed.contains(key)) return false;
  return true;
}

// The public copies of a wholesaler's products: got by every signed-in shop,
// listed only while shown, kept by the owner of the business, and carrying
// nothing beyond what the marketplace shows.
void addMarketplaceProductRules(backend::AccessRules& rules) {
  rules.allow(QStringLiteral("marketplace_businesses/{businessId}/products/{productId}"),
              [](const AccessRequest& r, const RuleParams& params) {
                if (!r.signedIn()) return false;
                const QString businessId = params.value(QStringLiteral("businessId"));
                switch (r.op) {
                  case AccessOp::Get:
                    // A copy carries only public fields; one no longer shown
                    // only why it is gone, which a buyer's cart may ask.
                    return true;
                  case AccessOp::List:
                    return showsOnlyListed(r.resource);
                  case AccessOp::Create:
                  case AccessOp::Update:
                    return ownsBusinessOf(r, businessId) && r.newData && onlyPublicFields(*r.newData) &&
                           textIs(r.newData, "businessId", businessId) &&
                           textIs(r.newData, "productId", params.value(QStringLiteral("productId")));
                  case AccessOp::Delete:
                    return ownsBusinessOf(r, businessId);
                }
                return false;
              });
}

// A finalized invoice may be deleted only within this many seconds of its
// creation.
constexpr std::int64_t kInvoiceDeleteWindowSeconds = 1800;

bool isDeleted(const ValueMap* data) {
  return data && data->value(QStringLiteral("isDeleted")) == Value(true);
}

// The program checks the window with its own clock, counted from the
// createdAt it wrote; a wrong clock must not delete an old invoice, so the
// store checks it again with its own time, counted from serverCreatedAt: the
// moment the store stamped when the invoice was created. Only the store sets
// that stamp: a write may not put it in the future nor change it afterwards.
// An invoice stored before the stamp existed counts from its createdAt.
const QString kServerCreatedAt = QStringLiteral("serverCreatedAt");

bool sameValue(const Value* a, const Value* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

bool deniesInvoiceWrite(const backend::AccessRequest& r) {
  if (!r.newData) return false;
  const Value* stamped = r.newData->find(kServerCreatedAt);
  if (r.op == backend::AccessOp::Create) {
    return stamped && (!stamped->isTimestamp() || r.time.toMicros() < stamped->toTimestamp().toMicros());
  }
  if (r.op != backend::AccessOp::Update || !r.resource) return false;
  if (!sameValue(r.resource->find(kServerCreatedAt), stamped)) return true;
  if (isDeleted(r.resource) || !isDeleted(r.newData)) return false;
  const Value* from = stamped && stamped->isTimestamp() ? stamped : r.resource->find(QStringLiteral("createdAt"));
  if (!from || !from->isTimestamp()) return true;  // no window can be told: refused
  const std::int64_t closes = from->toTimestamp().toMicros() + kInvoiceDeleteWindowSeconds * 1'000'000;
  return r.time.toMicros() > closes;
}

void addInvoiceDeleteWindowRule(backend::AccessRules& rules) {
  rules.deny(QStringLiteral("businesses/{businessId}/bills/{billId}"),
             [](const backend::AccessRequest& r, const backend::RuleParams&) { return deniesInvoiceWrite(r); });
}

}  // namespace

backend::AccessRules applicationAccessRules() {
  backend::AccessRules rules = backend::AccessRules::baseline();
  addAccountDeletionAccessRules(rules);
  addMarketplaceProductRules(rules);
  addInvoiceDeleteWindowRule(rules);
  return rules;
}

}  // namespace zk
