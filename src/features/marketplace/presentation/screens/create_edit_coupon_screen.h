// Creates a marketplace coupon or edits one; every rule is the controller's,
// the form shows its field errors and warnings.
#pragma once


#include <memory>
#include <optional>

#include "features/marketplace/presentation/screens/seller_coupon_screen.h"

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;

namespace zk {

class NeumorphicToggleSwitch;
class UnsavedChangesGuard;

// "" for 0, a whole number without decimals, else the shortest form.
QString marketplaceCouponNumberText(double value);
// The picked local day's start (now when it is today) and the expiry day's end.
DateTime marketplaceCouponStartOfPickedDay(const QDate& day, const DateTime& now);
DateTime marketplaceCouponEndOfPickedDay(const QDate& day);

class CreateEditCouponScreen : public SellerCouponScreen {
  Q_OBJECT
 public:
  CreateEditCouponScreen(ProviderContainer& container, std::optional<QString> couponId, QWidget* parent = nullptr);

  bool hasUnsavedChanges() const { return dirty_; }
  // The coupon the form holds now.
  MarketplaceCoupon assembled() const;
  void setStartAt(std::optional<DateTime> t);
  void setExpiresAt(std::optional<DateTime> t);

 private:
  void onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) override;
  void onControllerState(const CouponManagementState& previous, const CouponManagementState& state) override;
  void onOnlineChanged() override { refreshForm(); }
  void onCouponsSwitchChanged() override { refreshForm(); }
  void resizeEvent(QResizeEvent* event) override;
  void showForm(const MarketplaceCoupon& coupon);
  void applyPageWidth();
  void refreshForm();
  void markChanged();
  void pickDate(bool start);
  bool isEdit() const { return couponId_.has_value() && !couponId_->isEmpty(); }

  std::optional<QString> couponId_;
  std::optional<BusinessProfile> business_;
  std::optional<MarketplaceCoupon> coupon_;
  bool dirty_ = false;
  bool formShown_ = false;

  // The form's values.
  QString discountType_ = QStringLiteral("flat");
  std::optional<DateTime> startAt_;
  std::optional<DateTime> expiresAt_;
  bool isActive_ = true;
  QLineEdit* code_ = nullptr;
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QLineEdit* discountValue_ = nullptr;
  QLineEdit* maxDiscount_ = nullptr;
  QLineEdit* minimumOrder_ = nullptr;
  QLineEdit* usageLimit_ = nullptr;
  QLineEdit* perRetailerLimit_ = nullptr;
  QHBoxLayout* pageLayout_ = nullptr;
  QWidget* pageColumn_ = nullptr;
  bool twoColumns_ = false;  // the rows as last laid out
  QWidget* fieldsHost_ = nullptr;
  QVBoxLayout* fieldsLayout_ = nullptr;
  UnsavedChangesGuard* guard_ = nullptr;
};

}  // namespace zk
