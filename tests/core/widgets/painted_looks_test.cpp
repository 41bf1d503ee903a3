/*
 * Compares widgets painted by code with widgets styled by an equivalent style sheet, pixel by
 * pixel. Each case puts both in one window at separate places, grabs the window where each stands
 * and allows a small difference per channel. The label cases also compare size hints, since
 * painted padding must take the same room as the sheet's. The last test follows a label's colour
 * through a new parent and theme changes.
 */
#include "core/widgets/painted_looks.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "widget_test_support.h"

namespace zk {
namespace {

// The largest difference of one channel between two pictures of one size (-1 when the sizes differ).
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  // Both pictures get one 32-bit layout first, so that a scan line can be read as an array of QRgb
  // whatever format the grab had.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int most = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                       std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
    }
  }
  return most;
}

// What the window shows where `w` is (a grab of `w` alone would fill its corners with its own
// palette, not with what is beneath them).
QImage shot(QWidget& w) {
  // Pending layout, style and paint events run first, so the grab shows the settled state.
  QApplication::processEvents();
  return w.window()->grab(QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size())).toImage();
}

// The theme controller is one instance for the whole process, so the light mode is set again
// before each test instead of relying on what an earlier one left.
class PaintedLooks : public ::testing::Test {
 protected:
  // Under the program's own style sheet, as the screens are.
  void SetUp() override {
    ThemeController::instance().attach(qApp);
    ThemeController::instance().setMode(AppThemeMode::light);
  }
};

QLinearGradient bannerGradient() {
  QLinearGradient g(0, 0, 1, 1);
  // Makes the points 0,0 and 1,1 mean the corners of whatever is filled, as in the sheet's
  // qlineargradient. In the default mode they would be pixels, and the whole change of colour
  // would fall within the first one.
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  g.setColorAt(0, QColor(0x062086));
  g.setColorAt(1, QColor(0x063BA5));
  return g;
}

