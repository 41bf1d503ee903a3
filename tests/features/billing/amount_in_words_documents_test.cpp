// Every document that spells a total beside its figure names the same amount,
// to the paisa, each in its own form: the invoice PDFs of every template, the
// printed receipt, the order invoice and the bill screen's receipt card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "features/billing/data/services/pdf/pdf_template_factory.h"
#include "features/billing/presentation/widgets/bill_receipt_card.h"
#include "features/orders/data/services/order_invoice_pdf_service.h"
#include "features/printing/data/services/thermal_receipt_generator.h"
#include "features/printing/escpos_decoder.h"
#include "features/billing/data/services/pdf/invoice_pdf_fixtures.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "shared/models/invoice_template_ids.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

const QString kPlain = QStringLiteral("Nine Hundred Forty Five Rupees and Sixty Paise Only");
const QString kBracketed = QLatin1Char('(') + kPlain + QLatin1Char(')');

// A plain bill whose grand total is ₹945.60.
Bill billOf94560() {
  Bill bill = test::invoiceBill();
  bill.billType = QStringLiteral("non_gst");
  bill.extraCharges.clear();
  bill.items = {test::billLine(QStringLiteral("Steel Almirah"), 1, 945.60, 0)};
  bill.paidAmount = 0;
  return bill.recalculated();
}

// Every page's text with its runs of white space made one, so words a line
// break splits still read as one text.
QString flatText(const QByteArray& pdf) {
  QString all;
  for (int p = 1; p <= test::pdfPageCount(pdf); ++p) all += test::pdfText(pdf, p) + QLatin1Char(' ');
  return all.simplified();
}

TEST(AmountInWordsDocumentsTest, EveryDocumentNamesTheSameAmountInItsOwnForm) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const Bill bill = billOf94560();
  ASSERT_DOUBLE_EQ(bill.grandTotal, 945.60);

  // The invoice PDFs: the receipt roll in brackets, every A4 page without.
  const InvoicePdfRenderContext context = test::buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  for (const QString& id : InvoiceTemplateIds::all()) {
    SCOPED_TRACE(id.toStdString());
    const QByteArray pdf = test::runTask(PdfTemplateFactory::getRenderer(id).renderWithContext(context));
    const QString text = flatText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("945.60")));
    EXPECT_TRUE(text.contains(id == InvoiceTemplateIds::thermal58mm ? kBracketed : kPlain)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Forty Six")));
  }

  // The printed receipt, on lines broken between words.
  VirtualClock clock;
  ThermalReceiptGenerator generator(nullptr, &clock);
  ThermalReceiptPrintSettings settings;
  settings.showQrCode = false;
  auto printing = probe(generator.buildInvoiceReceipt(bill, test::invoiceBusiness(), settings));
  clock.advance(0ms);
  EXPECT_TRUE(test::decodedTexts(printing.value()).join(QLatin1Char(' ')).contains(kBracketed));

  // The order invoice.
  Order order;
  order.orderId = QStringLiteral("ord-1");
  OrderItem almirah;
  almirah.productName = QStringLiteral("Steel Almirah");
  almirah.quantity = 1;
  almirah.sellingPrice = almirah.subtotal = 945.60;
  order.items = {almirah};
  order.subtotal = order.grandTotal = order.totalAmount = 945.60;
  const QString orderText = flatText(OrderInvoicePdfService::renderPdf(order));
  EXPECT_TRUE(orderText.contains(kPlain)) << orderText.toStdString();

  // The bill screen's receipt card: the invoice's words, in English in either
  // language, as the printed invoice reads.
  BillReceiptData data;
  data.bill = bill;
  data.profile = test::invoiceBusiness();
  BillReceiptCard card(data, {}, nullptr);
  auto* words = card.findChild<QLabel*>(QStringLiteral("receiptAmountWords"));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->text(), kBracketed);
}

}  // namespace
}  // namespace zk
