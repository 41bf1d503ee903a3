/*
 * Builds, shows and saves the form for one marketplace coupon, new or existing. When the business
 * is known, onBusiness prepares a fresh coupon or listens for the stored one, and showForm creates
 * the text editors from it. From then on refreshForm rebuilds the rows around those same editors
 * when a date, the discount type, the switch, the column count or the controller's messages
 * change, so typed text survives. Saving gathers editors and fields through assembled, passes the
 * coupon to the controller, and on success clears the unsaved mark before leaving the screen.
 */
#include "features/marketplace/presentation/screens/create_edit_coupon_screen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/constants/route_constants.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"
#include "platform/value/json.h"

namespace zk {

namespace {

const QString kCouponsLocation = QStringLiteral("/marketplace/coupons");
const QColor kCouponFormOrange(0xFFFF5E00);

DateTime couponFormNow() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

double couponFieldNumber(const QLineEdit* field) {
  bool ok = false;
  const double v = field->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

std::int64_t couponFieldInt(const QLineEdit* field) {
  bool ok = false;
  const qlonglong v = field->text().trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// A field's frame as the program's other forms draw it: the field fill and the text colour,
// a disabled field on the disabled fill with muted text, and a hint (`hinting`: a button that
// shows "Select date" in place of a value) in the muted colour, as a line edit's placeholder is.
QString couponFieldStyle(const char* type, bool error, const AppThemeExtension& t, bool hinting = false) {
  const QString kind = QString::fromLatin1(type);
  // The first placeholder is the widget class and serves as selector of both rules, so the type
  // passed in must be a class the styled widget is or derives from.
  return QStringLiteral("%1 { border:1px solid %2; border-radius:12px; padding:8px 10px; background:%3; color:%4; }"
                        " %1:disabled { background:%5; color:%6; }")
      .arg(kind, (error ? t.error : t.border).name(), t.inputFill.name(),
           (hinting ? t.textSecondary : t.textPrimary).name(), ThemeController::instance().scheme().disabledFill().name(),
           t.textSecondary.name());
}

}  // namespace

QString marketplaceCouponNumberText(double value) {
  // Zero becomes an empty text, which lets the field's placeholder show.
  if (!std::isfinite(value) || value == 0) return QString();
  // Whole amounts lose their decimals: 50.0 is shown as "50", while 12.5 goes on to formatDouble.
  // The bound keeps the cast inside the range of qint64, beyond which converting a double is
  // undefined.
  if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
  return json::formatDouble(value);
}

DateTime marketplaceCouponStartOfPickedDay(const QDate& day, const DateTime& now) {
  const DateTime start = DateTime(QDateTime(day, QTime(0, 0), Qt::LocalTime)).toUtc();
  // Today's midnight has already passed, so picking today starts the coupon at the present moment.
  // Picked at 14:30 on 5 May, 5 May gives 14:30 that day and 6 May gives 00:00 on the 6th, both
  // local times returned in UTC.
  if (now.toLocal().date() == day && now.isAfter(start)) return now.toUtc();
  return start;
}

DateTime marketplaceCouponEndOfPickedDay(const QDate& day) {
  // The last second of the local day keeps the picked day itself inside the coupon's life. At two
  // hours ahead of UTC this returns 21:59:59 UTC of the same date.
  return DateTime(QDateTime(day, QTime(23, 59, 59), Qt::LocalTime)).toUtc();
}

CreateEditCouponScreen::CreateEditCouponScreen(ProviderContainer& container, std::optional<QString> couponId,
                                               QWidget* parent)
    : SellerCouponScreen(container, QStringLiteral("createEditCouponScreen"), parent), couponId_(std::move(couponId)) {
  // Listening starts once couponId_ is set, because onBusiness dereferences it when a coupon is
  // edited.
  startListening();
}

void CreateEditCouponScreen::onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) {
  // Once the form is shown, later business updates are ignored, so they can't replace what the
  // user has typed.
  if (value.isLoading() || formShown_) return;
  const std::optional<BusinessProfile> wholesaler = wholesalerFrom(value);
  if (!wholesaler) return;
  const BusinessProfile& b = *wholesaler;
  business_ = b;
  followCouponsSwitch(b.businessId);
  if (!isEdit()) {
    const DateTime now = couponFormNow();
    MarketplaceCoupon fresh;
    fresh.businessId = b.businessId;
    fresh.startAt = now;
    // 2,592,000 seconds are 30 days, here in microseconds. The product, about 2.6 trillion,
    // doesn't fit in 32 bits, hence the LL suffixes.
    fresh.expiresAt = now.addMicroseconds(2'592'000LL * 1'000'000LL);
    fresh.perRetailerLimit = 1;
    fresh.createdAt = now;
    fresh.updatedAt = now;
    fresh.createdBy = b.ownerUid;
    showForm(fresh);
    return;
  }
  setBody(new AppLoader(uiText("Loading coupon..."), this));
  const MarketplaceCouponKey key{b.businessId, *couponId_};
  container_.listen(marketplaceCouponByIdProvider(key), this, [this, key](const AsyncValue<std::optional<MarketplaceCoupon>>& v) {
    // The listener outlives the loading step. After the form is up, a change to the stored coupon
    // leaves the user's edits alone.
    if (formShown_ || v.isLoading()) return;
    if (v.hasError()) {
      setBody(new AppErrorView(uiText("Unable to load coupon."),
                               [this, key] { container_.invalidate(marketplaceCouponByIdProvider(key)); }, this));
      return;
    }
    // An answer without a value means the read worked but there is no such coupon, so this view
    // offers no retry, unlike the error view above.
    if (!v.value()) {
      auto* missing = sellerLabel(uiText("Coupon was not found."), 15, 600, appThemeTokens().textSecondary, this);
      missing->setAlignment(Qt::AlignCenter);
      missing->setObjectName(QStringLiteral("couponNotFound"));
      setBody(missing);
      return;
    }
    showForm(*v.value());
  }, Fire::Immediately);
}

void CreateEditCouponScreen::showForm(const MarketplaceCoupon& coupon) {
  formShown_ = true;
  // The whole coupon is kept because assembled starts from it: what the form has no editor for,
  // such as createdAt and createdBy, goes back as it was loaded.
  coupon_ = coupon;
  // An unreadable stored type selects neither choice; saving then asks for one.
  discountType_ = coupon.discountType;
  startAt_ = coupon.startAt;
  expiresAt_ = coupon.expiresAt;
  isActive_ = coupon.isActive;
  const auto lineEdit = [this](const QString& text, TextInputFormatterList formatters, const QString& name,
                               const QString& hint) {
    // The editors are created without a parent; refreshForm, called at the end of this method,
    // adopts them. The text goes in through the constructor, before textChanged is connected, so
    // filling the form doesn't count as a change.
    auto* e = new SellerFormattedLineEdit(text, std::move(formatters));
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    connect(e, &QLineEdit::textChanged, this, [this] { markChanged(); });
    return e;
  };
  code_ = lineEdit(coupon.code, FieldInputFormatters::couponCode(), QStringLiteral("coupon-code-field"),
                   QStringLiteral("WELCOME50"));
  title_ = lineEdit(coupon.title, FieldInputFormatters::maxLength(60), QStringLiteral("coupon-title-field"),
                    uiText("Welcome Discount"));
  description_ = new QPlainTextEdit(coupon.description);
  description_->setObjectName(QStringLiteral("coupon-description-field"));
  description_->setFixedHeight(70);
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    // QPlainTextEdit has no length limit of its own, so the text is cut after the fact: pasting
    // 200 characters into an empty field keeps the first 160. Signals are blocked so that
    // setPlainText doesn't run this handler again, and the cursor is moved because setPlainText
    // puts it back at the start.
    if (description_->toPlainText().size() > 160) {
      const QSignalBlocker block(description_);
      description_->setPlainText(description_->toPlainText().left(160));
      description_->moveCursor(QTextCursor::End);
    }
    markChanged();
  });
  discountValue_ = lineEdit(marketplaceCouponNumberText(coupon.discountValue), sellerMoneyFormatters(),
                            QStringLiteral("coupon-discount-value-field"), {});
  maxDiscount_ = lineEdit(marketplaceCouponNumberText(coupon.maxDiscountAmount), sellerMoneyFormatters(),
                          QStringLiteral("coupon-max-discount-field"), QStringLiteral("200"));
  minimumOrder_ = lineEdit(marketplaceCouponNumberText(coupon.minimumOrderAmount), sellerMoneyFormatters(),
                           QStringLiteral("coupon-min-order-field"), QStringLiteral("0"));
  // A stored limit of 0 is shown as an empty field with the "Unlimited" hint, and couponFieldInt
  // turns an empty field back into 0.
  usageLimit_ = lineEdit(coupon.usageLimit == 0 ? QString() : QString::number(coupon.usageLimit),
                         FieldInputFormatters::digitsOnly(5), QStringLiteral("coupon-usage-limit-field"), uiText("Unlimited"));
  perRetailerLimit_ = lineEdit(coupon.perRetailerLimit == 0 ? QString() : QString::number(coupon.perRetailerLimit),
                               FieldInputFormatters::digitsOnly(3), QStringLiteral("coupon-per-retailer-limit-field"),
                               QStringLiteral("1"));

