#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

#include "core/constants/route_constants.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/orders/domain/order_statuses.h"
#include "platform/async/clock.h"
#include "shared/models/business_types.h"

namespace zk {
namespace {

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

void styleCard(QFrame* frame, const QString& name) {
  const AppThemeExtension t = appThemeTokens();
  frame->setObjectName(name);
  frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                           .arg(name, t.surface.name(), t.border.name()));
  auto* shadow = new QGraphicsDropShadowEffect(frame);
  shadow->setBlurRadius(16);
  shadow->setOffset(0, 3);
  shadow->setColor(withOpacity(t.shadow.isValid() ? t.shadow : QColor(0, 0, 0), 0.06));
  frame->setGraphicsEffect(shadow);
}

QLabel* textLabel(const QString& text, int size, int weight, const QColor& color) {
  auto* label = new QLabel(text);
  label->setFont(AppTheme::font(size, weight));
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
  return label;
}

QLabel* iconTile(char16_t icon, const QColor& fg, const QColor& bg, int size, int iconSize) {
  auto* tile = new QLabel;
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(icon, iconSize, fg));
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: none;")
                          .arg(bg.name(QColor::HexArgb))
                          .arg(size / 4));
  return tile;
}

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// ---- summary cards ----------------------------------------------------------------

struct SummaryCardLook {
  const char* title;
  char16_t icon;
  QColor accent;
  QColor tint;
  bool amount;
};

const SummaryCardLook kSummaryCards[4] = {
    {"Total Orders", 0xf1cc, QColor(0x0D47A1), QColor(0xEAF0FF), false},
    {"Total Sales", 0xe850, QColor(0x16A34A), QColor(0xE9F9EF), true},
    {"Total Customers", 0xe7ef, QColor(0x7C3AED), QColor(0xF1E8FF), false},
    {"Outstanding", 0xef6e, QColor(0xFF5E00), QColor(0xFFF3E8), true},
};

QWidget* summaryCard(int index, int width, const QString& value, const QString& tooltip, double change,
                     bool hideChange) {
  const AppThemeExtension t = appThemeTokens();
  const SummaryCardLook& plan = kSummaryCards[index];
  auto* card = new QFrame;
  styleCard(card, QStringLiteral("summaryCard%1").arg(index));
  card->setFixedSize(width, 128);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(12, 12, 12, 10);
  col->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  const bool dark = t.surface.lightness() < 100;
  head->addWidget(iconTile(plan.icon, plan.accent, dark ? withOpacity(plan.accent, 0.18) : plan.tint, 30, 18));
  auto* title = textLabel(uiText(plan.title), 13, 600, t.textPrimary);
  title->setWordWrap(true);
  head->addWidget(title, 1);
  col->addLayout(head);
  col->addStretch();
  auto* valueLabel = textLabel(value, 20, 800, t.textPrimary);
  valueLabel->setObjectName(QStringLiteral("summaryCardValue"));
  valueLabel->setToolTip(tooltip.isEmpty() ? value : tooltip);
  col->addWidget(valueLabel);
  const bool up = hideChange || change >= 0;
  const QColor changeColor = up ? t.success : t.error;
  auto* changeRow = new QHBoxLayout;
  changeRow->setSpacing(2);
  auto* arrow = new QLabel;
  arrow->setPixmap(materialIconPixmap(up ? 0xe5d8 : 0xe5db, 14, changeColor));
  arrow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  changeRow->addWidget(arrow);
  auto* changeText = textLabel(summaryChangeText(change, hideChange), 12, 700, changeColor);
  changeText->setObjectName(QStringLiteral("summaryCardChange"));
  changeRow->addWidget(changeText);
  changeRow->addStretch();
  col->addLayout(changeRow);
  col->addWidget(textLabel(uiText("vs last month"), 11, 400, t.textSecondary));
  return card;
}

