/*
 * Builds the widgets that the report screens put together into pages, from values the caller has
 * already worked out. Nothing here listens for changes: the theme tokens are read while a widget
 * is being built, and a new value means building a new widget. The helpers return widgets without
 * a parent, so ownership passes to the layout or widget the caller puts them in. Widgets handed in
 * are adopted by the returned container, except when reportSideScroll hands its content straight
 * back.
 */
#include "features/reports/presentation/screens/report_screen_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/widgets/report_controls.h"

namespace zk {

// Picks one of three layouts: compact first, whatever the variant, then inventory, then the row
// with the icon beside the text. The first two return as soon as they are complete, because a
// widget can hold only one layout and falling through would try to install a second.
ReportMetricCard::ReportMetricCard(const ReportMetricCardLook& tileLook, QWidget* parent) : QFrame(parent) {
  const AppThemeExtension t = appThemeTokens();
  styleReportCard(this, QStringLiteral("reportMetricCard"), 16, t.border, 1);
  setProperty("metricTitle", tileLook.title);
  // Must be set before the layouts below, since the lambdas read the text, colour and direction
  // from the member; change() hands out the same result later.
  change_ = reportMetricChangeView(tileLook.variant, tileLook.changePercent, tileLook.lowerIsBetter);
  const ReportMetricRule& rule = reportMetricRule(tileLook.variant);
  const bool circle = tileLook.variant == ReportMetricVariant::sales || tileLook.variant == ReportMetricVariant::gst;

  auto changeLine = [&](bool withLabel) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // With arrowInText the change text already carries its arrow, so an icon here would show the
    // direction twice.
    if (!rule.arrowInText) {
      const char16_t arrow = change_.rise ? ReportIcons::arrowUp : ReportIcons::arrowDown;
      auto* icon = new IconLabel(arrow, 14, change_.color);
      icon->setObjectName(QStringLiteral("metricArrow"));
      icon->setProperty("rise", change_.rise);
      row->addWidget(icon);
    }
    QLabel* percent = reportPlainLabel(change_.text, 12, 700, change_.color, false);
    percent->setObjectName(QStringLiteral("metricChange"));
    row->addWidget(percent);
    // Either the label or an empty stretch takes the spare width, which keeps the percentage at
    // the left in both cases.
    if (withLabel && !tileLook.comparisonLabel.isEmpty()) {
      QLabel* label = reportLabel(tileLook.comparisonLabel, 11, 500, t.textSecondary);
      label->setObjectName(QStringLiteral("metricComparison"));
      row->addWidget(label, 1);
    } else {
      row->addStretch(1);
    }
    return row;
  };
  auto value = [&](int size) {
    // Without a full text the shown text serves as its own full version, so the widget is not
    // handed an empty one.
    auto* v = new ReportFittedAmountText(tileLook.valueText, size, 900, t.textPrimary, Qt::AlignLeft,
                                         tileLook.fullValueText.isEmpty() ? tileLook.valueText : tileLook.fullValueText);
    v->setObjectName(QStringLiteral("metricValue"));
    return v;
  };
  auto title = [&] {
    QLabel* l = reportLabel(tileLook.title, 12, 600, t.textSecondary);
    l->setObjectName(QStringLiteral("metricTitle"));
    return l;
  };

  if (tileLook.compact) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(reportIconTile(tileLook.icon, tileLook.iconColor, tileLook.iconBackground, 32, 17, 16));
    top->addStretch(1);
    auto* pill = new QFrame;
    pill->setObjectName(QStringLiteral("metricChangePill"));
    // The name selector keeps the background off the labels inside the pill. HexArgb writes the
    // alpha into the colour string; a plain name() would drop the 0.08 and paint the pill solid.
    pill->setStyleSheet(QStringLiteral("#metricChangePill { background: %1; border-radius: 9px; }")
                            .arg(withOpacity(change_.color, 0.08).name(QColor::HexArgb)));
    auto* pr = new QHBoxLayout(pill);
    pr->setContentsMargins(6, 2, 8, 2);
    pr->setSpacing(2);
    pr->addWidget(new IconLabel(change_.rise ? ReportIcons::arrowUp : ReportIcons::arrowDown, 12, change_.color));
    QLabel* percent = reportPlainLabel(change_.text, 11, 700, change_.color, false);
    percent->setObjectName(QStringLiteral("metricChange"));
    pr->addWidget(percent);
    top->addWidget(pill);
    col->addLayout(top);
    col->addWidget(title());
    col->addWidget(value(18));
    return;
  }
  if (tileLook.variant == ReportMetricVariant::inventory) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(reportIconTile(tileLook.icon, tileLook.iconColor, tileLook.iconBackground, 34, 18, 10));
    top->addWidget(title(), 1);
    col->addLayout(top);
    col->addWidget(value(20));
    col->addStretch(1);
    col->addLayout(changeLine(true));
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  // A round icon needs a radius of half its side: sales gets 48 with radius 24 and gst 42 with
  // radius 21, while the other variants get 42 with radius 10.
  const int tile = tileLook.variant == ReportMetricVariant::sales ? 48 : 42;
  row->addWidget(reportIconTile(tileLook.icon, tileLook.iconColor, tileLook.iconBackground, tile, 22, circle ? tile / 2 : 10), 0,
                 Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  col->addWidget(title());
  col->addWidget(value(20));
  col->addLayout(changeLine(true));
  row->addLayout(col, 1);
}

