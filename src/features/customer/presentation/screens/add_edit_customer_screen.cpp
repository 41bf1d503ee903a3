/*
 * Shows the form for adding or editing a customer and drives it through CustomerFormController.
 * The constructor builds three pages in a stack (form, progress, not found), and renderFormState
 * picks one when the controller's state changes. For an edit, fillFrom copies the customer into
 * the fields, either from the loaded list or from a read by id, and Save is blocked until then.
 * Pressing Save runs validateFields, then collectInput, then the controller's save, and on success
 * leave closes the page. The state name, customer type and photo live in members, because more
 * than one control can show or change them.
 */
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "core/widgets/layout_clearing.h"

#include <any>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/localization/business_form_sample_hints.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/service_providers.h"
#include "core/services/auto_location_service.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/auto_location_button.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// Compared with the item data of the country box and passed to chooseCountry, so it has to match
// the entry in countries() letter for letter.
const QString kIndia = QStringLiteral("India");

// Wraps a formatter chain as the before-and-after function AppTextField takes. The cursor position
// is not known here, so both texts are treated as if the cursor stood at the end, and the cursor
// in the result is dropped.
AppTextField::InputFormatter keystrokes(TextInputFormatterList formatters) {
  return [formatters = std::move(formatters)](const QString& before, const QString& after) {
    return applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(before),
                                    TextEditingValue::withCursorAtEnd(after))
        .text;
  };
}

// A short text shown inside the start of a line edit ("₹", "%").
void addPrefix(QLineEdit* edit, const QString& prefix, bool bold) {
  auto* label = new QLabel(prefix, edit);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(QStringLiteral("font-size:14px; font-weight:%1; color:%2; background:transparent;")
                           .arg(bold ? 700 : 500)
                           .arg(appThemeTokens().textSecondary.name()));
  auto* row = new QHBoxLayout(edit);
  row->setContentsMargins(12, 0, 0, 0);
  row->addWidget(label);
  row->addStretch(1);
  // The layout only places the label; the typed text needs its own margin or it would run under
  // the prefix. With a prefix 10 pixels wide the margin is 12 + 10 + 8 = 30.
  edit->setTextMargins(12 + QFontMetrics(label->font()).horizontalAdvance(prefix) + 8, 0, 0, 0);
}

QString hiddenIfEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

QWidget* sectionTitle(const QString& english, QWidget* parent) {
  return makeCustomerLabel(uiText(english), 16, 700, appThemeTokens().textPrimary, parent);
}

}  // namespace

const QStringList& AddEditCustomerScreen::countries() {
  static const QStringList list{QStringLiteral("India"),         QStringLiteral("United States"),
                                QStringLiteral("United Kingdom"), QStringLiteral("Canada"),
                                QStringLiteral("Australia"),     QStringLiteral("United Arab Emirates"),
                                QStringLiteral("Singapore"),     QStringLiteral("Other")};
  return list;
}

const QStringList& AddEditCustomerScreen::indianStates() {
  static const QStringList list{
      "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chhattisgarh", "Goa", "Gujarat", "Haryana",
      "Himachal Pradesh", "Jharkhand", "Karnataka", "Kerala", "Madhya Pradesh", "Maharashtra", "Manipur", "Meghalaya",
      "Mizoram", "Nagaland", "Odisha", "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana", "Tripura",
      "Uttar Pradesh", "Uttarakhand", "West Bengal", "Andaman and Nicobar Islands", "Chandigarh",
      "Dadra and Nagar Haveli and Daman and Diu", "Delhi", "Jammu and Kashmir", "Ladakh", "Lakshadweep", "Puducherry"};
  return list;
}

// The stored form of the terms. buildExtraCard shows them translated but keeps these strings as
// item data, so the saved value does not depend on the language.
const QStringList& AddEditCustomerScreen::paymentTermsOptions() {
  static const QStringList list{QStringLiteral("Due on Receipt"), QStringLiteral("Net 7 Days"),
                                QStringLiteral("Net 15 Days"),    QStringLiteral("Net 30 Days"),
                                QStringLiteral("Net 45 Days"),    QStringLiteral("Net 60 Days")};
  return list;
}