QWidget* statsCard(const DashboardStats& s, int index, int width) {
  switch (index) {
    case 0:
      return summaryCard(0, width, CurrencyUtils::formatStatsCount(s.totalOrders),
                         CurrencyUtils::formatFullCount(s.totalOrders), s.ordersChangePercent, false);
    case 1:
      return summaryCard(1, width, CurrencyUtils::formatStatsAmount(s.totalSales),
                         CurrencyUtils::formatFull(s.totalSales), s.salesChangePercent, false);
    case 2:
      return summaryCard(2, width, CurrencyUtils::formatStatsCount(s.totalCustomers),
                         CurrencyUtils::formatFullCount(s.totalCustomers), s.customersChangePercent, false);
    default:
      return summaryCard(3, width, CurrencyUtils::formatStatsAmount(s.outstandingAmount),
                         CurrencyUtils::formatFull(s.outstandingAmount), s.outstandingChangePercent, false);
  }
}

QWidget* zeroCard(int index, int width) {
  if (kSummaryCards[index].amount)
    return summaryCard(index, width, CurrencyUtils::formatStatsAmount(0), CurrencyUtils::formatFull(0), 0, true);
  return summaryCard(index, width, QStringLiteral("0"), QString(), 0, true);
}

// ---- quick actions -----------------------------------------------------------------

class QuickActionTile : public QWidget {
 public:
  QuickActionTile(const QString& title, const QString& subtitle, char16_t icon, QColor accent, QColor from, QColor to,
                  std::function<void(QWidget*)> onTap)
      : title_(title), subtitle_(subtitle), icon_(icon), accent_(accent), from_(from), to_(to), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    setMinimumHeight(96);
  }
  void setCompact(bool compact) {
    compact_ = compact;
    setMinimumHeight(compact ? 82 : 104);
    update();
  }
  const QString& title() const { return title_; }

 protected:
  void enterEvent(QEnterEvent*) override { hovered_ = true; update(); }
  void leaveEvent(QEvent*) override { hovered_ = pressed_ = false; update(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) { pressed_ = true; update(); }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool tap = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    update();
    if (tap && onTap_) onTap_(this);
  }
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = pressed_ ? 0.92 : 1.0;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    if (hovered_ || pressed_) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(accent_, pressed_ ? 0.12 : 0.06));
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
    const int circle = compact_ ? 40 : 52;
    const QRectF c((width() - circle) / 2.0, 8, circle, circle);
    const bool dark = t.surface.lightness() < 100;
    if (dark) {
      p.setBrush(withOpacity(accent_, 0.2));
    } else {
      QLinearGradient g(c.topLeft(), c.bottomRight());
      g.setColorAt(0, from_);
      g.setColorAt(1, to_);
      p.setBrush(g);
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(c);
    paintMaterialIcon(p, c, icon_, accent_, compact_ ? 20 : 26);
    p.setPen(t.textPrimary);
    p.setFont(AppTheme::font(compact_ ? 11 : 13, 700));
    const QRectF titleRect(2, c.bottom() + 6, width() - 4, 18);
    p.drawText(titleRect, Qt::AlignCenter, p.fontMetrics().elidedText(title_, Qt::ElideRight, width() - 4));
    if (!compact_) {
      p.setPen(t.textSecondary);
      p.setFont(AppTheme::font(11, 400));
      p.drawText(QRectF(2, titleRect.bottom() + 2, width() - 4, 16), Qt::AlignCenter,
                 p.fontMetrics().elidedText(subtitle_, Qt::ElideRight, width() - 4));
    }
  }

 private:
  QString title_, subtitle_;
  char16_t icon_;
  QColor accent_, from_, to_;
  std::function<void(QWidget*)> onTap_;
  bool compact_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

// ---- recent rows ----------------------------------------------------------------------

struct RecentStatusStyle {
  QColor color;
  QString label;
};

RecentStatusStyle invoiceStatusStyle(const QString& paymentStatus) {
  const AppThemeExtension t = appThemeTokens();
  if (paymentStatus == QLatin1String("paid")) return {t.success, uiText("Paid")};
  if (paymentStatus == QLatin1String("partial")) return {t.primary, uiText("Partial")};
  if (paymentStatus == QLatin1String("unpaid")) return {t.error, uiText("Unpaid")};
  return {t.warning, paymentStatus};
}

