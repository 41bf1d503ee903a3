// Who may read and write which documents. The embedded store evaluates these
// rules for every read and write with the signed-in user, the stored document
// and the document as it would be after the write; anything no rule allows is
// refused with "permission-denied".
//
// A rule is a path pattern and a predicate. Patterns are slash-separated:
// a literal segment, "{name}" (any one segment, captured as name), a final
// "**" (one or more further segments), or a leading "**" / "{name=**}" (any
// number of segments, zero included), which makes the rule apply to
// collection-group queries: "**/orders/{orderId}" covers every collection
// named "orders". A request is allowed when at least one rule whose pattern
// matches its path allows it.
//
// Lists and counts are judged by the query, never by its results: the request
// names the collection (its last segment is kAnyDocument) and `resource` holds
// only what every document the query can return is sure to carry, namely the
// fields its equality filters fix (== a value, or "in" one value). A rule that
// reads any other field sees it missing, so a query that the rules cannot
// judge from its path and filters is refused, whether or not anything would
// match. Write list conditions as positive requirements ("ownerUid is the
// user"), never as exclusions ("status is not hidden").
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/value/value.h"

namespace zk::backend {

enum class AccessOp { Get, List, Create, Update, Delete };

// The document a rule judges: a decoded map (nullptr: no document), or the
// means to decode it, used the first time a rule looks at it. Most rules of
// a list's results judge by the path and the user alone, so a store that
// holds its documents encoded decodes none of them for those. Reads as a
// const ValueMap*.
class RuleDocument {
 public:
  RuleDocument(const ValueMap* decoded = nullptr) : decoded_(decoded) {}  // NOLINT: reads as the pointer
  // decode returns the decoded document (owned by the caller, outliving the
  // request), or nullptr for none; it runs at most once.
  static RuleDocument onFirstLook(std::function<const ValueMap*()> decode) {
    RuleDocument d;
    d.decode_ = std::move(decode);
    return d;
  }

  const ValueMap* get() const {
    if (decode_) {
      decoded_ = decode_();
      decode_ = nullptr;
    }
    return decoded_;
  }
  operator const ValueMap*() const { return get(); }  // NOLINT: reads as the pointer
  const ValueMap* operator->() const { return get(); }
  const ValueMap& operator*() const { return *get(); }

 private:
  mutable const ValueMap* decoded_ = nullptr;
  mutable std::function<const ValueMap*()> decode_;
};

struct AccessRequest {
  // The last segment of a list's path: no document can have this id (ids of
  // the form __x__ are reserved), so rules can tell "any document" from one.
  static inline const QString kAnyDocument = QStringLiteral("__any__");

  AccessOp op = AccessOp::Get;
  // The document's path. For a list or a count: the collection path +
  // "/" + kAnyDocument; for a collection-group query "**/<group>/" + kAnyDocument.
  QString path;
  QStringList segments;  // path split on "/"
  QString uid;           // the signed-in user; empty when signed out
  // Get, update, delete: the stored document; nullptr when it is missing.
  // List: the fields the query's equality filters fix (never nullptr).
  RuleDocument resource;
  const ValueMap* newData = nullptr;   // the document after a create or update
  // Reads another document without any rule (for rules that depend on it,
  // such as a business's owner); nullptr when it does not exist. The store
  // keeps what it answers, unchanged, for as long as the request is judged,
  // so a rule reads it in place rather than copying it.
  std::function<const ValueMap*(const QString& path)> getDocument;
  // The query a list or count is judged for (also set while its results are
  // checked); nullptr for other requests.
  const QueryPlan* query = nullptr;
  // A collection-group list: the collections' parents are not known, so only
  // rules whose pattern starts with a recursive wildcard can allow it.
  bool anyParent = false;
  // The store's own clock as it judges the request, whatever the caller's
  // clock says.
  Timestamp time;

  bool isRead() const { return op == AccessOp::Get || op == AccessOp::List; }
  bool isWrite() const { return !isRead(); }
  bool isList() const { return op == AccessOp::List; }
  bool isCollectionGroup() const { return query && query->isGroup(); }
  bool signedIn() const { return !uid.isEmpty(); }

