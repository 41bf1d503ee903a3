#include "platform/backend/access_rules.h"

#include "platform/backend/store/value_codec.h"

namespace zk::backend {

namespace {

// "**" or "{name=**}": any number of segments (one or more at the end).
bool isRecursive(const QString& p, QString* name) {
  if (p == QLatin1String("**")) {
    if (name) name->clear();
    return true;
  }
  if (p.startsWith(QLatin1Char('{')) && p.endsWith(QLatin1String("=**}"))) {
    if (name) *name = p.mid(1, p.size() - 5);
    return true;
  }
  return false;
}

bool isCapture(const QString& p) { return p.startsWith(QLatin1Char('{')) && p.endsWith(QLatin1Char('}')); }

bool matchFrom(const QStringList& pattern, qsizetype pi, const QStringList& segments, qsizetype si,
               RuleParams& params) {
  if (pi == pattern.size()) return si == segments.size();
  const QString& p = pattern[pi];
  QString name;
  if (isRecursive(p, &name)) {
    const qsizetype rest = segments.size() - si;
    if (pi + 1 == pattern.size()) {
      // A final wildcard: one or more further segments.
      if (rest < 1) return false;
      if (!name.isEmpty()) params.insert(name, segments.mid(si).join(QLatin1Char('/')));
      return true;
    }
    for (qsizetype take = 0; take <= rest; ++take) {
      RuleParams tried = params;
      if (matchFrom(pattern, pi + 1, segments, si + take, tried)) {
        if (!name.isEmpty()) tried.insert(name, segments.mid(si, take).join(QLatin1Char('/')));
        params = std::move(tried);
        return true;
      }
    }
    return false;
  }
  if (si >= segments.size()) return false;
  if (isCapture(p)) {
    params.insert(p.mid(1, p.size() - 2), segments[si]);
  } else if (p != segments[si]) {
    return false;
  }
  return matchFrom(pattern, pi + 1, segments, si + 1, params);
}

// Whether the pattern can match at all, without capturing anything: most
// rules' patterns fail on a literal segment, and this spares them building
// the captures.
bool couldMatch(const QStringList& pattern, qsizetype pi, const QStringList& segments, qsizetype si) {
  if (pi == pattern.size()) return si == segments.size();
  const QString& p = pattern[pi];
  if (isRecursive(p, nullptr)) {
    const qsizetype rest = segments.size() - si;
    if (pi + 1 == pattern.size()) return rest >= 1;
    for (qsizetype take = 0; take <= rest; ++take)
      if (couldMatch(pattern, pi + 1, segments, si + take)) return true;
    return false;
  }
  if (si >= segments.size()) return false;
  if (!isCapture(p) && p != segments[si]) return false;
  return couldMatch(pattern, pi + 1, segments, si + 1);
}

// A collection-group query covers collections under any parent: only a
// pattern that starts with a recursive wildcard can speak for all of them.
bool matchGroup(const QStringList& pattern, const QStringList& segments, RuleParams& params) {
  if (pattern.size() < 2 || segments.size() != 3) return false;
  QString name;
  if (!isRecursive(pattern.front(), &name)) return false;
  if (!name.isEmpty()) params.insert(name, AccessRequest::kAnyDocument);
  return matchFrom(pattern, 1, segments, 1, params);
}

void setAt(ValueMap& m, const QStringList& segments, qsizetype i, const Value& v) {
  if (i + 1 == segments.size()) {
    m.insert(segments[i], v);
    return;
  }
  Value& child = m.ref(segments[i]);
  if (!child.isMap()) child = Value(ValueMap{});
  setAt(child.asMap(), segments, i + 1, v);
}

}  // namespace

AccessRequest AccessRequest::forDocument(AccessOp op, const QString& docPath) {
  AccessRequest r;
  r.op = op;
  r.path = docPath;
  r.segments = splitPath(docPath);
  return r;
}

AccessRequest AccessRequest::forQuery(const QueryPlan& query, ValueMap& fixedFields) {
  AccessRequest r;
  r.op = AccessOp::List;
  r.query = &query;
  r.path = query.isGroup() ? QStringLiteral("**/") + query.collectionGroup + QLatin1Char('/') + kAnyDocument
                           : query.collectionPath + QLatin1Char('/') + kAnyDocument;
  r.segments = splitPath(r.path);
  r.anyParent = query.isGroup();
  fixedFields.clear();
  for (const QueryFilter& f : query.filters) {
    if (f.field.isDocumentId() || f.field.isEmpty()) continue;
    const Value* fixed = nullptr;
    if (f.op == FilterOp::Equal) {
      fixed = &f.value;
    } else if (f.op == FilterOp::In && f.value.asList().size() == 1) {
      fixed = &f.value.asList().front();
    }
    if (fixed) setAt(fixedFields, f.field.segments(), 0, store::normalizeForStorage(*fixed));
  }
  r.resource = &fixedFields;
  return r;
}

AccessRules& AccessRules::allow(const QString& pattern, AccessPredicate predicate) {
  rules_.push_back(Rule{pattern.split(QLatin1Char('/')), std::move(predicate)});
  return *this;
}

AccessRules& AccessRules::allowRead(const QString& pattern, AccessPredicate predicate) {
  return allow(pattern, [p = std::move(predicate)](const AccessRequest& r, const RuleParams& params) {
    return r.isRead() && p(r, params);
  });
}

AccessRules& AccessRules::allowWrite(const QString& pattern, AccessPredicate predicate) {
  return allow(pattern, [p = std::move(predicate)](const AccessRequest& r, const RuleParams& params) {
    return r.isWrite() && p(r, params);
  });
}

AccessRules& AccessRules::deny(const QString& pattern, AccessPredicate predicate) {
  denials_.push_back(Rule{pattern.split(QLatin1Char('/')), std::move(predicate)});
  return *this;
}

bool AccessRules::allows(const AccessRequest& request) const {
  const bool group = request.anyParent;
  auto holds = [&](const Rule& rule) {
    RuleParams params;
    const bool matched = group ? matchGroup(rule.pattern, request.segments, params)
                               : couldMatch(rule.pattern, 0, request.segments, 0) &&
                                     matchFrom(rule.pattern, 0, request.segments, 0, params);
    return matched && rule.predicate(request, params);
  };
  for (const Rule& rule : denials_) {
    if (holds(rule)) return false;
  }
  for (const Rule& rule : rules_) {
    if (holds(rule)) return true;
  }
  return false;
}

namespace {

bool isOwner(const ValueMap* business, const QString& uid) {
  if (!business || uid.isEmpty()) return false;
  const Value* owner = business->find(AccessRules::kOwnerField);
  return owner && owner->isString() && owner->toString() == uid;
}

bool sameUser(const AccessRequest& r, const RuleParams& params) {
  return r.signedIn() && params.value(QStringLiteral("uid")) == r.uid;
}

bool ownsBusiness(const AccessRequest& r, const QString& businessId) {
  if (!r.signedIn() || !r.getDocument || businessId == AccessRequest::kAnyDocument || businessId.isEmpty() ||
      businessId.contains(QLatin1Char('/')))
    return false;
  return isOwner(r.getDocument(QStringLiteral("businesses/") + businessId), r.uid);
}

// A document carrying its owner: written only by that owner, who can neither
// create it for someone else nor hand it over; read by the owner (a missing
// one reads as missing; a list only when it asks for the user's own).
AccessPredicate ownedDocument() {
  return [](const AccessRequest& r, const RuleParams&) {
    if (!r.signedIn()) return false;
    switch (r.op) {
      case AccessOp::Get:
        return r.resource == nullptr || isOwner(r.resource, r.uid);
      case AccessOp::List:
        return isOwner(r.resource, r.uid);
      case AccessOp::Create:
        return isOwner(r.newData, r.uid);
      case AccessOp::Update:
        return isOwner(r.resource, r.uid) && isOwner(r.newData, r.uid);
      case AccessOp::Delete:
        return isOwner(r.resource, r.uid);
    }
    return false;
  };
}


// ---- orders between businesses -------------------------------------------------

const Value* fieldOf(const ValueMap* doc, const char* key) {
  return doc ? doc->find(QString::fromLatin1(key)) : nullptr;
}

QString textOf(const ValueMap* doc, const char* key) {
  const Value* v = fieldOf(doc, key);
  return v && v->isString() ? v->toString() : QString();
}

bool isOrderParty(const AccessRequest& r, const ValueMap* order) {
  return ownsBusiness(r, textOf(order, "retailerBusinessId")) || ownsBusiness(r, textOf(order, "wholesalerBusinessId"));
}

// The steps of an order's life: the retailer may cancel a pending order; the
// wholesaler accepts or rejects it, packs, dispatches and delivers.
bool retailerMayMove(const QString& from, const QString& to) {
  return from == QLatin1String("pending") && to == QLatin1String("cancelled");
}
bool wholesalerMayMove(const QString& from, const QString& to) {
  if (from == QLatin1String("pending")) return to == QLatin1String("accepted") || to == QLatin1String("rejected");
  if (from == QLatin1String("accepted")) return to == QLatin1String("packed") || to == QLatin1String("dispatched");
  if (from == QLatin1String("packed")) return to == QLatin1String("dispatched");
  if (from == QLatin1String("dispatched")) return to == QLatin1String("delivered");
  return false;
}

// The fields a change to `status` writes besides status, updatedAt and version.
QStringList statusChangeFields(const QString& status) {
  if (status == QLatin1String("accepted"))
    return {QStringLiteral("acceptedAt"), QStringLiteral("acceptedByBusinessId"), QStringLiteral("acceptedByOwnerUid")};
  if (status == QLatin1String("packed")) return {QStringLiteral("packedAt")};
  if (status == QLatin1String("dispatched"))
    return {QStringLiteral("dispatchedAt"), QStringLiteral("dispatchedByBusinessId"),
            QStringLiteral("dispatchedByOwnerUid")};
  if (status == QLatin1String("delivered"))
    return {QStringLiteral("deliveredAt"), QStringLiteral("deliveredByBusinessId"),
            QStringLiteral("deliveredByOwnerUid")};
  if (status == QLatin1String("cancelled"))
    return {QStringLiteral("cancelledAt"), QStringLiteral("cancelledByBusinessId"),
            QStringLiteral("cancelledByOwnerUid"), QStringLiteral("cancellationReason")};
  if (status == QLatin1String("rejected"))
    return {QStringLiteral("rejectedAt"), QStringLiteral("rejectedByBusinessId"), QStringLiteral("rejectedByOwnerUid"),
            QStringLiteral("rejectionReason")};
  return {};
}

// Every key outside `allowed` is the same in both documents.
bool onlyChanged(const ValueMap& before, const ValueMap& after, const QStringList& allowed) {
  for (const auto& [key, value] : before)
    if (!allowed.contains(key) && after.value(key) != value) return false;
  for (const auto& [key, value] : after)
    if (!allowed.contains(key) && !before.contains(key)) return false;
  return true;
}

// One party's status change in the other party's copy: only the fields of
// that change, the version raised by one, and a step that side may take.
bool isStatusChangeByOtherParty(const AccessRequest& r) {
  if (!r.resource || !r.newData) return false;
  const QString from = textOf(r.resource, "status");
  const QString to = textOf(r.newData, "status");
  if (from == to) return false;
  const bool retailer = ownsBusiness(r, textOf(r.resource, "retailerBusinessId"));
  const bool wholesaler = ownsBusiness(r, textOf(r.resource, "wholesalerBusinessId"));
  if (!(retailer && retailerMayMove(from, to)) && !(wholesaler && wholesalerMayMove(from, to))) return false;
  const Value* oldVersion = fieldOf(r.resource, "version");
  const Value* newVersion = fieldOf(r.newData, "version");
  if (!oldVersion || !newVersion || !oldVersion->isInt() || !newVersion->isInt() ||
      newVersion->toInt() != oldVersion->toInt() + 1)
    return false;
  QStringList allowed{QStringLiteral("status"), QStringLiteral("updatedAt"), QStringLiteral("version")};
  allowed << statusChangeFields(to);
  return onlyChanged(*r.resource, *r.newData, allowed);
}

AccessPredicate orderCopy(bool incoming) {
  return [incoming](const AccessRequest& r, const RuleParams& params) {
    if (!r.signedIn()) return false;
    switch (r.op) {
      case AccessOp::Get:
        return r.resource == nullptr || isOrderParty(r, r.resource);
      case AccessOp::List:
        return r.resource != nullptr && isOrderParty(r, r.resource);
      case AccessOp::Create:
        // The retailer hands the wholesaler its copy of a new pending order.
        return incoming && ownsBusiness(r, textOf(r.newData, "retailerBusinessId")) &&
               textOf(r.newData, "wholesalerBusinessId") == params.value(QStringLiteral("businessId")) &&
               textOf(r.newData, "orderId") == params.value(QStringLiteral("orderId")) &&
               textOf(r.newData, "status") == QLatin1String("pending");
      case AccessOp::Update:
        return isStatusChangeByOtherParty(r);
      case AccessOp::Delete:
        return false;
    }
    return false;
  };
}

bool sameCounterYear(const Value* stored, const QString& year) {
  if (!stored) return false;
  if (stored->isString()) return stored->toString() == year;
  if (stored->isInt()) return QString::number(stored->toInt()) == year;
  return false;
}

// A wholesaler's direct-order counter, written by any shop only as the next
// number of the year.
bool isNextOrderNumber(const AccessRequest& r) {
  if (!r.newData) return false;
  const QStringList keys = r.newData->keys();
  for (const QString& k : keys)
    if (k != QLatin1String("currentNumber") && k != QLatin1String("prefix") && k != QLatin1String("financialYear") &&
        k != QLatin1String("updatedAt"))
      return false;
  const QString year = textOf(r.newData, "financialYear");
  if (year.size() != 4 || textOf(r.newData, "prefix") != QLatin1String("ORD")) return false;
  const Value* number = fieldOf(r.newData, "currentNumber");
  if (!number || !number->isInt()) return false;
  std::int64_t expected = 1;
  if (r.resource && sameCounterYear(fieldOf(r.resource, "financialYear"), year)) {
    const Value* last = fieldOf(r.resource, "currentNumber");
    if (!last || !last->isInt()) return false;
    expected = last->toInt() + 1;
  }
  return number->toInt() == expected;
}

// A coupon's use count raised by one, nothing else but its time.
bool isCouponUseCount(const AccessRequest& r) {
  if (!r.resource || !r.newData) return false;
  const Value* before = fieldOf(r.resource, "usedCount");
  const Value* after = fieldOf(r.newData, "usedCount");
  const std::int64_t previous = before && before->isInt() ? before->toInt() : 0;
  if (!after || !after->isInt() || after->toInt() != previous + 1) return false;
  return onlyChanged(*r.resource, *r.newData, {QStringLiteral("usedCount"), QStringLiteral("updatedAt")});
}

const QStringList& orderNoticeTypes() {
  static const QStringList types{QStringLiteral("new_marketplace_order"), QStringLiteral("order_accepted"),
                                 QStringLiteral("order_rejected"),        QStringLiteral("order_dispatched"),
                                 QStringLiteral("order_delivered"),       QStringLiteral("order_cancelled")};
  return types;
}

void addOrderRules(AccessRules& rules) {
  rules.allow(QStringLiteral("businesses/{businessId}/orders/{orderId}"), orderCopy(false));
  rules.allow(QStringLiteral("businesses/{businessId}/incoming_orders/{orderId}"), orderCopy(true));
  // A retailer finds its orders in every "orders" collection by its own id.
  rules.allowRead(QStringLiteral("{path=**}/orders/{orderId}"), [](const AccessRequest& r, const RuleParams&) {
    return r.isList() && r.isCollectionGroup() && r.resource &&
           ownsBusiness(r, textOf(r.resource, "retailerBusinessId"));
  });

  rules.allow(QStringLiteral("businesses/{businessId}/order_counters/main"),
              [](const AccessRequest& r, const RuleParams&) {
                if (!r.signedIn()) return false;
                if (r.op == AccessOp::Get) return true;
                return (r.op == AccessOp::Create || r.op == AccessOp::Update) && isNextOrderNumber(r);
              });

  // What a buying shop reads of a wholesaler to check an order. Its products
  // stay with the wholesaler: buyers read the public copies the application
  // keeps of the shown ones.
  rules.allowRead(QStringLiteral("businesses/{businessId}/marketplace_settings/main"),
                  [](const AccessRequest& r, const RuleParams&) { return r.signedIn(); });

  // A coupon is looked up by its code, never listed, and its use counted.
  rules.allow(QStringLiteral("businesses/{businessId}/marketplace_coupons/{code}"),
              [](const AccessRequest& r, const RuleParams&) {
                if (!r.signedIn()) return false;
                if (r.op == AccessOp::Get) return true;
                return r.op == AccessOp::Update && isCouponUseCount(r);
              });
  rules.allow(QStringLiteral("businesses/{businessId}/marketplace_coupons/{code}/usage/{usageId}"),
              [](const AccessRequest& r, const RuleParams& params) {
                if (!r.signedIn()) return false;
                switch (r.op) {
                  case AccessOp::Get:
                    return r.resource == nullptr || ownsBusiness(r, textOf(r.resource, "retailerBusinessId"));
                  case AccessOp::List:
                    return r.resource != nullptr && ownsBusiness(r, textOf(r.resource, "retailerBusinessId"));
                  case AccessOp::Create: {
                    const QString retailer = textOf(r.newData, "retailerBusinessId");
                    return ownsBusiness(r, retailer) &&
                           textOf(r.newData, "businessId") == params.value(QStringLiteral("businessId")) &&
                           params.value(QStringLiteral("usageId")) ==
                               textOf(r.newData, "orderId") + QLatin1Char('_') + retailer;
                  }
                  default:
                    return false;
                }
              });
  // How often one retailer used a coupon: only ever one more.
  rules.allow(QStringLiteral("businesses/{businessId}/marketplace_coupons/{code}/retailer_usage/{retailerId}"),
              [](const AccessRequest& r, const RuleParams& params) {
                if (!ownsBusiness(r, params.value(QStringLiteral("retailerId")))) return false;
                if (r.op == AccessOp::Get) return true;
                if (r.op != AccessOp::Create && r.op != AccessOp::Update) return false;
                const Value* count = fieldOf(r.newData, "count");
                if (!count || !count->isInt()) return false;
                if (r.op == AccessOp::Create) return count->toInt() == 1;
                const Value* before = fieldOf(r.resource, "count");
                const bool sameCoupon = fieldOf(r.resource, "couponCreatedAt") &&
                                        fieldOf(r.newData, "couponCreatedAt") &&
                                        *fieldOf(r.resource, "couponCreatedAt") == *fieldOf(r.newData, "couponCreatedAt");
                if (!sameCoupon) return count->toInt() == 1;
                return before && before->isInt() && count->toInt() == before->toInt() + 1;
              });

  // A notice of an order's life written into the other party's owner's inbox:
  // only the six order notices, under the id "{orderId}_{type}", at normal
  // or high priority, never a campaign, from a business the writer owns to
  // the owner of the other party of that very order. Raising the notice
  // again overwrites it.
  rules.allowWrite(QStringLiteral("users/{uid}/notifications/{notificationId}"),
                   [](const AccessRequest& r, const RuleParams& params) {
                     if ((r.op != AccessOp::Create && r.op != AccessOp::Update) || !r.newData || !r.getDocument)
                       return false;
                     const QString type = textOf(r.newData, "type");
                     const QString orderId = textOf(r.newData, "orderId");
                     if (!orderNoticeTypes().contains(type) || orderId.isEmpty() || orderId.contains(QLatin1Char('/')))
                       return false;
                     if (params.value(QStringLiteral("notificationId")) != orderId + QLatin1Char('_') + type) return false;
                     const Value* priority = fieldOf(r.newData, "priority");
                     if (!priority || !priority->isInt() || (priority->toInt() != 2 && priority->toInt() != 3))
                       return false;
                     const Value* campaign = fieldOf(r.newData, "campaignId");
                     if (campaign && !campaign->isNull()) return false;
                     const QString sender = textOf(r.newData, "senderBusinessId");
                     const QString receiver = textOf(r.newData, "receiverBusinessId");
                     if (!ownsBusiness(r, sender) || receiver.isEmpty() || receiver.contains(QLatin1Char('/')) ||
                         receiver == sender)
                       return false;
                     const ValueMap* order =
                         r.getDocument(QStringLiteral("businesses/%1/orders/%2").arg(sender, orderId));
                     if (!order) order = r.getDocument(QStringLiteral("businesses/%1/incoming_orders/%2").arg(sender, orderId));
                     if (!order) return false;
                     const QString retailer = textOf(order, "retailerBusinessId");
                     const QString wholesaler = textOf(order, "wholesalerBusinessId");
                     const bool parties = (retailer == sender && wholesaler == receiver) ||
                                          (wholesaler == sender && retailer == receiver);
                     if (!parties) return false;
                     return isOwner(r.getDocument(QStringLiteral("businesses/") + receiver),
                                    params.value(QStringLiteral("uid")));
                   });
}


// ---- marketplace approval ------------------------------------------------------

// Approval is granted from outside the program. A shop's owner may only ask
// for it ("pending" from "not_requested" or "rejected"), never grant it, never
// touch its stamps, and may show itself in the marketplace only once approved.
// The card and the settings may also take over the status the business
// already has, which keeps the three documents in step.
QString approvalOf(const ValueMap* doc) {
  const Value* v = doc ? doc->find(QStringLiteral("approvalStatus")) : nullptr;
  if (!v || v->isNull()) return QStringLiteral("not_requested");
  return v->isString() ? v->toString() : QStringLiteral("invalid");
}

bool isTrue(const ValueMap* doc, const char* key) {
  const Value* v = doc ? doc->find(QString::fromLatin1(key)) : nullptr;
  return v && v->isBool() && v->toBool();
}

// Equal values, a missing key counting as null.
bool unchangedField(const ValueMap* before, const ValueMap* after, const char* key) {
  const QString k = QString::fromLatin1(key);
  const Value* a = before ? before->find(k) : nullptr;
  const Value* b = after ? after->find(k) : nullptr;
  const bool aNull = !a || a->isNull();
  const bool bNull = !b || b->isNull();
  if (aNull || bNull) return aNull == bNull;
  return *a == *b;
}

// A write to businesses/{id}, its marketplace settings or its card, by the
// owner: `businessStatus` is the business's stored approval status (for the
// business document itself, none: it has nothing to mirror).
bool keepsMarketplaceApproval(const AccessRequest& r, const std::optional<QString>& businessStatus) {
  if (r.op != AccessOp::Create && r.op != AccessOp::Update) return true;
  const QString before = approvalOf(r.resource);
  const QString after = approvalOf(r.newData);
  const bool statusOk = after == before ||
                        (after == QLatin1String("pending") &&
                         (before == QLatin1String("not_requested") || before == QLatin1String("rejected"))) ||
                        (businessStatus && after == *businessStatus);
  if (!statusOk) return false;
  for (const char* stamp : {"approvedAt", "rejectedAt", "rejectionReason"})
    if (!unchangedField(r.resource, r.newData, stamp)) return false;
  if (isTrue(r.newData, "marketplaceVisible") && !isTrue(r.resource, "marketplaceVisible")) {
    const QString approvedNow = businessStatus ? *businessStatus : before;
    if (approvedNow != QLatin1String("approved")) return false;
  }
  return true;
}

std::optional<QString> storedBusinessApproval(const AccessRequest& r, const QString& businessId) {
  if (!r.getDocument || businessId.isEmpty() || businessId.contains(QLatin1Char('/'))) return QStringLiteral("invalid");
  const ValueMap* business = r.getDocument(QStringLiteral("businesses/") + businessId);
  if (!business) return QStringLiteral("not_requested");
  return approvalOf(business);
}

// The dashboard's running totals under businesses/{id}/dashboard_figures:
// whole numbers of the known names only, counts never below zero, and the
// head's write counter moving by exactly one with every write, so two
// writers that read the same head cannot both commit and a rebuild can tell
// that a bill was written while it read the bills. The head is never
// removed; the documents of a generation may be. Whether the numbers agree
// with the bills is beyond a rule that sees one document at a time.
bool wholeNumber(const Value* v, bool nonNegative) {
  return v && v->isInt() && (!nonNegative || v->toInt() >= 0);
}

bool onlyFields(const ValueMap& data, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : data) {
    bool known = false;
    for (const char* name : allowed) known = known || key == QLatin1String(name);
    if (!known) return false;
  }
  return true;
}

bool keepsDashboardFigures(const AccessRequest& r) {
  if (r.segments.size() < 4 || r.segments[2] != QLatin1String("dashboard_figures") || r.isRead()) return true;
  const bool head = r.segments.size() == 4 && r.segments[3] == QLatin1String("head");
  const bool month = r.segments.size() == 6 && r.segments[4] == QLatin1String("months");
  const bool customer = r.segments.size() == 6 && r.segments[4] == QLatin1String("customers");
  if (r.op == AccessOp::Delete) return month || customer;
  if (!r.newData) return false;
  const ValueMap& d = *r.newData;
  if (head) {
    if (!onlyFields(d, {"version", "generation", "timeZone", "billWrites", "salesPaise", "duePaise", "customers"}))
      return false;
    for (const char* text : {"generation", "timeZone"})
      if (const Value* v = d.find(QLatin1String(text)); v && !v->isString()) return false;
    for (const char* number : {"version", "salesPaise", "duePaise"})
      if (const Value* v = d.find(QLatin1String(number)); v && !v->isInt()) return false;
    if (const Value* v = d.find(QStringLiteral("customers")); v && !wholeNumber(v, true)) return false;
    const Value* writes = d.find(QStringLiteral("billWrites"));
    if (!wholeNumber(writes, true)) return false;
    const Value* before = r.resource ? r.resource->find(QStringLiteral("billWrites")) : nullptr;
    const std::int64_t previous = before && before->isInt() ? before->toInt() : 0;
    return writes->toInt() == previous + 1;
  }
  if (month) {
    return onlyFields(d, {"salesPaise", "duePaise", "customers"}) && wholeNumber(d.find(QStringLiteral("salesPaise")), false) &&
           wholeNumber(d.find(QStringLiteral("duePaise")), false) && wholeNumber(d.find(QStringLiteral("customers")), true);
  }
  if (customer) {
    const Value* key = d.find(QStringLiteral("customerKey"));
    const Value* months = d.find(QStringLiteral("months"));
    if (!onlyFields(d, {"customerKey", "bills", "months"}) || !key || !key->isString() ||
        !wholeNumber(d.find(QStringLiteral("bills")), true) || !months || !months->isMap())
      return false;
    for (const auto& [m, count] : months->asMap())
      if (!wholeNumber(&count, true)) return false;
    return true;
  }
  return false;
}

}  // namespace