RecentStatusStyle orderStatusStyle(const QString& status) {
  const AppThemeExtension t = appThemeTokens();
  QColor c = t.warning;
  if (status == QLatin1String("delivered")) c = t.success;
  else if (status == QLatin1String("dispatched") || status == QLatin1String("packed")) c = t.primary;
  else if (status == QLatin1String("cancelled") || status == QLatin1String("rejected")) c = t.error;
  return {c, uiText(OrderStatuses::getStatusLabel(status))};
}

class RecentRow : public QWidget {
 public:
  RecentRow(char16_t icon, const RecentStatusStyle& style, const QString& title, bool fast, const QString& subtitle,
            const QString& amount, const QString& when, QString location)
      : location_(std::move(location)) {
    const AppThemeExtension t = appThemeTokens();
    setObjectName(QStringLiteral("recentActivityRow"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 10, 4, 10);
    row->setSpacing(12);
    row->addWidget(iconTile(icon, style.color, withOpacity(style.color, 0.12), 40, 20));
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(textLabel(title, 14, 700, t.textPrimary));
    if (fast) {
      auto* chip = textLabel(QStringLiteral("⚡ ") + uiText("FAST"), 10, 800, QColor(0xFF6F00));
      chip->setObjectName(QStringLiteral("fastBillChip"));
      chip->setStyleSheet(QStringLiteral("color: #FF6F00; background: #FFF3E0; border: 1px solid %1; "
                                         "border-radius: 6px; padding: 1px 5px;")
                              .arg(withOpacity(QColor(0xFFB74D), 0.5).name(QColor::HexArgb)));
      titleRow->addWidget(chip);
    }
    titleRow->addStretch();
    left->addLayout(titleRow);
    left->addWidget(textLabel(subtitle, 12, 400, t.textSecondary));
    row->addLayout(left, 12);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    auto* amountLabel = textLabel(amount, 14, 700, t.textPrimary);
    amountLabel->setAlignment(Qt::AlignRight);
    right->addWidget(amountLabel);
    auto* whenLabel = textLabel(when, 12, 400, t.textSecondary);
    whenLabel->setAlignment(Qt::AlignRight);
    right->addWidget(whenLabel);
    row->addLayout(right, 9);
    auto* badge = textLabel(style.label, 11, 700, style.color);
    badge->setFixedWidth(74);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 0;")
                             .arg(style.color.name(), withOpacity(style.color, 0.12).name(QColor::HexArgb)));
    row->addWidget(badge);
    auto* chevron = new QLabel;
    chevron->setPixmap(materialIconPixmap(0xe5cc, 20, t.textSecondary));
    row->addWidget(chevron);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
      RouteBackSource::pushWithSource(this, location_);
  }

 private:
  QString location_;
};

QWidget* invoiceRow(const Bill& bill) {
  const QString number = trimmedText(bill.invoiceNumber).value_or(uiText("Invoice"));
  const QString customer = bill.customerName && !bill.customerName->isEmpty() ? *bill.customerName
                                                                              : uiText("Walk-in customer");
  return new RecentRow(0xe8b0, invoiceStatusStyle(bill.paymentStatus), number,
                       bill.billMode == QLatin1String("fast_bill"), customer, CurrencyUtils::formatWhole(bill.grandTotal),
                       formatRecentActivityTime(bill.createdAt, defaultClock().now()),
                       RouteConstants::billDetailsLocation(bill.billId));
}

QWidget* orderRow(const Order& order, const QString& currentBusinessId) {
  const QString number = trimmedText(order.orderNumber).value_or(order.orderId);
  const QString party =
      order.wholesalerBusinessId == currentBusinessId ? order.retailerBusinessName : order.wholesalerBusinessName;
  return new RecentRow(0xf1cc, orderStatusStyle(order.status), number, false, party,
                       CurrencyUtils::formatWhole(order.totalAmount),
                       formatRecentActivityTime(order.createdAt, defaultClock().now()),
                       RouteConstants::orderDetailsLocation(order.orderId, order.wholesalerBusinessId));
}

QWidget* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appThemeTokens().border.name()));
  return line;
}

