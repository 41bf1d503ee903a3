/*
 * Builds and runs the form on which a business edits its stored profile. A listener on the stored
 * document feeds refresh(), which builds the form once, fills it through applyDocument() and shows
 * it, after which updateControls() brings the widgets in line with the current state. Typed text
 * lives in the fields, the language and contact choices in choices_, and the business type and
 * category both here and in the edit controller. save() validates the form and hands its values to
 * that controller, whose results return through onEditState(), while logo and signature changes go
 * through the settings controller at once, apart from save(). Unsaved changes are found by
 * comparing a snapshot of the form with baseline_, which is taken whenever the fields are filled.
 */
#include "features/settings/presentation/screens/business_profile_edit_screen.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/auto_location_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/signature_capture_card.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/business_categories.h"
#include "shared/models/business_currency.h"
#include "shared/models/business_types.h"

namespace zk {

namespace {

// These numbers go unchanged to materialIconPixmap(), to a dropdown's prefixIcon or to the image
// placeholder, so each has to exist in the icon font that is drawn from. The char16_t type limits
// them to 0xFFFF.
constexpr char16_t kStoreIcon = 0xe8d1;        // store
constexpr char16_t kStorefrontIcon = 0xea12;   // storefront
constexpr char16_t kPersonIcon = 0xe7fd;       // person
constexpr char16_t kEmailIcon = 0xe0be;        // email
constexpr char16_t kLocationIcon = 0xe0c8;     // location_on
constexpr char16_t kPublicIcon = 0xe80b;       // public
constexpr char16_t kMapIcon = 0xe55b;          // map
constexpr char16_t kCityIcon = 0xe7f1;         // location_city
constexpr char16_t kPinIcon = 0xe55e;          // pin_drop
constexpr char16_t kGstIcon = 0xe8e8;          // verified_user
constexpr char16_t kBadgeIcon = 0xea67;        // badge
constexpr char16_t kTranslateIcon = 0xe8e2;    // translate
constexpr char16_t kLockIcon = 0xe897;         // lock
constexpr char16_t kCameraIcon = 0xe3b0;       // camera_alt
constexpr char16_t kHelpIcon = 0xe8fd;         // help_outline
constexpr char16_t kPhoneIcon = 0xe0cd;        // phone
constexpr char16_t kChatIcon = 0xe0b7;         // chat
constexpr char16_t kMailIcon = 0xe158;         // mail
constexpr char16_t kInventoryBoxIcon = 0xe1a1; // inventory_2
constexpr char16_t kCategoryFieldIcon = 0xe574;  // category

// Shared by the wholesaler card and the language field's icon; buildBasicCard() and
// updateControls() both pass it for the wholesaler card, so that the badge and the selected border
// keep one colour.
const QColor kViolet(QStringLiteral("#7C3AED"));

// One row of the table below. The id has to equal an id of BusinessCategories character for
// character, as categoryItems() joins the two lists on it. The strings are read as Latin-1, so
// they stay plain ASCII.
struct CategoryLook {
  const char* id;
  char16_t icon;
  const char* color;
};

// The icon and accent of each business category in the category list.
const std::vector<CategoryLook>& categoryLooks() {
  // Built on the first call and then kept for the life of the program, which is why a reference
  // can be returned. Two categories may share an icon or a colour; only the id is used for the
  // lookup.
  static const std::vector<CategoryLook> looks{
      {"hardware", 0xe869, "#F97316"},        {"kirana", 0xea12, "#0A58FF"},
      {"medical", 0xf109, "#EF4444"},         {"agriculture", 0xea79, "#10B981"},
      {"garments", 0xf19e, "#8B5CF6"},        {"mobile_accessories", 0xe324, "#06B6D4"},
      {"stationery", 0xe745, "#EAB308"},      {"electronics", 0xe63c, "#3B82F6"},
      {"general_store", 0xea12, "#0EA5E9"},   {"footwear", 0xf1cc, "#0F766E"},
      {"cosmetics", 0xef4e, "#EC4899"},       {"jewelry", 0xead5, "#D97706"},
      {"restaurant", 0xe56c, "#F97316"},      {"bakery", 0xe7e9, "#B45309"},
      {"furniture", 0xe16b, "#78350F"},       {"automobiles", 0xe531, "#475569"},
      {"toy_store", 0xe332, "#9333EA"},       {"gift_store", 0xe8f6, "#F43F5E"},
      {"sports", 0xeb32, "#16A34A"},          {"books", 0xe745, "#CA8A04"},
      {"electrical", 0xf102, "#EAB308"},      {"construction", 0xea3c, "#64748B"},
      {"other", 0xe5d3, "#6B7280"},
  };
  return looks;
}

// BusinessCategories decides which entries exist and in what order; the table of looks only
// decorates them. A category without a row there is still listed, with icon 0 and no colour of its
// own, and a row without a category is ignored.
std::vector<CustomDropdownItem> categoryItems() {
  std::vector<CustomDropdownItem> items;
  for (const BusinessOption& option : BusinessCategories::all()) {
    CustomDropdownItem item{option.id, uiText(option.label), 0, std::nullopt};
    for (const CategoryLook& look : categoryLooks()) {
      if (option.id == QLatin1String(look.id)) {
        item.icon = look.icon;
        item.color = QColor(QString::fromLatin1(look.color));
      }
    }
    items.push_back(item);
  }
  return items;
}

// The raw text becomes the item's id and only the label passes through uiText(). A selection
// therefore reports the raw text, which the callers compare with fixed names such as "India",
// "Hindi" or an entry of indianStateNames().
std::vector<CustomDropdownItem> plainItems(const QStringList& values) {
  std::vector<CustomDropdownItem> items;
  for (const QString& value : values) items.push_back({value, uiText(value), 0, std::nullopt});
  return items;
}

// Names one stored version of one business, for example "b1:7" for version 7 of business b1.
// applyDocument() compares it with the last key to skip a document it has already handled.
QString profileKey(const BusinessProfile& profile) {
  return profile.businessId + QLatin1Char(':') + QString::number(profile.version);
}

// Everything of a stored document that the form's fields and choices show, as stored.
BusinessProfileSnapshot storedFormValues(const BusinessProfileDocument& document) {
  // The values are taken untrimmed and unconverted, unlike those of snapshotOf(). A snapshot from
  // here is only comparable with another one from here: a missing language is an empty string in
  // this one but "English" in a snapshot of the form.
  const BusinessProfile& p = document.profile;
  const ValueMap& stored = document.editorFields;
  const Value& fssai = stored.value(QStringLiteral("fssaiNumber"));
  const Value& language = stored.value(QStringLiteral("preferredLanguage"));
  const BusinessContactPreferences contact =
      BusinessContactPreferences::fromJson(stored.value(QStringLiteral("contactPreferences")));
  // The initialiser is positional, and snapshotOf() fills the same struct in the same order. Two
  // swapped strings would still compile but compare the wrong fields, so a new member has to be
  // added at the same place in both functions.
  return BusinessProfileSnapshot{p.businessName,
                                 p.ownerName,
                                 p.phone,
                                 p.email.value_or(QString()),
                                 p.gstNumber.value_or(QString()),
                                 p.address,
                                 p.city,
                                 p.state,
                                 p.pincode,
                                 p.category,
                                 p.businessType,
                                 fssai.isString() ? fssai.toString() : QString(),
                                 language.isString() ? language.toString() : QString(),
                                 contact.phoneCalls,
                                 contact.whatsApp,
                                 contact.email};
}

// A tappable frame of the business type choice.
class TypeCard : public QFrame {
 public:
  // The object name is required, because styleTypeCard() addresses the card by it in its style
  // sheet. onTap runs without a null check, so it has to be a callable function.
  TypeCard(const QString& objectName, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
  }
  // Turned off by updateControls() while the form is busy. It blocks taps only; the widget itself
  // stays enabled in Qt's sense, so its labels don't take on the disabled look.
  bool enabledForTaps = true;

