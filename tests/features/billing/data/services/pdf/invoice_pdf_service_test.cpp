/*
 * Runs the invoice PDF service through saving, sharing, opening and printing while its outside
 * effects are caught. Files go below a temporary folder, and recorders take the place of the file
 * opener and the print dialog. The fixture's service() wires a new service on each call, but all
 * services in a test share one launcher and one dialog, so a setting made on either affects later
 * calls. Tasks are driven to their end with runTask, and caught() turns a thrown AppException into
 * a value. The private-folder test skips this wiring and steers PdfFileService by environment
 * variables.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/services/app_cache_cleanup_service.h"
#include "core/services/link_launcher.h"
#include "core/services/whatsapp_share_service.h"
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"
#include "invoice_pdf_fixtures.h"
#include "shared/models/app_exception.h"
#include "shared/models/invoice_template_ids.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Only openFile is recorded; it returns whatever answer holds at that moment. Plain links are
// accepted without a trace.
class RecordingLauncher : public LinkLauncher {
 public:
  QStringList opened;
  // Success flag and reason. A test swaps in a failure to see how the service reports it.
  LinkLauncher::FileOpenResult answer{true, QString()};
  bool canOpen(const QUrl&) const override { return true; }
  bool open(const QUrl&, LinkLaunchMode) override { return true; }
  FileOpenResult openFile(const QString& path) override {
    opened << path;
    return answer;
  }
};

// With fail set it throws before recording anything, so jobName and pages keep their earlier
// values.
class RecordingPrintDialog : public InvoicePrintDialog {
 public:
  QString jobName;
  int pages = 0;
  bool fail = false;
  bool print(const QString& job, pdf::Document& document) override {
    // A plain runtime_error is thrown on purpose: caught() lets that type through, so the test
    // passes only if the service converts it.
    if (fail) throw std::runtime_error("printer is off");
    jobName = job;
    pages = document.pageCount();
    return true;
  }
};

// Returns the exception by value for inspection. If nothing is thrown, a marker exception comes
// back and the checks on code and message fail; exceptions of other types escape to the test.
AppException caught(const std::function<void()>& action) {
  try {
    action();
  } catch (const AppException& e) {
    return e;
  }
  return AppException(QStringLiteral("nothing thrown"));
}

class InvoicePdfServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    launcher = std::make_shared<RecordingLauncher>();
    dialog = std::make_shared<RecordingPrintDialog>();
  }
  // The defaults give a service with templates switched on and a share sheet that succeeds without
  // doing anything. The sheet receives the MIME type second and the message text third.
  InvoicePdfServiceImpl service(bool templatesEnabled = true,
                                WhatsappShareService::ShareSheet sheet = [](QString, QString, QString) -> QCoro::Task<void> {
                                  co_return;
                                }) {
    // The download, document and working folders all lie below the test's temporary folder, away
    // from the real user folders.
    PdfFileServices files{std::make_shared<AppDownloadService>(file(QStringLiteral("Downloads")),
                                                               file(QStringLiteral("Documents"))),
                          std::make_shared<AppCacheCleanupService>(file(QStringLiteral("tmp"))),
                          std::make_shared<WhatsappShareService>(std::move(sheet)), launcher};
    // The loader holds no pictures, so rendering needs no network.
    return InvoicePdfServiceImpl(files, templatesEnabled,
                                 std::make_shared<InvoicePdfContextBuilder>(std::make_shared<test::FakeAssetsLoader>()),
                                 dialog);
  }

  std::shared_ptr<RecordingLauncher> launcher;
  std::shared_ptr<RecordingPrintDialog> dialog;
  // Held as a member so that the zone lasts for the whole test.
  test::ScopedTimeZone tz{"Asia/Kolkata"};
};

TEST_F(InvoicePdfServiceTest, PicksTheTemplateFromTheSwitchTheBillAndTheSettings) {
  struct Case {
    bool enabled;
    std::optional<QString> billTemplate;
    QString settingsTemplate;
    QString expected;
  };
  // With the switch off the result is the clean retail template, whatever the ids say. Otherwise
  // the bill's id comes first, and a blank or absent one defers to the settings. An id that is not
  // accepted goes to clean retail too: gold_luxury on the bill ends there, not at the settings'
  // royal_business_pro.
  const Case cases[] = {
      {false, QStringLiteral("royal_business_pro"), QStringLiteral("modern_gst_pro"), InvoiceTemplateIds::cleanRetailInvoice},
      {true, QStringLiteral("  "), QStringLiteral("modern_gst_pro"), InvoiceTemplateIds::modernGstPro},
      {true, std::nullopt, QStringLiteral(" zorvi_blue_pro "), InvoiceTemplateIds::zorviBluePro},
      {true, QStringLiteral("thermal_58mm"), QStringLiteral("modern_gst_pro"), InvoiceTemplateIds::thermal58mm},
      {true, QStringLiteral("gold_luxury"), QStringLiteral("royal_business_pro"), InvoiceTemplateIds::cleanRetailInvoice},
      {true, std::nullopt, QStringLiteral("retired"), InvoiceTemplateIds::cleanRetailInvoice},
  };
  for (const auto& c : cases) {
    Bill bill;
    bill.invoiceTemplateId = c.billTemplate;
    InvoiceSettings settings;
    settings.defaultInvoiceTemplateId = c.settingsTemplate;
    EXPECT_EQ(InvoicePdfServiceImpl::effectiveTemplateId(bill, settings, c.enabled), c.expected)
        << c.billTemplate.value_or(QStringLiteral("-")).toStdString();
  }

  // The switch off: a thermal bill still renders as the A4 default.
  Bill thermal = test::invoiceBill();
  thermal.invoiceTemplateId = InvoiceTemplateIds::thermal58mm;
  const QByteArray pdf = runTask(service(false).renderInvoicePdf(thermal, test::invoiceBusiness(), InvoiceSettings{}, std::nullopt));
  // A4 is 210 mm wide, which is 595.28 points; 58 mm would be about 164.
  EXPECT_NEAR(test::pdfPageSizes(pdf).at(0).width(), 595.28, 0.01);
}

TEST_F(InvoicePdfServiceTest, FilesAreNamedByTheInvoiceNumberAndReplacedWhenSavedAgain) {
  // The slash and the space in the number each become an underscore, so the number cannot add a
  // folder to the path. A bill without a number uses its DRAFT- form with eight characters of the
  // id, and that hyphen is kept.
  Bill bill = test::invoiceBill();
  bill.invoiceNumber = QStringLiteral("ZK/2025 001");
  EXPECT_EQ(PdfFileService::createSafeInvoiceFilename(bill), QStringLiteral("ZorviKavro_Invoice_ZK_2025_001.pdf"));
  Bill draft;
  draft.billId = QStringLiteral("d41f0c9a77");
  EXPECT_EQ(PdfFileService::createSafeInvoiceFilename(draft), QStringLiteral("ZorviKavro_Invoice_DRAFT-d41f0c9a.pdf"));

  InvoicePdfServiceImpl pdfs = service();
  // The false argument asks for a working copy in the temporary folder, not one in Downloads.
  // Saving twice must give one path that holds the later bytes, with no numbered second file.
  const QString first = runTask(pdfs.saveInvoicePdf(bill, QByteArrayLiteral("first"), false, InvoicePdfKind::a4Invoice));
  const QString second = runTask(pdfs.saveInvoicePdf(bill, QByteArrayLiteral("second"), false, InvoicePdfKind::a4Invoice));
  EXPECT_EQ(first, second);
  EXPECT_EQ(QDir(file(QStringLiteral("tmp/zorvikavro/invoices"))).filePath(QStringLiteral("ZorviKavro_Invoice_ZK_2025_001.pdf")),
            second);
  QFile saved(second);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArrayLiteral("second"));

  // Here true asks for a kept copy, which goes below Downloads under the same file name.
  const QString kept = runTask(pdfs.generateInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{}, true, std::nullopt));
  EXPECT_EQ(kept, QDir(file(QStringLiteral("Downloads/ZorviKavro/Invoices")))
                      .filePath(QStringLiteral("ZorviKavro_Invoice_ZK_2025_001.pdf")));
  QFile pdf(kept);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(test::qpdfCheckPasses(pdf.readAll()));

  // The bill's thermal receipt is another document under a name of its own: saving it leaves
  // the A4 invoice where it was.
  const QString receipt =
      runTask(pdfs.generateInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{}, true, ThermalPdfSettings{}));
  // Passing thermal settings is what turns the name from Invoice to Receipt; the folder stays the
  // same.
  EXPECT_EQ(QFileInfo(receipt).fileName(), QStringLiteral("ZorviKavro_Receipt_ZK_2025_001.pdf"));
  EXPECT_EQ(QFileInfo(receipt).dir(), QFileInfo(kept).dir());
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_EQ(invoicePdfFileName(draft, InvoicePdfKind::thermalReceipt), QStringLiteral("ZorviKavro_Receipt_DRAFT-d41f0c9a.pdf"));
}

TEST_F(InvoicePdfServiceTest, ShareFallsBackToOpeningAndOpenReportsTheOpenersReason) {
  Bill bill = test::invoiceBill();
  // With no number, the shared text uses the full bill id, not the shortened form seen in file
  // names.
  bill.invoiceNumber.reset();
  QString sharedText;
  // The service and its lambda are temporaries that live until the end of this statement, so
  // runTask has to finish the coroutine within it.
  runTask(service(true, [&](QString, QString mime, QString text) -> QCoro::Task<void> {
            EXPECT_EQ(mime, QStringLiteral("application/pdf"));
            sharedText = text;
            co_return;
          }).shareInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{}));
  EXPECT_EQ(sharedText, QStringLiteral("Invoice ") + bill.billId);
  EXPECT_TRUE(launcher->opened.isEmpty());

  runTask(service(true, [](QString, QString, QString) -> QCoro::Task<void> {
            // The co_return after the throw makes this lambda a coroutine, so the error travels
            // inside the task and surfaces when it is awaited, as with a real share failure.
            throw std::runtime_error("no share target");
            co_return;
          }).shareInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{}));
  // The launcher is shared with the first service, so a count of one also shows that the
  // successful share opened nothing.
  ASSERT_EQ(launcher->opened.size(), 1);
  EXPECT_TRUE(launcher->opened.front().endsWith(QStringLiteral(".pdf")));

  // The opener's reason must reach the exception message word for word, under the service's own
  // error code.
  launcher->answer = {false, QStringLiteral("No application can open PDF files.")};
  const AppException failed = caught([&] { runTask(service().openInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{})); });
  EXPECT_EQ(failed.code(), QStringLiteral("open-file-error"));
  EXPECT_EQ(failed.message(), QStringLiteral("No application can open PDF files."));
}

TEST_F(InvoicePdfServiceTest, PrintsThroughTheDialogAndReportsFailuresAsPrintErrors) {
  const Bill bill = test::invoiceBill();
  runTask(service().printInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{}));
  // The print job carries the PDF's file name, in which the hyphens of the invoice number survive.
  EXPECT_EQ(dialog->jobName, QStringLiteral("ZorviKavro_Invoice_ZK-2025-000123.pdf"));
  EXPECT_EQ(dialog->pages, 1);

  // This reaches the next service as well, because both hold the same dialog. The dialog's own
  // text, "printer is off", must not become the message; a fixed one is expected.
  dialog->fail = true;
  const AppException failed = caught([&] { runTask(service().printInvoicePdf(bill, test::invoiceBusiness(), InvoiceSettings{})); });
  EXPECT_EQ(failed.code(), QStringLiteral("print-error"));
  EXPECT_EQ(failed.message(), QStringLiteral("Could not print invoice."));
}

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  // The old value is read in the initializers, before the body overwrites it. The name is kept as
  // a bare pointer, so it has to outlive the object, as a string literal does.
  ScopedVariable(const char* name, const QString& value)
      : name_(name), previous_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~ScopedVariable() {
    // qgetenv returns an empty array both for an unset variable and for an empty one, so had_
    // decides between restoring and removing.
    if (had_) qputenv(name_, previous_);
    else qunsetenv(name_);
  }
  // A copy would restore the variable a second time, perhaps after another value had been set.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  QByteArray previous_;
  bool had_;
};

// Mode 0600 for files; folders add the execute bit for 0700, without which their owner could not
// enter them.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerFolder = kOwnerOnly | QFile::ExeOwner;
// Qt reports the current user's rights in bits of their own beside the owner's. Removing them
// leaves owner, group and others, which can be compared with the constants above.
QFile::Permissions modeOf(const QString& path) {
  return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Every OS user's working PDFs go to a temporary folder of the user's own: the
// "zorvikavro" folder that another user (or sudo) made in the temporary folder
// all users share no longer stands in anyone's way, and no file or folder is
// open to others.
TEST_F(InvoicePdfServiceTest, EachUsersPdfsGoToAPrivateFolderOfTheirOwn) {
  Bill bill = test::invoiceBill();
  // The shared folder as an older version left it: someone else's, open to all to read.
  ASSERT_TRUE(QDir().mkpath(file("shared/zorvikavro/invoices")));
  // Only root can give a folder to another user, so the cases that need a foreign owner are
  // limited to root runs; the others run for everyone.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(file("shared/zorvikavro").toLocal8Bit().constData(), 65534, 65534), 0);
  }
  // Qt takes its temporary folder from TMPDIR, so the shared folder above is the one a plain
  // temporary path would lead to.
  const ScopedVariable shared("TMPDIR", file("shared"));
  const ScopedVariable cache("XDG_CACHE_HOME", file("cache"));

  // Both names run under the same OS account; what changes between them is the runtime folder in
  // the environment.
  for (const QString user : {"asha", "ravi"}) {
    // A session's runtime folder, 0700 as the system makes it.
    ASSERT_TRUE(QDir().mkpath(file("run/" + user)));
    // mkpath leaves the mode to the process's umask, so 0700 is set explicitly.
    ASSERT_TRUE(QFile::setPermissions(file("run/" + user), kOwnerFolder));
    const ScopedVariable runtime("XDG_RUNTIME_DIR", file("run/" + user));
    // A stale copy open to all is replaced by a private one.
    const QString expected = file("run/" + user + "/zorvikavro/invoices/ZorviKavro_Invoice_ZK-2025-000123.pdf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(expected).path()));
    QFile stale(expected);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // The old file is set to 0644 and its folder to 0705. Saving therefore has to tighten what
    // already exists, not just create new entries with the right mode.
    ASSERT_TRUE(QFile::setPermissions(expected, kOwnerOnly | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(expected).path(), kOwnerFolder | QFile::ReadOther | QFile::ExeOther));

    // No services are passed in, so the working folder must be found from the environment, which
    // is already set for this user.
    const PdfFileService files(PdfFileServices{});
    // The user's name in the bytes shows that the file read back is this save and not the stale
    // one.
    const QString saved = runTask(files.savePdf(bill, QByteArrayLiteral("%PDF ") + user.toUtf8(), false));
    EXPECT_EQ(saved, expected);
    QFile pdf(saved);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArrayLiteral("%PDF ") + user.toUtf8());
    EXPECT_EQ(modeOf(saved), kOwnerOnly) << user.toStdString();
    EXPECT_EQ(modeOf(file("run/" + user + "/zorvikavro")), kOwnerFolder) << user.toStdString();
    EXPECT_EQ(modeOf(file("run/" + user + "/zorvikavro/invoices")), kOwnerFolder) << user.toStdString();
  }
  // Neither save may have fallen back to the shared temporary folder.
  EXPECT_TRUE(QDir(file("shared/zorvikavro/invoices")).isEmpty());

  // A runtime folder whose "zorvikavro" is not the user's own (someone else's
  // folder, or a link to one) is passed over for the cache folder.
  ASSERT_TRUE(QDir().mkpath(file("elsewhere")));
  // The name serves as both folder name and failure text, and plant reports whether it managed to
  // put the obstacle in place.
  struct Foreign {
    const char* name;
    std::function<bool(const QString&)> plant;
  };
  // The tester owns both the link and its target, so ownership alone would not rule it out; being
  // a link has to be enough.
  std::vector<Foreign> foreign{{"link", [&](const QString& at) { return QFile::link(file("elsewhere"), at); }}};
  if (asRoot) {
    foreign.push_back({"another user's folder", [](const QString& at) {
                         return QDir().mkpath(at) && ::chown(at.toLocal8Bit().constData(), 65534, 65534) == 0;
                       }});
  }
  for (const Foreign& planted : foreign) {
    const QString run = file(QStringLiteral("run/") + planted.name);
    ASSERT_TRUE(QDir().mkpath(run));
    ASSERT_TRUE(QFile::setPermissions(run, kOwnerFolder));
    ASSERT_TRUE(planted.plant(run + "/zorvikavro")) << planted.name;
    const ScopedVariable runtime("XDG_RUNTIME_DIR", run);
    const QString saved = runTask(PdfFileService(PdfFileServices{}).savePdf(bill, QByteArrayLiteral("%PDF"), false));
    // Only the start and the later part of the path are checked, which leaves room for other
    // folders between cache and zorvikavro.
    EXPECT_TRUE(saved.startsWith(file("cache/")) && saved.contains("/zorvikavro/invoices/")) << saved.toStdString();
    EXPECT_EQ(modeOf(saved), kOwnerOnly) << planted.name;
    EXPECT_EQ(modeOf(QFileInfo(saved).path()), kOwnerFolder) << planted.name;
  }
  // A save that followed the link would have left its folders here.
  EXPECT_TRUE(QDir(file("elsewhere")).isEmpty());
}

// A line whose name alone is taller than a page still gives an invoice: the row flows onto more pages.
TEST_F(InvoicePdfServiceTest, ABlockTallerThanAPageStillGivesAnInvoice) {
  Bill bill = test::invoiceBill();
  QStringList words;
  for (int i = 0; i < 4000; ++i) words << QStringLiteral("word");
  // 4000 four-letter words with single spaces make a name of 19,999 characters, with plenty of
  // places to break a line.
  bill.items.front().productName = words.join(QLatin1Char(' '));
  // Asks only that rendering completes without an exception; the number of pages is not checked.
  EXPECT_NO_THROW(runTask(service().renderInvoicePdf(bill.recalculated(), test::invoiceBusiness(), InvoiceSettings{}, std::nullopt)));
}

}  // namespace
}  // namespace zk
