/*
 * Builds a bottom sheet from a list of options, waits for a choice and then runs the chosen
 * option's callback. Each row finishes the overlay with its own index and the close button
 * finishes it with -1, so one integer carries the outcome back to the waiting coroutine. The file
 * also builds a centred message page with a back button for an invoice that can't be shown.
 */
#include "features/billing/presentation/widgets/invoice_options_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"

namespace zk {

// The items are taken by value, so they live in the coroutine frame across the wait and their
// callbacks can still be called after it, whatever the caller does with its own list.
QCoro::Task<void> InvoiceOptionsSheet::show(QWidget* context, std::vector<InvoiceOptionItem> items, QString title) {
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("invoiceOptionsSheet"));
  sheet->setAttribute(Qt::WA_StyledBackground, true);
  // The id selector limits the background and corners to the sheet itself; bare declarations would
  // also apply to its child widgets.
  sheet->setStyleSheet(QStringLiteral("#invoiceOptionsSheet { background:%1; border-top-left-radius:20px;"
                                      " border-top-right-radius:20px; }")
                           .arg(t.surface.name()));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(20, 12, 20, 20);
  column->setSpacing(10);
  auto* handle = new QFrame(sheet);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  auto* top = new QHBoxLayout;
  auto* heading = makeBillLabel(uiText(title), 18, 700, t.textPrimary, sheet);
  heading->setObjectName(QStringLiteral("invoiceOptionsTitle"));
  heading->setWordWrap(true);
  // Caps the wrapped title at about two lines: a line spacing of 22 gives 48 pixels.
  heading->setMaximumHeight(heading->fontMetrics().lineSpacing() * 2 + 4);
  top->addWidget(heading, 1);
  auto* close = new QToolButton(sheet);
  close->setObjectName(QStringLiteral("invoiceOptionsClose"));
  close->setIcon(materialIcon(0xe5cd, 20, t.textSecondary));
  close->setAutoRaise(true);
  // -1 is below the first row index, so the range check after the wait ends the coroutine without
  // running an option.
  QObject::connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(-1); });
  top->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(top);
  auto* list = new QScrollArea(sheet);
  list->setFrameShape(QFrame::NoFrame);
  // Lets the scroll area stretch the inner widget to the viewport, so the rows fill the width of
  // the sheet.
  list->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* rows = new QVBoxLayout(inner);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const InvoiceOptionItem& item = items[i];
    // Captures the index by value, since i goes on changing as the loop runs. The third row
    // finishes with 2, which picks items[2] below.
    auto* row = new BillTapCard([overlay, i] { overlay->finish(static_cast<int>(i)); }, inner);
    row->setObjectName(QStringLiteral("invoiceOption_%1").arg(i));
    // The row's own name is part of the selector because QLabel derives from QFrame; a plain
    // QFrame rule would draw the border around the labels inside the row too.
    row->setStyleSheet(QStringLiteral("QFrame#%1 { border:1px solid %2; border-radius:12px; }")
                           .arg(row->objectName(), t.border.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto* tile = new QLabel(row);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(materialIconPixmap(item.icon, 22, item.accent, 2.0));
    // HexArgb keeps the alpha in the colour name. The default format drops it, and the tile would
    // take the full accent colour instead of a 12 percent tint.
    tile->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;")
                            .arg(withOpacity(item.accent, 0.12).name(QColor::HexArgb)));
    line->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeBillLabel(uiText(item.title), 15, 700, t.textPrimary, row));
    texts->addWidget(makeBillLabel(uiText(item.subtitle), 12, 400, t.textSecondary, row));
    line->addLayout(texts, 1);
    line->addWidget(makeBillIcon(MaterialIcons::chevronRight, 20, t.textSecondary, row));
    rows->addWidget(row);
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  rows->addStretch(1);
  list->setWidget(inner);
  column->addWidget(list, 1);
  overlay->setSurface(sheet);
  overlay->open();
  const int chosen = co_await overlay->waitForResult();
  // Accepts only valid indexes: with three items, 0 to 2 go on, while -1 or 3 returns without a
  // callback.
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) co_return;
  // An item may have no callback; calling an empty std::function would throw, so it is tested
  // first.
  if (items[static_cast<std::size_t>(chosen)].onTap) items[static_cast<std::size_t>(chosen)].onTap();
}

// The page keeps no state: the callback is moved into the button. The equal stretches above and
// below the box centre it vertically, and its maximum width of 440 keeps the text narrow on wide
// windows.
InvoiceUnavailableView::InvoiceUnavailableView(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("invoiceUnavailableView"));
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch(1);
  auto* box = new QWidget(this);
  box->setMaximumWidth(440);
  auto* column = new QVBoxLayout(box);
  column->setSpacing(12);
  auto* tile = new QLabel(box);
  tile->setFixedSize(64, 64);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(MaterialIcons::receipt, 34, t.error, 2.0));
  tile->setStyleSheet(QStringLiteral("background:%1; border-radius:12px;").arg(withOpacity(t.error, 0.10).name(QColor::HexArgb)));
  column->addWidget(tile, 0, Qt::AlignHCenter);
  auto* title = makeBillLabel(uiText("Invoice no longer available"), 22, 700, t.textPrimary, box);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* message = makeBillLabel(uiText("This invoice may have been deleted or is no longer accessible."), 14, 400,
                                t.textSecondary, box);
  message->setAlignment(Qt::AlignCenter);
  // Without wrapping, the message would stay on one line and could not adapt to the width of the
  // box.
  message->setWordWrap(true);
  column->addWidget(message);
  auto* back = new AppButton(uiText("Back to Billing"), std::move(onBack), MaterialIcons::arrowBack,
                             AppButtonVariant::primary, false, false, std::nullopt, std::nullopt, box);
  back->setObjectName(QStringLiteral("backToBillingButton"));
  column->addWidget(back, 0, Qt::AlignHCenter);
  outer->addWidget(box, 0, Qt::AlignHCenter);
  outer->addStretch(1);
}

}  // namespace zk
