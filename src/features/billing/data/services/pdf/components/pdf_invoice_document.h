// The document every invoice PDF starts from, and the fonts it prints with. The fonts are compiled
// into the program and registered once per run: the document face is Noto Sans followed by Noto
// Sans Devanagari (English, digits, the rupee sign and shaped Hindi), the roll face Noto Sans Mono
// with the same Devanagari fallback, and a script face for the two decorative lines that ask for
// one. Every PDF text falls back to Symbola for the emoji the other faces lack.
#pragma once

#include <optional>

#include "platform/pdf/pdf.h"

namespace zk {

class PdfInvoiceFonts {
 public:
  // Registers the fonts (once); throws AppException when the document face cannot be read.
  static void ensureLoaded();
  // The document face; every weight and slant prints in its regular face.
  static pdf::TextStyle document();
  // The roll receipt's monospaced face (0.6 em advance); bold also prints regular.
  static pdf::TextStyle mono();
  // The script face, or none when it could not be loaded.
  static std::optional<pdf::TextStyle> script();
};

// A new, empty invoice document with the fonts loaded.
pdf::Document createInvoicePdfDocument();

}  // namespace zk
