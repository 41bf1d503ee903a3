// A wholesaler's coupons through the real store with the rules on: the
// store's codes, reuse and updates, the controller's save path and the
// list's filters.
#include <gtest/gtest.h>

#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "features/marketplace/presentation/providers/coupon_management_controller.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

// A day is taken as exactly 24 hours, and a negative count goes back in time. The sum is done in
// 64 bits, since 30 days are already 2,592,000,000,000 microseconds.
DateTime plusDays(const DateTime& t, int days) { return t.addMicroseconds(std::int64_t(days) * 86'400'000'000LL); }

// A flat coupon that passes the rules when its code does. The expiry is counted from the running
// clock, because the store and the controller are not handed a time by these tests. Tests that
// pass their own "now" overwrite it. The minimum order of 500 is above the default value of 50, so
// there is no warning by default.
MarketplaceCoupon couponDraft(const QString& code, double value = 50) {
  MarketplaceCoupon c;
  c.code = code;
  c.title = "Summer offer";
  c.discountType = "flat";
  c.discountValue = value;
  c.minimumOrderAmount = 500;
  c.expiresAt = plusDays(DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true), 30);
  return c;
}

// Coupons are written through the wholesaler's app, with the rules applied to that user, and then
// read back as raw documents from the admin side. This shows what was really stored and not what
// the repository makes of it.
class MarketplaceCouponsTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceCouponRepository> coupons() {
    return wholesalerApp->read(marketplaceCouponRepositoryProvider);
  }
  std::shared_ptr<CouponManagementController> controller() {
    return wholesalerApp->read(couponManagementControllerProvider);
  }
  // The document id is the normalised code, so this path with a code added leads straight to the
  // coupon.
  const QString path = "businesses/w1/marketplace_coupons/";
};

TEST_F(MarketplaceCouponsTest, TheStoreNormalisesReusesAndKeepsWhatAnUpdateMayNotChange) {
  // The spaces are removed, also the inner one, and the letters are raised: " summer 10 " becomes
  // SUMMER10, both as the code and as the document id. Two spellings of one code therefore meet in
  // one document.
  runTask(coupons()->createCoupon("w1", couponDraft(" summer 10 ")));
  ValueMap stored = adminGet(path + "SUMMER10");
  EXPECT_EQ(stored.value("couponId").toString(), "SUMMER10");
  EXPECT_EQ(stored.value("code").toString(), "SUMMER10");
  EXPECT_EQ(stored.value("createdBy").toString(), "uw");
  EXPECT_EQ(codeOf([&] { runTask(coupons()->createCoupon("w1", couponDraft("SUMMER10"))); }), "duplicate-coupon-code");

  // An update keeps the stored code, use count, creation time and creator.
  stored.insert("usedCount", 3);
  // A count of 3 is planted so that the update has something to lose; the draft below carries its
  // own default count.
  adminSet(path + "SUMMER10", stored);
  MarketplaceCoupon edit = couponDraft("OTHER");
  // The id decides which document is updated. The different code and creator in the draft must
  // both be ignored.
  edit.couponId = "SUMMER10";
  edit.title = "Monsoon offer";
  edit.createdBy = "someone";
  runTask(coupons()->updateCoupon("w1", edit));
  ValueMap updated = adminGet(path + "SUMMER10");
  EXPECT_EQ(updated.value("code").toString(), "SUMMER10");
  EXPECT_EQ(updated.value("title").toString(), "Monsoon offer");
  EXPECT_EQ(updated.value("usedCount").toInt(), 3);
  EXPECT_EQ(updated.value("createdAt"), stored.value("createdAt"));
  EXPECT_EQ(updated.value("createdBy").toString(), "uw");
  // A changed code must not create a second document, since the code is also the document's id.
  EXPECT_FALSE(adminExists(path + "OTHER"));

  EXPECT_FALSE(runTask(coupons()->isCouponCodeAvailable("w1", "summer10", std::nullopt)));
  // The last argument names the coupon being edited. Its own code then counts as free; without it
  // the same code is taken. Both calls use small letters, so the lookup normalises too.
  EXPECT_TRUE(runTask(coupons()->isCouponCodeAvailable("w1", "summer10", QString("SUMMER10"))));
  // A blank code is an error and not simply "unavailable", so the caller receives a message it can
  // show.
  EXPECT_EQ(messageOf([&] { runTask(coupons()->isCouponCodeAvailable("w1", "  ", std::nullopt)); }),
            "Enter a valid coupon code.");

  // Soft delete: gone from reads and the code free again; a new coupon
  // replaces the old one but keeps counting its uses.
  runTask(coupons()->softDeleteCoupon("w1", "SUMMER10"));
  EXPECT_FALSE(runTask(coupons()->getCouponById("w1", "SUMMER10")).has_value());
  EXPECT_EQ(codeOf([&] { runTask(coupons()->updateCoupon("w1", edit)); }), "coupon-not-found");
  runTask(coupons()->createCoupon("w1", couponDraft("SUMMER10", 80)));
  const ValueMap reused = adminGet(path + "SUMMER10");
  // The new coupon lands in the same document, because the code is the id. The count of 3 survives
  // while the value changes to 80 and the deleted mark goes away.
  EXPECT_EQ(reused.value("usedCount").toInt(), 3);
  EXPECT_EQ(reused.value("discountValue").toDouble(), 80);
  EXPECT_FALSE(reused.value("isDeleted").toBool());

  // Toggle and delete never create a document, and refuse a deleted one.
  EXPECT_EQ(codeOf([&] { runTask(coupons()->toggleCouponActive("w1", "NOPE1", true)); }), "coupon-not-found");
  // A plain write of the changed fields would leave a partial document under this id, so its
  // absence is checked as well as the error.
  EXPECT_FALSE(adminExists(path + "NOPE1"));
  EXPECT_EQ(codeOf([&] { runTask(coupons()->softDeleteCoupon("w1", "NOPE1")); }), "coupon-not-found");
  // The coupon is deleted a second time so that the toggle meets a document that exists but is
  // marked deleted. The answer is the same as for one that was never there.
  runTask(coupons()->softDeleteCoupon("w1", "SUMMER10"));
  EXPECT_EQ(codeOf([&] { runTask(coupons()->toggleCouponActive("w1", "SUMMER10", true)); }), "coupon-not-found");

  // Saved deleted and active: stored inactive. A negative value fails.
  MarketplaceCoupon deleted = couponDraft("GONE1");
  deleted.isDeleted = true;
  runTask(coupons()->createCoupon("w1", deleted));
  EXPECT_FALSE(adminGet(path + "GONE1").value("isActive").toBool());
  // The repository is called directly here, without the form check in front of it, so the value
  // rule has to hold in the store's own path as well.
  EXPECT_EQ(messageOf([&] { runTask(coupons()->createCoupon("w1", couponDraft("NEG1", -5))); }),
            "Discount value must be greater than 0.");
  EXPECT_FALSE(adminExists(path + "NEG1"));
}

