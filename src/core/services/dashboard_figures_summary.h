// Running totals of the bill figures the home dashboard shows, kept in the
// backend beside the bills, so that showing them reads three small documents
// however many bills a shop has made. Every transaction that changes a bill
// adds the bill's change to them in the same commit; when they are missing,
// of an older layout or bucketed by another time zone's months, the reader
// rebuilds them once from the bills.
//
// Documents, under businesses/{businessId}/dashboard_figures:
//   head                          the all-time totals, the layout version, the
//                                 generation the other documents belong to,
//                                 the zone whose months they use, and a count
//                                 of the writes made to it
//   {generation}/months/{yyyy-MM} one local month's totals (month of createdAt)
//   {generation}/customers/{hash} how many counted bills one customer has, in
//                                 all and per month, so distinct customers can
//                                 be counted as bills come and go
// Amounts are whole paise (integers), so adding and taking away never drifts.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/value/value.h"

namespace zk {

inline constexpr std::int64_t kDashboardFiguresVersion = 1;

// The months the figures are bucketed by: local months of one time zone.
class DashboardMonthZone {
 public:
  // The device's zone now.
  static DashboardMonthZone system();
  // A zone by the id stored in the summary; none when it is unknown here.
  static std::optional<DashboardMonthZone> named(const QString& id);

  const QString& id() const { return id_; }
  // "yyyy-MM" of the instant's local date in this zone.
  QString monthOf(const Timestamp& at) const;
  QString monthOf(const QDateTime& at) const;

 private:
  QString id_;
  bool local_ = true;
  QTimeZone zone_;
};

// What one stored bill adds to the figures: a bill not deleted (isDeleted
// exactly false) that is finalised gives its grandTotal as sales and its
// customer; one that is unpaid or partial gives its dueAmount as dues; its
// month is that of a timestamp createdAt (any other form is in no month).
struct BillFigureShare {
  bool finalized = false;
  std::int64_t salesPaise = 0;
  std::int64_t duePaise = 0;
  std::optional<QString> customer;
  std::optional<QString> month;

  static BillFigureShare of(const std::optional<ValueMap>& bill, const DashboardMonthZone& zone);
  static BillFigureShare of(const ValueMap& bill, const DashboardMonthZone& zone);
};

// The bill figures of the dashboard: sales and dues all time, in the current
// and in the previous month, and distinct customers likewise.
struct DashboardBillFigures {
  double sales[3] = {0, 0, 0};  // all time, current month, previous month
  double dues[3] = {0, 0, 0};
  std::int64_t customers[3] = {0, 0, 0};
};

// The change one bill transaction makes to the summary: read among the
// transaction's reads (it reads the head and the month and customer documents
// the bill touches), written among its writes. When the summary is not usable
// the write only counts itself on the head, so a rebuild running meanwhile
// knows to start again.
class DashboardFiguresChange {
 public:
  // Each bill a transaction changes, as stored before and as it will be
  // stored after (none: no document).
  using BillStates = std::vector<std::pair<std::optional<ValueMap>, std::optional<ValueMap>>>;
  // A stored bill, and the same with the fields of an update merged in.
  static BillStates::value_type updateOf(const ValueMap& stored, const ValueMap& changes);

  static QCoro::Task<DashboardFiguresChange> read(backend::Transaction& tx, backend::DocumentStore* store,
                                                  QString businessId, std::optional<ValueMap> before,
                                                  std::optional<ValueMap> after);
  // The change of several bills of one transaction, read together: the head
  // once, and every month and customer document any of them touches once.
  static QCoro::Task<DashboardFiguresChange> read(backend::Transaction& tx, backend::DocumentStore* store,
                                                  QString businessId, BillStates bills);
  void write(backend::Transaction& tx) const;

  // The same read in steps, for a transaction that reads the head with its
  // own first documents and the rest with its second ones: the head, then
  // the month and customer documents the change needs once the head is read
  // (none when it is not usable), then the change from those, read in that
  // order.
  static backend::DocumentReference headOf(backend::DocumentStore* store, const QString& businessId);
  static std::vector<backend::DocumentReference> documentsFor(backend::DocumentStore* store, const QString& businessId,
                                                              const backend::DocumentSnapshot& head,
                                                              const std::optional<ValueMap>& before,
                                                              const std::optional<ValueMap>& after);
  static DashboardFiguresChange of(backend::DocumentStore* store, const QString& businessId,
                                   const backend::DocumentSnapshot& head, const std::optional<ValueMap>& before,
                                   const std::optional<ValueMap>& after,
                                   const std::vector<backend::DocumentSnapshot>& documents);

 private:
  static DashboardFiguresChange ofStates(backend::DocumentStore* store, const QString& businessId,
                                         const backend::DocumentSnapshot& head, const BillStates& bills,
                                         const std::vector<backend::DocumentSnapshot>& documents);
  static std::vector<backend::DocumentReference> documentsForStates(backend::DocumentStore* store,
                                                                    const QString& businessId,
                                                                    const backend::DocumentSnapshot& head,
                                                                    const BillStates& bills);

  backend::DocumentStore* store_ = nullptr;
  QString businessId_;
  ValueMap head_;
  bool usable_ = false;
  std::vector<std::pair<BillFigureShare, BillFigureShare>> shares_;  // (before, after) of each bill
  std::map<QString, ValueMap> months_;     // by month key, as stored (empty when missing)
  std::map<QString, ValueMap> customers_;  // by customer key
};

// The figures of the month `now` falls in and of the month before, by the
// device's zone; builds the summary from the bills first when it is missing
// or unusable. Reads of a rebuild go page by page, so the bills never all
// stay in memory at once.
QCoro::Task<DashboardBillFigures> loadDashboardBillFigures(std::shared_ptr<backend::DocumentStore> store,
                                                           QString businessId, QDateTime now);

// The same figures read from every bill, as the summary is rebuilt.
QCoro::Task<DashboardBillFigures> scanDashboardBillFigures(std::shared_ptr<backend::DocumentStore> store,
                                                           QString businessId, QDateTime now);

}  // namespace zk
