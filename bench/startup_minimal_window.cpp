// The reference of bench_startup: a bare Qt Widgets window of the program's size, shown (and so
// mapped), and then nothing more: no layout, no text, so no font is loaded or shaped before it maps.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1280, 860);
  window.show();
  return app.exec();
}
