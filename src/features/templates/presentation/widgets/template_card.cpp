/*
 * Builds a gallery tile whose look and menu are settled in the constructor from the selected, busy
 * and offline flags. No setter changes those flags, so a new state takes a new card. A left click
 * on the card and the menu's preview entry both run the preview callback, while the other entry
 * runs the select callback if canSelect() allows it. The miniature and the badge let mouse events
 * through, which keeps the whole picture clickable.
 */
#include "features/templates/presentation/widgets/template_card.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"

namespace zk {

namespace {

// One line, cut with an ellipsis at the width it gets.
class CardNameLabel : public QLabel {
 public:
  CardNameLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Ignored lets the layout make the label narrower than its text. Otherwise a long name would
    // force the card wider instead of being cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

// The round check over the miniature's top-right corner.
class SelectedBadge : public QWidget {
 public:
  SelectedBadge(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setFixedSize(28, 28);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill_);
    // The inset of 1 leaves room for the outer half of the two-pixel outline, which the widget's
    // edge would cut.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    paintMaterialIcon(p, QRectF(rect()), MaterialIcons::check, Qt::white, 16);
  }

 private:
  QColor fill_;
};

}  // namespace

TemplateCard::TemplateCard(InvoiceTemplate invoiceTemplate, bool isSelected, bool isBusy, bool isOffline,
                           std::function<void()> onPreview, std::function<void()> onSelect,
                           std::optional<SampleInvoiceData> previewData, QWidget* parent)
    : QFrame(parent),
      template_(std::move(invoiceTemplate)),
      selected_(isSelected),
      busy_(isBusy),
      offline_(isOffline),
      onPreview_(std::move(onPreview)),
      onSelect_(std::move(onSelect)) {
  // The stylesheet below selects the card by this name, so a template id has to consist of
  // characters that are valid in a selector.
  setObjectName(QStringLiteral("templateCard_") + template_.id);
  setCursor(Qt::PointingHandCursor);
  const AppThemeExtension t = appThemeTokens();
  setStyleSheet(QStringLiteral("#%1 { background:%2; border:%3px solid %4; border-radius:12px; }")
                    .arg(objectName(), t.surface.name(), QString::number(selected_ ? 2 : 1),
                         (selected_ ? t.primary : t.border).name()));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  QColor shade = selected_ ? t.primary : t.shadow;
  if (selected_) shade.setAlphaF(0.14);
  shadow->setColor(shade);
  shadow->setBlurRadius(selected_ ? 18 : 10);
  shadow->setOffset(0, selected_ ? 6 : 3);
  // The card takes ownership of the effect.
  setGraphicsEffect(shadow);

  auto* column = new QVBoxLayout(this);
  // The margins match the border's width, 2 when selected and 1 otherwise, so that the preview
  // area does not cover the border. Its 11px corners likewise sit inside the card's 12px ones.
  column->setContentsMargins(selected_ ? 2 : 1, selected_ ? 2 : 1, selected_ ? 2 : 1, 0);
  column->setSpacing(0);
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("templateCardPreviewArea"));
  area->setAttribute(Qt::WA_StyledBackground);
  area->setStyleSheet(QStringLiteral("#templateCardPreviewArea { background:%1; border-top-left-radius:11px;"
                                     " border-top-right-radius:11px; }")
                          .arg(t.surfaceVariant.name()));
  auto* areaLayout = new QGridLayout(area);
  areaLayout->setContentsMargins(10, 10, 10, 0);
  // Compact, unzoomed and unframed. When previewData is empty the miniature falls back to the demo
  // invoice.
  auto* preview = new SampleInvoicePreview(template_.id, true, 1.0, false, std::move(previewData), area);
  preview->setAttribute(Qt::WA_TransparentForMouseEvents);
  areaLayout->addWidget(preview, 0, 0);
  column->addWidget(area, 1);
  if (selected_) {
    auto* badge = new SelectedBadge(t.primary, area);
    badge->setObjectName(QStringLiteral("templateCardSelectedBadge"));
    // The badge shares cell 0,0 with the miniature, so the two overlap. It is created after the
    // miniature and therefore stacks above it.
    areaLayout->addWidget(badge, 0, 0, Qt::AlignTop | Qt::AlignRight);
  }

  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(14, 8, 6, 8);
  auto* name = new CardNameLabel(template_.name, footer);
  name->setObjectName(QStringLiteral("templateCardName"));
  name->setStyleSheet(QStringLiteral("color:%1; font-weight:700; font-size:14px;").arg(t.textPrimary.name()));
  // The stretch gives the name all the width that the menu button leaves.
  row->addWidget(name, 1);
  auto* more = new QToolButton(footer);
  more->setObjectName(QStringLiteral("templateCardMenuButton"));
  more->setIcon(materialIcon(MaterialIcons::moreVert, 20, t.textSecondary));
  more->setAutoRaise(true);
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image:none; }"));
  // setMenu() does not take ownership, so the button is made the menu's parent and deletes it.
  // menu_ is only a borrowed pointer.
  menu_ = new QMenu(more);
  menu_->setObjectName(QStringLiteral("templateCardMenu"));
  QAction* previewAction =
      menu_->addAction(materialIcon(MaterialIcons::visibility, 18, t.textSecondary), uiText("Preview Design"));
  previewAction->setObjectName(QStringLiteral("preview"));
  previewAction->setData(QStringLiteral("preview"));
  connect(previewAction, &QAction::triggered, this, [this] {
    // An empty callback is allowed and makes the entry do nothing.
    if (onPreview_) onPreview_();
  });
  QAction* useAction = menu_->addAction(
      materialIcon(MaterialIcons::checkCircleOutline, 18, selected_ ? t.success : t.textSecondary), uiText("Use Template"));
  useAction->setObjectName(QStringLiteral("select"));
  useAction->setData(QStringLiteral("select"));
  // The entry stays visible but disabled when it cannot be chosen. On the selected card it is
  // disabled with a success-coloured icon, which marks the template already in use.
  useAction->setEnabled(canSelect());
  connect(useAction, &QAction::triggered, this, [this] {
    if (canSelect() && onSelect_) onSelect_();
  });
  more->setMenu(menu_);
  row->addWidget(more);
  column->addWidget(footer);
}

void TemplateCard::mouseReleaseEvent(QMouseEvent* event) {
  // Acts on release, and only inside the card, so a press can be cancelled by dragging off before
  // letting go. Other buttons, or a card without a preview callback, go to the base class.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPreview_) {
    onPreview_();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace zk