// Maps a stored state text to its entry in indianStates(), ignoring case and outer spaces. Full
// names are tried first, then the short forms: " Karnataka " and "ka" both give Karnataka,
// "orissa" gives Odisha, and "Uttar" gives none. fillFrom uses the result to decide between the
// list and the free text field.
std::optional<QString> AddEditCustomerScreen::matchState(const QString& text) {
  const QString key = text.trimmed().toLower();
  if (key.isEmpty()) return std::nullopt;
  for (const QString& name : indianStates())
    if (name.toLower() == key) return name;
  // Keys must be lower case, because they are compared with the lowered text; values must be
  // spelled as in indianStates() so that the combo box finds them.
  static const std::vector<std::pair<QString, QString>> shortForms{
      {"up", "Uttar Pradesh"}, {"u.p.", "Uttar Pradesh"}, {"uttarpradesh", "Uttar Pradesh"},
      {"delhi ncr", "Delhi"},  {"ncr", "Delhi"},           {"dl", "Delhi"},
      {"jk", "Jammu and Kashmir"}, {"j&k", "Jammu and Kashmir"}, {"ap", "Andhra Pradesh"},
      {"mp", "Madhya Pradesh"}, {"hp", "Himachal Pradesh"}, {"tn", "Tamil Nadu"},
      {"wb", "West Bengal"},   {"mh", "Maharashtra"},      {"gj", "Gujarat"},
      {"hr", "Haryana"},       {"pb", "Punjab"},           {"rj", "Rajasthan"},
      {"ka", "Karnataka"},     {"kl", "Kerala"},           {"ts", "Telangana"},
      {"tg", "Telangana"},     {"orissa", "Odisha"}};
  for (const auto& [form, name] : shortForms)
    if (form == key) return name;
  // Nothing is guessed from part of a name: a stored text that is none of
  // these stays as it was written.
  return std::nullopt;
}

AddEditCustomerScreen::AddEditCustomerScreen(ProviderContainer& container, std::optional<QString> customerId,
                                             Dependencies dependencies, QWidget* parent)
    : QWidget(parent), container_(container), customerId_(std::move(customerId)), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("addEditCustomerScreen"));
  // An empty id means adding, the same as none; the route page passes one when the path has no
  // customerId.
  if (customerId_ && customerId_->isEmpty()) customerId_.reset();
  form_ = container_.read(customerFormProvider);
  (new BackPressScope(RouteConstants::customers, this))->hide();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  outer->addWidget(stack_);

  auto* scroll = new QScrollArea(stack_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  formPage_ = scroll;
  auto* page = new QWidget(scroll);
  buildForm(page);
  scroll->setWidget(page);
  stack_->addWidget(formPage_);

  progressPage_ = new QWidget(stack_);
  auto* progress = new QVBoxLayout(progressPage_);
  progress->addStretch(1);
  progress->addWidget(makeCustomerSpinner(progressPage_, 40), 0, Qt::AlignHCenter);
  progress->addStretch(1);
  stack_->addWidget(progressPage_);

  notFoundPage_ = new QWidget(stack_);
  notFoundPage_->setObjectName(QStringLiteral("editCustomerNotFound"));
  auto* missing = new QVBoxLayout(notFoundPage_);
  auto* bar = new QHBoxLayout();
  bar->addWidget(AppRouteBackButton::leading(RouteConstants::customers, std::nullopt, {}, notFoundPage_));
  bar->addWidget(makeCustomerLabel(uiText("Edit Customer"), 18, 700, appThemeTokens().textPrimary, notFoundPage_), 1);
  missing->addLayout(bar);
  missing->addStretch(1);
  missing->addWidget(makeCustomerLabel(uiText("Customer not found or was deleted."), 15, 500,
                                       appThemeTokens().textSecondary, notFoundPage_),
                     0, Qt::AlignHCenter);
  missing->addStretch(1);
  stack_->addWidget(notFoundPage_);

  container_.listen(customerFormProvider, this, [this](const CustomerFormState& state) { renderFormState(state); });
  if (customerId_) {
    // The list usually holds the customer; a form opened before it loaded
    // reads the customer by id and keeps Save blocked until then.
    for (const Customer& c : container_.read(customerControllerProvider)->state().allCustomers) {
      if (c.customerId == *customerId_) fillFrom(c);
    }
    // Save stays off until fillFrom turns it on again; saving the blank fields would overwrite the
    // stored customer with nothing.
    if (!filled_) {
      save_->setEnabled(false);
      fireAndForget(form_->loadCustomer(*customerId_), QStringLiteral("Edited customer"));
    }
  } else {
    // A new customer has nothing to wait for, and save() refuses to run while filled_ is false.
    filled_ = true;
  }
  renderFormState(form_->state());
}

bool AddEditCustomerScreen::isShowingNotFound() const { return stack_->currentWidget() == notFoundPage_; }
bool AddEditCustomerScreen::isShowingProgress() const { return stack_->currentWidget() == progressPage_; }

// Looks the field up by object name, so renaming a field where it is built breaks fillFrom and
// collectInput, which dereference the result. It is null for openingBalanceField during an edit,
// since that field is not built then.
AppTextField* AddEditCustomerScreen::field(const QString& objectName) const {
  return findChild<AppTextField*>(objectName);
}

// The form's column and the builders its cards share.
struct AddEditCustomerScreen::FormColumn {
  QWidget* content;
  QVBoxLayout* column;
  AppThemeExtension tokens;

