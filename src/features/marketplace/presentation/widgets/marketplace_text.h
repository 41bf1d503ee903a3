// Text labels of the marketplace screens: a pixel size, a weight and a
// colour on a transparent background.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace zk {

// Wraps onto as many lines as it needs.
QLabel* marketplaceLabel(const QString& text, int px, bool bold, const QColor& color);

// Stays on one line.
QLabel* marketplaceLineLabel(const QString& text, int px, bool bold, const QColor& color);

}  // namespace zk
