/*
 * Builds the cards of the business step and keeps them in line with the view the screen passes in.
 * The constructor creates the widgets once, then refresh() copies the view's choices into them and
 * calls rebuildLogoBody() when the logo part has changed. A user's choice travels the other way: a
 * card, dropdown or button calls its handler, and the new selection comes back in the next
 * refresh(). The typed texts are outside that loop; they stay in their fields, which the screen
 * reaches through the accessors. refresh() uses the child pointers unchecked, so it must run after
 * the build methods.
 */
#include "features/business_setup/presentation/widgets/business_info_step.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/models/business_categories.h"
#include "shared/models/business_currency.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/auto_location_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/signature_capture_card.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/custom_dropdown_field.h"
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"
#include "shared/models/business_types.h"

namespace zk {

// Falling back on the raw text matters because an empty normalized string would wipe a mistyped
// number from the field before the user could correct it.
QString shownBusinessPhone(const QString& text) {
  const QString normalized = Validators::normalizePhone(text, QStringLiteral("India"));
  return normalized.isEmpty() ? text : normalized;
}

// The list is built on the first call and lives until the program ends, so the reference can be
// kept. Each name is both the value and the label of a State item, and refresh() looks for the
// view's state by exact match, so a changed spelling here no longer matches a state stored under
// the old one.
const QStringList& businessSetupStates() {
  static const QStringList states{
      "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chhattisgarh", "Goa", "Gujarat", "Haryana",
      "Himachal Pradesh", "Jharkhand", "Karnataka", "Kerala", "Madhya Pradesh", "Maharashtra", "Manipur",
      "Meghalaya", "Mizoram", "Nagaland", "Odisha", "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana",
      "Tripura", "Uttar Pradesh", "Uttarakhand", "West Bengal", "Andaman and Nicobar Islands", "Chandigarh",
      "Dadra and Nagar Haveli and Daman and Diu", "Delhi", "Jammu and Kashmir", "Ladakh", "Lakshadweep",
      "Puducherry"};
  return states;
}

// One of the two Business Type cards.
class BusinessTypeCard : public QWidget {
 public:
  // The object name carries the option's id after a fixed prefix. refresh() cuts the id out of it
  // and businessTypeCard() searches by it, so the prefix has to be the same in all three places.
  BusinessTypeCard(BusinessOption option, std::function<void(const QString&)> onTap, QWidget* parent)
      : QWidget(parent), option_(std::move(option)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("businessTypeCard_") + option_.id);
    setFixedHeight(56);
    setMinimumWidth(120);
  }
  // Selection and availability are plain flags used by the painting and the tap check. The Qt
  // enabled state of the widget is not touched, so mouse events still arrive while enabled is
  // false and mouseReleaseEvent() has to test the flag itself.
  void setLook(bool selected, bool enabled) {
    selected_ = selected;
    enabled_ = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    // Any option other than the retailer one takes the purple accent and the inventory icon, so a
    // further business type would look like the second card until it gets a branch here.
    const bool retailer = option_.id == BusinessTypes::retailer;
    const QColor accent = retailer ? WizardColors::blue : WizardColors::purple;
    const QColor tint = retailer ? QColor(0xEF, 0xF6, 0xFF) : QColor(0xF5, 0xF3, 0xFF);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = selected_ ? tint : t.surface;
    QColor border = selected_ ? accent : t.border;
    const double lineWidth = selected_ ? 1.5 : 1.0;
    // The disabled look comes last because it overrides the selected fill and border. The radio
    // dot and the accent text stay, so the chosen card can still be told apart while the step is
    // busy.
    if (!enabled_) {
      fill = withOpacity(t.surface, 0.5);
      border = withOpacity(t.border, 0.5);
    }
    p.setPen(QPen(border, lineWidth));
    p.setBrush(fill);
    // A pen draws half its width on each side of the path, so the rectangle shrinks by that half
    // to keep the border inside the widget. For a selected card that is 1.5 / 2 = 0.75 px on each
    // side.
    p.drawRoundedRect(QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2), 12, 12);
    const QColor mark = selected_ ? accent : t.textSecondary;
    // Radio mark.
    const QRectF radio(14, height() / 2.0 - 10, 20, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mark, 2));
    p.drawEllipse(radio.adjusted(1, 1, -1, -1));
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawEllipse(radio.adjusted(5, 5, -5, -5));
    }
    // Icon tile.
    const QRectF tile(44, height() / 2.0 - 16, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? withOpacity(accent, 0.12) : withOpacity(t.textSecondary, 0.08));
    p.drawRoundedRect(tile, 8, 8);
    paintMaterialIcon(p, tile, retailer ? MaterialIcons::storefront : MaterialIcons::inventory2, mark, 18);
    // Label.
    p.setFont(AppTheme::font(14, selected_ ? 700 : 500));
    p.setPen(selected_ ? accent : t.textPrimary);
    // The text begins 10 px after the icon tile, which ends at 44 + 32 = 76, and stops 10 px short
    // of the right edge: 86 + 10 = 96. At the minimum width of 120 px that leaves 24 px, hence the
    // eliding.
    const QRect textRect(86, 0, width() - 96, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(uiText(option_.label), Qt::ElideRight, textRect.width()));
  }
  // Qt sends the release to the widget that was pressed even when the pointer has left it, so the
  // rectangle test lets the user cancel by dragging off the card. The tap does not select the card
  // itself; setLook() does that once the screen has accepted the choice.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && enabled_ && rect().contains(e->position().toPoint())) onTap_(option_.id);
  }

 private:
  BusinessOption option_;
  std::function<void(const QString&)> onTap_;
  bool selected_ = false;
  bool enabled_ = true;
};