  // Creates a field owned by content but leaves placing it in a layout to the caller. The
  // keystroke formatter is added only when there are formatters; Notes passes none and takes any
  // typing.
  AppTextField* text(const QString& objectName, const char* label, const QString& hint, AppTextField::Validator rule,
                     TextInputFormatterList formatters, int lines = 1) const {
    std::vector<AppTextField::InputFormatter> list;
    if (!formatters.empty()) list.push_back(keystrokes(std::move(formatters)));
    auto* f = new AppTextField(QString::fromUtf8(label), hint, std::move(rule), true, lines, std::move(list), content);
    f->setObjectName(objectName);
    return f;
  }
  // Two fields side by side on a wide window, one under the other otherwise.
  static QBoxLayout* pairRow(QWidget* a, QWidget* b) {
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(12);
    row->addWidget(a, 1);
    // b may be null: the credit limit stands alone in its row during an edit.
    if (b) row->addWidget(b, 1);
    return row;
  }
  // Adds the heading and a framed card to the column and returns the layout inside the frame,
  // which the caller fills. The frame owns that layout.
  QVBoxLayout* card(const char* heading) const {
    column->addWidget(sectionTitle(QString::fromUtf8(heading), content));
    auto* frame = makeCustomerCard(content);
    auto* body = new QVBoxLayout(frame);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    column->addWidget(frame);
    return body;
  }
};

void AddEditCustomerScreen::buildForm(QWidget* page) {
  const AppThemeExtension t = appThemeTokens();
  auto* holder = new QHBoxLayout(page);
  holder->setContentsMargins(24, 20, 24, 24);
  auto* content = new QWidget(page);
  content->setMaximumWidth(900);
  holder->addWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  auto* title = makeCustomerLabel(uiText(isEditing() ? "Edit Customer" : "Add Customer"), 24, 700, t.textPrimary,
                                  content);
  title->setObjectName(QStringLiteral("customerFormTitle"));
  column->addWidget(title);
  column->addWidget(makeCustomerLabel(
      uiText(isEditing() ? "Edit customer details for your business" : "Add a new customer to your business"), 14, 400,
      t.textSecondary, content));

  column->addWidget(sectionTitle(QStringLiteral("Customer Image"), content));
  photoBox_ = new QWidget(content);
  photoBox_->setObjectName(QStringLiteral("customerPhotoBox"));
  // Constructed with photoBox_ as parent, the layout installs itself there; renderPhoto relies on
  // it being a QVBoxLayout when it casts.
  new QVBoxLayout(photoBox_);
  photoBox_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(photoBox_);

  const FormColumn form{content, column, t};
  buildBasicCard(form);
  buildBillingCard(form);
  buildExtraCard(form);
  buildButtons(form);
  column->addStretch(1);
  renderPhoto();
}

