// Many shops on one shared backend: the real zorvikavro-server program (one
// process, then two over the same database) on its own PostgreSQL cluster,
// and N simulated programs (remote stores, not whole GUIs), each one shop
// with its own user. Every program listens to its newest 25 bills and, once
// a second, reads that page and finalises a bill (6 reads together, 10
// writes, as bench_server's finalisation). Printed: p50/p95 of the page, of the finalisation and of the
// moment the program's own listener shows the new bill; rounds skipped
// because the last one had not finished; the servers' resident memory and
// CPU time beside this process's.
//
//   build-bench/bench/bench_many_shops [--seconds 10] [--programs 100] [--servers 1,2]
//
// The programs share this process's one event loop, as the server's
// connections share its own: a figure includes time waiting for that loop.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_seed.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/remote/remote_document_store.h"
#include "server/session_tokens.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"

using namespace zk;
using namespace zk::backend;
using namespace zk::bench;

namespace {

constexpr int kSeededBills = 50;
const QByteArray kSessionKey(32, 'k');

QString shopPath(int shop) { return QStringLiteral("businesses/shop%1").arg(shop, 3, 10, QLatin1Char('0')); }
QString ownerOf(int shop) { return QStringLiteral("owner%1").arg(shop, 3, 10, QLatin1Char('0')); }

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Until done() or the bound passes; false when it passed.
bool spinUntil(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Seconds of CPU (user + system) of a process, from /proc.
double cpuSecondsOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/<pid>/status in MB (VmRSS, VmHWM).
double statusMegabytes(qint64 pid, const char* key) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith(key)) continue;
    return line.mid(static_cast<qsizetype>(qstrlen(key))).simplified().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

double ownCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One zorvikavro-server process over the cluster's database.
class ServerProcess {
 public:
  ServerProcess(const QString& folder, const QString& databaseInfo) : folder_(folder), port_(freePort()) {
    QDir().mkpath(folder_);
    write(QStringLiteral("server.pem"), zk::test::testCertificate().certificatePem);
    write(QStringLiteral("server.key"), zk::test::testCertificate().keyPem);
    write(QStringLiteral("session.key"), kSessionKey);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(ZK_SERVER_PROGRAM),
                   {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port_),
                    QStringLiteral("--cert"), path("server.pem"), QStringLiteral("--key"), path("server.key"),
                    QStringLiteral("--session-key"), path("session.key"), QStringLiteral("--data"), path("data"),
                    QStringLiteral("--database"), databaseInfo});
    QByteArray out;
    const bool up = spinUntil(
        [&] {
          out += process_.readAll();
          return out.contains("listening on port") || process_.state() == QProcess::NotRunning;
        },
        60'000);
    if (!up || process_.state() != QProcess::Running) {
      std::fprintf(stderr, "the server did not start: %s\n", out.constData());
      std::exit(1);
    }
  }
  ~ServerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(10'000)) process_.kill();
  }

  quint16 port() const { return port_; }
  qint64 pid() const { return process_.processId(); }

