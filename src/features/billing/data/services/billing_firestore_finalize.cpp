// Finalising a bill: one transaction that numbers the invoice, moves the stock
// of every stock-tracked line, adds what stays due to the customer with a
// ledger entry, and stores the bill and the counter.
#include <algorithm>
#include <exception>
#include <memory>
#include <set>

#include "core/utils/validators.h"
#include "features/billing/data/services/billing_firestore_service.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/domain/services/invoice_numbering.h"
#include "shared/models/app_exception.h"
#include "shared/models/invoice_settings_from_profile.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/money_rounding.h"
#include "shared/models/stock_movement.h"
#include "shared/models/value_text.h"

namespace zk {

namespace {

// Checks a draft bill and issues it as a numbered invoice in one transaction, so stock, customer
// balance, ledger entry, totals, counter and bill are stored together or not at all. Inside it,
// documents are read in up to two rounds, with a reread if the totals turn out to differ, and
// writes come last because Firestore refuses a read after a write. The body may run again after a
// conflict, so it builds its results afresh each time and shares only the phone lookup between
// runs. Stock notifications wait until the commit has succeeded.
struct ProductSaleContext {
  backend::DocumentReference ref;
  Product product;
  std::int64_t quantity = 0;
};

// The flag decides how strict the customer check is: a customer chosen on the bill must be usable,
// while one merely matched by phone is dropped quietly if not.
struct CustomerRefContext {
  backend::DocumentReference ref;
  bool chosenOnBill = false;
};

// Carries results out of the transaction body as a return value, so an attempt that is run again
// leaves no leftovers from the earlier one.
struct FinalizeOutcome {
  Bill bill;
  std::vector<Product> updatedProducts;
};

// A validation result holds a message only when the check failed; an empty one lets the caller go
// on to the next check.
void failIf(const ValidationResult& message, const char* code) {
  if (message) throw AppException(*message, QString::fromLatin1(code));
}

// The percentage validator works on text, so numeric rates are converted before they are checked.
QString taxPercentText(double percent) { return valueText(Value(percent)).value_or(QString()); }

QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

void validateFinalLine(const BillItem& line) {
  const QString invalidQuantity = QStringLiteral("invalid-bill-quantity");
  if (line.quantity <= 0) throw AppException(QStringLiteral("Quantity must be greater than zero."), invalidQuantity);
  // The message spells the limit out, so it has to be changed together with kMaxLineQuantity.
  if (line.quantity > BillingFirestoreService::kMaxLineQuantity) {
    throw AppException(QStringLiteral("Maximum quantity per product in one bill is 50."), invalidQuantity);
  }
  // An item name has the product name's limit: a longer one makes an invoice
  // row no page can hold.
  failIf(Validators::productName(line.productName, QStringLiteral("Item name")), "invalid-item-name");
  failIf(Validators::requiredTextLength(line.unit, QStringLiteral("Unit"), 20), "invalid-unit");
  failIf(Validators::productPriceValue(line.sellingPrice, QStringLiteral("Selling price")), "invalid-bill-amount");
  failIf(Validators::generalMoneyValue(line.discount, QStringLiteral("Discount")), "invalid-discount");
  failIf(Validators::percentage(taxPercentText(line.taxPercent), QStringLiteral("Tax percent")), "invalid-bill-amount");
  failIf(Validators::hsnSac(optionalText(line.hsnCode)), "invalid-hsn");
  // The discount may equal the subtotal but not pass it: 3 pieces at 40.00 allow up to 120.00,
  // which makes the line free, and 120.01 is refused. The subtotal is rounded as money first so
  // that floating-point residue does not decide the case.
  if (line.discount > roundMoney(static_cast<double>(line.quantity) * line.sellingPrice)) {
    throw AppException(QStringLiteral("Discount cannot exceed item subtotal for ") + line.productName +
                           QLatin1Char('.'),
                       QStringLiteral("invalid-discount"));
  }
}

// Every fault in a charge carries the same code, so only the message tells which field failed. A
// missing type is checked as empty text.
void validateFinalCharge(const BillExtraCharge& charge) {
  failIf(Validators::textLength(charge.label, QStringLiteral("Charge name"), 50), "invalid-extra-charge");
  failIf(Validators::generalMoneyValue(charge.amount, QStringLiteral("Charge amount")), "invalid-extra-charge");
  failIf(Validators::textLength(optionalText(charge.type), QStringLiteral("Charge type"), 50), "invalid-extra-charge");
  failIf(Validators::percentage(taxPercentText(charge.taxPercent), QStringLiteral("Charge tax percent")),
         "invalid-extra-charge");
}

void validateProductForSale(const BillItem& line, const Product& product) {
  // The product id travels with each error, so the caller can tell which product stopped the bill.
  const std::any details = product.productId;
  // The order decides which reason is reported: a deleted product that is also out of stock is
  // reported as deleted.
  if (product.isDeleted) {
    throw AppException(product.name + QStringLiteral(" was deleted from inventory."),
                       QStringLiteral("product-deleted-conflict"), details);
  }
  if (!product.isActive) {
    throw AppException(product.name + QStringLiteral(" is inactive and cannot be billed."),
                       QStringLiteral("product-inactive"), details);
  }
  // Price and tax are the line's own; a sale only conflicts with an open line
  // when the product now counts in another unit.
  if (product.unit.trimmed() != line.unit.trimmed()) {
    throw AppException(product.name + QStringLiteral(" changed after it was added. Reload the product and try again."),
                       QStringLiteral("product-version-conflict"), details);
  }
  // Selling the last piece is allowed: a stock of 5 covers a quantity of 5 but not 6. The figure
  // comes from the transaction's own read, so it is the stock the sale is then written against.
  if (product.currentStock < line.quantity) {
    throw AppException(QStringLiteral("Insufficient stock for ") + product.name + QStringLiteral(". Available: ") +
                           QString::number(product.currentStock) + QLatin1Char('.'),
                       QStringLiteral("insufficient-stock"), details);
  }
}

}  // namespace

// Either the flag or the source text is enough to mark a line as manual. A line that fails this
// test has no product read, no stock check and no stock movement.
bool BillingFirestoreService::shouldTrackStock(const BillItem& line) {
  return !line.isManualItem && line.stockTracked && line.itemSource != QLatin1String("manual");
}

void BillingFirestoreService::validateFinalBill(const Bill& draft) {
  // Totals are worked out again before checking, so the paid amount is measured against the items
  // and charges themselves, not against a total the draft carried in.
  const Bill bill = draft.recalculated();
  if (bill.items.empty()) {
    throw AppException(QStringLiteral("Add at least one item before finalizing the bill."), QStringLiteral("empty-bill"));
  }
  failIf(Validators::textLength(optionalText(bill.customerName), QStringLiteral("Customer name"), 100),
         "invalid-customer");
  failIf(Validators::phone(optionalText(bill.customerPhone)), "invalid-customer");
  failIf(Validators::textLength(optionalText(bill.customerAddress), QStringLiteral("Customer address"), 150),
         "invalid-customer");
  failIf(Validators::gstNumber(optionalText(bill.customerGstin)), "invalid-customer");
  // Only the visible part of the notes counts towards the 250 characters; the rest of the stored
  // text is left out of the check.
  failIf(Validators::textLength(splitBillNotes(bill.notes).visibleNotes, QStringLiteral("Notes"), 250), "invalid-notes");
  // Both ends are valid: 0 is a bill wholly on credit and the grand total is one paid in full. A
  // negative amount is refused under the same message.
  if (bill.paidAmount < 0 || bill.paidAmount > bill.grandTotal) {
    throw AppException(QStringLiteral("Paid amount cannot be greater than bill total."),
                       QStringLiteral("invalid-paid-amount"));
  }
  failIf(Validators::generalMoneyValue(bill.paidAmount, QStringLiteral("Paid amount")), "invalid-paid-amount");
  failIf(Validators::signedGeneralMoneyValue(bill.roundOff), "invalid-round-off");
  // As with the line quantity, the number in the message must be kept in step with the constant.
  if (static_cast<int>(bill.items.size()) > kMaxBillLines) {
    throw AppException(QStringLiteral("A bill can contain up to 50 different products."),
                       QStringLiteral("bill-line-limit-exceeded"));
  }
  std::set<QString> seen;
  for (const BillItem& line : bill.items) {
    // Stock is checked line by line, so one product on two lines would get past it: with 5 in
    // stock, two lines of 3 each pass alone though together they need 6. Manual lines are compared
    // too and therefore need distinct ids.
    if (!seen.insert(line.productId).second) {
      throw AppException(QStringLiteral("Duplicate item found in bill. Please reload and try again."),
                         QStringLiteral("duplicate-bill-item"));
    }
    validateFinalLine(line);
  }
  for (const BillExtraCharge& charge : bill.extraCharges) validateFinalCharge(charge);
}

QCoro::Task<Bill> BillingFirestoreService::finalizeBill(Bill draft) {
  const Bill working = draft.recalculated();
  validateFinalBill(working);

  // A customer named only by phone is looked up while the transaction reads
  // the bill's documents (on a shared server the two travel at once); the
  // customer found is then read with the dashboard's month totals.
  struct PhoneLookup {
    // A task's result is taken once. The settled flag stops a repeated transaction attempt from
    // awaiting it again; such an attempt uses found instead.
    std::optional<QCoro::Task<backend::QuerySnapshot>> running;
    bool settled = false;
    std::optional<CustomerRefContext> found;
  };
  // Shared ownership keeps one lookup state even if the transaction body is copied, so what one
  // attempt learned is there for the next.
  auto lookup = std::make_shared<PhoneLookup>();
  std::optional<CustomerRefContext> chosenCustomer;
  const QString chosenId = working.customerId.value_or(QString()).trimmed();
  const QString phone = working.customerPhone.value_or(QString()).trimmed();
  // An id on the bill outranks the phone number. With neither, the bill has no customer record,
  // and an unpaid rest is charged to nobody.
  if (!chosenId.isEmpty()) {
    chosenCustomer = CustomerRefContext{customerRef(chosenId), true};
  } else if (!phone.isEmpty()) {
    // The match is exact on the trimmed number, so the same phone written in another format is not
    // found. At most one customer is taken.
    const backend::Query byPhone = store_->collection(QStringLiteral("businesses/%1/customers").arg(businessId_))
                                       .where(QStringLiteral("phone"), backend::FilterOp::Equal, phone)
                                       .where(QStringLiteral("isDeleted"), backend::FilterOp::Equal, false)
                                       .limit(1);
    // The query starts here, outside the transaction, and so gets none of its conflict protection.
    // That is why the customer found is read again through tx before being charged.
    lookup->running.emplace(byPhone.get());
  }

  // Taken once, before the body, so repeated attempts and all the records they write agree on the
  // same moment.
  const DateTime finalizedAt = now();
  auto body = [this, working, chosenCustomer, lookup, finalizedAt](backend::Transaction& tx) -> QCoro::Task<FinalizeOutcome> {
    const backend::DocumentReference businessRef = store_->doc(QStringLiteral("businesses/") + businessId_);
    const backend::DocumentReference settingsRef =
        store_->doc(QStringLiteral("businesses/%1/settings/invoice").arg(businessId_));
    const backend::DocumentReference counterRef =
        store_->doc(QStringLiteral("businesses/%1/bill_counters/main").arg(businessId_));
    const backend::DocumentReference storedBillRef = billRef(working.billId);

    // Every document the bill depends on, and the dashboard totals' head, is
    // read in one go (one round trip on a shared server); the checks then run
    // in the order the reads used to.
    std::vector<const BillItem*> trackedLines;
    // The pointers refer to items of the captured working copy, which is not changed, so they stay
    // valid for the whole attempt.
    for (const BillItem& line : working.items)
      if (shouldTrackStock(line)) trackedLines.push_back(&line);
    // The order is relied on below: four fixed documents, then the tracked products, then a chosen
    // customer, with the totals' head last. With two tracked lines and a chosen customer, the
    // products are at 4 and 5, the customer at 6 and the head at 7.
    std::vector<backend::DocumentReference> refs{businessRef, settingsRef, storedBillRef, counterRef};
    for (const BillItem* line : trackedLines) refs.push_back(productRef(line->productId));
    if (chosenCustomer) refs.push_back(chosenCustomer->ref);
    refs.push_back(DashboardFiguresChange::headOf(store_.get(), businessId_));
    QCoro::Task<std::vector<backend::DocumentSnapshot>> reading = tx.getAll(std::move(refs));
    std::vector<backend::DocumentSnapshot> snapshots;
    // The failure is held back instead of thrown at once because the lookup has to be awaited
    // first, and co_await is not allowed inside a catch block.
    std::exception_ptr readFailed;
    try {
      snapshots = co_await reading;
    } catch (...) {
      readFailed = std::current_exception();
    }
    if (lookup->running && !lookup->settled) {
      // The lookup was asked first: its failure is the one reported.
      QCoro::Task<backend::QuerySnapshot>& running = *lookup->running;
      const backend::QuerySnapshot found = co_await running;
      lookup->settled = true;
      if (!found.empty()) lookup->found = CustomerRefContext{customerRef(found.docs.front().id), false};
    }
    if (readFailed) std::rethrow_exception(readFailed);
    const backend::DocumentSnapshot& businessSnapshot = snapshots[0];
    if (!businessSnapshot.exists) {
      throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
    }
    const backend::DocumentSnapshot& settingsSnapshot = snapshots[1];
    // This makes finalizing a one-time step: a second call for the same bill id stops here, before
    // it can take another number or move stock again.
    if (snapshots[2].exists) {
      throw AppException(QStringLiteral("This bill was already finalized."), QStringLiteral("bill-already-finalized"));
    }
    const backend::DocumentSnapshot& counterSnapshot = snapshots[3];
    const backend::DocumentSnapshot& figuresHead = snapshots.back();

    std::vector<ProductSaleContext> sales;
    // The first index after the four fixed documents. The loop must advance it once per tracked
    // line, in the order the references were added, or products and lines would be paired wrongly.
    std::size_t next = 4;
    for (const BillItem* line : trackedLines) {
      const backend::DocumentSnapshot& productSnapshot = snapshots[next++];
      if (!productSnapshot.exists) {
        throw AppException(line->productName + QStringLiteral(" was not found in inventory."),
                           QStringLiteral("product-not-found"), std::any(line->productId));
      }
      const Product product = productFromDoc(productSnapshot);
      validateProductForSale(*line, product);
      sales.push_back(ProductSaleContext{productRef(line->productId), product, line->quantity});
    }

    // The customer as read: a chosen one must be there and active; one found
    // by phone only counts when it is.
    const auto customerOf = [this](const CustomerRefContext& context,
                                   const backend::DocumentSnapshot& customerSnapshot) -> std::optional<Customer> {
      if (!customerSnapshot.exists) {
        if (context.chosenOnBill) {
          throw AppException(QStringLiteral("Selected customer was not found. Please reselect."),
                             QStringLiteral("customer-not-found"));
        }
        return std::nullopt;
      }
      const Customer read = customerFromDoc(customerSnapshot);
      if (read.isDeleted || !read.isActive) {
        if (context.chosenOnBill) {
          throw AppException(QStringLiteral("Selected customer is inactive or deleted."),
                             QStringLiteral("customer-unavailable"));
        }
        return std::nullopt;
      }
      return read;
    };
    std::optional<Customer> customer;
    // After the loop, next points just past the products, which is where the chosen customer was
    // placed.
    if (chosenCustomer) customer = customerOf(*chosenCustomer, snapshots[next]);
    const std::optional<CustomerRefContext> customerContext = chosenCustomer ? chosenCustomer : lookup->found;

    const BusinessProfile profile = businessProfileFromDoc(businessSnapshot);
    // A business without stored invoice settings still gets a prefix, due days and template,
    // derived from its profile.
    const InvoiceSettings settings = settingsSnapshot.exists ? InvoiceSettings::fromJson(settingsSnapshot.data)
                                                             : invoiceSettingsFromProfile(profile);

    // The year is that of UTC, not of the device. At 02:00 on 1 January in a zone 5:30 ahead, UTC
    // is still at 20:30 on 31 December, so the number carries the old year.
    const int year = finalizedAt.toUtc().date().year();
    const QString yearText = QString::number(year);
    const std::optional<ValueMap> counter =
        counterSnapshot.exists ? std::optional<ValueMap>(counterSnapshot.data) : std::nullopt;
    // The counter is read and written in the same transaction, so two bills finalized at once
    // cannot both keep one serial: the later one is run again on the new count. A count of 41
    // gives this bill 42, and 42 is stored back.
    const std::int64_t serial = currentCounterNumber(counter, yearText) + 1;
    const QString invoiceNumber = formatInvoiceNumber(settings.invoicePrefix, year, serial);

    // Builds the invoice from the untouched draft on each call, so it can be called first without
    // a buyer and later with one. Values already on the bill win; settings and buyer only fill
    // gaps.
    const auto billFor = [&](const std::optional<Customer>& buyer) {
      Bill bill = working;
      bill.businessId = businessId_;
      if (buyer) bill.customerId = buyer->customerId;
      bill.invoiceNumber = invoiceNumber;
      if (!bill.invoiceTemplateId) bill.invoiceTemplateId = settings.defaultInvoiceTemplateId;
      if (!bill.invoiceDate) bill.invoiceDate = finalizedAt;
      // Needs the invoice date filled in just above. The factor is one day in microseconds, so 7
      // due days add 604,800,000,000.
      if (!bill.dueDate) bill.dueDate = bill.invoiceDate->addMicroseconds(settings.defaultDueDays * 86'400'000'000LL);
      if (!bill.customerGstin && buyer) bill.customerGstin = buyer->gstin;
      if (!bill.termsAndConditions) bill.termsAndConditions = settings.termsAndConditions;
      // Payment data and a file link on the draft belong to its state before numbering. The
      // payment data is made anew below if the settings ask for a QR code.
      bill.qrPaymentData.reset();
      bill.pdfUrl.reset();
      bill.status = QStringLiteral("finalized");
      bill.createdBy = userId_;
      // The deletion window counts from createdAt, which the client wrote: it
      // may never lie after the moment the invoice was issued.
      if (bill.createdAt.isAfter(finalizedAt)) bill.createdAt = finalizedAt;
      bill.updatedAt = finalizedAt;
      bill.version = 1;
      bill.isDeleted = false;
      bill = bill.recalculated();
      // Comes after the recalculation so that the payment data is built from the final totals and
      // the new invoice number.
      if (settings.showQrCode) bill.qrPaymentData = upiQrService_.paymentDataForBill(bill, profile, invoiceNumber);
      return bill;
    };

    // The second round: the dashboard's month and customer totals the bill
    // touches, with the customer found by phone. Which totals those are does
    // not depend on that customer (they go by the bill's phone or name and
    // its date); should they, they are read once more for the bill as made.
    const std::optional<ValueMap> none;
    // Filled only when a phone match exists but has not been read through the transaction yet. The
    // bill without a buyer then serves to predict which totals are needed, so they and the
    // customer can share one read.
    const std::optional<ValueMap> firstGuess =
        lookup->found ? std::optional<ValueMap>(billFor(std::nullopt).toFirestoreJson()) : std::nullopt;
    std::vector<backend::DocumentReference> figureRefs;
    std::optional<Bill> made;
    std::optional<ValueMap> madeStored;
    if (firstGuess) {
      figureRefs = DashboardFiguresChange::documentsFor(store_.get(), businessId_, figuresHead, none, firstGuess);
    } else {
      // Here the customer is already known, or there is none, so this is the final bill and needs
      // no second build.
      made = billFor(customer);
      madeStored = made->toFirestoreJson();
      figureRefs = DashboardFiguresChange::documentsFor(store_.get(), businessId_, figuresHead, none, madeStored);
    }
    // The customer's reference goes last, so it can be picked from the end of the result.
    // figureRefs stays as it was for the later comparison.
    std::vector<backend::DocumentReference> secondRefs = figureRefs;
    if (lookup->found) secondRefs.push_back(lookup->found->ref);
    std::vector<backend::DocumentSnapshot> second;
    // With no totals to read and no phone match, the round is skipped. A phone match makes the
    // list non-empty, so taking the last snapshot below is valid.
    if (!secondRefs.empty()) {
      QCoro::Task<std::vector<backend::DocumentSnapshot>> secondReading = tx.getAll(std::move(secondRefs));
      second = co_await secondReading;
    }
    if (lookup->found) customer = customerOf(*lookup->found, second.back());
    // A bill made before the second round is the bill stored, and its totals
    // are those read.
    const bool madeFirst = made.has_value();
    const Bill bill = madeFirst ? std::move(*made) : billFor(customer);
    std::optional<ValueMap> storedBill = madeFirst ? std::move(madeStored) : std::optional<ValueMap>(bill.toFirestoreJson());
    std::optional<DashboardFiguresChange> figures;
    // Compares document paths one by one and in order, so a different count or order also leads to
    // a reread.
    const auto sameFiguresAsRead = [&] {
      const std::vector<backend::DocumentReference> needed =
          DashboardFiguresChange::documentsFor(store_.get(), businessId_, figuresHead, none, storedBill);
      return std::equal(needed.begin(), needed.end(), figureRefs.begin(), figureRefs.end(),
                        [](const backend::DocumentReference& a, const backend::DocumentReference& b) {
                          return a.path() == b.path();
                        });
    };
    const bool sameFigures = madeFirst || sameFiguresAsRead();
    if (sameFigures) {
      figures = DashboardFiguresChange::of(store_.get(), businessId_, figuresHead, none, storedBill, second);
    } else {
      // This reread also goes through the transaction and still comes before its first write.
      QCoro::Task<DashboardFiguresChange> again =
          DashboardFiguresChange::read(tx, store_.get(), businessId_, none, storedBill);
      figures = co_await again;
    }

    FinalizeOutcome outcome;
    const Timestamp at = finalizedAt.toTimestamp();
    // Writing starts here, so a new read has to go above this point.
    for (const ProductSaleContext& sale : sales) {
      outcome.updatedProducts.push_back(writeStockChange(tx, sale.ref, sale.product, sale.quantity,
                                                         StockMovementTypes::sale, bill.billId,
                                                         QStringLiteral("Invoice ") + invoiceNumber, finalizedAt));
    }

    // A bill paid in full changes neither the customer nor the ledger. Otherwise only the unpaid
    // part is charged: a total of 500 with 350 paid adds 150.
    if (customer && bill.dueAmount > 0) {
      Customer charged = rollPaidAmountMonth(*customer, finalizedAt);
      charged.dueAmount = roundMoney(charged.dueAmount + bill.dueAmount);
      // Counted from the version that was read, so the step is exactly one whatever the month
      // roll-over did to the copy.
      charged.version = customer->version + 1;
      charged.updatedAt = finalizedAt;
      charged.updatedBy = userId_;
      tx.set(customerContext->ref, charged.toJson(), backend::SetOptions::mergeAll());

      LedgerTransaction entry;
      // The id is derived from the bill, so writing the same sale again would land on the same
      // entry instead of adding a second one.
      entry.transactionId = QStringLiteral("bill_") + bill.billId + QStringLiteral("_sale");
      entry.customerId = charged.customerId;
      entry.title = QStringLiteral("Invoice Sale");
      entry.subtitle = QStringLiteral("Invoice ") + invoiceNumber;
      entry.type = QStringLiteral("sale");
      entry.amount = bill.dueAmount;
      // The balance shown covers overdue money as well: a new due of 350.50 with 100 overdue gives
      // 450.50.
      entry.runningBalance = roundMoney(charged.dueAmount + charged.overdueAmount);
      entry.createdAt = finalizedAt;
      tx.set(ledgerRef(charged.customerId).doc(entry.transactionId), entry.toJson());
    }

    // The deletion window is judged by the store from the moment it stamps
    // here with its own clock; the createdAt the device wrote may be wrong.
    ValueMap written = std::move(*storedBill);
    // Added only to the map being stored, after the totals were worked out from the bill without
    // it.
    written.insert(QStringLiteral("serverCreatedAt"), backend::FieldValue::serverTimestamp());
    tx.set(storedBillRef, std::move(written));
    figures->write(tx);
    // Merging leaves other fields of the counter document in place. The serial stored is the one
    // just used, not the next free one.
    tx.set(counterRef,
           ValueMap{{QStringLiteral("currentNumber"), serial},
                    {QStringLiteral("prefix"), normalizedInvoicePrefix(settings.invoicePrefix)},
                    {QStringLiteral("financialYear"), yearText},
                    {QStringLiteral("updatedAt"), at}},
           backend::SetOptions::mergeAll());
    outcome.bill = bill;
    co_return outcome;
  };
  // The lambda is a coroutine whose captures live in body itself, so body must stay alive until
  // run has finished.
  QCoro::Task<FinalizeOutcome> run = store_->runTransaction(body);
  FinalizeOutcome committed = co_await run;
  // Done after the commit, so an attempt that was repeated or failed announces no stock change
  // that never took effect.
  for (const Product& product : committed.updatedProducts) co_await notifyStockChangeSafely(product);
  co_return committed.bill;
}

}  // namespace zk
