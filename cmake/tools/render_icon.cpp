// Draws the program's SVG icon at build time, the way Qt's SVG icon engine draws it (the picture
// scaled to fit, on a transparent premultiplied image), so that the window's icon needs no SVG
// renderer at run time: render_icon ICON.svg OUT_PREFIX SIZE... writes OUT_PREFIX-SIZE.argb for
// each size, the image's premultiplied ARGB32 pixels as they lie in memory, row after row. Read
// as they are, they need no image decoder either (which would load every image format plugin to
// ask which one reads the file).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_icon ICON.svg OUT_PREFIX SIZE...\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: %s is not a valid SVG\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    QSize actual = renderer.defaultSize();
    actual.scale(QSize(size, size), Qt::KeepAspectRatio);
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x00000000);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString out = QStringLiteral("%1-%2.argb").arg(QString::fromLocal8Bit(argv[2])).arg(size);
    QFile file(out);
    const qsizetype row = qsizetype(image.width()) * 4;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int y = 0; written && y < image.height(); ++y)
      written = file.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
    if (!written) {
      std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
