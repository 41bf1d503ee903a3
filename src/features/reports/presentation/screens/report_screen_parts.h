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

#include "features/reports/presentation/utils/report_screen_rules.h"

class QVBoxLayout;

namespace zk {

namespace ReportIcons {
inline constexpr char16_t trendingUp = 0xe8e5;
inline constexpr char16_t shoppingBag = 0xf1cc;
inline constexpr char16_t badge = 0xea67;
inline constexpr char16_t wallet = 0xe850;  // account_balance_wallet
inline constexpr char16_t creditCard = 0xe870;
inline constexpr char16_t offer = 0xe54e;  // local_offer
inline constexpr char16_t receipt = 0xe8b0;
inline constexpr char16_t payments = 0xef63;
inline constexpr char16_t bolt = 0xea0b;
inline constexpr char16_t bank = 0xe84f;  // account_balance
inline constexpr char16_t hourglass = 0xea5b;
inline constexpr char16_t rupee = 0xeaf3;  // currency_rupee
inline constexpr char16_t document = 0xe873;  // description
inline constexpr char16_t inventory = 0xe179;  // inventory_2
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t percent = 0xeb58;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t arrowUp = 0xe5d8;
inline constexpr char16_t arrowDown = 0xe5db;
inline constexpr char16_t download = 0xf090;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t pieChart = 0xe6c4;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t pointOfSale = 0xf17e;
inline constexpr char16_t wifiOff = 0xe648;
inline constexpr char16_t analytics = 0xef3e;
inline constexpr char16_t pdf = 0xe415;  // picture_as_pdf
inline constexpr char16_t basket = 0xe8cc;  // shopping_basket
inline constexpr char16_t filePresent = 0xea0e;
inline constexpr char16_t calendar = 0xebcc;
inline constexpr char16_t arrowForward = 0xe5c8;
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
