#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QResource>

#include <gtest/gtest.h>

#include <cstdint>

#include "core/theme/bundled_fonts.h"
#include "core/widgets/material_icon_codes.h"

namespace zk {
namespace {

// The faces are read from the program's own bytes, not a copy: they must still draw afterwards. The
// icons' face has a family of its own, so no copy the system has installed is drawn in its place.
TEST(BundledFonts, RegisteredOnceAndDrawnFromTheProgramsBytes) {
  const int id = registerBundledFont("MaterialIcons-Regular.ttf");
  ASSERT_GE(id, 0);
  EXPECT_EQ(registerBundledFont("MaterialIcons-Regular.ttf"), id);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("ZorviKavroIcon")});

  QFont icons(QStringLiteral("ZorviKavroIcon"));
  icons.setPixelSize(32);
  icons.setStyleStrategy(QFont::NoFontMerging);
  EXPECT_TRUE(QFontMetrics(icons).inFontUcs4(MaterialIcons::receipt));
  QImage canvas(48, 48, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    p.setFont(icons);
    p.setPen(Qt::black);
    p.drawText(canvas.rect(), Qt::AlignCenter, QString(QChar(MaterialIcons::receipt)));
  }
  int inked = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) inked += qGray(canvas.pixel(x, y)) < 128;
  EXPECT_GT(inked, 50);
}

TEST(BundledFonts, FamiliesOfTheTextFacesAndAMissingFile) {
  for (const char* file : {"Roboto-Regular.ttf", "NotoSansDevanagari-Regular.ttf"}) {
    const int id = registerBundledFont(file);
    ASSERT_GE(id, 0) << file;
    EXPECT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty()) << file;
  }
  EXPECT_EQ(registerBundledFont("NoSuchFont.ttf"), -1);
}

// The PDFs' emoji face is stored compressed (it is as large as all the others together) and still
// registers, with the emoji the document faces lack.
TEST(BundledFonts, TheEmojiFaceIsStoredCompressedAndHasTheEmoji) {
  EXPECT_EQ(QResource(QStringLiteral(":/fonts/Symbola_hint.ttf")).compressionAlgorithm(),
            QResource::ZstdCompression);
  const int id = registerBundledFont("Symbola_hint.ttf");
  ASSERT_GE(id, 0);
  ASSERT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Symbola")});
  QFont emoji(QStringLiteral("Symbola"));
  emoji.setStyleStrategy(QFont::NoFontMerging);
  for (char32_t c : {U'\U0001F6D2', U'\U0001F3E0', U'\u2615'}) EXPECT_TRUE(QFontMetrics(emoji).inFontUcs4(c)) << std::uint32_t(c);
}

}  // namespace
}  // namespace zk
