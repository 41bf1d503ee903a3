/*
 * Paints the template previews onto a device that records each run of text and its place, then
 * compares the runs with what the design, the bill or the PDF calls for. Text is matched rather
 * than pixels, so a change of colour alone breaks no test. A table of cases fixes the wording of
 * single designs, while other tests walk the template registry and render the PDF of the same bill
 * for comparison. The rest cover fonts, the rules of two designs and the sizing of the frame, and
 * the disabled tests produce pictures to look at.
 */
#include <QFontInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <memory>

#include "core/utils/amount_in_words.h"
#include "features/billing/data/services/pdf/invoice_pdf_fixtures.h"
#include "features/billing/data/services/pdf/pdf_template_factory.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "features/templates/presentation/providers/template_preview_data_provider.h"
#include "features/templates/presentation/widgets/previews/invoice_preview.h"
#include "features/templates/presentation/widgets/previews/modern_gst_pro_preview.h"
#include "features/templates/presentation/widgets/previews/zorvi_blue_pro_preview.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"
#include "features/templates/presentation/widgets/template_preview_factory.h"
#include "support/pdf_tools.h"
#include "support/screenshots.h"
#include "shared/models/sample_invoice_data.h"
#include "support/test_support.h"

namespace zk {
namespace {

// A paint device that keeps every text a preview draws, with where it stands on the page.
struct DrawnText {
  QString text;
  QPointF at;
};

// Records text and drops every other kind of drawing. It relies on the order of two calls:
// QPainter first reports a changed transform through updateState, then sends text in its local
// coordinates to drawTextItem, which maps it to the page.
class TextRecordingEngine : public QPaintEngine {
 public:
  // Claiming all features makes QPainter hand over text and transforms as they are. With fewer, it
  // would emulate the missing ones itself, and the recorded positions could differ.
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  using QPaintEngine::drawEllipse;
  using QPaintEngine::drawLines;
  using QPaintEngine::drawPolygon;
  using QPaintEngine::drawRects;
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // The flags tell which parts of the state changed since the last update. The transform taken
  // here stays in force until another arrives.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  // One call is one run of text, which can be less than a sentence when the text wraps or changes
  // font. Helpers that look for long phrases therefore join the runs first.
  void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.push_back({item.text(), transform_.map(p)}); }
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> texts;

 private:
  QTransform transform_;
};

class TextRecordingDevice : public QPaintDevice {
 public:
  explicit TextRecordingDevice(QSize size) : size_(size) {}
  // This method is const but must return a pointer that can be written through, which is why the
  // engine member is mutable.
  QPaintEngine* paintEngine() const override { return &engine; }
  // QPainter and font layout ask the device for its size and resolution. The answers must agree
  // with one another, or fonts would be scaled for a different resolution than the page.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        // At 96 dots per inch a pixel is 25.4 / 96 mm, written as 254 / 960 to stay in whole
        // numbers: 820 pixels give 216 mm, with the fraction cut off.
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
  mutable TextRecordingEngine engine;

 private:
  QSize size_;
};

// The texts a template's preview paints at its catalogue size.
std::vector<DrawnText> paintedTexts(const QString& templateId, const SampleInvoiceData& data, bool compact,
                                    QSize* pageSize = nullptr) {
  // The size comes from the registry, and pageSize passes it back, so a caller can test positions
  // against the very page that was painted.
  const QSize size = InvoiceTemplateRegistry::getById(templateId).previewSize(compact);
  if (pageSize) *pageSize = size;
  std::unique_ptr<InvoicePreview> preview = TemplatePreviewFactory::buildPreview(templateId, data, compact);
  TextRecordingDevice device(size);
  {
    QPainter painter(&device);
    preview->paintPage(painter, QSizeF(size));
  }
  return device.engine.texts;
}

// The texts alone, in painting order.
QStringList paintedStrings(const QString& templateId, const SampleInvoiceData& data, bool compact) {
  QStringList out;
  for (const DrawnText& text : paintedTexts(templateId, data, compact)) out << text.text;
  return out;
}

// The owner's bill for a business keeping its books in `code`: as the previews draw it and as its
// PDF is built.
struct ShopBill {
  SampleInvoiceData data;
  InvoicePdfRenderContext context;
};
ShopBill shopBillIn(const Bill& bill, const char* code) {
  // The code goes into both the profile and the settings, and the same three inputs feed the
  // preview data and the PDF context, so both start from one currency. It is passed on as given,
  // padded or empty codes included.
  BusinessProfile profile = test::invoiceBusiness();
  profile.currencyCode = QString::fromLatin1(code);
  InvoiceSettings settings;
  settings.currencyCode = profile.currencyCode;
  return {buildTemplatePreviewData(bill, profile, settings), test::buildContext(bill, profile, settings)};
}

// The texts of every page of the template's PDF.
QStringList pdfStrings(const QString& templateId, const InvoicePdfRenderContext& context) {
  const QByteArray pdf = test::runTask(PdfTemplateFactory::getRenderer(templateId).renderWithContext(context));
  QStringList out;
  for (int page = 1; page <= test::pdfPageCount(pdf); ++page) out << test::pdfText(pdf, page);
  return out;
}

// A whole run must equal the wanted text; a part of it does not count. That is why a case can call
// for "Authorized Signature" and at the same time forbid "Signature".
bool drawn(const std::vector<DrawnText>& texts, const QString& wanted) {
  return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == wanted; });
}

