// Queries and counts are judged by what they ask, before they run: a user
// of another business is refused whether or not anything would match, and
// the owner's same queries are answered.
#include "platform/backend/access_rules.h"

#include <gtest/gtest.h>

#include "platform/backend/embedded_document_store.h"
#include "store_test_support.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;
using test::errorCodeOf;

// Seeds a store in a temporary folder through an admin handle that skips the access rules, then
// opens more stores on that folder under two user ids and compares what each is granted. The
// fixture's setup gives business A to uA and business B to uB, with one document under B for each
// kind of query the owner makes. Tests run the same request through one user's store or the
// other's, and errorCodeOf turns a refusal into a code that can be compared, empty on success. The
// last test needs no stored data and drives a bare rule set with patterns and paths.
const QString kOwner = QStringLiteral("uB");
const QString kOther = QStringLiteral("uA");
// 20,454 times 86,400 seconds, so it falls exactly on a UTC day boundary. The seeded bill sits on
// that boundary, which makes the inclusive lower bound of the day query matter.
const Timestamp kBillDay{1'767'225'600, 0};

class AccessJudgingTest : public zk::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Has to come first, because put() writes through this handle.
    admin = open(true);
    put("businesses/bA", {{"ownerUid", kOther}, {"businessName", "A"}});
    put("businesses/bB", {{"ownerUid", kOwner}, {"businessName", "B"}});
    // The values lie between the two forms of each query: a total of 1500 is below 2000 but not
    // below 1000, and the customer is c1, not c9.
    put("businesses/bB/bills/x1", {{"customerId", "c1"}, {"customerName", "Ravi"}, {"totalAmount", 1500.0},
                                   {"isDeleted", false}, {"createdAt", kBillDay}});
    put("businesses/bB/customers/c1", {{"name", "Ravi"}, {"isDeleted", false}, {"dueAmount", 200.0}});
    put("businesses/bB/customers/c1/ledger_transactions/t1", {{"amount", 200.0}, {"createdAt", kBillDay}});
    // A stock of 4 passes the "more than 0" filter and fails the "more than 9" one.
    put("businesses/bB/products/p1", {{"name", "Rice"}, {"isDeleted", false}, {"currentStock", 4}});
    put("businesses/bB/orders/o1", {{"status", "pending"}, {"retailerBusinessId", "bB"}, {"isDeleted", false}});
    put("users/uB/notifications/n1", {{"isRead", false}, {"createdAt", kBillDay}});
    // Has neither isActive nor marketplaceVisible, so the listing test must rewrite this card
    // before its filters can match it.
    put("marketplace_businesses/bB", {{"ownerUid", kOwner}, {"approvalStatus", "approved"}});
  }

  // Every store opened here shares the test's folder, so what admin writes is what the user stores
  // are judged on and read. Callers that pass no rules get the baseline set.
  std::unique_ptr<EmbeddedDocumentStore> open(bool asAdmin, AccessRules rules = AccessRules::baseline()) {
    EmbeddedDocumentStore::Options o;
    o.dataFolder = path();
    o.uncheckedAdminAccess = asAdmin;
    o.rules = std::move(rules);
    return std::make_unique<EmbeddedDocumentStore>(std::move(o));
  }
  // The provider keeps its own copy of uid, so the store does not depend on the caller's string.
  // Each call opens a separate store, which lets two users be signed in side by side within one
  // test.
  std::unique_ptr<EmbeddedDocumentStore> as(const QString& uid, AccessRules rules = AccessRules::baseline()) {
    auto store = open(false, std::move(rules));
    store->setCurrentUserProvider([uid] { return uid; });
    return store;
  }
  // Replaces the whole document and waits for the commit, so a later put of the same path drops
  // fields that it does not name.
  void put(const QString& p, ValueMap data) { await(admin->doc(p).set(std::move(data))); }

  std::unique_ptr<EmbeddedDocumentStore> admin;
};

// The queries the shop's own screens make, aimed at business B (owned by uB);
// each in a form that finds something and one that finds nothing.
struct OwnerQuery {
  const char* name;
  // Takes the store as an argument so that one definition serves both owner and stranger. The flag
  // changes only the values compared, never the fields filtered on.
  std::function<Query(DocumentStore&, bool matching)> make;
};

