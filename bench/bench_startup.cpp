// Start-up as a shop sees it, whole processes, side by side with a bare Qt Widgets window
// (startup_minimal_window: a QWidget of the program's size, shown): the program with a new user
// (it settles on the login screen) and the program of a signed-in shop (splash, then the
// dashboard), each started afresh, under an Xvfb of the bench's own at 1280x1024x24.
//
// For each process, from just before it is started:
//   maps     the first MapNotify of a top-level window (the root's substructure events);
//   frames   the frames drawn until it settles: the screen's damage (XDamage on the root, level
//            non-empty, taken back at once), the reports that arrive together counted as one;
//   settled  the time of the last frame once none has come for a second (given up after 30 s);
//   CPU, RSS the process's user + system time and resident memory once settled;
// and whether its maps then name any library the modules keep out of a start (Qt Multimedia,
// Bluetooth, Positioning, Charts, Pdf, ZXing), or Qt Svg. Medians over the runs, the three
// interleaved.
//
//   build-bench/bench/bench_startup [--runs 7] [--bills 200] [--program P] [--minimal M] [--before P]
//   build-bench/bench/bench_startup --shop-home DIR [--bills 200]
//
// --before runs another build of the program (its login screen and the shop) in the same rounds.
// --shop-home only writes the signed-in shop into DIR, a home to start the program in by hand
// (screenshots, profiles), and exits.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/async/task_probe.h"
#include "platform/backend/document_store.h"
#include "shared/models/bill.h"
#include "support/program_instance.h"

using namespace zk;

namespace {

const QString kShop = QStringLiteral("shop-1");
const QStringList kLateLibraries{QStringLiteral("libQt6Multimedia"), QStringLiteral("libQt6Bluetooth"),
                                 QStringLiteral("libQt6Positioning"), QStringLiteral("libQt6Charts"),
                                 QStringLiteral("libQt6Pdf"), QStringLiteral("libZXing"),
                                 QStringLiteral("libQt6Network"),
                                 // The window's icon is drawn at build time: only an SVG drawn later loads it.
                                 QStringLiteral("libQt6Svg")};

struct Run {
  double mapMs = -1;
  double settledMs = -1;
  int frames = 0;
  double cpuMs = 0;
  double rssMb = 0;
  QStringList lateLibraries;
};

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double statusMegabytes(pid_t pid, const char* key) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).simplified().split(' ').first().toDouble() / 1024.0;
  return 0;
}

double cpuMilliseconds(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

QStringList lateLibrariesMapped(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString maps = QString::fromUtf8(f.readAll());
  QStringList found;
  for (const QString& lib : kLateLibraries)
    if (maps.contains(lib)) found << lib;
  return found;
}

class ScreenWatch {
 public:
  explicit ScreenWatch(const QString& name) {
    const QByteArray n = name.toUtf8();
    conn_ = xcb_connect(n.constData(), nullptr);
    if (xcb_connection_has_error(conn_)) {
      std::fprintf(stderr, "bench_startup: cannot open display %s\n", n.constData());
      std::exit(1);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_damage_id);
    if (!ext || !ext->present) {
      std::fprintf(stderr, "bench_startup: the display has no DAMAGE extension\n");
      std::exit(1);
    }
    damageEvent_ = ext->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
    damage_ = xcb_generate_id(conn_);
    xcb_damage_create(conn_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(conn_);
  }
  ~ScreenWatch() { xcb_disconnect(conn_); }

  // Starts argv[0] with `env` and watches it until it settles.
  Run watch(const QStringList& command, const QStringList& env) {
    drain();
    Run run;
    std::vector<QByteArray> argStore, envStore;
    for (const QString& a : command) argStore.push_back(a.toLocal8Bit());
    for (const QString& e : env) envStore.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argStore) argv.push_back(a.data());
    for (QByteArray& e : envStore) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    double lastFrame = -1;
    while (true) {
      const double now = msSince(t0);
      if (now > 30'000) break;
      if (run.mapMs >= 0 && lastFrame >= 0 && now - lastFrame > 1000) break;
      pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
      poll(&p, 1, 20);
      bool framed = false;
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
          auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
          if (run.mapMs < 0 && !m->override_redirect) run.mapMs = msSince(t0);
        } else if (type == damageEvent_) {
          framed = true;
        }
        free(e);
      }
      if (framed) {
        ++run.frames;
        lastFrame = msSince(t0);
        xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(conn_);
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "bench_startup: %s stopped before it settled\n", qPrintable(command.first()));
        return run;
      }
    }
    run.settledMs = lastFrame;
    run.cpuMs = cpuMilliseconds(pid);
    run.rssMb = statusMegabytes(pid, "VmRSS:");
    run.lateLibraries = lateLibrariesMapped(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The window's unmapping and the damage of its going are not the next run's.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drain();
    return run;
  }

 private:
  void drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
    xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
    xcb_flush(conn_);
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_damage_damage_t damage_ = 0;
  uint8_t damageEvent_ = 0;
};

