// Icons of the Material Icons font (compiled into the program), drawn by code point.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

class QPainter;
class QRectF;

namespace zk {

// The code points the application uses.
namespace MaterialIcons {
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t bookmarkBorder = 0xe867;
inline constexpr char16_t cameraAlt = 0xe3b0;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t cleaningServices = 0xf0ff;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t draw = 0xe746;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t flashOff = 0xe3e6;
inline constexpr char16_t flashOn = 0xe3e7;
inline constexpr char16_t flipCamera = 0xefeb;  // cameraswitch
inline constexpr char16_t folderOpen = 0xe2c8;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t imageSearch = 0xe43f;
inline constexpr char16_t inbox = 0xe156;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t myLocation = 0xe55c;
inline constexpr char16_t noPhotography = 0xf1a8;
inline constexpr char16_t qrCodeScanner = 0xf206;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t undo = 0xe166;
inline constexpr char16_t warningAmber = 0xf083;
}  // namespace MaterialIcons

// "Material Icons" at the given pixel size (the font is registered on first use).
QFont materialIconFont(int pixelSize);
// Draws one icon centred in rect.
void paintMaterialIcon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color,
                       int pixelSize);
QPixmap materialIconPixmap(char16_t codePoint, int pixelSize, const QColor& color,
                           qreal devicePixelRatio = 1.0);
QIcon materialIcon(char16_t codePoint, int pixelSize, const QColor& color);

// A label that shows one icon; colour and size can change later.
class IconLabel : public QLabel {
  Q_OBJECT
 public:
  IconLabel(char16_t codePoint, int pixelSize, const QColor& color, QWidget* parent = nullptr);
  void setIcon(char16_t codePoint);
  void setIconColor(const QColor& color);
  char16_t codePoint() const { return code_; }

 private:
  void refresh();
  char16_t code_;
  int size_;
  QColor color_;
};

}  // namespace zk
