/*
 * Keeps the picker's state in a few members and redraws the whole sheet from them. Setters for the
 * customers, the selection, the type filter and the sort store their value and call rebuild(),
 * which filters and sorts all_ into listed_ and makes a card per entry. A tapped card comes back
 * through selectCustomer() and so leads to another rebuild. The confirm button and a newly created
 * customer both end in customerChosen. show() joins the parts: it creates the sheet, feeds it from
 * the customer provider, and suspends until the sheet closes before it returns the stored choice.
 */
#include "features/billing/presentation/widgets/select_customer_popup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include "core/localization/app_ui_copy.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/stored_image.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

QString customerCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

// Code points in the material icon font. They are drawn through a single QChar, so a value here
// has to fit in one UTF-16 unit.
constexpr char16_t kCustomerPeopleIcon = 0xe7fb;
constexpr char16_t kCustomerCallIcon = 0xe0b0;
constexpr char16_t kCustomerMailIcon = 0xe0be;
constexpr char16_t kCustomerBagIcon = 0xf1cc;
constexpr char16_t kCustomerTagIcon = 0xe54e;
constexpr char16_t kCustomerStarIcon = 0xe838;

struct CustomerAvatarColors {
  QColor background;
  QColor text;
};

// avatarColorIndex() yields 0 to 5 and buildCard() indexes this array with it unchecked, so the
// size, the modulus there and the pair numbers in the overrides must change together.
const CustomerAvatarColors kCustomerPalette[6] = {
    {QColor("#EFF6FF"), QColor("#3B82F6")}, {QColor("#ECFDF5"), QColor("#10B981")},
    {QColor("#FFF7ED"), QColor("#F97316")}, {QColor("#F5F3FF"), QColor("#8B5CF6")},
    {QColor("#FEF2F2"), QColor("#EF4444")}, {QColor("#ECFEFF"), QColor("#06B6D4")},
};

// Sample names that keep the colours the demo data was drawn with.
struct CustomerColorOverride {
  const char16_t* name;
  int pair;
};
const CustomerColorOverride kCustomerColorOverrides[8] = {
    {u"Aarav Sharma", 0}, {u"Priya Verma", 1},  {u"Rohan Gupta", 2}, {u"Sneha Patel", 3},
    {u"Vikram Singh", 1}, {u"Anjali Mehta", 2}, {u"Karan Joshi", 3}, {u"Shree Ganesh Traders", 1},
};

// The lower-cased comparison key, code unit by code unit.
bool customerNameLess(const Customer& a, const Customer& b) { return a.name.toLower() < b.name.toLower(); }

// Builds one icon-and-text line for the phone or e-mail. The icon needs another font family than
// the text, hence the rich text with a span around the glyph.
QLabel* customerMetaLine(char16_t icon, const QString& text, const QColor& color, QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setMaximumWidth(190);
  // Shortening comes before escaping: cutting escaped text could split an entity such as &amp; in
  // the middle. The 166 pixels leave 24 of the label's 190 for the icon and the space.
  const QString shown = line->fontMetrics().elidedText(text, Qt::ElideRight, 166);
  // The three-argument arg() fills the places in one pass, so a customer text that itself contains
  // "%1" or "%3" is left as it is.
  line->setText(QStringLiteral("<span style=\"font-family:'%3'; font-size:14px;\">%1</span> %2")
                    .arg(QString(QChar(icon)), shown.toHtmlEscaped(), materialIconFont(14).family()));
  line->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(color.name()));
  return line;
}

}  // namespace

// These strings are the values that filterAndSort() compares, kept apart from the translated menu
// labels in filterEntries() and sortEntries().
const QString CustomerPickerRules::allTypes = QStringLiteral("All");
const QString CustomerPickerRules::sortAtoZ = QStringLiteral("A to Z");
const QString CustomerPickerRules::sortZtoA = QStringLiteral("Z to A");
const QString CustomerPickerRules::sortNewest = QStringLiteral("Newest");
const QString CustomerPickerRules::sortDue = QStringLiteral("Due: H to L");

// The tests run in order and the first hit wins, so "Wholesale retailer" becomes "Wholesaler". The
// second test needs the full word: "Retail" passes through unchanged, as does a type that matches
// no test. The returned names must equal the values in filterEntries(), or choosing that filter
// would list nobody.
QString CustomerPickerRules::normalizedCustomerType(const QString& storedType) {
  const QString trimmed = storedType.trimmed();
  const QString lower = trimmed.toLower();
  if (lower.contains(QLatin1String("wholesale"))) return QStringLiteral("Wholesaler");
  if (lower.contains(QLatin1String("retailer"))) return QStringLiteral("Retailer");
  if (lower.contains(QLatin1String("regular"))) return QStringLiteral("Regular Customer");
  return trimmed;
}

