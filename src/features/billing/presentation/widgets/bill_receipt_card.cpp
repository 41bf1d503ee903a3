/*
 * Turns one bill into a receipt widget in light colours and, on request, into a PNG of that
 * widget. BillReceiptData::fromProviders gathers the bill, profile, settings and products into a
 * snapshot. The card's constructor keeps that snapshot and builds the sections from top to bottom,
 * so a card does not follow later changes and new data needs a new card. The functions in
 * bill_receipt work out the texts and amounts that need a fallback or a calculation, and the build
 * methods place them in labels. Building also fills two pointers used afterwards: the QR view,
 * which stays null when there is no payment link, and the HSN heading, which is shown or hidden on
 * every resize.
 */
#include "features/billing/presentation/widgets/bill_receipt_card.h"

#include <QBuffer>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/constants/payment_modes.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/amount_in_words.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/gst_halves.h"
#include "shared/models/money_rounding.h"
#include "core/widgets/fitted_text_label.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_metadata_parser.h"
#include "features/billing/data/services/upi_qr_service.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "platform/state/provider_container.h"
#include "platform/pdf/pdf_image.h"
#include "platform/value/json.h"

namespace zk {

namespace {

const QColor kReceiptBlue("#0D47A1");
const QColor kReceiptRed("#D32F2F");
// Stands in for the owner's name when no profile is loaded, both in the sales person row and in
// the signature.
const QString kSampleSalesPerson = QStringLiteral("Store Manager");
// Compared with the width inside the card's margins, not with the width of the card itself; see
// updateHsnColumns.
constexpr int kHsnMinWidth = 430;
constexpr int kSmallestSignaturePixels = 11;
// One day of 24 hours in microseconds: 24 × 3600 × 1,000,000. It is 64-bit because even one day is
// far beyond the range of a 32-bit integer.
constexpr std::int64_t kReceiptDayMicros = 86'400'000'000LL;
constexpr char16_t kQrIcon = 0xef6b;
constexpr char16_t kStoreIcon = 0xea12;
constexpr char16_t kInventoryIcon = 0xe179;
constexpr char16_t kPhoneIcon = 0xe0cd;

QString receiptPattern(const BillReceiptData& data) {
  return data.settings ? data.settings->invoiceDateFormat : QStringLiteral("dd MMM yyyy");
}

QLabel* receiptText(const QString& text, int size, int weight, const QColor& color, QWidget* parent) {
  return makeBillLabel(text, size, weight, color, parent);
}

// A line of dashes across the width, spread evenly from edge to edge.
class ReceiptDottedLine : public QWidget {
 public:
  // The sum of dash and gap is a divisor when painting, so it must be above zero; the card uses 4
  // and 3, and 2 and 2.
  ReceiptDottedLine(int dash, int gap, QWidget* parent) : QWidget(parent), dash_(dash), gap_(gap) {
    setFixedHeight(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The gap only decides how many dashes fit; the real spacing is then stretched so that the
    // last dash ends at the right edge. At width 400 with dash 4 and gap 3, count is 400 / 7 = 57
    // and step is 396 / 56, about 7.07, so the last dash starts at 396. A widget narrower than one
    // dash and gap paints nothing.
    const int count = width() / (dash_ + gap_);
    if (count <= 0) return;
    // A single dash has no neighbour to be spaced from, and count - 1 would be a division by zero,
    // so it gets step 0 and sits at the left edge.
    const double step = count > 1 ? double(width() - dash_) / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i) p.fillRect(QRectF(i * step, 0, dash_, 1), QColor("#EEF2F6"));
  }

