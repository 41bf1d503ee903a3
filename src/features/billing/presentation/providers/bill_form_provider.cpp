/*
 * Holds the bill being edited and publishes a new BillFormState for each change. An edit typically
 * checks its input, changes a copy of the bill and passes it to commit, which recalculates and
 * publishes; refused input goes to fail, which sets an error and leaves the bill alone. Loading,
 * barcode lookup and saving suspend on a repository, so they read the state afresh after the wait.
 * publish counts changes of the bill, and saveDraft uses that count to keep edits made while it
 * was storing.
 */
#include "features/billing/presentation/providers/bill_form_provider.h"

#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <cmath>
#include <exception>
#include <map>

#include "core/constants/payment_modes.h"
#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "features/billing/domain/models/billing_ui_metadata.h"

namespace zk {

namespace {

const QString kValidationFailed = QStringLiteral("validation-failed");
const QString kInvalidQuantity = QStringLiteral("invalid-bill-quantity");
const QString kProductUnavailable = QStringLiteral("product-unavailable");

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

std::optional<QString> trimmedOrNull(const std::optional<QString>& text) {
  if (isBlank(text)) return std::nullopt;
  return text->trimmed();
}

bool isUnavailable(const Product& product) { return product.isDeleted || !product.isActive; }

QString unavailableMessage(const Product& product) {
  return product.name + QStringLiteral(" cannot be added to a bill.");
}

// Blank counts as zero; none when the text does not read as a number.
std::optional<double> parseAmount(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// Looks for entered content: ids, dates, the payment mode or extra charges do not count by
// themselves. A round-off may be negative, so it is compared with zero rather than tested for
// being above it.
bool BillFormState::hasBillDraftContent(const Bill& bill) {
  if (!bill.items.empty()) return true;
  if (!isBlank(bill.customerName) || !isBlank(bill.customerPhone) || !isBlank(bill.customerAddress) ||
      !isBlank(bill.notes)) {
    return true;
  }
  return bill.paidAmount > 0 || bill.roundOff != 0;
}

BillFormState BillFormState::initial(const QString& businessId, const QString& userId, const QString& billId,
                                     const DateTime& now) {
  BillFormState state;
  Bill& bill = state.bill;
  // The id is fixed before anything is stored, so saving the same bill repeatedly updates one
  // draft instead of creating several.
  bill.billId = billId;
  bill.businessId = businessId;
  bill.createdBy = userId;
  bill.billType = QStringLiteral("non_gst");
  bill.paymentStatus = QStringLiteral("unpaid");
  bill.paymentMode = QStringLiteral("cash");
  bill.status = QStringLiteral("draft");
  bill.billMode = QStringLiteral("standard");
  bill.createdAt = now;
  bill.updatedAt = now;
  bill.version = 1;
  bill.isDeleted = false;
  return state;
}

BillFormController::BillFormController(Dependencies dependencies)
    : Observable<BillFormState>(BillFormState{}), deps_(std::move(dependencies)) {
  // The base class is constructed before deps_, so the real first state can be set only here, once
  // the dependencies are in place. It bypasses publish, so the revision does not move.
  setState(BillFormState::initial(deps_.businessId, deps_.userId, newUuid(), nowUtc()));
}

DateTime BillFormController::nowUtc() const {
  Clock& clock = deps_.clock ? *deps_.clock : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

QString BillFormController::newUuid() const {
  if (deps_.newUuid) return deps_.newUuid();
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The tolerance absorbs binary fractions: 0.29 * 100 comes out just under 29 and passes, while
// 1.005 * 100 is about 100.5, half a unit from a whole number, and fails.
bool BillFormController::hasAtMostTwoDecimals(double amount) {
  const double cents = amount * 100;
  return std::fabs(cents - std::round(cents)) < 0.000001;
}

// Gives the shortest text that reads back as the same number, so 18.0 becomes "18". The percentage
// validator takes text, and extra digits from a fixed precision could make it refuse a good value.
QString BillFormController::decimalText(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void BillFormController::publish(BillFormState next) {
  // The comparison must come before setState, which replaces the bill it reads. Publishing just a
  // flag or an error leaves the revision alone, so raising isSaving does not count as an edit.
  if (!(next.bill == state().bill)) ++billRevision_;
  setState(std::move(next));
}

// Starts from the current state, so the last accepted bill, the flags and the drafts all survive a
// refused input.
void BillFormController::fail(const QString& message, std::optional<QString> code) {
  BillFormState next = state();
  next.error = Failure{message, std::move(code), {}};
  publish(std::move(next));
}

namespace {

// A paid amount kept while the total fell below it (a line removed, a
// discount given) is as wrong as one typed too high: the editor says so at
// once rather than leaving it to the finalisation.
std::optional<Failure> overpaidFailure(const Bill& recalculated) {
  if (recalculated.paidAmount <= recalculated.grandTotal) return std::nullopt;
  return Failure{QStringLiteral("Paid amount cannot be greater than bill total."),
                 QStringLiteral("invalid-paid-amount"),
                 {}};
}

}  // namespace

// Accepts an edit. Any earlier error goes, unless the new totals leave the bill overpaid: with 500
// paid and the total falling from 600 to 450, the bill is still published, together with the
// error. savedDraft is cleared because it no longer matches the editor, while persistedDraft keeps
// the last bill loaded or stored.
void BillFormController::commit(Bill bill) {
  bill.updatedAt = nowUtc();
  BillFormState next = state();
  next.bill = bill.recalculated();
  next.error = overpaidFailure(next.bill);
  next.savedDraft.reset();
  publish(std::move(next));
}

QCoro::Task<void> BillFormController::loadBill(QString billId) {
  // The controller may be destroyed while the coroutine is suspended. The guarded pointer then
  // reads null, and no member may be touched after that.
  QPointer<BillFormController> self(this);
  {
    BillFormState next = state();
    // Loading raises isSaving too, so saveDraft returns at once until the load has ended.
    next.isSaving = true;
    next.error.reset();
    publish(std::move(next));
  }
  std::exception_ptr failure;
  std::optional<Bill> loaded;
  try {
    loaded = co_await deps_.billing->getBill(billId);
    if (!loaded) throw AppException(QStringLiteral("Bill was not found."), QStringLiteral("bill-not-found"));
  } catch (...) {
    // The exception is kept rather than handled here, so that a single path below lowers isSaving
    // for success and failure alike.
    failure = std::current_exception();
  }
  if (!self) co_return;
  BillFormState next = state();
  next.isSaving = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
  } else {
    const Bill bill = loaded->recalculated();
    next.bill = bill;
    // The recalculated copy is kept, not the raw one, so the editor's bill and persistedDraft are
    // equal right after loading.
    next.persistedDraft = bill;
    next.error.reset();
    next.savedDraft.reset();
  }
  publish(std::move(next));
}

QCoro::Task<void> BillFormController::addProductByBarcode(QString code) {
  QPointer<BillFormController> self(this);
  const QString trimmed = code.trimmed();
  if (const auto message = Validators::textLength(trimmed, QStringLiteral("Barcode"), 64)) {
    fail(*message, kValidationFailed);
    co_return;
  }
  // Returns before the searching flag is raised, so there is nothing to lower again.
  if (trimmed.isEmpty()) co_return;
  {
    BillFormState next = state();
    next.isSearchingProducts = true;
    next.error.reset();
    publish(std::move(next));
  }
  std::exception_ptr failure;
  std::optional<Product> found;
  try {
    found = co_await deps_.inventory->findByBarcode(trimmed);
    if (!found) {
      throw AppException(QStringLiteral("Product not found for this barcode."), QStringLiteral("product-not-found"));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    BillFormState next = state();
    next.isSearchingProducts = false;
    next.error = ErrorHandler::handle(failure);
    publish(std::move(next));
    co_return;
  }
  // addProduct publishes its own result, either the changed bill or an error. The state is read
  // again afterwards so that lowering the flag keeps that result; a copy taken earlier would undo
  // it.
  addProduct(*found);
  BillFormState next = state();
  next.isSearchingProducts = false;
  publish(std::move(next));
}

BillItem BillFormController::billItemFromProduct(const Product& product) const {
  BillItem item;
  item.productId = product.productId;
  item.productName = product.name;
  item.barcode = product.barcode;
  item.unit = product.unit;
  item.quantity = 1;
  item.sellingPrice = product.sellingPrice;
  item.discount = 0;
  // Tax applies when the bill is a GST bill and the product is taxable. A product rate of 0 then
  // falls back to the default: with a default of 18, a rate of 5 stays 5 and a rate of 0 becomes
  // 18.
  if (state().bill.isGstBill() && product.taxApplicable) {
    item.taxPercent = product.taxRate > 0 ? product.taxRate : state().invoiceSettings.defaultTaxPercentage;
  } else {
    item.taxPercent = 0;
  }
  // Tax amount and line total start at zero; addProduct and addProducts both recalculate the bill
  // before publishing it.
  item.taxAmount = 0;
  item.lineTotal = 0;
  item.productVersion = product.version;
  item.isManualItem = false;
  item.stockTracked = true;
  item.itemSource = QStringLiteral("inventory");
  item.hsnCode = std::nullopt;
  return item;
}

void BillFormController::addProduct(const Product& product) {
  if (isUnavailable(product)) {
    fail(unavailableMessage(product), kProductUnavailable);
    return;
  }
  Bill bill = state().bill;
  for (BillItem& item : bill.items) {
    // A product already on the bill gets one more on its first matching line, which keeps its
    // edited price, discount and tax.
    if (item.productId != product.productId) continue;
    const std::int64_t quantity = item.quantity + 1;
    // Reached when the line held a negative quantity, since adding one to zero or more gives at
    // least one.
    if (quantity <= 0) {
      fail(QStringLiteral("Quantity must be greater than zero."), kInvalidQuantity);
      return;
    }
    if (quantity > maxQuantity) {
      fail(QStringLiteral("Maximum quantity per product in one bill is 50."), kInvalidQuantity);
      return;
    }
    item.quantity = quantity;
    commit(std::move(bill));
    return;
  }
  // Checked after the search for an existing line, so a full bill still accepts more of a product
  // it already has.
  if (static_cast<int>(bill.items.size()) >= maxLines) {
    fail(QStringLiteral("A bill can contain up to 50 different products."), kValidationFailed);
    return;
  }
  if (const auto message = Validators::productPriceValue(product.sellingPrice, QStringLiteral("Selling price"))) {
    fail(*message, kValidationFailed);
    return;
  }
  if (const auto message = Validators::productName(product.name, QStringLiteral("Item name"))) {
    fail(*message, kValidationFailed);
    return;
  }
  bill.items.push_back(billItemFromProduct(product));
  commit(std::move(bill));
}

// Adds one of each distinct product in a single publish. Where addProduct stops at the first
// refusal, this leaves out what does not fit, adds the rest and reports the omissions in one
// error.
void BillFormController::addProducts(const std::vector<Product>& products) {
  std::vector<QString> unavailable;
  std::vector<Product> available;  // in first-seen order, later copies win
  std::map<QString, std::size_t> availableAt;
  for (const Product& product : products) {
    if (isUnavailable(product)) {
      unavailable.push_back(unavailableMessage(product));
      continue;
    }
    // The same product given three times adds one, using the data of the last copy at the position
    // of the first.
    const auto found = availableAt.find(product.productId);
    if (found != availableAt.end()) {
      available[found->second] = product;
    } else {
      availableAt.emplace(product.productId, available.size());
      available.push_back(product);
    }
  }
  // With nothing to add the bill stays untouched: the first unavailable product is reported, and
  // an empty list changes nothing at all.
  if (available.empty()) {
    if (!unavailable.empty()) fail(unavailable.front(), kProductUnavailable);
    return;
  }

  Bill bill = state().bill;
  std::map<QString, std::size_t> lineAt;
  // emplace keeps the first index when two lines share a product, the same line addProduct would
  // raise.
  for (std::size_t i = 0; i < bill.items.size(); ++i) lineAt.emplace(bill.items[i].productId, i);
  bool skipped = false;
  for (const Product& product : available) {
    const auto existing = lineAt.find(product.productId);
    if (existing != lineAt.end()) {
      BillItem& item = bill.items[existing->second];
      const std::int64_t quantity = item.quantity + 1;
      if (quantity >= 1 && quantity <= maxQuantity) {
        item.quantity = quantity;
      } else {
        skipped = true;
      }
      continue;
    }
    const double price = product.sellingPrice;
    const bool priceOk = price >= 0 && hasAtMostTwoDecimals(price) && price <= Validators::productPriceLimit;
    const bool nameOk = !Validators::productName(product.name, QStringLiteral("Item name"));
    if (static_cast<int>(bill.items.size()) < maxLines && priceOk && nameOk) {
      // The index is recorded before push_back, while the size still equals the position the new
      // line will take.
      lineAt.emplace(product.productId, bill.items.size());
      bill.items.push_back(billItemFromProduct(product));
    } else {
      skipped = true;
    }
  }
  bill.updatedAt = nowUtc();

  BillFormState next = state();
  next.bill = bill.recalculated();
  next.savedDraft.reset();
  // One error can be shown, and a product skipped for a limit, price or name takes precedence over
  // unavailable ones.
  if (skipped) {
    next.error = Failure{QStringLiteral("A bill can contain up to 50 different products, with maximum quantity 50 per product."),
                         QStringLiteral("bill-limit-exceeded"),
                         {}};
  } else if (!unavailable.empty()) {
    next.error = Failure{QString::number(unavailable.size()) + QStringLiteral(" unavailable product(s) were skipped."),
                         kProductUnavailable,
                         {}};
  } else {
    next.error.reset();
  }
  publish(std::move(next));
}

void BillFormController::updateItem(const QString& productId, std::int64_t quantity, double sellingPrice,
                                    double discount, double taxPercent, const std::optional<QString>& hsnCode) {
  // The first check that fails supplies the message, and the bill is not copied until all have
  // passed, so a line is never partly updated.
  std::optional<QString> message;
  if (quantity <= 0) {
    message = QStringLiteral("Quantity must be greater than zero.");
  } else if (quantity > maxQuantity) {
    message = QStringLiteral("Maximum quantity per product in one bill is 50.");
  } else if (auto price = Validators::productPriceValue(sellingPrice, QStringLiteral("Selling price"))) {
    message = price;
  } else if (auto disc = Validators::generalMoneyValue(discount, QStringLiteral("Discount"))) {
    message = disc;
  } else if (auto tax = Validators::percentage(decimalText(taxPercent), QStringLiteral("Tax percent"))) {
    message = tax;
  } else if (auto hsn = Validators::hsnSac(hsnCode.value_or(QString()))) {
    message = hsn;
  }
  if (message) {
    fail(*message, kValidationFailed);
    return;
  }
  Bill bill = state().bill;
  for (BillItem& item : bill.items) {
    // An id without a line changes no item, yet the bill is still committed with a new updatedAt.
    if (item.productId != productId) continue;
    item.quantity = quantity;
    item.sellingPrice = sellingPrice;
    item.discount = discount;
    item.taxPercent = taxPercent;
    item.hsnCode = trimmedOrNull(hsnCode);
  }
  commit(std::move(bill));
}

void BillFormController::removeItem(const QString& productId) {
  // The paid amount is left as it is, so removing a line can bring up the overpaid error from
  // commit.
  Bill bill = state().bill;
  std::erase_if(bill.items, [&](const BillItem& item) { return item.productId == productId; });
  commit(std::move(bill));
}

void BillFormController::updateCustomerDetails(const QString& name, const QString& phone, const QString& address,
                                               const std::optional<QString>& customerId) {
  std::optional<QString> message = Validators::textLength(name, QStringLiteral("Customer name"), 100);
  if (!message) message = Validators::phone(phone);
  if (!message) message = Validators::textLength(address, QStringLiteral("Customer address"), 150);
  if (message) {
    fail(*message, kValidationFailed);
    return;
  }
  Bill bill = state().bill;
  // All four customer fields are replaced together and blank ones become none. A caller changing
  // just the phone must pass the others again, or it clears them, the customer link included.
  bill.customerId = trimmedOrNull(customerId);
  bill.customerName = trimmedOrNull(name);
  bill.customerPhone = trimmedOrNull(phone);
  bill.customerAddress = trimmedOrNull(address);
  commit(std::move(bill));
}

void BillFormController::updateInvoiceSnapshot(std::optional<DateTime> invoiceDate, std::optional<DateTime> dueDate,
                                               std::optional<QString> customerGstin) {
  if (const auto message = Validators::gstNumber(customerGstin.value_or(QString()))) {
    fail(*message, kValidationFailed);
    return;
  }
  Bill bill = state().bill;
  // A missing date clears the stored one, so a caller changing one of the three values has to pass
  // the current ones for the rest.
  bill.invoiceDate = std::move(invoiceDate);
  bill.dueDate = std::move(dueDate);
  bill.customerGstin = trimmedOrNull(customerGstin);
  commit(std::move(bill));
}

void BillFormController::updateNotes(const QString& notes) {
  // The limit of 250 applies to the part fromNotes reports as visible, while the whole text is
  // stored, so anything else carried in the notes does not use up the user's allowance.
  const QString visible = BillingUiMetadata::fromNotes(notes).visibleNotes;
  if (const auto message = Validators::textLength(visible, QStringLiteral("Notes"), 250)) {
    fail(*message, kValidationFailed);
    return;
  }
  Bill bill = state().bill;
  bill.notes = trimmedOrNull(notes);
  commit(std::move(bill));
}

// Returns the message of the first bad charge, or none when all pass; an empty list passes.
std::optional<QString> BillFormController::validateExtraCharges(const std::vector<BillExtraCharge>& charges) {
  for (const BillExtraCharge& charge : charges) {
    std::optional<QString> message = Validators::textLength(charge.label, QStringLiteral("Charge name"), 50, true);
    if (!message) {
      if (charge.amount < 0) {
        message = QStringLiteral("Charge amount must be zero or more");
      } else if (!hasAtMostTwoDecimals(charge.amount)) {
        message = QStringLiteral("Charge amount can have up to 2 decimal places.");
      } else if (charge.amount > Validators::generalMoneyLimit) {
        message = QStringLiteral("Charge amount cannot exceed ₹9,99,999.99.");
      }
    }
    if (!message) message = Validators::textLength(charge.type.value_or(QString()), QStringLiteral("Charge type"), 50);
    if (!message) message = Validators::percentage(decimalText(charge.taxPercent), QStringLiteral("Charge tax percent"));
    if (message) return message;
    // Zero gets past the amount checks above and is refused last, so a bad label, type or tax
    // percent in the same charge is reported first.
    if (charge.amount == 0) return QStringLiteral("Charge amount must be greater than zero.");
  }
  return std::nullopt;
}

void BillFormController::updatePaymentDetails(const std::vector<BillExtraCharge>& extraCharges,
                                              const QString& paidAmount, const QString& paymentMode,
                                              const QString& roundOff) {
  if (!PaymentModes::isSupported(paymentMode)) {
    fail(QStringLiteral("Select a valid payment mode."));
    return;
  }
  // On credit nothing is received now: the paid text is neither validated nor parsed, and the paid
  // amount becomes 0.
  const bool credit = paymentMode == QLatin1String("credit");
  std::optional<QString> message;
  if (!credit) message = Validators::generalMoney(paidAmount, QStringLiteral("Paid amount"));
  if (!message) message = Validators::signedGeneralMoney(roundOff);
  if (!message) message = validateExtraCharges(extraCharges);
  if (message) {
    fail(*message, kValidationFailed);
    return;
  }
  const std::optional<double> paid = credit ? std::optional<double>(0.0) : parseAmount(paidAmount);
  const std::optional<double> round = parseAmount(roundOff);
  if (!paid || !round || *paid < 0) {
    fail(QStringLiteral("Enter valid payment amounts."));
    return;
  }
  Bill bill = state().bill;
  bill.paymentMode = paymentMode;
  bill.paidAmount = *paid;
  // The round-off text is validated even while the setting is off, but then 0 is stored in its
  // place.
  bill.roundOff = state().invoiceSettings.roundOffEnabled ? *round : 0.0;
  bill.extraCharges.clear();
  for (const BillExtraCharge& charge : extraCharges) {
    if (charge.isValid()) bill.extraCharges.push_back(charge);
  }
  const Bill recalculated = bill.recalculated();
  // Typing 600 on a total of 500 keeps the 600 in the bill beside the error, where fail would have
  // dropped the entry.
  if (std::optional<Failure> overpaid = overpaidFailure(recalculated)) {
    BillFormState next = state();
    next.bill = recalculated;
    next.error = std::move(overpaid);
    publish(std::move(next));
    return;
  }
  commit(recalculated);
}

void BillFormController::updateInvoiceSettings(const InvoiceSettings& settings) {
  BillFormState next = state();
  // Switching round-off off also removes it from the open bill; otherwise the total would keep an
  // amount that updatePaymentDetails no longer allows. The default tax is read when a line is
  // built, so a new one affects lines added later.
  if (!settings.roundOffEnabled && next.bill.roundOff != 0) {
    Bill bill = next.bill;
    bill.roundOff = 0;
    next.bill = bill.recalculated();
  }
  next.invoiceSettings = settings;
  publish(std::move(next));
}

QCoro::Task<std::optional<Bill>> BillFormController::saveDraft() {
  // One save runs at a time: a second call gets none and sets no error. The flag is raised before
  // the first suspension, so two calls cannot both get past this test.
  if (state().isSaving) co_return std::nullopt;
  QPointer<BillFormController> self(this);
  {
    BillFormState next = state();
    next.isSaving = true;
    next.error.reset();
    next.savedDraft.reset();
    publish(std::move(next));
  }
  Bill toStore = state().bill;
  // The owner and status are set on the stored copy, whatever the bill in the editor carries.
  toStore.businessId = deps_.businessId;
  toStore.createdBy = deps_.userId;
  toStore.status = QStringLiteral("draft");
  // Read just before the suspension. If it is 7 here and an edit during the wait makes it 8, the
  // editor's bill is kept.
  const std::uint64_t revisionAtStart = billRevision_;
  std::exception_ptr failure;
  std::optional<Bill> stored;
  try {
    stored = co_await deps_.billing->updateDraftBill(std::move(toStore));
  } catch (...) {
    failure = std::current_exception();
  }
  // The draft may be stored already when the controller is gone; the caller still gets none.
  if (!self) co_return std::nullopt;
  BillFormState next = state();
  next.isSaving = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
    publish(std::move(next));
    co_return std::nullopt;
  }
  // Edits made while the draft was being stored stay: the stored bill only
  // replaces the editor's bill when nothing changed in the meantime.
  if (billRevision_ == revisionAtStart) next.bill = *stored;
  // Both are set even when newer edits were kept, since they record what was stored, not what the
  // editor shows.
  next.savedDraft = *stored;
  next.persistedDraft = *stored;
  next.error.reset();
  publish(std::move(next));
  co_return stored;
}

void BillFormController::reset() {
  // The new id keeps the next bill from overwriting the draft stored under the old one. The
  // settings are carried over because initial() does not fill them.
  BillFormState next = BillFormState::initial(deps_.businessId, deps_.userId, newUuid(), nowUtc());
  next.invoiceSettings = state().invoiceSettings;
  publish(std::move(next));
}

}  // namespace zk
