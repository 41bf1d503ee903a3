// The date range picker's fixed colours as painted: in the light theme exactly those its looks
// give, in the dark one forms that read on the dark card (4.5:1 for text, 3:1 for marks).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <string>

#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/painted_looks.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/async/virtual_clock.h"
#include "support/painted_contrast.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Thursday 14 March 2024 in India, with 3 .. 9 March being edited: a band of five days between a
// start and an end, today four days after it, and "Custom" the one chip selected.
class RangePickerColoursTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ThemeController::instance().setMode(AppThemeMode::light);
    applyAppLanguage(QLocale(QLocale::English));
  }
  ScopedTimeZone zone{"Asia/Kolkata"};
  VirtualClock clock{QDateTime(QDate(2024, 3, 14), QTime(12, 0), Qt::LocalTime).toUTC()};
  ScopedClockOverride scoped{clock};
  const ReportDateRange edited{QDate(2024, 3, 3), QDate(2024, 3, 9)};
};

// The 32-wide square under a day's number.
QRect dayCircle(const PremiumDragCalendar* calendar, const QWidget* dialog, const QDate& day) {
  int index = 0;
  while (calendar->dayOfCell(index) != day) ++index;
  const QRect grid = calendar->gridRect();
  const double cw = grid.width() / 7.0;
  const QPoint centre(static_cast<int>(std::lround((index % 7 + 0.5) * cw)), grid.y() + (index / 7) * 40 + 20);
  return QRect(calendar->mapTo(dialog, centre) - QPoint(16, 16), QSize(32, 32));
}

std::string describe(const PaintedInk& painted) {
  return painted.ink.name().toStdString() + " on " + painted.ground.name().toStdString();
}

TEST_F(RangePickerColoursTest, ChipsBandAndButtonsInBothThemes) {
  struct Case {
    const char* what;
    std::function<QRect(PremiumDateRangePickerDialog&)> region;
    QColor lightGround, lightInk;  // exactly these in the light theme
    double ratio;                  // at least this in the dark one
  };
  const auto chip = [](const char* name) {
    return [name](PremiumDateRangePickerDialog& d) {
      return rectIn(d.findChild<QPushButton*>(name), &d).adjusted(4, 4, -4, -4);
    };
  };
  const auto day = [](int n, int inset) {
    return [n, inset](PremiumDateRangePickerDialog& d) {
      return dayCircle(d.calendar(), &d, QDate(2024, 3, n)).adjusted(inset, inset, -inset, -inset);
    };
  };
  const auto button = [](const char* name) {
    return [name](PremiumDateRangePickerDialog& d) {
      return rectIn(d.findChild<QPushButton*>(name), &d).adjusted(4, 4, -4, -4);
    };
  };
  const QColor accent(0x0038B8), band(0xEFF6FF), white(Qt::white);
  const Case cases[] = {
      {"selected chip", chip("rangeChip_Custom"), band, accent, kTextContrast},
      {"chip not selected", chip("rangeChip_Today"), white, QColor(0x64748B), kTextContrast},
      {"day in the band", day(5, 0), band, QColor(0x1E293B), kTextContrast},
      {"band's start", day(3, 6), accent, white, kTextContrast},
      {"band's end", day(9, 6), QColor(0xFF5A00), white, kTextContrast},
      // Dimmed, and still a day the eye reads.
      {"a future day", day(20, 0), white, QColor(0xCBD5E1), kTextContrast},
      // The ring's top, above the number.
      {"today's ring", [&](PremiumDateRangePickerDialog& d) { return day(14, 0)(d).adjusted(10, 0, -10, -27); }, white,
       accent, kIconContrast},
      {"Cancel", button("rangePickerCancel"), white, accent, kTextContrast},
      {"Apply", button("rangePickerApply"), accent, white, kTextContrast},
  };
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    PremiumDateRangePickerDialog dialog(edited, [](int) {});
    dialog.resize(380, dialog.sizeHint().height());
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(dialog.selectedChips(), QStringList{"Custom"});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == AppThemeMode::dark ? " dark" : " light"));
      const PaintedInk painted = paintedInk(&dialog, c.region(dialog));
      if (mode == AppThemeMode::dark) {
        EXPECT_GE(painted.contrast(), c.ratio) << describe(painted);
      } else {
        EXPECT_EQ(painted.ground.name(), c.lightGround.name()) << describe(painted);
        EXPECT_TRUE(painted.shows(c.lightInk)) << describe(painted) << ", not " << c.lightInk.name().toStdString();
      }
    }
  }
}

// With the application's style sheet in force (its rule for buttons draws larger labels) the four
// chips still hold their labels whole in the dialog's width, in English and in Hindi.
TEST_F(RangePickerColoursTest, TheChipsHoldTheirLabels) {
  ThemeController::instance().attach(qApp);
  for (const QLocale& language : {QLocale(QLocale::English), QLocale(QLocale::Hindi)}) {
    applyAppLanguage(language);
    PremiumDateRangePickerDialog dialog(edited, [](int) {});
    dialog.resize(380, dialog.sizeHint().height());
    dialog.show();
    QApplication::processEvents();
    const QList<QPushButton*> chips = dialog.findChild<QWidget*>("rangeChips")->findChildren<QPushButton*>();
    ASSERT_EQ(chips.size(), 4);
    for (QPushButton* chip : chips) {
      SCOPED_TRACE(chip->text().toStdString());
      EXPECT_GE(chip->width(), chip->sizeHint().width());
      EXPECT_EQ(chip->fontInfo().pixelSize(), 12);
    }
  }
}

// The picker as the selector opens it over a report header, in each look and review size.
TEST_F(RangePickerColoursTest, DISABLED_PickerForReview) {
  forEachReviewLook([&](const ReviewLook& look, const QSize& size) {
    QWidget window;
    paintRoundedBackground(&window, {appThemeTokens().background, {}, 0, 0, {}});
    window.resize(size);
    auto* selector = new ReportDateRangeSelector(ReportRangeOption::custom, edited, false, false, {}, &window);
    selector->setGeometry(24, 24, 260, 52);
    window.show();
    selector->selectRange(ReportRangeOption::custom);
    ModalOverlay* overlay = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (overlay = ModalOverlay::topOverlay(&window)) != nullptr; }));
    runEventsFor(300);
    window.grab().save(QStringLiteral("%1/%2.png").arg(screenshotFolder(), reviewShotName("report_range_picker", look, size)));
    overlay->finish(-1);
    runEventsFor(50);
  });
}

}  // namespace
}  // namespace zk::test