// The environment of a process whose home (and so its data folder) is `home`.
QStringList environmentFor(const QString& home, const QString& display) {
  return {QStringLiteral("HOME=") + home,
          QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
          QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
          QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
          QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/.runtime"),
          QStringLiteral("DISPLAY=") + display,
          QStringLiteral("QT_QPA_PLATFORM=xcb"),
          QStringLiteral("LANG=C.UTF-8"),
          QStringLiteral("TZ=Asia/Kolkata"),
          QStringLiteral("PATH=/usr/bin:/bin")};
}

void prepareHome(const QString& home) {
  for (const char* sub : {"/.local/share", "/.config", "/.cache", "/.runtime", "/documents"}) QDir().mkpath(home + sub);
  QFile::setPermissions(home + QStringLiteral("/.runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
  // The local store lives in the documents folder: put it where the seeding writes it.
  QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
  dirs.open(QIODevice::WriteOnly);
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/documents\"\n");
}

// A signed-in shop in `home`, laid out as the program finds it there: the owner's session on this
// device, the business, and `bills` finalised bills.
void seedShop(const QString& home, int bills) {
  prepareHome(home);
  for (const QString& var : environmentFor(home, {})) {
    const qsizetype eq = var.indexOf(QLatin1Char('='));
    if (var.startsWith(QLatin1String("XDG_")) || var.startsWith(QLatin1String("HOME=")))
      qputenv(var.left(eq).toUtf8(), var.mid(eq + 1).toUtf8());
  }
  const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString backendFolder = QDir(appData).filePath(QStringLiteral("backend"));
  test::ProgramInstance shop(backendFolder, home);
  const AuthUser user = shop.signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", kShop);
  shop.openBusiness(test::sampleBusiness(kShop, user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
  std::shared_ptr<backend::EmbeddedDocumentStore> admin = test::adminStore(backendFolder);
  for (int start = 0; start < bills; start += backend::kMaxWritesPerBatch) {
    backend::WriteBatch batch = admin->batch();
    for (int i = start; i < std::min(bills, start + backend::kMaxWritesPerBatch); ++i) {
      Bill b;
      b.billId = QStringLiteral("bill-%1").arg(i, 6, 10, QLatin1Char('0'));
      b.businessId = kShop;
      b.billType = "gst";
      b.status = "finalized";
      b.paymentMode = i % 2 ? "cash" : "upi";
      b.customerName = QStringLiteral("Customer %1").arg(i % 50);
      b.invoiceNumber = QStringLiteral("INV/%1").arg(i + 1);
      b.createdBy = user.uid;
      b.createdAt = DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true)
                        .addMicroseconds(-static_cast<std::int64_t>(i) * 3'600'000'000LL);
      b.invoiceDate = b.createdAt;
      BillItem line;
      line.productId = QStringLiteral("prod-%1").arg(i % 40);
      line.productName = QStringLiteral("Product %1").arg(i % 40);
      line.quantity = 1 + i % 3;
      line.sellingPrice = 40 + i % 60;
      line.taxPercent = 18;
      b.items.push_back(line);
      b = b.recalculated();
      b.paidAmount = b.grandTotal;
      ValueMap data = b.recalculated().toFirestoreJson();
      data.insert("isDeleted", false);
      batch.set(admin->doc(QStringLiteral("businesses/%1/bills/%2").arg(kShop, b.billId)), data);
    }
    blockingWait(batch.commit(), std::chrono::minutes(5));
  }
}

double median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString bin = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
  QTemporaryDir dir;
  // The seeding writes as the program would in the shop's home: before Qt reads any folder.
  const QString shopHome = dir.filePath(QStringLiteral("shop"));
  int bills = 200;
  QString shopHomeOnly;
  for (int i = 1; i + 1 < argc; ++i) {
    if (qstrcmp(argv[i], "--bills") == 0) bills = std::atoi(argv[i + 1]);
    if (qstrcmp(argv[i], "--shop-home") == 0)
      shopHomeOnly = QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath();
  }
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("ZorviKavro"));
  QCoreApplication::setApplicationName(QStringLiteral("ZorviKavro"));
  if (!shopHomeOnly.isEmpty()) {
    seedShop(shopHomeOnly, bills);
    return 0;
  }
  QCommandLineParser cli;
  const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                                   QStringLiteral("7"));
  const QCommandLineOption billsOpt(QStringLiteral("bills"), QStringLiteral("Bills of the shop."), QStringLiteral("n"),
                                    QStringLiteral("200"));
  const QCommandLineOption programOpt(QStringLiteral("program"), QStringLiteral("The program."), QStringLiteral("path"),
                                      QDir(bin).filePath(QStringLiteral("../zorvikavro")));
  const QCommandLineOption minimalOpt(QStringLiteral("minimal"), QStringLiteral("The bare window."),
                                      QStringLiteral("path"), QDir(bin).filePath(QStringLiteral("startup_minimal_window")));
  const QCommandLineOption beforeOpt(QStringLiteral("before"),
                                     QStringLiteral("Another build of the program, run beside it in the same rounds."),
                                     QStringLiteral("path"));
  cli.addOptions({runsOpt, billsOpt, programOpt, minimalOpt, beforeOpt});
  cli.process(app);
  const int runs = cli.value(runsOpt).toInt();
  seedShop(shopHome, bills);
  const QString newHome = dir.filePath(QStringLiteral("new"));
  prepareHome(newHome);
  const QString minimalHome = dir.filePath(QStringLiteral("minimal"));
  prepareHome(minimalHome);

  const QString display = QStringLiteral(":%1").arg(200 + getpid() % 500);
  const pid_t xvfb = fork();
  if (xvfb == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    const QByteArray d = display.toLocal8Bit();
    execlp("Xvfb", "Xvfb", d.constData(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
  QElapsedTimer waiting;
  waiting.start();
  while (!QFile::exists(socket) && waiting.elapsed() < 30'000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  {
    ScreenWatch x(display);
    struct Case {
      const char* name;
      QString program;
      QString home;
      std::vector<Run> runs;
    };
    // Another reference (--minimal) is named as such: the goals are set against the bare window.
    const char* reference = cli.isSet(minimalOpt) ? "reference window" : "bare window";
    std::vector<Case> cases{{reference, cli.value(minimalOpt), minimalHome, {}},
                            {"program, login screen", cli.value(programOpt), newHome, {}},
                            {"program, signed-in shop", cli.value(programOpt), shopHome, {}}};
    if (cli.isSet(beforeOpt)) {
      cases.push_back({"before, login screen", cli.value(beforeOpt), newHome, {}});
      cases.push_back({"before, signed-in shop", cli.value(beforeOpt), shopHome, {}});
    }
    // One run of each first, not counted: the disk cache and the fonts' cache warm up.
    for (Case& c : cases) x.watch({c.program}, environmentFor(c.home, display));
    for (int r = 0; r < runs; ++r)
      for (Case& c : cases) c.runs.push_back(x.watch({c.program}, environmentFor(c.home, display)));
    std::printf("%-26s %9s %8s %11s %9s %8s  %s\n", "medians of runs", "maps ms", "frames", "settled ms",
                "CPU ms", "RSS MB", "late libraries mapped");
    std::vector<double> maps, rss;
    for (const Case& c : cases) {
      std::vector<double> m, f, s, cpu, mem;
      QStringList late;
      for (const Run& run : c.runs) {
        m.push_back(run.mapMs);
        f.push_back(run.frames);
        s.push_back(run.settledMs);
        cpu.push_back(run.cpuMs);
        mem.push_back(run.rssMb);
        for (const QString& l : run.lateLibraries)
          if (!late.contains(l)) late << l;
      }
      maps.push_back(median(m));
      rss.push_back(median(mem));
      std::printf("%-26s %9.1f %8.0f %11.1f %9.1f %8.1f  %s\n", c.name, median(m), median(f), median(s), median(cpu),
                  median(mem), late.isEmpty() ? "none" : qPrintable(late.join(QLatin1Char(' '))));
    }
    std::printf("signed-in shop maps at %.2fx the %s (goal 1.5x); login screen RSS %.2fx (goal 1.2x)\n",
                maps[2] / maps[0], reference, rss[1] / rss[0]);
    if (cases.size() > 3)
      std::printf("before: signed-in shop maps at %.2fx the %s; login screen RSS %.2fx\n", maps[4] / maps[0],
                  reference, rss[3] / rss[0]);
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return 0;
}
