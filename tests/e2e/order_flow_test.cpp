// A direct order end to end: two copies of the program over one backend
// folder, the retailer orders on the order form, the wholesaler takes it from
// its incoming orders to delivery while the retailer's details screen follows,
// and the retailer downloads the invoice.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>

#include "core/providers/service_providers.h"
#include "core/widgets/app_button.h"
#include "features/orders/orders_test_world.h"
#include "support/fake_link_launcher.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

// The fixture swaps two services in each program copy, and the test then drives the retailer's
// side through widgets and the wholesaler's status changes through repository calls. Both copies
// share one fake link launcher, so a file opened by either shows up in the same list. Screens
// catch up asynchronously, so each step waits for its visible result before the next one relies on
// it.
class OrderFlowTest : public test::TradeWorld {
 protected:
  std::vector<Override> overridesFor(const QString& name) override {
    auto list = TradeWorld::overridesFor(name);
    list.push_back(override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)));
    // Folders carry the copy's name, so the two copies never write into each other's downloads or
    // documents.
    list.push_back(override(appDownloadServiceProvider,
                            std::make_shared<AppDownloadService>(file(name + "-downloads"), file(name + "-documents"))));
    return list;
  }
  std::shared_ptr<test::FakeLinkLauncher> links = std::make_shared<test::FakeLinkLauncher>();
};

TEST_F(OrderFlowTest, ADirectOrderTravelsFromTheFormToDeliveryAndItsInvoice) {
  test::OrdersWindow shop(*retailerApp, "/orders/create/w1");
  ASSERT_TRUE(waitUntil([&] { return shop.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  // Checked only once p1 is showing; before the products load, any card would be missing.
  EXPECT_EQ(shop.find<QWidget>("productCard_p3"), nullptr);  // hidden
  shop.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return shop.find<QWidget>("orderItemRow_p1") != nullptr; }));
  shop.find<AppButton>("placeOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return shop.location().startsWith("/orders/w1/"); }, 5000));
  // "/orders/w1/abc?x=1" gives "abc?x=1" from the third slash on, then "abc" before the question
  // mark.
  const QString id = shop.location().section('/', 3).section('?', 0, 0);
  ASSERT_FALSE(id.isEmpty());

  test::OrdersWindow incoming(*wholesalerApp, "/orders/incoming");
  ASSERT_TRUE(waitUntil([&] { return incoming.find<QWidget>("orderCard_" + id) != nullptr; }, 5000));

  // Finds the chip afresh on each poll and gives empty text while there is none, so the waits
  // below can start early.
  auto statusShown = [&] {
    auto* chip = shop.find<QLabel>("orderStatusChip");
    return chip ? chip->text() : QString();
  };
  ASSERT_TRUE(waitUntil([&] { return !statusShown().isEmpty(); }, 5000));
  auto w = wholesalerRepo();
  runTask(w->acceptOrder(id, "r1", "w1"));
  runTask(w->markOrderDispatched(id, "r1", "w1"));
  ASSERT_TRUE(waitUntil([&] { return statusShown().contains("Dispatched", Qt::CaseInsensitive); }, 5000));
  runTask(w->markOrderDelivered(id, "r1", "w1"));
  ASSERT_TRUE(waitUntil([&] { return statusShown().contains("Delivered", Qt::CaseInsensitive); }, 5000));
  EXPECT_EQ(adminGet("businesses/r1/orders/" + id), adminGet("businesses/w1/incoming_orders/" + id));

  ASSERT_TRUE(waitUntil([&] { return shop.find<AppButton>("downloadInvoiceButton") != nullptr; }, 5000));
  shop.find<AppButton>("downloadInvoiceButton")->click();
  // The assertion also guards front() below, which needs a non-empty list.
  ASSERT_TRUE(waitUntil([&] { return !links->files.isEmpty(); }, 10000));
  EXPECT_TRUE(QFileInfo::exists(links->files.front()));
  EXPECT_TRUE(links->files.front().endsWith(".pdf"));
}

}  // namespace
}  // namespace zk