// Fills row by row in the order of tiles. columns must be at least 1, as it divides the index:
// with 4 columns, index 5 lands in row 1, column 1. An empty list gives an empty box.
QWidget* reportGrid(const std::vector<QWidget*>& tiles, int columns, int tileHeight, int gap) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("reportGrid"));
  box->setProperty("columns", columns);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(gap);
  grid->setVerticalSpacing(gap);
  // Equal stretch on every column, even one left empty in a short last row, keeps the tiles
  // equally wide.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (tileHeight > 0) tiles[i]->setFixedHeight(tileHeight);
    grid->addWidget(tiles[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
  return box;
}

QWidget* reportPair(QWidget* first, QWidget* second, bool sideBySide, int gap, int firstStretch, int secondStretch) {
  auto* box = new QWidget;
  box->setObjectName(sideBySide ? QStringLiteral("reportPairRow") : QStringLiteral("reportPairColumn"));
  QBoxLayout* layout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                  : static_cast<QBoxLayout*>(new QVBoxLayout(box));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  // The stretch factors share out width only; stacked, both widgets get 0 so that they are not
  // stretched in height by those factors.
  layout->addWidget(first, sideBySide ? firstStretch : 0);
  layout->addWidget(second, sideBySide ? secondStretch : 0);
  return box;
}

// layout is an output: whatever pointer it held is overwritten, and the new layout belongs to the
// returned body.
QWidget* reportBodyColumn(QVBoxLayout*& layout, int spacing) {
  auto* body = new QWidget;
  layout = new QVBoxLayout(body);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(spacing);
  return body;
}

// Fill content before calling, because its height is read here once. With minWidth 600, an
// availableWidth of 600 returns content itself and 599 returns a scroll area around it, so callers
// must place the returned widget and not content.
QWidget* reportSideScroll(QWidget* content, int minWidth, int availableWidth) {
  if (availableWidth >= minWidth) return content;
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("reportSideScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  content->setMinimumWidth(minWidth);
  scroll->setWidget(content);
  // The extra 16 leaves room for the horizontal scroll bar, as the vertical one is switched off
  // and could not reveal a covered last line.
  scroll->setFixedHeight(content->sizeHint().height() + 16);
  return scroll;
}

QWidget* reportCentredText(const QString& englishText, int height, const QColor& color) {
  const AppThemeExtension t = appThemeTokens();
  // The default QColor() is invalid, which is how a caller asks for the theme's secondary text
  // colour.
  QLabel* label = reportLabel(englishText, 13, 500, color.isValid() ? color : t.textSecondary, true);
  label->setObjectName(QStringLiteral("reportEmptyText"));
  label->setAlignment(Qt::AlignCenter);
  label->setFixedHeight(height);
  return label;
}

// row must arrive without a layout, since this installs one. The leading widget may be null;
// otherwise row takes ownership of it, so one look cannot serve two rows with the same badge.
void layReportBillRow(QWidget* row, const ReportBillRowLook& look) {
  const AppThemeExtension t = appThemeTokens();
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, look.verticalPadding, 0, look.verticalPadding);
  h->setSpacing(12);
  if (look.leading) h->addWidget(look.leading);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(reportPlainLabel(look.name, 13, 700, t.textPrimary));
  texts->addWidget(reportPlainLabel(look.detail, 11, 500, t.textSecondary));
  h->addLayout(texts, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  auto* amount = new ReportFittedAmountText(CurrencyUtils::formatCompact(look.amount), 13, look.amountWeight,
                                            t.textPrimary, Qt::AlignRight, CurrencyUtils::formatFull(look.amount));
  // The fixed width lines up the amounts and chevrons of successive rows, however long each amount
  // is.
  amount->setFixedWidth(look.amountWidth);
  right->addWidget(amount);
  right->addWidget(reportPill(look.chip), 0, Qt::AlignRight);
  h->addLayout(right);
  h->addWidget(new IconLabel(ReportIcons::chevronRight, 18, t.textSecondary));
}

}  // namespace zk
