/*
 * Adds up a business's sales, dues and customers, for all time and per month, and keeps the totals
 * so that a dashboard need not read every bill. The totals hang on one head document that names a
 * generation, under which the month and customer documents lie. loadDashboardBillFigures answers
 * from them, or scans the bills and stores a new generation when the head cannot be used.
 * DashboardFiguresChange moves the same totals within a bill's transaction, its reads first and
 * write() last. Both paths share the head's billWrites counter, by which a rebuild sees that a
 * bill changed meanwhile.
 */
#include "core/services/dashboard_figures_summary.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/utils/stats_keys.h"

namespace zk {
namespace {

const QString kHead = QStringLiteral("head");
const QString kVersion = QStringLiteral("version");
const QString kGeneration = QStringLiteral("generation");
const QString kTimeZone = QStringLiteral("timeZone");
const QString kBillWrites = QStringLiteral("billWrites");
const QString kSalesPaise = QStringLiteral("salesPaise");
const QString kDuePaise = QStringLiteral("duePaise");
const QString kCustomers = QStringLiteral("customers");
const QString kCustomerKey = QStringLiteral("customerKey");
const QString kBills = QStringLiteral("bills");
const QString kMonths = QStringLiteral("months");

// A rebuild reads this many bills at a time.
constexpr int kScanPage = 1000;
// A rebuild whose bills kept changing while it read them gives up storing
// after this many tries and answers what it read last.
constexpr int kRebuildTries = 3;

// A slash in the id would add a path level, so it becomes an underscore: "a/b" is kept under
// businesses/a_b/dashboard_figures. The head and the generations lie below this root.
QString figuresRoot(const QString& businessId) {
  return QStringLiteral("businesses/%1/dashboard_figures").arg(QString(businessId).replace(QLatin1Char('/'), QLatin1Char('_')));
}

backend::DocumentReference headRef(backend::DocumentStore* store, const QString& businessId) {
  return store->doc(figuresRoot(businessId) + QLatin1Char('/') + kHead);
}

// The three values go through one arg() call, so a "%1" inside an id is not replaced a second
// time.
backend::DocumentReference monthRef(backend::DocumentStore* store, const QString& businessId, const QString& generation,
                                    const QString& month) {
  return store->doc(QStringLiteral("%1/%2/months/%3").arg(figuresRoot(businessId), generation, month));
}

// The hash gives 64 hex digits whatever the key contains, so a key with a slash still names one
// document. The key cannot be read back from it; the stored document carries it as customerKey.
QString customerDocId(const QString& key) {
  return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

backend::DocumentReference customerRef(backend::DocumentStore* store, const QString& businessId,
                                       const QString& generation, const QString& key) {
  return store->doc(QStringLiteral("%1/%2/customers/%3").arg(figuresRoot(businessId), generation, customerDocId(key)));
}

// Amounts are summed as whole paise, so adding a bill and later taking it away cancels exactly,
// which sums of doubles do not promise. It rounds rather than cuts: 19.99 * 100 may come out just
// under 1999 and must still give 1999. A missing, non-numeric, infinite or NaN amount counts as 0.
std::int64_t paiseOf(const Value& amount) {
  if (!amount.isNumber()) return 0;
  const double rupees = amount.toDouble();
  if (!std::isfinite(rupees)) return 0;
  return std::llround(rupees * 100);
}

bool isText(const Value& v, QLatin1String text) { return v.isString() && v.toString() == text; }

// An absent field reads as 0, so an empty map stands for totals of nothing. storeScan and write()
// rely on that for a head without a counter.
std::int64_t intOf(const ValueMap& m, const QString& key) { return m.value(key).toInt(0); }

QString textOf(const ValueMap& m, const QString& key) {
  const Value& v = m.value(key);
  return v.isString() ? v.toString() : QString();
}

// The head is usable for writes when it is of this layout, names its
// generation and a zone this device knows.
std::optional<DashboardMonthZone> usableZone(const ValueMap& head) {
  // write() gives a generation up by storing an empty name, which is caught here; so is a head
  // that holds nothing but billWrites.
  if (intOf(head, kVersion) != kDashboardFiguresVersion || textOf(head, kGeneration).isEmpty()) return std::nullopt;
  return DashboardMonthZone::named(textOf(head, kTimeZone));
}

double rupeesOf(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

// A rebuild decodes every bill a page at a time; the allocator keeps the
// freed pages unless asked, and the program would hold them for the rest of
// the run.
void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// customers is the number of different customers with a finalized bill in the month, not the
// number of bills.
struct MonthTally {
  std::int64_t salesPaise = 0;
  std::int64_t duePaise = 0;
  std::int64_t customers = 0;
};

// bills counts a customer's finalized bills of all time, months those of each month. A bill
// without a month is in the first only, so the month counts may add up to less than bills.
struct CustomerTally {
  std::int64_t bills = 0;
  QHash<QString, std::int64_t> months;
};

// Everything a rebuild learns from the bills.
struct FiguresScan {
  std::int64_t salesPaise = 0;
  std::int64_t duePaise = 0;
  QHash<QString, MonthTally> months;
  QHash<QString, CustomerTally> customers;

  void add(const BillFigureShare& share) {
    salesPaise += share.salesPaise;
    duePaise += share.duePaise;
    if (share.month) {
      MonthTally& m = months[*share.month];
      m.salesPaise += share.salesPaise;
      m.duePaise += share.duePaise;
    }
    if (share.customer) {
      CustomerTally& c = customers[*share.customer];
      ++c.bills;
      // A month's customer number rises only with that customer's first bill in it: three bills in
      // 2024-05 take the count to 1, 2 and 3 and raise customers once.
      if (share.month && ++c.months[*share.month] == 1) ++months[*share.month].customers;
    }
  }

  // Slot 0 holds all time, 1 the current month and 2 the previous one. value() gives a zero tally
  // for a month without bills and, unlike operator[], adds no entry.
  DashboardBillFigures figures(const QString& current, const QString& previous) const {
    DashboardBillFigures f;
    f.sales[0] = rupeesOf(salesPaise);
    f.dues[0] = rupeesOf(duePaise);
    f.customers[0] = customers.size();
    const QString keys[2] = {current, previous};
    for (int i = 0; i < 2; ++i) {
      const MonthTally m = months.value(keys[i]);
      f.sales[i + 1] = rupeesOf(m.salesPaise);
      f.dues[i + 1] = rupeesOf(m.duePaise);
      f.customers[i + 1] = m.customers;
    }
    return f;
  }
};

// Walks the bills in pages ordered by document name, which is unique, so the cursor has one clear
// place to go on from. With 2500 bills the pages hold 1000, 1000 and 500. The pages are separate
// reads and bills may change in between; storeScan finds that out through billWrites.
QCoro::Task<FiguresScan> scanBills(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                   DashboardMonthZone zone) {
  FiguresScan scan;
  const backend::Query bills =
      store->collection(QStringLiteral("businesses/%1/bills").arg(businessId)).orderBy(backend::FieldPath::documentId());
  std::optional<backend::DocumentSnapshot> last;
  while (true) {
    backend::Query page = bills.limit(kScanPage);
    if (last) page = page.startAfter(*last);
    QCoro::Task<backend::QuerySnapshot> read = page.get();
    backend::QuerySnapshot snapshot = co_await read;
    // The change list repeats every document of a one-off read: let it go
    // before walking, and each bill once it is counted.
    std::vector<backend::DocumentChange>().swap(snapshot.docChanges);
    for (backend::DocumentSnapshot& doc : snapshot.docs) {
      scan.add(BillFigureShare::of(doc.data, zone));
      doc.data = ValueMap();
    }
    // A short page is the last. With exactly 2000 bills a third, empty page ends the walk here,
    // before back() would be called on an empty list.
    if (static_cast<int>(snapshot.docs.size()) < kScanPage) break;
    // The cursor of a walk by document name needs only the name.
    last = std::move(snapshot.docs.back());
  }
  co_return scan;
}

// Each batch commits on its own, so a failure can leave a part of the documents written. Readers
// do not see that part, because storeScan points the head at the generation only after this has
// finished.
QCoro::Task<void> writeInBatches(backend::DocumentStore* store, std::vector<std::pair<backend::DocumentReference, ValueMap>> docs) {
  for (std::size_t start = 0; start < docs.size(); start += backend::kMaxWritesPerBatch) {
    backend::WriteBatch batch = store->batch();
    const std::size_t end = std::min(docs.size(), start + static_cast<std::size_t>(backend::kMaxWritesPerBatch));
    for (std::size_t i = start; i < end; ++i) batch.set(docs[i].first, std::move(docs[i].second));
    co_await batch.commit();
  }
}

// Removes what an earlier generation left; a failure only leaves unread
// documents behind.
QCoro::Task<void> dropGeneration(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString generation) {
  try {
    const char* const parts[2] = {"months", "customers"};
    for (const char* part : parts) {
      const backend::CollectionReference collection =
          store->collection(QStringLiteral("%1/%2/%3").arg(figuresRoot(businessId), generation, QLatin1String(part)));
      // Removed documents drop out of the query, so each round asks for the first page again,
      // without a cursor, until nothing comes back.
      while (true) {
        const backend::QuerySnapshot snapshot = co_await collection.limit(backend::kMaxWritesPerBatch).get();
        if (snapshot.docs.empty()) break;
        backend::WriteBatch batch = store->batch();
        for (const backend::DocumentSnapshot& doc : snapshot.docs) batch.remove(store->doc(doc.path));
        co_await batch.commit();
      }
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << "Old dashboard figures were not removed:" << e.what();
  }
}

// Stores a scan as a new generation and makes it the head's, unless a bill
// was written since `billWrites` was read. True when it was stored.
QCoro::Task<bool> storeScan(std::shared_ptr<backend::DocumentStore> store, QString businessId, const FiguresScan& scan,
                            QString zoneId, std::int64_t billWrites, QString oldGeneration) {
  // A fresh id for each try keeps two rebuilds that run at the same time out of each other's
  // documents.
  const QString generation = QUuid::createUuid().toString(QUuid::Id128);
  std::vector<std::pair<backend::DocumentReference, ValueMap>> docs;
  docs.reserve(static_cast<std::size_t>(scan.months.size() + scan.customers.size()));
  for (auto it = scan.months.cbegin(); it != scan.months.cend(); ++it) {
    docs.emplace_back(monthRef(store.get(), businessId, generation, it.key()),
                      ValueMap{{kSalesPaise, it->salesPaise}, {kDuePaise, it->duePaise}, {kCustomers, it->customers}});
  }
  for (auto it = scan.customers.cbegin(); it != scan.customers.cend(); ++it) {
    ValueMap months;
    for (auto m = it->months.cbegin(); m != it->months.cend(); ++m) months.insert(m.key(), m.value());
    docs.emplace_back(customerRef(store.get(), businessId, generation, it.key()),
                      ValueMap{{kCustomerKey, it.key()}, {kBills, it->bills}, {kMonths, std::move(months)}});
  }
  // The month and customer documents must be stored before the head names their generation; the
  // other way round, a reader could find a head whose months still read as zero.
  co_await writeInBatches(store.get(), std::move(docs));

  const backend::DocumentReference head = headRef(store.get(), businessId);
  // Storing the head raises the counter too, which makes a second rebuild that started from the
  // same number fail its check: if both read 5, the first stores 6 and the second finds 6 instead
  // of 5.
  const ValueMap stored{{kVersion, kDashboardFiguresVersion},
                        {kGeneration, generation},
                        {kTimeZone, zoneId},
                        {kBillWrites, billWrites + 1},
                        {kSalesPaise, scan.salesPaise},
                        {kDuePaise, scan.duePaise},
                        {kCustomers, static_cast<std::int64_t>(scan.customers.size())}};
  auto body = [head, stored, billWrites](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot current = co_await tx.get(head);
    // A head without a counter reads as 0 here as it did for the caller, so the first rebuild of a
    // business passes unless a bill was written in between.
    if (intOf(current.data, kBillWrites) != billWrites) co_return false;
    // Set without merging, so nothing of an earlier head's layout remains.
    tx.set(head, stored);
    co_return true;
  };
  const bool committed = co_await store->runTransaction(body);
  // The loser of a race, or the generation just replaced, is left unread.
  const QString unread = committed ? oldGeneration : generation;
  // On a business's first rebuild there is no old generation, and nothing is dropped.
  if (!unread.isEmpty()) co_await dropGeneration(store, businessId, unread);
  co_return committed;
}

}  // namespace

// ---- months ---------------------------------------------------------------------------

DashboardMonthZone DashboardMonthZone::system() {
  DashboardMonthZone z;
  z.id_ = QString::fromUtf8(QTimeZone::systemTimeZoneId());
  if (z.id_.isEmpty()) z.id_ = QStringLiteral("localtime");
  return z;
}

// The device's own id is compared first, so "localtime" is accepted on a system without an id
// before QTimeZone is asked. An empty or unknown id gives none, and a head that carries it then
// counts as unusable.
std::optional<DashboardMonthZone> DashboardMonthZone::named(const QString& id) {
  if (id.isEmpty()) return std::nullopt;
  DashboardMonthZone own = system();
  if (id == own.id_) return own;
  QTimeZone zone(id.toUtf8());
  if (!zone.isValid()) return std::nullopt;
  DashboardMonthZone z;
  z.id_ = id;
  z.local_ = false;
  z.zone_ = zone;
  return z;
}

// The month is read off the calendar of the chosen zone: 2024-05-31 20:00 UTC is 01:30 on 1 June
// in Asia/Kolkata and gives "2024-06". The text is also the name of the month's document, so
// changing its form would part new writes from stored months.
QString DashboardMonthZone::monthOf(const QDateTime& at) const {
  const QDateTime inZone = local_ ? at.toLocalTime() : at.toTimeZone(zone_);
  return inZone.date().toString(QStringLiteral("yyyy-MM"));
}

QString DashboardMonthZone::monthOf(const Timestamp& at) const { return monthOf(at.toDateTime()); }

// No bill gives an empty share, which adds nothing: before is empty for a bill being created,
// after for one being removed.
BillFigureShare BillFigureShare::of(const std::optional<ValueMap>& bill, const DashboardMonthZone& zone) {
  if (!bill) return BillFigureShare();
  return of(*bill, zone);
}

// Decides what one bill contributes. Scans and changes both go through it, so that rebuilt and
// running totals follow the same rules. A finalized bill gives sales and a customer, an unpaid or
// partial one gives dues, and both can hold: finalized and partial, with grandTotal 500 and
// dueAmount 200, gives 50000 paise of sales and 20000 of dues.
BillFigureShare BillFigureShare::of(const ValueMap& data, const DashboardMonthZone& zone) {
  BillFigureShare share;
  const Value& deleted = data.value(QStringLiteral("isDeleted"));
  // The flag must be there and be false: a bill whose isDeleted is missing or of another type
  // counts for nothing.
  if (!deleted.isBool() || deleted.toBool()) return share;
  share.finalized = isText(data.value(QStringLiteral("status")), QLatin1String("finalized"));
  const Value& payment = data.value(QStringLiteral("paymentStatus"));
  const bool pending = isText(payment, QLatin1String("unpaid")) || isText(payment, QLatin1String("partial"));
  // A paid bill that is not finalized leaves here with neither month nor customer, so it touches
  // none of their documents.
  if (!share.finalized && !pending) return share;
  if (share.finalized) {
    share.salesPaise = paiseOf(data.value(QStringLiteral("grandTotal")));
    share.customer = _customerKey(data);
  }
  if (pending) share.duePaise = paiseOf(data.value(QStringLiteral("dueAmount")));
  // A bill without a usable creation time keeps its amounts but gets no month, so it shows in the
  // all-time figures only.
  const Value& created = data.value(QStringLiteral("createdAt"));
  // The store keeps a date-time as a timestamp; a bill not yet stored may still hold one.
  if (created.isTimestamp() || created.isDateTime()) share.month = zone.monthOf(created.toTimestamp());
  return share;
}

// ---- the change of the bills of one transaction -----------------------------------------

namespace {

// The month and customer documents a change touches, each once: (a month,
// its key) or (a customer, its key), with its reference.
struct TouchedDocuments {
  // keys[i] belongs to refs[i]; ofStates uses that order to match the documents read with their
  // keys.
  std::vector<std::pair<bool, QString>> keys;
  std::vector<backend::DocumentReference> refs;
};

using SharePairs = std::vector<std::pair<BillFigureShare, BillFigureShare>>;

SharePairs sharesOf(const DashboardFiguresChange::BillStates& bills, const DashboardMonthZone& zone) {
  SharePairs shares;
  shares.reserve(bills.size());
  for (const auto& [before, after] : bills) shares.emplace_back(BillFigureShare::of(before, zone), BillFigureShare::of(after, zone));
  return shares;
}

// The order depends only on the shares, so documentsForStates and ofStates, given the same head
// and bills, list the same documents in the same order. Before and after are both walked, since a
// bill that moves from May to June touches two months.
TouchedDocuments touchedBy(backend::DocumentStore* store, const QString& businessId, const QString& generation,
                           const SharePairs& shares) {
  TouchedDocuments touched;
  for (const auto& pair : shares) {
    for (const BillFigureShare* share : {&pair.first, &pair.second}) {
      // The bool is part of the key, so a customer whose key reads "2024-05" is not taken for that
      // month.
      if (share->month &&
          std::find(touched.keys.begin(), touched.keys.end(), std::pair(true, *share->month)) == touched.keys.end()) {
        touched.keys.emplace_back(true, *share->month);
        touched.refs.push_back(monthRef(store, businessId, generation, *share->month));
      }
      if (share->customer &&
          std::find(touched.keys.begin(), touched.keys.end(), std::pair(false, *share->customer)) == touched.keys.end()) {
        touched.keys.emplace_back(false, *share->customer);
        touched.refs.push_back(customerRef(store, businessId, generation, *share->customer));
      }
    }
  }
  return touched;
}

}  // namespace

// Pairs the stored bill with the bill as the update will leave it. A changed field replaces the
// stored one whole, a nested map included.
DashboardFiguresChange::BillStates::value_type DashboardFiguresChange::updateOf(const ValueMap& stored,
                                                                                 const ValueMap& changes) {
  ValueMap updated = stored;
  for (const auto& [field, value] : changes) updated.insert(field, value);
  return {stored, std::move(updated)};
}

backend::DocumentReference DashboardFiguresChange::headOf(backend::DocumentStore* store, const QString& businessId) {
  return headRef(store, businessId);
}

// For a caller that does its own reading: first the head from headOf, then the documents listed
// here, then of() with their snapshots in this same order. read() does all of these steps itself.
std::vector<backend::DocumentReference> DashboardFiguresChange::documentsFor(backend::DocumentStore* store,
                                                                             const QString& businessId,
                                                                             const backend::DocumentSnapshot& head,
                                                                             const std::optional<ValueMap>& before,
                                                                             const std::optional<ValueMap>& after) {
  return documentsForStates(store, businessId, head, BillStates{{before, after}});
}

std::vector<backend::DocumentReference> DashboardFiguresChange::documentsForStates(
    backend::DocumentStore* store, const QString& businessId, const backend::DocumentSnapshot& head,
    const BillStates& bills) {
  const std::optional<DashboardMonthZone> zone = usableZone(head.data);
  // Under an unusable head there are no totals to move, so nothing more is read, and write() only
  // raises the counter.
  if (!zone) return {};
  return touchedBy(store, businessId, textOf(head.data, kGeneration), sharesOf(bills, *zone)).refs;
}

DashboardFiguresChange DashboardFiguresChange::of(backend::DocumentStore* store, const QString& businessId,
                                                  const backend::DocumentSnapshot& head,
                                                  const std::optional<ValueMap>& before,
                                                  const std::optional<ValueMap>& after,
                                                  const std::vector<backend::DocumentSnapshot>& documents) {
  return ofStates(store, businessId, head, BillStates{{before, after}}, documents);
}

// Builds the change from reads already made. The touched list is worked out again here, so head
// and bills must be the ones given to documentsForStates; otherwise documents would land under the
// wrong keys.
DashboardFiguresChange DashboardFiguresChange::ofStates(backend::DocumentStore* store, const QString& businessId,
                                                        const backend::DocumentSnapshot& head, const BillStates& bills,
                                                        const std::vector<backend::DocumentSnapshot>& documents) {
  DashboardFiguresChange change;
  change.store_ = store;
  change.businessId_ = businessId;
  change.head_ = head.data;
  const std::optional<DashboardMonthZone> zone = usableZone(change.head_);
  if (!zone) return change;
  change.usable_ = true;
  change.shares_ = sharesOf(bills, *zone);
  const TouchedDocuments touched = touchedBy(store, businessId, textOf(change.head_, kGeneration), change.shares_);
  for (std::size_t i = 0; i < touched.keys.size() && i < documents.size(); ++i) {
    std::map<QString, ValueMap>& into = touched.keys[i].first ? change.months_ : change.customers_;
    into[touched.keys[i].second] = documents[i].data;
  }
  return change;
}

QCoro::Task<DashboardFiguresChange> DashboardFiguresChange::read(backend::Transaction& tx, backend::DocumentStore* store,
                                                                 QString businessId, std::optional<ValueMap> before,
                                                                 std::optional<ValueMap> after) {
  BillStates bills{{std::move(before), std::move(after)}};
  QCoro::Task<DashboardFiguresChange> reading = read(tx, store, std::move(businessId), std::move(bills));
  DashboardFiguresChange change = co_await reading;
  co_return change;
}

// Does the reads of a change in the caller's transaction, the head first, because its generation
// and zone decide which month and customer documents follow. write() reads nothing, so a caller
// can finish its own reads before the first write.
QCoro::Task<DashboardFiguresChange> DashboardFiguresChange::read(backend::Transaction& tx, backend::DocumentStore* store,
                                                                 QString businessId, BillStates bills) {
  QCoro::Task<backend::DocumentSnapshot> headRead = tx.get(headRef(store, businessId));
  const backend::DocumentSnapshot head = co_await headRead;
  // The month and customer documents the bills touch, read together.
  std::vector<backend::DocumentReference> refs = documentsForStates(store, businessId, head, bills);
  std::vector<backend::DocumentSnapshot> read;
  if (!refs.empty()) {
    QCoro::Task<std::vector<backend::DocumentSnapshot>> reading = tx.getAll(std::move(refs));
    read = co_await reading;
  }
  co_return ofStates(store, businessId, head, bills, read);
}

// Sets finished totals worked out from the values read earlier, not increments, so it belongs in
// the transaction that read them. The bill states are all folded in before the first set, which
// leaves room to give up without having stored half a change.
void DashboardFiguresChange::write(backend::Transaction& tx) const {
  const backend::DocumentReference head = headRef(store_, businessId_);
  // The counter rises on each way out, even when the head has no usable totals: a rebuild running
  // meanwhile would otherwise store a scan that may miss this bill.
  const std::int64_t writes = intOf(head_, kBillWrites) + 1;
  if (!usable_) {
    tx.set(head, ValueMap{{kBillWrites, writes}}, backend::SetOptions::mergeAll());
    return;
  }
  const QString generation = textOf(head_, kGeneration);
  std::int64_t customersAllTime = intOf(head_, kCustomers);
  // Each bill's share taken away as it was and added as it will be, bill
  // after bill.
  std::vector<std::pair<const BillFigureShare*, int>> steps;
  // An amount corrected from 500 to 450 becomes -50000 and +45000 paise, so the totals drop by
  // 5000. The pointers lead into shares_, which this const method leaves unchanged.
  for (const auto& [before, after] : shares_) {
    steps.emplace_back(&before, -1);
    steps.emplace_back(&after, 1);
  }
  std::map<QString, ValueMap> months;
  for (const auto& [key, stored] : months_) {
    ValueMap m{{kSalesPaise, intOf(stored, kSalesPaise)},
               {kDuePaise, intOf(stored, kDuePaise)},
               {kCustomers, intOf(stored, kCustomers)}};
    for (const auto& [share, sign] : steps) {
      // A share without a month compares unequal to any key and is passed over; its amounts reach
      // the head's totals further down.
      if (share->month != key) continue;
      m.insert(kSalesPaise, m.value(kSalesPaise).toInt() + sign * share->salesPaise);
      m.insert(kDuePaise, m.value(kDuePaise).toInt() + sign * share->duePaise);
    }
    months.emplace(key, std::move(m));
  }
  bool consistent = true;
  std::map<QString, ValueMap> customers;
  // This loop also corrects the months' customer numbers, so it must come after months is filled.
  // If a customer with three bills has the only May one moved to June, May goes from 1 to 0 and
  // loses a customer, June goes from 0 to 1 and gains one, and bills ends at 3 again.
  for (const auto& [key, stored] : customers_) {
    const std::int64_t billsBefore = intOf(stored, kBills);
    std::int64_t bills = billsBefore;
    ValueMap monthCounts = stored.value(kMonths).isMap() ? stored.value(kMonths).asMap() : ValueMap();
    for (const auto& [share, sign] : steps) {
      if (share->customer != key) continue;
      bills += sign;
      if (!share->month) continue;
      const std::int64_t was = monthCounts.value(*share->month).toInt(0);
      const std::int64_t now = was + sign;
      // Checked at each step, because taking away a bill that the totals did not hold gives -1,
      // and the step that adds it again would bring that back to 0 and hide it.
      if (now < 0) consistent = false;
      if (now == 0) monthCounts.remove(*share->month);
      else monthCounts.insert(*share->month, now);
      ValueMap& month = months[*share->month];
      // Only a crossing between 0 and 1 changes the month's customer number. An edit within one
      // month runs 1, 0, 1, which takes one away and adds it back.
      if (was == 0 && now > 0) month.insert(kCustomers, month.value(kCustomers).toInt() + 1);
      if (was > 0 && now == 0) month.insert(kCustomers, month.value(kCustomers).toInt() - 1);
    }
    if (bills < 0) consistent = false;
    // Compares the count before the first step with that after the last, so an edit of a
    // customer's only bill leaves the all-time number alone. A customer down to 0 bills keeps the
    // document and counts as new with the next bill.
    if (billsBefore == 0 && bills > 0) ++customersAllTime;
    if (billsBefore > 0 && bills == 0) --customersAllTime;
    customers.emplace(key, ValueMap{{kCustomerKey, key}, {kBills, bills}, {kMonths, std::move(monthCounts)}});
  }
  std::int64_t sales = intOf(head_, kSalesPaise);
  std::int64_t dues = intOf(head_, kDuePaise);
  for (const auto& [share, sign] : steps) {
    sales += sign * share->salesPaise;
    dues += sign * share->duePaise;
  }
  if (customersAllTime < 0) consistent = false;
  // The months' customer numbers can be judged only now, since several customers may have changed
  // the same month.
  for (const auto& [key, m] : months)
    if (m.value(kCustomers).toInt() < 0) consistent = false;
  if (!consistent) {
    // Totals that would fall below nothing were not kept with this bill:
    // give the generation up, so the next reader builds it again.
    tx.set(head, ValueMap{{kBillWrites, writes}, {kGeneration, QString()}}, backend::SetOptions::mergeAll());
    return;
  }
  // Month and customer documents are written whole from the values above; the head is merged, so
  // that its version, generation and time zone remain.
  for (const auto& [key, m] : months) tx.set(monthRef(store_, businessId_, generation, key), m);
  for (const auto& [key, c] : customers) tx.set(customerRef(store_, businessId_, generation, key), c);
  tx.set(head,
         ValueMap{{kBillWrites, writes}, {kSalesPaise, sales}, {kDuePaise, dues}, {kCustomers, customersAllTime}},
         backend::SetOptions::mergeAll());
}

// ---- reading ----------------------------------------------------------------------------

QCoro::Task<DashboardBillFigures> scanDashboardBillFigures(std::shared_ptr<backend::DocumentStore> store,
                                                           QString businessId, QDateTime now) {
  // This way neither uses nor stores kept totals: each call reads the bills anew.
  const DashboardMonthZone zone = DashboardMonthZone::system();
  const FiguresScan scan = co_await scanBills(store, businessId, zone);
  // addMonths stops at the last day of a shorter month: 31 March 2024 less one month is 29
  // February, so the result stays in the previous month.
  const QDateTime previous = now.toLocalTime().addMonths(-1);
  co_return scan.figures(zone.monthOf(now), zone.monthOf(previous));
}

QCoro::Task<DashboardBillFigures> loadDashboardBillFigures(std::shared_ptr<backend::DocumentStore> store,
                                                           QString businessId, QDateTime now) {
  const DashboardMonthZone zone = DashboardMonthZone::system();
  const QString current = zone.monthOf(now);
  const QString previous = zone.monthOf(now.toLocalTime().addMonths(-1));
  const backend::DocumentReference head = headRef(store.get(), businessId);
  std::optional<FiguresScan> lastScan;
  // Each try looks for stored totals again before scanning, since another rebuild may have stored
  // them since the last one.
  for (int attempt = 0; attempt < kRebuildTries; ++attempt) {
    // The head and its two months, read together so they agree.
    backend::DocumentStore* raw = store.get();
    auto readFigures = [raw, head, businessId, current, previous,
                        zoneId = zone.id()](backend::Transaction& tx) -> QCoro::Task<std::optional<DashboardBillFigures>> {
      const backend::DocumentSnapshot h = co_await tx.get(head);
      // Months are cut by zone, so totals built in another zone do not fit the months asked for
      // here, even when the head is otherwise whole. No result means that the figures must be
      // built again.
      if (!usableZone(h.data) || textOf(h.data, kTimeZone) != zoneId) co_return std::nullopt;
      const QString generation = textOf(h.data, kGeneration);
      DashboardBillFigures f;
      f.sales[0] = rupeesOf(intOf(h.data, kSalesPaise));
      f.dues[0] = rupeesOf(intOf(h.data, kDuePaise));
      f.customers[0] = intOf(h.data, kCustomers);
      const QString keys[2] = {current, previous};
      std::vector<backend::DocumentReference> refs;
      for (const QString& key : keys) refs.push_back(monthRef(raw, businessId, generation, key));
      QCoro::Task<std::vector<backend::DocumentSnapshot>> reading = tx.getAll(std::move(refs));
      const std::vector<backend::DocumentSnapshot> months = co_await reading;
      // Slot 0 is all time, so month i goes to slot i + 1; fields a month lacks read as 0.
      for (int i = 0; i < 2; ++i) {
        const backend::DocumentSnapshot& m = months[static_cast<std::size_t>(i)];
        f.sales[i + 1] = rupeesOf(intOf(m.data, kSalesPaise));
        f.dues[i + 1] = rupeesOf(intOf(m.data, kDuePaise));
        f.customers[i + 1] = intOf(m.data, kCustomers);
      }
      co_return f;
    };
    const std::optional<DashboardBillFigures> kept = co_await store->runTransaction(readFigures);
    if (kept) co_return *kept;

    // The counter must be read before the scan. If it is 7 here and a bill is written during the
    // scan, the head says 8 and storeScan refuses. Read after the scan, it would be 8 both times,
    // and a scan without that bill would be kept.
    const backend::DocumentSnapshot stale = co_await head.get();
    const std::int64_t billWrites = intOf(stale.data, kBillWrites);
    const QString oldGeneration = textOf(stale.data, kGeneration);
    lastScan = co_await scanBills(store, businessId, zone);
    releaseFreedMemory();
    // storeScan takes the scan by reference and still reads it after its own suspensions, so
    // lastScan must stay in place until this await ends.
    const bool stored = co_await storeScan(store, businessId, *lastScan, zone.id(), billWrites, oldGeneration);
    // The figures come straight from the scan just stored, without another read. A refusal goes on
    // to the next try, or after the third to the answer below.
    if (stored) co_return lastScan->figures(current, previous);
  }
  // The bills kept changing while they were read: answer the last reading
  // without keeping it; the next reader tries again.
  co_return lastScan->figures(current, previous);
}

}  // namespace zk