 protected:
  // The tap counts on release and only if the pointer is still inside the card, so a press can be
  // taken back by dragging off it before letting go.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && enabledForTaps && rect().contains(event->position().toPoint()))
      onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Run for both cards on each updateControls(), so it has to set the whole look for either state
// and may not build on the previous one. It also picks up the current theme colours that way.
void styleTypeCard(QFrame* card, bool selected, const QColor& accent) {
  const AppThemeExtension t = appThemeTokens();
  // The selector carries the object name because QLabel derives from QFrame: a plain QFrame rule
  // would also draw the border and background around the labels inside the card.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:%3px solid %4; border-radius:12px; }")
                          .arg(card->objectName(),
                               (selected ? withOpacity(accent, 0.08) : t.surface).name(QColor::HexArgb),
                               selected ? QStringLiteral("1.5") : QStringLiteral("1"),
                               (selected ? accent : t.border).name()));
  // The radio mark and the label are found by name. makeTypeCard() creates them after the card
  // itself, so the checks let a card without them be styled as well.
  if (auto* mark = card->findChild<QLabel*>(QStringLiteral("typeRadio")))
    mark->setPixmap(materialIconPixmap(selected ? 0xe837 : 0xe836, 20, selected ? accent : t.textSecondary));
  if (auto* label = card->findChild<QLabel*>(QStringLiteral("typeLabel")))
    label->setStyleSheet(QStringLiteral("color:%1; font-size:14px; font-weight:%2; background:transparent;")
                             .arg(t.textPrimary.name())
                             .arg(selected ? 700 : 500));
}

// The card is returned without a parent and belongs to the caller until it is added to a layout;
// content is taken over by the card. An empty subtitle adds no label, so no gap is left under the
// title. The name in the selector keeps the frame's border off the labels and nested frames.
QWidget* profileCard(const QString& objectName, const QString& title, const QString& subtitle, QWidget* content) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(objectName);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:16px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 18, 20, 20);
  column->setSpacing(14);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  titles->addWidget(settingsText(title, 16, 700, t.textPrimary));
  if (!subtitle.isEmpty()) titles->addWidget(settingsText(subtitle, 12, 500, t.textSecondary));
  column->addLayout(titles);
  column->addWidget(content);
  return card;
}

// Stacks the widgets in a holder without margins, which becomes their parent. The spacing is a
// parameter because the uses differ: 0 for the two state widgets that share one place, 2 for a
// title with its subtitle, 14 between whole fields.
QWidget* profileColumn(std::initializer_list<QWidget*> children, int spacing = 14) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* child : children) layout->addWidget(child);
  return holder;
}

// The logo placeholder: a sign with a shop icon over an awning of six
// orange and white stripes, and a shop front with two windows and an orange
// door, 60 by 52.
class StorefrontIllustration : public QWidget {
 public:
  StorefrontIllustration() {
    setObjectName(QStringLiteral("profileLogoPlaceholder"));
    setFixedSize(60, 52);
  }

 protected:
  // The order of painting matters, since later shapes cover earlier ones: the front is drawn
  // before the awning, whose scallops hang over its upper edge. Colours are looked up on each
  // paint, so a repaint after a theme change is enough to update them.
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    const QColor orange(QStringLiteral("#F97316"));
    const QColor outline = appColorScheme().isDark() ? QColor(QStringLiteral("#FDBA74")) : QColor(QStringLiteral("#C2410C"));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Sign.
    const QRectF sign(17, 0.5, 26, 11);
    p.setPen(QPen(outline, 1));
    p.setBrush(orange);
    p.drawRoundedRect(sign, 3, 3);
    const QPixmap shop = materialIconPixmap(0xe8d1, 9, Qt::white);  // store
    // Centres the 9 wide icon on the sign: the sign's middle is at x = 17 + 13 = 30, so the icon
    // starts at 30 - 4.5 = 25.5.
    p.drawPixmap(QPointF(sign.center().x() - 4.5, sign.top() + 1), shop);
    // Shop front under the awning.
    const QRectF front(7, 22, 46, 29.5);
    p.setBrush(appColorScheme().isDark() ? t.surfaceVariant : QColor(QStringLiteral("#FFF7ED")));
    p.drawRect(front);
    p.setBrush(QColor(QStringLiteral("#BFDBFE")));
    p.drawRect(QRectF(11, 30, 10, 8));
    p.drawRect(QRectF(39, 30, 10, 8));
    p.setBrush(orange);
    p.drawRect(QRectF(25, 32, 10, 19.5));
    // Awning: six stripes with a scalloped edge.
    const double left = 2;
    // The awning spans 56 units from x = 2 to x = 58, which makes each stripe about 9.33 wide. The
    // division needs the 6 as a divisor of a floating-point value; whole numbers would give 9 and
    // leave a gap at the right.
    const double stripe = 56.0 / 6;
    for (int i = 0; i < 6; ++i) {
      const QColor fill = i % 2 == 0 ? orange : QColor(Qt::white);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      const QRectF band(left + i * stripe, 13, stripe, 8);
      p.drawRect(band);
      // Angles are in sixteenths of a degree, so this starts at 180 degrees and sweeps another 180
      // counter-clockwise, which is the lower half of a circle. The circle is centred on the
      // band's bottom at y = 21 with a radius of about 4.67, so the scallop reaches down to about
      // 25.7, past the front's top at 22.
      p.drawChord(QRectF(band.left(), band.bottom() - stripe / 2, stripe, stripe), 180 * 16, 180 * 16);
    }
    // The outline comes last because the stripes are filled without a pen and would otherwise
    // paint over its inner half.
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(left, 13, 56, 8));
  }
};

// QChar::isDigit() also accepts digits of other scripts, such as Devanagari. The bound of 128
// keeps only 0 to 9, which the phone rules below rely on when they compare prefixes and count
// characters.
QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c.isDigit() && c.unicode() < 128) digits.append(c);
  return digits;
}

}  // namespace

// These names serve as the choices of the state list, as the test for whether a stored state
// belongs to India, and as the words searched for in an address. Matching is exact, including
// case, so respelling an entry would make profiles stored with the old spelling open with the
// country "Other".
const QStringList& indianStateNames() {
  static const QStringList names{
      "Andaman and Nicobar Islands", "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chandigarh",
      "Chhattisgarh", "Dadra and Nagar Haveli and Daman and Diu", "Delhi", "Goa", "Gujarat", "Haryana",
      "Himachal Pradesh", "Jammu and Kashmir", "Jharkhand", "Karnataka", "Kerala", "Ladakh", "Lakshadweep",
      "Madhya Pradesh", "Maharashtra", "Manipur", "Meghalaya", "Mizoram", "Nagaland", "Odisha", "Puducherry",
      "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana", "Tripura", "Uttar Pradesh", "Uttarakhand",
      "West Bengal"};
  return names;
}

