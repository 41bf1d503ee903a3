/*
 * Keeps one counter bill in memory and turns it into a finalised invoice. Adding, removing or
 * stepping a line edits a copy of the lines and hands it to storeLines; recalculate then derives
 * totals, counts and stock flags from what is stored. productCache_ remembers the products added,
 * and recalculate and toggleBillType consult it for stock and tax rates. A refused change leaves
 * the lines alone and sets errorMessage. Saving runs validateForSave, buildBillForFinalize and the
 * billing repository in that order, with isLoading set meanwhile; success empties the bill and
 * failure leaves it for another try.
 */
#include "features/fast_bill/presentation/providers/fast_bill_provider.h"

#include <QPointer>
#include <QUuid>

#include <cmath>

#include "core/constants/payment_modes.h"
#include "core/utils/validators.h"
#include "platform/value/json.h"
#include "shared/models/app_exception.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

// Scaling a double by 100 does not always land on a whole number, so a small tolerance is allowed:
// 19.99 becomes about 1998.9999999999998 and passes, while 12.345 becomes 1234.5, half a unit off,
// and is reported.
bool fastBillMoreThanTwoDecimals(double value) {
  const double scaled = value * 100;
  return std::fabs(scaled - std::round(scaled)) >= 0.000001;
}

// Validators::percentage reads text, so both callers turn their number into text here first.
QString fastBillDecimalText(double value) { return json::formatDouble(value); }

}  // namespace

// Without settings the struct's own defaults stand: 0 percent and "non_gst". The percentage is
// taken even when GST details are off, so toggleBillType still has a rate to apply if the bill is
// switched to GST.
FastBillDefaults FastBillDefaults::fromSettings(const std::optional<InvoiceSettings>& settings) {
  FastBillDefaults out;
  if (!settings) return out;
  out.taxPercent = settings->defaultTaxPercentage;
  out.billType = settings->showGstDetails ? QStringLiteral("gst") : QStringLiteral("non_gst");
  return out;
}