 private:
  QString path(const char* name) const { return folder_ + QLatin1Char('/') + QLatin1String(name); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(folder_ + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }

  QString folder_;
  quint16 port_;
  QProcess process_;
};

QCoro::Task<QString> readyToken(QString token) { co_return token; }

std::unique_ptr<RemoteDocumentStore> openProgram(quint16 port, const QString& uid) {
  RemoteDocumentStore::Options o;
  o.serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
  o.pinnedCertificate = zk::test::testCertificate().certificate;
  o.requestTimeoutMs = 60'000;
  const QString token = server::SessionTokens(kSessionKey).issue(uid);
  o.sessionToken = [token](const QString&) { return readyToken(token); };
  auto store = std::make_unique<RemoteDocumentStore>(std::move(o));
  store->setCurrentUserProvider([uid] { return uid; });
  return store;
}

struct Samples {
  std::vector<double> pageMs;
  std::vector<double> finaliseMs;
  std::vector<double> listenerMs;
  int rounds = 0;
  int skipped = 0;
  int failures = 0;
};

// One shop's program: its page listener and its once-a-second round.
struct Program {
  int shop = 0;
  std::unique_ptr<RemoteDocumentStore> store;
  ListenerRegistration pageListener;
  bool busy = false;
  // The first round opens the program's connection: it is not counted.
  bool warmed = false;
  int nextBill = kSeededBills;
  // The bill being finalised and when its round began, until the listener shows it.
  QString awaited;
  QElapsedTimer awaitedSince;
  QTimer tick;
};

QCoro::Task<void> round(Program* program, Samples* counted) {
  program->busy = true;
  Samples uncounted;
  Samples* samples = program->warmed ? counted : &uncounted;
  program->warmed = true;
  const QString shop = shopPath(program->shop);
  try {
    QElapsedTimer t;
    t.start();
    const Query page = program->store->collection(shop + QStringLiteral("/bills")).orderBy("createdAt", true).limit(25);
    QCoro::Task<QuerySnapshot> read = page.get();
    const QuerySnapshot snap = co_await read;
    samples->pageMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (snap.size() != 25) ++samples->failures;
    const int bill = program->nextBill++;
    if (samples == counted) {
      program->awaited = QStringLiteral("tx%1").arg(bill);
      program->awaitedSince.start();
    }
    t.restart();
    QCoro::Task<void> written = finaliseLikeABill(*program->store, bill, true, shop);
    co_await written;
    samples->finaliseMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    ++samples->rounds;
  } catch (const BackendException& e) {
    ++samples->failures;
    std::fprintf(stderr, "shop %d: %s %s\n", program->shop, qPrintable(e.code()), qPrintable(e.message()));
  }
  program->busy = false;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void seed(const QString& databaseInfo, int programs) {
  server::PostgresDocumentStore::Options o;
  o.uncheckedAdminAccess = true;
  server::PostgresDocumentStore admin(server::PostgresDatabase::open(databaseInfo), o);
  for (int shop = 0; shop < programs; ++shop) {
    const QString path = shopPath(shop);
    runOnLoop(shopDocuments(admin, path, ownerOf(shop)).commit());
    WriteBatch batch = admin.batch();
    for (int i = 0; i < kSeededBills; ++i) batch.set(admin.doc(path + QStringLiteral("/bills/") + billId(i)), billDoc(i));
    runOnLoop(batch.commit());
  }
}

void runOnce(const QString& folder, const QString& databaseInfo, int servers, int programs, int seconds) {
  std::vector<std::unique_ptr<ServerProcess>> processes;
  for (int s = 0; s < servers; ++s) {
    const QString serverFolder = QStringLiteral("%1/server%2_%3").arg(folder).arg(servers).arg(s);
    processes.push_back(std::make_unique<ServerProcess>(serverFolder, databaseInfo));
  }

  Samples samples;
  std::vector<std::unique_ptr<Program>> shops;
  int listening = 0;
  for (int k = 0; k < programs; ++k) {
    auto program = std::make_unique<Program>();
    program->shop = k;
    program->nextBill = 1'000'000 * servers;  // each run its own new bills, newer than the last run's
    program->store = openProgram(processes[static_cast<size_t>(k) % processes.size()]->port(), ownerOf(k));
    Program* p = program.get();
    bool first = true;
    const Query page = p->store->collection(shopPath(k) + QStringLiteral("/bills")).orderBy("createdAt", true).limit(25);
    p->pageListener = page.onSnapshot(
        [p, &samples, &listening, first](const QuerySnapshot& s) mutable {
          if (first) {
            first = false;
            ++listening;
          }
          if (!p->awaited.isEmpty() && !s.docs.empty() && s.docs.front().id == p->awaited) {
            samples.listenerMs.push_back(static_cast<double>(p->awaitedSince.nsecsElapsed()) / 1e6);
            p->awaited.clear();
          }
        },
        [k](const BackendException& e) { std::fprintf(stderr, "shop %d listener: %s\n", k, qPrintable(e.message())); });
    shops.push_back(std::move(program));
  }
  if (!spinUntil([&] { return listening == programs; }, 120'000)) {
    std::fprintf(stderr, "only %d of %d listeners started\n", listening, programs);
  }

  const double ownCpuBefore = ownCpuSeconds();
  std::vector<double> serverCpuBefore;
  for (const auto& s : processes) serverCpuBefore.push_back(cpuSecondsOf(s->pid()));
  QElapsedTimer wall;
  wall.start();
  // Rounds spread over the second, one program after another.
  for (int k = 0; k < programs; ++k) {
    Program* p = shops[static_cast<size_t>(k)].get();
    p->tick.setInterval(1000);
    QObject::connect(&p->tick, &QTimer::timeout, [p, &samples] {
      if (p->busy) {
        ++samples.skipped;
        return;
      }
      fireAndForget(round(p, &samples), QStringLiteral("Shop round"));
    });
    QTimer::singleShot(k * 1000 / programs, &p->tick, [p] { p->tick.start(); });
  }
  spinUntil([&] { return wall.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
  for (auto& p : shops) p->tick.stop();
  spinUntil([&] { return std::none_of(shops.begin(), shops.end(), [](const auto& p) { return p->busy; }); }, 120'000);
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;

  std::printf("%d server process%s, %d programs, %.1f s: %d rounds (%d skipped, %d failed)\n", servers,
              servers == 1 ? "" : "es", programs, elapsed, samples.rounds, samples.skipped, samples.failures);
  std::printf("  page of 25         p50 %7.1f ms  p95 %7.1f ms\n", percentile(samples.pageMs, 0.5),
              percentile(samples.pageMs, 0.95));
  std::printf("  finalisation       p50 %7.1f ms  p95 %7.1f ms\n", percentile(samples.finaliseMs, 0.5),
              percentile(samples.finaliseMs, 0.95));
  std::printf("  listener shows it  p50 %7.1f ms  p95 %7.1f ms (from the finalisation's start)\n",
              percentile(samples.listenerMs, 0.5), percentile(samples.listenerMs, 0.95));
  for (size_t s = 0; s < processes.size(); ++s) {
    const qint64 pid = processes[s]->pid();
    std::printf("  server %zu: RSS %.0f MB (peak %.0f MB), CPU %.1f s\n", s + 1, statusMegabytes(pid, "VmRSS:"),
                statusMegabytes(pid, "VmHWM:"), cpuSecondsOf(pid) - serverCpuBefore[s]);
  }
  std::printf("  the programs' process: CPU %.1f s\n", ownCpuSeconds() - ownCpuBefore);
  std::fflush(stdout);
  shops.clear();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  const QCommandLineOption secondsOpt(QStringLiteral("seconds"), QStringLiteral("How long each run lasts."),
                                      QStringLiteral("n"), QStringLiteral("10"));
  const QCommandLineOption programsOpt(QStringLiteral("programs"), QStringLiteral("How many shops' programs."),
                                       QStringLiteral("n"), QStringLiteral("100"));
  const QCommandLineOption serversOpt(QStringLiteral("servers"), QStringLiteral("Server process counts to run with."),
                                      QStringLiteral("list"), QStringLiteral("1,2"));
  cli.addOptions({secondsOpt, programsOpt, serversOpt});
  cli.addHelpOption();
  cli.process(app);
  const int seconds = std::max(1, cli.value(secondsOpt).toInt());
  const int programs = std::max(1, cli.value(programsOpt).toInt());

  QTemporaryDir folder;
  zk::test::PostgresCluster cluster;
  cluster.createDatabase(QStringLiteral("many_shops"));
  const QString info = cluster.connectionInfo(QStringLiteral("many_shops"));
  seed(info, programs);
  for (const QString& count : cli.value(serversOpt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    runOnce(folder.path(), info, std::clamp(count.toInt(), 1, 8), programs, seconds);
  }
  return 0;
}
