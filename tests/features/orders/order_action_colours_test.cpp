// An order card's outlined actions as painted: the Parts' red in the light theme, and a red that
// reads on the dark card in the dark one.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/painted_looks.h"
#include "features/orders/presentation/widgets/order_action_bar.h"
#include "support/painted_contrast.h"

namespace zk::test {
namespace {

TEST(OrderActionColours, RejectAndCancelReadOnTheCardInBothThemes) {
  Order pending;
  pending.orderId = "o1";
  pending.retailerBusinessId = "r1";
  pending.wholesalerBusinessId = "w1";
  pending.status = "pending";
  OrderActionBar::Handlers handlers;
  handlers.onAccept = handlers.onReject = handlers.onCancel = [] {};
  // The wholesaler's Reject beside Accept; the retailer's Cancel Order.
  for (const auto& [business, name] : {std::pair{"w1", "orderAction_reject"}, std::pair{"r1", "orderAction_cancelorder"}}) {
    for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
      SCOPED_TRACE(std::string(name) + (mode == AppThemeMode::dark ? " dark" : " light"));
      ThemeController::instance().setMode(mode);
      QWidget card;
      paintRoundedBackground(&card, {appThemeTokens().surface, {}, 0, 0, {}});
      card.resize(420, 90);
      auto* bar = new OrderActionBar(pending, business, false, true, handlers, &card);
      bar->setGeometry(10, 10, 400, 70);
      card.show();
      QApplication::processEvents();
      auto* button = card.findChild<AppButton*>(name);
      ASSERT_NE(button, nullptr);
      const PaintedInk painted = paintedInk(&card, rectIn(button, &card).adjusted(4, 4, -4, -4));
      if (mode == AppThemeMode::dark) {
        EXPECT_GE(painted.contrast(), kTextContrast) << painted.ink.name().toStdString() << " on "
                                                      << painted.ground.name().toStdString();
      } else {
        EXPECT_TRUE(painted.shows(QColor(0xD32F2F))) << painted.ink.name().toStdString();
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
}

}  // namespace
}  // namespace zk::test