  const AppThemeExtension t = appThemeTokens();
  auto* scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("couponFormPage"));
  pageLayout_ = new QHBoxLayout(page);
  auto* inner = new QWidget(page);
  pageColumn_ = inner;
  pageLayout_->addWidget(inner);
  // Needs pageLayout_ and pageColumn_, both set just above; without this call the margins and
  // width cap would wait for the next resize.
  applyPageWidth();
  auto* col = new QVBoxLayout(inner);
  col->setSpacing(10);
  auto* title = sellerLabel(isEdit() ? uiText("Edit Coupon") : uiText("Create Coupon"), 24, 700, t.textPrimary, inner);
  title->setObjectName(QStringLiteral("couponFormTitle"));
  col->addWidget(title);
  col->addWidget(sellerLabel(isEdit() ? uiText("Update this marketplace coupon.")
                                      : uiText("Create a discount coupon for retailer marketplace orders."),
                             13, 400, t.textSecondary, inner));
  fieldsHost_ = new QWidget(inner);
  fieldsLayout_ = new QVBoxLayout(fieldsHost_);
  fieldsLayout_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(fieldsHost_);
  col->addStretch(1);
  scroll->setWidget(page);
  guard_ = new UnsavedChangesGuard(scroll, [this] { AppBackNavigation::popOrGo(this, kCouponsLocation); }, false);
  setBody(guard_);
  dirty_ = false;
  // The rows are built last, since refreshForm needs the editors and fieldsLayout_ to exist.
  refreshForm();
}