// The amount is quantity times rate, rounded to two decimals and without tax: 2 x 650 gives 1300
// and 2.5 x 180 gives 450.
SampleInvoiceItem previewItem(const char* name, const char* hsn, double quantity, const char* unit, double rate,
                              double taxPercent) {
  return {QString::fromUtf8(name), QString::fromLatin1(hsn), quantity, QString::fromLatin1(unit), rate, 0, taxPercent,
          std::round(quantity * rate * 100) / 100};
}

// The figures agree with each other and the cases quote them: 1750 less 10 is 1740, the tax of
// 642.36 makes 2382.36, and 1000 paid leaves 1382.36. If one is changed, the others and the texts
// in previewCases must follow.
SampleInvoiceData previewBill() {
  SampleInvoiceData d;
  d.businessName = "Asha General Stores";
  d.businessPhone = "9876543210";
  d.businessAddress = "12 MG Road, Patna";
  // Kept in small letters on purpose of the cases: the designs print the GSTIN as written, while
  // the PAN that Modern GST takes from it must come out in capitals.
  d.businessGstin = "10aabcu9603r1zm";
  d.invoiceNumber = "INV-7";
  d.invoiceDate = QDateTime(QDate(2025, 12, 20), QTime(10, 0));
  d.customerName = "Ravi Kumar";
  d.customerPhone = "9123456780";
  d.customerAddress = "Boring Road";
  d.items = {previewItem("Basmati Rice", "1006", 2, "bag", 650, 5), previewItem("Mustard Oil", "", 2.5, "kg", 180, 18)};
  d.subtotal = 1750;
  d.discount = 10;
  // A set figure, not the tax of the two lines, which would be 65 + 81 = 146. The CGST and SGST
  // rows are expected to show half of it, 321.18, so they must work from this field and not from
  // the items.
  d.taxAmount = 642.36;
  d.grandTotal = 2382.36;
  d.paidAmount = 1000;
  d.balanceDue = 1382.36;
  d.upiId = "asha@upi";
  d.termsAndConditions = "No returns.";
  // Thirty days after the invoice date. This keeps it apart from 3 and 4 January, 14 and 15 days
  // after the invoice, which the cases forbid on a real bill.
  d.dueDate = QDateTime(QDate(2026, 1, 19), QTime(10, 0));
  d.paymentTerms = "Net 30 Days";
  d.reference = "bill-42";
  d.bankName = "State Bank";
  d.accountHolderName = "Asha";
  d.accountNumber = "001122";
  d.ifscCode = "SBIN0001";
  d.notes = {"Deliver before noon", "Call on arrival"};
  d.paymentStatus = "partial";
  d.paymentMode = "upi";
  d.ownerName = "Asha Devi";
  return d;
}

// One painting of one design. Texts are compared as whole runs, so each must be written exactly as
// it is drawn, with its capitals and trailing spaces.
struct PreviewCase {
  const char* templateId;
  const char* variant;  // "bill", "demo", "no gstin", "seven items"
  bool compact;
  std::vector<const char*> present;
  std::vector<const char*> absent;
  std::vector<const char*> once;  // drawn exactly one time
};

// Starts from the full bill and changes it for the variant. A name without a branch gives the
// plain bill, which is how "bill" works, so a new variant needs its own branch here.
SampleInvoiceData dataFor(const char* variant) {
  const QString v = QString::fromLatin1(variant);
  if (v == "demo") return SampleInvoiceData::demo();
  SampleInvoiceData d = previewBill();
  if (v == "no gstin") {
    d.businessGstin.clear();
    // Without a discount some designs drop the row and others keep it at zero, and the cases of
    // this variant pin both. The totals stay as they were.
    d.discount = 0;
  }
  if (v == "seven items") {
    // Five more make seven items, with quantities of 2 + 2.5 + 5 = 9.5, the "7 Items / 9.50" of
    // the case. Modern GST then shows five rows and sums up the other two in one line.
    for (int i = 0; i < 5; ++i) d.items.push_back(previewItem("Salt", "2501", 1, "pcs", 20, 0));
  }
  if (v == "no bank") {
    // The account holder and the IFSC code stay, and the design must still print them beside its
    // notice that no bank account is given.
    d.bankName.reset();
    d.accountNumber.reset();
  }
  return d;
}