namespace {

// Two cards side by side from 280 px of width, else one above the other.
class BusinessTypeRow : public QWidget {
 public:
  explicit BusinessTypeRow(QWidget* parent) : QWidget(parent) {
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    setMinimumHeight(56);
  }
  QBoxLayout* box() { return layout_; }

 protected:
  // Chooses the direction from the row's own width, independently of the view's narrow flag that
  // turns the field pairs. At 280 px two cards at their 120 px minimum and the 12 px gap take 252
  // px, so they fit.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    const bool row = width() >= 280;
    const auto direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Most resizes do not cross the threshold and stop here. Changing the minimum height below can
    // cause another resize, which also ends here because the direction is already right.
    if (layout_->direction() == direction) return;
    layout_->setDirection(direction);
    layout_->setSpacing(row ? 12 : 8);
    // Stacked, two cards of 56 px with a gap of 8 px need 56 + 8 + 56 = 120 px. Without the larger
    // minimum the fixed-height cards could be squeezed into the space of one.
    setMinimumHeight(row ? 56 : 120);
    layout_->activate();
  }

 private:
  QBoxLayout* layout_;
};

// Puts two fields in one row with equal shares of the width. Top alignment keeps the inputs level
// when one field grows taller than the other, for instance by a message below it. The parent
// layout takes ownership of the pair; the returned pointer is kept in pairRows_ so that refresh()
// can turn it.
QBoxLayout* makePair(QWidget* first, QWidget* second, QVBoxLayout* into) {
  auto* pair = new QBoxLayout(QBoxLayout::LeftToRight);
  pair->setSpacing(12);
  pair->addWidget(first, 1, Qt::AlignTop);
  pair->addWidget(second, 1, Qt::AlignTop);
  into->addLayout(pair);
  return pair;
}

// Returns an empty string for an acceptable value, which the validators turn into nullopt. A
// missing value is treated as empty text, and blanks alone count as empty. With currency set, the
// text must instead be a code that BusinessCurrencyCodes accepts, so being filled in is not
// enough.
QString requiredOptionMessage(const std::optional<QString>& v, const QString& message, bool currency = false) {
  const QString text = v.value_or(QString());
  if (currency) return BusinessCurrencyCodes::isValid(text) ? QString() : message;
  return text.trimmed().isEmpty() ? message : QString();
}

}  // namespace