// The clock is a plain pointer that is not owned and must outlive the controller; null selects
// defaultClock(). The state starts as "non_gst" by itself, so the default bill type has to be put
// into it here.
FastBillController::FastBillController(std::shared_ptr<InventoryRepository> inventory,
                                       std::shared_ptr<BillingRepository> billing, QString businessId, QString userId,
                                       FastBillDefaults defaults, Clock* clock)
    : inventory_(std::move(inventory)),
      billing_(std::move(billing)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      defaults_(std::move(defaults)),
      clock_(clock) {
  FastBillState initial;
  initial.billType = defaults_.billType;
  setState(std::move(initial));
}

DateTime FastBillController::now() const {
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

// Touches the message and nothing else. Callers return straight afterwards, because recalculate
// would clear the message again.
void FastBillController::fail(const QString& message) {
  FastBillState next = state();
  next.errorMessage = message;
  setState(std::move(next));
}

// Fills a throwaway Bill with the current lines and lets Bill::recalculated do the arithmetic, the
// same call that ends buildBillForFinalize. It also clears errorMessage, which is how a successful
// change removes an earlier refusal.
void FastBillController::recalculate() {
  Bill working;
  working.billId = QStringLiteral("temp");
  working.businessId = businessId_;
  working.billType = state().billType;
  working.paymentStatus = QStringLiteral("unpaid");
  working.paymentMode = state().selectedPaymentMode;
  working.status = QStringLiteral("draft");
  working.createdBy = userId_;
  working.createdAt = now();
  working.updatedAt = working.createdAt;
  working.items = state().items;
  const Bill result = working.recalculated();

  FastBillState next = state();
  next.errorMessage.reset();
  // No method here sets lineTotal, so the recalculated lines are taken over along with the totals
  // for the screen to show.
  next.items = result.items;
  next.subtotal = result.subtotal;
  next.totalDiscount = result.totalDiscount;
  next.taxableAmount = result.taxableAmount;
  next.totalTax = result.totalTax;
  next.roundOff = result.roundOff;
  next.grandTotal = result.grandTotal;
  // Counts pieces, not lines: quantities 2 and 3 give 5.
  next.totalItemCount = 0;
  for (const BillItem& item : next.items) next.totalItemCount += item.quantity;
  next.canSave = !next.items.empty() && next.grandTotal >= 0;
  // Both flags are built anew from the products as last cached. With a stock of 5 and an alert
  // level of 5, a line for 6 pieces sets both, and a line for 5 sets only the low stock one.
  next.hasLowStockWarning = false;
  next.hasOutOfStockWarning = false;
  for (const BillItem& item : next.items) {
    if (item.isManualItem) continue;
    const auto cached = productCache_.constFind(item.productId);
    if (cached == productCache_.constEnd()) continue;
    if (cached->currentStock <= cached->minimumStockAlert) next.hasLowStockWarning = true;
    if (item.quantity > cached->currentStock) next.hasOutOfStockWarning = true;
  }
  setState(std::move(next));
}

// recalculate reads the lines from the state, so they have to be stored before it runs.
void FastBillController::storeLines(std::vector<BillItem> lines) {
  FastBillState next = state();
  next.items = std::move(lines);
  setState(std::move(next));
  recalculate();
}

// Accepts 1 to 50 and returns nothing for these; 0 and 51 each get the message to show.
std::optional<QString> FastBillController::quantityProblem(std::int64_t quantity) const {
  if (quantity <= 0) return QStringLiteral("Quantity must be greater than zero.");
  if (quantity > kMaxQuantity) return QStringLiteral("Maximum quantity per product in one bill is 50.");
  return std::nullopt;
}

// On a GST bill with a default of 5, a taxable product with rate 18 gives 18 and one with rate 0
// gives 5. A product that is not taxable gives 0, as does any product on a non-GST bill.
double FastBillController::productTaxPercent(const Product& product, const QString& billType) const {
  if (billType != QLatin1String("gst") || !product.taxApplicable) return 0.0;
  return product.taxRate > 0 ? product.taxRate : defaults_.taxPercent;
}

// The cache is refreshed before the lines change, because recalculate looks up the stock there. A
// product already in the bill gains one piece and keeps the price and version of its line. The
// line limit applies to new products only, so a bill with 50 lines still accepts more of what it
// holds.
void FastBillController::addProduct(const Product& product) {
  productCache_.insert(product.productId, product);
  std::vector<BillItem> lines = state().items;
  const auto existing = std::find_if(lines.begin(), lines.end(),
                                     [&](const BillItem& l) { return l.productId == product.productId; });
  if (existing == lines.end()) {
    if (static_cast<int>(lines.size()) >= kMaxLines) {
      fail(QStringLiteral("A bill can contain up to 50 different products."));
      return;
    }
    if (auto problem = Validators::productPriceValue(product.sellingPrice, QStringLiteral("Selling price"))) {
      fail(*problem);
      return;
    }
    BillItem line;
    line.productId = product.productId;
    line.productName = product.name;
    line.barcode = product.barcode;
    line.unit = product.unit;
    line.quantity = 1;
    line.sellingPrice = product.sellingPrice;
    line.productVersion = product.version;
    line.isManualItem = false;
    line.stockTracked = true;
    line.itemSource = QStringLiteral("inventory");
    line.taxPercent = productTaxPercent(product, state().billType);
    lines.push_back(std::move(line));
  } else {
    // The iterator points into the local copy, so a refusal here leaves the stored lines
    // untouched.
    if (auto problem = quantityProblem(existing->quantity + 1)) {
      fail(*problem);
      return;
    }
    existing->quantity += 1;
  }
  storeLines(std::move(lines));
}

// The barcode is taken by value because the coroutine may still need it after the caller's string
// is gone. While isLoading is set for the lookup, finalizeFastBill refuses to start.
QCoro::Task<bool> FastBillController::addProductByBarcode(QString barcode) {
  QPointer<FastBillController> self(this);
  {
    FastBillState next = state();
    next.isLoading = true;
    next.errorMessage.reset();
    setState(std::move(next));
  }
  std::optional<Product> found;
  QString failure;
  bool failed = false;
  try {
    // This copy of the shared pointer keeps the repository alive during the wait even if the
    // controller is destroyed.
    auto inventory = inventory_;
    found = co_await inventory->findByBarcode(barcode);
  } catch (const AppException& e) {
    failed = true;
    failure = e.message();
  } catch (const std::exception& e) {
    failed = true;
    failure = QString::fromUtf8(e.what());
  }
  // The controller may have been deleted during the wait, so no member may be touched before this
  // check.
  if (!self) co_return false;
  if (failed || !found) {
    FastBillState next = state();
    next.isLoading = false;
    next.errorMessage = failed ? QStringLiteral("Error scanning barcode: ") + failure
                               : QStringLiteral("Product not found for this barcode.");
    setState(std::move(next));
    co_return false;
  }
  productCache_.insert(found->productId, *found);
  addProduct(*found);
  // Read again after addProduct, since writing back an earlier copy would drop the line just
  // added.
  FastBillState next = state();
  next.isLoading = false;
  next.lastScannedBarcode = barcode;
  next.errorMessage.reset();
  setState(std::move(next));
  co_return true;
}

// The checks run in a fixed order and stop at the first problem, whose message goes to fail. Text
// is trimmed beforehand, so a blank HSN becomes no HSN. On a non-GST bill the tax is 0 whatever
// the input says.
void FastBillController::addManualItem(ManualItemInput input) {
  const QString name = input.name.trimmed();
  const QString unit = input.unit.trimmed();
  std::optional<QString> hsn = input.hsnCode ? std::optional<QString>(input.hsnCode->trimmed()) : std::nullopt;
  if (hsn && hsn->isEmpty()) hsn.reset();
  const double tax = state().billType == QLatin1String("gst") ? input.taxPercent : 0.0;
  std::optional<QString> problem = Validators::productName(name, QStringLiteral("Item name"));
  if (!problem && static_cast<int>(state().items.size()) >= kMaxLines) {
    problem = QStringLiteral("A bill can contain up to 50 different products.");
  }
  if (!problem) problem = quantityProblem(input.quantity);
  if (!problem) problem = Validators::unitName(unit);
  if (!problem) problem = Validators::productPriceValue(input.rate, QStringLiteral("Rate"));
  if (!problem) problem = Validators::generalMoneyValue(input.discount, QStringLiteral("Discount"));
  if (!problem) problem = Validators::percentage(fastBillDecimalText(tax), QStringLiteral("GST"));
  if (!problem) problem = Validators::hsnSac(hsn.value_or(QString()));
  // Three pieces at 10 allow a discount of up to 30; 30.01 is refused.
  if (!problem && input.discount > double(input.quantity) * input.rate) {
    problem = QStringLiteral("Discount cannot exceed line total.");
  }
  if (problem) {
    fail(*problem);
    return;
  }
  BillItem line;
  // A random id keeps two typed lines with the same name apart and lets the quantity and remove
  // methods address them like products.
  line.productId = QStringLiteral("manual_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  line.productName = name;
  line.hsnCode = hsn;
  line.unit = unit;
  line.quantity = input.quantity;
  line.sellingPrice = input.rate;
  line.discount = input.discount;
  line.taxPercent = tax;
  line.isManualItem = true;
  line.stockTracked = false;
  line.itemSource = QStringLiteral("manual");
  std::vector<BillItem> lines = state().items;
  lines.push_back(std::move(line));
  storeLines(std::move(lines));
}

// An unknown id is ignored. Stock does not stop the step: going past it only sets
// hasOutOfStockWarning, and validateForSave then refuses the bill.
void FastBillController::increaseQty(const QString& productId) {
  std::vector<BillItem> lines = state().items;
  const auto it = std::find_if(lines.begin(), lines.end(), [&](const BillItem& l) { return l.productId == productId; });
  if (it == lines.end()) return;
  if (auto problem = quantityProblem(it->quantity + 1)) {
    fail(*problem);
    return;
  }
  it->quantity += 1;
  storeLines(std::move(lines));
}

// Stops at 1, so stepping down never removes a line; that is left to removeItem.
void FastBillController::decreaseQty(const QString& productId) {
  std::vector<BillItem> lines = state().items;
  const auto it = std::find_if(lines.begin(), lines.end(), [&](const BillItem& l) { return l.productId == productId; });
  if (it == lines.end() || it->quantity <= 1) return;
  it->quantity -= 1;
  storeLines(std::move(lines));
}

void FastBillController::removeItem(const QString& productId) {
  std::vector<BillItem> lines = state().items;
  std::erase_if(lines, [&](const BillItem& l) { return l.productId == productId; });
  storeLines(std::move(lines));
}

// The payment mode is left as it is. buildBillForFinalize copies the customer only for "credit",
// so the caller has to select that mode as well.
void FastBillController::selectCustomer(QString id, QString name, std::optional<QString> phone,
                                        std::optional<QString> address, std::optional<QString> gstin) {
  FastBillState next = state();
  next.selectedCustomerId = std::move(id);
  next.selectedCustomerName = std::move(name);
  next.selectedCustomerPhone = std::move(phone);
  next.selectedCustomerAddress = std::move(address);
  next.selectedCustomerGstin = std::move(gstin);
  setState(std::move(next));
  recalculate();
}

// An unsupported mode is ignored without a message. Any mode but "credit" also drops the customer,
// so a later due bill has to ask for one again.
void FastBillController::selectPaymentMode(const QString& mode) {
  if (!PaymentModes::isSupported(mode)) return;
  FastBillState next = state();
  next.selectedPaymentMode = mode;
  if (mode != QLatin1String("credit")) {
    next.selectedCustomerId.reset();
    next.selectedCustomerName.reset();
    next.selectedCustomerPhone.reset();
    next.selectedCustomerAddress.reset();
    next.selectedCustomerGstin.reset();
  }
  setState(std::move(next));
  recalculate();
}

// The new type is settled before the loop, because each line's rate depends on it. With a default
// of 5, a typed line entered at 12 has 0 after the switch away from GST and 5 after the switch
// back.
void FastBillController::toggleBillType() {
  FastBillState next = state();
  next.billType = next.billType == QLatin1String("gst") ? QStringLiteral("non_gst") : QStringLiteral("gst");
  const bool gst = next.billType == QLatin1String("gst");
  for (BillItem& line : next.items) {
    // An inventory line takes its product's own rate again, as when it was
    // added; typed lines the default.
    const auto cached = productCache_.constFind(line.productId);
    if (!gst) {
      line.taxPercent = 0;
    } else if (!line.isManualItem && cached != productCache_.constEnd()) {
      line.taxPercent = productTaxPercent(*cached, next.billType);
    } else {
      line.taxPercent = defaults_.taxPercent;
    }
  }
  setState(std::move(next));
  recalculate();
}

std::optional<Product> FastBillController::getProductFromCache(const QString& productId) const {
  const auto it = productCache_.constFind(productId);
  if (it == productCache_.constEnd()) return std::nullopt;
  return *it;
}

// Reports the first broken rule, line by line. Product lines need this as well as typed ones:
// addProduct checks price and quantity, but not the unit or the tax.
FastBillValidationResult FastBillController::validateForDraft() const {
  const FastBillState& s = state();
  using R = FastBillValidationResult;
  if (s.items.empty()) return R::fail(QStringLiteral("Please add at least one item."), QStringLiteral("empty_bill"));
  if (static_cast<int>(s.items.size()) > kMaxLines) {
    return R::fail(QStringLiteral("A bill can contain up to 50 different products."),
                   QStringLiteral("bill_line_limit_exceeded"));
  }
  for (const BillItem& item : s.items) {
    if (auto problem = quantityProblem(item.quantity)) return R::fail(*problem, QStringLiteral("invalid_quantity"));
    if (auto problem = Validators::textLength(item.unit, QStringLiteral("Unit"), 20, true)) {
      return R::fail(*problem, QStringLiteral("invalid_unit"));
    }
    if (item.sellingPrice < 0) return R::fail(QStringLiteral("Selling price must be zero or more"), QStringLiteral("invalid_rate"));
    if (fastBillMoreThanTwoDecimals(item.sellingPrice)) {
      return R::fail(QStringLiteral("Selling price can have up to 2 decimal places."), QStringLiteral("invalid_rate"));
    }
    if (item.sellingPrice > Validators::productPriceLimit) {
      return R::fail(QStringLiteral("Selling price cannot exceed ₹99,999.99."), QStringLiteral("invalid_rate"));
    }
    if (item.discount < 0) return R::fail(QStringLiteral("Discount must be zero or more"), QStringLiteral("invalid_discount"));
    if (fastBillMoreThanTwoDecimals(item.discount)) {
      return R::fail(QStringLiteral("Discount can have up to 2 decimal places."), QStringLiteral("invalid_discount"));
    }
    if (item.discount > Validators::generalMoneyLimit) {
      return R::fail(QStringLiteral("Discount cannot exceed ₹9,99,999.99."), QStringLiteral("invalid_discount"));
    }
    if (auto problem = Validators::percentage(fastBillDecimalText(item.taxPercent), QStringLiteral("Tax percent"))) {
      return R::fail(*problem, QStringLiteral("invalid_tax"));
    }
    if (auto problem = Validators::textLength(item.hsnCode.value_or(QString()), QStringLiteral("HSN/SAC"), 20)) {
      return R::fail(*problem, QStringLiteral("invalid_hsn"));
    }
    // A product of doubles can land a hair off, as 3 × 0.7 gives just under 2.1, so the total goes
    // through roundMoney before the comparison.
    if (item.discount > roundMoney(double(item.quantity) * item.sellingPrice)) {
      return R::fail(QStringLiteral("Discount cannot exceed line total."), QStringLiteral("invalid_discount"));
    }
  }
  return {};
}

// The stock rule relies on the flag from the last recalculate, so it knows the stock as it was
// when the product was last added, not the present figure.
FastBillValidationResult FastBillController::validateForSave() const {
  FastBillValidationResult draft = validateForDraft();
  if (!draft.isValid) return draft;
  const FastBillState& s = state();
  if (s.selectedPaymentMode == QLatin1String("credit") && s.selectedCustomerId.value_or(QString()).isEmpty()) {
    return FastBillValidationResult::fail(QStringLiteral("Customer is required for Due bills."),
                                          QStringLiteral("customer_required_for_due"));
  }
  if (s.hasOutOfStockWarning) {
    return FastBillValidationResult::fail(QStringLiteral("One or more items do not have sufficient stock."),
                                          QStringLiteral("insufficient_stock"));
  }
  return {};
}

// Not const, because the first call gives the bill its id. Later calls reuse it until clearBill,
// so a retry after a failed save sends the same id.
Bill FastBillController::buildBillForFinalize() {
  const FastBillState& s = state();
  if (!billId_) billId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const bool credit = s.selectedPaymentMode == QLatin1String("credit");
  Bill bill;
  bill.billId = *billId_;
  bill.businessId = businessId_;
  if (credit) {
    bill.customerId = s.selectedCustomerId;
    bill.customerName = s.selectedCustomerName;
    bill.customerPhone = s.selectedCustomerPhone;
    bill.customerAddress = s.selectedCustomerAddress;
    bill.customerGstin = s.selectedCustomerGstin;
  }
  bill.invoiceTemplateId = QStringLiteral("thermal_58mm");
  bill.billType = s.billType;
  bill.paymentMode = s.selectedPaymentMode;
  bill.paymentStatus = credit ? QStringLiteral("unpaid") : QStringLiteral("paid");
  bill.subtotal = s.subtotal;
  bill.totalDiscount = s.totalDiscount;
  bill.taxableAmount = s.taxableAmount;
  bill.totalTax = s.totalTax;
  bill.roundOff = s.roundOff;
  bill.grandTotal = s.grandTotal;
  // A due bill of 500 has 0 paid and 500 due; in the other modes it is 500 and 0.
  bill.paidAmount = credit ? 0 : s.grandTotal;
  bill.dueAmount = credit ? s.grandTotal : 0;
  bill.items = s.items;
  bill.status = QStringLiteral("draft");
  bill.billMode = QStringLiteral("fast_bill");
  bill.createdBy = userId_;
  bill.createdAt = now();
  bill.updatedAt = bill.createdAt;
  bill.version = 1;
  return bill.recalculated();
}

// Nothing suspends between the busy check and the setting of isLoading, so a second call cannot
// slip in between. The refusals are thrown inside the coroutine and reach the caller at its
// co_await.
QCoro::Task<Bill> FastBillController::finalizeFastBill() {
  if (state().isLoading) {
    throw AppException(QStringLiteral("Please wait for the current bill to finish saving."),
                       QStringLiteral("fast-bill-busy"));
  }
  const FastBillValidationResult check = validateForSave();
  if (!check.isValid) throw AppException(check.message, check.code);
  QPointer<FastBillController> self(this);
  {
    FastBillState next = state();
    next.isLoading = true;
    setState(std::move(next));
  }
  const Bill bill = buildBillForFinalize();
  // The exception is held until the state has been put right and only then rethrown; otherwise a
  // failed save would leave isLoading set and block the next one.
  std::exception_ptr failure;
  Bill finalized;
  try {
    auto billing = billing_;
    finalized = co_await billing->finalizeBill(bill);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    if (!failure) clearBill();
    FastBillState next = state();
    next.isLoading = false;
    setState(std::move(next));
  }
  if (failure) std::rethrow_exception(failure);
  co_return finalized;
}

// Starts from a fresh state, so lines, totals, customer and message all go while the payment mode
// is carried over. Dropping billId_ gives the next bill an id of its own. The product cache stays.
void FastBillController::clearBill() {
  billId_.reset();
  FastBillState next;
  next.billType = defaults_.billType;
  next.selectedPaymentMode = state().selectedPaymentMode;
  setState(std::move(next));
}

// An empty bill has no line rates to adjust, so its type can change directly. In a bill in
// progress the present lines keep their rates, while products added later read the new percentage.
void FastBillController::updateDefaults(FastBillDefaults defaults) {
  defaults_ = std::move(defaults);
  if (state().items.empty() && !state().isLoading) {
    FastBillState next = state();
    next.billType = defaults_.billType;
    setState(std::move(next));
  }
}

}  // namespace zk