// The shared bills helper is a local of this function, so the lambdas that use it capture it by
// copy; a reference would dangle once the vector is returned.
std::vector<OwnerQuery> ownerQueries() {
  const auto bills = [](DocumentStore& s) { return s.collection("businesses/bB/bills"); };
  return {
      {"bills by total", [=](DocumentStore& s, bool m) { return bills(s).where("totalAmount", "<", m ? 2000 : 1000); }},
      {"a customer's bills, newest first",
       [=](DocumentStore& s, bool m) {
         return bills(s).where("customerId", "==", m ? "c1" : "c9").orderBy("createdAt", true).limit(25);
       }},
      {"bills of a day",
       [=](DocumentStore& s, bool m) {
         // The matching form covers two days from the bill's own moment. The other form starts one
         // day later, leaving a window that the bill at its very start falls outside of.
         return bills(s).where("createdAt", ">=", m ? kBillDay : Timestamp{kBillDay.seconds + 86'400, 0})
             .where("createdAt", "<", Timestamp{kBillDay.seconds + 2 * 86'400, 0});
       }},
      {"customer name prefix",
       [](DocumentStore& s, bool m) {
         // The range runs from the prefix to the prefix followed by U+F8FF, which sorts after
         // ordinary letters. "Ravi" lies between "Ra" and that end, while nothing seeded starts
         // with "Zz".
         const QString prefix = m ? "Ra" : "Zz";
         return s.collection("businesses/bB/customers").orderBy("name").startAt({prefix}).endAt({prefix + QChar(0xF8FF)});
       }},
      {"ledger entries",
       [](DocumentStore& s, bool m) {
         return s.collection("businesses/bB/customers/c1/ledger_transactions").where("amount", ">", m ? 0 : 999);
       }},
      {"products in stock",
       [](DocumentStore& s, bool m) {
         return s.collection("businesses/bB/products").where("isDeleted", "==", false).where("currentStock", ">", m ? 0 : 9);
       }},
      {"orders by status",
       [](DocumentStore& s, bool m) { return s.collection("businesses/bB/orders").where("status", "==", m ? "pending" : "x"); }},
      {"unread notifications",
       [](DocumentStore& s, bool m) { return s.collection("users/uB/notifications").where("isRead", "==", !m); }},
      {"the business by its owner",
       [](DocumentStore& s, bool m) {
         // The ownerUid filter is what lets the rules grant this query; the name only decides
         // whether it finds anything. The next test shows a filter by name alone being refused,
         // even to the owner.
         return s.collection("businesses").where("ownerUid", "==", kOwner).where("businessName", "==", m ? "B" : "Q");
       }},
  };
}

TEST_F(AccessJudgingTest, AnotherBusinessesQueriesAndCountsAreRefusedWhetherOrNotTheyMatch) {
  auto other = as(kOther);
  auto owner = as(kOwner);
  for (const OwnerQuery& c : ownerQueries()) {
    for (bool matching : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (matching ? " (matching)" : " (not matching)"));
      const Query mine = c.make(*owner, matching);
      // The zero in the non-matching form matters: the owner gets an empty answer, not an error,
      // so the refusals below cannot come from the query's shape.
      EXPECT_EQ(await(mine.get()).size(), matching ? 1 : 0);
      EXPECT_EQ(await(mine.count()), matching ? 1 : 0);
      // If the non-matching form came back empty instead of refused, the difference would tell the
      // other user whether a matching document exists.
      const Query theirs = c.make(*other, matching);
      EXPECT_EQ(errorCodeOf([&] { await(theirs.get()); }), ErrorCode::PermissionDenied);
      EXPECT_EQ(errorCodeOf([&] { await(theirs.count()); }), ErrorCode::PermissionDenied);
    }
  }
}

TEST_F(AccessJudgingTest, QueriesTheRulesCannotJudgeFromPathAndFiltersAreRefusedForEveryone) {
  auto owner = as(kOwner);
  // The user owns business B, yet even the query by the name "B", whose only match is its own
  // document, is refused, because nothing in the filters ties the result to this owner.
  const std::vector<std::pair<const char*, Query>> cases = {
      {"every business", owner->collection("businesses")},
      {"businesses of another owner", owner->collection("businesses").where("ownerUid", "==", kOther)},
      {"businesses by name", owner->collection("businesses").where("businessName", "==", "B")},
      {"every user", owner->collection("users")},
      {"bills of every business", owner->collectionGroup("bills")},
      {"bills of every business, one id", owner->collectionGroup("bills").where("customerId", "==", "c1")},
  };
  for (const auto& [name, q] : cases) {
    EXPECT_EQ(errorCodeOf([&] { await(q.get()); }), ErrorCode::PermissionDenied) << name;
    EXPECT_EQ(errorCodeOf([&] { await(q.count()); }), ErrorCode::PermissionDenied) << name;
  }
  // A single missing document still reads as missing.
  EXPECT_FALSE(await(owner->doc("businesses/b-missing").get()).exists);

  std::optional<BackendException> listenError;
  // For a listener the refusal comes through the error callback and no snapshot is delivered, not
  // even an empty one.
  ListenerRegistration reg = owner->collection("businesses").onSnapshot(
      [](const QuerySnapshot&) { ADD_FAILURE() << "a refused query delivered"; },
      [&](const BackendException& e) { listenError = e; });
  // Must be a hard assertion, since the next line reads the optional.
  ASSERT_TRUE(zk::test::waitUntil([&] { return listenError.has_value(); }));
  EXPECT_EQ(listenError->code(), ErrorCode::PermissionDenied);
}

TEST_F(AccessJudgingTest, MarketplaceCardsAreWrittenOnlyByTheOwnerOfTheirBusiness) {
  auto other = as(kOther);
  auto owner = as(kOwner);
  // Merges the given fields into the stored card and returns the error code, which is empty when
  // the write is allowed.
  const auto write = [](DocumentStore& s, const QString& path, ValueMap data) {
    return errorCodeOf([&] { await(s.doc(path).set(std::move(data), SetOptions::mergeAll())); });
  };
  const ValueMap byOther{{"ownerUid", kOther}, {"businessName", "Fake"}};
  EXPECT_EQ(write(*other, "marketplace_businesses/bC", byOther), ErrorCode::PermissionDenied);  // no business
  EXPECT_EQ(write(*other, "marketplace_businesses/bB", byOther), ErrorCode::PermissionDenied);  // not theirs
  // Names no owner at all, so the verdict has to come from who owns the business and the stored
  // card, not from the data sent.
  EXPECT_EQ(write(*other, "marketplace_businesses/bB", {{"businessName", "Fake"}}), ErrorCode::PermissionDenied);
  EXPECT_EQ(errorCodeOf([&] { await(other->doc("marketplace_businesses/bB").remove()); }), ErrorCode::PermissionDenied);
  // The very data refused twice above is accepted here, because uA owns business A. The merge also
  // creates the card, as none was seeded for bA.
  EXPECT_TRUE(write(*other, "marketplace_businesses/bA", byOther).isEmpty());
  // Owning the card does not allow giving it away: the ownerUid written has to stay that of the
  // business.
  EXPECT_EQ(write(*owner, "marketplace_businesses/bB", {{"ownerUid", kOther}}), ErrorCode::PermissionDenied);
  EXPECT_TRUE(write(*owner, "marketplace_businesses/bB", {{"businessName", "B"}}).isEmpty());
  // Read through admin to show that the refused attempts left the stored owner unchanged.
  EXPECT_EQ(await(admin->doc("marketplace_businesses/bB").get()).data["ownerUid"], Value(kOwner));

  // Cards stay public to every signed-in shop, one by one and as a list.
  EXPECT_TRUE(await(other->doc("marketplace_businesses/bB").get()).exists);
  put("marketplace_businesses/bB", {{"ownerUid", kOwner}, {"approvalStatus", "approved"},
                                    {"marketplaceVisible", true}, {"isActive", true}});
  // Builds the same listing with or without the visibility filter, so the two checks below differ
  // in that one condition.
  const auto listed = [&](bool visibleOnly) {
    Query q = other->collection("marketplace_businesses").where("approvalStatus", "==", "approved").where("isActive", "==", true);
    if (visibleOnly) q = q.where("marketplaceVisible", "==", true);
    return q;
  };
  // Only B's card is counted: the card written for bA above has no approvalStatus and fails the
  // first filter.
  EXPECT_EQ(await(listed(true).get()).size(), 1);
  // A list that could return hidden cards is refused.
  EXPECT_EQ(errorCodeOf([&] { await(listed(false).get()); }), ErrorCode::PermissionDenied);
  EXPECT_TRUE(errorCodeOf([&] { await(owner->doc("marketplace_businesses/bB").remove()); }).isEmpty());
}

// An owner may ask for approval but never grant it: on the business, its
// marketplace settings and its card alike.
TEST_F(AccessJudgingTest, OwnersAskForMarketplaceApprovalButNeverGrantIt) {
  auto owner = as(kOwner);
  const QStringList paths{"businesses/bB", "businesses/bB/marketplace_settings/main", "marketplace_businesses/bB"};
  // All three documents are rewritten together because the verdict on the settings and the card
  // also depends on the status held by the business.
  const auto reset = [&](const QString& status, bool visible) {
    put("businesses/bB", {{"ownerUid", kOwner}, {"businessName", "B"}, {"approvalStatus", status},
                          {"marketplaceVisible", visible}});
    put("businesses/bB/marketplace_settings/main", {{"ownerUid", kOwner}, {"approvalStatus", status},
                                                     {"marketplaceVisible", visible}});
    put("marketplace_businesses/bB", {{"ownerUid", kOwner}, {"approvalStatus", status},
                                      {"marketplaceVisible", visible}});
  };
  const auto write = [&](const QString& path, ValueMap data) {
    return errorCodeOf([&] { await(owner->doc(path).set(std::move(data), SetOptions::mergeAll())); });
  };
  struct Case {
    const char* stored;
    bool storedVisible;
    ValueMap change;
    bool allowed;
  };
  // With the business and its copies in step, the only status change open to an owner is from
  // not_requested or rejected to pending. Turning visibility on needs a stored approval, while
  // approvedAt and rejectionReason are closed even when the status stays put. Repeating the stored
  // values beside an ordinary field, as in the last case, is no change and passes.
  const std::vector<Case> cases{
      {"not_requested", false, {{"approvalStatus", "pending"}}, true},
      {"rejected", false, {{"approvalStatus", "pending"}}, true},
      {"not_requested", false, {{"approvalStatus", "approved"}}, false},
      {"pending", false, {{"approvalStatus", "approved"}}, false},
      {"pending", false, {{"approvalStatus", "rejected"}}, false},
      {"approved", true, {{"approvalStatus", "not_requested"}}, false},
      {"pending", false, {{"approvedAt", Timestamp{1'767'225'600, 0}}}, false},
      {"rejected", false, {{"rejectionReason", ""}}, false},
      {"pending", false, {{"marketplaceVisible", true}}, false},
      {"approved", false, {{"marketplaceVisible", true}}, true},
      {"approved", true, {{"marketplaceVisible", false}}, true},
      {"pending", false, {{"approvalStatus", "pending"}, {"marketplaceVisible", false}, {"businessName", "B2"}}, true},
  };
  for (const Case& c : cases) {
    for (const QString& path : paths) {
      // Needed before each path, not just each case: an allowed write to the business would
      // otherwise change the state in which its settings and card are judged.
      reset(c.stored, c.storedVisible);
      const QString code = write(path, c.change);
      EXPECT_EQ(code.isEmpty(), c.allowed) << path.toStdString() << " from " << c.stored << ": " << code.toStdString();
    }
  }
  // The settings and card may take over the status the business has, so a
  // stale "pending" copy follows an approval given outside.
  reset("pending", false);
  // Approves only the business; the settings and the card still hold the "pending" that reset gave
  // them.
  put("businesses/bB", {{"ownerUid", kOwner}, {"approvalStatus", "approved"}});
  EXPECT_TRUE(write("businesses/bB/marketplace_settings/main", {{"approvalStatus", "approved"}}).isEmpty());
  // Status and visibility arrive in one write, so visibility is accepted although the stored card
  // is still pending.
  EXPECT_TRUE(write("marketplace_businesses/bB", {{"approvalStatus", "approved"}, {"marketplaceVisible", true}}).isEmpty());
  // A new business starts unapproved.
  EXPECT_EQ(errorCodeOf([&] {
              // This refusal leaves bN missing, so the next write is judged as a creation too.
              await(owner->doc("businesses/bN").set({{"ownerUid", kOwner}, {"approvalStatus", "approved"}}));
            }),
            ErrorCode::PermissionDenied);
  EXPECT_TRUE(errorCodeOf([&] {
                await(owner->doc("businesses/bN").set({{"ownerUid", kOwner}, {"approvalStatus", "not_requested"}}));
              }).isEmpty());
}

TEST_F(AccessJudgingTest, AGroupRuleJudgesACollectionGroupQueryByTheFieldItFixes) {
  // The retailer's view of every order placed for its business, wherever the
  // order is filed.
  AccessRules rules = AccessRules::baseline();
  // Grants an order to the owner of the business named as its retailer, looked up by a second
  // read. A query that fixes no retailer gives no string to look up and ends in refusal, as does a
  // retailer whose business does not exist.
  rules.allowRead("**/orders/{orderId}", [](const AccessRequest& r, const RuleParams&) {
    const Value& retailer = r.resource ? r.resource->value("retailerBusinessId") : Value();
    if (!retailer.isString() || !r.getDocument) return false;
    const auto business = r.getDocument("businesses/" + retailer.toString());
    return business && business->value(AccessRules::kOwnerField).toString() == r.uid;
  });
  // Filed at a deeper level and under a business that is never seeded; the rule looks at the
  // retailer's business, not at the one the order is filed under.
  put("businesses/bW/incoming/x/orders/o2", {{"retailerBusinessId", "bB"}, {"isDeleted", false}});
  put("businesses/bW/orders/o3", {{"retailerBusinessId", "bA"}, {"isDeleted", false}});
  auto owner = as(kOwner, rules);
  auto other = as(kOther, rules);

  const auto group = [](DocumentStore& s, const char* retailer) {
    return s.collectionGroup("orders").where("retailerBusinessId", "==", retailer).where("isDeleted", "==", false);
  };
  QStringList paths;
  for (const auto& d : await(group(*owner, "bB").get()).docs) paths << d.path;
  // With no ordering asked for, the group comes back by full path, so bB sorts before bW.
  EXPECT_EQ(paths, QStringList({"businesses/bB/orders/o1", "businesses/bW/incoming/x/orders/o2"}));
  EXPECT_EQ(await(group(*other, "bA").count()), 1);
  EXPECT_EQ(errorCodeOf([&] { await(group(*other, "bB").get()); }), ErrorCode::PermissionDenied);
  // No business has this id, so the lookup yields nothing and the query is refused instead of
  // answered as empty.
  EXPECT_EQ(errorCodeOf([&] { await(group(*other, "nobody").get()); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(errorCodeOf([&] { await(other->collectionGroup("orders").get()); }), ErrorCode::PermissionDenied);
}

TEST(AccessRulePatterns, RecursiveWildcardsMatchAnyDepthAndCapture) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
    const char* param;  // name=value expected when matching
  } cases[] = {
      {"**/orders/{orderId}", "orders/o1", true, "orderId=o1"},
      {"**/orders/{orderId}", "businesses/b1/orders/o1", true, "orderId=o1"},
      {"{prefix=**}/orders/{orderId}", "a/b/c/d/orders/o1", true, "prefix=a/b/c/d"},
      {"**/orders/{orderId}", "businesses/b1/orders", false, ""},
      {"users/{uid}/**", "users/u1", false, ""},
      {"users/{uid}/**", "users/u1/a/b", true, "uid=u1"},
      {"users/{uid}", "users/u1/a/b", false, ""},
  };
  for (const Case& c : cases) {
    std::optional<RuleParams> seen;
    // A new, empty rule set for each case, so only the pattern under test can grant the read.
    AccessRules rules;
    // Returns true whenever it is reached, so the verdict equals whether the pattern matched, and
    // the captured parameters are kept for the check below.
    rules.allow(QString::fromLatin1(c.pattern), [&](const AccessRequest&, const RuleParams& p) {
      seen = p;
      return true;
    });
    const bool allowed = rules.allows(AccessRequest::forDocument(AccessOp::Get, QString::fromLatin1(c.path)));
    EXPECT_EQ(allowed, c.matches) << c.pattern << " " << c.path;
    // The captures exist only after a match, so the optional may be read only when the request was
    // allowed.
    if (allowed && *c.param) {
      const QStringList kv = QString::fromLatin1(c.param).split('=');
      EXPECT_EQ(seen->value(kv[0]), kv[1]) << c.pattern << " " << c.path;
    }
  }
}

}  // namespace
}  // namespace zk::backend
