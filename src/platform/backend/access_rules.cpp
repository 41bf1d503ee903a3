#include "platform/backend/access_rules.h"

namespace zk::backend {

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

bool AccessRules::match(const QStringList& pattern, const QStringList& segments, RuleParams& params) {
  for (int i = 0; i < pattern.size(); ++i) {
    const QString& p = pattern[i];
    if (p == QLatin1String("**")) return segments.size() > i;  // one or more further segments
    if (i >= segments.size()) return false;
    if (p.startsWith(QLatin1Char('{')) && p.endsWith(QLatin1Char('}'))) {
      params.insert(p.mid(1, p.size() - 2), segments[i]);
    } else if (p != segments[i]) {
      return false;
    }
  }
  return pattern.size() == segments.size();
}

bool AccessRules::allows(const AccessRequest& request) const {
  for (const Rule& rule : rules_) {
    RuleParams params;
    if (match(rule.pattern, request.segments, params) && rule.predicate(request, params)) return true;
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

// A document carrying its owner: written only by that owner, who can neither
// create it for someone else nor hand it over; read by the owner, or by
// every signed-in user when public.
AccessPredicate ownedDocument(bool publicRead) {
  return [publicRead](const AccessRequest& r, const RuleParams&) {
    if (!r.signedIn()) return false;
    switch (r.op) {
      case AccessOp::Get:
      case AccessOp::List:
        return publicRead || r.resource == nullptr || isOwner(r.resource, r.uid);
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

}  // namespace

void AccessRules::addBaselineRules(AccessRules& rules) {
  rules.allow(QStringLiteral("users/{uid}"), sameUser);
  rules.allow(QStringLiteral("users/{uid}/**"), sameUser);

  // A business is read (or found missing) and written by its owner only.
  rules.allow(QStringLiteral("businesses/{businessId}"), ownedDocument(false));

  rules.allow(QStringLiteral("businesses/{businessId}/**"),
              [](const AccessRequest& r, const RuleParams& params) {
                if (!r.signedIn() || !r.getDocument) return false;
                const std::optional<ValueMap> business =
                    r.getDocument(QStringLiteral("businesses/") + params.value(QStringLiteral("businessId")));
                return business && isOwner(&*business, r.uid);
              });

  // A wholesaler's marketplace card is public to every signed-in shop.
  rules.allow(QStringLiteral("marketplace_businesses/{businessId}"), ownedDocument(true));

  rules.allowRead(kAppControlPath, [](const AccessRequest&, const RuleParams&) { return true; });
  rules.allowRead(QStringLiteral("video_tutorials/**"),
                  [](const AccessRequest& r, const RuleParams&) { return r.signedIn(); });
}

AccessRules AccessRules::baseline() {
  AccessRules rules;
  addBaselineRules(rules);
  return rules;
}

}  // namespace zk::backend