TEST_F(MarketplaceCouponsTest, GuardsComeBeforeTheStore) {
  // w2 is not this user's business and is refused as the wrong context, while an empty id is
  // reported as a missing one. The two codes differ, so a caller can tell them apart.
  EXPECT_EQ(codeOf([&] { runTask(coupons()->createCoupon("w2", couponDraft("A1B"))); }), "invalid-business-context");
  EXPECT_EQ(codeOf([&] { runTask(coupons()->getCouponById("", "A1B")); }), "missing-business-context");
  wholesalerApp->setOnline(false);
  EXPECT_EQ(messageOf([&] { runTask(coupons()->createCoupon("w1", couponDraft("A1B"))); }), "Go online to manage coupons.");
  // The connection is restored before the next guard is tried on the retailer's app.
  wholesalerApp->setOnline(true);
  auto retailerCoupons = retailerApp->read(marketplaceCouponRepositoryProvider);
  // r1 is the retailer's own business, so the context is right. What is refused is its kind:
  // coupons belong to wholesalers.
  EXPECT_EQ(codeOf([&] { runTask(retailerCoupons->createCoupon("r1", couponDraft("A1B"))); }), "not-wholesaler");
}

TEST_F(MarketplaceCouponsTest, TheLiveListSkipsWhatItCannotRead) {
  // BBB is created before AAA and the list is expected the other way round, so it does not simply
  // repeat the order of creation.
  runTask(coupons()->createCoupon("w1", couponDraft("BBB")));
  runTask(coupons()->createCoupon("w1", couponDraft("AAA")));
  // The admin side writes what the repository would not. One unreadable coupon must be left out
  // without taking the readable ones with it.
  adminSet(path + "BROKEN", {{"code", "BROKEN"}});  // no createdAt
  auto list = wholesalerApp->read(marketplaceCouponsProvider("w1"));
  // The list is live and has no value until its first answer arrives, so the test waits before
  // reading it.
  ASSERT_TRUE(test::waitUntil([&] { return list->state().hasValue(); }));
  QStringList codes;
  for (const MarketplaceCoupon& c : list->state().value()) codes << c.code;
  EXPECT_EQ(codes, QStringList({"AAA", "BBB"}));
}

