/*
 * Checks the app's route patterns and the functions that fill them with ids. The builders must
 * keep an id inside its own path segment, whatever characters it holds, and the notification link
 * must carry its values in the query so that they can be read back unchanged.
 */
#include "core/constants/route_constants.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(RouteConstantsTest, PathsAndBuilders) {
  // The constants are patterns whose parts after a colon are placeholders; the builders below
  // return finished locations.
  EXPECT_EQ(RouteConstants::orderDetailsLegacy, "/orders/:wholesalerBusinessId/:orderId");
  EXPECT_EQ(RouteConstants::khataLedgerTransactions, "/khata-ledger/:customerId/transactions");
  EXPECT_EQ(RouteConstants::requestAccountDeletion, "/settings/security/account-deletion");

  // The position of the id differs between similar routes: the bill preview has it last, the
  // thermal preview in the middle.
  const std::vector<std::pair<QString, QString>> cases = {
      {RouteConstants::billDetailsLocation("b1"), "/billing/b1"},
      {RouteConstants::billPreviewLocation("b1"), "/billing/preview/b1"},
      {RouteConstants::thermalPrintPreviewLocation("b1"), "/billing/b1/thermal-preview"},
      {RouteConstants::productDetailsLocation("p1"), "/inventory/p1"},
      {RouteConstants::editProductLocation("p1"), "/inventory/p1/edit"},
      {RouteConstants::customerDetailsLocation("c1"), "/customers/c1"},
      {RouteConstants::editCustomerLocation("c1"), "/customers/c1/edit"},
      {RouteConstants::khataLedgerTransactionsLocation("c1"), "/khata-ledger/c1/transactions"},
      {RouteConstants::templatePreviewLocation("zorvi_blue_pro"), "/templates/zorvi_blue_pro/preview"},
      {RouteConstants::marketplaceWholesalerLocation("w1"), "/marketplace/wholesaler/w1"},
      {RouteConstants::editMarketplaceCouponLocation("k1"), "/marketplace/coupons/edit/k1"},
      {RouteConstants::createOrderLocation("w1"), "/orders/create/w1"},
      {RouteConstants::orderDetailsByIdLocation("o1"), "/orders/o1"},
      // The legacy form puts the wholesaler first although it is the second argument.
      {RouteConstants::orderDetailsLocation("o1", "w1"), "/orders/w1/o1"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(RouteConstantsTest, IdsStayInsideTheirSegment) {
  // Slashes, backslashes, question marks and hashes are encoded, as they would otherwise start a
  // new segment, a query or a fragment. Dots are normally left alone by URL encoding, so an id
  // that is only "." or ".." needs its dots written as %2E, or it would be resolved as a step in
  // the path. In "v1.2" they are harmless and stay. In "a/../../settings" encoding the slashes is
  // enough, because the dots then no longer form a segment.
  const std::vector<std::pair<QString, QString>> cases = {
      {RouteConstants::billDetailsLocation("a/../../settings"), "/billing/a%2F..%2F..%2Fsettings"},
      {RouteConstants::editProductLocation(".."), "/inventory/%2E%2E/edit"},
      {RouteConstants::customerDetailsLocation("."), "/customers/%2E"},
      {RouteConstants::customerDetailsLocation("c\\1"), "/customers/c%5C1"},
      {RouteConstants::orderDetailsByIdLocation("o1?viewType=x#y"), "/orders/o1%3FviewType%3Dx%23y"},
      {RouteConstants::templatePreviewLocation("a b"), "/templates/a%20b/preview"},
      {RouteConstants::khataLedgerTransactionsLocation("v1.2"), "/khata-ledger/v1.2/transactions"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(RouteConstantsTest, NotificationLocationEncodesItsQuery) {
  const QString location = RouteConstants::orderDetailsByIdLocationForNotification(
      "b&1", "o1", "incoming order");
  // Unencoded, the ampersand in "b&1" would end the value after "b" and begin another parameter.
  EXPECT_EQ(location, "/orders/o1?businessId=b%261&viewType=incoming%20order");
  const QUrl url(location);
  EXPECT_EQ(url.path(), "/orders/o1");
  const QUrlQuery query(url);
  // Full decoding is asked for so that the comparison is with the original id and not its encoded
  // form.
  EXPECT_EQ(query.queryItemValue("businessId", QUrl::FullyDecoded), "b&1");
  EXPECT_EQ(query.queryItemValue("viewType", QUrl::FullyDecoded), "incoming order");
  EXPECT_EQ(query.queryItems().front().first, "businessId");
}

}  // namespace
}  // namespace zk
