// The small pieces the two printing screens are built of: cards, texts, compact buttons, the
// clickable choice card and the density strength mark.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QVariantAnimation>

#include <functional>

#include "core/theme/app_theme.h"
#include "features/printing/data/services/printer_transport.h"

namespace zk {

class AppButton;

namespace PrintingColors {
inline const QColor blue(0x25, 0x63, 0xEB);
inline const QColor green(0x16, 0xA3, 0x4A);
inline const QColor amber(0xF5, 0x9E, 0x0B);
inline const QColor red(0xDC, 0x26, 0x26);
}  // namespace PrintingColors

// "Bluetooth", "Wi-Fi" or "USB".
inline QString transportWord(PrinterConnectionType type) { return printerConnectionTypeLabel(type); }

// A card surface with a vertical layout and the given inner margin.
QFrame* printingCard(QWidget* parent, int margin = 16, int spacing = 10);
// A label in a text style of the theme, already passed through the copy table when `translate`.
QLabel* printingText(const QString& text, const AppTextStyle& style, QWidget* parent, bool translate = true);
// A compact outlined button (40 pixels high).
AppButton* printingOutlinedButton(const QString& label, char16_t icon, std::function<void()> onPressed,
                                  QWidget* parent);
// A compact text button.
AppButton* printingTextButton(const QString& label, char16_t icon, std::function<void()> onPressed, QWidget* parent);

// A rounded, bordered card that reacts to clicks; its border widens when selected, over 180 ms.
class ChoiceCard : public QFrame {
  Q_OBJECT
 public:
  explicit ChoiceCard(std::function<void()> onClicked, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setMuted(bool muted);
  void setAccent(const QColor& accent) { accent_ = accent; update(); }
  void setFill(const QColor& fill) { fill_ = fill; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onClicked_;
  bool selected_ = false;
  bool muted_ = false;
  QColor accent_ = PrintingColors::blue;
  QColor fill_;
  double borderWidth_ = 1.0;
  QVariantAnimation animation_;
};

// Three bars 3 pixels wide and 6, 10 and 14 pixels high; the first `filled` drawn in `color`.
class StrengthMark : public QWidget {
 public:
  StrengthMark(int filled, QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int filled_;
  QColor color_;
};

}  // namespace zk
