/*
 * Registers the bundled fonts on first use and hands out the text styles that name them. One
 * static record holds which faces loaded; the document face is required and the script face
 * optional. New documents are created only after the required fonts are in place.
 */
#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"

#include "core/theme/bundled_fonts.h"
#include "platform/pdf/pdf_text.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace invoice_pdf_fonts {

struct Loaded {
  bool document = false;
  bool mono = false;
  bool script = false;
};

bool addFont(const char* file) { return registerBundledFont(file) >= 0; }

const Loaded& loaded() {
  // A static local is initialised once, even when several threads arrive together. A failure is
  // kept as well: a font that did not load is not tried again in this run.
  static const Loaded fonts = [] {
    Loaded l;
    // Both files are needed, as the document style names both families; if the first fails, the
    // second is not tried.
    l.document = addFont("NotoSans-Regular.ttf") && addFont("NotoSansDevanagari-Regular.ttf");
    l.mono = addFont("NotoSansMono-Regular.ttf");
    l.script = addFont("DancingScript-Regular.otf");
    // Emoji in a name or an address: the document faces lack them. Registered with the first PDF
    // of a run, never at start-up: the face is large and stored compressed.
    if (addFont("Symbola_hint.ttf")) pdf::setFallbackFamilies({QStringLiteral("Symbola")});
    return l;
  }();
  return fonts;
}

pdf::TextStyle regularOnly(QStringList families) {
  pdf::TextStyle s;
  s.families = std::move(families);
  // Only regular font files are registered, so text asked for in bold must not look for a bold
  // face.
  s.weightedFaces = false;
  return s;
}

}  // namespace invoice_pdf_fonts

void PdfInvoiceFonts::ensureLoaded() {
  if (!invoice_pdf_fonts::loaded().document) {
    throw AppException(QStringLiteral("Could not generate invoice PDF."), QStringLiteral("pdf-generation-error"));
  }
}

// Only names the families and loads nothing, so ensureLoaded() must have run before text is laid
// out with it.
pdf::TextStyle PdfInvoiceFonts::document() {
  return invoice_pdf_fonts::regularOnly({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari")});
}

pdf::TextStyle PdfInvoiceFonts::mono() {
  return invoice_pdf_fonts::regularOnly({QStringLiteral("Noto Sans Mono"), QStringLiteral("Noto Sans Devanagari")});
}

std::optional<pdf::TextStyle> PdfInvoiceFonts::script() {
  // Callers must be ready for no style here; a missing script face does not stop the invoice.
  if (!invoice_pdf_fonts::loaded().script) return std::nullopt;
  return invoice_pdf_fonts::regularOnly({QStringLiteral("Dancing Script")});
}

pdf::Document createInvoicePdfDocument() {
  PdfInvoiceFonts::ensureLoaded();
  return pdf::Document(pdf::DocumentInfo{QString(), QStringLiteral("ZorviKavro")});
}

}  // namespace zk