 private:
  int dash_;
  int gap_;
};

// Returns the row as a widget of its own rather than a bare layout, so that a caller can give it
// an object name, as the paid and balance rows do. The label takes all spare width, which pushes
// the value to the right edge.
QWidget* receiptCalcRow(const QString& label, const QString& value, const QColor& valueColor, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(receiptText(label, 13, 400, QColor("#64748B"), row), 1);
  auto* v = receiptText(value, 13, 600, valueColor, row);
  v->setAlignment(Qt::AlignRight);
  layout->addWidget(v);
  return row;
}

}  // namespace

// ---- texts --------------------------------------------------------------------

namespace bill_receipt {

QString displayNumber(const Bill& bill) { return QStringLiteral("#") + billDisplayNumber(bill); }

// The invoice date stored on the bill wins, then the one kept in the notes, then the moment the
// bill was created.
QString dateText(const BillReceiptData& data) {
  const BillingUiMetadata meta = BillingUiMetadata::fromNotes(data.bill.notes);
  const DateTime date = data.bill.invoiceDate.value_or(meta.invoiceDate.value_or(data.bill.createdAt));
  return PdfInvoiceFormatters::formatDate(date, receiptPattern(data));
}

// Uses the creation time in the local zone whichever date dateText picks, so the date and the time
// on a receipt can come from different fields.
QString timeText(const Bill& bill) {
  return DateTimeUtils::formatTime(bill.createdAt.toLocal().toQDateTime());
}

QString dueText(const BillReceiptData& data) {
  const BillingUiMetadata meta = BillingUiMetadata::fromNotes(data.bill.notes);
  DateTime due;
  if (data.bill.dueDate) {
    due = *data.bill.dueDate;
  } else if (meta.dueDate) {
    due = *meta.dueDate;
  } else {
    const int days = data.settings ? data.settings->defaultDueDays : 6;
    // Adds whole 24-hour days to the creation moment and keeps its time of day in the sum: 6 days
    // are 6 × 86,400,000,000 = 518,400,000,000 microseconds.
    due = data.bill.createdAt.addMicroseconds(std::int64_t(days) * kReceiptDayMicros);
  }
  return PdfInvoiceFormatters::formatDate(due, receiptPattern(data));
}

// Both the small QR in the totals and the large one in the dialog take their link from here, so
// they carry the same payment. Without a profile there is nobody to pay, hence no link even when
// showQr is true.
std::optional<QString> qrData(const BillReceiptData& data) {
  if (!data.showQr || !data.profile) return std::nullopt;
  return paymentLinkForBill(data.bill, *data.profile);
}

QString halfRateText(const Bill& bill) {
  // This is the effective rate over the whole bill, not the rate of one item. Tax of 180 on 1000
  // gives 18, so each half is 9. With 1000 taxed at 5% and 1000 at 18%, it is 230 / 2000 = 11.5%,
  // so each half reads 5.75. A taxable amount of zero or less gives 0 instead of a division by
  // zero.
  const double rate = bill.taxableAmount > 0 ? bill.totalTax / bill.taxableAmount * 100 : 0.0;
  return json::formatDouble(rate / 2);
}

ChargesAndRoundOff chargesAndRoundOff(const Bill& bill) {
  ChargesAndRoundOff out;
  double sum = 0;
  // Having any stored charge settles the source. Entries that yield no line are skipped, and if
  // all of them are skipped the charges are 0 and the notes are still not consulted.
  if (!bill.extraCharges.empty()) {
    for (int i = 0; i < static_cast<int>(bill.extraCharges.size()); ++i) {
      if (auto line = InvoicePdfChargeLine::fromBillExtraCharge(bill.extraCharges[static_cast<size_t>(i)], i)) {
        sum += line->amount;
      }
    }
    out.charges = roundMoney(sum);
    out.roundOff = bill.roundOff;
    return out;
  }
  for (const InvoicePdfChargeLine& line : InvoicePdfMetadataParser::parse(bill.notes).charges) sum += line.amount;
  out.charges = roundMoney(sum);
  // On this path the stored round-off also contains the notes' charges, so they are taken out to
  // avoid showing them twice. With a stored value of 50.40 and a notes charge of 50, the result is
  // charges 50 and round-off 0.40. Without charges in the notes, the stored round-off is just
  // rounded.
  out.roundOff = roundMoney(bill.roundOff - out.charges);
  return out;
}

}  // namespace bill_receipt

// ---- QR -----------------------------------------------------------------------

BillQrView::BillQrView(QString data, int side, QWidget* parent) : QWidget(parent), data_(std::move(data)) {
  setFixedSize(side, side);
}

void BillQrView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The text is encoded again on every paint, so nothing is cached that could go stale. A text
  // that cannot be encoded falls back to an icon at two thirds of the width.
  const std::optional<pdf::QrMatrix> matrix = pdf::encodeQr(data_, pdf::QrLevel::low);
  if (!matrix || matrix->size == 0) {
    paintMaterialIcon(p, QRectF(rect()), kQrIcon, QColor("#334155"), width() * 2 / 3);
    return;
  }
  // A quiet zone of two modules keeps the code readable by scanners.
  const int quiet = 2;
  // The quiet zone counts on both sides, so a matrix of 29 modules in a 76-pixel view gives 76 /
  // (29 + 4), about 2.3 pixels per module. Using the width alone is enough because the constructor
  // fixes the view to a square.
  const double module = double(width()) / (matrix->size + 2 * quiet);
  // The white goes down first and over the whole widget, because only dark modules are drawn after
  // it; the light modules and the quiet zone are simply this fill left showing.
  p.fillRect(rect(), Qt::white);
  for (int y = 0; y < matrix->size; ++y) {
    for (int x = 0; x < matrix->size; ++x) {
      if (matrix->dark(x, y)) {
        // Modules usually start at fractions of a pixel, so each square is drawn slightly larger
        // to keep hairline gaps from appearing between dark neighbours.
        p.fillRect(QRectF((x + quiet) * module, (y + quiet) * module, module + 0.02, module + 0.02), Qt::black);
      }
    }
  }
}