void CreateEditCouponScreen::applyPageWidth() {
  // Resize events can come before the form exists, while the loader or an error is shown.
  if (!pageLayout_) return;
  const bool wide = width() >= 900;
  pageLayout_->setContentsMargins(wide ? 32 : 24, 24, wide ? 32 : 24, 24);
  // At 1000 wide, the 32 margins leave 936 and the column stops at 860. Below 900, QWIDGETSIZE_MAX
  // lifts the cap again, so a window made narrower doesn't keep the old one.
  pageColumn_->setMaximumWidth(wide ? 860 : QWIDGETSIZE_MAX);
}

void CreateEditCouponScreen::resizeEvent(QResizeEvent* event) {
  SellerCouponScreen::resizeEvent(event);
  applyPageWidth();
  // The rows follow the window: two columns from 760 wide, whenever it gets there.
  if (fieldsLayout_ && (width() >= 760) != twoColumns_) {
    // Rebuilding hides and reparents the editors, which takes keyboard focus from the one being
    // typed in. The focused widget is noted first so that it can get the focus back.
    QWidget* focused = QApplication::focusWidget();
    refreshForm();
    if (focused && focused->isVisible()) focused->setFocus();
  }
}

void CreateEditCouponScreen::markChanged() {
  dirty_ = true;
  // guard_ is null until showForm has built it.
  if (guard_) guard_->setHasUnsavedChanges(true);
}