// Works on copies and leaves the input order alone. The query is used as given against lower-cased
// names and e-mails, so it has to arrive in lower case: "Ra" would not find "Ravi". An empty query
// matches everyone.
std::vector<Customer> CustomerPickerRules::filterAndSort(const std::vector<Customer>& customers, const QString& query,
                                                         const QString& typeFilter, const QString& sort) {
  std::vector<Customer> kept;
  for (const Customer& c : customers) {
    const bool matches = query.isEmpty() || c.name.toLower().contains(query) || c.phone.contains(query) ||
                         (c.email && c.email->toLower().contains(query));
    const bool typeOk = typeFilter == allTypes || normalizedCustomerType(c.customerType) == typeFilter;
    if (matches && typeOk) kept.push_back(c);
  }
  // Stable sorting keeps customers with equal keys in the order they were delivered, so equal dues
  // do not change places between rebuilds of the same list. A sort value not named here falls
  // through to A to Z.
  if (sort == sortZtoA) {
    std::stable_sort(kept.begin(), kept.end(), [](const Customer& a, const Customer& b) { return customerNameLess(b, a); });
  } else if (sort == sortNewest) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Customer& a, const Customer& b) { return b.updatedAt.microsecondsSinceEpoch() < a.updatedAt.microsecondsSinceEpoch(); });
  } else if (sort == sortDue) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Customer& a, const Customer& b) { return a.dueAmount > b.dueAmount; });
  } else {
    std::stable_sort(kept.begin(), kept.end(), customerNameLess);
  }
  return kept;
}

std::optional<Customer> CustomerPickerRules::findByIdentifier(const std::vector<Customer>& customers,
                                                              const QString& identifier) {
  const QString wanted = identifier.trimmed();
  // Without this, a blank identifier would match the first customer whose phone or name is empty.
  if (wanted.isEmpty()) return std::nullopt;
  for (const Customer& c : customers) {
    // The three fields are tested per customer, not one field over the whole list. If an earlier
    // customer's name equals the text and a later customer's id does too, the earlier one is
    // returned. Case counts.
    if (c.customerId == wanted || c.name == wanted || c.phone == wanted) return c;
  }
  return std::nullopt;
}

QString CustomerPickerRules::avatarInitials(const QString& name) {
  // Splitting on runs of white space means doubled spaces give no empty words: "ravi  kumar das"
  // yields "RK", and "ravi" yields "R".
  const QStringList words = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QString();
  QString initials = words[0].left(1);
  if (words.size() > 1) initials += words[1].left(1);
  return initials.toUpper();
}

// Names in the override table, and names that merely begin with the first word of an entry, take
// the fixed pair: "Priya Nair" and "Priyanka" both get 1. The rest are hashed.
int CustomerPickerRules::avatarColorIndex(const QString& name) {
  for (const CustomerColorOverride& entry : kCustomerColorOverrides) {
    const QString full = QString::fromUtf16(entry.name);
    const QString firstWord = full.section(QLatin1Char(' '), 0, 0);
    if (name == full || name.startsWith(firstWord)) return entry.pair;
  }
  // Unsigned arithmetic wraps on long names, which is defined and repeatable, so a name keeps its
  // colour between runs. "Bo" gives 66 * 31 + 111 = 2157, and 2157 % 6 = 3. An empty name gives 0.
  std::uint32_t hash = 0;
  for (const QChar ch : name) hash = hash * 31u + ch.unicode();
  return static_cast<int>(hash % 6u);
}

QString CustomerPickerRules::headingText(const QString& typeFilter, int count) {
  if (typeFilter == allTypes) return customerCopy("All Customers") + QStringLiteral(" (%1)").arg(count);
  return AppUiCopy::active(typeFilter) + QStringLiteral(" (%1)").arg(count);
}

SelectCustomerPopup::SelectCustomerPopup(std::optional<QString> initialCustomerIdentifier, Clock* clock,
                                         QWidget* parent)
    : BillPickerSheet(customerCopy("Select Customer"), customerCopy("Choose a customer to create invoice"),
                      customerCopy("Search by name / phone / email..."), kCustomerPeopleIcon,
                      customerCopy("No customers found"), customerCopy("Add New Customer"), clock, parent),
      initialIdentifier_(std::move(initialCustomerIdentifier)),
      typeFilter_(CustomerPickerRules::allTypes),
      sort_(CustomerPickerRules::sortAtoZ) {
  setObjectName(QStringLiteral("selectCustomerPopup"));
  confirmButton()->setLabel(customerCopy("Select Customer"));
  confirmButton()->setOnPressed([this] {
    if (selected_) Q_EMIT customerChosen(*selected_);
  });
  QPointer<SelectCustomerPopup> self(this);
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
  // handle.
  addNewButton()->setOnPressed([self] {
    if (self) self->addNewCustomer();
  });
  // The list is still empty here, so this first pass sets the heading and disables the confirm
  // button but leaves the initial identifier unresolved for a later delivery.
  rebuild();
}