  // A get, create, update or delete of one document.
  static AccessRequest forDocument(AccessOp op, const QString& docPath);
  // The list (or count) of a query; fixedFields receives the fields its
  // equality filters fix and must outlive the request.
  static AccessRequest forQuery(const QueryPlan& query, ValueMap& fixedFields);
};

// The segments a rule's pattern captured, by name. A pattern captures a
// few at most, so they are kept in place: a hash table allocated for every
// rule tried cost more than the rule itself.
class RuleParams {
 public:
  // The captured segment; an empty text when the pattern has no such name.
  QString value(const QString& name) const {
    for (const auto& [n, v] : entries_)
      if (n == name) return v;
    return QString();
  }
  bool contains(const QString& name) const {
    for (const auto& e : entries_)
      if (e.first == name) return true;
    return false;
  }
  // Sets the capture, replacing one of the same name.
  void insert(const QString& name, const QString& segment) {
    for (auto& e : entries_) {
      if (e.first == name) {
        e.second = segment;
        return;
      }
    }
    entries_.append({name, segment});
  }
  qsizetype size() const { return entries_.size(); }

 private:
  QVarLengthArray<std::pair<QString, QString>, 4> entries_;
};
using AccessPredicate = std::function<bool(const AccessRequest&, const RuleParams&)>;

class AccessRules {
 public:
  // Adds a rule for reads and writes alike; the predicate tells them apart by
  // request.op.
  AccessRules& allow(const QString& pattern, AccessPredicate predicate);
  AccessRules& allowRead(const QString& pattern, AccessPredicate predicate);
  AccessRules& allowWrite(const QString& pattern, AccessPredicate predicate);

  // Refuses what the predicate matches, whatever any other rule allows: the
  // limits every writer keeps, such as a window for a change.
  AccessRules& deny(const QString& pattern, AccessPredicate predicate);

  bool allows(const AccessRequest& request) const;

  // The rules every installation starts with:
  //  - users/{uid} and everything under it: only that user, except
  //    users/{uid}/zk_commit_replies (and any collection of that name), which
  //    no request may read or write: the shared server keeps its answers to
  //    commits there, and writes them past the rules (WriteOp::unchecked);
  //  - businesses/{businessId}: read by its owner (the `ownerUid` field; a
  //    missing business reads as missing for any signed-in user; a list only
  //    with ownerUid == the user); created only with ownerUid equal to the
  //    user; changed and deleted only by the owner, who cannot hand the
  //    business to someone else;
  //  - everything under businesses/{businessId}: only the business's owner;
  //  - marketplace_businesses/{businessId}: got by every signed-in user,
  //    listed only as approved, visible and active cards; written only by
  //    the owner of businesses/{businessId}, with ownerUid equal to that owner;
  //  - marketplace approval, on the business, its marketplace_settings/main
  //    and its card: an owner may change approvalStatus only to "pending"
  //    from "not_requested" or "rejected" (the card and settings may also
  //    take the business's stored status), never approvedAt, rejectedAt or
  //    rejectionReason, and may switch marketplaceVisible on only while the
  //    business is "approved"; unchanged values always pass;
  //  - the application-control document platform_settings/main/app_control/main:
  //    read by everyone, signed in or not (the start-up gate reads it before
  //    sign-in); written by nobody through the program;
  //  - video_tutorials: read by every signed-in user; written by nobody;
  //  - every other path: refused.
  static AccessRules baseline();
  static void addBaselineRules(AccessRules& rules);

  static inline const QString kOwnerField = QStringLiteral("ownerUid");
  static inline const QString kCommitRecordsCollection = QStringLiteral("zk_commit_replies");
  static inline const QString kAppControlPath = QStringLiteral("platform_settings/main/app_control/main");

 private:
  struct Rule {
    QStringList pattern;
    AccessPredicate predicate;
  };
  std::vector<Rule> rules_;
  std::vector<Rule> denials_;
};

}  // namespace zk::backend
