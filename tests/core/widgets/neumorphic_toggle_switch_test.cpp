/*
 * Drives the toggle with real mouse clicks and reads back its geometry and label opacities. A
 * click only passes the wanted value to the callback; the switch itself moves when its owner calls
 * setValue, and then by animation. The second test covers switches that must ignore taps, and the
 * compact size.
 */
#include "core/widgets/neumorphic_toggle_switch.h"

#include <QTest>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "widget_test_support.h"

namespace zk {
namespace {

TEST(NeumorphicToggleSwitch, TapAsksForTheOppositeAndMovesOnlyWhenTheOwnerSays) {
  auto window = test::shownWindow(300, 200);
  std::vector<bool> requests;
  auto* sw = new NeumorphicToggleSwitch(false, [&](bool v) { requests.push_back(v); }, false, true,
                                        window.get());
  sw->show();
  QTest::mouseClick(sw, Qt::LeftButton);
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_FALSE(sw->value());
  EXPECT_DOUBLE_EQ(sw->progress(), 0.0);

  sw->setValue(true);
  // The thumb slides over several frames, so the test waits until progress is exactly 1.0 before
  // it measures.
  EXPECT_TRUE(test::waitUntil([&] { return sw->progress() == 1.0; }));
  // At full progress the 62 wide track gives 3 + 30 = 33; the compact one below gives 3 + 24 = 27.
  EXPECT_DOUBLE_EQ(sw->thumbLeft(), 3 + (62 - 26 - 6));
  EXPECT_DOUBLE_EQ(sw->onLabelOpacity(), 1.0);
  EXPECT_DOUBLE_EQ(sw->offLabelOpacity(), 0.0);
  QTest::mouseClick(sw, Qt::LeftButton);
  EXPECT_EQ(requests, (std::vector<bool>{true, false}));
}

TEST(NeumorphicToggleSwitch, WithoutCallbackOrDisabledIgnoresTaps) {
  auto window = test::shownWindow(300, 200);
  int calls = 0;
  auto* noCallback = new NeumorphicToggleSwitch(true, {}, false, true, window.get());
  // The last two flags are compact, then enabled.
  auto* disabled = new NeumorphicToggleSwitch(true, [&](bool) { ++calls; }, true, false, window.get());
  noCallback->show();
  disabled->show();
  EXPECT_FALSE(noCallback->isInteractive());
  EXPECT_FALSE(disabled->isInteractive());
  QTest::mouseClick(disabled, Qt::LeftButton);
  EXPECT_EQ(calls, 0);
  // Starting on: the thumb is at the right end at once; compact shows no labels.
  EXPECT_DOUBLE_EQ(disabled->progress(), 1.0);
  EXPECT_DOUBLE_EQ(disabled->thumbLeft(), 3 + (52 - 22 - 6));
  EXPECT_DOUBLE_EQ(disabled->onLabelOpacity(), 0.0);
  EXPECT_DOUBLE_EQ(disabled->offLabelOpacity(), 0.0);
  EXPECT_EQ(disabled->size(), QSize(52, 28));
  EXPECT_EQ(noCallback->size(), QSize(62, 32));
}

}  // namespace
}  // namespace zk
