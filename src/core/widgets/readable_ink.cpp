#include "core/widgets/readable_ink.h"

#include <algorithm>
#include <cmath>

namespace zk {
namespace {

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor blended(const QColor& ink, const QColor& ground, double opacity) {
  const auto mix = [opacity](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
  return QColor(mix(ink.red(), ground.red()), mix(ink.green(), ground.green()), mix(ink.blue(), ground.blue()));
}

QColor readableInk(const QColor& ink, const QColor& ground, double ratio, double tint) {
  const QColor opaque(ink.rgb());
  if (contrastRatio(opaque, blended(opaque, ground, tint)) >= ratio) return opaque;
  // A lighter or darker form aims a little over the ratio: a wash painted at an opacity of whole
  // 255ths and a blend under a glyph's edge land a few hundredths off the reckoned colours.
  const double aim = ratio * 1.03;
  const auto reads = [&](const QColor& c) { return contrastRatio(c, blended(c, ground, tint)) >= aim; };
  const bool lighten = luminance(ground) < 0.18;
  const QColor hsl = opaque.toHsl();
  // Lightness in steps of one in 255: the first that reads is the form closest to the ink.
  for (int l = hsl.lightness(); lighten ? l <= 255 : l >= 0; l += lighten ? 1 : -1) {
    const QColor tried = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).toRgb();
    if (reads(tried)) return tried;
  }
  return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace zk