// Some texts need explaining. The bill has two items, so "3" is no row number but the 2.5 kg
// rounded up, in designs that print whole quantities; others print "2.50 kg". "81.00" is 18% of
// 450, and "531.00" is the two together. The demo is dated 1 January 2000, so 16/01/2000 and
// 15/01/2000 are due dates 15 and 14 days later.
const std::vector<PreviewCase>& previewCases() {
  static const std::vector<PreviewCase> cases = {
      {"clean_retail_invoice", "bill", false,
       {"Asha General Stores", "Prop: Asha Devi", "INVOICE", "INV-7", "BILL FROM", "BILL TO", "DUE DATE",
        "19/01/2026", "MODE", "UPI", "PARTIAL", "#", "Item Name", "Qty", "Unit Price", "Amount", "3", "₹450.00",
        "Amount in Words:", "₹2,382.36 Only", "Scan to Pay", "UPI ID: asha@upi", "Sub Total", "Discount", "- ₹10.00",
        "GRAND TOTAL", "Signature", "Authorized Signatory", "Thank you for your business!", "Generated by ZorviKavro"},
       {"HSN", "2.50 kg", "CGST (6%)", "STAMP", "TAX INVOICE", "19 Jan 2026", "Prop: Harvin Solak", "CASH", "PAID",
        "04/01/2026"}},
      // The demo alone keeps the template's sample facts.
      {"clean_retail_invoice", "demo", false,
       {"YOUR BUSINESS", "CUSTOMER", "01 Jan 2000", "16/01/2000", "UPI ID: ", "Prop: Harvin Solak", "CASH", "PAID"},
       {}},
      // Both total rows stay when nothing is discounted.
      {"clean_retail_invoice", "no gstin", true, {"Discount", "- ₹0.00"}, {}},
      {"corporate_letterhead", "no gstin", false, {"Discount", "- ₹0.00"}, {"GSTIN: 10ABCDE1234F1Z5", "GSTIN: "}},
      {"corporate_letterhead", "bill", false,
       {"GSTIN: 10aabcu9603r1zm", "TAX INVOICE", "No. INV-7", "SUPPLIER (BILL FROM)", "BUYER (BILL TO)",
        "INVOICE DATE", "19/01/2026", "PAYMENT MODE", "UPI", "PARTIAL", "HSN", "1006", "Rate", "AMOUNT IN WORDS",
        "₹2,382.36 Only", "CGST", "SGST", "₹321.18", "STAMP", "Authorized Signatory"},
       {"Scan to Pay", "UPI ID: asha@upi", "Signature", "Unit Price", "Prop: Harvin Solak", "GSTIN: 10ABCDE1234F1Z5",
        "BANK TRANSFER", "CGST (6%)"}},
      {"corporate_letterhead", "demo", true,
       {"GSTIN: 10ABCDE1234F1Z5", "16/01/2000", "BANK TRANSFER", "PAID", "CGST (6%)"}, {}},
      {"minimal_white_professional", "bill", false,
       {"INVOICE", "Phone: 9876543210", "No. INV-7", "DATE", "DUE DATE", "19/01/2026", "MODE", "STATUS", "UPI",
        "Phone: 9123456780", "Rate", "Amount in Words:", "₹2,382.36 Only", "Discount", "Total", "Authorized Signature",
        "Thank you for your business!"},
       {"GRAND TOTAL", "Scan to Pay", "UPI ID: asha@upi", "STAMP", "Signature", "Authorized Signatory",
        "Prop: Harvin Solak"}},
      {"minimal_white_professional", "no gstin", false, {"Sub Total", "Total"}, {"Discount"}},
      {"marketplace_order_invoice", "bill", false,
       {"TAX INVOICE", "B2B MARKETPLACE PARTNER", "ORDER ID", "N/A", "ORDER DATE", "20 Dec 2025",
        "SELLER (BILL FROM)", "BUYER (BILL TO)", "GSTIN: 10aabcu9603r1zm", "Item Details", "2 bag", "2.50 kg",
        "AMOUNT IN WORDS", "Two Thousand Three Hundred Eighty Two Rupees and Thirty Six Paise Only",
        "Scan to Pay / Verify Settlement", "UPI: asha@upi", "Discount", "CGST", "SGST", "GRAND TOTAL", "STAMP",
        "Authorized Signatory", "Generated by ZorviKavro", "Page 1 of 1"},
       {"MARKETPLACE ORDER", "DUE DATE", "04/01/2026", "3", "Thank you for your business!", "ORD-2026-99A",
        "EXPECTED DELIVERY", "05 Days", "DELIVERED", "GSTIN: 10ABCDE5678F2Z4",
        "Five Thousand Three Hundred Twenty Two Rupees Only", "CGST (9%)"}},
      {"marketplace_order_invoice", "no gstin", false, {"MARKETPLACE ORDER", "CGST"},
       {"TAX INVOICE", "Discount", "GSTIN: 10ABCDE5678F2Z4"}},
      {"marketplace_order_invoice", "demo", false,
       {"ORD-2026-99A", "05 Days", "DELIVERED", "GSTIN: 10ABCDE5678F2Z4",
        "Five Thousand Three Hundred Twenty Two Rupees Only", "CGST (9%)"},
       {}},
      {"premium_blue_orange", "bill", false,
       {"Asha General Stores", "ZorviKavro Premium billing", "TAX INVOICE", "INV-7", "BILL FROM",
        "GSTIN: 10aabcu9603r1zm", "INVOICE DATE", "DUE DATE", "19/01/2026", "PAYMENT MODE", "UPI", "PARTIAL",
        "HSN / SAC", "Unit Price", "3", "AMOUNT IN WORDS", "₹2,382.36 Only", "Scan to Pay", "UPI ID: asha@upi",
        "CGST", "₹321.18", "GRAND TOTAL", "STAMP", "Signature", "Authorized Signatory",
        "Thank you for your business!"},
       {"Prop: Harvin Solak", "2.50 kg", "GSTIN: 10ABCDE1234F1Z5", "CASH", "PAID", "CGST (6%)"}},
      {"premium_blue_orange", "demo", true, {"YOUR BUSINESS", "GSTIN: 10ABCDE1234F1Z5", "16/01/2000", "- ₹0.00"},
       {"Phone: "}},
      {"qr_payment_pro", "bill", false,
       {"FAST UPI PAYMENTS ENABLED", "TAX INVOICE", "INVOICE DATE", "PAYMENT DUE", "19/01/2026", "COLLECTION MODE",
        "UPI", "PARTIAL", "Item Name", "Rate", "Scan to Pay", "UPI: asha@upi",
        "Verify payment status before delivery/settlement.", "Sub Total", "Discount", "GRAND TOTAL", "Due Amount",
        "₹1,382.36", "Authorized Signatory"},
       {"AMOUNT IN WORDS", "CGST (6%)", "HSN", "HSN / SAC", "STAMP", "Signature", "1006", "GSTIN: 10ABCDE1234F1Z5"}},
      {"shop_stamp_classic", "bill", false,
       {"ASHA GENERAL STORES", "TAX INVOICE", "No. INV-7", "SELLER DETAILS", "BUYER DETAILS", "DATE OF ISSUE",
        "PAYMENT DUE", "19/01/2026", "PARTIAL", "HSN", "Rate", "AMOUNT IN WORDS", "₹2,382.36 Only", "CGST",
        "TOTAL PAYABLE", "SHOP SEAL", "Authorized Signatory"},
       {"Scan to Pay", "UPI: asha@upi", "UPI ID: asha@upi", "Signature", "GRAND TOTAL",
        "GSTIN: 10ABCDE1234F1Z5", "STAMP", "ESTD. 2018 | RETAILER & WHOLESALER", "DISPATCH MODE", "HAND DELIVERY"},
       // The header writes the name in capitals; only the seller block keeps it as written.
       {"Asha General Stores"}},
      {"wholesale_pro_invoice", "bill", false,
       {"Asha General Stores", "WHOLESALE DISTRIBUTION", "TAX INVOICE", "No. INV-7", "SUPPLIER DETAILS",
        "BUYER DETAILS", "GSTIN: 10aabcu9603r1zm", "DATE OF ISSUE", "PAYMENT DUE", "19/01/2026", "PARTIAL", "HSN",
        "Price", "AMOUNT IN WORDS", "Payment Details", "UPI: asha@upi", "CGST", "TOTAL PAYABLE", "STAMP",
        "Signature", "Authorized Signatory"},
       {"HAND DELIVERY", "Scan to Pay", "SHOP SEAL", "GRAND TOTAL", "GSTIN: 10ABCDE1234F1Z5", "DISPATCH MODE",
        "ROAD TRANSPORT"}},
      // Empty texts: the supplier keeps its sample GSTIN, the buyer shows its title and name only.
      {"wholesale_pro_invoice", "demo", true,
       {"SUPPLIER DETAILS", "BUYER DETAILS", "CUSTOMER", "GSTIN: 10ABCDE1234F1Z5", "UPI: ", "PAID", "ROAD TRANSPORT"},
       {"Phone: "}},
      // A real bill is headed by the shop, as its PDF is; the program's wordmark, e-mail and web
      // address belong to the demo, and a fact the shop has not given (its e-mail) leaves its line out.
      {"zorvi_blue_pro", "bill", false,
       {"Asha General Stores", "Billing made simple", "12 MG Road, Patna", "INVOICE", "INV-7", "Invoice Date", "20 Dec 2025", "Due Date", "19/01/2026",
        "Payment Terms", "Net 30 Days", "BILL TO", "Ravi Kumar", "GSTIN", "10aabcu9603r1zm", "HSN / SAC", "3",
        "AMOUNT IN WORDS", "₹2,382.36 Only", "Scan to Pay", "UPI ID: asha@upi", "G Pay", "Paytm", "Sub Total",
        "- ₹10.00", "Taxable Amount", "₹1,740.00", "CGST", "SGST", "GRAND TOTAL", "Signature",
        "For Asha General Stores", "Thank you for your business!"},
       {"Zorvi", "Kavro", "support@zorvikavro.com", "www.zorvikavro.com", "Due on Receipt", "03/01/2026",
        "+ 0 more items", "CGST (6%)"}},
      {"zorvi_blue_pro", "demo", true,
       {"Zorvi", "Kavro", "support@zorvikavro.com", "For YOUR BUSINESS", "15/01/2000", "Due on Receipt", "UPI ID: ",
        "₹0.00 Only", "CGST (6%)"},
       // The wordmark heads the card: the business name stands only in the signature box.
       {"YOUR BUSINESS"}},
      {"modern_gst_pro", "bill", false,
       {"TAX INVOICE", "ORIGINAL FOR RECIPIENT", "AS", "ASHA GENERAL STORES", "12 MG Road, Patna",
        "GSTIN: 10aabcu9603r1zm    PAN: AABCU9603R", "Invoice #", "INV-7", "Invoice Date", "20 Dec 2025",
        "Due Date", "19 Jan 2026", "Place of Supply", "Payment Terms", "Net 30 Days", "Reference", "bill-42",
        "Customer Details", "Shipping Address", "Phone: 9123456780", "Billing Address: Same as Customer Address",
        "HSN/SAC", "Rate / Item", "Taxable Value", "Tax Amount", "2.50 kg", "18%", "81.00", "531.00",
        "Total Items / Qty:  ", "2 Items / 4.50", "Subtotal", "Discount", "Taxable Amount", "Total GST", "Grand Total",
        "Amount Payable", "₹1,382.36", "Amount in Words:   ", "Bank Details", "Bank Name", ":  State Bank",
        "A/C Holder", ":  Asha", "A/C Number", ":  001122", "IFSC Code", ":  SBIN0001", "Pay using UPI",
        "asha@upi", "For", "Authorized Signature", "Notes", "Deliver before noon", "Terms & Conditions",
        "No returns.", "Thank you for your business!"},
       {"Call on arrival", "+ 0 more item(s)", "STAMP"}},
      {"modern_gst_pro", "seven items", false, {"+ 2 more item(s)", "7 Items / 9.50", "5"}, {"6", "7"}},
      {"modern_gst_pro", "demo", true,
       {"YB", "YOUR BUSINESS", "01 Jan 2000", "0 Items / 0", "Zero Rupees Only", ":  YOUR BUSINESS"},
       {"Discount", "Total GST", "Notes", "Terms & Conditions", "Billing Address: Same as Customer Address",
        "GSTIN: "}},
      {"royal_business_pro", "bill", false,
       {"ROYAL", "ASHA GENERAL STORES", "INVOICE", "Invoice No. : ", "INV-7", "Due Date : ", "19 Jan 2026",
        "Payment Terms : ", "Reference : ", "BILLED TO", "Ravi Kumar", "TOTAL ITEMS", "SUB TOTAL", "TOTAL TAX",
        "ITEM / DESCRIPTION", "HSN / SAC", "QTY", "UNIT PRICE", "DISCOUNT", "TAX %", "18%", "450.00", "BANK DETAILS",
        ": State Bank", "PAYMENT METHODS", "UPI / QR", "Bank Transfer", "Cheque", "Cash", "NOTES",
        "1. Deliver before noon", "2. Call on arrival", "Taxable Amount", "CGST", "SGST", "GRAND TOTAL",
        "Round Off", "₹0.00", "AMOUNT PAYABLE", "AMOUNT IN WORDS : ",
        "Two Thousand Three Hundred Eighty Two Rupees and Thirty Six Paise Only", "Authorized Signature", "For Asha General Stores", "Thank You!", "For Your Business", "SCAN TO PAY",
        "UPI ID: asha@upi"},
       {"No bank account provided", "3", "₹450.00", "GSTIN: 10aabcu9603r1zm", "Rupees Twenty Nine Thousand Only",
        "Tervil", "CGST (9%)"}},
      {"royal_business_pro", "no bank", false, {"No bank account provided", ": Asha", ": SBIN0001"}, {}},
      {"royal_business_pro", "demo", true,
       {"YOUR BUSINESS", "CUSTOMER", "01 Jan 2000", "0", "No bank account provided", "- ₹0.00",
        "Rupees Twenty Nine Thousand Only", "Tervil"},
       {"Due Date : ", "Payment Terms : ", "Reference : ", "1. "}},
  };
  return cases;
}

