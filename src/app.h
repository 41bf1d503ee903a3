// The application root: the one window of the program.
#pragma once

#include <QWidget>

namespace zk {

// Registers the fonts compiled into the program and makes Roboto (with Noto
// for the rupee sign and Devanagari) the application font.
void installApplicationFonts();

class AppWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AppWindow(QWidget* parent = nullptr);
};

}  // namespace zk