void AccessRules::addBaselineRules(AccessRules& rules) {
  rules.allow(QStringLiteral("users/{uid}"), sameUser);
  rules.allow(QStringLiteral("users/{uid}/**"), sameUser);
  // The server's record of a commit's answer: one its user could write or
  // read would let it claim a commit the server never applied.
  const AccessPredicate everyone = [](const AccessRequest&, const RuleParams&) { return true; };
  rules.deny(QStringLiteral("users/{uid}/") + kCommitRecordsCollection + QStringLiteral("/**"), everyone);
  rules.deny(QStringLiteral("{path=**}/") + kCommitRecordsCollection + QStringLiteral("/{recordId}"), everyone);

  // A business is read (or found missing) and written by its owner only.
  rules.allow(QStringLiteral("businesses/{businessId}"),
              [owned = ownedDocument()](const AccessRequest& r, const RuleParams& params) {
                return owned(r, params) && keepsMarketplaceApproval(r, std::nullopt);
              });

  rules.allow(QStringLiteral("businesses/{businessId}/**"), [](const AccessRequest& r, const RuleParams& params) {
    const QString businessId = params.value(QStringLiteral("businessId"));
    if (!ownsBusiness(r, businessId) || !keepsDashboardFigures(r)) return false;
    const bool settings = r.segments.size() == 4 && r.segments[2] == QLatin1String("marketplace_settings") &&
                          r.segments[3] == QLatin1String("main");
    return !settings || keepsMarketplaceApproval(r, storedBusinessApproval(r, businessId));
  });

  // A wholesaler's marketplace card is public to every signed-in shop and
  // kept by the owner of the business it stands for, under that owner's name.
  // Lists show only approved, visible and active cards.
  rules.allowRead(QStringLiteral("marketplace_businesses/{businessId}"),
                  [](const AccessRequest& r, const RuleParams&) {
                    if (!r.signedIn()) return false;
                    if (!r.isList()) return true;
                    return approvalOf(r.resource) == QLatin1String("approved") &&
                           isTrue(r.resource, "marketplaceVisible") && isTrue(r.resource, "isActive");
                  });
  rules.allowWrite(QStringLiteral("marketplace_businesses/{businessId}"),
                   [](const AccessRequest& r, const RuleParams& params) {
                     const QString businessId = params.value(QStringLiteral("businessId"));
                     if (!ownsBusiness(r, businessId)) return false;
                     if (r.op == AccessOp::Delete) return true;
                     return isOwner(r.newData, r.uid) &&
                            keepsMarketplaceApproval(r, storedBusinessApproval(r, businessId));
                   });

  rules.allowRead(kAppControlPath, [](const AccessRequest&, const RuleParams&) { return true; });
  rules.allowRead(QStringLiteral("video_tutorials/**"),
                  [](const AccessRequest& r, const RuleParams&) { return r.signedIn(); });

  // Orders between businesses: order copies, order counters, what a buyer
  // reads of a wholesaler, coupon uses, and order notices to the other side.
  addOrderRules(rules);
}

AccessRules AccessRules::baseline() {
  AccessRules rules;
  addBaselineRules(rules);
  return rules;
}

}  // namespace zk::backend