void BillQrView::mouseReleaseEvent(QMouseEvent* e) {
  // Emitted whether or not the view is meant to be tappable; a tap has an effect only where
  // something is connected, which the card does for its own small QR when qrTappable is set.
  if (e->button() == Qt::LeftButton) Q_EMIT tapped();
  QWidget::mouseReleaseEvent(e);
}

// ---- card ---------------------------------------------------------------------

BillReceiptCard::BillReceiptCard(BillReceiptData data, BillReceiptOptions options,
                                 std::shared_ptr<NetworkImageCache> images, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), options_(options), images_(std::move(images)) {
  // The style sheet below selects by this name, so renaming the card removes its white background,
  // border and rounded corners.
  setObjectName(QStringLiteral("billReceiptCard"));
  // A subclass of QWidget does not paint a style sheet background by itself; without this
  // attribute the card would have no white sheet or border.
  setAttribute(Qt::WA_StyledBackground, true);
  // The receipt reads as a printed invoice in either theme, and "Share as Image" captures it so:
  // its rows stay clear of a page background set above it, and its images' placeholders keep the
  // light theme's colours.
  setStyleSheet(QStringLiteral("QWidget#billReceiptCard { background:white; border:1px solid #E2E8F0;"
                               " border-radius:12px; }"
                               " QWidget#billReceiptCard QWidget { background:transparent; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  column->addWidget(buildHeader());
  column->addWidget(new ReceiptDottedLine(4, 3, this));
  column->addWidget(buildCustomer());
  column->addWidget(new ReceiptDottedLine(4, 3, this));
  column->addWidget(buildItemsHeader());
  // Rows are numbered from 1, and the number is both printed and made part of the row's object
  // name, such as receiptItem_1.
  int number = 1;
  for (const BillItem& item : data_.bill.items) column->addWidget(buildItemRow(number++, item));
  column->addWidget(new ReceiptDottedLine(4, 3, this));
  column->addWidget(buildTotals());
  column->addWidget(buildFooter());
  const QPalette light = AppTheme::buildPalette(AppColorScheme::forBrightness(AppBrightness::light));
  // Must come after all sections are built, since it reaches only images that already exist: the
  // logo, the item thumbnails and the signature.
  for (StoredImage* image : findChildren<StoredImage*>())
    image->setPlaceholderColors(light.color(QPalette::AlternateBase), light.color(QPalette::PlaceholderText));
}

QWidget* BillReceiptCard::buildHeader() {
  const QColor text("#0F172A");
  const QColor muted("#64748B");
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // With no profile or a blank logo address the source is an empty string, and the store icon is
  // the placeholder for the picture.
  auto* logo = new StoredImage(images_, kStoreIcon, box);
  logo->setObjectName(QStringLiteral("receiptLogo"));
  logo->setFixedSize(64, 64);
  logo->setCornerRadius(10);
  logo->setSource(data_.profile ? data_.profile->logoUrl.value_or(QString()).trimmed() : QString());
  row->addWidget(logo, 0, Qt::AlignTop);

  auto* business = new QVBoxLayout;
  business->setSpacing(3);
  const std::optional<BusinessProfile>& p = data_.profile;
  auto* name = receiptText(p ? p->businessName : uiText("Your Store"), 16, 800, text, box);
  name->setObjectName(QStringLiteral("receiptBusinessName"));
  name->setWordWrap(true);
  business->addWidget(name);
  auto* address = receiptText(p ? p->address + QStringLiteral(", ") + p->city + QLatin1Char('\n') + p->state +
                                      QStringLiteral(" - ") + p->pincode
                                : uiText("Address not available"),
                              12, 400, muted, box);
  address->setWordWrap(true);
  business->addWidget(address);
  auto* phoneRow = new QHBoxLayout;
  phoneRow->setSpacing(4);
  phoneRow->addWidget(makeBillIcon(kPhoneIcon, 13, muted, box));
  phoneRow->addWidget(receiptText(p ? p->phone : uiText("Phone not available"), 12, 400, muted, box));
  phoneRow->addStretch(1);
  business->addLayout(phoneRow);
  if (p && p->gstNumber && !p->gstNumber->isEmpty()) {
    business->addWidget(receiptText(uiText("GSTIN: ") + *p->gstNumber, 12, 600, text, box));
  }
  business->addStretch(1);
  row->addLayout(business, 3);

  auto* invoice = new QVBoxLayout;
  invoice->setSpacing(3);
  auto* heading = receiptText(uiText("INVOICE"), 18, 900, kReceiptBlue, box);
  heading->setAlignment(Qt::AlignRight);
  invoice->addWidget(heading);
  QString number = bill_receipt::displayNumber(data_.bill);
  // A number made only of spaces counts as missing. A bill that has a number keeps it under either
  // option.
  if (options_.shortDraftNumber && data_.bill.invoiceNumber.value_or(QString()).trimmed().isEmpty()) {
    number = QStringLiteral("#DRAFT");
  }
  auto* numberLabel = receiptText(number, 13, 700, text, box);
  numberLabel->setObjectName(QStringLiteral("receiptNumber"));
  numberLabel->setAlignment(Qt::AlignRight);
  invoice->addWidget(numberLabel);
  for (const QString& line : {uiText("Date: ") + bill_receipt::dateText(data_),
                              uiText("Time: ") + bill_receipt::timeText(data_.bill)}) {
    auto* l = receiptText(line, 12, 400, muted, box);
    l->setAlignment(Qt::AlignRight);
    invoice->addWidget(l);
  }
  invoice->addStretch(1);
  row->addLayout(invoice, 2);
  return box;
}

QWidget* BillReceiptCard::buildCustomer() {
  const QColor text("#0F172A");
  const QColor muted("#64748B");
  const Bill& b = data_.bill;
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  left->addWidget(receiptText(uiText("Bill To"), 12, 600, muted, box));
  const QString name = b.customerName.value_or(QString());
  auto* customer = receiptText(name.isEmpty() ? uiText("Walk-in Customer") : name, 14, 700, text, box);
  customer->setObjectName(QStringLiteral("receiptCustomer"));
  // Wrapped between words: a name as long as the customer form takes stays inside the card.
  customer->setWordWrap(true);
  left->addWidget(customer);
  // The dereference is reached only when the phone holds text, since a missing phone has already
  // become an empty string in the test.
  if (!b.customerPhone.value_or(QString()).isEmpty()) left->addWidget(receiptText(*b.customerPhone, 12, 400, muted, box));
  const QString address = b.customerAddress.value_or(QString());
  auto* addressLabel = receiptText(address.isEmpty() ? uiText("No address provided") : address, 12, 400, muted, box);
  addressLabel->setWordWrap(true);
  left->addWidget(addressLabel);
  left->addStretch(1);
  row->addLayout(left, 1);

  auto* right = new QWidget(box);
  // The cap keeps the payment details in a narrow block on wide cards, leaving the remaining width
  // to the customer's name and address.
  right->setMaximumWidth(240);
  auto* info = new QVBoxLayout(right);
  info->setContentsMargins(0, 0, 0, 0);
  info->setSpacing(6);
  // Values passed in must already have the right-hand widget as parent; the helper only arranges
  // them. The stretch between label and value keeps the values lined up at the right edge.
  const auto infoRow = [&](const QString& label, QWidget* value) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(receiptText(label, 12, 400, muted, right));
    line->addStretch(1);
    line->addWidget(value);
    info->addLayout(line);
  };
  auto* chip = receiptText(uiText(PaymentModes::label(b.paymentMode)), 11, 700, QColor("#2E7D32"), right);
  chip->setObjectName(QStringLiteral("receiptPaymentMode"));
  chip->setStyleSheet(QStringLiteral("color:#2E7D32; background:#E8F5E9; border-radius:6px; padding:2px 8px;"));
  infoRow(uiText("Payment Mode"), chip);
  auto* due = receiptText(bill_receipt::dueText(data_), 12, 600, text, right);
  due->setObjectName(QStringLiteral("receiptDueDate"));
  infoRow(uiText("Due Date"), due);
  // One line, cut with "…" where the owner's name is longer than the room (the whole name in its
  // tooltip).
  auto* salesPerson = new FittedTextLabel(data_.profile ? data_.profile->ownerName : kSampleSalesPerson, 12, 600, 12, right);
  salesPerson->setObjectName(QStringLiteral("receiptSalesPerson"));
  salesPerson->setAlignment(Qt::AlignRight);
  setLabelColor(salesPerson, text);
  infoRow(uiText("Sales Person"), salesPerson);
  info->addStretch(1);
  row->addWidget(right, 0, Qt::AlignTop | Qt::AlignRight);
  return box;
}

// The fixed widths, the spacing of 6 and the side margins of 8 must match those in buildItemRow,
// or headings and values drift apart. In a band 500 pixels wide the fixed cells take 240, the five
// gaps 30 and the margins 16, which leaves 214 for the item name.
QWidget* BillReceiptCard::buildItemsHeader() {
  const QColor muted("#475569");
  auto* band = new QFrame(this);
  band->setObjectName(QStringLiteral("receiptItemsHeader"));
  // Set on the band itself because in Qt a widget's own style sheet outranks one inherited from an
  // ancestor; otherwise the card's rule that makes its descendants transparent would remove this
  // fill. The payment chip and the other filled frames rely on the same rule.
  band->setStyleSheet(QStringLiteral("QFrame#receiptItemsHeader { background:#F8FAFC; border-radius:6px; }"));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(6);
  // A width of 0 means the cell is not fixed and takes its size from the layout, as the item name
  // does with its stretch factor.
  const auto cell = [&](const QString& text, int width, Qt::Alignment align) {
    auto* l = receiptText(text, 11, 700, muted, band);
    if (width > 0) l->setFixedWidth(width);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
  };
  row->addWidget(cell(QStringLiteral("#"), 20, Qt::AlignLeft));
  row->addWidget(cell(uiText("Item Name"), 0, Qt::AlignLeft), 1);
  hsnHeader_ = cell(uiText("HSN/SKU"), 60, Qt::AlignLeft);
  row->addWidget(hsnHeader_);
  row->addWidget(cell(uiText("Qty"), 30, Qt::AlignHCenter));
  row->addWidget(cell(uiText("Price"), 60, Qt::AlignRight));
  row->addWidget(cell(uiText("Amount"), 70, Qt::AlignRight));
  return band;
}

QWidget* BillReceiptCard::buildItemRow(int number, const BillItem& item) {
  const QColor text("#0F172A");
  const QColor muted("#64748B");
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("receiptItem_%1").arg(number));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(6);
  auto* n = receiptText(QString::number(number), 12, 500, muted, box);
  n->setFixedWidth(20);
  row->addWidget(n);
  const auto found = data_.products.constFind(item.productId);
  // A manual item is never matched to a product, even if its id is found. The pointer refers into
  // data_.products, which must not be changed while the row is being built. When it is null, the
  // row shows the inventory icon and "N/A" for the SKU.
  const Product* product = item.isManualItem || found == data_.products.constEnd() ? nullptr : &found.value();
  auto* thumb = new StoredImage(images_, kInventoryIcon, box);
  thumb->setFixedSize(40, 40);
  thumb->setCornerRadius(8);
  thumb->setSource(product ? product->imageUrl.value_or(QString()).trimmed() : QString());
  row->addWidget(thumb);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* name = receiptText(item.productName, 13, 700, text, box);
  name->setWordWrap(true);
  // Limits the wrapped name to two text lines plus 2 pixels, so a line spacing of 16 gives 34;
  // further lines are clipped instead of making the row taller.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  names->addWidget(name);
  const QString sku = product ? product->sku.value_or(QString()).trimmed() : QString();
  auto* skuLabel = receiptText(uiText("SKU: ") + (sku.isEmpty() ? QStringLiteral("N/A") : sku), 11, 400, muted, box);
  skuLabel->setObjectName(QStringLiteral("receiptSku"));
  skuLabel->setWordWrap(options_.wrapSku);
  names->addWidget(skuLabel);
  row->addLayout(names, 1);
  auto* hsn = receiptText(item.hsnCode.value_or(QString()).isEmpty() ? QStringLiteral("N/A") : *item.hsnCode, 12, 400,
                          muted, box);
  // updateHsnColumns finds these cells by this name, so both places must use the same string.
  hsn->setObjectName(QStringLiteral("receiptHsn"));
  hsn->setFixedWidth(60);
  row->addWidget(hsn);
  auto* qty = receiptText(QString::number(item.quantity), 12, 500, text, box);
  qty->setFixedWidth(30);
  qty->setAlignment(Qt::AlignCenter);
  row->addWidget(qty);
  auto* price = receiptText(CurrencyUtils::formatWhole(item.sellingPrice), 12, 500, text, box);
  price->setFixedWidth(60);
  price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(price);
  // Shows the line total held by the item; it is not worked out here from price and quantity.
  auto* total = receiptText(CurrencyUtils::format(item.lineTotal), 12, 700, text, box);
  total->setFixedWidth(70);
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(total);
  return box;
}