class SkeletonRow : public QWidget {
 public:
  SkeletonRow() { setFixedHeight(60); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor base = appThemeTokens().border;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(base, 0.55));
    p.drawRoundedRect(QRectF(4, 10, 40, 40), 10, 10);
    p.drawRoundedRect(QRectF(56, 16, width() * 0.3, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 190, 16, 80, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 90, 22, 74, 16), 8, 8);
    p.setBrush(withOpacity(base, 0.35));
    p.drawRoundedRect(QRectF(56, 34, width() * 0.2, 10), 5, 5);
    p.drawRoundedRect(QRectF(width() - 170, 34, 60, 10), 5, 5);
  }
};

}  // namespace

QString summaryCardsKey(SummaryCardsSet set) {
  switch (set) {
    case SummaryCardsSet::live: return QStringLiteral("summary-cards-live");
    case SummaryCardsSet::cached: return QStringLiteral("summary-cards-cached");
    case SummaryCardsSet::placeholder: return QStringLiteral("summary-cards-placeholder");
    case SummaryCardsSet::cachedError: return QStringLiteral("summary-cards-cached-error");
    case SummaryCardsSet::error: return QStringLiteral("summary-cards-error");
  }
  return {};
}

SummaryCardsSet summaryCardsSetFor(const AsyncValue<DashboardStats>& live, const std::optional<DashboardStats>& cached) {
  if (live.hasValue()) return SummaryCardsSet::live;
  if (live.isLoading()) return cached ? SummaryCardsSet::cached : SummaryCardsSet::placeholder;
  return cached ? SummaryCardsSet::cachedError : SummaryCardsSet::error;
}

QString summaryChangeText(double percent, bool hidden) {
  if (hidden || std::isnan(percent)) return QStringLiteral("0%");
  return QString::number(static_cast<long long>(std::llround(std::fabs(percent)))) + QStringLiteral("%");
}

QString formatRecentActivityTime(const DateTime& instant, const QDateTime& now) {
  const QDateTime local = instant.toQDateTime().toLocalTime();
  const QDate today = now.toLocalTime().date();
  const QString time = DateTimeUtils::formatTime(local);
  if (local.date() == today) return uiText("Today") + QStringLiteral(", ") + time;
  const QDateTime yesterdayMidnight = QDateTime(today, QTime(0, 0), Qt::LocalTime).addSecs(-24 * 3600);
  if (local.date() == yesterdayMidnight.date()) return uiText("Yesterday") + QStringLiteral(", ") + time;
  return DateTimeUtils::format(local, QStringLiteral("dd MMM")) + QStringLiteral(", ") + time;
}

// ---- welcome banner -------------------------------------------------------------------