// Reads what it can from free text and leaves the rest unset. "Near Bus Stand, Indore, Madhya
// Pradesh 452001" gives the pincode 452001, the state Madhya Pradesh and, from the part before the
// state, the city Indore. The pincode is searched in the whole text, so it is found even if no
// state is recognised.
ParsedProfileAddress parseProfileAddress(const QString& address) {
  ParsedProfileAddress parsed;
  if (address.trimmed().isEmpty()) return parsed;
  // The look-arounds demand that no digit or letter touches the six digits. A ten digit phone
  // number in the address therefore yields no pincode, nor does a code such as "A452001". If
  // several numbers fit, the first one is taken.
  static const QRegularExpression pincode(QStringLiteral("(?<![0-9A-Za-z])([0-9]{6})(?![0-9A-Za-z])"));
  if (const QRegularExpressionMatch match = pincode.match(address); match.hasMatch()) parsed.pincode = match.captured(1);
  QStringList parts = address.split(QLatin1Char(','));
  // All parts are trimmed before the search, because the city is read from the part before the
  // matching one and is used as it stands.
  for (QString& part : parts) part = part.trimmed();
  static const QRegularExpression sixDigits(QStringLiteral("\\b[0-9]{6}\\b"));
  for (int i = 0; i < parts.size(); ++i) {
    // "Madhya Pradesh 452001" or "Madhya Pradesh - 452001" still names the state.
    QString candidate = parts[i];
    // Takes the pincode and hyphens out of a copy, so "Madhya Pradesh - 452001" becomes "Madhya
    // Pradesh" after the trim. parts[i] itself stays unchanged.
    candidate.remove(sixDigits);
    candidate.remove(QLatin1Char('-'));
    candidate = candidate.trimmed();
    if (!indianStateNames().contains(candidate)) continue;
    parsed.state = candidate;
    // A state in the first part has nothing before it, and two commas in a row give an empty part;
    // in both cases the city stays unset. The search ends at the first state found.
    if (i > 0 && !parts[i - 1].isEmpty()) parsed.city = parts[i - 1];
    break;
  }
  return parsed;
}

// Decides on one edit of the phone field by returning the text it should hold. A pasted "+91 98765
// 43210" has 12 digits and becomes 9876543210, and 09876543210 loses its 0. Any other input of
// more than ten digits is refused by returning the text from before, so an eleventh digit typed
// after 9876543210 has no effect. Ten digits or fewer pass with their separators removed.
QString indiaPhoneInput(const QString& before, const QString& after) {
  QString digits = digitsOf(after);
  // The length is tested together with the prefix because a ten digit number may itself begin with
  // 91, such as 9198765432, and must not lose those two digits.
  if (digits.size() == 12 && digits.startsWith(QLatin1String("91"))) {
    digits = digits.mid(2);
  } else if (digits.size() == 11 && digits.startsWith(QLatin1Char('0'))) {
    digits = digits.mid(1);
  } else if (digits.size() > 10) {
    return before;
  }
  return digits.left(20);
}

QString profilePhoneInput(const QString& country, const QString& before, const QString& after) {
  // The country is looked at on each call, so one formatter installed when the form is built
  // follows the choice that applyDocument() makes later.
  if (country == QLatin1String("India")) return indiaPhoneInput(before, after);
  // A number of another country keeps its own length; only what a phone number is written with stays.
  static const AppTextField::InputFormatter anyCountry = fieldKeystrokes(FieldInputFormatters::phone());
  return anyCountry(before, after);
}

QString profilePhoneForEditor(const QString& stored) {
  // The reductions of the field's own keystroke rule, so that a longer
  // number from another country is never cut to ten digits.
  QString national = digitsOf(stored);
  // The same two prefixes as in indiaPhoneInput(), but with a different fallback: where typing
  // refuses a number that is too long, a stored one has to be shown in full.
  if (national.size() == 12 && national.startsWith(QLatin1String("91"))) {
    national = national.mid(2);
  } else if (national.size() == 11 && national.startsWith(QLatin1Char('0'))) {
    national = national.mid(1);
  }
  static const QRegularExpression mobile(QStringLiteral("^[6-9][0-9]{9}$"));
  // The short form is used only if it is a plausible Indian mobile number, ten digits beginning
  // with 6 to 9. "+919876543210" is shown as 9876543210, while "+1 415 555 0100" reduces to
  // 14155550100, fails the pattern and comes back exactly as stored.
  return mobile.match(national).hasMatch() ? national : stored;
}

// The order of the listeners matters. The two with Fire::Immediately rely on being called during
// construction: connectivity comes first, so online_ is known when the first document leads to
// updateControls(). Until then there is no form, and updateControls() returns at once. The edit
// state needs no first call, since lastEdit_ already starts from the current state.
BusinessProfileEditScreen::BusinessProfileEditScreen(ProviderContainer& container, QWidget* parent)
    : BusinessSettingsFrame(QStringLiteral("businessProfileEditScreen"), parent),
      container_(container),
      actions_(
          container, this, [this] { refreshBusinessProfileCopies(container_, true); },
          [this] { updateControls(); }),
      edit_(container.read(businessProfileEditProvider)),
      lastEdit_(edit_->state()) {
  container_.listen(businessProfileEditProvider, this,
                    [this](const BusinessProfileEditState& next) { onEditState(next); });
  container_.listen(
      currentConnectivityProvider, this,
      [this](const ConnectivityState& state) {
        // An unstable connection counts as offline here. online_ only informs the signature card;
        // the actions themselves ask the connectivity service again through guardOnlineAction().
        online_ = state.hasInternet && !state.isOfflineOrUnstable();
        updateControls();
      },
      Fire::Immediately);
  container_.listen(
      settingsBusinessProfileDocumentProvider, this,
      [this](const AsyncValue<std::optional<BusinessProfileDocument>>& value) {
        documentValue_ = value;
        refresh();
      },
      Fire::Immediately);
}

// Turns the latest document value into one of loader, error or form. Loading is tested first, so
// that a reload leaves the visible form untouched until it has a result.
void BusinessProfileEditScreen::refresh() {
  if (!documentValue_) return;
  if (documentValue_->isLoading()) {
    // A reload after an invalidation keeps the form on screen.
    if (!showsForm()) showLoader(QStringLiteral("Loading business profile..."));
    return;
  }
  if (documentValue_->hasError()) {
    showError(ErrorHandler::handle(documentValue_->error()).message);
    return;
  }
  if (!documentValue_->value()) {
    showError(uiText("Business profile was not found."));
    return;
  }
  const BusinessProfileDocument& document = *documentValue_->value();
  // The profile is replaced even when applyDocument() then finds nothing new for the fields. This
  // is how a new logo, signature or currency reaches updateControls() without disturbing the text
  // being typed.
  profile_ = document.profile;
  applyDocument(document);
  showForm(form_);
  updateControls();
}

// Has three outcomes. The same version again does nothing; a new version with the same form values
// only moves the key on; a version that differs in a value of the form refills all the fields and
// takes a new baseline, which replaces text typed until then.
void BusinessProfileEditScreen::applyDocument(const BusinessProfileDocument& document) {
  const BusinessProfile& profile = document.profile;
  const QString key = profileKey(profile);
  if (appliedKey_ == key) return;
  // The form is built on the first document instead of in the constructor, so the loader and error
  // pages don't need it. It has to exist before any setText() below.
  if (!form_) buildForm();
  appliedKey_ = key;
  // A new version that changes nothing the form shows (a logo or a signature, stored from here or
  // elsewhere) leaves what is being typed, and whether it is unsaved, as it is.
  BusinessProfileSnapshot values = storedFormValues(document);
  if (appliedValues_ == values) return;
  appliedValues_ = std::move(values);
  // setText() makes the fields report a change. While this flag is set, the handler connected in
  // buildForm() ignores those reports; otherwise updateControls() would compare a half filled form
  // with the old baseline and announce unsaved changes.
  applying_ = true;
  if (!formInitialised_) {
    // The location choice is made once, from the stored state: a name outside
    // the list is typed; an empty state stays empty (the list shows its hint).
    // The phone field's rule follows it, so it is made before the phone is shown.
    formInitialised_ = true;
    const QString stateText = profile.state.trimmed();
    // Country isn't read from the profile but derived from the state. "Texas" gives "Other", which
    // switches to the free state field, the looser phone rule and the other phone hint. An empty
    // state or a listed one such as "Kerala" leaves country_ as it was.
    if (!stateText.isEmpty() && !indianStateNames().contains(stateText)) country_ = QStringLiteral("Other");
    // A choice already held by the edit controller wins over the stored one, so a type or category
    // picked earlier is what the form shows.
    category_ = edit_->state().selectedCategory.value_or(profile.category);
    businessType_ = edit_->state().selectedBusinessType.value_or(profile.businessType);
  }
  businessName_->setText(profile.businessName);
  ownerName_->setText(profile.ownerName);
  phone_->setText(country_ == QLatin1String("India") ? profilePhoneForEditor(profile.phone) : profile.phone);
  email_->setText(profile.email.value_or(QString()));
  gstNumber_->setText(profile.gstNumber.value_or(QString()));
  address_->setText(profile.address);
  city_->setText(profile.city);
  state_->setText(profile.state);
  pincode_->setText(profile.pincode);
  const ValueMap& stored = document.editorFields;
  const Value& fssai = stored.value(QStringLiteral("fssaiNumber"));
  choices_.fssaiNumber = fssai.isString() ? fssai.toString() : QString();
  const Value& language = stored.value(QStringLiteral("preferredLanguage"));
  // Only the exact text "Hindi" selects Hindi. A missing value, one of another type or any other
  // word becomes "English", so the language list, which offers just these two, has a matching
  // entry.
  choices_.language = language.isString() && (language.toString() == QLatin1String("Hindi"))
                          ? QStringLiteral("Hindi")
                          : QStringLiteral("English");
  choices_.contact = BusinessContactPreferences::fromJson(stored.value(QStringLiteral("contactPreferences")));
  fssai_->setText(choices_.fssaiNumber);
  // Taken from the filled fields and not from the document, so that conversions made for display
  // don't count as edits. A stored "+919876543210" is shown as 9876543210, and with the stored
  // form as the baseline the page would open with unsaved changes. For the same reason this comes
  // after the last setText() and after choices_ is set.
  baseline_ = snapshotOf(profile.businessType, profile.category);
  applying_ = false;
}