// The validators here repeat the limits in CustomerFormController::validate (name 100, business
// name 120). A limit changed in one place has to be changed in the other, or the form accepts text
// that the save then refuses.
void AddEditCustomerScreen::buildBasicCard(const FormColumn& f) {
  QVBoxLayout* basic = f.card("Basic Information");
  auto* name = f.text(QStringLiteral("nameField"), "Customer Name *", QStringLiteral("Enter customer name"),
                    [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Customer name"), 100); },
                    FieldInputFormatters::customerName());
  auto* mobile = f.text(QStringLiteral("mobileField"), "Mobile Number *", QStringLiteral("Enter mobile number"),
                      [](const QString& v) { return Validators::requiredPhone(v); }, FieldInputFormatters::phone());
  basic->addLayout(f.pairRow(name, mobile));
  auto* email = f.text(QStringLiteral("emailField"), "Email (Optional)", QStringLiteral("Enter email address"),
                     [](const QString& v) { return Validators::email(v); }, FieldInputFormatters::email());
  auto* alternate = f.text(QStringLiteral("alternateField"), "Alternate Number (Optional)", QStringLiteral("Enter alternate number"),
                         [](const QString& v) { return Validators::phone(v); }, FieldInputFormatters::phone());
  basic->addLayout(f.pairRow(email, alternate));
  auto* gstin = f.text(QStringLiteral("gstinField"), "GSTIN (Optional)", QStringLiteral("Enter GSTIN"),
                     [](const QString& v) { return Validators::gstNumber(v, false); }, FieldInputFormatters::maxLength(15));
  addPrefix(gstin->lineEdit(), QStringLiteral("%"), true);
  auto* types = new QWidget(f.content);
  auto* typeColumn = new QVBoxLayout(types);
  typeColumn->setContentsMargins(0, 0, 0, 0);
  typeColumn->addWidget(makeCustomerLabel(uiText("Customer Type *"), 13, 600, f.tokens.textPrimary, types));
  auto* radios = new QHBoxLayout();
  typeGroup_ = new QButtonGroup(this);
  // The plain English word is the stored value and part of the object name; only the label is
  // translated. chooseCustomerType finds the button by that name.
  for (const char* type : {"Retailer", "Wholesaler", "Distributor"}) {
    auto* radio = new QRadioButton(uiText(type), types);
    radio->setObjectName(QStringLiteral("customerType_") + QString::fromLatin1(type));
    radio->setStyleSheet(QStringLiteral(
        "QRadioButton { font-size:14px; color:%1; } QRadioButton::indicator { width:14px; height:14px;"
        " border-radius:9px; border:2px solid %2; background:%3; }"
        " QRadioButton::indicator:checked { width:8px; height:8px; border:5px solid #FF6F00; }")
                             .arg(f.tokens.textPrimary.name(), f.tokens.border.name(), f.tokens.surface.name()));
    radio->setChecked(customerType_ == QLatin1String(type));
    typeGroup_->addButton(radio);
    const QString value = QString::fromLatin1(type);
    // clicked comes from the user and not from setChecked, so chooseCustomerType can set the
    // buttons without being called again.
    connect(radio, &QRadioButton::clicked, this, [this, value] { chooseCustomerType(value); });
    radios->addWidget(radio);
  }
  radios->addStretch(1);
  typeColumn->addLayout(radios);
  basic->addLayout(f.pairRow(gstin, types));
  basic->addWidget(f.text(QStringLiteral("businessNameField"), "Business Name (Optional)", QStringLiteral("Enter business name"),
                        [](const QString& v) { return Validators::textLength(v, QStringLiteral("Business name"), 120); },
                        FieldInputFormatters::businessName()));

}

// Both state controls are built here and share one slot: a list for India and a text field for
// other countries. chooseCountry shows one and hides the other, and state_ holds the value for
// whichever is visible.
void AddEditCustomerScreen::buildBillingCard(const FormColumn& f) {
  QVBoxLayout* billing = f.card("Billing Address");
  billing->addWidget(f.text(QStringLiteral("addressField"), "Billing Address", BusinessFormSampleHints::address.toString(),
                          [](const QString& v) {
                            return Validators::requiredTextLength(v, QStringLiteral("Billing address"), 150);
                          },
                          FieldInputFormatters::addressLine(), 2));
  auto* locate = new AutoLocationButton(false, [] {}, f.content);
  billing->addWidget(locate, 0, Qt::AlignRight);

  auto* countryBox = new QWidget(f.content);
  auto* countryColumn = new QVBoxLayout(countryBox);
  countryColumn->setContentsMargins(0, 0, 0, 0);
  countryColumn->addWidget(makeCustomerLabel(uiText("Country (Required)"), 13, 600, f.tokens.textPrimary, countryBox));
  country_ = new QComboBox(countryBox);
  country_->setObjectName(QStringLiteral("countryField"));
  country_->setMinimumHeight(44);
  // The first item added to an empty combo box becomes current, so a new form starts on India,
  // which fits stateText_ being hidden below.
  for (const QString& c : countries()) country_->addItem(c, c);
  // activated fires for a choice by the user and not for setCurrentIndex, so chooseCountry can set
  // the index itself without being called again.
  connect(country_, &QComboBox::activated, this, [this](int index) { chooseCountry(country_->itemData(index).toString()); });
  countryColumn->addWidget(country_);

  auto* stateBox = new QWidget(f.content);
  auto* stateColumn = new QVBoxLayout(stateBox);
  stateColumn->setContentsMargins(0, 0, 0, 0);
  auto* stateCaption = makeCustomerLabel(uiText("State (Required)"), 13, 600, f.tokens.textPrimary, stateBox);
  stateColumn->addWidget(stateCaption);
  stateCombo_ = new QComboBox(stateBox);
  stateCombo_->setObjectName(QStringLiteral("stateField"));
  stateCombo_->setMinimumHeight(44);
  stateCombo_->setPlaceholderText(uiText("Select state"));
  for (const QString& s : indianStates()) stateCombo_->addItem(s, s);
  // Starts without a choice, so the placeholder shows and validateFields can insist on a state.
  stateCombo_->setCurrentIndex(-1);
  connect(stateCombo_, &QComboBox::activated, this, [this](int index) {
    state_ = stateCombo_->itemData(index).toString();
    stateError_->hide();
  });
  stateColumn->addWidget(stateCombo_);
  stateError_ = makeCustomerLabel(QString(), 12, 500, QColor("#D32F2F"), stateBox);
  stateError_->setObjectName(QStringLiteral("stateError"));
  stateError_->hide();
  stateColumn->addWidget(stateError_);
  stateText_ = f.text(QStringLiteral("stateTextField"), "", QStringLiteral("Enter state name"),
                    [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("State"), 60); },
                    FieldInputFormatters::state());
  stateText_->hide();
  // The text field writes state_ just while it is the one in use; with India selected, state_
  // belongs to the list.
  connect(stateText_, &AppTextField::textChanged, this, [this](const QString& v) {
    if (country_->currentData().toString() != kIndia) state_ = v;
  });
  stateColumn->addWidget(stateText_);
  billing->addLayout(f.pairRow(countryBox, stateBox));
  auto* city = f.text(QStringLiteral("cityField"), "City (Required)", BusinessFormSampleHints::city.toString(),
                    [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("City"), 60); },
                    FieldInputFormatters::city());
  auto* pincode = f.text(QStringLiteral("pincodeField"), "Pincode (Required)", BusinessFormSampleHints::pincode.toString(),
                       [](const QString& v) { return Validators::requiredPincode(v); },
                       FieldInputFormatters::maxLength(20));
  billing->addLayout(f.pairRow(city, pincode));

}