QWidget* BillReceiptCard::buildTotals() {
  const Bill& b = data_.bill;
  const QColor text("#0F172A");
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* left = new QWidget(box);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  // Without a link the left part stays empty but keeps its share of the width, so the totals are
  // in the same place on receipts with and without a QR.
  if (const std::optional<QString> qr = bill_receipt::qrData(data_)) {
    auto* frame = new QFrame(left);
    frame->setObjectName(QStringLiteral("receiptQrBox"));
    // The height is a tight budget: 120 less margins of 6 and 4, the QR's 76 and the spacing of 2
    // leaves 32 pixels for the two-line caption. A larger QR or caption needs a taller frame.
    frame->setFixedSize(104, 120);
    frame->setStyleSheet(QStringLiteral("QFrame#receiptQrBox { border:1px solid #E2E8F0; border-radius:8px; background:white; }"));
    auto* qrColumn = new QVBoxLayout(frame);
    qrColumn->setContentsMargins(4, 6, 4, 4);
    qrColumn->setSpacing(2);
    qr_ = new BillQrView(*qr, 76, frame);
    qr_->setObjectName(QStringLiteral("receiptQr"));
    if (options_.qrTappable) {
      qr_->setCursor(Qt::PointingHandCursor);
      connect(qr_, &BillQrView::tapped, this, &BillReceiptCard::showLargeQr);
    }
    qrColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    auto* caption = receiptText(uiText("Scan to Pay\nUPI / QR"), 9, 600, QColor("#475569"), frame);
    caption->setAlignment(Qt::AlignCenter);
    qrColumn->addWidget(caption);
    leftColumn->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
  }
  leftColumn->addStretch(1);
  row->addWidget(left, 4);

  auto* right = new QWidget(box);
  auto* calc = new QVBoxLayout(right);
  calc->setContentsMargins(0, 0, 0, 0);
  calc->setSpacing(4);
  calc->addWidget(receiptCalcRow(uiText("Sub Total"), CurrencyUtils::format(b.subtotal), text, right));
  calc->addWidget(receiptCalcRow(uiText("Discount"), QStringLiteral("- ") + CurrencyUtils::format(b.totalDiscount),
                                 kReceiptRed, right));
  calc->addWidget(receiptCalcRow(uiText("Taxable Amount"), CurrencyUtils::format(b.taxableAmount), text, right));
  // A GST bill shows both tax rows even when its tax is zero; another bill shows them only when it
  // carries tax.
  if (b.isGstBill() || b.totalTax > 0) {
    const GstHalves halves = splitGstHalves(b.totalTax);
    const QString rate = bill_receipt::halfRateText(b);
    calc->addWidget(receiptCalcRow(QStringLiteral("CGST (") + rate + QStringLiteral("%)"),
                                   CurrencyUtils::format(halves.cgst), text, right));
    calc->addWidget(receiptCalcRow(QStringLiteral("SGST (") + rate + QStringLiteral("%)"),
                                   CurrencyUtils::format(halves.sgst), text, right));
  }
  const bill_receipt::ChargesAndRoundOff extras = bill_receipt::chargesAndRoundOff(b);
  // The test is for a value other than zero, not above it, so a negative round-off, which lowers
  // the total, still gets its row.
  if (extras.charges != 0) {
    calc->addWidget(receiptCalcRow(uiText("Extra Charges"), CurrencyUtils::format(extras.charges), text, right));
  }
  if (extras.roundOff != 0) {
    calc->addWidget(receiptCalcRow(uiText("Round Off"), CurrencyUtils::format(extras.roundOff), text, right));
  }
  auto* rule = new QFrame(right);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
  calc->addWidget(rule);
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(receiptText(uiText("Total Amount"), 14, 700, text, right), 1);
  // The total, its wording below and the figures above are read from the bill. Nothing is added up
  // here, so the bill must have been recalculated before it reaches the card.
  auto* total = receiptText(CurrencyUtils::format(b.grandTotal), 17, 900, kReceiptBlue, right);
  total->setObjectName(QStringLiteral("receiptGrandTotal"));
  totalRow->addWidget(total);
  calc->addLayout(totalRow);
  auto* words = receiptText(AmountInWords::bracketed(b.grandTotal), 11, 400, QColor("#64748B"), right);
  words->setObjectName(QStringLiteral("receiptAmountWords"));
  words->setAlignment(Qt::AlignRight);
  words->setWordWrap(true);
  calc->addWidget(words);
  // A part-paid bill says what was paid and what is still owed, as its PDF does.
  if (b.paidAmount > 0 && b.dueAmount > 0) {
    // Reached only when both amounts are above zero, such as 400 paid and 600 owed; a bill with
    // either one at zero shows neither row.
    auto* paid = receiptCalcRow(uiText("Paid Amount"), CurrencyUtils::format(b.paidAmount), text, right);
    paid->setObjectName(QStringLiteral("receiptPaidAmount"));
    calc->addWidget(paid);
    auto* balance = receiptCalcRow(uiText("Balance Due"), CurrencyUtils::format(b.dueAmount), kReceiptRed, right);
    balance->setObjectName(QStringLiteral("receiptBalanceDue"));
    calc->addWidget(balance);
  }
  row->addWidget(right, 5);
  return box;
}