void CreateEditCouponScreen::setStartAt(std::optional<DateTime> t) {
  startAt_ = t;
  markChanged();
  // The date button's caption and the clear button both depend on startAt_, so the rows are
  // rebuilt. An empty value comes from the clear button and means no start date.
  refreshForm();
}

void CreateEditCouponScreen::setExpiresAt(std::optional<DateTime> t) {
  expiresAt_ = t;
  markChanged();
  refreshForm();
}

void CreateEditCouponScreen::pickDate(bool start) {
  const DateTime now = couponFormNow();
  const std::optional<DateTime> current = start ? startAt_ : expiresAt_;
  // Without a stored date the calendar opens on today for the start and 30 days ahead for the
  // expiry, the same span a fresh coupon gets.
  const DateTime initial = current.value_or(start ? now : now.addMicroseconds(2'592'000LL * 1'000'000LL));
  auto* dialog = new QDialog(this);
  dialog->setObjectName(start ? QStringLiteral("couponStartPicker") : QStringLiteral("couponExpiryPicker"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* calendar = new QCalendarWidget(dialog);
  const QDate today = now.toLocal().date();
  // The range runs from 365 days before today to 3650 days after it, in local dates, so the start
  // of a coupon that began within the past year can still be selected.
  calendar->setMinimumDate(today.addDays(-365));
  calendar->setMaximumDate(today.addDays(3650));
  calendar->setSelectedDate(initial.toLocal().date());
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QPointer<CreateEditCouponScreen> self(this);
  connect(dialog, &QDialog::accepted, this, [self, calendar, start] {
    if (!self) return;
    const QDate day = calendar->selectedDate();
    // The clock is read again on acceptance. If today is picked, the start is the moment of
    // pressing OK and not the moment the dialog was opened.
    if (start) self->setStartAt(marketplaceCouponStartOfPickedDay(day, couponFormNow()));
    else self->setExpiresAt(marketplaceCouponEndOfPickedDay(day));
  });
  dialog->open();
}

MarketplaceCoupon CreateEditCouponScreen::assembled() const {
  MarketplaceCoupon c = coupon_.value_or(MarketplaceCoupon{});
  const QString code = normalizeMarketplaceCouponCode(code_->text());
  // A new coupon takes its normalized code as its id. An existing one keeps its stored id, and
  // refreshForm disables the code field for it.
  c.couponId = isEdit() ? c.couponId : code;
  c.code = code;
  c.title = title_->text().trimmed();
  c.description = description_->toPlainText().trimmed();
  c.discountType = discountType_;
  c.discountValue = couponFieldNumber(discountValue_);
  c.minimumOrderAmount = couponFieldNumber(minimumOrder_);
  // The cap belongs to percentage discounts. A value typed before switching to a flat amount stays
  // in the hidden editor but is saved as 0.
  c.maxDiscountAmount = discountType_ == MarketplaceCouponDiscountType::percentage ? couponFieldNumber(maxDiscount_) : 0;
  c.startAt = startAt_;
  c.expiresAt = expiresAt_;
  c.isActive = isActive_;
  c.usageLimit = couponFieldInt(usageLimit_);
  c.perRetailerLimit = couponFieldInt(perRetailerLimit_);
  c.updatedAt = couponFormNow();
  return c;
}

void CreateEditCouponScreen::onControllerState(const CouponManagementState& previous,
                                               const CouponManagementState& state) {
  // Errors, warnings and the saving flag are the parts of the controller's state that the rows
  // show. Other changes skip the rebuild, which would disturb an editor in use.
  if (state.validationErrors != previous.validationErrors || state.validationWarnings != previous.validationWarnings ||
      state.isSaving != previous.isSaving)
    refreshForm();
}

void CreateEditCouponScreen::refreshForm() {
  // The controller may report a state before showForm has run, when there are no rows to rebuild.
  if (!fieldsLayout_) return;
  const AppThemeExtension t = appThemeTokens();
  const CouponManagementState& state = controller_->state();
  const bool enabled = online() && !state.isSaving;
  const bool percentage = discountType_ == MarketplaceCouponDiscountType::percentage;
  // Take the persistent editors out before the old rows go.
  for (QWidget* w : std::initializer_list<QWidget*>{code_, title_, description_, discountValue_, maxDiscount_,
                                                    minimumOrder_, usageLimit_, perRetailerLimit_})
    w->setParent(this), w->hide();
  // takeAt hands over the layout item, so it is deleted here. The widget goes through deleteLater
  // because this method can run inside a click of a button in these rows: the clear button calls
  // setStartAt, which comes straight here.
  while (QLayoutItem* item = fieldsLayout_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  auto* box = new QWidget(fieldsHost_);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  if (!online()) col->addWidget(sellerOfflineBanner(uiText("Go online to manage coupons."), box));
  if (QWidget* off = couponsOffBanner(box)) col->addWidget(off);
  for (const auto& [key, message] : state.validationWarnings.entries()) {
    auto* warning = sellerGroup({sellerNoticeRow(SellerIcons::warning, t.warning, uiText("Warning"), uiText(message))}, box);
    warning->setObjectName(QStringLiteral("couponWarning_") + key);
    col->addWidget(warning);
  }
  const auto field = [&](const QString& label, QWidget* editor, const char* errorKey, const QString& prefix = {},
                         const QString& suffix = {}) {
    auto* w = new QWidget(box);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // The same key finds the message in validationErrors and names the error label, so it has to
    // match the key the controller reports under.
    const std::optional<QString> error = state.validationErrors.message(QString::fromLatin1(errorKey));
    l->addWidget(sellerLabel(label, 12, 600, error ? t.error : t.primary, w));
    auto* line = new QHBoxLayout();
    if (!prefix.isEmpty()) line->addWidget(sellerLabel(prefix.trimmed(), 13, 600, t.textSecondary, w));
    editor->setParent(w);
    // setParent hides a widget, and the editors were hidden above as well, so each one has to be
    // shown again in its new row.
    editor->show();
    editor->setStyleSheet(couponFieldStyle(qobject_cast<QPlainTextEdit*>(editor) ? "QPlainTextEdit" : "QLineEdit",
                                           error.has_value(), t));
    line->addWidget(editor, 1);
    if (!suffix.isEmpty()) line->addWidget(sellerLabel(suffix, 13, 600, t.textSecondary, w));
    l->addLayout(line);
    if (error) {
      auto* e = sellerLabel(uiText(*error), 11, 500, t.error, w);
      e->setObjectName(QString::fromLatin1(errorKey) + QStringLiteral("-error"));
      e->setWordWrap(true);
      l->addWidget(e);
    }
    return w;
  };
  const auto dateField = [&](const QString& label, bool start) {
    auto* w = new QWidget(box);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const char* key = start ? "startAt" : "expiresAt";
    const std::optional<QString> error = state.validationErrors.message(QString::fromLatin1(key));
    l->addWidget(sellerLabel(label, 12, 600, error ? t.error : t.primary, w));
    const std::optional<DateTime>& value = start ? startAt_ : expiresAt_;
    auto* line = new QHBoxLayout();
    auto* pick = new QPushButton(value ? DateTimeUtils::formatLocal(value->toQDateTime(), QStringLiteral("d MMM yyyy"))
                                       : uiText("Select date"),
                                 w);
    pick->setObjectName(start ? QStringLiteral("coupon-start-date-field") : QStringLiteral("coupon-expiry-date-field"));
    pick->setIcon(materialIcon(SellerIcons::calendar, 18, t.textSecondary));
    pick->setLayoutDirection(Qt::RightToLeft);
    pick->setEnabled(enabled);
    pick->setStyleSheet(couponFieldStyle("QPushButton", error.has_value(), t, !value) +
                        QStringLiteral(" QPushButton { text-align:left; font-weight:400; }"));
    connect(pick, &QPushButton::clicked, this, [this, start] { pickDate(start); });
    line->addWidget(pick, 1);
    // The start date may be removed. The expiry can be changed but gets no clear button.
    if (start && value) {
      auto* clear = new QToolButton(w);
      clear->setObjectName(QStringLiteral("coupon-start-date-clear"));
      clear->setToolTip(uiText("Clear date"));
      clear->setIcon(materialIcon(SellerIcons::close, 16, t.textSecondary));
      clear->setEnabled(enabled);
      connect(clear, &QToolButton::clicked, this, [this] { setStartAt(std::nullopt); });
      line->addWidget(clear);
    }
    l->addLayout(line);
    if (error) {
      auto* e = sellerLabel(uiText(*error), 11, 500, t.error, w);
      e->setObjectName(QString::fromLatin1(key) + QStringLiteral("-error"));
      l->addWidget(e);
    }
    return w;
  };
  auto* typeBox = new QWidget(box);
  {
    auto* l = new QVBoxLayout(typeBox);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sellerLabel(uiText("Discount Type *"), 12, 600, t.primary, typeBox));
    auto* seg = new QHBoxLayout();
    seg->setSpacing(0);
    const std::pair<QString, QString> types[] = {{QStringLiteral("flat"), uiText("Flat Amount")},
                                                 {QStringLiteral("percentage"), uiText("Percentage")}};
    for (const auto& [value, label] : types) {
      auto* b = new QPushButton(label, typeBox);
      b->setObjectName(QStringLiteral("couponType_") + value);
      // The type is compared as text, so an unset or unknown stored type leaves both buttons
      // unselected.
      const bool selected = discountType_ == value;
      b->setEnabled(enabled);
      b->setStyleSheet(QStringLiteral("QPushButton { padding:8px; border:1px solid %1; background:%2; color:%3; font-weight:%4; }"
                                      " QPushButton:disabled { background:%5; color:%6; }")
                           .arg(selected ? t.primary.name() : t.border.name(),
                                selected ? withOpacity(t.primary, 0.1).name(QColor::HexArgb) : t.inputFill.name(),
                                (selected ? t.primary : t.textSecondary).name(),
                                selected ? QStringLiteral("700") : QStringLiteral("500"),
                                ThemeController::instance().scheme().disabledFill().name(), t.textSecondary.name()));
      // The handler outlives the local types array and the loop's bindings, so it captures a copy
      // of its own.
      const QString v = value;
      connect(b, &QPushButton::clicked, this, [this, v] {
        if (discountType_ == v) return;
        discountType_ = v;
        markChanged();
        // The rebuild replaces the button being clicked, so it waits until the click has been
        // handled. With the screen as context, the call is dropped if the screen is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { refreshForm(); });
      });
      seg->addWidget(b, 1);
    }
    l->addLayout(seg);
    if (const auto error = state.validationErrors.message(QStringLiteral("discountType")))
      l->addWidget(sellerLabel(uiText(*error), 11, 500, t.error, typeBox));
  }
  code_->setEnabled(enabled && !isEdit());
  for (QWidget* w : std::initializer_list<QWidget*>{title_, description_, discountValue_, maxDiscount_, minimumOrder_,
                                                    usageLimit_, perRetailerLimit_})
    w->setEnabled(enabled);
  discountValue_->setPlaceholderText(percentage ? QStringLiteral("10") : QStringLiteral("50"));
  // The currency's own sign, whatever it is.
  const QString money = CurrencyUtils::symbol(business_ ? business_->currencyCode : QString()) + QStringLiteral(" ");
  QList<QWidget*> fields;
  fields << field(uiText("Coupon Code *"), code_, "code") << field(uiText("Coupon Title *"), title_, "title");
  QWidget* description = field(uiText("Description"), description_, "description");
  QList<QWidget*> rest;
  rest << typeBox
       << field(percentage ? uiText("Discount Percentage *") : uiText("Discount Amount *"), discountValue_, "discountValue",
                percentage ? QString() : money, percentage ? QStringLiteral("%") : QString());
  // For a flat discount this editor is left out and stays hidden under the screen with its text,
  // which reappears on switching back to percentage.
  if (percentage) rest << field(uiText("Maximum Discount Amount"), maxDiscount_, "maxDiscountAmount", money);
  rest << field(uiText("Minimum Order Amount"), minimumOrder_, "minimumOrderAmount", money)
       << dateField(uiText("Start Date"), true) << dateField(uiText("Expiry Date *"), false)
       << field(uiText("Usage Limit"), usageLimit_, "usageLimit")
       << field(uiText("Per Retailer Limit"), perRetailerLimit_, "perRetailerLimit");
  // Recorded for resizeEvent, which compares it with the new width to decide on a rebuild.
  twoColumns_ = width() >= 760;
  if (twoColumns_) {
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    grid->addWidget(fields[0], 0, 0, Qt::AlignTop);
    grid->addWidget(fields[1], 0, 1, Qt::AlignTop);
    grid->addWidget(description, 1, 0, 1, 2);
    for (int i = 0; i < rest.size(); ++i) {
      const int row = 2 + i / 2;
      // Rows 0 and 1 hold code, title and description. A percentage coupon has 8 further fields,
      // filling rows 2 to 5 in pairs; a flat one has 7, so the last, index 6, lands alone in row 5
      // and spans both columns.
      if (i % 2 == 0 && i == rest.size() - 1) grid->addWidget(rest[i], row, 0, 1, 2, Qt::AlignTop);
      else grid->addWidget(rest[i], row, i % 2, Qt::AlignTop);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);
  } else {
    for (QWidget* w : fields) col->addWidget(w);
    col->addWidget(description);
    for (QWidget* w : rest) col->addWidget(w);
  }
  auto* activeSwitch = new NeumorphicToggleSwitch(isActive_, [this](bool v) {
    isActive_ = v;
    markChanged();
    // Deferred like the type buttons, since the rebuild replaces the switch that is calling back.
    QTimer::singleShot(0, this, [this] { refreshForm(); });
  }, false, enabled);
  activeSwitch->setObjectName(QStringLiteral("couponActiveSwitch"));
  col->addWidget(sellerGroup({sellerRow(SellerIcons::tag, t.primary, uiText("Active Status"),
                                        uiText("Inactive coupons stay saved but cannot apply to checkout orders."),
                                        activeSwitch)},
                             box));
  auto* save = new AppButton(isEdit() ? uiText("Save Changes") : uiText("Create Coupon"), {}, SellerIcons::save,
                             AppButtonVariant::primary, state.isSaving, true, kCouponFormOrange, QColor(Qt::white), box);
  save->setObjectName(QStringLiteral("coupon-save-button"));
  save->setButtonHeight(52);
  // While offline or saving, the button gets no handler, so a second press can't start another
  // save.
  if (enabled) {
    save->setOnPressed([this] {
      // Pressing save marks the form as changed even if nothing was edited, so a failed save
      // leaves it guarded against leaving.
      markChanged();
      // The coupon is gathered before the coroutine starts, so the save works on a snapshot and
      // doesn't read the editors later.
      const MarketplaceCoupon coupon = assembled();
      QPointer<CreateEditCouponScreen> self(this);
      auto controller = controller_;
      const QString businessId = business_->businessId;
      const bool edit = isEdit();
      // The lambda captures nothing and takes its values as parameters, because a coroutine copies
      // its parameters into its frame, while captures would be lost with the temporary lambda at
      // the first suspension. The shared controller thus lives until the save ends, even if the
      // screen doesn't.
      fireAndForget([](QPointer<CreateEditCouponScreen> screen, std::shared_ptr<CouponManagementController> c,
                       QString business, MarketplaceCoupon m, bool isEdit) -> QCoro::Task<> {
        const bool saved = co_await c->saveCoupon(business, m, isEdit);
        // On failure the screen stays open with its input; the controller's new state brings any
        // messages in through onControllerState. The screen may also have been closed during the
        // wait, hence the pointer test.
        if (!saved || !screen) co_return;
        screen->dirty_ = false;
        // The unsaved mark is cleared before navigating, so that leaving after a successful save
        // isn't treated as abandoning changes.
        if (screen->guard_) screen->guard_->setHasUnsavedChanges(false);
        AppBackNavigation::popOrGo(screen, kCouponsLocation);
      }(self, controller, businessId, coupon, edit), QStringLiteral("Coupon save"));
    });
  }
  col->addWidget(save);
  // The rebuilt rows hang under one box, so the next refresh removes them by taking a single item
  // from the layout.
  fieldsLayout_->addWidget(box);
}

}  // namespace zk