WelcomeBannerWidget::WelcomeBannerWidget(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), container_(container) {
  setObjectName(QStringLiteral("welcomeBanner"));
  setFixedHeight(150);
  setStyleSheet(QStringLiteral("#welcomeBanner { border-radius: 18px; background: qlineargradient(x1:0, y1:0, "
                               "x2:1, y2:1, stop:0 #062086, stop:1 #063BA5); }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 16, 24, 16);
  auto* col = new QVBoxLayout;
  col->addStretch();
  col->addWidget(textLabel(uiText("Welcome back,"), 15, 500, QColor(255, 255, 255, 220)));
  name_ = textLabel(QString(), 26, 800, Qt::white);
  name_->setObjectName(QStringLiteral("welcomeBusinessName"));
  col->addWidget(name_);
  type_ = textLabel(QString(), 15, 800, QColor(0xFF8A00));
  type_->setObjectName(QStringLiteral("welcomeBusinessType"));
  col->addWidget(type_);
  col->addStretch();
  row->addLayout(col, 1);
  auto* shop = new QLabel;
  const QPixmap image(QStringLiteral(":/assets/logo/shop_icon.png"));
  if (!image.isNull()) shop->setPixmap(image.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else shop->setPixmap(materialIconPixmap(0xea12, 84, QColor(255, 255, 255, 200)));
  shop->setStyleSheet(QStringLiteral("background: transparent;"));
  row->addWidget(shop);
  auto redo = [this](const auto&) { rebuild(); };
  container_.listen(dashboardBusinessProfileProvider, this, redo);
  container_.listen(cachedDashboardBusinessProfileProvider, this, redo);
  rebuild();
}

void WelcomeBannerWidget::rebuild() {
  std::optional<BusinessProfile> live, cached;
  try {
    if (auto* v = container_.read(dashboardBusinessProfileProvider)->state().valueOrNull()) live = *v;
  } catch (...) {
  }
  try {
    if (auto* v = container_.read(cachedDashboardBusinessProfileProvider)->state().valueOrNull()) cached = *v;
  } catch (...) {
  }
  auto storage = container_.read(localStorageServiceProvider);
  QString name;
  if (live && !live->businessName.trimmed().isEmpty()) name = live->businessName.trimmed();
  else if (cached && !cached->businessName.trimmed().isEmpty()) name = cached->businessName.trimmed();
  else if (auto stored = trimmedText(storage->activeBusinessName())) name = *stored;
  else name = uiText("Your Business");
  std::optional<QString> type;
  if (live) type = live->businessType;
  else if (cached) type = cached->businessType;
  else type = storage->businessType();
  name_->setText(name);
  type_->setText(uiText(BusinessTypes::labelFor(type)));
}

// ---- summary cards ----------------------------------------------------------------------

SummaryCardsWidget::SummaryCardsWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("summaryCards"));
  setFixedHeight(132);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  outer->addWidget(scroll_);
  auto redo = [this](const auto&) { rebuild(); };
  container_.listen(dashboardStatsProvider, this, redo);
  container_.listen(cachedDashboardStatsProvider, this, redo);
  rebuild();
}

void SummaryCardsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuild();
}

void SummaryCardsWidget::rebuild() {
  AsyncValue<DashboardStats> live;
  std::optional<DashboardStats> cached;
  try {
    live = container_.read(dashboardStatsProvider)->state();
  } catch (...) {
    live = AsyncValue<DashboardStats>::error(std::current_exception());
  }
  try {
    if (auto* v = container_.read(cachedDashboardStatsProvider)->state().valueOrNull()) cached = *v;
  } catch (...) {
  }
  const SummaryCardsSet set = summaryCardsSetFor(live, cached);
  key_ = summaryCardsKey(set);
  const int available = std::max(0, width());
  int cardWidth = (available - 24) / 4;
  if (cardWidth < 100) cardWidth = 108;
  auto* row = new QWidget;
  row->setObjectName(key_);
  row->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (int i = 0; i < 4; ++i) {
    QWidget* card = nullptr;
    switch (set) {
      case SummaryCardsSet::live: card = statsCard(live.value(), i, cardWidth); break;
      case SummaryCardsSet::cached:
      case SummaryCardsSet::cachedError: card = statsCard(*cached, i, cardWidth); break;
      case SummaryCardsSet::placeholder:
        card = summaryCard(i, cardWidth, QStringLiteral("--"), QStringLiteral("--"), 0, true);
        break;
      case SummaryCardsSet::error: card = zeroCard(i, cardWidth); break;
    }
    layout->addWidget(card);
  }
  row->setFixedSize(cardWidth * 4 + 24, 128);
  scroll_->setWidget(row);
  row_ = row;
}

// ---- quick actions ----------------------------------------------------------------------

