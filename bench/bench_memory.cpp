// The program's resident memory with a shop of 20,000 bills (and 500
// products, 300 customers) on the embedded backend: signed in, the window
// shown on the dashboard, then every screen of the sidebar and of the reports
// opened once, each left to load. Printed after each screen: resident memory
// (anonymous and file-backed), the heap in use (what the program still
// holds, as against pages the allocator keeps for reuse) and the widgets
// alive, and at the end the peak.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_memory [--bills 20000] [--settle-ms 1500] [--dashboard-only]
//       [--screens /templates,/dashboard] [--exit-at-once]
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app.h"
#include "app_pages.h"
#include "core/constants/route_constants.h"
#include "core/routing/provider_app_environment.h"
#include "platform/async/task_probe.h"
#include "platform/routing/router.h"
#include "shared/models/bill.h"
#include "shared/models/product.h"
#include "support/program_instance.h"

using namespace zk;

namespace {

// Runs the whole application in one process on a freshly seeded embedded backend and prints memory
// figures as its screens are opened. main signs a user in, has seed write the shop's data through
// a separate admin store, shows the window, then sends the router from screen to screen while
// runEvents keeps the event loop turning so loads can finish. Seeding comes before the window
// exists, so the dashboard's first load already meets the full data. The figures come from /proc
// and mallinfo2, which ties the program to Linux with glibc. This id links the seeded documents to
// the business that is opened.
const QString kShop = QStringLiteral("shop-1");

// A line of /proc/self/status in MB: "VmRSS:", "RssAnon:", "RssFile:".
double statusMegabytes(const char* key) {
  // Returns 0 both when the file can't be opened and when no line has the key, so a 0 in the table
  // means "not known".
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith(key)) continue;
    // The kernel pads the value with tabs and spaces and gives it in kB. Cutting off the key and
    // simplifying leaves "204800 kB", whose first field becomes 200.0 MB.
    return line.mid(static_cast<qsizetype>(qstrlen(key))).simplified().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

// VmRSS also counts shared memory pages, so the anonymous and file columns can add up to less than
// this.
double residentMegabytes() { return statusMegabytes("VmRSS:"); }

// What malloc has handed out and not had back: the main arena's blocks and
// the large blocks it maps one by one.
double heapInUseMegabytes() {
  // mallinfo2 reports in size_t where the older mallinfo uses int, so a heap above 2 GB does not
  // wrap round.
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Handles events for at least ms milliseconds. processEvents returns at once when nothing is
// pending, so this spins rather than sleeps, and a slow handler can carry it past the limit. With
// 0 no event is handled at all.
void runEvents(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Everything but the dates follows from i, so two runs with the same count store the same mix of
// bills. Bill 0 is the newest.
Bill storedBill(int i, const QString& uid) {
  Bill b;
  b.billId = QStringLiteral("bill-%1").arg(i, 6, 10, QLatin1Char('0'));
  b.businessId = kShop;
  b.billType = i % 3 ? "gst" : "non_gst";
  b.status = i % 25 == 0 ? "draft" : "finalized";
  b.paymentMode = i % 4 == 0 ? "cash" : i % 4 == 1 ? "upi" : i % 4 == 2 ? "bank_transfer" : "credit";
  // The same i % 300 picks id, name and phone, matching the customers written by seed: bill 301
  // belongs to cust-1.
  b.customerId = QStringLiteral("cust-%1").arg(i % 300);
  b.customerName = QStringLiteral("Customer %1").arg(i % 300);
  b.customerPhone = QStringLiteral("98765%1").arg(i % 300, 5, 10, QLatin1Char('0'));
  b.invoiceNumber = QStringLiteral("INV/%1").arg(i + 1);
  b.createdBy = uid;
  // One bill every 26 minutes, up to now: about a year.
  b.createdAt = DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true)
                    .addMicroseconds(-static_cast<std::int64_t>(i) * 1'560'000'000LL);
  b.invoiceDate = b.createdAt;
  for (int l = 0; l < 4; ++l) {
    BillItem line;
    // Steps of seven, wrapped at 500, give a bill four different products that seed also writes:
    // bill 498 has 498, 5, 12 and 19.
    line.productId = QStringLiteral("prod-%1").arg((i + l * 7) % 500);
    line.productName = QStringLiteral("Product %1").arg((i + l * 7) % 500);
    line.quantity = 1 + (i + l) % 3;
    line.sellingPrice = 40 + (i + l) % 60;
    line.taxPercent = 18;
    line.hsnCode = QStringLiteral("%1").arg(1000 + (i + l) % 40);
    b.items.push_back(line);
  }
  // Every third bill is unpaid; the others start with more than any total here, to be cut down to
  // "paid in full" below.
  b.paidAmount = i % 3 == 0 ? 0 : 1e9;
  // The total is known only after this first pass. The payment is then capped to it, and the
  // second pass brings whatever depends on paidAmount into line.
  b = b.recalculated();
  if (b.paidAmount > b.grandTotal) b.paidAmount = b.grandTotal;
  return b.recalculated();
}

// Writes bills in batches no larger than the store's limit and waits for each commit before
// building the next, so only one batch is held in memory at a time.
void seed(backend::DocumentStore& admin, int bills, const QString& uid) {
  for (int start = 0; start < bills; start += backend::kMaxWritesPerBatch) {
    backend::WriteBatch batch = admin.batch();
    for (int i = start; i < std::min(bills, start + backend::kMaxWritesPerBatch); ++i) {
      const Bill b = storedBill(i, uid);
      ValueMap data = b.toFirestoreJson();
      data.insert("isDeleted", false);
      batch.set(admin.doc(QStringLiteral("businesses/%1/bills/%2").arg(kShop, b.billId)), data);
    }
    blockingWait(batch.commit(), std::chrono::minutes(5));
  }
  // The products share a single batch, as do the customers below; a count above kMaxWritesPerBatch
  // would need splitting like the bills.
  backend::WriteBatch catalogue = admin.batch();
  for (int p = 0; p < 500; ++p) {
    const Product product = test::sampleProduct(QStringLiteral("prod-%1").arg(p), kShop,
                                                QStringLiteral("Product %1").arg(p), 40 + p % 60, p % 80);
    catalogue.set(admin.doc(QStringLiteral("businesses/%1/products/%2").arg(kShop, product.productId)), product.toJson());
  }
  blockingWait(catalogue.commit(), std::chrono::minutes(5));
  backend::WriteBatch people = admin.batch();
  for (int c = 0; c < 300; ++c) {
    // The id is not padded, because storedBill writes its customerId the same way.
    people.set(admin.doc(QStringLiteral("businesses/%1/customers/cust-%2").arg(kShop).arg(c)),
               {{"customerId", QStringLiteral("cust-%1").arg(c)},
                {"businessId", kShop},
                {"name", QStringLiteral("Customer %1").arg(c)},
                {"phone", QStringLiteral("98765%1").arg(c, 5, 10, QLatin1Char('0'))},
                {"dueAmount", c % 3 == 0 ? 250.0 : 0.0},
                {"isDeleted", false}});
  }
  blockingWait(people.commit(), std::chrono::minutes(5));
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin while it is constructed. A
  // value already set in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCommandLineParser cli;
  const QCommandLineOption billsOpt(QStringLiteral("bills"), QStringLiteral("Bills of the shop."), QStringLiteral("n"),
                                    QStringLiteral("20000"));
  const QCommandLineOption settleOpt(QStringLiteral("settle-ms"), QStringLiteral("Time each screen is given."),
                                     QStringLiteral("ms"), QStringLiteral("1500"));
  const QCommandLineOption dashboardOnlyOpt(QStringLiteral("dashboard-only"),
                                           QStringLiteral("Stop after the dashboard's first load (for a heap profile of it)."));
  const QCommandLineOption abruptOpt(
      QStringLiteral("exit-at-once"),
      QStringLiteral("End at the last figure without freeing anything, so that a heap profile's leaks are what was alive."));
  const QCommandLineOption screensOpt(QStringLiteral("screens"),
                                      QStringLiteral("The screens to open after the dashboard, in place of every one."),
                                      QStringLiteral("/route,/route"));
  cli.addOptions({billsOpt, settleOpt, dashboardOnlyOpt, abruptOpt, screensOpt});
  cli.process(app);
  const int settleMs = cli.value(settleOpt).toInt();

  QTemporaryDir dir;
  const QString backendFolder = dir.filePath(QStringLiteral("backend"));
  std::printf("%-34s %9s %9s %9s %9s %8s\n", "after", "RSS MB", "anon MB", "file MB", "heap MB", "widgets");
  auto report = [](const QString& what) {
    // Pages left on deleteLater are gone only once their deferred deletes ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %8lld\n", qPrintable(what), residentMegabytes(),
                statusMegabytes("RssAnon:"), statusMegabytes("RssFile:"), heapInUseMegabytes(),
                static_cast<long long>(QApplication::allWidgets().size()));
    std::fflush(stdout);
  };
  report(QStringLiteral("start"));
  // Lives outside the block below so that it can still be printed after the program has been torn
  // down.
  double peak = 0;
  {
    auto shop = std::make_unique<test::ProgramInstance>(backendFolder, dir.filePath(QStringLiteral("shop")),
                                                        test::windowOverrides(dir.path()));
    const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", kShop);
    shop->openBusiness(test::sampleBusiness(kShop, user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
    {
      // The inner block drops this store handle before the next figure is taken.
      std::shared_ptr<backend::EmbeddedDocumentStore> admin = test::adminStore(backendFolder);
      seed(*admin, cli.value(billsOpt).toInt(), user.uid);
    }
    report(QStringLiteral("signed in, shop seeded"));
    auto environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    auto window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
    QElapsedTimer started;
    started.start();
    // The router may not exist until some events have run, so it is checked for null first. The
    // wait is bounded at 60 seconds.
    while ((!window->router() || window->router()->currentLocation() != RouteConstants::dashboard) &&
           started.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The first load gets twice the settling time, 3 seconds by default.
    runEvents(settleMs * 2);
    report(QStringLiteral("/dashboard"));
    peak = residentMegabytes();
    // The dashboard stands last because the closing row is labelled as being back on it; a list
    // given with --screens should end there too.
    QStringList screens{RouteConstants::billing,       RouteConstants::createBill,
                              RouteConstants::fastBill,      RouteConstants::inventory,
                              RouteConstants::customers,     RouteConstants::khataLedger,
                              RouteConstants::orders,        RouteConstants::myOrders,
                              RouteConstants::purchaseHistory, RouteConstants::marketplace,
                              RouteConstants::templates,     RouteConstants::reports,
                              RouteConstants::salesReport,   RouteConstants::gstReport,
                              RouteConstants::paymentReport, RouteConstants::profitAndLossReport,
                              RouteConstants::inventoryReport, RouteConstants::notifications,
                              RouteConstants::settings,      RouteConstants::helpSupport,
                              RouteConstants::dashboard};
    if (cli.isSet(screensOpt)) screens = cli.value(screensOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Applied after --screens, so --dashboard-only wins when both are given.
    if (cli.isSet(dashboardOnlyOpt)) screens.clear();
    for (const QString& screen : screens) {
      window->router()->go(screen);
      runEvents(settleMs);
      // Sampled before report runs the deferred deletes, so a page that is waiting to be deleted
      // still counts. The peak is the highest of these samples, not the kernel's own high-water
      // mark.
      peak = std::max(peak, residentMegabytes());
      report(screen);
    }
    if (!screens.isEmpty()) {
      runEvents(settleMs);
      peak = std::max(peak, residentMegabytes());
      report(QStringLiteral("back on /dashboard, settled"));
    }
    if (cli.isSet(abruptOpt)) {
      std::printf("peak RSS %.1f MB\n", peak);
      // _Exit neither flushes stdio nor runs destructors, so the last line has to be pushed out
      // here; the temporary folder stays on disk.
      std::fflush(stdout);
      std::_Exit(0);
    }
    // Torn down from the outside in: the window holds a bare pointer to the environment, and the
    // environment was built on the shop's container.
    window.reset();
    environment.reset();
    shop.reset();
  }
  std::printf("peak RSS %.1f MB\n", peak);
  return 0;
}
