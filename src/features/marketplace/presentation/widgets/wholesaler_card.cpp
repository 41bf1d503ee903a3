/*
 * Lays out one wholesaler as a card of three columns: logo or initials badge, the lines of facts,
 * and a side column with approval, rating and button. The constructor builds the whole card once
 * from the business it is given and keeps only the tap action, so changed data needs a new card.
 * The static helpers turn raw fields into text, icon or colour without touching a widget, and
 * signal a missing distance or rating by an empty optional. A tap on the card and a click on the
 * button both end in the same stored action.
 */
#include "features/marketplace/presentation/widgets/wholesaler_card.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

constexpr char16_t kCardStorefront = 0xea12;
constexpr char16_t kCardInventory = 0xe179;
constexpr char16_t kCardPin = 0xe0c8;
constexpr char16_t kCardStar = 0xe838;
constexpr char16_t kCardVerified = 0xe86c;

// Rounds halves up before formatting, since formatting alone can turn a half down: 4.25 gives
// floor(42.5 + 0.5) = 43, so "4.3", where the plain 'f' format gives "4.2".
QString oneDecimalHalfUp(double v) { return QString::number(std::floor(v * 10 + 0.5) / 10, 'f', 1); }

// The label has no parent here; it gets one when the layout holding it is attached to the card.
// color.name() is #rrggbb, so an alpha value in the colour is dropped.
QLabel* cardLabel(const QString& text, const QColor& color, int px, bool bold = false) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setPixelSize(px);
  f.setBold(bold);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
  return l;
}

}  // namespace

// A blank part is left out together with its comma, so a city without a state stands alone.
QString WholesalerCard::locationLabel(const QString& city, const QString& state) {
  QStringList parts;
  if (!city.trimmed().isEmpty()) parts << city.trimmed();
  if (!state.trimmed().isEmpty()) parts << state.trimmed();
  return parts.isEmpty() ? uiText("Location unavailable") : parts.join(QStringLiteral(", "));
}

std::optional<QString> WholesalerCard::distanceText(const std::optional<double>& distanceKm) {
  if (!distanceKm) return std::nullopt;
  const double d = *distanceKm;
  // The metre branch rounds to whole metres, as 0.4567 gives "457 m"; from 1 upwards the kilometre
  // form applies, as 1.25 gives "1.3 km".
  if (d < 1) return QString::number(static_cast<long long>(std::round(d * 1000))) + QStringLiteral(" m");
  return oneDecimalHalfUp(d) + QStringLiteral(" km");
}

// One word gives its first three characters, several give the first character of up to three
// words: "Sharma" becomes "SHA", "Ravi General Stores" becomes "RGS". Only a name of length zero
// gives "W"; one made of spaces has no words and gives an empty string.
QString WholesalerCard::initials(const QString& businessName) {
  if (businessName.isEmpty()) return QStringLiteral("W");
  const QStringList words = businessName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QString();
  if (words.size() == 1) return words.front().left(3).toUpper();
  QString out;
  for (int i = 0; i < std::min<qsizetype>(3, words.size()); ++i) out += words[i].left(1).toUpper();
  return out;
}

// Matches without regard to case but does not trim. The keys are the same as in categoryColor, so
// a new category needs a line in both or it gets a fallback in one of them.
char16_t WholesalerCard::categoryIcon(const QString& category) {
  const QString c = category.toLower();
  if (c == QLatin1String("hardware")) return 0xe869;
  if (c == QLatin1String("medical")) return 0xe548;
  if (c == QLatin1String("kirana")) return 0xf37a;
  if (c == QLatin1String("agriculture")) return 0xea35;
  if (c == QLatin1String("electronics")) return 0xe326;
  return kCardStorefront;
}

QColor WholesalerCard::categoryColor(const QString& category) {
  const QString c = category.toLower();
  if (c == QLatin1String("hardware")) return QColor(0x0F4C81);
  if (c == QLatin1String("medical")) return QColor(0x22C55E);
  if (c == QLatin1String("kirana")) return QColor(0xF97316);
  if (c == QLatin1String("agriculture")) return QColor(0x15803D);
  if (c == QLatin1String("electronics")) return QColor(0x8B5CF6);
  return QColor(0x475569);
}

std::optional<QString> WholesalerCard::ratingText(const std::optional<double>& rating) {
  // NaN and infinity count as no rating, so the constructor leaves the star line out instead of
  // printing them.
  if (!rating || !std::isfinite(*rating)) return std::nullopt;
  return oneDecimalHalfUp(*rating);
}