TEST_F(MarketplaceCouponsTest, TheControllerSavesThroughTheAvailabilityCheckAndTheRules) {
  auto c = controller();
  // The last argument tells an edit (true) from a new coupon (false). The draft's code is stored
  // as NEW50.
  EXPECT_TRUE(runTask(c->saveCoupon("w1", couponDraft(" new 50 "), false)));
  EXPECT_EQ(c->state().successMessage.value_or(""), "Coupon created.");
  EXPECT_TRUE(adminExists(path + "NEW50"));

  EXPECT_FALSE(runTask(c->saveCoupon("w1", couponDraft("NEW50"), false)));
  EXPECT_EQ(c->state().validationErrors.message("code").value_or(""), "Coupon code already exists.");
  // The same failure is kept twice: under its field for the form, and as the general message of
  // the refused save.
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Coupon code already exists.");

  MarketplaceCoupon longTitle = couponDraft("TITLE1");
  longTitle.title = QString(61, 't');
  EXPECT_FALSE(runTask(c->saveCoupon("w1", longTitle, false)));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Coupon title must be 60 characters or less.");

  MarketplaceCoupon percent = couponDraft("PCT10", 10);
  percent.discountType = "percentage";
  EXPECT_TRUE(runTask(c->saveCoupon("w1", percent, false)));
  // The save succeeds and the warning stays in the state, so the advice can still be shown
  // afterwards.
  EXPECT_EQ(c->state().validationWarnings.message("maxDiscountAmount").value_or(""),
            "Percentage coupon without max discount can give high discount.");

  // Editing keeps its own code; another live coupon's code is refused.
  MarketplaceCoupon edit = couponDraft("NEW50");
  // The id makes the availability check skip this coupon. Without it NEW50 would clash with
  // itself.
  edit.couponId = "NEW50";
  EXPECT_TRUE(runTask(c->saveCoupon("w1", edit, true)));
  EXPECT_EQ(c->state().successMessage.value_or(""), "Coupon updated.");
  // PCT10 was saved above and is live, so the edit is refused although its id is still NEW50.
  edit.code = "PCT10";
  EXPECT_FALSE(runTask(c->saveCoupon("w1", edit, true)));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Coupon code already exists.");

  // An empty code ends at the store's gate.
  EXPECT_FALSE(runTask(c->saveCoupon("w1", couponDraft("  "), false)));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Enter a valid coupon code.");
  // The message comes from the availability lookup, which runs before the form check; the form
  // would have said that the code is required. No field is marked, and the error left by the
  // previous save is gone.
  EXPECT_TRUE(c->state().validationErrors.empty());

  runTask(c->toggleCouponActive("w1", "NEW50", false));
  EXPECT_EQ(c->state().successMessage.value_or(""), "Coupon disabled.");
  // This sets the controller's own offline flag; the app itself stays online. The refusal
  // therefore comes from the controller.
  c->setOffline(true);
  runTask(c->toggleCouponActive("w1", "NEW50", true));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Go online to manage coupons.");
  // The refused call sets the error and leaves the earlier success message in place. Reading the
  // success message alone would not tell whether the last action worked.
  EXPECT_EQ(c->state().successMessage.value_or(""), "Coupon disabled.");
  EXPECT_FALSE(runTask(c->saveCoupon("w1", couponDraft("OFF1"), false)));
  c->setOffline(false);
  runTask(c->softDeleteCoupon("w1", "NEW50"));
  EXPECT_EQ(c->state().successMessage.value_or(""), "Coupon deleted.");
  // The busy flag has to be cleared when the deletion is over.
  EXPECT_FALSE(c->state().isDeleting);
}

