/*
 * Draws loading placeholders with a light band sweeping over them. A looping value sets the phase
 * of a graphics effect, which recolours the pixels the child has painted. The boxes build on that
 * wrapper, each with a sweep of its own, and the page stacks such boxes and cards in a scroll
 * area.
 */
#include "core/widgets/loading_shimmer.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"

namespace zk {

void ShimmerEffect::setPhase(double t) {
  phase_ = t;
  update();
}

void ShimmerEffect::draw(QPainter* painter) {
  QPoint offset;
  // Fetched in device coordinates without padding; `offset` receives the place where the image
  // must be drawn back.
  const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
  if (source.isNull()) return;
  QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    const AppThemeExtension t = appThemeTokens();
    const QColor base = t.surfaceVariant;
    const QColor highlight = appColorScheme().isDark() ? t.border : t.background;
    // The gradient runs from alignment 2t-2 to 2t across the width (alignment -1..1 = edges).
    const double w = img.width() / img.devicePixelRatio();
    // Alignment -1 maps to 0 and 1 to the full width. With a width of 200, phase 0 runs the
    // gradient from -100 to 100 with the highlight at 0, phase 0.5 puts the highlight at 100, and
    // phase 1 at 200.
    auto xAt = [w](double alignment) { return (alignment + 1) / 2 * w; };
    QLinearGradient g(xAt(2 * phase_ - 2), 0, xAt(2 * phase_), 0);
    g.setColorAt(0.25, base);
    g.setColorAt(0.5, highlight);
    g.setColorAt(0.75, base);
    g.setColorAt(0.0, base);
    g.setColorAt(1.0, base);
    QPainter p(&img);
    // SourceAtop keeps the alpha already in the image, so the gradient colours only what the child
    // painted and rounded corners stay clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(0, 0, w, img.height() / img.devicePixelRatio()), g);
  }
  painter->save();
  // The offset is already in device coordinates; with the painter's own transform left on, the
  // image would be moved twice.
  painter->setWorldTransform(QTransform());
  painter->drawImage(offset, img);
  painter->restore();
}

LoadingShimmer::LoadingShimmer(QWidget* child, bool enabled, QWidget* parent)
    : QWidget(parent), child_(child), sweep_(*this, std::chrono::milliseconds(1300), enabled) {
  setObjectName(QStringLiteral("loadingShimmer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  child_->setParent(this);
  layout->addWidget(child_);
  // Takes over the child's policy, so that a fixed box stays fixed in the layout holding this
  // wrapper.
  setSizePolicy(child_->sizePolicy());
  if (enabled) {
    effect_ = new ShimmerEffect(this);
    // Stays off until the sweep reports that it runs.
    effect_->setEnabled(false);
    child_->setGraphicsEffect(effect_);
    // Connected only when the effect exists, so followSweep can use effect_ without a null check.
    connect(&sweep_, &LoopWhileShown::changed, this, &LoadingShimmer::followSweep);
  }
}

void LoadingShimmer::followSweep() {
  // A still sweep draws nothing over the child: it is shown plain, and its repaints stay its own.
  effect_->setEnabled(sweep_.isRunning());
  effect_->setPhase(sweep_.value());
}

namespace {

class FilledBox : public QWidget {
 public:
  FilledBox(std::optional<int> width, int height, double radius) : radius_(radius) {
    if (width) {
      setFixedSize(*width, height);
    } else {
      setFixedHeight(height);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appThemeTokens().surfaceVariant);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  double radius_;
};

QWidget* skeletonCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("skeletonCard"));
  setSurface(card, "card");
  card->setFixedHeight(96);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(12);
  row->addWidget(new ShimmerBox(44, 44, 12), 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  // This stretch and the one below the bars keep the pair together at mid-height.
  column->addStretch();
  column->addWidget(new ShimmerBox(180, 16, 12), 0, Qt::AlignLeft);
  column->addWidget(new ShimmerBox(120, 14, 12), 0, Qt::AlignLeft);
  column->addStretch();
  row->addLayout(column);
  row->addStretch();
  return card;
}

}  // namespace

ShimmerBox::ShimmerBox(std::optional<int> width, int height, double radius, QWidget* parent)
    : LoadingShimmer(new FilledBox(width, height, radius), true, parent) {
  // Replaces the name the base constructor has just set, so lookups for "loadingShimmer" do not
  // find these boxes.
  setObjectName(QStringLiteral("shimmerBox"));
}

PageLoadingShimmer::PageLoadingShimmer(int titleWidth, int subtitleWidth, int itemCount,
                                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("pageLoadingShimmer"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // Lets the host follow the width of the viewport, so the cards stretch with the page.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  auto* host = new QWidget;
  auto* list = new QVBoxLayout(host);
  list->setContentsMargins(16, 16, 16, 16);
  list->setSpacing(0);
  list->addWidget(new ShimmerBox(titleWidth, 28, 12), 0, Qt::AlignLeft);
  list->addSpacing(8);
  list->addWidget(new ShimmerBox(subtitleWidth, 16, 12), 0, Qt::AlignLeft);
  list->addSpacing(24);
  // Layout spacing is 0, so each gap is added by hand: a card takes 96 + 12 pixels, and six take
  // 648. A count of zero or less adds no card.
  for (int i = 0; i < itemCount; ++i) {
    list->addWidget(skeletonCard(host));
    list->addSpacing(12);
  }
  list->addStretch();
  scroll->setWidget(host);
  outer->addWidget(scroll);
}

}  // namespace zk
