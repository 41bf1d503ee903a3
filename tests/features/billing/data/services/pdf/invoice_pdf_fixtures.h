// A GST bill of a shop in Indore with its business, settings and pictures, for the invoice PDF tests.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <map>

#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"
#include "platform/backend/auth/task_runner.h"

namespace zk::test {

// The product id is the prefix p- and the first four characters of the name, so "Basmati Rice 5
// kg" becomes p-Basm and names that start alike share an id. The discount is an amount taken off
// the whole line, not a percentage. An empty hsn leaves the optional code unset.
inline BillItem billLine(const QString& name, std::int64_t quantity, double price, double taxPercent,
                         double discount = 0, const QString& hsn = QString(), const QString& unit = QStringLiteral("pcs")) {
  BillItem item;
  item.productId = QStringLiteral("p-") + name.left(4);
  item.productName = name;
  item.quantity = quantity;
  item.sellingPrice = price;
  item.taxPercent = taxPercent;
  item.discount = discount;
  if (!hsn.isEmpty()) item.hsnCode = hsn;
  item.unit = unit;
  return item;
}

// Two tax rates over three lines: 5% on 900 and 240, 18% on 540 less 20. Tests elsewhere count on
// the exact invoice number and on the bill fitting one page.
inline Bill invoiceBill() {
  Bill bill;
  bill.billId = QStringLiteral("bill7f3a9c2e1d40aa");
  bill.businessId = QStringLiteral("biz-1");
  bill.invoiceNumber = QStringLiteral("ZK-2025-000123");
  bill.billType = QStringLiteral("gst");
  bill.customerName = QStringLiteral("Green Valley Stores");
  bill.customerPhone = QStringLiteral("9876543210");
  bill.customerAddress = QStringLiteral("14 MG Road, Indore");
  bill.customerGstin = QStringLiteral("23ABCDE1234F1Z5");
  bill.items = {billLine(QStringLiteral("Basmati Rice 5 kg"), 2, 450, 5, 0, QStringLiteral("1006"), QStringLiteral("bag")),
                billLine(QStringLiteral("Sunflower Oil 1 L"), 3, 180, 18, 20, QStringLiteral("1512")),
                billLine(QStringLiteral("Tea Powder 500 g"), 1, 240, 5, 0, QStringLiteral("0902"), QStringLiteral("pkt"))};
  BillExtraCharge delivery;
  delivery.label = QStringLiteral("Delivery");
  delivery.amount = 40;
  bill.extraCharges = {delivery};
  bill.paidAmount = 500;
  bill.paymentMode = QStringLiteral("upi");
  bill.status = QStringLiteral("finalized");
  bill.createdBy = QStringLiteral("u1");
  // 06:30 UTC is noon in India, so the date reads 5 January in both zones.
  bill.createdAt = DateTime::utc(2025, 1, 5, 6, 30);
  bill.updatedAt = bill.createdAt;
  bill.invoiceDate = bill.createdAt;
  bill.dueDate = DateTime::utc(2025, 1, 20, 6, 30);
  bill.notes = QStringLiteral("Deliver before noon");
  // The totals are derived from the fields above, so this comes last; a test that changes the
  // items afterwards has to call it again.
  return bill.recalculated();
}

// The business id matches the bill's, and both GSTINs start with 23, the code of Madhya Pradesh,
// which makes this a sale within one state.
inline BusinessProfile invoiceBusiness() {
  BusinessProfile p;
  p.businessId = QStringLiteral("biz-1");
  p.businessName = QStringLiteral("Shree Ganesh Traders");
  p.ownerName = QStringLiteral("Ramesh Kumar");
  p.phone = QStringLiteral("9123456780");
  p.email = QStringLiteral("accounts@shreeganesh.in");
  p.gstNumber = QStringLiteral("23AAACS1234K1Z2");
  p.address = QStringLiteral("22 Sarafa Bazaar");
  p.city = QStringLiteral("Indore");
  p.state = QStringLiteral("Madhya Pradesh");
  p.pincode = QStringLiteral("452002");
  p.upiId = QStringLiteral("shreeganesh@okaxis");
  p.bankName = QStringLiteral("State Bank of India");
  p.accountNumber = QStringLiteral("30012345678");
  p.ifscCode = QStringLiteral("SBIN0001234");
  return p;
}

// The buffer writes straight into out, which is declared first and so outlives it. A null image
// writes nothing and gives an empty array.
inline QByteArray pngOf(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return out;
}

// A round coloured mark with a letter, standing in for a shop's picture.
inline QByteArray samplePicture(const QColor& colour, int w = 200, int h = 200) {
  QImage image(w, h, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the corners outside the ellipse need clearing first.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(4, 4, w - 8, h - 8));
  // The painter has to let go of the image before it is encoded.
  p.end();
  return pngOf(image);
}

// Pictures served from memory by link; any other link gives none.
class FakeAssetsLoader : public PdfAssetsLoader {
 public:
  std::map<QString, QByteArray> pictures;
  // Mutable because the loading method is const. Requests are kept in order, with an absent link
  // recorded as an empty string.
  mutable QStringList asked;
  QCoro::Task<std::optional<QByteArray>> loadNetworkImage(std::optional<QString> url) const override {
    asked << url.value_or(QString());
    const auto it = pictures.find(url.value_or(QString()));
    if (it == pictures.end()) co_return std::nullopt;
    co_return it->second;
  }
};

// Without a loader, an empty fake is used and no link yields a picture. The builder is local,
// which works because runTask returns only with the finished context.
inline InvoicePdfRenderContext buildContext(const Bill& bill, const BusinessProfile& profile,
                                            const InvoiceSettings& settings,
                                            std::shared_ptr<const PdfAssetsLoader> loader = nullptr,
                                            std::optional<ThermalPdfSettings> thermal = std::nullopt) {
  if (!loader) loader = std::make_shared<FakeAssetsLoader>();
  const InvoicePdfContextBuilder builder(loader);
  return runTask(builder.build(bill, profile, settings, thermal));
}

}  // namespace zk::test