// Each face is one of the program's own fonts, whatever the machine has installed.
TEST(TemplatePreviews, EachFaceIsItsBundledFamily) {
  const struct {
    PreviewFace face;
    int weight;
    const char* family;
  } cases[] = {{PreviewFace::sans, QFont::Normal, "Roboto"},          {PreviewFace::sans, QFont::Bold, "Roboto"},
               {PreviewFace::serif, QFont::Normal, "Noto Serif"},     {PreviewFace::serif, QFont::Bold, "Noto Serif"},
               {PreviewFace::mono, QFont::Normal, "Noto Sans Mono"}, {PreviewFace::script, QFont::Normal, "Dancing Script"}};
  for (const auto& c : cases) {
    // QFont repeats the family that was asked for, while QFontInfo tells which font was really
    // matched, so a missing font that fell back to another shows up here.
    const QFontInfo info(previewFont(c.face, 14, c.weight));
    EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.family << ' ' << c.weight;
    EXPECT_EQ(info.bold(), c.weight >= QFont::Bold) << c.family;
  }
}

// Writes a template's preview page, at its catalogue size, to preview_<id>_<name>.png.
void savePreviewPage(const QString& id, const SampleInvoiceData& data, bool compact, const QString& name) {
  const QSize size = InvoiceTemplateRegistry::getById(id).previewSize(compact);
  QImage page(size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the page must be filled before anything is painted on
  // it.
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    TemplatePreviewFactory::buildPreview(id, data, compact)->paintPage(painter, QSizeF(size));
  }
  // The compact size adds a suffix, so the two sizes of one page do not overwrite each other.
  page.save(QStringLiteral("%1/preview_%2_%3%4.png")
                .arg(test::screenshotFolder(), id, name, compact ? QStringLiteral("_compact") : QString()));
}