QuickActionsWidget::QuickActionsWidget(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), container_(container) {
  styleCard(this, QStringLiteral("quickActions"));
  const AppThemeExtension t = appThemeTokens();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 12);
  col->setSpacing(10);
  col->addWidget(textLabel(uiText("Quick Actions"), 16, 700, t.textPrimary));
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
  scroll_->setFixedHeight(110);
  col->addWidget(scroll_);
  holder_ = new QWidget;
  holder_->setStyleSheet(QStringLiteral("background: transparent;"));
  scroll_->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  scroll_->setWidget(holder_);

  auto storage = container_.read(localStorageServiceProvider);
  std::optional<QString> type = storage->businessType();
  if (!type) {
    try {
      if (auto* v = container_.read(navigationBusinessProfileProvider)->state().valueOrNull(); v && *v)
        type = (*v)->businessType;
    } catch (...) {
    }
  }
  using Tap = std::function<void(QWidget*)>;
  const Tap push = nullptr;
  auto pushTo = [](QString location) -> Tap {
    return [location](QWidget* w) { RouteBackSource::pushWithSource(w, location); };
  };
  auto goTo = [](QString location) -> Tap {
    return [location](QWidget* w) { RouteBackSource::goWithSource(w, location); };
  };
  tiles_.push_back(new QuickActionTile(uiText("Create Invoice"), uiText("A4 / Thermal invoice"), 0xe8b0, QColor(0x0D47A1),
                                       QColor(0xE3F2FD), QColor(0xBBDEFB), pushTo(QStringLiteral("/billing/create"))));
  tiles_.push_back(new QuickActionTile(uiText("Add Product"), uiText("Stock entry"), 0xe1a1, QColor(0x2E7D32),
                                       QColor(0xE8F5E9), QColor(0xC8E6C9), pushTo(QStringLiteral("/inventory/add"))));
  tiles_.push_back(new QuickActionTile(uiText("Add Customer"), uiText("CRM ledger"), 0xe7ff, QColor(0x7B1FA2),
                                       QColor(0xF3E5F5), QColor(0xE1BEE7), pushTo(QStringLiteral("/customers/add"))));
  tiles_.push_back(new QuickActionTile(uiText("Khata"), uiText("Collect dues"), 0xeaf7, QColor(0xE65100),
                                       QColor(0xFFF3E0), QColor(0xFFE0B2), goTo(QStringLiteral("/khata-ledger"))));
  if (type && *type == QLatin1String("retailer")) {
    tiles_.push_back(new QuickActionTile(uiText("Marketplace"), uiText("Browse shops"), 0xea12, QColor(0x0D47A1),
                                         QColor(0xEAF0FF), QColor(0xD0E1FD), goTo(QStringLiteral("/orders/marketplace"))));
  } else {
    tiles_.push_back(new QuickActionTile(uiText("Reports"), uiText("Sales & P&L"), 0xe26b, QColor(0x0D47A1),
                                         QColor(0xEAF0FF), QColor(0xD0E1FD), goTo(QStringLiteral("/reports"))));
  }
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setParent(holder_);
    tiles_[i]->setObjectName(QStringLiteral("quickAction%1").arg(i));
  }
  layoutTiles();
}

void QuickActionsWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  layoutTiles();
}

