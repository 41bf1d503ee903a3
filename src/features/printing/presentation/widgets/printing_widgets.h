// The small pieces the two printing screens are built of: cards, texts, compact buttons, the
// clickable choice card, the density strength mark and the icons of the printer screens.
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

namespace PrintingIcons {
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t bluetooth = 0xe1a7;
inline constexpr char16_t bluetoothConnected = 0xe1a8;
inline constexpr char16_t bluetoothDisabled = 0xe1a9;
inline constexpr char16_t bluetoothSearching = 0xe1aa;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t helpOutline = 0xe8fd;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t menuBook = 0xea19;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t printDisabled = 0xe9cf;
inline constexpr char16_t radioChecked = 0xe837;
inline constexpr char16_t radioUnchecked = 0xe836;
inline constexpr char16_t receiptLong = 0xef6e;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t signal = 0xe202;
inline constexpr char16_t sync = 0xe627;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t update = 0xe923;
inline constexpr char16_t usb = 0xe1e0;
inline constexpr char16_t usbOff = 0xe4fa;
inline constexpr char16_t wifi = 0xe63e;
}  // namespace PrintingIcons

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