// For review: Zorvi Blue Pro's preview of a real bill and of the demo, full size and compact.
TEST(TemplatePreviews, DISABLED_ZorviBlueProForReview) {
  // The DISABLED_ prefix makes GoogleTest skip this test unless disabled tests are asked for. It
  // writes image files and checks nothing, like the next one.
  test::ScopedTimeZone zone("Asia/Kolkata");
  for (const char* variant : {"bill", "demo"}) {
    for (const bool compact : {false, true})
      savePreviewPage(QStringLiteral("zorvi_blue_pro"), dataFor(variant), compact, QString::fromLatin1(variant));
  }
}

// For review: the designs that spell the total, for a rupee shop's bill and a dollar shop's.
TEST(TemplatePreviews, DISABLED_SpeltTotalsForReview) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  for (const char* currency : {"INR", "USD"}) {
    SampleInvoiceData data = previewBill();
    data.currencyCode = QString::fromLatin1(currency);
    for (const char* id : {"modern_gst_pro", "royal_business_pro", "marketplace_order_invoice", "zorvi_blue_pro",
                           "clean_retail_invoice", "premium_blue_orange"})
      savePreviewPage(QString::fromLatin1(id), data, false, QStringLiteral("words_%1").arg(QString::fromLatin1(currency)));
  }
}