// Reads the form as it stands, in the form used for comparing: surrounding spaces are dropped and
// the GST number is upper-cased, so a trailing space alone is no change. Type and category are
// passed in, because the baseline needs the stored ones and hasUnsavedChanges() the chosen ones.
BusinessProfileSnapshot BusinessProfileEditScreen::snapshotOf(const QString& businessType,
                                                              const QString& category) const {
  return BusinessProfileSnapshot{businessName_->text().trimmed(),
                                 ownerName_->text().trimmed(),
                                 phone_->text().trimmed(),
                                 email_->text().trimmed(),
                                 gstNumber_->text().trimmed().toUpper(),
                                 address_->text().trimmed(),
                                 city_->text().trimmed(),
                                 state_->text().trimmed(),
                                 pincode_->text().trimmed(),
                                 category,
                                 businessType,
                                 fssai_->text().trimmed(),
                                 choices_.language,
                                 choices_.contact.phoneCalls,
                                 choices_.contact.whatsApp,
                                 choices_.contact.email};
}

bool BusinessProfileEditScreen::hasUnsavedChanges() const {
  // Before the first fill there is nothing to compare with, so leaving the page is not held up.
  if (!baseline_ || !profile_) return false;
  const BusinessProfileEditState& edit = edit_->state();
  // The edit controller's choice is compared if there is one, otherwise the stored value, which
  // equals the baseline. Picking another category and then the original one again therefore counts
  // as unchanged.
  return snapshotOf(edit.selectedBusinessType.value_or(profile_->businessType),
                    edit.selectedCategory.value_or(profile_->category)) != *baseline_;
}

// A profile without a type is treated as a retailer, so one of the two cards is shown as selected.
QString BusinessProfileEditScreen::formBusinessType() const { return businessType_.value_or(BusinessTypes::retailer); }

std::optional<QString> BusinessProfileEditScreen::formCategory() const { return category_; }

// False during a save and during a logo or signature action, so that the two kinds of write aren't
// started side by side from this page.
bool BusinessProfileEditScreen::formEnabled() const { return !edit_->state().isLoading && !actions_.isBusy(); }

// Called once by applyDocument(). Creates the widgets and connects them but shows no profile data;
// that follows in applyDocument() and updateControls().
void BusinessProfileEditScreen::buildForm() {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* page = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("businessProfilePage"), 1280, &page);

  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  QLabel* title = settingsText(QStringLiteral("Edit Business Profile"), 26, 800, t.textPrimary);
  title->setObjectName(QStringLiteral("settingsPageTitle"));
  titles->addWidget(title);
  titles->addWidget(settingsText(QStringLiteral("Update your business details"), 14, 500, t.textSecondary));
  headerRow->addLayout(titles, 1);
  auto* help = new AppButton(uiText("Need Help?"), [this] {
    // Router::of() is looked up at the time of the click, and the null check lets the button do
    // nothing where no router surrounds the page.
    if (auto* router = routing::Router::of(this)) router->push(QStringLiteral("/help-support"));
  },
                             kHelpIcon, AppButtonVariant::text);
  help->setObjectName(QStringLiteral("profileNeedHelp"));
  headerRow->addWidget(help, 0, Qt::AlignTop);
  page->addWidget(header);

  // The card builders create the field members as they go, so they have to run before the loop
  // below connects those fields.
  page->addWidget(buildLogoCard());
  page->addWidget(buildBasicCard());
  page->addWidget(buildFinancialCard());
  page->addWidget(buildContactCard());
  page->addWidget(buildSignatureCard());

  page->addSpacing(4);
  auto* actionsRow = new QHBoxLayout;
  actionsRow->setSpacing(12);
  cancelButton_ = new AppButton(uiText("Cancel"), [this] { BackPressHandler::leaveSettingsFlow(this); }, 0,
                                AppButtonVariant::secondary, false, true);
  cancelButton_->setObjectName(QStringLiteral("profileCancel"));
  cancelButton_->setButtonHeight(48);
  saveButton_ = new AppButton(uiText("Save Changes"), [this] { fireAndForget(save()); }, 0,
                              AppButtonVariant::primary, false, true);
  saveButton_->setObjectName(QStringLiteral("profileSave"));
  saveButton_->setButtonHeight(48);
  actionsRow->addWidget(cancelButton_, 1);
  actionsRow->addWidget(saveButton_, 1);
  page->addLayout(actionsRow);
  page->addStretch();

  // A text field added to the form belongs in this list too; without the connection, typing in it
  // would not refresh the unsaved changes state until something else called updateControls().
  for (AppTextField* field : {businessName_, ownerName_, phone_, email_, gstNumber_, address_, city_, state_,
                              pincode_, fssai_}) {
    connect(field, &AppTextField::textChanged, this, [this] {
      if (!applying_) updateControls();
    });
  }
  // Set last, as updateControls() takes a non-null form_ to mean that all the widgets it touches
  // exist.
  form_ = scroll;
}

