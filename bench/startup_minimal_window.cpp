// The reference of bench_startup: the least a Qt Widgets program does to show a window of the
// program's size with a line of text, and then nothing more.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("ZorviKavro"), &window));
  window.resize(1280, 860);
  window.show();
  return app.exec();
}
