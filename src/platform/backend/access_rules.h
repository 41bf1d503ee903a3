// Who may read and write which documents. The embedded store evaluates these
// rules for every read and write with the signed-in user, the stored document
// and the document as it would be after the write; anything no rule allows is
// refused with "permission-denied".
//
// A rule is a path pattern and a predicate. Patterns are slash-separated:
// a literal segment, "{name}" (any one segment, captured as name) or a final
// "**" (one or more further segments). A request is allowed when at least one
// rule whose pattern matches its path allows it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/value/value.h"

namespace zk::backend {

enum class AccessOp { Get, List, Create, Update, Delete };

struct AccessRequest {
  AccessOp op = AccessOp::Get;
  QString path;          // the document's path (for a count: the collection path + "/*")
  QStringList segments;  // path split on "/"
  QString uid;           // the signed-in user; empty when signed out
  const ValueMap* resource = nullptr;  // the stored document; nullptr when missing or unknown
  const ValueMap* newData = nullptr;   // the document after a create or update
  // Reads another document without any rule (for rules that depend on it,
  // such as a business's owner); nullopt when it does not exist.
  std::function<std::optional<ValueMap>(const QString& path)> getDocument;

  bool isRead() const { return op == AccessOp::Get || op == AccessOp::List; }
  bool isWrite() const { return !isRead(); }
  bool signedIn() const { return !uid.isEmpty(); }
};

using RuleParams = QHash<QString, QString>;
using AccessPredicate = std::function<bool(const AccessRequest&, const RuleParams&)>;

class AccessRules {
 public:
  // Adds a rule for reads and writes alike; the predicate tells them apart by
  // request.op.
  AccessRules& allow(const QString& pattern, AccessPredicate predicate);
  AccessRules& allowRead(const QString& pattern, AccessPredicate predicate);
  AccessRules& allowWrite(const QString& pattern, AccessPredicate predicate);

  bool allows(const AccessRequest& request) const;

  // The rules every installation starts with:
  //  - users/{uid} and everything under it: only that user;
  //  - businesses/{businessId}: read by its owner (the `ownerUid` field; a
  //    missing business reads as missing for any signed-in user); created
  //    only with ownerUid equal to the user; changed and deleted only by the
  //    owner, who cannot hand the business to someone else;
  //  - everything under businesses/{businessId}: only the business's owner;
  //  - the application-control document platform_settings/main/app_control/main:
  //    read by everyone, signed in or not (the start-up gate reads it before
  //    sign-in); written by nobody through the program;
  //  - video_tutorials: read by every signed-in user; written by nobody;
  //  - every other path: refused.
  static AccessRules baseline();
  static void addBaselineRules(AccessRules& rules);

  static inline const QString kOwnerField = QStringLiteral("ownerUid");
  static inline const QString kAppControlPath = QStringLiteral("platform_settings/main/app_control/main");

 private:
  struct Rule {
    QStringList pattern;
    AccessPredicate predicate;
  };
  static bool match(const QStringList& pattern, const QStringList& segments, RuleParams& params);
  std::vector<Rule> rules_;
};

}  // namespace zk::backend
