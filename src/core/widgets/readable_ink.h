// Colours that read on the surface they are drawn on. Some looks fix one colour for both themes
// (a status green, a brand blue); on the dark theme's surfaces such a colour can fall below what
// reads, and the dark theme then takes a lighter form of the same hue.
#pragma once

#include <QColor>

namespace zk {

// The contrast ratio of two opaque colours, from 1 to 21, as the readability guidelines measure it.
double contrastRatio(const QColor& a, const QColor& b);

// Text needs this much contrast with what is behind it; icons and other marks this much.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kIconContrast = 3.0;

// `ink` itself when it reads at `ratio` on `ground`; otherwise the same hue and saturation made
// lighter (on a dark ground) or darker (on a light one), step by step, until it does. `tint` is
// the opacity of the ink's own wash laid over the ground behind it (a badge's background at 12 %
// of its colour): the wash follows the ink, so it is reckoned with the ink tried.
QColor readableInk(const QColor& ink, const QColor& ground, double ratio, double tint = 0);

// `ink` over an opaque `ground`, at `opacity`.
QColor blended(const QColor& ink, const QColor& ground, double opacity);

}  // namespace zk
