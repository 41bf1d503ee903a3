/*
 * Manages one wholesaler's coupons, stored under the business with the normalised code as document
 * id, so a code can belong to one document only. The public coupon operations first read the
 * business and require that the user owns it and that it is a wholesaler. Writes then run in a
 * transaction that reads the coupon again, so they decide on its current state. Deleting only
 * marks a document: the reads treat it as missing, and createCoupon may take its place while
 * keeping its use count.
 */
#include "features/marketplace/data/services/marketplace_coupon_firestore_service.h"

#include <QDebug>

#include <algorithm>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/errors/error_handler.h"
#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "platform/async/clock.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Callers take the time once per operation and pass it on, so the stamps of one save agree.
DateTime couponStoreNow() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

// Only a real boolean true counts as deleted. A missing field or the text "true" leaves the coupon
// live.
bool couponDocDeleted(const backend::DocumentSnapshot& doc) {
  const Value& deleted = doc.data.value(QStringLiteral("isDeleted"));
  return deleted.isBool() && deleted.toBool();
}

// The use count a stored coupon document holds (0 when it holds none).
std::int64_t storedUsedCount(const backend::DocumentSnapshot& doc) {
  const Value& count = doc.data.value(QStringLiteral("usedCount"));
  // Accepts a count stored as a whole or a floating number: 2.9 becomes 2, and -4 becomes 0.
  if (count.isInt()) return std::max<std::int64_t>(count.toInt(), 0);
  if (count.isDouble()) return std::max<std::int64_t>(static_cast<std::int64_t>(count.toDouble()), 0);
  return 0;
}

// Marked noreturn so the compiler knows that code after a call runs only for a coupon that exists.
[[noreturn]] void throwCouponNotFound() {
  throw AppException(QStringLiteral("Coupon was not found."), QStringLiteral("coupon-not-found"));
}

}  // namespace

MarketplaceCouponFirestoreService::MarketplaceCouponFirestoreService(std::shared_ptr<backend::DocumentStore> store,
                                                                     QString businessId, QString userId)
    : store_(std::move(store)), businessId_(std::move(businessId)), userId_(std::move(userId)) {}

backend::CollectionReference MarketplaceCouponFirestoreService::couponsRef() const {
  return store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/marketplace_coupons"));
}

// Every document id in this class is built through here, so a bad code throws before a path is
// formed. The empty case is tested first to give its own error.
QString MarketplaceCouponFirestoreService::normalizeCode(const QString& code) {
  const QString normalized = normalizeMarketplaceCouponCode(code);
  if (normalized.isEmpty())
    throw AppException(QStringLiteral("Enter a valid coupon code."), QStringLiteral("invalid-coupon-code"));
  // The code becomes a document id: nothing but letters, digits and "_".
  return MarketplaceCouponLimits::requireValidCode(normalized);
}

MarketplaceCoupon MarketplaceCouponFirestoreService::couponFromDoc(const backend::DocumentSnapshot& doc) const {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("couponId"), doc.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  return MarketplaceCoupon::fromJson(data);
}

// The first failed check decides the error: someone who isn't the owner of a retailer business
// gets permission-denied, not not-wholesaler.
BusinessProfile MarketplaceCouponFirestoreService::checkManager(const backend::DocumentSnapshot& doc) const {
  if (!doc.exists)
    throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  const BusinessProfile profile = BusinessProfile::fromJson(data);
  if (profile.ownerUid != userId_)
    throw AppException(QStringLiteral("Only the business owner can manage marketplace coupons."),
                       QStringLiteral("permission-denied"));
  if (profile.businessType != QLatin1String("wholesaler"))
    throw AppException(QStringLiteral("Marketplace coupon management is available for wholesalers only."),
                       QStringLiteral("not-wholesaler"));
  return profile;
}

QCoro::Task<BusinessProfile> MarketplaceCouponFirestoreService::ensureCanManageCoupons() {
  const backend::DocumentSnapshot doc = co_await store_->doc(QStringLiteral("businesses/") + businessId_).get();
  co_return checkManager(doc);
}

// Brings a coupon into the form that is stored: id and code are set to the same normalised value,
// the business is this service's, and texts are trimmed. A blank creator becomes the business
// owner. An invalid code throws before anything else is done.
MarketplaceCoupon MarketplaceCouponFirestoreService::normalizeCoupon(const MarketplaceCoupon& coupon,
                                                                    const BusinessProfile& profile,
                                                                    const DateTime& now, bool preserveCreatedAt) const {
  const QString code = normalizeCode(coupon.code);
  MarketplaceCoupon c = coupon;
  c.couponId = code;
  c.businessId = businessId_;
  c.code = code;
  c.title = coupon.title.trimmed();
  c.description = coupon.description.trimmed();
  c.createdAt = preserveCreatedAt ? coupon.createdAt : now;
  c.updatedAt = now;
  c.createdBy = coupon.createdBy.trimmed().isEmpty() ? profile.ownerUid : coupon.createdBy.trimmed();
  return c.normalizedForSave(businessId_, now, profile.ownerUid);
}

