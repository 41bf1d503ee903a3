/*
 * Exercises the small shared controls one by one: buttons, empty and error views, snack bars, the
 * responsive layout, text fields, the location button and icons. Most tests build a control,
 * click, type or resize, and read its state back at once; the retry test must also process events.
 * The copy language and the application font are shared by the whole program, so tests that change
 * them put them back. The icon test compares whole images, with plain text drawing as the
 * reference.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/auto_location_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/responsive_layout.h"
#include "core/widgets/snack_bar.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/backend/remote/server_reachability.h"
#include "widget_test_support.h"

namespace zk {
namespace {

TEST(AppButton, LoadingIgnoresTapsAndIconOnlyHasTheNarrowMargin) {
  auto window = test::shownWindow(400, 300);
  int taps = 0;
  // The first flag is the loading state, which setLoading(false) ends below.
  auto* b = new AppButton("Save", [&] { ++taps; }, MaterialIcons::check, AppButtonVariant::primary,
                          true, false, std::nullopt, std::nullopt, window.get());
  b->show();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(b->isEnabled());
  b->setLoading(false);
  // The same click now counts once, which also shows that the tap made while loading was dropped
  // and not kept for later.
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  EXPECT_GE(b->height(), 50);

  AppButton iconOnly("", [] {}, MaterialIcons::refresh);
  EXPECT_TRUE(iconOnly.isIconOnly());
  EXPECT_EQ(iconOnly.horizontalPadding(), 12);
  // 44 in all, of which 24 is the margin of 12 on both sides.
  EXPECT_LE(iconOnly.sizeHint().width(), 18 + 24 + 2);
  // Without a callback there is nothing to run, so the button starts disabled.
  AppButton noCallback("Go");
  EXPECT_FALSE(noCallback.isEnabled());
}

// A label without a callback would give a button that does nothing, and a callback without a label
// a button with no text, so either one alone gives no button.
TEST(StateViews, ButtonsOnlyWithBothLabelAndCallback) {
  AppEmptyState labelOnly("No bills", "Create one", MaterialIcons::inbox, QString("Create"));
  EXPECT_FALSE(labelOnly.actionButton());
  AppEmptyState callbackOnly("No bills", "Create one", MaterialIcons::inbox, std::nullopt, [] {});
  EXPECT_FALSE(callbackOnly.actionButton());
  AppEmptyState both("No bills", "Create one", MaterialIcons::inbox, QString("Create"), [] {});
  ASSERT_TRUE(both.actionButton());
  EXPECT_EQ(both.actionButton()->label(), "Create");

  AppErrorView noRetry("Could not load bills.");
  EXPECT_EQ(noRetry.titleLabel()->text(), "Something went wrong");
  EXPECT_FALSE(noRetry.findChild<AppButton*>("tryAgainButton"));
  int retries = 0;
  AppErrorView withRetry("Could not load bills.", [&] { ++retries; });
  auto* retry = withRetry.findChild<AppButton*>("tryAgainButton");
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->label(), "Try Again");
  retry->click();
  EXPECT_EQ(retries, 1);
}

// A load that failed while the shared server was away is tried again by
// itself once the server works again; a view without "Try Again" is not.
TEST(StateViews, AFailedLoadIsTriedAgainOnceTheSharedServerWorksAgain) {
  int retries = 0;
  AppErrorView failed(backend::remote::kServerNotServingMessage, [&] { ++retries; });
  // Has no callback, so it must come through the server's return without a retry; it lives here
  // alongside the view that has one.
  AppErrorView noRetry("Could not load bills.");
  backend::ServerReachability server;
  // The two flags are cleared and set one at a time to show that both are needed: serving alone
  // leaves the count at 0, and the retry comes once the server is reachable as well.
  server.setServing(false);
  server.setReachable(false);
  server.setServing(true);  // answers nothing yet
  // Lets a queued retry arrive; without this the count of 0 would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(retries, 0);
  server.setReachable(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(retries, 1);
  // Repeating a value that already holds is not a new return of the server, so the count stays at
  // 1.
  server.setReachable(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(retries, 1);
}

// A failure's sentence in a snack bar comes in the copy language.
TEST(SnackBar, AFailuresSentenceIsShownInTheCopyLanguage) {
  auto window = test::shownWindow(600, 400);
  // Hindi is active only while the bar is made and is switched back before the first assertion, so
  // a failure cannot leave it on. The bar keeps the text it was made with.
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  showSnackBar(window.get(), backend::remote::kServerNotServingMessage, Qt::red);
  AppUiCopy::setActiveLocale(QStringLiteral("en"));
  auto* bar = window->findChild<SnackBar*>();
  ASSERT_NE(bar, nullptr);
  const QString shown = bar->findChild<QLabel*>("snackBarMessage")->text();
  EXPECT_EQ(shown, QString::fromUtf8("साझा सर्वर अभी अपने रिकॉर्ड तक नहीं पहुँच पा रहा। उसके फिर काम करने तक आपके बदलाव सेव नहीं होंगे।"));
  // message() still gives the sentence as it was passed in; only the label holds the translation.
  EXPECT_EQ(bar->message(), backend::remote::kServerNotServingMessage);
}

TEST(ResponsiveLayout, DesktopFromTheBreakpointOn) {
  EXPECT_TRUE(ResponsiveLayout::usesDesktop(600, 600));
  // The breakpoint itself counts as desktop, and a width just under it is not rounded up.
  EXPECT_FALSE(ResponsiveLayout::usesDesktop(599.9, 600));
  auto window = test::shownWindow(800, 600);
  auto* layout = new ResponsiveLayout(new QLabel("mobile"), new QLabel("desktop"), 600, window.get());
  layout->show();
  // The window stays 800 wide, so it is the layout's own width that decides.
  layout->resize(600, 100);
  EXPECT_EQ(layout->currentWidget(), layout->desktop());
  layout->resize(599, 100);
  EXPECT_EQ(layout->currentWidget(), layout->mobile());
}

TEST(AppTextField, ValidatesAndFormats) {
  AppTextField field("Phone", "10 digits",
                     [](const QString& v) -> std::optional<QString> {
                       if (v.size() != 10) return QString("Enter a 10-digit phone number");
                       return std::nullopt;
                     },
                     true, 1,
                     {[](const QString&, const QString& now) {
                       QString digits;
                       for (QChar c : now) {
                         if (c.isDigit()) digits += c;
                       }
                       return digits.left(10);
                     }});
  // Without the letter and the dash this is 9876543210999; the cut to ten leaves 9876543210, which
  // the validator accepts.
  QTest::keyClicks(field.lineEdit(), "98a7654-3210999");
  EXPECT_EQ(field.text(), "9876543210");
  EXPECT_TRUE(field.validate());
  field.setText("123");
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(field.errorText(), "Enter a 10-digit phone number");
}

TEST(AutoLocationButton, NeverRunsItsAction) {
  auto window = test::shownWindow(400, 300);
  int calls = 0;
  // Not fetching, and with a callback given, so the count of 0 below is not explained by a busy
  // state.
  auto* b = new AutoLocationButton(false, [&] { ++calls; }, window.get());
  b->show();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b->caption(), "Auto Detect Location");
  EXPECT_EQ(AutoLocationButton(true, {}).caption(), "Fetching Location...");
}

// The tooltip names the machine: Windows keeps its own text, another system is named as the
// system names itself, in both languages.
TEST(AutoLocationButton, TheTooltipNamesThisMachine) {
  // Puts English back on every way out of the test, including a failed assertion.
  struct English {
    ~English() { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  } restore;
  // Both machines are passed in, so both wordings are checked wherever the test runs. The tip uses
  // the short system name, "Linux", and not the longer "Debian GNU/Linux 12 (bookworm)".
  const ThisMachine windows{QStringLiteral("Windows"), QStringLiteral("Windows 11 Version 23H2")};
  const ThisMachine debian{QStringLiteral("Linux"), QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
  EXPECT_EQ(AutoLocationButton::disabledTip(windows), "Auto location is disabled on Windows. Enter address manually.");
  EXPECT_EQ(AutoLocationButton::disabledTip(debian), "Auto location is disabled on Linux. Enter address manually.");
  EXPECT_EQ(AutoLocationButton(false, {}).toolTip(), AutoLocationButton::disabledTip(thisMachine()));
  EXPECT_TRUE(AutoLocationButton(false, {}).toolTip().contains(thisMachine().system));
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  EXPECT_EQ(AutoLocationButton::disabledTip(windows), QString::fromUtf8("Windows पर ऑटो लोकेशन बंद है। पता खुद डालें।"));
  EXPECT_EQ(AutoLocationButton::disabledTip(debian), QString::fromUtf8("Linux पर ऑटो लोकेशन बंद है। पता खुद डालें।"));
  // This button is built after the switch, so its tooltip is Hindi. Called without a machine,
  // disabledTip() must give the text for this one.
  EXPECT_EQ(AutoLocationButton(false, {}).toolTip(), AutoLocationButton::disabledTip());
}

// An icon is drawn as its glyph, without laying out its text: the pixels are those of the text of
// one character drawn centred in the box, at any size and place, in a box smaller than the glyph,
// in a painter that scales or turns, and on a device whose own font is bold.
TEST(MaterialIcon, PaintsWhatItsTextCentredPaints) {
  // Draws the same icon in one of two ways on otherwise equal images, so any difference comes from
  // the drawing call. The comparison is exact, with no tolerance for a slightly shifted edge.
  const auto render = [](bool asText, const QRectF& box, char16_t code, int size, const QTransform& transform) {
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would make the comparison meaningless.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    if (asText) {
      p.setFont(materialIconFont(size));
      p.setPen(QColor(0x0D47A1));
      p.drawText(box, Qt::AlignCenter, QString(QChar(code)));
    } else {
      paintMaterialIcon(p, box, code, QColor(0x0D47A1), size);
    }
    return image;
  };
  struct Case {
    QRectF box;
    char16_t code;
    int size;
    QTransform transform;
  };
  // The rows cover whole and fractional positions, a glyph of 30 in a box of 12, scaling both ways
  // and a turn. The box starting at -20, -22 is scaled first and then moved: its left edge lands
  // at -20 * 0.913 + 48 = 29.74 and its top at about 29.91, so it lies inside the 96 by 96 image.
  const std::vector<Case> cases{
      {{10, 10, 24, 24}, MaterialIcons::receipt, 24, {}},
      {{7.5, 12.25, 40, 30}, MaterialIcons::store, 18, {}},
      {{3, 4, 60, 52}, MaterialIcons::barChart, 26, QTransform::fromTranslate(2.5, 1.75)},
      {{20, 20, 12, 12}, MaterialIcons::people, 30, {}},
      {{20, 20, 40, 40}, MaterialIcons::add, 22, QTransform().scale(0.9, 0.9)},
      {{-20, -22, 40, 40}, MaterialIcons::store, 55, QTransform::fromTranslate(48, 50).scale(0.913, 0.913)},
      {{10, 10, 40, 40}, MaterialIcons::receipt, 20, QTransform().scale(2, 2)},
      {{20, 20, 40, 40}, MaterialIcons::pieChart, 40, QTransform().rotate(-12)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(render(false, c.box, c.code, c.size, c.transform) == render(true, c.box, c.code, c.size, c.transform))
        << c.size;
  }
  const QFont plain = QApplication::font();
  QFont bold = plain;
  bold.setBold(true);
  // Changes the font for the whole application. The check below is an EXPECT, so the test goes on
  // after a failure and still reaches the line that restores the plain font.
  QApplication::setFont(bold);
  EXPECT_TRUE(render(false, {10, 10, 24, 24}, MaterialIcons::receipt, 24, {}) ==
              render(true, {10, 10, 24, 24}, MaterialIcons::receipt, 24, {}));
  QApplication::setFont(plain);
}

}  // namespace
}  // namespace zk