void AddEditCustomerScreen::buildExtraCard(const FormColumn& f) {
  QVBoxLayout* extra = f.card("Additional Information (Optional)");
  auto* credit = f.text(QStringLiteral("creditLimitField"), "Credit Limit (₹)", QStringLiteral("Enter credit limit"),
                      [](const QString& v) { return Validators::generalMoney(v, QStringLiteral("Credit limit")); },
                      FieldInputFormatters::generalMoney());
  credit->setText(QStringLiteral("0"));
  addPrefix(credit->lineEdit(), QStringLiteral("₹"), false);
  AppTextField* opening = nullptr;
  // The opening balance is asked for only when adding. An edit carries the existing amount due
  // through collectInput and buildCustomer instead.
  if (!isEditing()) {
    opening = f.text(QStringLiteral("openingBalanceField"), "Opening Balance (₹)", QStringLiteral("Enter opening balance"),
                   [](const QString& v) { return Validators::generalMoney(v, QStringLiteral("Opening balance")); },
                   FieldInputFormatters::generalMoney());
    opening->setText(QStringLiteral("0"));
    addPrefix(opening->lineEdit(), QStringLiteral("₹"), false);
  }
  extra->addLayout(f.pairRow(credit, opening));
  auto* termsBox = new QWidget(f.content);
  auto* termsColumn = new QVBoxLayout(termsBox);
  termsColumn->setContentsMargins(0, 0, 0, 0);
  termsColumn->addWidget(makeCustomerLabel(uiText("Payment Terms"), 13, 600, f.tokens.textPrimary, termsBox));
  terms_ = new QComboBox(termsBox);
  terms_->setObjectName(QStringLiteral("paymentTermsField"));
  terms_->setMinimumHeight(44);
  terms_->setPlaceholderText(uiText("Select payment terms"));
  for (const QString& o : paymentTermsOptions()) terms_->addItem(uiText(o), o);
  terms_->setCurrentIndex(-1);
  termsColumn->addWidget(terms_);
  termsColumn->addStretch(1);
  auto* notes = f.text(QStringLiteral("notesField"), "Notes", QStringLiteral("Enter notes"),
                     [this](const QString& v) -> std::optional<QString> {
                       // Stored notes longer than today's limit may stay as they are.
                       if (edited_ && edited_->notes && v == *edited_->notes) return std::nullopt;
                       return Validators::textLength(v, QStringLiteral("Notes"), 500);
                     },
                     {}, 2);
  extra->addLayout(f.pairRow(termsBox, notes));

}

void AddEditCustomerScreen::buildButtons(const FormColumn& f) {
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  auto* cancel = new AppButton(uiText("Cancel"), [this] { leave(std::nullopt); }, 0, AppButtonVariant::secondary, false,
                               true, std::nullopt, std::nullopt, f.content);
  cancel->setObjectName(QStringLiteral("cancelCustomerButton"));
  buttons->addWidget(cancel, 1);
  // fireAndForget runs the coroutine without the button waiting for it, so save() reports problems
  // to the user itself.
  save_ = new AppButton(uiText("Save Customer"), [this] { fireAndForget(save(), QStringLiteral("Customer save")); }, 0,
                        AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, f.content);
  save_->setObjectName(QStringLiteral("saveCustomerButton"));
  buttons->addWidget(save_, 1);
  f.column->addLayout(buttons);
}

// Keeps the value in customerType_ and makes the radios follow. A stored type without a radio,
// such as "Dealer", stays in customerType_ and is saved unchanged unless the user picks another.
void AddEditCustomerScreen::chooseCustomerType(const QString& type) {
  customerType_ = type;
  for (QAbstractButton* b : typeGroup_->buttons())
    b->setChecked(b->objectName() == QStringLiteral("customerType_") + type);
}

QString AddEditCustomerScreen::stateText() const { return state_; }

// Switches the state control to match the country and carries state_ over where it can. From Other
// to India, "Karnataka" stays and is selected in the list, while "Texas" is cleared; from India to
// Other the name is copied into the text field. fillFrom sets state_ before calling this, because
// the method reads it.
void AddEditCustomerScreen::chooseCountry(const QString& country) {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  const int index = country_->findData(country);
  if (index >= 0) country_->setCurrentIndex(index);
  const bool india = country == kIndia;
  if (india && !indianStates().contains(state_)) state_.clear();  // to be chosen, never assumed
  stateCombo_->setVisible(india);
  stateText_->setVisible(!india);
  stateError_->hide();
  if (india) {
    // With state_ empty, findData returns -1, and index -1 brings back the placeholder.
    stateCombo_->setCurrentIndex(stateCombo_->findData(state_));
  } else {
    stateText_->setText(state_);
  }
}