TEST_F(PaintedLooks, ABackgroundIsDrawnAsTheStyleSheetItStandsFor) {
  struct Case {
    const char* name;
    QString sheet;
    RoundedBackground look;
    QSize size;
  };
  // In the sheets the first two hex digits of an eight-digit colour are its alpha. They match the
  // opacities beside them after rounding: 0.12 of 255 is 30.6, near 0x1f = 31, and 0.28 of 255 is
  // 71.4, near 0x47 = 71.
  const Case cases[] = {
      {"bordered card", "#w { background: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 14px; }",
       {QColor(0xFFFFFF), QColor(0xCBD5E1), 1, 14, {}}, {150, 90}},
      {"translucent tile", "#w { background: #1f16a34a; border-radius: 7px; border: none; }",
       {withOpacity(QColor(0x16A34A), 0.12), {}, 0, 7, {}}, {30, 30}},
      {"gradient banner",
       "#w { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #062086, "
       "stop:1 #063BA5); }",
       {bannerGradient(), {}, 0, 18, {}}, {300, 150}},
      {"bordered chip", "#w { background: #FFF3E0; border: 1px solid #80FFB74D; border-radius: 6px; }",
       {QColor(0xFFF3E0), withOpacity(QColor(0xFFB74D), 0.5), 1, 6, {}}, {44, 19}},
      {"strip with a bottom border", "#w { background: #1ff57c00; border-bottom: 1px solid #47f57c00; }",
       {withOpacity(QColor(0xF57C00), 0.12), withOpacity(QColor(0xF57C00), 0.28), 1, 0, {}, Qt::BottomEdge},
       {200, 36}},
      {"inset divider", "background: #E2E8F0; margin: 0 16px;",
       {QColor(0xE2E8F0), {}, 0, 0, QMargins(16, 0, 16, 0)}, {120, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = test::shownWindow(400, 400);
    auto* styled = new QFrame(window.get());
    // Most sheets select by #w, so their rules would not reach the frame without this name.
    styled->setObjectName(QStringLiteral("w"));
    styled->setStyleSheet(c.sheet);
    styled->setFixedSize(c.size);
    auto* painted = new QFrame(window.get());
    // A second look replaces the first rather than painting over it.
    paintRoundedBackground(painted, {QColor(Qt::red), QColor(Qt::green), 2, 3, {}});
    paintRoundedBackground(painted, c.look);
    painted->setFixedSize(c.size);
    painted->move(0, 200);  // apart: the shot of one is what the window shows there
    styled->show();
    painted->show();
    const int difference = largestDifference(shot(*styled), shot(*painted));
    // Different sizes give -1, which would pass the upper limit alone; this check catches it.
    EXPECT_GE(difference, 0);
    // Two steps of 255 leave room for rounding in blending and smoothed corners, but not for a
    // wrong colour or a missing border.
    EXPECT_LE(difference, 2);
    ASSERT_NE(paintedBackgroundOf(painted), nullptr);
    // The radius must be the one from the case, not the 3 of the look set first.
    EXPECT_EQ(paintedBackgroundOf(painted)->radius, c.look.radius);
  }
}

TEST_F(PaintedLooks, ALabelInABoxTakesTheRoomAndPlaceOfTheStyleSheetsText) {
  struct Case {
    const char* name;
    QString sheet;
    QColor color;
    RoundedBackground look;
    QMargins box;
    Qt::Alignment align;
    int fixedWidth;
  };
  // The box is the sheet's border plus its padding, in the order left, top, right, bottom. For the
  // chip, 1px of border with padding 1px 5px gives 6, 2, 6, 2; the badge has no border, so its 3px
  // 0 gives 0, 3, 0, 3.
  const Case cases[] = {
      {"chip, text from the left",
       "color: #FF6F00; background: #FFF3E0; border: 1px solid #80FFB74D; border-radius: 6px; padding: 1px 5px;",
       QColor(0xFF6F00), {QColor(0xFFF3E0), withOpacity(QColor(0xFFB74D), 0.5), 1, 6, {}}, QMargins(6, 2, 6, 2),
       Qt::AlignLeft | Qt::AlignVCenter, 0},
      {"badge, centred", "color: #DC2626; background: #1fDC2626; border-radius: 8px; padding: 3px 0;",
       QColor(0xDC2626), {withOpacity(QColor(0xDC2626), 0.12), {}, 0, 8, {}}, QMargins(0, 3, 0, 3), Qt::AlignCenter,
       74},
      {"line with room above", "color: #64748B; padding-top: 8px;", QColor(0x64748B), {}, QMargins(0, 8, 0, 0),
       Qt::AlignCenter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = test::shownWindow(400, 200);
    const QFont font = AppTheme::font(11, 700);
    auto* styled = new QLabel(QStringLiteral("FAST Unpaid"), window.get());
    styled->setFont(font);
    styled->setAlignment(c.align);
    styled->setStyleSheet(c.sheet);
    auto* painted = new QLabel(QStringLiteral("FAST Unpaid"), window.get());
    painted->setAlignment(c.align);
    setLabelLook(painted, c.color, font);
    // The line with room above has a default look without a fill, so it gets no background at all.
    if (c.look.fill.style() != Qt::NoBrush) paintRoundedBackground(painted, c.look);
    setLabelBox(painted, c.box);
    for (QLabel* label : {styled, painted}) {
      label->ensurePolished();
      // Zero leaves the width to the size hint. With 74 the resize below cannot change the width,
      // and just the height follows the hint.
      if (c.fixedWidth) label->setFixedWidth(c.fixedWidth);
      label->resize(label->sizeHint());
      label->show();
    }
    painted->move(0, 100);  // apart: the shot of one is what the window shows there
    EXPECT_EQ(painted->sizeHint(), styled->sizeHint());
    const int difference = largestDifference(shot(*styled), shot(*painted));
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, 2);
  }
}

TEST_F(PaintedLooks, ALabelKeepsItsColourThroughEveryRestyling) {
  auto window = test::shownWindow(300, 200);
  auto* first = new QWidget(window.get());
  auto* second = new QWidget(window.get());
  new QVBoxLayout(first);
  new QVBoxLayout(second);
  auto* label = new QLabel(QStringLiteral("Scheduled maintenance"));
  first->layout()->addWidget(label);
  QApplication::processEvents();
  // Coloured once it has been shown and styled, as a banner is when its content arrives.
  const QColor accent(0x0D47A1);
  setLabelColor(label, accent);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), accent);

  second->layout()->addWidget(label);  // a move restyles it
  QApplication::processEvents();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), accent);

  ThemeController::instance().setMode(AppThemeMode::dark);  // a new theme restyles every widget
  QApplication::processEvents();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), accent);
  // Asking without a group answers for the widget's current one, so the disabled colours need a
  // check of their own.
  EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), accent);

  // A new colour replaces the kept one.
  setLabelColor(label, QColor(0xDC2626));
  // Restyles the label once more: if the first accent were still kept anywhere, it would come back
  // here.
  ThemeController::instance().setMode(AppThemeMode::light);
  QApplication::processEvents();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xDC2626));
}

}  // namespace
}  // namespace zk