QWidget* BillReceiptCard::buildFooter() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 8, 0, 0);
  row->setSpacing(12);
  auto* left = new QVBoxLayout;
  auto* thanks = new QFrame(box);
  thanks->setObjectName(QStringLiteral("receiptThanks"));
  thanks->setStyleSheet(QStringLiteral("QFrame#receiptThanks { background:#EFF6FF; border-radius:8px; }"));
  auto* thanksRow = new QHBoxLayout(thanks);
  thanksRow->setContentsMargins(10, 8, 10, 8);
  thanksRow->addWidget(makeBillIcon(MaterialIcons::receipt, 16, kReceiptBlue, thanks));
  thanksRow->addWidget(receiptText(uiText("Thank you for your business!"), 12, 600, kReceiptBlue, thanks), 1);
  left->addWidget(thanks);
  // The option for the short draft number also decides whether notes are printed, so changing it
  // for the number changes the footer too.
  if (!options_.shortDraftNumber) {
    // The bill's notes also carry stored data such as dates and charges; only the part meant for
    // reading is printed.
    const QString note = BillingUiMetadata::fromNotes(data_.bill.notes).visibleNotes;
    if (!note.isEmpty()) {
      auto* notes = receiptText(uiText("Notes: ") + note, 12, 400, QColor("#475569"), box);
      notes->setWordWrap(true);
      left->addWidget(notes);
    }
  }
  row->addLayout(left, 5);

  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  right->addWidget(receiptText(uiText("Authorized Signatory"), 12, 600, QColor("#0F172A"), box), 0, Qt::AlignHCenter);
  const QString signature = data_.profile ? data_.profile->signatureUrl.value_or(QString()).trimmed() : QString();
  // The choice depends on whether an image address is present, not on whether the image loads, so
  // a failed image does not bring back the written name.
  if (!signature.isEmpty()) {
    auto* image = new StoredImage(images_, 0xe746, box);
    image->setFixedSize(120, 32);
    image->setSource(signature);
    right->addWidget(image, 0, Qt::AlignHCenter);
  } else {
    // A signature is one line: a long owner's name is drawn smaller to fit its part of the
    // footer, and cut with "…" below the smallest size.
    auto* cursive = new FittedTextLabel(data_.profile ? data_.profile->ownerName : kSampleSalesPerson, 15, 600,
                                        kSmallestSignaturePixels, box);
    // Starting from the label's own font keeps its size and weight and adds only the slant and the
    // letter spacing.
    QFont f = cursive->font();
    f.setItalic(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    cursive->setFont(f);
    cursive->setAlignment(Qt::AlignHCenter);
    setLabelColor(cursive, kReceiptBlue);
    cursive->setObjectName(QStringLiteral("receiptSignatureName"));
    right->addWidget(cursive);
  }
  right->addWidget(new ReceiptDottedLine(2, 2, box));
  row->addLayout(right, 4);
  return box;
}