// Copies a stored customer into the form. edited_ keeps the original, which collectInput uses for
// values the form does not show and the notes validator for its unchanged check. Another call
// would replace whatever the user has typed, so it runs from the constructor or while filled_ is
// still false.
void AddEditCustomerScreen::fillFrom(const Customer& c) {
  edited_ = c;
  filled_ = true;
  field(QStringLiteral("nameField"))->setText(c.name);
  field(QStringLiteral("mobileField"))->setText(c.phone);
  field(QStringLiteral("emailField"))->setText(hiddenIfEmpty(c.email));
  field(QStringLiteral("alternateField"))->setText(hiddenIfEmpty(c.alternatePhone));
  field(QStringLiteral("gstinField"))->setText(hiddenIfEmpty(c.gstin));
  field(QStringLiteral("businessNameField"))->setText(hiddenIfEmpty(c.businessName));
  field(QStringLiteral("addressField"))->setText(hiddenIfEmpty(c.address));
  field(QStringLiteral("cityField"))->setText(hiddenIfEmpty(c.city));
  field(QStringLiteral("pincodeField"))->setText(hiddenIfEmpty(c.pincode));
  field(QStringLiteral("notesField"))->setText(hiddenIfEmpty(c.notes));
  // The stored amount as it is: 1500.75 stays 1500.75.
  field(QStringLiteral("creditLimitField"))->setText(CustomerDisplay::exactAmountText(c.creditLimit));
  chooseCustomerType(c.customerType);
  // Terms outside the standard six are added to the list so that a save does not lose them: "Net
  // 90 Days" is not found, becomes item 6 after items 0 to 5, and is selected.
  if (c.paymentTerms && !c.paymentTerms->isEmpty()) {
    storedPaymentTerms_ = c.paymentTerms;
    if (terms_->findData(*c.paymentTerms) < 0) terms_->addItem(*c.paymentTerms, *c.paymentTerms);
    terms_->setCurrentIndex(terms_->findData(*c.paymentTerms));
  }
  currentImageUrl_ = c.imageUrl && !c.imageUrl->trimmed().isEmpty() ? c.imageUrl : std::nullopt;
  const std::optional<QString> matched = matchState(c.state.value_or(QString()));
  const QString stored = c.state.value_or(QString()).trimmed();
  // Three cases: "tn" selects Tamil Nadu under India; "Texas" matches nothing, so the country
  // becomes Other and the text is kept; no state at all leaves India with nothing selected. The
  // country is not read from the customer but inferred from the state.
  if (matched) {
    state_ = *matched;
    chooseCountry(kIndia);
  } else if (!stored.isEmpty()) {
    state_ = stored;
    chooseCountry(QStringLiteral("Other"));
  } else {
    state_.clear();
    chooseCountry(kIndia);
  }
  save_->setEnabled(true);
  renderPhoto();
}

// Chooses the visible page: progress during a save, then not found, otherwise the form. While a
// customer is still being read the form stays visible with Save disabled. A failed save comes back
// to the form with its texts intact, because the fields were only hidden.
void AddEditCustomerScreen::renderFormState(const CustomerFormState& state) {
  if (state.isSaving) {
    stack_->setCurrentWidget(progressPage_);
    return;
  }
  // Once filled_ is set, later states skip this block, so loadedCustomer cannot overwrite what the
  // user typed. The id check ignores a customer loaded for some other form.
  if (isEditing() && !filled_) {
    if (state.loadedCustomer && state.loadedCustomer->customerId == *customerId_) {
      fillFrom(*state.loadedCustomer);
    } else if (state.customerNotFound) {
      stack_->setCurrentWidget(notFoundPage_);
      return;
    }
  }
  stack_->setCurrentWidget(formPage_);
}