// The stored logo and the empty placeholder are laid over each other at the same 105 by 105 place,
// and updateControls() shows just one of them, depending on whether the profile has a logo
// address.
QWidget* BusinessProfileEditScreen::buildLogoCard() {
  const AppThemeExtension t = appThemeTokens();
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(20);
  auto* box = new QWidget;
  box->setFixedSize(105, 105);
  logo_ = new StoredImage(container_.read(networkImageCacheProvider), kStorefrontIcon, box);
  logo_->setObjectName(QStringLiteral("profileLogo"));
  logo_->setGeometry(0, 0, 105, 105);
  logo_->setCornerRadius(14);
  auto* placeholder = new QFrame(box);
  placeholder->setObjectName(QStringLiteral("profileLogoEmpty"));
  placeholder->setGeometry(0, 0, 105, 105);
  placeholder->setStyleSheet(QStringLiteral("QFrame#profileLogoEmpty { background:%1; border:1px solid %2; border-radius:14px; }")
                                 .arg(withOpacity(QColor(QStringLiteral("#F97316")), 0.08).name(QColor::HexArgb),
                                      t.border.name()));
  auto* placeholderLayout = new QVBoxLayout(placeholder);
  placeholderLayout->addWidget(new StorefrontIllustration, 0, Qt::AlignCenter);
  logoPlaceholder_ = placeholder;
  // Created after the logo and the placeholder, because later siblings lie on top of earlier ones.
  // Its 32 by 32 square starts at 105 - 32 = 73 in both directions, which puts it into the lower
  // right corner of the box.
  camera_ = new QToolButton(box);
  camera_->setObjectName(QStringLiteral("profileLogoCamera"));
  camera_->setGeometry(105 - 32, 105 - 32, 32, 32);
  camera_->setIcon(QIcon(materialIconPixmap(kCameraIcon, 16, Qt::white)));
  camera_->setStyleSheet(QStringLiteral("QToolButton { background:%1; border-radius:16px; border:2px solid white; }")
                             .arg(t.primary.name()));
  camera_->setCursor(Qt::PointingHandCursor);
  // updateControls() doesn't disable this button, it only changes its icon, so the check for a
  // busy form has to be made here.
  connect(camera_, &QToolButton::clicked, this, [this] {
    if (formEnabled()) fireAndForget(uploadLogo());
  });
  row->addWidget(box, 0, Qt::AlignTop);
  auto* tips = new QFrame;
  tips->setObjectName(QStringLiteral("profileLogoTips"));
  tips->setStyleSheet(QStringLiteral("QFrame#profileLogoTips { background:%1; border-radius:12px; }")
                          .arg(withOpacity(t.primary, 0.06).name(QColor::HexArgb)));
  auto* tipsColumn = new QVBoxLayout(tips);
  tipsColumn->setContentsMargins(14, 12, 14, 12);
  tipsColumn->setSpacing(4);
  tipsColumn->addWidget(settingsText(QStringLiteral("Tips"), 13, 700, t.textPrimary));
  // The bullet isn't ASCII, so these strings have to be read as UTF-8; read as Latin-1 each bullet
  // would turn into several wrong characters.
  for (const char* tip : {"• Use a square image for best results", "• Recommended size: 512x512 px",
                          "• Supported: JPG, PNG"})
    tipsColumn->addWidget(settingsText(QString::fromUtf8(tip), 12, 500, t.textSecondary));
  row->addWidget(tips, 1);
  return profileCard(QStringLiteral("profileLogoCard"), QStringLiteral("Business Logo"),
                     QStringLiteral("This logo will appear on your invoices and reports"), content);
}

// Creates the fields for name, type, category, owner, contact and address. The length given to a
// validator is repeated in that field's keystroke limit, as with 120 for the business name; change
// both together, or the field will accept text that validation then rejects or stop short of what
// is allowed.
QWidget* BusinessProfileEditScreen::buildBasicCard() {
  const AppThemeExtension t = appThemeTokens();
  businessName_ = new AppTextField(
      QStringLiteral("Business Name *"), QStringLiteral("Enter business name"),
      [](const QString& text) { return Validators::requiredTextLength(text, QStringLiteral("Business name"), 120); },
      true, 1, {fieldKeystrokes(FieldInputFormatters::maxLength(120))});
  businessName_->setObjectName(QStringLiteral("profileBusinessName"));

  auto* typeBox = new QWidget;
  auto* typeColumn = new QVBoxLayout(typeBox);
  typeColumn->setContentsMargins(0, 0, 0, 0);
  typeColumn->setSpacing(8);
  typeColumn->addWidget(requiredCaption(uiText("Business Type")));
  // A plain QBoxLayout and not a QHBoxLayout, like the two rows further down, because
  // resizeEvent() switches its direction on narrow windows.
  typeRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  typeRow_->setSpacing(12);
  const auto makeTypeCard = [this](const QString& type, const QString& objectName, char16_t icon,
                                   const QColor& accent) {
    // The tap handler tests formEnabled() itself as well, so it doesn't depend on updateControls()
    // having run since the form became busy.
    auto* card = new TypeCard(objectName, [this, type] {
      if (!formEnabled()) return;
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      // The local copy is set before the controller is told, because the controller's state change
      // leads to onEditState() and updateControls(), which paints the cards from businessType_.
      businessType_ = type;
      edit_->updateBusinessType(type);
    });
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(10);
    auto* radio = new QLabel;
    radio->setObjectName(QStringLiteral("typeRadio"));
    line->addWidget(radio);
    auto* badge = new QLabel;
    badge->setPixmap(materialIconPixmap(icon, 18, accent));
    line->addWidget(badge);
    auto* label = new QLabel(uiText(BusinessTypes::labelFor(type)));
    label->setObjectName(QStringLiteral("typeLabel"));
    line->addWidget(label, 1);
    return card;
  };
  wholesalerCard_ = makeTypeCard(BusinessTypes::wholesaler, QStringLiteral("profileTypeWholesaler"),
                                 kInventoryBoxIcon, kViolet);
  retailerCard_ = makeTypeCard(BusinessTypes::retailer, QStringLiteral("profileTypeRetailer"), kStorefrontIcon,
                               t.primary);
  typeRow_->addWidget(wholesalerCard_, 1);
  typeRow_->addWidget(retailerCard_, 1);
  typeColumn->addLayout(typeRow_);

  CustomDropdownField::Options categoryOptions;
  categoryOptions.items = categoryItems();
  categoryOptions.label = uiText("Business Category");
  categoryOptions.hint = QStringLiteral("Select a category");
  categoryOptions.prefixIcon = kCategoryFieldIcon;
  categoryOptions.markEveryLabel = true;
  categoryOptions.validator = [](const std::optional<QString>& value) -> std::optional<QString> {
    if (!value || value->isEmpty()) return QStringLiteral("Please select a business category");
    return std::nullopt;
  };
  categoryField_ = new CustomDropdownField(std::move(categoryOptions));
  categoryField_->setObjectName(QStringLiteral("profileCategory"));

  ownerName_ = new AppTextField(
      QStringLiteral("Owner Name *"), QStringLiteral("Enter owner name"),
      [](const QString& text) { return Validators::requiredTextLength(text, QStringLiteral("Owner name"), 100); },
      true, 1, {fieldKeystrokes(FieldInputFormatters::maxLength(100))});
  ownerName_->setObjectName(QStringLiteral("profileOwnerName"));

  phoneBox_ = new QWidget;
  auto* phoneColumn = new QVBoxLayout(phoneBox_);
  phoneColumn->setContentsMargins(0, 0, 0, 0);
  phoneColumn->setSpacing(6);
  phoneColumn->addWidget(requiredCaption(uiText("Mobile Number")));
  auto* phoneLine = new QHBoxLayout;
  phoneLine->setSpacing(8);
  auto* dial = new QLabel(QStringLiteral("IN +91"));
  dial->setObjectName(QStringLiteral("profileDialCode"));
  dial->setStyleSheet(QStringLiteral("color:%1; font-weight:600; padding:0 6px; border-right:1px solid %2;")
                          .arg(t.textPrimary.name(), t.border.name()));
  phoneLine->addWidget(dial, 0, Qt::AlignVCenter | Qt::AlignLeft);
  phone_ = new AppTextField(
      QString(), QStringLiteral("Enter mobile number"),
      [this](const QString& text) { return Validators::requiredPhoneForCountry(text, country_); }, true, 1,
      {[this](const QString& before, const QString& after) { return profilePhoneInput(country_, before, after); },
       fieldKeystrokes(FieldInputFormatters::maxLength(20))});
  phone_->setObjectName(QStringLiteral("profilePhone"));
  // The field has no label of its own, since the caption above covers the dial code and the field
  // together.
  uncaptioned(phone_);
  phone_->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phoneLine->addWidget(phone_, 1);
  phoneColumn->addLayout(phoneLine);
  phoneNote_ = settingsText(QStringLiteral("10 digit mobile number"), 11, 500, t.textSecondary);
  phoneNote_->setObjectName(QStringLiteral("profilePhoneNote"));
  phoneColumn->addWidget(phoneNote_);

  email_ = new AppTextField(QStringLiteral("Email Address *"), QStringLiteral("owner@example.com"),
                            [](const QString& text) { return Validators::email(text); }, false, 1,
                            {fieldKeystrokes(FieldInputFormatters::maxLength(254))});
  email_->setObjectName(QStringLiteral("profileEmail"));

  address_ = new AppTextField(
      QStringLiteral("Business Address *"), QStringLiteral("Shop 12, Main Market, Near Bus Stand, Indore, Madhya Pradesh 452001"),
      [](const QString& text) { return Validators::requiredTextLength(text, QStringLiteral("Business address"), 150); },
      true, 2, {fieldKeystrokes(FieldInputFormatters::maxLength(150))});
  address_->setObjectName(QStringLiteral("profileAddress"));
  auto* location = new AutoLocationButton(false, [] {});
  location->setObjectName(QStringLiteral("profileAutoLocation"));
  // The button stays disabled and its callback is empty; it is there for display only.
  location->setEnabled(false);
  auto* locationRow = new QHBoxLayout;
  locationRow->addStretch();
  locationRow->addWidget(location);

  CustomDropdownField::Options countryOptions;
  countryOptions.items = plainItems({QStringLiteral("India")});
  countryOptions.label = uiText("Country");
  countryOptions.hint = QStringLiteral("Select option");
  countryOptions.prefixIcon = kPublicIcon;
  countryOptions.markEveryLabel = true;
  // The country can't be picked by the user. It follows from the stored state, and
  // updateControls() shows "India" or, for any other country, no value.
  countryOptions.enabled = false;
  countryField_ = new CustomDropdownField(std::move(countryOptions));
  countryField_->setObjectName(QStringLiteral("profileCountry"));

  CustomDropdownField::Options stateOptions;
  stateOptions.items = plainItems(indianStateNames());
  stateOptions.label = uiText("State");
  stateOptions.hint = QStringLiteral("Select option");
  stateOptions.prefixIcon = kMapIcon;
  stateOptions.markEveryLabel = true;
  stateField_ = new CustomDropdownField(std::move(stateOptions));
  stateField_->setObjectName(QStringLiteral("profileStateChoice"));
  // This text field holds the state for both ways of entering it: the list writes its choice here,
  // and save(), the snapshot and fillFromAddress() read only this field.
  state_ = new AppTextField(
      QStringLiteral("State *"), QStringLiteral("Enter state name"),
      [this](const QString& text) -> ValidationResult {
        // With India chosen this field is hidden and an error on it could not be seen, so it
        // accepts any text. An empty state passes here, and save() may still fill it from the
        // address afterwards.
        if (country_ == QLatin1String("India")) return std::nullopt;
        return Validators::requiredTextLength(text, QStringLiteral("State"), 60);
      },
      true, 1, {fieldKeystrokes(FieldInputFormatters::maxLength(60))});
  state_->setObjectName(QStringLiteral("profileState"));
  // Only one of the two is visible at a time; the spacing of 0 keeps the hidden one from leaving a
  // gap.
  auto* stateHolder = profileColumn({stateField_, state_}, 0);
  regionRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  regionRow_->setSpacing(12);
  regionRow_->addWidget(countryField_, 1);
  regionRow_->addWidget(stateHolder, 1);

  city_ = new AppTextField(
      QStringLiteral("City *"), QStringLiteral("Indore"),
      [](const QString& text) { return Validators::requiredTextLength(text, QStringLiteral("City"), 60); }, true, 1,
      {fieldKeystrokes(FieldInputFormatters::maxLength(60))});
  city_->setObjectName(QStringLiteral("profileCity"));
  pincode_ = new AppTextField(QStringLiteral("Pincode *"), QStringLiteral("452001"),
                              [](const QString& text) { return Validators::requiredPincode(text); }, true, 1,
                              {fieldKeystrokes(FieldInputFormatters::digitsOnly(6))});
  pincode_->setObjectName(QStringLiteral("profilePincode"));
  cityRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  cityRow_->setSpacing(12);
  cityRow_->addWidget(city_, 1);
  cityRow_->addWidget(pincode_, 1);

  auto* content = new QWidget;
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(14);
  fields->addWidget(businessName_);
  fields->addWidget(typeBox);
  fields->addWidget(categoryField_);
  fields->addWidget(ownerName_);
  fields->addWidget(phoneBox_);
  fields->addWidget(email_);
  fields->addWidget(address_);
  fields->addLayout(locationRow);
  fields->addLayout(regionRow_);
  fields->addLayout(cityRow_);
  return profileCard(QStringLiteral("profileBasicCard"), QStringLiteral("Basic Business Information"), QString(),
                     content);
}

