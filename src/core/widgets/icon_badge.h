// An icon on a tinted rounded square or circle; colours are read from the theme when painted.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

#include "core/theme/app_theme_extension.h"

namespace zk {



class IconBadge : public QWidget {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor(const AppThemeExtension&)>;
  // A box of `boxSize` with corner `radius` (boxSize / 2 for a circle), filled with the
  // accent at `fillOpacity`, the icon of `iconSize` in the accent.
  IconBadge(char16_t icon, int boxSize, int iconSize, double radius, ColorFn accent,
            double fillOpacity, QWidget* parent = nullptr);
  void setIcon(char16_t icon);
  void setAccent(ColorFn accent);
  char16_t icon() const { return icon_; }
  QColor accentColor() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  char16_t icon_;
  int iconSize_;
  double radius_;
  ColorFn accent_;
  double fillOpacity_;
};

}  // namespace zk
