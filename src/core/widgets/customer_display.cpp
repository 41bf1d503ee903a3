/*
 * Turns customer records into the texts, amounts and colours that lists show. The methods are
 * static and share no state but the palettes, which are built on first use and handed out by
 * reference. rowStatus makes the one decision about a row and rowAmount follows it, so amount and
 * label agree when rowLabel is given the same status.
 */
#include "core/widgets/customer_display.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>

namespace zk {

QString CustomerDisplay::initials(const QString& name) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  // Runs of spaces, tabs or line breaks count as one gap, and words past the second are ignored:
  // "ravi  kumar das" gives "RK", "ravi" gives "R".
  const QStringList words = trimmed.split(spaces, Qt::SkipEmptyParts);
  QString out = words.at(0).left(1);
  if (words.size() > 1) out += words.at(1).left(1);
  return out.toUpper();
}

// The palette must not be empty, as its size is the divisor. An empty name leaves the start value
// 2166136261, which picks index 1 of six pairs. Adding, removing or reordering pairs can recolour
// existing customers.
ColorPair CustomerDisplay::pickColors(const QString& name, const std::vector<ColorPair>& palette) {
  // FNV-1a over the UTF-16 units: the same on every run and every machine.
  std::uint32_t hash = 2166136261u;
  for (const QChar ch : name) {
    hash ^= ch.unicode();
    hash *= 16777619u;
  }
  return palette[hash % palette.size()];
}

namespace {
ColorPair colorPair(const char* background, const char* foreground) {
  return {QColor(QString::fromLatin1(background)), QColor(QString::fromLatin1(foreground))};
}
}  // namespace

const std::vector<ColorPair>& CustomerDisplay::listPalette() {
  static const std::vector<ColorPair> palette{colorPair("#E6F4EA", "#137333"), colorPair("#FEF7E0", "#B06000"),
                                              colorPair("#F3E8FD", "#8AB4F8"), colorPair("#E8F0FE", "#1A73E8"),
                                              colorPair("#FCE8E6", "#C5221F"), colorPair("#E4F7FB", "#007B83")};
  return palette;
}

const std::vector<ColorPair>& CustomerDisplay::ledgerPalette() {
  static const std::vector<ColorPair> palette{colorPair("#E6F4EA", "#137333"), colorPair("#FEF0E6", "#D97706"),
                                              colorPair("#F3E8FD", "#7B1FA2"), colorPair("#FFFBEB", "#B06000")};
  return palette;
}

const std::vector<ColorPair>& CustomerDisplay::khataPalette() {
  static const std::vector<ColorPair> palette{
      colorPair("#FEF0E6", "#D97706"), colorPair("#E6F4EA", "#137333"), colorPair("#F3E8FD", "#7B1FA2"), colorPair("#FFFBEB", "#B06000"),
      colorPair("#E8F0FE", "#1A73E8"), colorPair("#FCE8E6", "#C5221F"), colorPair("#E4F7FB", "#007B83")};
  return palette;
}

QString CustomerDisplay::joinPresent(const std::vector<std::optional<QString>>& parts, bool trimEach) {
  QStringList present;
  for (const auto& part : parts) {
    // Blank parts are dropped before joining, so no stray comma appears; without trimEach a kept
    // part keeps its outer spaces.
    if (!part || part->trimmed().isEmpty()) continue;
    present << (trimEach ? part->trimmed() : *part);
  }
  return present.join(QStringLiteral(", "));
}

QString CustomerDisplay::addressAndCity(const Customer& c) { return joinPresent({c.address, c.city}); }

QString CustomerDisplay::exactAmountText(double amount) {
  QString text = QString::number(amount, 'f', 2);
  // Zeros are cut only behind the point: 1200 goes from "1200.00" over "1200." to "1200" and keeps
  // its own zeros.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  // A tiny negative such as -0.001 is rounded to "-0.00" and cut to "-0".
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

CustomerDisplay::RowStatus CustomerDisplay::rowStatus(const Customer& c) {
  if (c.overdueAmount > 0) return RowStatus::overdue;
  if (c.dueAmount > 0) return RowStatus::due;
  return RowStatus::paid;
}

double CustomerDisplay::rowAmount(const Customer& c) {
  switch (rowStatus(c)) {
    case RowStatus::overdue:
      return c.overdueAmount;
    case RowStatus::due:
      return c.dueAmount;
    case RowStatus::paid:
      break;
  }
  // A paid row with no payments this month, or a negative sum, shows 0.
  return c.paidAmountMonth > 0 ? c.paidAmountMonth : 0.0;
}

QString CustomerDisplay::rowLabel(RowStatus status) {
  switch (status) {
    case RowStatus::overdue:
      return QStringLiteral("Overdue");
    case RowStatus::due:
      return QStringLiteral("Due");
    case RowStatus::paid:
      break;
  }
  return QStringLiteral("Paid");
}

}  // namespace zk