// Builds the tax and language fields and the currency row. The currency is a read-only frame whose
// symbol and label stay empty here; updateControls() fills them from the profile's currency code.
QWidget* BusinessProfileEditScreen::buildFinancialCard() {
  const AppThemeExtension t = appThemeTokens();
  gstNumber_ = new AppTextField(QStringLiteral("GST Number (Optional)"), QStringLiteral("23ABCDE1234F1Z5"),
                                [](const QString& text) { return Validators::gstNumber(text); }, true, 1,
                                {[](const QString&, const QString& after) { return after.toUpper(); },
                                 fieldKeystrokes(FieldInputFormatters::maxLength(15))});
  gstNumber_->setObjectName(QStringLiteral("profileGstNumber"));
  // Optional and without a validator; its only rule is the keystroke limit of up to 14 digits, and
  // validateForm() leaves it out.
  fssai_ = new AppTextField(QStringLiteral("FSSAI Number (Optional)"), QStringLiteral("Enter FSSAI Number"), {},
                            true, 1, {fieldKeystrokes(FieldInputFormatters::digitsOnly(14))});
  fssai_->setObjectName(QStringLiteral("profileFssai"));

  auto* currency = new QFrame;
  currency->setObjectName(QStringLiteral("profileCurrency"));
  currency->setMinimumHeight(48);
  currency->setStyleSheet(QStringLiteral("QFrame#profileCurrency { background:%1; border:1px solid %2; border-radius:10px; }")
                              .arg(withOpacity(t.inputFill, 0.55).name(QColor::HexArgb), t.border.name()));
  auto* currencyRow = new QHBoxLayout(currency);
  currencyRow->setContentsMargins(12, 6, 12, 6);
  currencySymbol_ = new QLabel;
  currencySymbol_->setObjectName(QStringLiteral("profileCurrencySymbol"));
  currencySymbol_->setFixedSize(28, 28);
  currencySymbol_->setAlignment(Qt::AlignCenter);
  currencySymbol_->setStyleSheet(
      QStringLiteral("background:#DCFCE7; color:#15803D; border-radius:14px; font-weight:700;"));
  currencyRow->addWidget(currencySymbol_);
  currencyLabel_ = new QLabel;
  currencyLabel_->setObjectName(QStringLiteral("profileCurrencyLabel"));
  currencyLabel_->setStyleSheet(QStringLiteral("color:%1; font-weight:600; background:transparent;").arg(t.textPrimary.name()));
  currencyRow->addWidget(currencyLabel_, 1);
  auto* lock = new QLabel;
  lock->setPixmap(materialIconPixmap(kLockIcon, 16, t.textSecondary));
  currencyRow->addWidget(lock);
  auto* currencyBox = profileColumn({settingsText(QStringLiteral("Currency"), 12, 700, t.textPrimary), currency,
                              settingsText(QStringLiteral("Set during Business Setup and cannot be changed."), 11,
                                           500, t.textSecondary)},
                             6);

  CustomDropdownField::Options languageOptions;
  languageOptions.items = plainItems({QStringLiteral("English"), QStringLiteral("Hindi")});
  languageOptions.label = uiText("Language");
  languageOptions.hint = QStringLiteral("Select option");
  languageOptions.prefixIcon = kTranslateIcon;
  languageOptions.iconColor = kViolet;
  languageOptions.markEveryLabel = true;
  languageField_ = new CustomDropdownField(std::move(languageOptions));
  languageField_->setObjectName(QStringLiteral("profileLanguage"));

  return profileCard(QStringLiteral("profileFinancialCard"), QStringLiteral("Financial & Compliance"), QString(),
                     profileColumn({gstNumber_, fssai_, currencyBox, languageField_}));
}