QCoro::Task<void> SelectCustomerPopup::addNewCustomer() {
  // The sheet can be destroyed while the pushed page is open. After the co_await, members are
  // therefore reached through this pointer and only once it has been checked.
  QPointer<SelectCustomerPopup> self(this);
  std::optional<std::any> result = co_await pushForResultFromSheet(QStringLiteral("/customers/add"));
  if (!self || !result) co_return;
  // The pointer form of any_cast returns null for another type instead of throwing, so an
  // unexpected result leaves the sheet open as it was. The pointer refers into result, which lives
  // in the coroutine until the signal has been delivered.
  const Customer* created = std::any_cast<Customer>(&*result);
  if (!created) co_return;
  Q_EMIT self->customerChosen(*created);
}

// selected_ is a separate copy and is not touched here, so the selection outlasts a delivery or a
// filter that no longer contains that customer.
void SelectCustomerPopup::setCustomers(std::vector<Customer> customers) {
  all_ = std::move(customers);
  rebuild();
}

void SelectCustomerPopup::selectCustomer(const Customer& customer) {
  // Stored before rebuild(), because the new cards read selected_ to decide which one is marked.
  selected_ = customer;
  rebuild();
}

void SelectCustomerPopup::chooseFilter(const QString& value) {
  typeFilter_ = value;
  rebuild();
}

void SelectCustomerPopup::chooseSort(const QString& value) {
  sort_ = value;
  rebuild();
}

// Pairs of translated label and untranslated value. chooseFilter() has to receive the value, since
// it is compared with the result of normalizedCustomerType().
std::vector<BillPickerSheet::MenuEntry> SelectCustomerPopup::filterEntries() const {
  return {{customerCopy("All Types"), CustomerPickerRules::allTypes},
          {customerCopy("Regular Customer"), QStringLiteral("Regular Customer")},
          {customerCopy("Wholesaler"), QStringLiteral("Wholesaler")},
          {customerCopy("Retailer"), QStringLiteral("Retailer")}};
}

std::vector<BillPickerSheet::MenuEntry> SelectCustomerPopup::sortEntries() const {
  return {{customerCopy("Sort: A to Z"), CustomerPickerRules::sortAtoZ},
          {customerCopy("Sort: Z to A"), CustomerPickerRules::sortZtoA},
          {customerCopy("Newest Updated"), CustomerPickerRules::sortNewest},
          {customerCopy("Due: High to Low"), CustomerPickerRules::sortDue}};
}

void SelectCustomerPopup::rebuild() {
  // The initial identifier is resolved once, against the first list that is not empty. The flag is
  // set even when nobody matched, so later deliveries neither retry the search nor override what
  // the user has tapped since.
  if (!selectionInitialized_ && !all_.empty()) {
    if (initialIdentifier_ && !initialIdentifier_->trimmed().isEmpty()) {
      selected_ = CustomerPickerRules::findByIdentifier(all_, *initialIdentifier_);
    }
    selectionInitialized_ = true;
  }
  listed_ = CustomerPickerRules::filterAndSort(all_, query(), typeFilter_, sort_);
  std::vector<QWidget*> cards;
  cards.reserve(listed_.size());
  for (const Customer& c : listed_) cards.push_back(buildCard(c));
  setCards(cards);
  setHeadingText(CustomerPickerRules::headingText(typeFilter_, static_cast<int>(listed_.size())));
  setFilterActive(typeFilter_ != CustomerPickerRules::allTypes);
  confirmButton()->setEnabled(selected_.has_value());
}