// Takes the coupon after normalisation, so the rules are checked against what will be stored. Only
// the first error is passed on.
void MarketplaceCouponFirestoreService::validateCouponForSave(const MarketplaceCoupon& coupon) {
  const CouponValidationResult check = CouponValidationService().validateCouponForm(true, coupon);
  if (!check.isValid()) throw AppException(*check.errors.first(), QStringLiteral("validation-failed"));
}

// Returns the Subscription at once while the access check is still running. The real listener is
// registered later, into a slot shared with the Subscription.
Subscription MarketplaceCouponFirestoreService::watchCoupons(MarketplaceCouponStreamHandlers handlers) const {
  auto sink = std::make_shared<MarketplaceCouponStreamHandlers>(std::move(handlers));
  // Shared by the coroutine, both listener callbacks and the Subscription; once false, nothing
  // more is delivered.
  auto alive = std::make_shared<bool>(true);
  auto registration = std::make_shared<backend::ListenerRegistration>();
  // A copy, so the stream doesn't depend on this object's lifetime. The coroutine below gets all
  // it needs as parameters because they are kept in its frame, while captures would vanish with
  // the temporary lambda.
  const MarketplaceCouponFirestoreService self = *this;
  // The access check first; its failure is the stream's error.
  [](MarketplaceCouponFirestoreService service, std::shared_ptr<MarketplaceCouponStreamHandlers> out,
     std::shared_ptr<bool> live, std::shared_ptr<backend::ListenerRegistration> slot) -> QCoro::Task<> {
    // The failure is kept instead of being reported inside the handler, so the cancel test below
    // covers both outcomes.
    std::exception_ptr refused;
    try {
      (void)co_await service.ensureCanManageCoupons();
    } catch (...) {
      refused = std::current_exception();
    }
    // The subscriber may have cancelled during the check. Without this test a listener would be
    // registered after remove() had already run, and nothing would stop it.
    if (!*live) co_return;
    if (refused) {
      if (out->onError) out->onError(refused);
      co_return;
    }
    const backend::Query ordered = service.couponsRef().orderBy("code");
    *slot = ordered.onSnapshot(
        [service, out, live](const backend::QuerySnapshot& snapshot) {
          if (!*live) return;
          std::vector<MarketplaceCoupon> coupons;
          for (const backend::DocumentSnapshot& doc : snapshot.docs) {
            if (couponDocDeleted(doc)) continue;
            // Parsing is guarded per document: one unreadable coupon is logged and left out, and
            // the rest of the list still arrives.
            try {
              coupons.push_back(service.couponFromDoc(doc));
            } catch (...) {
              qDebug().noquote() << "Skipped unreadable coupon" << doc.id << ":"
                                 << ErrorHandler::handle(std::current_exception()).message;
            }
          }
          // Called for an empty result too, so the receiver can tell "no coupons" from "still
          // loading".
          if (out->onData) out->onData(coupons);
        },
        [out, live](const BackendException& error) {
          // Wrapped as an exception_ptr, so store errors reach onError in the same form as a
          // refused access check.
          if (*live && out->onError) out->onError(std::make_exception_ptr(error));
        });
  }(self, sink, alive, registration);
  return Subscription([alive, registration] {
    *alive = false;
    registration->remove();
  });
}

// A missing or deleted coupon gives none, but an id that isn't a valid code throws.
QCoro::Task<std::optional<MarketplaceCoupon>> MarketplaceCouponFirestoreService::getCouponById(QString couponId) {
  (void)co_await ensureCanManageCoupons();
  const backend::DocumentSnapshot doc = co_await couponsRef().doc(normalizeCode(couponId)).get();
  if (!doc.exists || couponDocDeleted(doc)) co_return std::nullopt;
  co_return couponFromDoc(doc);
}

// A hint for the form, not a reservation: another coupon may take the code afterwards, which is
// why createCoupon tests again inside its transaction.
QCoro::Task<bool> MarketplaceCouponFirestoreService::isCouponCodeAvailable(QString code,
                                                                          std::optional<QString> currentCouponId) {
  (void)co_await ensureCanManageCoupons();
  const QString key = normalizeCode(code);
  const backend::DocumentSnapshot doc = co_await couponsRef().doc(key).get();
  if (!doc.exists || couponDocDeleted(doc)) co_return true;
  if (!currentCouponId) co_return false;
  // A coupon being edited doesn't block its own code. If the live document is the one named by
  // currentCouponId, the code is available; for any other id it is taken.
  co_return couponFromDoc(doc).couponId == normalizeCode(*currentCouponId);
}