// For review: a dollar shop's bill in two framed previews, in every look and size.
TEST(TemplatePreviews, DISABLED_DollarShopPreviewsForReview) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  SampleInvoiceData data = previewBill();
  data.currencyCode = QStringLiteral("USD");
  for (const char* id : {"modern_gst_pro", "royal_business_pro"}) {
    test::shootForReview(QStringLiteral("template_preview_usd_%1").arg(QString::fromLatin1(id)), [&] {
      return std::unique_ptr<QWidget>(std::make_unique<SampleInvoicePreview>(QString::fromLatin1(id), false, 1.0, true, data));
    });
  }
}

TEST(TemplatePreviews, EachTemplateDrawsWhatItsDesignHolds) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  for (const PreviewCase& c : previewCases()) {
    const QString id = QString::fromLatin1(c.templateId);
    SCOPED_TRACE(std::string(c.templateId) + " / " + c.variant + (c.compact ? " / compact" : ""));
    QSize size;
    const std::vector<DrawnText> texts = paintedTexts(id, dataFor(c.variant), c.compact, &size);
    for (const char* wanted : c.present) EXPECT_TRUE(drawn(texts, QString::fromUtf8(wanted))) << "missing: " << wanted;
    for (const char* unwanted : c.absent) EXPECT_FALSE(drawn(texts, QString::fromUtf8(unwanted))) << "drawn: " << unwanted;
    for (const char* single : c.once) {
      const QString wanted = QString::fromUtf8(single);
      EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == wanted; }), 1)
          << "not drawn once: " << single;
    }
    // Every block stays on the page: no text is pushed below it or off its sides.
    for (const DrawnText& t : texts) {
      // The starting point of each run is tested, not its width or height, with one unit of slack
      // on every side for rounding.
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-1, -1, 1, 1).contains(t.at))
          << t.text.toStdString() << " at " << t.at.x() << "," << t.at.y();
    }
  }
}

// The owner's own last bill, in every design: the demo's sample facts never stand on it, and its
// dates and terms are those its PDF prints, the default due days of the settings included.
TEST(TemplatePreviews, ARealBillShowsItsOwnFactsAndItsPdfsDates) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  Bill bill = test::invoiceBill();
  // With neither a due date nor terms on the bill, both must come from the settings. The default
  // of 10 days has to lead to 15 January 2025, as pinned below, so the test depends on a fixture
  // bill dated 5 January 2025.
  bill.dueDate.reset();
  bill.termsAndConditions.reset();
  InvoiceSettings settings;
  settings.defaultDueDays = 10;
  settings.termsAndConditions = QStringLiteral("Goods once sold are not taken back.");
  const BusinessProfile profile = test::invoiceBusiness();
  const SampleInvoiceData data = buildTemplatePreviewData(bill, profile, settings);
  const InvoicePdfRenderContext pdf = test::buildContext(bill, profile, settings);

  ASSERT_TRUE(data.dueDate && pdf.dueDate);
  // The PDF's date is turned to local time before its day is taken. In Kolkata the local day runs
  // ahead of the UTC day for some hours, and the two dates could otherwise disagree.
  EXPECT_EQ(data.dueDate->date(), pdf.dueDate->toLocal().date());
  EXPECT_EQ(data.dueDate->date(), QDate(2025, 1, 15));
  EXPECT_EQ(data.paymentTerms.value_or(QString()), ModernGstProPdfTemplate::paymentTerms(pdf.invoiceDate, pdf.dueDate));
  EXPECT_EQ(data.termsAndConditions, pdf.terms.value_or(QString()));
  // Without settings only the bill's own dates count: no due date is made up.
  EXPECT_FALSE(buildTemplatePreviewData(bill, profile).dueDate);

  // Sample facts from several designs. Some are ordinary words such as CASH and PAID, so the
  // fixture bill must not carry that mode or status itself.
  const char* const sample[] = {"GSTIN: 10ABCDE1234F1Z5", "GSTIN: 10ABCDE5678F2Z4", "Prop: Harvin Solak", "CASH",
                                "PAID", "BANK TRANSFER", "UPI / ONLINE", "ROAD TRANSPORT", "HAND DELIVERY",
                                "ESTD. 2018 | RETAILER & WHOLESALER", "ORD-2026-99A", "05 Days", "DELIVERED",
                                "Five Thousand Three Hundred Twenty Two Rupees Only",
                                "Rupees Twenty Nine Thousand Only", "Tervil", "CGST (6%)", "CGST (9%)", "Due on Receipt"};
  for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) {
    SCOPED_TRACE(t.id.toStdString());
    const std::vector<DrawnText> texts = paintedTexts(t.id, data, false);
    for (const char* unwanted : sample) EXPECT_FALSE(drawn(texts, QString::fromUtf8(unwanted))) << "drawn: " << unwanted;
    // Looks for the common start of both sample GSTINs anywhere in a run. A design may join the
    // number with other text, as Modern GST does with the PAN, and the exact match above would
    // miss it.
    for (const DrawnText& text : texts) EXPECT_FALSE(text.text.contains(QLatin1String("10ABCDE"))) << text.text.toStdString();
    // This design prints an order date but no due date. The others write the due date in one of
    // two forms.
    if (t.id != QLatin1String("marketplace_order_invoice")) {
      EXPECT_TRUE(drawn(texts, QStringLiteral("15/01/2025")) || drawn(texts, QStringLiteral("15 Jan 2025")));
    }
  }
}