void QuickActionsWidget::layoutTiles() {
  const int available = std::max(0, width() - 32);
  const int n = static_cast<int>(tiles_.size());
  const bool oneRow = available >= 82 * n;
  const bool compact = !oneRow || available < 560;
  const int tileWidth = oneRow ? available / n : 82;
  const int height = compact ? 92 : 106;
  for (int i = 0; i < n; ++i) {
    auto* tile = static_cast<QuickActionTile*>(tiles_[i]);
    tile->setCompact(compact);
    tile->setGeometry(i * tileWidth, 0, tileWidth, height);
    tile->show();
  }
  holder_->setFixedSize(tileWidth * n, height);
  scroll_->setFixedHeight(height + (oneRow ? 0 : 12));
  scroll_->setHorizontalScrollBarPolicy(oneRow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// ---- recent activity ---------------------------------------------------------------------

RecentActivityPanel::RecentActivityPanel(ProviderContainer& container, Kind kind, QWidget* parent)
    : QFrame(parent), container_(container), kind_(kind) {
  styleCard(this, kind == Kind::invoices ? QStringLiteral("recentInvoices") : QStringLiteral("recentOrders"));
  const AppThemeExtension t = appThemeTokens();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 12, 16, 12);
  col->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->addWidget(textLabel(uiText(kind == Kind::invoices ? "Recent Invoices" : "Recent Orders"), 16, 800, t.textPrimary));
  head->addStretch();
  const QString all = kind == Kind::invoices ? RouteConstants::billing : RouteConstants::orders;
  auto* viewAll = new AppButton(uiText("View All"), [this, all] { RouteBackSource::pushWithSource(this, all); }, 0,
                                AppButtonVariant::text, false, false, std::nullopt, t.primary);
  viewAll->setObjectName(QStringLiteral("recentViewAllButton"));
  head->addWidget(viewAll);
  col->addLayout(head);
  body_ = new QVBoxLayout;
  body_->setSpacing(0);
  col->addLayout(body_);
  auto redo = [this](const auto&) { rebuild(); };
  if (kind == Kind::invoices) {
    container_.listen(recentBillsProvider, this, redo);
    container_.listen(cachedRecentBillsProvider, this, redo);
  } else {
    container_.listen(recentOrdersProvider, this, redo);
    container_.listen(cachedRecentOrdersProvider, this, redo);
  }
  rebuild();
}

void RecentActivityPanel::rebuild() {
  clearLayout(body_);
  const bool invoices = kind_ == Kind::invoices;
  const QString prefix = invoices ? QStringLiteral("recent-invoices-") : QStringLiteral("recent-orders-");
  std::vector<QWidget*> rows;
  bool liveLoading = false, liveFailed = false, liveEmpty = false;
  std::vector<QWidget*> cachedRows;
  const QString businessId = container_.read(localStorageServiceProvider)->activeBusinessId().value_or(QString());
  auto collect = [&](const auto& liveProvider, const auto& cachedProvider, auto makeRow) {
    try {
      const auto state = container_.read(liveProvider)->state();
      if (state.hasValue()) {
        for (const auto& item : state.value()) rows.push_back(makeRow(item));
        liveEmpty = state.value().empty();
      } else {
        liveLoading = state.isLoading();
        liveFailed = state.hasError();
      }
    } catch (...) {
      liveFailed = true;
    }
    if (!rows.empty() || liveEmpty) return;
    try {
      if (const auto* cached = container_.read(cachedProvider)->state().valueOrNull())
        for (const auto& item : *cached) cachedRows.push_back(makeRow(item));
    } catch (...) {
    }
  };
  if (invoices) {
    collect(recentBillsProvider, cachedRecentBillsProvider, [](const Bill& b) { return invoiceRow(b); });
  } else {
    collect(recentOrdersProvider, cachedRecentOrdersProvider,
            [&businessId](const Order& o) { return orderRow(o, businessId); });
  }
  const AppThemeExtension t = appThemeTokens();
  auto message = [&](const char* text) {
    auto* label = textLabel(uiText(text), 14, 600, t.textSecondary);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 28, 0, 28);
    body_->addWidget(label);
  };
  auto addRows = [&](const std::vector<QWidget*>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) body_->addWidget(divider());
      body_->addWidget(list[i]);
    }
  };
  if (!rows.empty()) {
    key_ = prefix + QStringLiteral("data");
    addRows(rows);
  } else if (liveEmpty) {
    key_ = prefix + QStringLiteral("empty");
    message(invoices ? "No bills created yet." : "No orders found yet.");
  } else if (!cachedRows.empty()) {
    key_ = prefix + (liveFailed ? QStringLiteral("cached-error") : QStringLiteral("cached-loading"));
    addRows(cachedRows);
  } else if (liveFailed) {
    key_ = prefix + QStringLiteral("error");
    message(invoices ? "Recent bills could not be loaded." : "Recent orders could not be loaded.");
  } else {
    key_ = prefix + QStringLiteral("loading");
    for (int i = 0; i < 3; ++i) {
      if (i > 0) body_->addWidget(divider());
      body_->addWidget(new SkeletonRow);
    }
  }
  (void)liveLoading;
}

RecentSectionLoadingPlaceholder::RecentSectionLoadingPlaceholder(QWidget* parent) : QFrame(parent) {
  styleCard(this, QStringLiteral("recentSectionLoading"));
  setFixedHeight(150);
  auto* col = new QVBoxLayout(this);
  col->addStretch();
  auto* spinner = new CircularProgress(22, 2.5);
  col->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* label = textLabel(uiText("Loading recent activity..."), 13, 500, appThemeTokens().textSecondary);
  label->setAlignment(Qt::AlignCenter);
  col->addWidget(label);
  col->addStretch();
}

}  // namespace zk
