#include "features/templates/presentation/widgets/previews/invoice_preview.h"

#include <QPainter>

#include "core/theme/bundled_fonts.h"

namespace zk {

InvoicePreview::InvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), compact_(compact) {}

void InvoicePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPage(painter, QSizeF(size()));
}

namespace {

// Loads the bundled faces once; the families are what the font files name. The faces are read from
// the program's own bytes: a registration by resource path would keep a copy of each file (3.4 MB for
// these eight) and another for every face drawn from it, for as long as the program runs.
const QStringList& previewFamilies(PreviewFace face) {
  static const bool loaded = [] {
    for (const char* file : {"NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf", "NotoSansMono-Regular.ttf",
                             "DancingScript-Regular.otf", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                             "Roboto-Regular.ttf", "Roboto-Bold.ttf"}) {
      registerBundledFont(file);
    }
    return true;
  }();
  (void)loaded;
  static const QStringList sans = {QStringLiteral("Roboto"), QStringLiteral("Noto Sans")};
  static const QStringList serif = {QStringLiteral("Noto Serif"), QStringLiteral("Noto Sans")};
  static const QStringList mono = {QStringLiteral("Noto Sans Mono"), QStringLiteral("Noto Sans")};
  static const QStringList script = {QStringLiteral("Dancing Script"), QStringLiteral("Noto Serif")};
  switch (face) {
    case PreviewFace::serif:
      return serif;
    case PreviewFace::mono:
      return mono;
    case PreviewFace::script:
      return script;
    case PreviewFace::sans:
      break;
  }
  return sans;
}

}  // namespace

QFont previewFont(PreviewFace face, double pixelSize, int weight, bool italic) {
  QFont font;
  font.setFamilies(previewFamilies(face));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  return font;
}

}  // namespace zk