// A preview spells the owner's total wherever the bill's own PDF in that template spells it, and
// nowhere it does not, whatever currency code the business carries.
TEST(TemplatePreviews, ThePreviewSpellsTheTotalWhereThePdfDoes) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const Bill bill = test::invoiceBill();
  const QString words = AmountInWords::convert(bill.recalculated().grandTotal);
  // The words may be split over several runs or lines, so the texts are joined and repeated spaces
  // reduced to one before the search.
  const auto spells = [&](const QStringList& texts) { return texts.join(QLatin1Char(' ')).simplified().contains(words); };
  int spellingPreviews = 0;
  // Besides plain codes, a padded lower-case one and an empty one are tried: the preview must
  // treat each of them as the PDF does.
  for (const char* code : {"INR", "USD", " usd ", "EUR", ""}) {
    SCOPED_TRACE(code);
    const auto [data, context] = shopBillIn(bill, code);
    for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) {
      SCOPED_TRACE(t.id.toStdString());
      const QStringList drawnTexts = paintedStrings(t.id, data, false);
      // Some designs write the total in figures in place of words; they are not asked.
      SampleInvoiceData rupees = data;
      // A rupee copy shows whether the design spells totals at all. Asking with the bill's own
      // currency would skip a preview that drops its words, instead of comparing it with the PDF.
      rupees.currencyCode = QStringLiteral("INR");
      if (!spells(paintedStrings(t.id, rupees, false))) continue;
      ++spellingPreviews;
      // Both sides are a plain yes or no, so two that leave the words out agree just as well as
      // two that spell them.
      EXPECT_EQ(spells(drawnTexts), spells(pdfStrings(t.id, context)));
    }
  }
  // Without this count the test would pass with nothing compared if no rupee preview spelt the
  // total.
  EXPECT_GT(spellingPreviews, 0) << "no design spells the total";
}

// A dollar shop's preview shows what its PDF prints: no amount-in-words block, caption and all,
// where the PDF has none, and the PDF's "$" where a rupee shop's shows "₹".
TEST(TemplatePreviews, APreviewShowsThePdfsWordsBlockAndCurrencySign) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const Bill bill = test::invoiceBill();
  // Designs write the caption in capitals or in mixed case, so case is ignored. Joining the texts
  // finds it even when it is spread over several runs.
  const auto hasCaption = [](const QStringList& texts) {
    return texts.join(QLatin1Char(' ')).contains(QLatin1String("amount in words"), Qt::CaseInsensitive);
  };
  const auto hasSign = [](const QStringList& texts, const QString& sign) { return texts.join(QLatin1Char(' ')).contains(sign); };
  for (const char* code : {"USD", "INR"}) {
    SCOPED_TRACE(code);
    const bool dollars = QLatin1String(code) == QLatin1String("USD");
    const auto [data, context] = shopBillIn(bill, code);
    for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) {
      SCOPED_TRACE(t.id.toStdString());
      for (const bool compact : {false, true}) {
        const QStringList drawnTexts = paintedStrings(t.id, data, compact);
        // This works in both directions: a dollar bill must show the sign somewhere and a rupee
        // bill nowhere. On failure the joined texts show what was drawn.
        EXPECT_EQ(hasSign(drawnTexts, QStringLiteral("$")), dollars) << drawnTexts.join(QLatin1Char('|')).toStdString();
        if (dollars) {
          EXPECT_FALSE(hasSign(drawnTexts, QStringLiteral("₹"))) << drawnTexts.join(QLatin1Char('|')).toStdString();
          EXPECT_FALSE(hasCaption(drawnTexts)) << drawnTexts.join(QLatin1Char('|')).toStdString();
        }
      }
      if (!dollars) continue;
      const QStringList pdfTexts = pdfStrings(t.id, context);
      EXPECT_TRUE(hasSign(pdfTexts, QStringLiteral("$")));
      EXPECT_FALSE(hasSign(pdfTexts, QStringLiteral("₹")));
      EXPECT_FALSE(hasCaption(pdfTexts));
    }
  }
}

TEST(TemplatePreviews, CompactAndFullDrawTheSameBlocks) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const SampleInvoiceData bill = previewBill();
  for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) {
    SCOPED_TRACE(t.id.toStdString());
    QSize size;
    const std::vector<DrawnText> full = paintedTexts(t.id, bill, false);
    const std::vector<DrawnText> compact = paintedTexts(t.id, bill, true, &size);
    // Two nearly empty pages would also agree with each other, so the full page must first prove
    // to hold a fair number of texts.
    EXPECT_GT(full.size(), 40u);
    // Texts may be cut shorter, but the same blocks are there in the same number of runs.
    EXPECT_NEAR(static_cast<double>(compact.size()), static_cast<double>(full.size()), 2.0);
    for (const DrawnText& text : compact) {
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-1, -1, 1, 1).contains(text.at)) << text.text.toStdString();
    }
  }
}