QWidget* SelectCustomerPopup::buildCard(const Customer& customer) {
  const AppThemeExtension t = appThemeTokens();
  auto* content = new QWidget;
  // Mouse events pass through the content and its labels to the card around it, which handles the
  // tap.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);

  const CustomerAvatarColors colors = kCustomerPalette[CustomerPickerRules::avatarColorIndex(customer.name)];
  auto* avatar = new QLabel(CustomerPickerRules::avatarInitials(customer.name), content);
  avatar->setObjectName(QStringLiteral("customerAvatar"));
  avatar->setFixedSize(46, 46);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background:%1; color:%2; border-radius:10px; font-size:16px; font-weight:700;")
                            .arg(colors.background.name(), colors.text.name()));
  // The picture covers the initials once it has loaded; until then, or when
  // it fails, the initials show.
  const QString imageUrl = customer.imageUrl.value_or(QString()).trimmed();
  if (!imageUrl.isEmpty() && images_) {
    auto* image = new StoredImage(images_, 0, avatar);
    image->setObjectName(QStringLiteral("customerAvatarImage"));
    image->setGeometry(0, 0, 46, 46);
    image->setCornerRadius(10);
    image->hide();
    // Connected before setSource() so that a status change during that call is not missed. The
    // setVisible() after it covers an image whose status is already "shown" by then.
    QObject::connect(image, &StoredImage::statusChanged, image,
                     [image](StoredImage::Status status) { image->setVisible(status == StoredImage::Status::shown); });
    image->setSource(imageUrl);
    image->setVisible(image->status() == StoredImage::Status::shown);
  }
  row->addWidget(avatar);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  auto* name = new QLabel(content);
  name->setObjectName(QStringLiteral("customerName"));
  name->setText(name->fontMetrics().elidedText(customer.name, Qt::ElideRight, 260));
  name->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  nameRow->addWidget(name);

  const QString type = CustomerPickerRules::normalizedCustomerType(customer.customerType);
  // The star and amber colours serve regular customers and every type other than the two tested
  // below. An empty type gets this badge too, with the text "Customer".
  char16_t badgeIcon = kCustomerStarIcon;
  QColor badgeText("#D97706"), badgeBack("#FFF7ED");
  if (type == QLatin1String("Wholesaler")) {
    badgeIcon = kCustomerBagIcon;
    badgeText = QColor("#059669");
    badgeBack = QColor("#ECFDF5");
  } else if (type == QLatin1String("Retailer")) {
    badgeIcon = kCustomerTagIcon;
    badgeText = QColor("#8B5CF6");
    badgeBack = QColor("#F3E8FD");
  }
  auto* badge = new QLabel(content);
  badge->setObjectName(QStringLiteral("customerBadge"));
  badge->setText(QStringLiteral("<span style=\"font-family:'%3'; font-size:12px;\">%1</span> %2")
                     .arg(QString(QChar(badgeIcon)),
                          AppUiCopy::active(type.isEmpty() ? QStringLiteral("Customer") : type).toHtmlEscaped(),
                          materialIconFont(12).family()));
  badge->setStyleSheet(QStringLiteral("background:%1; color:%2; border-radius:8px; padding:2px 8px; font-size:11px; "
                                      "font-weight:600;")
                           .arg(badgeBack.name(), badgeText.name()));
  nameRow->addWidget(badge);
  nameRow->addStretch(1);
  texts->addLayout(nameRow);

  auto* meta = new QHBoxLayout;
  meta->setSpacing(14);
  meta->addWidget(customerMetaLine(kCustomerCallIcon, customer.phone, t.textSecondary, content));
  const QString email = customer.email.value_or(QString()).trimmed();
  if (!email.isEmpty()) meta->addWidget(customerMetaLine(kCustomerMailIcon, email, t.textSecondary, content));
  meta->addStretch(1);
  texts->addLayout(meta);
  row->addLayout(texts, 1);

  // Compared by id, so the mark stays on the right card when a new delivery brings changed data
  // for the same customer.
  const bool isSelected = selected_ && selected_->customerId == customer.customerId;
  QPointer<SelectCustomerPopup> self(this);
  // The customer is captured by value because the tap leads to rebuild(), which replaces listed_;
  // a reference into that vector would dangle.
  auto* card = new PickerCard(content, isSelected, 1.5, [self, customer] {
    if (self) self->selectCustomer(customer);
  });
  card->setObjectName(QStringLiteral("customerCard_") + customer.customerId);
  return card;
}

QCoro::Task<std::optional<Customer>> SelectCustomerPopup::show(QWidget* context, ProviderContainer& container,
                                                               std::optional<QString> initialCustomerIdentifier) {
  auto* popup = new SelectCustomerPopup(std::move(initialCustomerIdentifier));
  // Must come before listen(): setting the cache does not redraw, so cards built from the first
  // delivery would lack their pictures until the next rebuild.
  popup->setImageCache(container.read(networkImageCacheProvider));
  // Shared between the signal handler, which writes it, and this coroutine, which reads it after
  // the sheet has closed. The handler stores the choice before finishing the sheet, so the value
  // is there when the coroutine resumes.
  auto chosen = std::make_shared<std::optional<Customer>>();
  QObject::connect(popup, &SelectCustomerPopup::customerChosen, popup, [popup, chosen](const Customer& c) {
    *chosen = c;
    popup->finishWithChoice();
  });
  container.listen(
      customerControllerProvider, popup, [popup](const CustomerState& state) { popup->setCustomers(state.allCustomers); },
      Fire::Immediately);
  auto running = runAsBottomSheet(context, popup);
  const bool picked = co_await running;
  if (!picked) co_return std::nullopt;
  co_return *chosen;
}

}  // namespace zk