QWidget* BusinessProfileEditScreen::buildContactCard() {
  const AppThemeExtension t = appThemeTokens();
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(10);
  // Adds one preference row and returns its check box. The flag is a pointer to a member of
  // BusinessContactPreferences, which lets the same handler serve all three rows. The lambda
  // captures by reference, which is fine only because it is used within this function.
  const auto addRow = [&](const QString& objectName, const QString& title, const QString& subtitle, char16_t icon,
                          const QColor& color, bool BusinessContactPreferences::*flag) {
    auto* row = new QFrame;
    row->setObjectName(objectName + QStringLiteral("Row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(12);
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    line->addWidget(box);
    auto* badge = new QLabel;
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialIconPixmap(icon, 18, color));
    badge->setStyleSheet(QStringLiteral("background:%1; border-radius:18px;").arg(withOpacity(color, 0.12).name(QColor::HexArgb)));
    line->addWidget(badge);
    line->addWidget(profileColumn({settingsText(title, 14, 600, t.textPrimary), settingsText(subtitle, 12, 500, t.textSecondary)}, 2),
                    1);
    // Connected to clicked and not to toggled, since clicked comes only from the user. The
    // setChecked() calls in updateControls() would otherwise run this handler again. The box and
    // the flag are captured by value, as the handler outlives this function.
    connect(box, &QCheckBox::clicked, this, [this, box, flag](bool checked) {
      if (!formEnabled()) {
        // By the time clicked arrives the box has already flipped, so a click during a running
        // action is undone by restoring the held value.
        box->setChecked(choices_.contact.*flag);
        return;
      }
      choices_.contact.*flag = checked;
      updateControls();
    });
    rows->addWidget(row);
    return box;
  };
  phoneCalls_ = addRow(QStringLiteral("profileContactPhone"), QStringLiteral("Phone Calls"),
                       QStringLiteral("Receive important updates on your phone"), kPhoneIcon,
                       QColor(QStringLiteral("#2563EB")), &BusinessContactPreferences::phoneCalls);
  whatsApp_ = addRow(QStringLiteral("profileContactWhatsApp"), QStringLiteral("WhatsApp"),
                     QStringLiteral("Receive updates on WhatsApp"), kChatIcon, QColor(QStringLiteral("#16A34A")),
                     &BusinessContactPreferences::whatsApp);
  emailContact_ = addRow(QStringLiteral("profileContactEmail"), QStringLiteral("Email"),
                         QStringLiteral("Receive updates on your email"), kMailIcon, QColor(QStringLiteral("#4F46E5")),
                         &BusinessContactPreferences::email);
  return profileCard(QStringLiteral("profileContactCard"), QStringLiteral("Contact Preferences"),
                     QStringLiteral("Choose how you want to be contacted"), content);
}

// The card saves and clears through the two tasks given here, and their bool tells it whether that
// worked. It writes straight to the profile, so drawing a signature doesn't make the form unsaved.
QWidget* BusinessProfileEditScreen::buildSignatureCard() {
  SignatureCaptureCardOptions options;
  options.images = container_.read(networkImageCacheProvider);
  options.onSave = [this](QByteArray bytes) { return uploadSignature(std::move(bytes)); };
  options.onClear = [this]() { return clearSignature(); };
  options.requiresOnline = true;
  options.title = QStringLiteral("Your Signature");
  options.subtitle = QStringLiteral("Please draw your signature in the box below");
  options.isRequired = false;
  signature_ = new SignatureCaptureCard(std::move(options));
  signature_->setObjectName(QStringLiteral("profileSignature"));
  return profileCard(QStringLiteral("profileSignatureCard"), QStringLiteral("Digital Signature"),
                     QStringLiteral("Draw or upload your signature to appear on invoices and bills"), signature_);
}

// Writes the current state into the widgets and can be called at any time and any number of times.
// It is the one place that decides what is enabled, so code that changes choices_, country_ or the
// busy state has to lead here. Without a form or a profile it does nothing.
void BusinessProfileEditScreen::updateControls() {
  if (!form_ || !profile_) return;
  const AppThemeExtension t = appThemeTokens();
  const bool enabled = formEnabled();
  // The guard may not exist yet or any more. It is told on each call, so undoing an edit by hand
  // also clears the unsaved state.
  if (guard()) guard()->setHasUnsavedChanges(hasUnsavedChanges());

  styleTypeCard(static_cast<QFrame*>(wholesalerCard_), formBusinessType() == BusinessTypes::wholesaler, kViolet);
  styleTypeCard(static_cast<QFrame*>(retailerCard_), formBusinessType() == BusinessTypes::retailer, t.primary);
  // The casts are valid because makeTypeCard() creates both widgets as TypeCard; assigning another
  // widget type to these members would break them.
  static_cast<TypeCard*>(wholesalerCard_)->enabledForTaps = enabled;
  static_cast<TypeCard*>(retailerCard_)->enabledForTaps = enabled;

  categoryField_->setValue(category_.value_or(QStringLiteral("kirana")));
  // While the form is busy the field gets an empty function in place of a handler. No
  // updateControls() is needed inside the handler, as the controller's state change brings it
  // about.
  categoryField_->setOnChanged(enabled ? std::function<void(const QString&)>([this](const QString& id) {
    category_ = id;
    edit_->updateCategory(id);
  })
                                       : std::function<void(const QString&)>());
  phone_->setFieldEnabled(enabled);
  countryField_->setValue(country_ == QLatin1String("India") ? std::optional<QString>(country_) : std::nullopt);
  const bool india = country_ == QLatin1String("India");
  phoneNote_->setText(uiText(india ? QStringLiteral("10 digit mobile number") : QStringLiteral("Include country code if needed")));
  stateField_->setVisible(india);
  state_->setVisible(!india);
  const QString stateText = state_->text().trimmed();
  // The list is set from the text field, so a state filled in from the address appears here too. A
  // text that is no listed name clears the choice, and the hint is shown instead.
  stateField_->setValue(indianStateNames().contains(stateText) ? std::optional<QString>(stateText) : std::nullopt);
  stateField_->setOnChanged(enabled ? std::function<void(const QString&)>([this](const QString& name) {
    // Setting the text is enough: textChanged then runs updateControls(), which moves the list to
    // the new name.
    state_->setText(name);
  })
                                    : std::function<void(const QString&)>());
  languageField_->setValue(choices_.language);
  languageField_->setOnChanged(enabled ? std::function<void(const QString&)>([this](const QString& language) {
    choices_.language = language;
    // The language is held only in choices_, so no controller or text field reports the change and
    // the refresh has to be asked for here.
    updateControls();
  })
                                       : std::function<void(const QString&)>());
  phoneCalls_->setChecked(choices_.contact.phoneCalls);
  whatsApp_->setChecked(choices_.contact.whatsApp);
  emailContact_->setChecked(choices_.contact.email);

  const QString logo = profile_->logoUrl.value_or(QString()).trimmed();
  // Set only when the address differs, because this method runs on each keystroke and the image
  // should not be requested anew each time.
  if (logo_->source() != logo) logo_->setSource(logo);
  logo_->setVisible(!logo.isEmpty());
  logoPlaceholder_->setVisible(logo.isEmpty());
  camera_->setIcon(QIcon(materialIconPixmap(actions_.isBusy() ? 0xe863 : kCameraIcon, 16, Qt::white)));
  currencySymbol_->setText(BusinessCurrencyCodes::symbol(profile_->currencyCode));
  currencyLabel_->setText(BusinessCurrencyCodes::shortLabel(profile_->currencyCode));
  signature_->setSignatureUrl(profile_->signatureUrl);
  signature_->setSaving(actions_.isBusy());
  signature_->setOnline(online_);
  cancelButton_->setEnabled(enabled);
  saveButton_->setEnabled(enabled);
  // Shows progress only for a save of the form. During a logo or signature action the button is
  // disabled but not marked as loading.
  saveButton_->setLoading(edit_->state().isLoading);
}

// Puts the paired fields under each other when the window is narrower than 500, so 499 stacks them
// and 500 keeps them side by side. The type cards go by this widget's own width instead and stack
// below 280 + 64 = 344. The rows are null until the form is built, and a resize can come before
// that.
void BusinessProfileEditScreen::resizeEvent(QResizeEvent* event) {
  BusinessSettingsFrame::resizeEvent(event);
  const int width = window() ? window()->width() : this->width();
  const auto direction = width < 500 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (regionRow_) regionRow_->setDirection(direction);
  if (cityRow_) cityRow_->setDirection(direction);
  if (typeRow_) typeRow_->setDirection(this->width() < 280 + 64 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Reacts to changes between two states and not to the state itself, because the controller also
// reports a mere change of type or category. The success message appears when savedProfile goes
// from empty to set.
void BusinessProfileEditScreen::onEditState(const BusinessProfileEditState& next) {
  const BusinessProfileEditState previous = lastEdit_;
  // Stored before the calls below, so that a state change they might set off is compared with this
  // state and doesn't repeat the message.
  lastEdit_ = next;
  if (next.savedProfile && !previous.savedProfile) {
    refreshBusinessProfileCopies(container_, true);
    showSettingsSuccess(this, uiText("Business profile saved."));
  }
  // An error that stays in the state is reported once; it is shown again only if its text changes
  // or it was gone in between.
  if (next.error && (!previous.error || previous.error->message != next.error->message))
    showSettingsFailure(this, uiText(next.error->message));
  updateControls();
}

// Completes fields that are still blank and never replaces what is there. With an empty state
// field and the address "Indore, Madhya Pradesh 452001" the state becomes Madhya Pradesh, while a
// pincode already typed is kept even if the address names another.
void BusinessProfileEditScreen::fillFromAddress() {
  const ParsedProfileAddress parsed = parseProfileAddress(address_->text());
  if (parsed.city && city_->text().trimmed().isEmpty()) city_->setText(*parsed.city);
  if (parsed.state && state_->text().trimmed().isEmpty()) state_->setText(*parsed.state);
  if (parsed.pincode && pincode_->text().trimmed().isEmpty()) pincode_->setText(*parsed.pincode);
}

bool BusinessProfileEditScreen::validateForm() {
  bool valid = true;
  for (AppTextField* field : {businessName_, ownerName_, phone_, email_, address_, state_, city_, pincode_, gstNumber_})
    valid = field->validate() && valid;
  valid = categoryField_->validate() && valid;
  return valid;
}

// Runs in a fixed order: refuse while busy, validate, complete from the address, then read the
// fields. The input has to be gathered after fillFromAddress(), or the values filled in there
// would not be saved.
QCoro::Task<void> BusinessProfileEditScreen::save() {
  if (!profile_ || !formEnabled()) co_return;
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  if (!validateForm()) co_return;
  fillFromAddress();
  // A copy, because profile_ can be replaced by a newer document while the save is waiting. The
  // controller gets the profile that the form was showing when the button was pressed.
  const BusinessProfile loaded = *profile_;
  BusinessProfileEditInput input;
  input.businessName = businessName_->text();
  input.ownerName = ownerName_->text();
  input.phone = phone_->text();
  input.email = email_->text();
  input.gstNumber = gstNumber_->text();
  input.address = address_->text();
  input.city = city_->text();
  input.state = state_->text();
  input.pincode = pincode_->text();
  input.country = country_;
  input.fssaiNumber = fssai_->text();
  input.preferredLanguage = choices_.language;
  input.contactPreferences = choices_.contact;
  // The action holds the controller and the data by value and doesn't use this, so it doesn't
  // depend on the screen staying open. The outcome isn't read here; it is shown by onEditState().
  std::shared_ptr<BusinessProfileEditController> edit = edit_;
  auto action = [edit, loaded, input]() -> QCoro::Task<void> { return edit->save(loaded, input); };
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to save business profile."));
  co_await guarded;
}

// Picks a photo and uploads it at once, without waiting for the form to be saved. The online check
// encloses the picker too, so the user isn't asked for a photo that can't be sent.
QCoro::Task<void> BusinessProfileEditScreen::uploadLogo() {
  if (!profile_) co_return;
  QPointer<BusinessProfileEditScreen> self(this);
  const BusinessProfile profile = *profile_;
  std::shared_ptr<SettingsController> controller = actions_.controller();
  const QColor accent = appThemeTokens().primary;
  auto action = [self, profile, controller, accent]() -> QCoro::Task<void> {
    // The online check may suspend before the action starts, and the screen can be closed
    // meanwhile; the QPointer is then null and no picker is opened. After the picker returns, only
    // the captured profile and controller are used, so the screen is not needed any more.
    if (!self) co_return;
    QCoro::Task<std::optional<PickedPhoto>> picking = showAppPhotoPicker(
        self, uiText("Select Business Logo"), uiText("Choose how you want to upload your business logo"), accent);
    const std::optional<PickedPhoto> photo = co_await picking;
    // No photo means the picker was left without a choice, which ends the action quietly.
    if (!photo) co_return;
    QCoro::Task<void> upload = controller->uploadLogoFile(profile, photo->file);
    co_await upload;
  };
  // The action is kept in a named local because it is a coroutine lambda: its captures live in the
  // lambda object and not in the coroutine, so that object has to last until the co_await below
  // has finished.
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to upload business logo."));
  co_await guarded;
}

// Returns true only if the controller reports the upload as done. Without a loaded profile nothing
// is sent and the answer is false.
QCoro::Task<bool> BusinessProfileEditScreen::uploadSignature(QByteArray bytes) {
  if (!profile_) co_return false;
  const BusinessProfile profile = *profile_;
  std::shared_ptr<SettingsController> controller = actions_.controller();
  auto action = [controller, profile, bytes]() -> QCoro::Task<bool> {
    return controller->uploadSignatureBytes(profile, bytes);
  };
  QCoro::Task<std::optional<bool>> guarded = guardOnlineAction(
      this, container_.read(connectivityServiceProvider), action, QStringLiteral("Go online to upload signature."));
  const std::optional<bool> stored = co_await guarded;
  // The guard's result is empty if the action gave none, which counts as not stored, so the card
  // isn't told of a success that didn't happen.
  co_return stored.value_or(false);
}

QCoro::Task<bool> BusinessProfileEditScreen::clearSignature() {
  if (!profile_) co_return false;
  const BusinessProfile profile = *profile_;
  // A missing or blank address means there is no stored signature to remove. That counts as
  // success without asking for a connection, so an empty card can be cleared offline.
  if (profile.signatureUrl.value_or(QString()).trimmed().isEmpty()) co_return true;
  std::shared_ptr<SettingsController> controller = actions_.controller();
  auto action = [controller, profile]() -> QCoro::Task<bool> { return controller->clearSignature(profile); };
  QCoro::Task<std::optional<bool>> guarded = guardOnlineAction(
      this, container_.read(connectivityServiceProvider), action, QStringLiteral("Go online to upload signature."));
  const std::optional<bool> cleared = co_await guarded;
  co_return cleared.value_or(false);
}

}  // namespace zk
