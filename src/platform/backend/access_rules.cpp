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

AccessRequest AccessRequest::forQuery(const QuerySpec& query, ValueMap& fixedFields) {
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

bool AccessRules::allows(const AccessRequest& request) const {
  const bool group = request.anyParent;
  for (const Rule& rule : rules_) {
    RuleParams params;
    const bool matched =
        group ? matchGroup(rule.pattern, request.segments, params) : matchFrom(rule.pattern, 0, request.segments, 0, params);
    if (matched && rule.predicate(request, params)) return true;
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
  if (!r.signedIn() || !r.getDocument || businessId == AccessRequest::kAnyDocument) return false;
  const std::optional<ValueMap> business = r.getDocument(QStringLiteral("businesses/") + businessId);
  return business && isOwner(&*business, r.uid);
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

}  // namespace

void AccessRules::addBaselineRules(AccessRules& rules) {
  rules.allow(QStringLiteral("users/{uid}"), sameUser);
  rules.allow(QStringLiteral("users/{uid}/**"), sameUser);

  // A business is read (or found missing) and written by its owner only.
  rules.allow(QStringLiteral("businesses/{businessId}"), ownedDocument());

  rules.allow(QStringLiteral("businesses/{businessId}/**"), [](const AccessRequest& r, const RuleParams& params) {
    return ownsBusiness(r, params.value(QStringLiteral("businessId")));
  });

  // A wholesaler's marketplace card is public to every signed-in shop and
  // kept by the owner of the business it stands for, under that owner's name.
  rules.allowRead(QStringLiteral("marketplace_businesses/{businessId}"),
                  [](const AccessRequest& r, const RuleParams&) { return r.signedIn(); });
  rules.allowWrite(QStringLiteral("marketplace_businesses/{businessId}"),
                   [](const AccessRequest& r, const RuleParams& params) {
                     if (!ownsBusiness(r, params.value(QStringLiteral("businessId")))) return false;
                     return r.op == AccessOp::Delete || isOwner(r.newData, r.uid);
                   });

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
