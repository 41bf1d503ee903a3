// A local database in a fresh folder per test, on a virtual clock, and the
// documents the cache tests write into it.
#pragma once

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

#include "core/sync/local_cache_manager.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/localdb/database.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/bill.h"
#include "shared/models/order.h"
#include "support/test_support.h"

namespace zk::test {

// Managers made in one test share one database, so a test can write as one business or user and
// read as another. Test times start at 06:00 UTC, while the clock stands at noon of the same day.
class LocalCacheTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The base set-up has to come first, because the service is built from path().
    service_ = std::make_unique<LocalDatabaseService>(path());
  }
  void TearDown() override { service_.reset(); }

  LocalCacheManager manager(const QString& businessId = "b1", const QString& userId = "u1") {
    return LocalCacheManager(*service_, businessId, userId);
  }
  // Gives direct access to the stored rows, including those the manager's getters leave out.
  localdb::Database& db() { return *service_->openDatabase(); }

  template <typename T>
  static T run(QCoro::Task<T> task) {
    // Blocks until the task is done, so a read on the next line sees the finished write.
    return blockingWait(std::move(task));
  }

  // Minutes may run past 59: at(200) is 09:20 UTC. The LL factors keep the product in 64 bits; 300
  // minutes are already 18,000,000,000 microseconds.
  static DateTime at(int minute, int second = 0) {
    return DateTime::utc(2024, 5, 1, 6, 0).addMicroseconds((minute * 60LL + second) * 1'000'000LL);
  }

  static Bill bill(const QString& id, int minute, double price = 100.0, std::int64_t version = 1,
                   const QString& businessId = "b1") {
    Bill b;
    b.billId = id;
    b.businessId = businessId;
    b.createdBy = "u1";
    b.createdAt = at(minute);
    b.updatedAt = at(minute);
    b.version = version;
    BillItem item;
    item.productId = "p1";
    item.productName = "Item";
    item.unit = "pcs";
    item.quantity = 1;
    item.sellingPrice = price;
    item.stockTracked = false;
    b.items = {item};
    // Totals are worked out last, from the single line of quantity 1, so a price of 300 gives a
    // grandTotal of 300.
    return b.recalculated();
  }

  // By default the manager's business b1 is the wholesaler; pass "b1" as retailer for an order
  // that it placed.
  static Order order(const QString& id, int minute, std::int64_t version = 1, const QString& retailer = "r1",
                     const QString& wholesaler = "b1") {
    Order o;
    o.orderId = id;
    o.retailerBusinessId = retailer;
    o.retailerBusinessName = "Retail Mart";
    o.wholesalerBusinessId = wholesaler;
    o.wholesalerBusinessName = "Wholesale Hub";
    o.category = "grocery";
    o.createdBy = "u1";
    o.createdAt = at(minute);
    o.updatedAt = at(minute);
    o.version = version;
    return o;
  }

  VirtualClock clock_{QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
  // Built from clock_, so it must stay declared after it; members are destroyed in reverse order.
  ScopedClockOverride clockOverride_{clock_};
  std::unique_ptr<LocalDatabaseService> service_;
};

}  // namespace zk::test