// Rebuilds the whole photo area from compressing_, newImage_ and currentImageUrl_, so it must be
// called after a change to one of them. Compressing comes first, then a new photo, then the stored
// one, and with none of them the upload box.
void AddEditCustomerScreen::renderPhoto() {
  auto* box = static_cast<QVBoxLayout*>(photoBox_->layout());
  clearLayoutItems(box);
  const AppThemeExtension t = appThemeTokens();
  auto* frame = makeCustomerCard(photoBox_);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  if (compressing_) {
    row->addWidget(makeCustomerSpinner(frame, 24));
    row->addWidget(makeCustomerLabel(uiText("Compressing image..."), 14, 500, t.textSecondary, frame), 1);
  } else if (newImage_ || currentImageUrl_) {
    auto* preview = new QLabel(frame);
    preview->setObjectName(QStringLiteral("photoPreview"));
    preview->setFixedSize(80, 80);
    if (newImage_) {
      QPixmap pixmap;
      pixmap.loadFromData(newImage_->bytes);
      // Scaled to cover the square and keep its proportions: a 200 by 100 photo becomes 160 by 80,
      // and the 80 pixel label shows a part of it.
      preview->setPixmap(pixmap.scaled(80, 80, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
      row->addWidget(preview);
    } else {
      preview->deleteLater();
      auto* stored = new StoredImage(container_.read(networkImageCacheProvider), CustomerIcons::brokenImage, frame);
      stored->setObjectName(QStringLiteral("photoPreview"));
      stored->setFixedSize(80, 80);
      stored->setSource(*currentImageUrl_);
      row->addWidget(stored);
    }
    auto* texts = new QVBoxLayout();
    texts->addWidget(makeCustomerLabel(uiText(newImage_ ? "New image selected" : "Current profile image"), 14, 700,
                                       t.textPrimary, frame));
    // Bytes divided by 1024, with one decimal: 46080 bytes read "45.0 KB".
    const QString detail = newImage_ ? uiText("Compressed to ") +
                                           QString::number(newImage_->bytes.size() / 1024.0, 'f', 1) +
                                           QStringLiteral(" KB")
                                     : uiText("Image hosted on cloud storage");
    auto* line = makeCustomerLabel(detail, 12, 400, t.textSecondary, frame);
    line->setObjectName(QStringLiteral("photoDetail"));
    texts->addWidget(line);
    auto* actions = new QHBoxLayout();
    auto* change = new AppButton(uiText("Change"), [this] { fireAndForget(pickImage(), QStringLiteral("Photo")); }, 0,
                                 AppButtonVariant::text, false, false, std::nullopt, QColor("#FF6F00"), frame);
    change->setObjectName(QStringLiteral("changePhotoButton"));
    actions->addWidget(change);
    auto* remove = new AppButton(uiText("Remove"), [this] { removeImage(); }, 0, AppButtonVariant::text, false, false,
                                 std::nullopt, QColor("#DC2626"), frame);
    remove->setObjectName(QStringLiteral("removePhotoButton"));
    actions->addWidget(remove);
    actions->addStretch(1);
    texts->addLayout(actions);
    row->addLayout(texts, 1);
  } else {
    auto* upload = new ClickableCard([this] { fireAndForget(pickImage(), QStringLiteral("Photo")); }, frame);
    upload->setObjectName(QStringLiteral("uploadPhotoBox"));
    auto* inner = new QVBoxLayout(upload);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->addWidget(makeIconLabel(CustomerIcons::cloudUpload, 32, t.primary, upload), 0, Qt::AlignHCenter);
    inner->addWidget(makeCustomerLabel(uiText("Upload Customer Photo"), 14, 700, t.textPrimary, upload), 0,
                     Qt::AlignHCenter);
    inner->addWidget(makeCustomerLabel(uiText("Supported: PNG, JPG or JPEG"), 12, 400, t.textSecondary, upload), 0,
                     Qt::AlignHCenter);
    row->addWidget(upload, 1);
  }
  box->addWidget(frame);
}

// Lets the user pick a photo, compresses it and keeps the result in newImage_. Nothing is uploaded
// until the customer is saved. The screen may be closed during either wait, so self is checked
// after each before a member is touched.
QCoro::Task<void> AddEditCustomerScreen::pickImage() {
  if (compressing_) co_return;
  QPointer<AddEditCustomerScreen> self(this);
  std::optional<QString> file;
  if (deps_.pickPhoto) {
    auto picking = deps_.pickPhoto(this);
    file = co_await picking;
  } else {
    auto picking = showAppPhotoPicker(this, uiText("Select Customer Image"),
                                      uiText("Choose how you want to upload the profile picture"), QColor("#FF6F00"));
    const std::optional<PickedPhoto> picked = co_await picking;
    if (picked) file = picked->file;
  }
  if (!self || !file) co_return;
  compressing_ = true;
  renderPhoto();
  std::optional<CompressedUploadImage> image;
  QString failure;
  try {
    if (deps_.compress) {
      auto compressing = deps_.compress(*file);
      image = co_await compressing;
    } else {
      auto compressing = ImageUploadCompressor::compressFile(*file);
      image = co_await compressing;
    }
  } catch (const AppException& e) {
    failure = e.message();
  } catch (...) {
    failure = QStringLiteral("Could not compress image under 50 KB. Please choose another image.");
  }
  if (!self) co_return;
  compressing_ = false;
  // On failure image is empty and an earlier chosen photo remains.
  if (image) newImage_ = std::move(image);
  renderPhoto();
  if (!failure.isEmpty()) showSnackBar(this, AppUiCopy::errorMessage(std::nullopt, failure), QColor("#DC2626"));
}

// Drops both the new and the stored photo, so removing a new photo does not bring the stored one
// back. Storage is untouched for now: the save sends storedImageUrl without a current link, and
// deleteStaleImage deals with the file after the write.
void AddEditCustomerScreen::removeImage() {
  newImage_.reset();
  currentImageUrl_.reset();
  renderPhoto();
}

// Validates the relevant fields without stopping at the first failure, so one press of Save checks
// the whole form.
bool AddEditCustomerScreen::validateFields() {
  bool ok = true;
  for (AppTextField* f : findChildren<AppTextField*>()) {
    // Hidden fields are skipped. isVisibleTo looks at visibility inside this screen, so it works
    // even when the window itself is not shown. stateText_ is exempt here because the country
    // decides for it on the next line.
    if (!f->isVisibleTo(this) && f != stateText_) continue;
    if (f == stateText_ && country_->currentData().toString() == kIndia) continue;
    if (f->objectName() == QLatin1String("openingBalanceField") && isEditing()) continue;
    if (!f->validate()) ok = false;
  }
  // The state list is a combo box and not an AppTextField, so the loop above does not reach it.
  if (country_->currentData().toString() == kIndia && state_.trimmed().isEmpty()) {
    stateError_->setText(uiText("State is required"));
    stateError_->show();
    ok = false;
  }
  return ok;
}

// Passes the texts as typed; trimming and parsing are left to buildCustomer. For an edit it adds
// what the form does not show but the write must keep: discount, version, creation time and
// amounts.
CustomerFormInput AddEditCustomerScreen::collectInput(const QString& businessId) const {
  CustomerFormInput in;
  in.customerId = customerId_;
  in.businessId = businessId;
  in.name = field(QStringLiteral("nameField"))->text();
  in.phone = field(QStringLiteral("mobileField"))->text();
  in.email = field(QStringLiteral("emailField"))->text();
  in.address = field(QStringLiteral("addressField"))->text();
  in.alternatePhone = field(QStringLiteral("alternateField"))->text();
  in.gstin = field(QStringLiteral("gstinField"))->text();
  in.customerType = customerType_;
  in.businessName = field(QStringLiteral("businessNameField"))->text();
  in.city = field(QStringLiteral("cityField"))->text();
  in.state = state_;
  in.pincode = field(QStringLiteral("pincodeField"))->text();
  in.creditLimitText = field(QStringLiteral("creditLimitField"))->text();
  // The field is missing during an edit, and openingBalanceText then keeps its default "0".
  if (AppTextField* opening = field(QStringLiteral("openingBalanceField"))) in.openingBalanceText = opening->text();
  in.paymentTerms = terms_->currentIndex() >= 0 ? terms_->currentData().toString() : QString();
  in.notes = field(QStringLiteral("notesField"))->text();
  in.newImage = newImage_;
  in.currentImageUrl = currentImageUrl_;
  if (edited_) {
    in.hasDefaultDiscount = edited_->hasDefaultDiscount;
    // The stored percentage as it is, not rounded.
    in.defaultDiscountText =
        edited_->hasDefaultDiscount ? CustomerDisplay::exactAmountText(edited_->defaultDiscountPercent) : QStringLiteral("0");
    // The version the form was filled from, not a fresh one, goes back with the update.
    in.version = edited_->version;
    in.createdAt = edited_->createdAt;
    // The photo link as loaded. Together with currentImageUrl, which is none after a removal, it
    // lets the controller see that the stored photo is no longer used.
    in.storedImageUrl = edited_->imageUrl;
    in.storedNotes = edited_->notes;
    in.existingDueAmount = edited_->dueAmount;
    in.existingOverdueAmount = edited_->overdueAmount;
    in.existingPaidAmountMonth = edited_->paidAmountMonth;
  }
  return in;
}

QCoro::Task<void> AddEditCustomerScreen::save() {
  // Stops without a message while a save is running or the edited customer has not been loaded;
  // the button is hidden or disabled at those times.
  if (form_->state().isSaving || !filled_) co_return;
  if (!validateFields()) co_return;
  // The business is read when Save is pressed, so the customer goes to the business active at that
  // moment.
  const std::optional<QString> business =
      container_.read(localStorageServiceProvider)->readString(QStringLiteral("activeBusinessId"));
  if (!business || business->trimmed().isEmpty()) {
    showSnackBar(this, uiText("Error: No active business context found."), appColorScheme().error);
    co_return;
  }
  QPointer<AddEditCustomerScreen> self(this);
  // This copy keeps the controller alive until the save finishes, even if the screen and its form_
  // are destroyed while waiting.
  auto form = form_;
  const bool editing = isEditing();
  auto saving = form->save(collectInput(*business));
  co_await saving;
  if (!self) co_return;
  const CustomerFormState& state = form->state();
  if (state.error) {
    showSnackBar(this, AppUiCopy::errorMessage(state.error->code, state.error->message), appColorScheme().error);
    co_return;
  }
  if (!state.successRoute) co_return;
  showSnackBar(this, uiText(editing ? "Customer updated successfully!" : "Customer created successfully!"),
               QColor("#16A34A"));
  leave(state.savedCustomer);
}

void AddEditCustomerScreen::leave(std::optional<Customer> saved) {
  if (deps_.leave) {
    deps_.leave(this, std::move(saved));
    return;
  }
  auto* router = routing::Router::of(this);
  if (!router) return;
  // With a page below, leaving returns to it; without one, the screen goes to the customer list
  // instead.
  if (router->canPop()) {
    // Whoever opened this page for a result (a picker) receives the saved customer.
    if (saved) {
      // The value inside std::any is a Customer, and a receiver has to cast to exactly that type.
      router->pop(std::any(*saved));
    } else {
      router->pop();
    }
  } else if (saved) {
    router->go(RouteConstants::customers);
  } else {
    RouteBackSource::goWithSource(this, RouteConstants::customers);
  }
}

}  // namespace zk
