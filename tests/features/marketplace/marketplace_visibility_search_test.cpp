// The seller's product visibility list when searches overlap: the answer of
// an older search that arrives last never replaces the newer one.
#include <gtest/gtest.h>

#include <QHash>

#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Answers each search only when the test completes its gate.
class GatedSellerOperations : public MarketplaceSellerOperations {
 public:
  // Keyed by the search text, so the test can answer the two searches in whichever order it likes.
  QHash<QString, Completer<MarketplaceProductManagementPage>> gates;

  Subscription watchMarketplaceProfile(const QString&, MarketplaceProfileStreamHandlers) override { return {}; }
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile, QString) override { co_return; }
  QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString, int, QString search, std::optional<backend::DocumentSnapshot>) override {
    // Copies of a Completer share one result, so completing the copy in the hash resumes the
    // search waiting on this one. It is inserted before the wait, otherwise the test would have
    // nothing to complete.
    Completer<MarketplaceProductManagementPage> gate;
    gates.insert(search, gate);
    MarketplaceProductManagementPage page = co_await gate;
    co_return page;
  }
  QCoro::Task<void> updateProductMarketplaceVisibility(QString, QString, bool) override { co_return; }
};

MarketplaceProductManagementPage pageOfOne(const QString& id) {
  MarketplaceProductManagementPage page;
  Product p;
  p.productId = id;
  p.name = id;
  page.products.push_back(p);
  return page;
}

TEST(MarketplaceVisibilitySearchTest, AnOlderSearchAnsweringLastIsDropped) {
  auto operations = std::make_shared<GatedSellerOperations>();
  MarketplaceVisibilityController controller(operations);
  // A QCoro task starts running at once and goes on to its first real wait, so both searches are
  // already held at their gates when these two calls return.
  fireAndForget(controller.search("w1", "ric"), QStringLiteral("older search"));
  fireAndForget(controller.search("w1", "rice"), QStringLiteral("newer search"));
  ASSERT_TRUE(operations->gates.contains("ric") && operations->gates.contains("rice"));

  operations->gates["rice"].complete(pageOfOne("basmati"));
  // Loading ends with the newer answer even though the older search is still open.
  ASSERT_TRUE(test::waitUntil([&] { return !controller.state().isLoadingProducts; }));
  operations->gates["ric"].complete(pageOfOne("ricotta"));
  // The late answer should change nothing, so there is no condition to wait for. Running the event
  // loop once gives it the chance to do harm before the checks.
  QCoreApplication::processEvents();

  ASSERT_EQ(controller.state().products.size(), 1u);
  EXPECT_EQ(controller.state().products[0].productId, "basmati");
  EXPECT_EQ(controller.state().searchQuery, "rice");
  EXPECT_FALSE(controller.state().isLoadingProducts);
}

}  // namespace
}  // namespace zk
