/*
 * Draws one invoice page inside a widget, scaled to whatever room the layout gives. The template
 * id, the compact flag and the data feed rebuild(), which makes a fresh page, and paintEvent()
 * then has that page paint itself in base coordinates under a translated and scaled painter. The
 * page can be null, so each painting path checks it first. Inside a vertically scrolling area the
 * base height becomes the minimum height, so that the page scrolls instead of shrinking.
 */
#include "features/templates/presentation/widgets/sample_invoice_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "features/templates/data/services/invoice_template_registry.h"
#include "features/templates/presentation/widgets/template_preview_factory.h"

namespace zk {

SampleInvoicePreview::SampleInvoicePreview(QString templateId, bool compact, double scale, bool framed,
                                           std::optional<SampleInvoiceData> data, QWidget* parent)
    : QWidget(parent),
      templateId_(std::move(templateId)),
      compact_(compact),
      scale_(scale),
      framed_(framed),
      data_(std::move(data)) {
  setObjectName(QStringLiteral("sampleInvoicePreview"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  rebuild();
}

SampleInvoicePreview::~SampleInvoicePreview() = default;

void SampleInvoicePreview::setTemplate(const QString& templateId, bool compact) {
  if (templateId == templateId_ && compact == compact_) return;
  templateId_ = templateId;
  compact_ = compact;
  rebuild();
  // The minimum height and the size hint depend on the template and the compact flag, so both are
  // refreshed here. setData() changes neither and only rebuilds.
  followScrollArea();
  updateGeometry();
}

void SampleInvoicePreview::setData(std::optional<SampleInvoiceData> data) {
  if (data == data_) return;
  data_ = std::move(data);
  rebuild();
}

void SampleInvoicePreview::rebuild() {
  // With no data set, the page shows the demo invoice.
  page_ = TemplatePreviewFactory::buildPreview(templateId_, data_ ? *data_ : SampleInvoiceData::demo(), compact_);
  if (page_) page_->resize(baseSizeFor(templateId_, compact_));
  update();
}

QSize SampleInvoicePreview::baseSizeFor(const QString& templateId, bool compact) {
  return InvoiceTemplateRegistry::getById(templateId).previewSize(compact);
}

// A 400 x 400 box and a 600 x 800 base give min(0.667, 0.5) = 0.5, so the page is 300 x 400 at x =
// 50, y = 0.
QRectF SampleInvoicePreview::pageRect(const QSizeF& box, const QSizeF& base) {
  // An empty base would divide by zero below.
  if (base.isEmpty()) return {};
  const double factor = std::min(box.width() / base.width(), box.height() / base.height());
  const QSizeF page = base * factor;
  return {(box.width() - page.width()) / 2, 0, page.width(), page.height()};
}

bool SampleInvoicePreview::inVerticalScroll() const {
  // A scroll area makes its widget a child of the viewport, so the area is the grandparent. A
  // preview nested deeper in the scrolled content does not count.
  QWidget* viewport = parentWidget();
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  return area && area->viewport() == viewport && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void SampleInvoicePreview::followScrollArea() {
  if (inVerticalScroll()) setMinimumHeight(baseSizeFor(templateId_, compact_).height());
}

bool SampleInvoicePreview::event(QEvent* event) {
  // Show also catches a parent given to the constructor, since events sent while the base class is
  // being built do not reach this override.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) followScrollArea();
  return QWidget::event(event);
}

QSize SampleInvoicePreview::sizeHint() const { return baseSizeFor(templateId_, compact_); }

void SampleInvoicePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = QRectF(rect());
  if (framed_) {
    // The frame stands inside its box so that its soft shadow below it shows.
    const double offset = compact_ ? 6 : 14;
    const double spread = compact_ ? 6 : 12;
    const QRectF frame = box.adjusted(spread / 2, 0, -spread / 2, -offset);
    p.setPen(Qt::NoPen);
    // Three faint layers slide down and widen, and their overlap makes the shadow darkest near the
    // frame. In compact mode they drop by 2, 4 and 6.
    for (int i = 0; i < 3; ++i) {
      p.setBrush(QColor(0x0D, 0x47, 0xA1, 8));
      p.drawRoundedRect(frame.translated(0, offset * (i + 1) / 3.0).adjusted(-i, 0, i, i), 8, 8);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xCBD5E1), 1));
    // The half-pixel inset keeps the one-pixel outline inside the frame.
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QPainterPath frameClip;
    frameClip.addRoundedRect(frame, 8, 8);
    p.setClipPath(frameClip);
    const QSizeF base = QSizeF(baseSizeFor(templateId_, compact_));
    if (!page_) return;
    const QRectF target = pageRect(frame.size(), base).translated(frame.topLeft());
    // Translating before scaling keeps the offset in widget units. From here on the page draws in
    // base units.
    p.translate(target.topLeft());
    p.scale(target.width() / base.width(), target.height() / base.height());
    page_->paintPage(p, base);
    return;
  }
  QPainterPath clip;
  clip.addRoundedRect(box, 8, 8);
  p.setClipPath(clip);
  if (!page_) return;
  const QSizeF base = QSizeF(baseSizeFor(templateId_, compact_));
  const QRectF target = pageRect(box.size(), base);
  p.translate(target.topLeft());
  p.scale(target.width() / base.width(), target.height() / base.height());
  // Zooms about the top centre: at 1.2 on a 600-wide base, x = 300 stays put while x = 0 moves to
  // -60. The clip set earlier cuts off what leaves the box. Framed pages return before this step.
  if (scale_ != 1.0) {
    p.translate(base.width() / 2, 0);
    p.scale(scale_, scale_);
    p.translate(-base.width() / 2, 0);
  }
  page_->paintPage(p, base);
}

}  // namespace zk
