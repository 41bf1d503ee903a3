/*
 * Renders invoices to PDF in memory and judges them by reading the bytes back: page count, page
 * size and extracted text. Most tests start from the bill of invoiceBill(), change a few fields,
 * build a context from bill, business and settings, and pass it with a template id to render().
 * Loops over the template ids put the same demand to each design, while single ids serve for
 * wording or layout that belongs to one design. The samples written to disk are a side product
 * that no expectation reads.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"
#include "features/billing/data/services/pdf/pdf_template_factory.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "invoice_pdf_fixtures.h"
#include "shared/models/app_exception.h"
#include "shared/models/invoice_template_ids.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::buildContext;
using test::runTask;

// The keys are the same strings businessWithPictures() puts in its three URLs. A test that wants
// the pictures has to pass both the business and this loader to buildContext, and a changed URL
// has to change in both places.
std::shared_ptr<test::FakeAssetsLoader> pictures() {
  auto loader = std::make_shared<test::FakeAssetsLoader>();
  loader->pictures[QStringLiteral("https://img.example/logo.png")] = test::samplePicture(QColor(0x2563EB));
  loader->pictures[QStringLiteral("https://img.example/sign.png")] = test::samplePicture(QColor(0x1E293B), 300, 100);
  loader->pictures[QStringLiteral("https://img.example/stamp.png")] = test::samplePicture(QColor(0xD32F2F));
  return loader;
}

BusinessProfile businessWithPictures() {
  BusinessProfile p = test::invoiceBusiness();
  p.logoUrl = QStringLiteral("https://img.example/logo.png");
  p.signatureUrl = QStringLiteral("https://img.example/sign.png");
  p.stampUrl = QStringLiteral("https://img.example/stamp.png");
  return p;
}

// The factory hands out a renderer and its task is run to the end here, so callers get finished
// bytes. An exception from rendering is meant to reach the caller: the long name test wraps this
// call in EXPECT_NO_THROW.
QByteArray render(const QString& templateId, const InvoicePdfRenderContext& context) {
  return runTask(PdfTemplateFactory::getRenderer(templateId).renderWithContext(context));
}

// Every page's text, one after the other.
QString allText(const QByteArray& pdf) {
  // Pages count from 1 and are joined without a separator, so the last word of one page touches
  // the first word of the next. Zero pages give an empty string.
  QString all;
  const int pages = test::pdfPageCount(pdf);
  for (int p = 1; p <= pages; ++p) all += test::pdfText(pdf, p);
  return all;
}

// Writes a sample when ZK_PDF_SAMPLES names a folder, so the pages can be looked at.
void keepSample(const QString& name, const QByteArray& pdf) {
  const QString folder = qEnvironmentVariable("ZK_PDF_SAMPLES");
  // Unset and empty mean the same here: no folder is made and nothing is written.
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QFile file(QDir(folder).filePath(name + QStringLiteral(".pdf")));
  // A file that can't be opened is passed over without failing the test. Opening for writing
  // empties an older file, so a second sample under the same name replaces the first; tests that
  // reuse template ids add a suffix for this reason.
  if (file.open(QIODevice::WriteOnly)) file.write(pdf);
}

// GoogleTest builds a new fixture object for each test, so the zone is set up before the test body
// and released after it.
class InvoicePdfTemplates : public ::testing::Test {
 protected:
  test::ScopedTimeZone tz{"Asia/Kolkata"};
};

// The one bill goes through each design with all three pictures present, and the file structure is
// checked before any text is read from it.
TEST_F(InvoicePdfTemplates, EveryTemplateRendersACheckedPdfWithItsNumberAndTotal) {
  const Bill bill = test::invoiceBill();
  // The amounts searched for below are written out as text, so a changed fixture total should stop
  // the test here and not show up as a missing string in each design.
  ASSERT_DOUBLE_EQ(bill.grandTotal, 1850.6);
  const InvoicePdfRenderContext context = buildContext(bill, businessWithPictures(), InvoiceSettings{}, pictures());
  // If a picture were not loaded, the designs would be drawn without it and the checks below would
  // cover less than they seem to.
  ASSERT_TRUE(context.assets.logo && context.assets.signature && context.assets.stamp);
  ASSERT_EQ(InvoiceTemplateRegistry::all().size(), 12u);
  for (const QString& id : InvoiceTemplateIds::all()) {
    SCOPED_TRACE(id.toStdString());
    const QByteArray pdf = render(id, context);
    keepSample(id, pdf);
    ASSERT_TRUE(test::qpdfCheckPasses(pdf));
    const QString text = allText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("ZK-2025-000123")));
    // Both spellings are accepted because the check is about the amount, not about whether a
    // design groups thousands.
    EXPECT_TRUE(text.contains(QStringLiteral("1850.60")) || text.contains(QStringLiteral("1,850.60")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sunflower")));
  }
  // Every catalogue entry has its own renderer, the same object on every call.
  for (const auto& definition : InvoiceTemplateRegistry::all()) {
    // Addresses are compared, not contents, so an equal but separate renderer would fail.
    EXPECT_EQ(&definition.createPdfRenderer(), &PdfTemplateFactory::getRenderer(definition.id()));
  }
  // An id that is not in the catalogue gets the clean retail renderer instead of an error.
  EXPECT_EQ(&PdfTemplateFactory::getRenderer(QStringLiteral("nope")),
            &PdfTemplateFactory::getRenderer(InvoiceTemplateIds::cleanRetailInvoice));
}

// The same template id is used for each width, so the paper comes from the settings and not from
// the id. Widths are in points, 72 to the inch: 58 / 25.4 * 72 = 164.41 and 80 / 25.4 * 72 =
// 226.77.
TEST_F(InvoicePdfTemplates, TheRollIsExactlyAsWideAsItsPaper) {
  const Bill bill = test::invoiceBill();
  InvoiceSettings settings;
  const QByteArray narrow = render(InvoiceTemplateIds::thermal58mm, buildContext(bill, test::invoiceBusiness(), settings));
  ThermalPdfSettings wide;
  // Here the width comes from the thermal settings handed to buildContext, while the invoice
  // settings still hold their default paper.
  wide.paperSize = QStringLiteral("80mm");
  const QByteArray wider =
      render(InvoiceTemplateIds::thermal58mm, buildContext(bill, test::invoiceBusiness(), settings, nullptr, wide));
  // Now the invoice settings name the paper and no thermal settings are passed. The change comes
  // after the first two renders, so it doesn't touch them, but the receipt without GST further
  // down uses it too.
  settings.defaultPaperSize = QStringLiteral("thermal80");
  const QByteArray fromSettings = render(InvoiceTemplateIds::thermal58mm, buildContext(bill, test::invoiceBusiness(), settings));
  for (const auto& [pdf, width] : {std::pair{narrow, 164.41}, std::pair{wider, 226.77}, std::pair{fromSettings, 226.77}}) {
    ASSERT_TRUE(test::qpdfCheckPasses(pdf));
    const auto sizes = test::pdfPageSizes(pdf);
    // A roll is one long page: its height follows the content, so the receipt must not be split.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width(), width, 0.01);
    EXPECT_GT(sizes[0].height(), 300);
  }
  EXPECT_TRUE(test::pdfText(narrow).contains(QStringLiteral("TOTAL AMOUNT")));
  // A GST bill's receipt names the shop's GSTIN under its address, also without the tax summary;
  // a bill without GST does not.
  EXPECT_TRUE(test::pdfText(narrow).contains(QStringLiteral("GSTIN: 23AAACS1234K1Z2")));
  InvoiceSettings noSummary;
  noSummary.showGstDetails = false;
  EXPECT_TRUE(test::pdfText(render(InvoiceTemplateIds::thermal58mm, buildContext(bill, test::invoiceBusiness(), noSummary)))
                  .contains(QStringLiteral("GSTIN: 23AAACS1234K1Z2")));
  // Only the type changes; the lines and their tax amounts stay as they were. The search is for
  // the bare word, so any GSTIN on the receipt would fail, not just the shop's.
  Bill plain = bill;
  plain.billType = QStringLiteral("non_gst");
  EXPECT_FALSE(test::pdfText(render(InvoiceTemplateIds::thermal58mm, buildContext(plain, test::invoiceBusiness(), settings)))
                   .contains(QStringLiteral("GSTIN")));
}

// A shop's everyday bill, with its pictures, GST breakup, notes, payment details and the usual
// three lines of terms, on one A4 page in every design.
TEST_F(InvoicePdfTemplates, AThreeLineBillFitsOnePage) {
  // The notes take two lines and the terms three, so the page has to hold those as well as the
  // item table, totals and pictures.
  Bill bill = test::invoiceBill();
  ASSERT_EQ(bill.items.size(), 3u);
  bill.notes = QStringLiteral("Deliver before noon\nCall at the back gate");
  InvoiceSettings settings;
  settings.termsAndConditions =
      QStringLiteral("1. Goods once sold will not be taken back.\n2. Subject to Indore jurisdiction.\n3. E. & O. E.");
  const InvoicePdfRenderContext context = buildContext(bill, businessWithPictures(), settings, pictures());
  // With the terms switched off the page would be shorter, and fitting on one page would prove
  // less.
  ASSERT_TRUE(context.showTerms);
  for (const QString& id : InvoiceTemplateIds::all()) {
    // The receipt is a roll and not an A4 page, so it has no part in this limit.
    if (id == InvoiceTemplateIds::thermal58mm) continue;
    SCOPED_TRACE(id.toStdString());
    const QByteArray pdf = render(id, context);
    keepSample(id + QStringLiteral("_three_lines"), pdf);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
  }
}

// Wherever the page ends, a heading goes on to the next page with its first line, never alone.
TEST_F(InvoicePdfTemplates, AHeadingNeverStandsAloneAtAPagesFoot) {
  PdfInvoiceTheme theme;
  theme.textColor = theme.mutedColor = Qt::black;
  // The height left between the margins: A4 is 841.89 points high, so two margins of 36 leave
  // about 769.89. The format given to the page below must have the same margins, or the room left
  // at the foot would not be the one the loop names.
  const double body = pdf::PageFormat::a4(pdf::Insets::all(36)).bodySize().height();
  // Moves the heading through 20 positions near the foot, from 2 points of room, too little for a
  // 9 point line, up to 40.
  for (double room = 2; room <= 40; room += 2) {
    SCOPED_TRACE(room);
    // A new document and page for each position, since the page is moved into the document and
    // can't be used again.
    pdf::Document document = createInvoicePdfDocument();
    pdf::MultiPage page;
    page.format = pdf::PageFormat::a4(pdf::Insets::all(36));
    page.body = {pdf::vspace(body - room),
                 PdfInvoiceTextHelpers::headedLines(pdf::text(QStringLiteral("Terms & Conditions"), theme.style(9, Qt::black, true)),
                                                    4, QStringLiteral("First line\nSecond line"), theme, 8)};
    document.add(std::move(page));
    const QByteArray bytes = document.save();
    const int pages = test::pdfPageCount(bytes);
    for (int p = 1; p <= pages; ++p) {
      const QString text = test::pdfText(bytes, p);
      // Comparing the two answers covers both kinds of page: one with neither text passes, and one
      // with the heading but not its first line fails.
      EXPECT_EQ(text.contains(QStringLiteral("Terms & Conditions")), text.contains(QStringLiteral("First line")))
          << "page " << p;
    }
  }
}

// Covers what a continued page has to repeat, the table's header row and the page header, and that
// the page count printed on page 1 already includes page 2.
TEST_F(InvoicePdfTemplates, FortyLinesTakeTwoPagesWithTheHeaderRowRepeated) {
  Bill bill = test::invoiceBill();
  bill.items.clear();
  for (int i = 1; i <= 40; ++i) bill.items.push_back(test::billLine(QStringLiteral("Item number %1").arg(i), 1, 10, 5));
  // The three original lines were replaced, so the bill is recalculated before rendering;
  // otherwise its totals would still belong to the old lines.
  const QByteArray pdf = render(InvoiceTemplateIds::cleanRetailInvoice,
                                buildContext(bill.recalculated(), test::invoiceBusiness(), InvoiceSettings{}));
  keepSample(QStringLiteral("clean_retail_forty_lines"), pdf);
  ASSERT_EQ(test::pdfPageCount(pdf), 2);
  const QString second = test::pdfText(pdf, 2);
  EXPECT_TRUE(test::pdfText(pdf, 1).contains(QStringLiteral("Page 1 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Rate")));  // the header row again
  EXPECT_TRUE(second.contains(QStringLiteral("Item number 40")));
  EXPECT_TRUE(second.contains(QStringLiteral("ZK-2025-000123")));  // the page header again
}

// These designs have a fixed layout, so 60 lines have to run on to further pages, with each line
// printed exactly once.
TEST_F(InvoicePdfTemplates, FixedLayoutsContinueRatherThanLoseRows) {
  Bill bill = test::invoiceBill();
  bill.items.clear();
  for (int i = 1; i <= 60; ++i) bill.items.push_back(test::billLine(QStringLiteral("Line %1").arg(i), 1, 10, 18));
  bill = bill.recalculated();
  const InvoicePdfRenderContext context = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  for (const QString& id : {InvoiceTemplateIds::royalBusinessPro, InvoiceTemplateIds::modernGstPro,
                            InvoiceTemplateIds::zorviBluePro}) {
    SCOPED_TRACE(id.toStdString());
    const QByteArray pdf = render(id, context);
    keepSample(id + QStringLiteral("_sixty_lines"), pdf);
    ASSERT_GE(test::pdfPageCount(pdf), 2);
    const QString text = allText(pdf);
    for (int i = 1; i <= 60; ++i) {
      EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bLine %1\\b").arg(i))), 1) << i;
    }
  }
}

// The item lines stay the fixture's own and the 150 terms supply the length. Finding the last term
// shows that the text ran on to the end and was not cut where a page was full.
TEST_F(InvoicePdfTemplates, LongNotesAndTermsFlowOnInsteadOfFailing) {
  Bill bill = test::invoiceBill();
  QStringList terms;
  for (int i = 1; i <= 150; ++i) terms << QStringLiteral("Term number %1 applies to this sale.").arg(i);
  bill.termsAndConditions = terms.join(QLatin1Char('\n'));
  const InvoicePdfRenderContext context = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  for (const QString& id : {InvoiceTemplateIds::cleanRetailInvoice, InvoiceTemplateIds::marketplaceOrderInvoice,
                            InvoiceTemplateIds::qrPaymentPro}) {
    SCOPED_TRACE(id.toStdString());
    const QByteArray pdf = render(id, context);
    ASSERT_GE(test::pdfPageCount(pdf), 2);
    EXPECT_TRUE(allText(pdf).contains(QStringLiteral("Term number 150")));
  }
}

// Checks that a page prints only texts the bill, the business or the settings supply. Terms have
// two sources, the bill and the settings, so both are emptied first.
TEST_F(InvoicePdfTemplates, InvoiceTextsAreTheShopsOwn) {
  Bill bill = test::invoiceBill();
  bill.notes.reset();
  bill.termsAndConditions.reset();
  InvoiceSettings noTerms;
  // Clearing is needed because default settings already carry terms, as the thank-you test below
  // asserts.
  noTerms.termsAndConditions.clear();
  const InvoicePdfRenderContext bare = buildContext(bill, test::invoiceBusiness(), noTerms);
  const QString royal = allText(render(InvoiceTemplateIds::royalBusinessPro, bare));
  EXPECT_TRUE(royal.contains(QStringLiteral("SBIN0001234")));
  EXPECT_FALSE(royal.contains(QStringLiteral("Branch")));  // the business keeps no bank branch
  EXPECT_FALSE(royal.contains(QStringLiteral("taken back")));
  EXPECT_FALSE(royal.contains(QStringLiteral("NOTES")));
  // The settings are still without terms, so this text can only come from the bill.
  bill.termsAndConditions = QStringLiteral("Exchange within 7 days.");
  const QString withTerms =
      allText(render(InvoiceTemplateIds::royalBusinessPro, buildContext(bill, test::invoiceBusiness(), noTerms)));
  EXPECT_TRUE(withTerms.contains(QStringLiteral("Exchange within 7 days.")));

  // Modern GST Pro: the place of supply is a state and no internal id shows.
  bill.billId = QStringLiteral("INTERNALID42");
  // Without a customer GSTIN and with an address that names no state, the page still has to show a
  // state. The 23 expected below is also the state code that opens the shop's GSTIN,
  // 23AAACS1234K1Z2.
  bill.customerGstin.reset();
  bill.customerAddress = QStringLiteral("14 MG Road");
  const QString modern =
      allText(render(InvoiceTemplateIds::modernGstPro, buildContext(bill, test::invoiceBusiness(), noTerms)));
  EXPECT_TRUE(modern.contains(QStringLiteral("23-Madhya Pradesh")));
  EXPECT_FALSE(modern.contains(QStringLiteral("INTERNALID42")));
  keepSample(QStringLiteral("royal_own_texts"), render(InvoiceTemplateIds::royalBusinessPro, bare));
  keepSample(QStringLiteral("modern_place_of_supply"),
             render(InvoiceTemplateIds::modernGstPro, buildContext(bill, test::invoiceBusiness(), noTerms)));
}

// The default terms end in "Thank you for your business.": no design says it a second time, and
// one whose terms do not thank the customer still does in its footer.
TEST_F(InvoicePdfTemplates, TheCustomerIsThankedOnce) {
  // The bill's own terms are removed so that the settings' terms are the ones printed.
  Bill bill = test::invoiceBill();
  bill.termsAndConditions.reset();
  const InvoiceSettings settings;  // the default terms
  ASSERT_TRUE(settings.termsAndConditions.contains(QStringLiteral("Thank you for your business")));
  const auto thanks = [](const QString& text) {
    // Case is ignored so that a footer in capitals counts as well.
    return text.count(QStringLiteral("thank you for your business"), Qt::CaseInsensitive);
  };
  for (const QString& id : InvoiceTemplateIds::all()) {
    SCOPED_TRACE(id.toStdString());
    // At most one, not exactly one: a design may leave the thanks out, but must not repeat it.
    EXPECT_LE(thanks(allText(render(id, buildContext(bill, test::invoiceBusiness(), settings)))), 1);
  }
  InvoiceSettings other;
  other.termsAndConditions = QStringLiteral("Goods once sold will not be returned.");
  // These terms hold no thanks, so the single one has to come from the footer. In the next line
  // the default terms bring it, and the footer has to stay silent.
  EXPECT_EQ(thanks(allText(render(InvoiceTemplateIds::cleanRetailInvoice, buildContext(bill, test::invoiceBusiness(), other)))), 1);
  EXPECT_EQ(thanks(allText(render(InvoiceTemplateIds::cleanRetailInvoice, buildContext(bill, test::invoiceBusiness(), settings)))), 1);
}

TEST_F(InvoicePdfTemplates, ALineNameLongerThanAPageStillMakesADocument) {
  // A bill stored before item names were limited: its invoice can still be made.
  Bill bill = test::invoiceBill();
  QStringList words;
  // Words from word1 to word1500, joined by spaces, make a name of 12,392 characters, more than
  // one page can hold.
  for (int i = 1; i <= 1500; ++i) words << QStringLiteral("word%1").arg(i);
  bill.items.front().productName = words.join(QLatin1Char(' '));
  bill = bill.recalculated();
  const InvoicePdfRenderContext context = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  for (const QString& id : InvoiceTemplateIds::all()) {
    SCOPED_TRACE(id.toStdString());
    // Declared outside the macro so that the bytes can be used after it. If rendering throws, the
    // expectation fails and the loop still goes on to the other designs.
    QByteArray pdf;
    EXPECT_NO_THROW(pdf = render(id, context));
    EXPECT_GE(test::pdfPageCount(pdf), 1);
    keepSample(id + QStringLiteral("_long_name"), pdf);
  }
}

// The amount payable is the grand total less what was paid: 1850.60 - 500 = 1350.60.
TEST_F(InvoicePdfTemplates, TotalsStateWhatIsOwedAndWhatTheGrandTotalHolds) {
  const Bill bill = test::invoiceBill();  // 1850.60, 500 paid, a delivery charge of 40
  const InvoicePdfRenderContext context = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  const QString royal = allText(render(InvoiceTemplateIds::royalBusinessPro, context));
  EXPECT_TRUE(royal.contains(QStringLiteral("AMOUNT PAYABLE")));
  EXPECT_TRUE(royal.contains(QStringLiteral("1350.60")));
  EXPECT_TRUE(royal.contains(QStringLiteral("Delivery")));
  EXPECT_FALSE(royal.contains(QStringLiteral("(9%)")));  // two rates: plain CGST and SGST

  InvoiceSettings hidden;
  // Hiding the GST breakup must not hide the tax itself, or the printed figures would no longer
  // add up to the grand total. The expected amount is formatted from the bill, so it follows the
  // fixture.
  hidden.showGstDetails = false;
  const QString zorvi = allText(render(InvoiceTemplateIds::zorviBluePro, buildContext(bill, test::invoiceBusiness(), hidden)));
  EXPECT_TRUE(zorvi.contains(QStringLiteral("Tax")));
  EXPECT_TRUE(zorvi.contains(PdfInvoiceFormatters::fixed2(bill.totalTax)));

  const QString shop = allText(render(InvoiceTemplateIds::shopStampClassic, context));
  // Words this bill must not bring on to the page, here and for the marketplace design below.
  EXPECT_FALSE(shop.contains(QStringLiteral("ESTD")));
  EXPECT_FALSE(shop.contains(QStringLiteral("HAND DELIVERY")));
  const QString qr = allText(render(InvoiceTemplateIds::qrPaymentPro, context));
  EXPECT_TRUE(qr.contains(QStringLiteral("UPI")));
  const QString market = allText(render(InvoiceTemplateIds::marketplaceOrderInvoice, context));
  EXPECT_FALSE(market.contains(QStringLiteral("DELIVERED")));
}

// UPI payments are made in rupees, so another currency must switch the payment code off. The
// amount in words must not fall back to rupees either, which is why its closing "Only)" is
// searched for too.
TEST_F(InvoicePdfTemplates, ADollarInvoiceHasNoRupeeWordsAndNoPaymentCode) {
  InvoiceSettings dollars;
  dollars.currencyCode = QStringLiteral("USD");
  const InvoicePdfRenderContext context = buildContext(test::invoiceBill(), test::invoiceBusiness(), dollars);
  EXPECT_FALSE(context.showQr);
  for (const QString& id : InvoiceTemplateIds::all()) {
    SCOPED_TRACE(id.toStdString());
    const QString text = allText(render(id, context));
    EXPECT_FALSE(text.contains(QStringLiteral("Rupees")));
    EXPECT_FALSE(text.contains(QStringLiteral("Only)")));
    EXPECT_TRUE(text.contains(QStringLiteral("$")));
  }
}

// Only the file structure is checked here, not the extracted text; how the Devanagari letters look
// has to be judged from the kept samples.
TEST_F(InvoicePdfTemplates, HindiPartiesRender) {
  Bill bill = test::invoiceBill();
  bill.customerName = QStringLiteral("रमेश किराना स्टोर");
  bill.customerAddress = QStringLiteral("१२, एमजी रोड, इंदौर");
  BusinessProfile business = businessWithPictures();
  business.businessName = QStringLiteral("श्री गणेश ट्रेडर्स");
  const InvoicePdfRenderContext context = buildContext(bill, business, InvoiceSettings{}, pictures());
  for (const QString& id : InvoiceTemplateIds::all()) {
    const QByteArray pdf = render(id, context);
    keepSample(id + QStringLiteral("_hindi"), pdf);
    EXPECT_TRUE(test::qpdfCheckPasses(pdf)) << id.toStdString();
  }
}

}  // namespace
}  // namespace zk
