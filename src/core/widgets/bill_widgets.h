// The labels, icons and cards the bill screens (the invoice list, bill details and preview, the fast
// bill) draw with.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

#include "platform/state/async_value.h"

namespace zk {

namespace BillListIcons {
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t swapVert = 0xe8d5;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t receipt = 0xe8b0;
inline constexpr char16_t requestQuote = 0xf1b6;
inline constexpr char16_t wallet = 0xe850;
inline constexpr char16_t rupee = 0xeaf6;
inline constexpr char16_t bolt = 0xea0b;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t arrowUp = 0xe5d8;
inline constexpr char16_t arrowDown = 0xe5db;
inline constexpr char16_t payments = 0xef63;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t calendar = 0xe935;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t download = 0xf090;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t pdf = 0xe415;
}  // namespace BillListIcons

QLabel* makeBillLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent);
QLabel* makeBillIcon(char16_t icon, int pixelSize, const QColor& color, QWidget* parent);
// The value of a loaded provider state; none while it loads or after an error.
template <typename T>
std::optional<T> loadedProviderValue(const AsyncValue<T>& value) {
  if (const T* v = value.valueOrNull()) return *v;
  return std::nullopt;
}
// A rounded card in the theme's surface colour with a thin border.
QFrame* makeBillCard(QWidget* parent, int radius = 12);

// A frame that runs onTap on a left click.
class BillTapCard : public QFrame {
  Q_OBJECT
 public:
  BillTapCard(std::function<void()> onTap, QWidget* parent);

 protected:
  void mouseReleaseEvent(class QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace zk