WholesalerCard::WholesalerCard(const MarketplaceBusiness& b, std::shared_ptr<NetworkImageCache> images,
                               std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
  const AppThemeExtension t = appThemeTokens();
  // The name must be set before the style sheet, which reads it for its selector. Selecting by
  // name keeps the border off the child labels: QLabel is a QFrame too, and a bare QFrame rule
  // would frame each of them.
  setObjectName(QStringLiteral("wholesalerCard_") + b.businessId);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                    .arg(objectName(), t.surface.name(), t.border.name()));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 25));
  setGraphicsEffect(shadow);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(14);

  // The logo, or the initials badge in the category colour.
  const QColor tint = categoryColor(b.category);
  QWidget* logo = nullptr;
  if (b.logoUrl && !b.logoUrl->trimmed().isEmpty()) {
    auto* image = new StoredImage(std::move(images), categoryIcon(b.category));
    image->setSource(*b.logoUrl);
    image->setCornerRadius(30);
    logo = image;
  } else {
    // Three initials get the smaller 12 px font, one or two get 14 px.
    auto* badge = cardLabel(initials(b.businessName), tint, initials(b.businessName).size() < 3 ? 14 : 12, true);
    badge->setAlignment(Qt::AlignCenter);
    // Replaces the sheet that cardLabel set, so the text colour has to be given again. The radius
    // of 30 is half the fixed size of 60, which makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1.5px solid %3; border-radius: 30px;")
                             .arg(tint.name(), t.surface.name(), t.border.name()));
    logo = badge;
  }
  logo->setObjectName(QStringLiteral("wholesalerLogo"));
  logo->setFixedSize(60, 60);
  row->addWidget(logo, 0, Qt::AlignTop);

  auto* info = new QVBoxLayout;
  info->setSpacing(4);
  auto* name = cardLabel(b.businessName, t.textPrimary, 16, true);
  name->setObjectName(QStringLiteral("wholesalerName"));
  info->addWidget(name);
  auto* place = cardLabel(locationLabel(b.city, b.state), t.textSecondary, 13);
  place->setObjectName(QStringLiteral("wholesalerLocation"));
  info->addWidget(place);
  info->addWidget(cardLabel(BusinessCategories::labelFor(b.category) + uiText(" Wholesaler"), t.primary, 13, true));
  auto* facts = new QHBoxLayout;
  facts->setSpacing(6);
  facts->addWidget(new IconLabel(kCardInventory, 16, t.textSecondary));
  auto* count = cardLabel(QString::number(b.productsCount) + uiText(" Products"), t.textSecondary, 12);
  count->setObjectName(QStringLiteral("wholesalerProducts"));
  facts->addWidget(count);
  facts->addWidget(cardLabel(QStringLiteral("|"), t.border, 12));
  facts->addWidget(new IconLabel(kCardPin, 16, t.textSecondary));
  // Without a distance the line reads "Nearby", so the pin icon is never left without text.
  auto* distance = cardLabel(distanceText(b.distanceKm).value_or(uiText("Nearby")), t.textSecondary, 12);
  distance->setObjectName(QStringLiteral("wholesalerDistance"));
  facts->addWidget(distance);
  facts->addStretch();
  info->addLayout(facts);
  // In a grid cell taller than the card's lines, the lines stay together at the top.
  info->addStretch(1);
  row->addLayout(info, 1);

  auto* side = new QVBoxLayout;
  side->setSpacing(6);
  // Shown for every business without looking at a field, so callers must pass approved ones only.
  auto* approved = new QHBoxLayout;
  approved->addStretch();
  approved->addWidget(new IconLabel(kCardVerified, 16, t.success));
  approved->addWidget(cardLabel(uiText("Approved"), t.success, 12, true));
  side->addLayout(approved);
  if (const std::optional<QString> rating = ratingText(b.rating)) {
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(new IconLabel(kCardStar, 16, QColor(0xF59E0B)));
    auto* value = cardLabel(*rating, t.textPrimary, 12, true);
    value->setObjectName(QStringLiteral("wholesalerRating"));
    line->addWidget(value);
    side->addLayout(line);
  }
  // Takes up the spare height, which keeps the button at the bottom of the column whether or not
  // there is a rating line.
  side->addStretch();
  auto* open = new AppButton(uiText("Open Shop"), [this] {
    if (onTap_) onTap_();
  });
  open->setObjectName(QStringLiteral("openShopButton"));
  open->setColors(t.primaryOrange, QColor(Qt::white));
  open->setCornerRadius(10);
  side->addWidget(open);
  row->addLayout(side);
}

void WholesalerCard::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed even after the pointer has left it, so the
  // position check lets a user drag off the card to cancel. The action must leave the card alive,
  // because the base handler still runs on it afterwards.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  QFrame::mouseReleaseEvent(event);
}

}  // namespace zk
