// Pieces the report screen bodies share: the metric card of every screen,
// fixed-height grids, rows of two cards that stack when narrow, and the
// Material code points the report screens draw.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/widgets/material_icon_codes.h"
#include "features/reports/presentation/utils/report_screen_rules.h"

class QVBoxLayout;

namespace zk {

// The Material icons by their names in the font, and the names these
// screens give some of them.
namespace ReportIcons {
using namespace MaterialIcons;
inline constexpr char16_t wallet = MaterialIcons::accountBalanceWallet;
inline constexpr char16_t offer = MaterialIcons::localOffer;
inline constexpr char16_t bank = MaterialIcons::accountBalance;
inline constexpr char16_t hourglass = MaterialIcons::hourglassTop;
inline constexpr char16_t rupee = MaterialIcons::fileOpen;
inline constexpr char16_t document = MaterialIcons::description;
inline constexpr char16_t arrowUp = MaterialIcons::arrowUpward;
inline constexpr char16_t arrowDown = MaterialIcons::arrowDownward;
inline constexpr char16_t pdf = MaterialIcons::pictureAsPdf;
inline constexpr char16_t basket = MaterialIcons::shoppingCart;
inline constexpr char16_t calendar = MaterialIcons::calendarMonth;
}  // namespace ReportIcons

// One metric card in the look of its screen.
struct ReportMetricCardLook {
  ReportMetricVariant variant = ReportMetricVariant::sales;
  QString title;  // English
  QString valueText;
  QString fullValueText;
  char16_t icon = 0;
  QColor iconColor;
  QColor iconBackground;
  double changePercent = 0;
  bool lowerIsBetter = false;
  QString comparisonLabel;  // English; empty for none
  bool compact = false;     // the sales card below 480
};

class ReportMetricCard : public QFrame {
  Q_OBJECT
 public:
  explicit ReportMetricCard(const ReportMetricCardLook& tileLook, QWidget* parent = nullptr);
  const ReportMetricChangeView& change() const { return change_; }

 private:
  ReportMetricChangeView change_;
};

// Widgets laid in `columns` columns, each `tileHeight` high (0: natural).
QWidget* reportGrid(const std::vector<QWidget*>& tiles, int columns, int tileHeight, int gap);
// Two widgets side by side with stretch factors, or stacked.
QWidget* reportPair(QWidget* first, QWidget* second, bool sideBySide, int gap = 20, int firstStretch = 1,
                    int secondStretch = 1);
// A body column with 24 of spacing on every side.
QWidget* reportBodyColumn(QVBoxLayout*& layout, int spacing = 20);
// Wraps content that keeps at least minWidth and scrolls sideways when narrower.
QWidget* reportSideScroll(QWidget* content, int minWidth, int availableWidth);
// A centred muted text in a box of the given height.
QWidget* reportCentredText(const QString& englishText, int height, const QColor& color = QColor());

// One bill of a report's recent list, laid out in row: the leading badge,
// the customer's name over a detail line, the amount over its status chip,
// and a chevron.
struct ReportBillRowLook {
  QWidget* leading = nullptr;
  QString name;  // as shown, in the chosen language
  QString detail;
  double amount = 0;
  int amountWidth = 96;
  int amountWeight = 800;
  ReportChip chip;
  int verticalPadding = 8;
};
void layReportBillRow(QWidget* row, const ReportBillRowLook& look);

}  // namespace zk