void BillReceiptCard::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateHsnColumns();
}

void BillReceiptCard::updateHsnColumns() {
  // The 40 is the card's left and right layout margins of 20 each, set in the constructor; change
  // them together. Hiding the HSN cells hands their width to the item name, the column that
  // stretches.
  const int content = width() - 40;
  if (hsnHeader_) hsnHeader_->setVisible(content - 16 >= kHsnMinWidth);
  for (QLabel* cell : findChildren<QLabel*>(QStringLiteral("receiptHsn"))) cell->setVisible(content >= kHsnMinWidth);
}

QByteArray BillReceiptCard::renderPng(double pixelRatio) {
  // The image is made in device pixels, so a card of 400 by 900 at ratio 3 becomes 1200 by 2700.
  QImage image((size() * pixelRatio), QImage::Format_ARGB32_Premultiplied);
  // Must be set before rendering, so that the card still paints in its own units and fills the
  // image; otherwise it would cover only the top left part at normal size.
  image.setDevicePixelRatio(pixelRatio);
  // A new QImage holds undefined pixels, and the card does not paint outside its rounded corners,
  // so those areas have to be cleared first.
  image.fill(Qt::transparent);
  render(&image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file name from which Qt could derive it.
  image.save(&buffer, "PNG");
  return bytes;
}

void BillReceiptCard::showLargeQr() {
  const std::optional<QString> qr = bill_receipt::qrData(data_);
  // Checked before anything is created, since this method is public and can be called on a card
  // without a QR; in that case no overlay opens.
  if (!qr) return;
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  auto* surface = new QFrame;
  surface->setObjectName(QStringLiteral("largeQrDialog"));
  surface->setStyleSheet(QStringLiteral("QFrame#largeQrDialog { background:white; border-radius:16px; }"));
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->addWidget(receiptText(uiText("UPI Payment QR"), 18, 700, QColor("#0F172A"), surface), 1);
  auto* close = new QToolButton(surface);
  close->setObjectName(QStringLiteral("largeQrClose"));
  close->setIcon(materialIcon(0xe5cd, 20, QColor("#334155")));
  close->setAutoRaise(true);
  // The overlay is the context of the connection, so the handler cannot run after the overlay is
  // gone.
  connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(-1); });
  top->addWidget(close);
  column->addLayout(top);
  auto* qrBox = new QFrame(surface);
  qrBox->setStyleSheet(QStringLiteral("border:1px solid #E2E8F0; border-radius:8px; background:white;"));
  auto* qrLayout = new QVBoxLayout(qrBox);
  // This view's tap signal is not connected, so tapping the large code does not open another
  // dialog.
  qrLayout->addWidget(new BillQrView(*qr, 240, qrBox), 0, Qt::AlignCenter);
  column->addWidget(qrBox, 0, Qt::AlignHCenter);
  auto* amount = receiptText(CurrencyUtils::format(data_.bill.grandTotal), 26, 900, QColor("#0F172A"), surface);
  amount->setAlignment(Qt::AlignCenter);
  column->addWidget(amount);
  auto* hint = receiptText(uiText("Scan this QR code using any UPI app\n(GPay, PhonePe, Paytm, etc.) to complete payment."),
                           13, 400, QColor("#64748B"), surface);
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  // The surface is handed over once its contents are complete, and the overlay is opened last.
  overlay->setSurface(surface);
  overlay->open();
}

BillReceiptData BillReceiptData::fromProviders(ProviderContainer& container, Bill bill) {
  BillReceiptData data;
  data.bill = std::move(bill);
  // The profile is optional even once loaded, so value_or folds two cases into one empty value:
  // not loaded yet, and loaded without a profile.
  data.profile = loadedProviderValue(container.read(billingBusinessProfileProvider)->state()).value_or(std::nullopt);
  data.settings = loadedProviderValue(container.read(billingInvoiceSettingsProvider)->state());
  // The stored choice counts only when settings are loaded; until then the QR is allowed, though
  // qrData still needs a profile.
  data.showQr = data.settings ? data.settings->showQrCode : true;
  // Only the products are guarded, because a receipt is complete enough without them. An exception
  // from the profile or settings reads above leaves this function.
  try {
    if (auto products = loadedProviderValue(container.read(inventoryRealtimeProvider)->state())) {
      // Keyed by product id for the lookup in buildItemRow; if an id occurs twice, the later
      // product replaces the earlier one.
      for (const Product& p : *products) data.products.insert(p.productId, p);
    }
  } catch (...) {
    // Without products the rows show the shop icon and no SKU.
  }
  return data;
}

}  // namespace zk