TEST(TemplatePreviews, ModernGstRules) {
  // The PAN is the ten characters after the first two of a 15-character GSTIN, with outer spaces
  // cut and letters raised to capitals. The next line has 14 characters and yields nothing.
  EXPECT_EQ(ModernGstProPreview::panFromGstin(" 10aabcu9603r1zm "), "AABCU9603R");
  EXPECT_EQ(ModernGstProPreview::panFromGstin("10AABCU9603R1Z"), "");
  EXPECT_EQ(ModernGstProPreview::initials("A"), "A");
  // One word gives its first two letters. Several give the first letters of the first and the
  // last, so Asha General Stores becomes AS.
  EXPECT_EQ(ModernGstProPreview::initials("Zorvi"), "ZO");
  EXPECT_EQ(ModernGstProPreview::initials("  Asha   General  Stores "), "AS");
  EXPECT_EQ(ModernGstProPreview::initials("   "), "");
  // The symbol goes but the minus stays, although money puts the symbol in front of the sign, as
  // in ₹-50.00.
  EXPECT_EQ(ModernGstProPreview::withoutSymbol(SampleInvoiceData::money(-50)), "-50.00");
  EXPECT_EQ(ModernGstProPreview::withoutSymbol(SampleInvoiceData::money(1180)), "1,180.00");
  SampleInvoiceData d;
  // Three rates are tried: a whole one, zero and one with decimals. For the Pen, 18% of 1000 is
  // 180, so its total is 1,180.00.
  d.items = {{"Pen", "", 1, "pcs", 1000, 0, 18, 1000}, {"Pad", "", 1, "pcs", 100, 0, 0, 100},
             {"Ink", "", 1, "pcs", 100, 0, 12.5, 100}};
  const std::vector<QStringList> rows = ModernGstProPreview::itemCells(d);
  ASSERT_EQ(rows.size(), 3u);
  // The tax cell holds the rate above the amount, except at a zero rate, where the amount stands
  // alone. A whole rate is written without decimals, and 12.5 as 12.50%.
  EXPECT_EQ(rows[0][6], "18%\n180.00");
  EXPECT_EQ(rows[0][7], "1,180.00");
  EXPECT_EQ(rows[1][6], "0.00");
  EXPECT_EQ(rows[2][6], "12.50%\n12.50");
}

TEST(TemplatePreviews, ZorviTableFitsItsRowsToTheHeight) {
  struct Case {
    double height;
    int items;
    int shown;
    bool overflow;
    double rowHeight;
  };
  // At 47 a row, a height of 300 holds six rows, as 300 / 47 is about 6.4. Three items and the
  // header need four of them. Eight items do not fit, so the overflow line takes one row and four
  // items remain.
  const Case cases[] = {
      {300, 8, 4, true, 47},  // header, four items and "+ 4 more items"
      {300, 3, 3, false, 47},
      {40, 5, 0, false, 40},  // less than one row: the header alone, as high as the table
      {300, 0, 0, false, 47},
      {120, 8, 0, true, 47},  // two rows fit: the header and the overflow row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const ZorviBlueProPreview::TableFit fit = ZorviBlueProPreview::fitRows(c.height, 47, c.items);
    EXPECT_EQ(fit.itemRows, c.shown);
    EXPECT_EQ(fit.overflow, c.overflow);
    // Rows are not stretched to fill the table: the height differs from 47 only in the case too
    // low for one row.
    EXPECT_DOUBLE_EQ(fit.rowHeight, c.rowHeight);
  }
  // An infinite height means no limit. It cannot be converted to a whole number of rows, so it
  // needs handling apart from the finite heights.
  const ZorviBlueProPreview::TableFit unbounded = ZorviBlueProPreview::fitRows(INFINITY, 47, 8);
  EXPECT_EQ(unbounded.itemRows, 8);
  EXPECT_FALSE(unbounded.overflow);
}

TEST(TemplatePreviews, TheFrameKeepsTheBaseHeightInAVerticalScrollBox) {
  QScrollArea scroll;
  scroll.setWidgetResizable(true);
  scroll.setFrameShape(QFrame::NoFrame);
  // The bar is shown from the start and its width is added in the resize below. With no frame
  // around the viewport either, the preview is left exactly 484 wide.
  scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* preview = new SampleInvoicePreview(QStringLiteral("clean_retail_invoice"), false, 1.0, true, std::nullopt);
  // Less than the 1080 expected below, so that height must come from the preview itself and not
  // from this minimum.
  preview->setMinimumHeight(560);
  scroll.setWidget(preview);
  scroll.resize(484 + scroll.verticalScrollBar()->sizeHint().width(), 600);
  scroll.show();
  // Layout happens while events are processed, so the height is waited for. It must reach the full
  // 1080 although the scroll area is 600 high.
  ASSERT_TRUE(test::waitUntil([&] { return preview->height() == 1080; }));
  EXPECT_EQ(preview->width(), 484);
  // The widget is 1080 high, but the page in it is still scaled by its width: 1080 x 484 / 820 is
  // about 637.5.
  const QRectF page = SampleInvoicePreview::pageRect(QSizeF(preview->size()), QSizeF(820, 1080));
  EXPECT_NEAR(page.height(), 637.5, 0.5);
  // Outside a scroll box the frame takes the box it is given.
  QWidget box;
  // The parent given here is a plain widget, which also deletes the preview, so the 200 set below
  // has to stand.
  auto* fitted = new SampleInvoicePreview(QStringLiteral("clean_retail_invoice"), false, 1.0, true, std::nullopt, &box);
  fitted->setGeometry(0, 0, 300, 200);
  box.show();
  EXPECT_EQ(fitted->height(), 200);
}

}  // namespace
}  // namespace zk
