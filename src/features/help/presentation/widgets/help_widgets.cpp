/*
 * Builds the labels, cards, back row and header of the help screens, opens links and turns times
 * and ticket statuses into display values. The builders with themed parts read appThemeTokens when
 * they run, and nothing here restyles a widget after a later theme change. The widgets belong to
 * the parent passed in, and no state is kept between calls.
 */
#include "features/help/presentation/widgets/help_widgets.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/link_launcher.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"

namespace zk {

QLabel* helpText(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent, bool wrap) {
  auto* label = new QLabel(text, parent);
  // Plain text stops Qt from guessing rich text, so markup in the text shows up as typed
  // characters.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                           .arg(color.name())
                           .arg(pixelSize)
                           .arg(bold ? 600 : 400));
  return label;
}

QFrame* helpCard(QWidget* parent, const QColor& background, int radius) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("helpCard"));
  // The rule names helpCard because a QLabel is a QFrame too: a bare QFrame selector would draw
  // the border around each label inside the card. A default-constructed QColor is invalid and
  // picks the surface colour.
  card->setStyleSheet(QStringLiteral("QFrame#helpCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg((background.isValid() ? background : t.surface).name(), t.border.name())
                          .arg(radius));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(8);
  return card;
}

// The cast is unchecked, so pass only a frame whose layout is a QVBoxLayout, as helpCard makes it.
QVBoxLayout* cardLayout(QFrame* card) { return static_cast<QVBoxLayout*>(card->layout()); }

QWidget* helpBackRow(QWidget* parent, std::function<void()> onBack) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* button = new QToolButton(row);
  button->setObjectName(QStringLiteral("backButton"));
  button->setToolTip(QStringLiteral("Back"));
  button->setText(QStringLiteral("Back"));
  button->setIcon(materialIcon(HelpIcons::arrowBack, 20, t.textPrimary));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  // With the row as context, the connection ends when the row is destroyed. onBack is called
  // without a test, so it must hold a function.
  QObject::connect(button, &QToolButton::clicked, row, [onBack = std::move(onBack)] { onBack(); });
  layout->addWidget(button);
  layout->addStretch(1);
  return row;
}

QWidget* helpHeader(const QString& title, const QString& subtitle, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* heading = helpText(title, 26, true, t.textPrimary, box);
  heading->setObjectName(QStringLiteral("screenTitle"));
  layout->addWidget(heading);
  layout->addWidget(helpText(subtitle, 14, false, t.textSecondary, box));
  return box;
}

std::optional<QString> openHelpLink(ProviderContainer& container, const QUrl& url, bool inTurn,
                                    const QString& notOpened, const QString& failed, bool appendError) {
  auto launcher = container.read(linkLauncherProvider);
  try {
    const bool opened = inTurn ? launcher->openInTurn(url) : launcher->open(url, LinkLaunchMode::platformDefault);
    if (opened) return std::nullopt;
    return notOpened;
  } catch (const std::exception& e) {
    // The error text is appended with nothing between, so `failed` has to bring its own separator.
    // Only std::exception is caught; anything else passes on to the caller.
    return appendError ? failed + QString::fromUtf8(e.what()) : failed;
  }
}

}  // namespace zk

namespace zk {

QString formatTimeAgo(const QDateTime& createdAt, const QDateTime& now) {
  const qint64 seconds = createdAt.secsTo(now);
  // A createdAt later than now gives negative seconds and also ends up here.
  if (seconds < 60) return QStringLiteral("Just now");
  const qint64 minutes = seconds / 60;
  const qint64 hours = minutes / 60;
  const qint64 days = hours / 24;
  auto unit = [](qint64 n, const char* word) {
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(word)).arg(n > 1 ? QStringLiteral("s") : QString());
  };
  // Each division drops the remainder and a month counts as 30 days: 59 days give 1 month, 400
  // days give 13 months.
  if (days >= 30) return unit(days / 30, "month");
  if (days >= 1) return unit(days, "day");
  if (hours >= 1) return unit(hours, "hour");
  return unit(minutes, "min");
}

TicketStatusColors ticketStatusColors(const QString& status) {
  const QString lower = status.toLower();
  if (lower == QLatin1String("resolved")) return {QColor(0x10B981), QColor(0xD1FAE5)};
  if (lower == QLatin1String("in progress")) return {QColor(0x3B82F6), QColor(0xDBEAFE)};
  return {QColor(0xF59E0B), QColor(0xFEF3C7)};
}

}  // namespace zk