QCoro::Task<void> MarketplaceCouponFirestoreService::createCoupon(MarketplaceCoupon coupon) {
  const BusinessProfile profile = co_await ensureCanManageCoupons();
  const DateTime now = couponStoreNow();
  // Normalised and validated before the transaction starts, so a faulty form fails without opening
  // one.
  const MarketplaceCoupon normalized = normalizeCoupon(coupon, profile, now, false);
  validateCouponForSave(normalized);
  const backend::DocumentReference ref = couponsRef().doc(normalized.couponId);
  // The lambda is a coroutine and reads its captures through the closure object, so it is held in
  // a named local that lives until runTransaction has been awaited.
  auto body = [ref, normalized](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot existing = co_await tx.get(ref);
    if (existing.exists && !couponDocDeleted(existing))
      throw AppException(QStringLiteral("Coupon code already exists."), QStringLiteral("duplicate-coupon-code"));
    // The captured coupon is const, hence the copy. With 7 uses on the deleted document and 0 on
    // the new coupon, 7 is saved.
    MarketplaceCoupon created = normalized;
    // A deleted coupon's uses stay counted under its code (their usage
    // records stay too), so bringing the code back never gives its usage
    // limit a fresh start.
    if (existing.exists) created.usedCount = std::max<std::int64_t>(storedUsedCount(existing), created.usedCount);
    tx.set(ref, created.toJson());
    co_return true;
  };
  co_await store_->runTransaction(body);
}

// Replaces the editable fields of a live coupon; a missing or deleted one is refused rather than
// created.
QCoro::Task<void> MarketplaceCouponFirestoreService::updateCoupon(MarketplaceCoupon coupon) {
  const BusinessProfile profile = co_await ensureCanManageCoupons();
  const DateTime now = couponStoreNow();
  const QString id = normalizeCode(coupon.couponId);
  const backend::DocumentReference ref = couponsRef().doc(id);
  // Captures `this` for couponFromDoc and normalizeCoupon, so the service has to stay alive until
  // the returned task has finished.
  auto body = [this, ref, coupon, profile, now](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot existing = co_await tx.get(ref);
    if (!existing.exists || couponDocDeleted(existing)) throwCouponNotFound();
    const MarketplaceCoupon stored = couponFromDoc(existing);
    MarketplaceCoupon merged = coupon;
    // Identity, use count and creation data come from the document just read, not from the form.
    // If the form was opened at 4 uses and the document now has 6, 6 is kept; a changed code in
    // the form is ignored.
    merged.couponId = stored.couponId;
    merged.code = stored.code;
    merged.usedCount = stored.usedCount;
    merged.createdAt = stored.createdAt;
    merged.createdBy = stored.createdBy;
    const MarketplaceCoupon normalized = normalizeCoupon(merged, profile, now);
    // Validation has to wait until here, because the values checked include those merged from the
    // stored document.
    validateCouponForSave(normalized);
    tx.set(ref, normalized.toJson());
    co_return true;
  };
  co_await store_->runTransaction(body);
}

// Shared by switching and deleting: both change a few fields of a coupon that must still be live.
QCoro::Task<void> MarketplaceCouponFirestoreService::changeLiveCoupon(QString couponId, ValueMap keys) {
  (void)co_await ensureCanManageCoupons();
  const backend::DocumentReference ref = couponsRef().doc(normalizeCode(couponId));
  auto body = [ref, keys](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot existing = co_await tx.get(ref);
    if (!existing.exists || couponDocDeleted(existing)) throwCouponNotFound();
    // Merging writes just the given keys; a plain set would drop the title, limits and use count.
    tx.set(ref, keys, backend::SetOptions::mergeAll());
    co_return true;
  };
  co_await store_->runTransaction(body);
}

// Can't revive a deleted coupon, since changeLiveCoupon refuses it as not found.
QCoro::Task<void> MarketplaceCouponFirestoreService::toggleCouponActive(QString couponId, bool isActive) {
  const Timestamp now = couponStoreNow().toTimestamp();
  ValueMap keys{{QStringLiteral("isActive"), isActive}, {QStringLiteral("updatedAt"), now}};
  co_await changeLiveCoupon(std::move(couponId), std::move(keys));
}

// The document stays in place, so createCoupon can later read its use count. Deleting a second
// time throws coupon-not-found.
QCoro::Task<void> MarketplaceCouponFirestoreService::softDeleteCoupon(QString couponId) {
  const Timestamp now = couponStoreNow().toTimestamp();
  ValueMap keys{{QStringLiteral("isActive"), false},
                {QStringLiteral("isDeleted"), true},
                {QStringLiteral("updatedAt"), now}};
  co_await changeLiveCoupon(std::move(couponId), std::move(keys));
}

}  // namespace zk