TEST(MarketplaceCouponList, FiltersAndSearch) {
  const DateTime now = DateTime::utc(2026, 3, 10, 12);
  const auto make = [&](const char* code, const char* title, int startDays, int expiryDays, bool active,
                        std::int64_t limit = 0, std::int64_t used = 0) {
    MarketplaceCoupon c = couponDraft(code);
    c.title = title;
    // 0 means that the coupon has no start date, not that it starts now.
    if (startDays) c.startAt = plusDays(now, startDays);
    c.expiresAt = plusDays(now, expiryDays);
    c.isActive = active;
    c.usageLimit = limit;
    c.usedCount = used;
    return c;
  };
  // Each row is there for one distinction: PRESALE has not started, FULL has used its single use,
  // OFF1 is switched off but not expired, and OLD1 is both expired and switched off.
  const std::vector<MarketplaceCoupon> all{
      make("SALE10", "Ten off", 0, 5, true),           make("PRESALE", "Early", 2, 9, true),
      make("FULL", "Festive Sale", 0, 5, true, 1, 1),  make("OFF1", "Off", 0, 5, false),
      make("OLD1", "Old", 0, -1, false),
  };
  // Filtering and searching work on the list they are given, so the controller gets no repository
  // here. Calls that save or delete would need one.
  CouponManagementController c(nullptr);
  const auto shown = [&] {
    QStringList codes;
    for (const MarketplaceCoupon& m : c.visibleCoupons(all, now)) codes << m.code;
    return codes;
  };
  c.setFilter("active");
  // "active" means switched on and not expired. A coupon that starts in two days and one that is
  // used up are still listed.
  EXPECT_EQ(shown(), QStringList({"SALE10", "PRESALE", "FULL"}));
  c.setFilter("expired");
  EXPECT_EQ(shown(), QStringList({"OLD1"}));
  c.setFilter("disabled");
  // OLD1 is switched off too but is missing here: expiry is decided first, so a coupon is not
  // listed under both names.
  EXPECT_EQ(shown(), QStringList({"OFF1"}));
  c.setFilter("deleted");
  // An unknown filter name is ignored and the last valid one stays.
  EXPECT_EQ(c.state().filter, "disabled");
  c.setFilter("all");
  c.setSearchQuery("  sale ");
  EXPECT_EQ(c.state().searchQuery, "  sale ");
  // The query is kept as typed but trimmed for matching. SALE10 and PRESALE match by code and FULL
  // by its title, "Festive Sale". The order of the given list is kept.
  EXPECT_EQ(shown(), QStringList({"SALE10", "PRESALE", "FULL"}));
  c.setSearchQuery(QString(101, 'x'));
  EXPECT_EQ(c.state().errorMessage.value_or(""), "Search query cannot exceed 100 characters.");
  // A query of 101 characters is refused and the previous one stays, so the list does not change
  // under the error message.
  EXPECT_EQ(c.state().searchQuery, "  sale ");
}

TEST(MarketplaceCouponForm, RulesInOrder) {
  const DateTime now = DateTime::utc(2026, 3, 10);
  MarketplaceCoupon c = couponDraft("AB");
  c.expiresAt = plusDays(now, -1);
  // Three fields are broken together, and each must report its own error independently of the
  // others.
  c.usageLimit = 100000;
  CouponValidationResult r = CouponValidationService().validateCouponForm(true, c, now);
  EXPECT_EQ(r.errors.get("code").value_or(""), "Coupon code must be at least 3 characters.");
  EXPECT_EQ(r.errors.get("expiresAt").value_or(""), "Expiry date must be in the future.");
  EXPECT_EQ(r.errors.get("usageLimit").value_or(""), "Usage limit must be between 1 and 99999.");
  // A new draft drops the faults set above, so the next results come from the dates and the amount
  // alone.
  c = couponDraft("FLAT1", 600);
  c.expiresAt = plusDays(now, 3);
  // The expiry in 3 days is in the future but before the start in 4 days, so the second expiry
  // rule answers.
  c.startAt = plusDays(now, 4);
  r = CouponValidationService().validateCouponForm(true, c, now);
  EXPECT_EQ(r.errors.get("expiresAt").value_or(""), "Expiry date must be after the start date.");
  // 600 off a minimum order of 500 gives the warning even though the dates fail, so warnings are
  // worked out for refused coupons too.
  EXPECT_EQ(r.warnings.get("minimumOrderAmount").value_or(""), "Minimum order is lower than the flat discount.");
  // 101 is the first whole percentage over the range.
  c = couponDraft("PCT1", 101);
  c.discountType = "percentage";
  c.expiresAt = plusDays(now, 3);
  r = CouponValidationService().validateCouponForm(true, c, now);
  EXPECT_EQ(r.errors.get("discountValue").value_or(""), "Discount percentage must be between 0 and 100.");
}

}  // namespace
}  // namespace zk