// The view is stored first and applied by refresh() at the end, when every widget that it touches
// exists. The order of the addWidget calls is the order of the cards on the page.
BusinessInfoStep::BusinessInfoStep(BusinessInfoStepHandlers handlers, const BusinessInfoStepView& view,
                                   QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), view_(view) {
  setObjectName(QStringLiteral("businessInfoStep"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(buildBusinessInformationCard());
  column->addWidget(buildCurrencyLanguageCard());
  column->addWidget(buildPaymentCard());
  column->addWidget(buildLogoCard());
  SignatureCaptureCardOptions sig;
  sig.title = QStringLiteral("Digital Signature");
  sig.subtitle = QStringLiteral("Draw signature to personalize bills & receipts.");
  sig.isRequired = true;
  sig.isOnline = true;
  sig.requiresOnline = false;
  sig.isSaving = !view.enabled;
  // The handler is copied into the coroutine before the wait, and nothing of the step is used
  // after it. The running function therefore does not depend on handlers_ while the save is
  // pending. Without a handler the card is told that the save failed. onClear below follows the
  // same pattern.
  sig.onSave = [this](QByteArray bytes) -> QCoro::Task<bool> {
    if (!handlers_.onSaveSignature) co_return false;
    auto h = handlers_.onSaveSignature;
    const bool ok = co_await h(std::move(bytes));
    co_return ok;
  };
  sig.onClear = [this]() -> QCoro::Task<bool> {
    if (!handlers_.onClearSignature) co_return false;
    auto h = handlers_.onClearSignature;
    const bool ok = co_await h();
    co_return ok;
  };
  signature_ = new SignatureCaptureCard(sig, this);
  signature_->setObjectName(QStringLiteral("signatureCard"));
  column->addWidget(signature_);
  // view_ already equals view here, so no logo difference would be found; the first logo body is
  // built because logoBody_ is still null.
  refresh(view);
}

// Creates the fields in the order they are shown. The dropdowns get their items and validators
// here, while the current category and state are filled in by refresh().
QWidget* BusinessInfoStep::buildBusinessInformationCard() {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  card->setObjectName(QStringLiteral("businessInformationCard"));
  auto* header = new QHBoxLayout;
  header->addWidget(makeCardHeading(QStringLiteral("Business Information"), {}, card), 1, Qt::AlignVCenter);
  header->addWidget(makeIconTile(MaterialIcons::storefront, WizardColors::blue, 48, 28, card));
  body->addLayout(header);
  body->addSpacing(16);

  auto addGap = [body](int gap = 14) { body->addSpacing(gap); };

  businessName_ = makeWizardTextField(
      {QStringLiteral("Business Name"), QStringLiteral("Enter business name"),
       [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Business name"), 120); },
       {toFieldFormatter(FieldInputFormatters::businessName())}, MaterialIcons::storefront, true, true, {}, 1,
       QStringLiteral("businessNameField")},
      card);
  body->addWidget(businessName_);
  addGap();

  body->addWidget(buildBusinessTypeBlock());
  addGap();

  std::vector<std::pair<QString, QString>> categories;
  // The id is the value that the dropdown reports and refresh() sets; the label is the text shown
  // for it.
  for (const BusinessOption& o : BusinessCategories::all()) categories.emplace_back(o.id, o.label);
  CustomDropdownField::Options co;
  co.label = QStringLiteral("Business Category");
  co.hint = dropdownHintFor(co.label);
  co.items = dropdownItemsFor(co.label, categories);
  co.prefixIcon = MaterialIcons::shoppingBag;
  co.iconColor = WizardColors::green;
  co.isRequired = true;
  // The helper speaks in empty strings and the dropdown in optionals, so an empty message has to
  // become nullopt. Passed on as it is, it would count as an error without text.
  co.validator = [](const std::optional<QString>& v) -> std::optional<QString> {
    const QString m = requiredOptionMessage(v, QStringLiteral("Please select a business category"));
    return m.isEmpty() ? std::nullopt : std::optional<QString>(m);
  };
  category_ = new CustomDropdownField(co, card);
  category_->setObjectName(QStringLiteral("categoryField"));
  body->addWidget(category_);
  addGap();

  ownerName_ = makeWizardTextField(
      {QStringLiteral("Owner Name"), QStringLiteral("Enter owner name"),
       [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Owner name"), 100); },
       {toFieldFormatter(FieldInputFormatters::ownerName())}, MaterialIcons::person, true, true, {}, 1,
       QStringLiteral("ownerNameField")},
      card);
  body->addWidget(ownerName_);
  addGap();

  // India is written into this check, the pincode check, the dialling prefix and the fixed Country
  // value. Offering a second country means changing all of them together.
  phone_ = makeWizardTextField(
      {QStringLiteral("Mobile Number"), QStringLiteral("Enter mobile number"),
       [](const QString& v) { return Validators::requiredPhoneForCountry(v, QStringLiteral("India")); },
       {indiaPhoneFormat, toFieldFormatter(FieldInputFormatters::maxLength(20))}, 0, true, true,
       QStringLiteral("10 digit mobile number"), 1, QStringLiteral("phoneField")},
      card);
  if (QLineEdit* edit = phone_->lineEdit()) {
    // The dialling code of the one country offered stands in front of the number.
    auto* prefix = new QLabel(QStringLiteral("IN +91"), edit);
    prefix->setObjectName(QStringLiteral("phonePrefix"));
    prefix->setStyleSheet(QStringLiteral("font-size:14px; font-weight:600; color:%1; background:transparent;"
                                         "border:none; border-right:1px solid %2; padding-right:12px;")
                              .arg(appThemeTokens().textPrimary.name(), appThemeTokens().border.name()));
    prefix->adjustSize();
    prefix->move(14, 0);
    // The label lies on top of the edit and is in no layout, so the text margin is what keeps
    // typed digits from running underneath it.
    edit->setTextMargins(prefix->sizeHint().width() + 12, 0, 0, 0);
    // The label's height is centred on the edit's resize events, handled in eventFilter(); the 0
    // given to move() above is a starting value.
    edit->installEventFilter(this);
    // Clicks on the prefix fall through to the edit, so pressing there still puts the cursor in
    // the number.
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  body->addWidget(phone_);
  addGap();

  // Email is the one text field here passed with both flags false and with a validator that is not
  // one of the required ones.
  email_ = makeWizardTextField({QStringLiteral("Email Address"), QStringLiteral("yourname@example.com"),
                                [](const QString& v) { return Validators::email(v); },
                                {toFieldFormatter(FieldInputFormatters::email())}, MaterialIcons::email, false,
                                false, {}, 1, QStringLiteral("emailField")},
                               card);
  body->addWidget(email_);
  addGap();

  address_ = makeWizardTextField(
      {QStringLiteral("Business Address"), QStringLiteral("12 Station Road, Boring Road, Patna, Bihar 800001"),
       [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Business Address"), 150); },
       {toFieldFormatter(FieldInputFormatters::addressLine())}, MaterialIcons::locationOn, true, true, {}, 2,
       QStringLiteral("addressField")},
      card);
  body->addWidget(address_);
  body->addSpacing(6);
  autoLocation_ = new AutoLocationButton(false, [] {}, card);
  autoLocation_->setObjectName(QStringLiteral("autoLocationButton"));
  body->addWidget(autoLocation_, 0, Qt::AlignRight);
  addGap();

  // Country is shown for information: it has one item, is preset and is disabled, so it needs
  // neither a change handler nor a place in refresh().
  CustomDropdownField::Options country;
  country.label = QStringLiteral("Country");
  country.hint = dropdownHintFor(country.label);
  country.items = dropdownItemsFor(country.label, {{QStringLiteral("India"), QStringLiteral("India")}});
  country.value = QStringLiteral("India");
  country.prefixIcon = MaterialIcons::publicIcon;
  country.isRequired = true;
  country.enabled = false;
  country_ = new CustomDropdownField(country, card);
  country_->setObjectName(QStringLiteral("countryField"));

  std::vector<std::pair<QString, QString>> states;
  for (const QString& s : businessSetupStates()) states.emplace_back(s, s);
  CustomDropdownField::Options st;
  st.label = QStringLiteral("State");
  st.hint = dropdownHintFor(st.label);
  st.items = dropdownItemsFor(st.label, states);
  st.prefixIcon = MaterialIcons::map;
  st.isRequired = true;
  // Reports the pick to the screen. The choice returns as stateText in the next view, where
  // refresh() sets it on the field again.
  st.onChanged = [this](const QString& v) {
    if (handlers_.onStateChanged) handlers_.onStateChanged(v);
  };
  state_ = new CustomDropdownField(st, card);
  state_->setObjectName(QStringLiteral("stateField"));
  // Each pair is added to pairRows_, since refresh() changes the direction of all of them together
  // when the window becomes narrow or wide.
  pairRows_ << makePair(country_, state_, body);
  addGap();

  city_ = makeWizardTextField(
      {QStringLiteral("City"), QStringLiteral("Patna"),
       [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("City"), 60); },
       {toFieldFormatter(FieldInputFormatters::city())}, MaterialIcons::locationCity, true, true, {}, 1,
       QStringLiteral("cityField")},
      card);
  pincode_ = makeWizardTextField(
      {QStringLiteral("Pincode"), QStringLiteral("800001"),
       [](const QString& v) { return Validators::requiredPostalCodeForCountry(v, QStringLiteral("India")); },
       {toFieldFormatter(FieldInputFormatters::digitsOnly(6))}, MaterialIcons::pinDrop, true, true,
       QStringLiteral("6 digit pincode"), 1, QStringLiteral("pincodeField")},
      card);
  pairRows_ << makePair(city_, pincode_, body);
  return card;
}

// Keeps the dialling code vertically centred in the phone edit. Qt has already stored the new size
// when the resize event is sent, so height() is current: an edit of 48 px and a label of 18 px
// give y = 15. The event is passed on afterwards, so the edit still handles its own resize.
bool BusinessInfoStep::eventFilter(QObject* watched, QEvent* event) {
  if (phone_ && watched == phone_->lineEdit() && event->type() == QEvent::Resize) {
    if (auto* prefix = phone_->lineEdit()->findChild<QLabel*>(QStringLiteral("phonePrefix"))) {
      prefix->move(14, (phone_->lineEdit()->height() - prefix->height()) / 2);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Builds the label and one card for each business type. The cards are also collected in
// typeCards_, through which refresh() updates their look and businessTypeCard() finds them.
QWidget* BusinessInfoStep::buildBusinessTypeBlock() {
  auto* block = new QWidget(this);
  block->setObjectName(QStringLiteral("businessTypeBlock"));
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  businessTypeLabel_ = new QLabel(block);
  businessTypeLabel_->setTextFormat(Qt::RichText);
  businessTypeLabel_->setText(requiredLabelHtml(QStringLiteral("Business Type"), true));
  layout->addWidget(businessTypeLabel_);
  auto* row = new BusinessTypeRow(block);
  row->setObjectName(QStringLiteral("businessTypeRow"));
  for (const BusinessOption& o : BusinessTypes::all()) {
    auto* c = new BusinessTypeCard(o, [this](const QString& v) {
      if (handlers_.onBusinessTypeChanged) handlers_.onBusinessTypeChanged(v);
    }, row);
    typeCards_ << c;
    row->box()->addWidget(c, 1);
  }
  layout->addWidget(row);
  return block;
}

QWidget* BusinessInfoStep::buildCurrencyLanguageCard() {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  card->setObjectName(QStringLiteral("currencyLanguageCard"));
  body->addWidget(makeCardHeading(QStringLiteral("Currency & Language"),
                                  QStringLiteral("Choose the base currency before completing setup."), card));
  body->addSpacing(16);
  CustomDropdownField::Options cur;
  cur.label = QStringLiteral("Currency");
  cur.hint = dropdownHintFor(cur.label);
  cur.items = dropdownItemsFor(cur.label, {{QStringLiteral("INR"), QStringLiteral("INR — Indian Rupee (₹)")},
                                           {QStringLiteral("USD"), QStringLiteral("USD — US Dollar ($)")}});
  cur.isRequired = true;
  // The badge takes the place of the prefix icon. Its text is the symbol of the selected currency
  // and is set in refresh(), so it is empty until then. The radius of 10 px is half its fixed
  // size, which makes it a circle.
  currencyBadge_ = new QLabel;
  currencyBadge_->setObjectName(QStringLiteral("currencyBadge"));
  currencyBadge_->setFixedSize(20, 20);
  currencyBadge_->setAlignment(Qt::AlignCenter);
  currencyBadge_->setStyleSheet(QStringLiteral(
      "background:#E8F5E9; color:#2E7D32; border-radius:10px; font-size:11px; font-weight:700;"));
  cur.customPrefix = currencyBadge_;
  // The last argument asks for a known currency code, so an unknown code is refused with the same
  // message as a missing one.
  cur.validator = [](const std::optional<QString>& v) -> std::optional<QString> {
    const QString m = requiredOptionMessage(v, QStringLiteral("Please select a currency"), true);
    return m.isEmpty() ? std::nullopt : std::optional<QString>(m);
  };
  currency_ = new CustomDropdownField(cur, card);
  currency_->setObjectName(QStringLiteral("currencyField"));
  CustomDropdownField::Options lang;
  lang.label = QStringLiteral("Language");
  lang.hint = dropdownHintFor(lang.label);
  lang.items = dropdownItemsFor(lang.label, {{QStringLiteral("English"), QStringLiteral("English")},
                                             {QStringLiteral("Hindi"), QStringLiteral("Hindi")}});
  lang.prefixIcon = MaterialIcons::language;
  lang.iconColor = WizardColors::purple;
  lang.isRequired = true;
  language_ = new CustomDropdownField(lang, card);
  language_->setObjectName(QStringLiteral("languageField"));
  pairRows_ << makePair(currency_, language_, body);
  return card;
}

QWidget* BusinessInfoStep::buildPaymentCard() {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  card->setObjectName(QStringLiteral("paymentDetailsCard"));
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(makeIconTile(MaterialIcons::payments, WizardColors::blue, 42, 22, card));
  header->addWidget(makeCardHeading(QStringLiteral("Payment Details"),
                                    QStringLiteral("Set up UPI to receive customer payments directly."), card),
                    1);
  body->addLayout(header);
  body->addSpacing(24);
  upiId_ = makeWizardTextField({QStringLiteral("UPI ID"), QStringLiteral("e.g. ravi.traders@okaxis"),
                                [](const QString& v) { return Validators::requiredUpiId(v); },
                                {toFieldFormatter(FieldInputFormatters::upiId())}, MaterialIcons::accountBalanceWallet, true,
                                true, {}, 1, QStringLiteral("upiIdField")},
                               card);
  if (QLineEdit* edit = upiId_->lineEdit()) {
    QAction* scan = edit->addAction(materialIcon(MaterialIcons::qrCodeScanner, 22, appThemeTokens().primary),
                                    QLineEdit::TrailingPosition);
    scan->setObjectName(QStringLiteral("scanUpiQrAction"));
    scan->setToolTip(uiText("Scan QR Code to detect UPI ID"));
    // The icon only passes the request on. This step does not write a scanned id into the field;
    // the screen can do so through upiIdField().
    connect(scan, &QAction::triggered, this, [this] {
      if (handlers_.onScanUpiQr) handlers_.onScanUpiQr();
    });
  }
  body->addWidget(upiId_);
  return card;
}

// Makes the frame and heading and remembers the layout and the card. The part below the heading
// depends on the view, so rebuildLogoBody() creates it and replaces it later.
QWidget* BusinessInfoStep::buildLogoCard() {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  card->setObjectName(QStringLiteral("logoCard"));
  body->addWidget(makeCardHeading(QStringLiteral("Business Logo"), {}, card));
  body->addSpacing(14);
  logoLayout_ = body;
  logoCard_ = card;
  return card;
}

namespace {

// The dashed upload tile shown while no logo is chosen.
class UploadTile : public QWidget {
 public:
  UploadTile(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("uploadLogoTile"));
    setFixedHeight(120);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The icon and both lines of text are centred over the full width, so they follow the tile's
  // width. Their vertical positions are fixed and rely on the height of 120 px: the last line ends
  // at 82 + 20 = 102.
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(t.border, 1.2, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(t.inputFill);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    paintMaterialIcon(p, QRectF(0, 16, width(), 36), MaterialIcons::cloudUpload, t.primary, 32);
    p.setFont(AppTheme::font(14, 700));
    p.setPen(t.textPrimary);
    p.drawText(QRect(0, 58, width(), 22), Qt::AlignCenter, uiText("Upload Business Logo"));
    p.setFont(AppTheme::font(12, 400));
    p.setPen(t.textSecondary);
    p.drawText(QRect(0, 82, width(), 20), Qt::AlignCenter, uiText("Supported: PNG, JPG or JPEG"));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// Replaces the part below the heading with one of three bodies: the progress row, the upload tile,
// or the preview with its buttons. It reads view_, so refresh() must have stored the new view
// before calling it.
void BusinessInfoStep::rebuildLogoBody() {
  if (logoBody_) {
    logoLayout_->removeWidget(logoBody_);
    // The old body may be the very widget whose click led here, through a handler that refreshed
    // the step. Deleting it at once would destroy an object whose event is still being handled, so
    // deletion waits for the event loop.
    logoBody_->deleteLater();
  }
  const AppThemeExtension t = appThemeTokens();
  // Compression is tested first, so the progress row appears whether or not a logo file is already
  // set.
  if (view_.isCompressingLogo) {
    auto* box = new QWidget(logoCard_);
    box->setObjectName(QStringLiteral("logoCompressing"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 20, 0, 20);
    row->addStretch();
    auto* spinner = new CircularProgress(28, 3, std::nullopt, box);
    row->addWidget(spinner);
    row->addSpacing(12);
    auto* text = new QLabel(uiText("Compressing image..."), box);
    row->addWidget(text);
    row->addStretch();
    logoBody_ = box;
  } else if (!view_.logoFile) {
    logoBody_ = new UploadTile([this] {
      // The enabled flag is read when the click happens, not when the tile is built. That is why
      // refresh() need not rebuild the body when only enabled changes; the Change and Remove
      // buttons below work the same way.
      if (view_.enabled && handlers_.onPickLogo) handlers_.onPickLogo();
    }, logoCard_);
  } else {
    auto* box = new QWidget(logoCard_);
    box->setObjectName(QStringLiteral("logoSelected"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* image = new QLabel(box);
    image->setObjectName(QStringLiteral("logoImage"));
    image->setFixedSize(80, 80);
    QPixmap source(*view_.logoFile);
    QPixmap rounded(80, 80);
    // A new pixmap has undefined content, so it is cleared first; otherwise the corners outside
    // the rounded clip could show stray pixels.
    rounded.fill(Qt::transparent);
    {
      QPainter p(&rounded);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath clip;
      clip.addRoundedRect(QRectF(0, 0, 80, 80), 12, 12);
      p.setClipPath(clip);
      if (!source.isNull()) {
        // Scaling by expanding covers the whole square and keeps the proportions; the surplus is
        // cut off evenly. An image of 400 x 200 becomes 160 x 80 and is drawn at x = (80 - 160) /
        // 2 = -40, so its middle 80 px show. A file that cannot be loaded gives a plain tile in
        // the input colour instead.
        const QPixmap scaled = source.scaled(80, 80, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap(QPoint((80 - scaled.width()) / 2, (80 - scaled.height()) / 2), scaled);
      } else {
        p.fillRect(QRectF(0, 0, 80, 80), t.inputFill);
      }
    }
    // The painter's block has ended by now, so the drawing on the pixmap is finished before the
    // label takes it.
    image->setPixmap(rounded);
    row->addWidget(image);
    auto* info = new QVBoxLayout;
    info->setSpacing(4);
    auto* heading = new QLabel(uiText("Logo selected"), box);
    heading->setStyleSheet(QStringLiteral("font-size:14px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
    info->addWidget(heading);
    // The size is given in units of 1024 bytes with one decimal: 51200 bytes reads 50.0 KB.
    // Without a compressed size the caption says what the logo is for.
    const QString caption =
        view_.compressedLogoBytes
            ? uiText("Compressed to ") + QString::number(static_cast<double>(*view_.compressedLogoBytes) / 1024.0, 'f', 1) +
                  QStringLiteral(" KB")
            : uiText("Will be used in invoices & reports");
    auto* cap = new QLabel(caption, box);
    cap->setObjectName(QStringLiteral("logoCaption"));
    cap->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(t.textSecondary.name()));
    info->addWidget(cap);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* change = new AppButton(uiText("Change"), [this] {
      if (view_.enabled && handlers_.onPickLogo) handlers_.onPickLogo();
    }, MaterialIcons::refresh, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, box);
    change->setObjectName(QStringLiteral("changeLogoButton"));
    change->setButtonHeight(34);
    change->setCaptionPixelSize(13);
    auto* remove = new AppButton(uiText("Remove"), [this] {
      if (view_.enabled && handlers_.onRemoveLogo) handlers_.onRemoveLogo();
    }, MaterialIcons::deleteIcon, AppButtonVariant::secondary, false, false, std::nullopt, t.error, box);
    remove->setObjectName(QStringLiteral("removeLogoButton"));
    remove->setBorder(t.error);
    remove->setButtonHeight(34);
    remove->setCaptionPixelSize(13);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    info->addLayout(buttons);
    row->addLayout(info, 1);
    logoBody_ = box;
  }
  logoLayout_->addWidget(logoBody_);
}

// Applies a whole view and can be called repeatedly. It leaves the text fields alone, so what the
// user is typing survives a refresh.
void BusinessInfoStep::refresh(const BusinessInfoStepView& view) {
  // The comparison has to come before view_ is overwritten, or old and new would be equal.
  // Rebuilding only on a difference avoids loading and scaling the image file again at each
  // refresh.
  const bool logoChanged = !logoBody_ || view.logoFile != view_.logoFile ||
                           view.compressedLogoBytes != view_.compressedLogoBytes ||
                           view.isCompressingLogo != view_.isCompressingLogo;
  view_ = view;
  const AppThemeExtension t = appThemeTokens();
  businessTypeLabel_->setStyleSheet(QStringLiteral("font-size:13px; font-weight:700; color:%1;")
                                        .arg((view.enabled ? t.textPrimary : t.textSecondary).name()));
  for (BusinessTypeCard* c : typeCards_) {
    const QString id = c->objectName().mid(QStringLiteral("businessTypeCard_").size());
    // An unset business type equals no id, so then neither card is marked.
    c->setLook(view.selectedBusinessType == id, view.enabled);
  }
  category_->setValue(view.selectedCategory);
  // While the view is disabled the dropdown gets no callback, so a pick cannot reach the screen.
  // The same holds for currency and language below.
  category_->setOnChanged(view.enabled ? std::function<void(const QString&)>([this](const QString& v) {
    if (handlers_.onCategoryChanged) handlers_.onCategoryChanged(v);
  })
                                       : nullptr);
  // A state text that is not in the list, the empty one included, is shown as Bihar, so the field
  // holds a listed name after each refresh.
  const QString shownState = businessSetupStates().contains(view.stateText) ? view.stateText : QStringLiteral("Bihar");
  state_->setValue(shownState);
  currency_->setValue(view.selectedCurrency);
  currencyBadge_->setText(BusinessCurrencyCodes::symbol(view.selectedCurrency));
  currency_->setOnChanged(view.enabled ? std::function<void(const QString&)>([this](const QString& v) {
    if (handlers_.onCurrencyChanged) handlers_.onCurrencyChanged(v);
  })
                                       : nullptr);
  language_->setValue(view.selectedLanguage);
  language_->setOnChanged(view.enabled ? std::function<void(const QString&)>([this](const QString& v) {
    if (handlers_.onLanguageChanged) handlers_.onLanguageChanged(v);
  })
                                       : nullptr);
  for (QBoxLayout* pair : pairRows_) {
    pair->setDirection(view.narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Stacked pairs take the 14 px that separates the other fields of the information card, so the
    // column looks evenly spaced; side by side they are 12 px apart.
    pair->setSpacing(view.narrow ? 14 : 12);
  }
  signature_->setSaving(!view.enabled);
  if (logoChanged) rebuildLogoBody();
}

// Looking at the first pair is enough because refresh() turns all pairs together.
bool BusinessInfoStep::pairsSideBySide() const {
  return !pairRows_.isEmpty() && pairRows_.first()->direction() == QBoxLayout::LeftToRight;
}

// Gives null for an id that has no card, so callers must check the result.
QWidget* BusinessInfoStep::businessTypeCard(const QString& value) const {
  for (BusinessTypeCard* c : typeCards_) {
    if (c->objectName() == QStringLiteral("businessTypeCard_") + value) return c;
  }
  return nullptr;
}

// Covers the eight text fields and the category and currency dropdowns. State and Country are not
// asked: refresh() gives the first a listed name and the second is fixed.
bool BusinessInfoStep::validateForm() {
  bool ok = true;
  for (AppTextField* f : {businessName_, ownerName_, phone_, email_, address_, city_, pincode_, upiId_}) {
    // validate() stands to the left of && so that it runs even after an earlier failure. With ok
    // first, the test would stop at the first bad field and the later ones would show no message.
    ok = f->validate() && ok;
  }
  ok = category_->validate() && ok;
  ok = currency_->validate() && ok;
  return ok;
}

}  // namespace zk
