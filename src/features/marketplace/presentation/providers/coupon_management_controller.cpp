/*
 * Runs the coupon screen's actions against the repository and reports their outcome through one
 * observable state. Saving has its own path, because the code and the form are checked before the
 * write; enabling, disabling and deleting share runAction. After an await the code first confirms
 * through a QPointer that the controller still exists, then copies the state afresh, so a filter,
 * search or offline change made meanwhile is kept. The list itself is not held here:
 * visibleCoupons filters whatever the caller passes in.
 */
#include "features/marketplace/presentation/providers/coupon_management_controller.h"

#include <QPointer>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "features/marketplace/domain/services/coupon_validation_service.h"

namespace zk {

namespace {

const QString kCouponsOffline = QStringLiteral("Go online to manage coupons.");

MarketplaceFieldErrors couponFieldErrors(const CouponFieldMessages& messages) {
  MarketplaceFieldErrors out;
  for (const auto& [field, message] : messages.entries()) out.add(field, message);
  return out;
}

}  // namespace

CouponManagementController::CouponManagementController(std::shared_ptr<MarketplaceCouponRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<bool> CouponManagementController::saveCoupon(QString businessId, MarketplaceCoupon coupon, bool isEdit) {
  // A second call during a save returns false without touching the messages, since this test comes
  // before the offline one.
  if (state().isSaving) co_return false;
  if (state().isOffline) {
    CouponManagementState next = state();
    next.errorMessage = kCouponsOffline;
    next.successMessage.reset();
    setState(std::move(next));
    co_return false;
  }
  {
    // The flag goes up before the first await, so a call arriving during the wait is turned away
    // above. Errors and warnings of the previous attempt go at the same time.
    CouponManagementState next = state();
    next.isSaving = true;
    next.errorMessage.reset();
    next.successMessage.reset();
    next.validationErrors = {};
    next.validationWarnings = {};
    setState(std::move(next));
  }
  // The controller may be destroyed while the coroutine waits. The local shared_ptr keeps the
  // repository alive until the write ends, and `self` tells afterwards whether the state may still
  // be touched.
  QPointer<CouponManagementController> self(this);
  auto repository = repository_;
  std::optional<QString> failure;
  std::optional<CouponValidationResult> check;
  try {
    // Normalised once and used for the availability check, the validation and the write, so the
    // code that was checked is the one stored.
    const QString code = normalizeMarketplaceCouponCode(coupon.code);
    const std::optional<QString> current = isEdit ? std::optional<QString>(coupon.couponId) : std::nullopt;
    const bool available = co_await repository->isCouponCodeAvailable(businessId, code, current);
    MarketplaceCoupon withCode = coupon;
    withCode.code = code;
    // `check` stays empty if the availability call throws. That is why `failure` has to be tested
    // before `check` is dereferenced further down.
    check = CouponValidationService().validateCouponForm(available, withCode);
    if (check->isValid()) {
      if (isEdit) {
        co_await repository->updateCoupon(businessId, withCode);
      } else {
        // A new coupon takes its normalised code as its id. An edit keeps the id it came with,
        // even when the code changes.
        withCode.couponId = code;
        co_await repository->createCoupon(businessId, withCode);
      }
    }
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  if (!self) co_return false;
  CouponManagementState next = state();
  next.isSaving = false;
  if (failure) {
    next.errorMessage = failure;
    setState(std::move(next));
    co_return false;
  }
  // Warnings are published for a successful save as well; only errors stop the write.
  next.validationWarnings = couponFieldErrors(check->warnings);
  if (!check->isValid()) {
    next.validationErrors = couponFieldErrors(check->errors);
    next.errorMessage = check->errors.first();
    setState(std::move(next));
    co_return false;
  }
  next.successMessage = isEdit ? QStringLiteral("Coupon updated.") : QStringLiteral("Coupon created.");
  setState(std::move(next));
  co_return true;
}

// `busy` selects the flag that guards the action. Toggling uses isSaving, the flag of saveCoupon,
// so those two exclude each other, while a delete uses isDeleting and can start during a save.
QCoro::Task<void> CouponManagementController::runAction(bool CouponManagementState::*busy,
                                                        std::function<QCoro::Task<void>()> write, QString success) {
  if (state().isOffline) {
    CouponManagementState next = state();
    next.errorMessage = kCouponsOffline;
    setState(std::move(next));
    co_return;
  }
  if (state().*busy) co_return;
  {
    CouponManagementState next = state();
    next.*busy = true;
    next.errorMessage.reset();
    next.successMessage.reset();
    setState(std::move(next));
  }
  QPointer<CouponManagementController> self(this);
  std::optional<QString> failure;
  try {
    // `write` is a by-value parameter and lives in this coroutine's frame, so the ids it captured
    // last for the whole await.
    QCoro::Task<void> running = write();
    co_await std::move(running);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  if (!self) co_return;
  CouponManagementState next = state();
  next.*busy = false;
  if (failure) next.errorMessage = failure;
  else next.successMessage = success;
  setState(std::move(next));
}

QCoro::Task<void> CouponManagementController::toggleCouponActive(QString businessId, QString couponId, bool isActive) {
  auto repository = repository_;
  std::function<QCoro::Task<void>()> write = [repository, businessId, couponId, isActive] {
    return repository->toggleCouponActive(businessId, couponId, isActive);
  };
  const QString success = isActive ? QStringLiteral("Coupon enabled.") : QStringLiteral("Coupon disabled.");
  co_await runAction(&CouponManagementState::isSaving, std::move(write), success);
}

QCoro::Task<void> CouponManagementController::softDeleteCoupon(QString businessId, QString couponId) {
  auto repository = repository_;
  std::function<QCoro::Task<void>()> write = [repository, businessId, couponId] {
    return repository->softDeleteCoupon(businessId, couponId);
  };
  const QString success = QStringLiteral("Coupon deleted.");
  co_await runAction(&CouponManagementState::isDeleting, std::move(write), success);
}

std::vector<MarketplaceCoupon> CouponManagementController::visibleCoupons(const std::vector<MarketplaceCoupon>& coupons,
                                                                          const std::optional<DateTime>& now) const {
  // Both sides are upper-cased, so the search ignores case: " save " becomes "SAVE" and finds the
  // code "SAVE10" or the title "Save more".
  const QString query = state().searchQuery.trimmed().toUpper();
  const QString& filter = state().filter;
  std::vector<MarketplaceCoupon> out;
  for (const MarketplaceCoupon& c : coupons) {
    if (c.isDeleted) continue;
    const QString status = c.status(now);
    // "active" is wider than the status of that name: scheduled coupons and those that reached
    // their usage limit are listed too. With "all" none of the three filter tests applies, and
    // only deleted coupons and search misses drop out.
    if (filter == QLatin1String("active") && status != MarketplaceCouponStatus::active &&
        status != MarketplaceCouponStatus::scheduled && status != MarketplaceCouponStatus::usageLimitReached)
      continue;
    if (filter == QLatin1String("expired") && status != MarketplaceCouponStatus::expired) continue;
    if (filter == QLatin1String("disabled") && status != MarketplaceCouponStatus::disabled) continue;
    if (!query.isEmpty() && !c.code.toUpper().contains(query) && !c.title.toUpper().contains(query)) continue;
    out.push_back(c);
  }
  return out;
}

void CouponManagementController::setSearchQuery(const QString& text) {
  CouponManagementState next = state();
  // A refused text leaves the previous query in force, so the list stays as it was while the error
  // shows.
  if (const std::optional<QString> tooLong = Validators::textLength(text, QStringLiteral("Search query"), 100)) {
    next.errorMessage = tooLong;
    next.successMessage.reset();
  } else {
    next.searchQuery = text;
    next.errorMessage.reset();
  }
  setState(std::move(next));
}

void CouponManagementController::setFilter(const QString& filter) {
  static const QStringList accepted{QStringLiteral("all"), QStringLiteral("active"), QStringLiteral("expired"),
                                    QStringLiteral("disabled")};
  // Unknown names are ignored, which keeps the filter to the values visibleCoupons understands.
  if (!accepted.contains(filter)) return;
  CouponManagementState next = state();
  next.filter = filter;
  setState(std::move(next));
}

void CouponManagementController::setOffline(bool isOffline) {
  // Going offline only blocks actions that have yet to start; a write already running goes on to
  // its end.
  if (state().isOffline == isOffline) return;
  CouponManagementState next = state();
  next.isOffline = isOffline;
  setState(std::move(next));
}

void CouponManagementController::clearMessages() {
  CouponManagementState next = state();
  next.errorMessage.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

}  // namespace zk
