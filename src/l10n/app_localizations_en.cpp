/*
 * Supplies the English user-interface texts, one fixed string per method. Nothing is stored or
 * looked up: the methods take no arguments, share no state and can be called in any order. None of
 * the texts holds a placeholder such as %1, so a number or a name has to be joined on by the
 * caller. Punctuation and capitals are part of the text, which is why a heading, a label and a
 * full sentence on one subject have separate methods. The Hindi class defines the same methods, so
 * a text added or dropped here needs the same change there.
 */
#include "l10n/app_localizations_en.h"

namespace zk {

// Returns the same bare code that lookupAppLocalizations() matches, so feeding this value back to
// the lookup gives English again. It carries no country part: the object obtained for "en_GB" also
// reports "en".
QString AppLocalizationsEn::localeName() const { return QStringLiteral("en"); }

// QStringLiteral lays out the UTF-16 data at compile time, so the returned QString refers to
// static data and is copied only when a caller modifies its string. The macro needs a literal, not
// a variable, so a text that depends on a value can't be built this way. The question mark makes
// this one a prompt, unlike the plain labels from rejectOrder() and cancelOrder().
QString AppLocalizationsEn::acceptOrder() const { return QStringLiteral("Accept order?"); }
QString AppLocalizationsEn::activeDevices() const { return QStringLiteral("Active Devices"); }
QString AppLocalizationsEn::activeProduct() const { return QStringLiteral("Active Product"); }
// Names no object, so it suits a place where the surroundings already say what is added. The
// longer add texts are complete literals because joining add() and a noun would hold for English
// word order but not for Hindi.
QString AppLocalizationsEn::add() const { return QStringLiteral("Add"); }
QString AppLocalizationsEn::addCustomer() const { return QStringLiteral("Add Customer"); }
QString AppLocalizationsEn::addCustomItem() const { return QStringLiteral("Add Custom Item"); }
QString AppLocalizationsEn::addFirstItem() const { return QStringLiteral("Add First Item"); }
QString AppLocalizationsEn::addItem() const { return QStringLiteral("Add Item"); }
// A full sentence with a period, in contrast to the addItem() label. It words the rule but
// performs no check, so if the minimum number of items changes, "at least one" has to be changed
// by hand in both languages.
QString AppLocalizationsEn::addItemBeforeInvoice() const {
  return QStringLiteral("Please add at least one item before creating invoice.");
}
// Worded apart from addCustomItem(), and Hindi keeps the two apart as well, so neither can stand
// in for the other.
QString AppLocalizationsEn::addManualItem() const { return QStringLiteral("Add Manual Item"); }
QString AppLocalizationsEn::addMoreProducts() const { return QStringLiteral("Add More Products"); }
QString AppLocalizationsEn::addNewCustomer() const { return QStringLiteral("Add New Customer"); }
QString AppLocalizationsEn::addNewProduct() const { return QStringLiteral("Add New Product"); }
QString AppLocalizationsEn::addProduct() const { return QStringLiteral("Add Product"); }
QString AppLocalizationsEn::address() const { return QStringLiteral("Address"); }
// "Adjust stock" has one capital where "Add Product" has two. The text is returned exactly as
// typed, so a test that compares it must use this form or ignore case.
QString AppLocalizationsEn::adjustStock() const { return QStringLiteral("Adjust stock"); }
QString AppLocalizationsEn::allInvoices() const { return QStringLiteral("All invoices"); }
QString AppLocalizationsEn::allPayments() const { return QStringLiteral("All Payments"); }
// Belongs with the other period names, today(), thisWeek(), thisMonth() and lastMonth(). They
// stand far apart because the methods are kept in alphabetical order, ignoring case, and not
// grouped by subject.
QString AppLocalizationsEn::allTime() const { return QStringLiteral("All Time"); }
QString AppLocalizationsEn::allTransactions() const { return QStringLiteral("All Transactions"); }
QString AppLocalizationsEn::amount() const { return QStringLiteral("Amount"); }
QString AppLocalizationsEn::apply() const { return QStringLiteral("Apply"); }
// Describes a state that has been reached, like completed(), delivered() and cancelled(). A
// command needs a different verb form in both languages, so don't reuse these texts on buttons
// that perform the step.
QString AppLocalizationsEn::approved() const { return QStringLiteral("Approved"); }
QString AppLocalizationsEn::back() const { return QStringLiteral("Back"); }
QString AppLocalizationsEn::backToScanner() const { return QStringLiteral("Back to Scanner"); }
QString AppLocalizationsEn::backToSignIn() const { return QStringLiteral("Back to Sign In"); }
QString AppLocalizationsEn::barcodeNumber() const { return QStringLiteral("Barcode Number"); }
QString AppLocalizationsEn::billing() const { return QStringLiteral("Billing"); }
QString AppLocalizationsEn::billPreview() const { return QStringLiteral("Bill Preview"); }
QString AppLocalizationsEn::billSummary() const { return QStringLiteral("Bill Summary"); }
QString AppLocalizationsEn::businessInformation() const {
  return QStringLiteral("Business Information");
}
QString AppLocalizationsEn::businessLogo() const { return QStringLiteral("Business Logo"); }
QString AppLocalizationsEn::businessName() const { return QStringLiteral("Business Name"); }
// Reports a finished action in the past tense, so it belongs after the save has succeeded. The
// method itself knows nothing of the outcome.
QString AppLocalizationsEn::businessProfileSaved() const {
  return QStringLiteral("Business profile saved.");
}
QString AppLocalizationsEn::businessSetup() const { return QStringLiteral("Business Setup"); }
// The \n splits the message into two lines in plain-text display. Rich text treats a newline as an
// ordinary space, so a caller that shows HTML has to convert it to a line break. The product name
// is written into the sentence, here and in the Hindi text, so a rename has to touch both.
QString AppLocalizationsEn::businessSetupCompleteMessage() const {
  return QStringLiteral("Your business has been set up successfully.\nYou're all set to manage your business with ZorviKavro.");
}
QString AppLocalizationsEn::businessSetupRequired() const {
  return QStringLiteral("Business setup is required.");
}
QString AppLocalizationsEn::businessType() const { return QStringLiteral("Business Type"); }
QString AppLocalizationsEn::call() const { return QStringLiteral("Call"); }
// Gives the reason for the request as a sentence, while cameraPermissionNeeded() is the heading
// form without a period. The two can be shown together as title and body. This one names barcodes,
// so another use of the camera, such as the one labelled by scanQrCode(), would need its own
// wording.
QString AppLocalizationsEn::cameraPermissionBarcode() const {
  return QStringLiteral("Camera permission is needed to scan barcodes.");
}
QString AppLocalizationsEn::cameraPermissionNeeded() const {
  return QStringLiteral("Camera Permission Needed");
}
// Uses the double-l spelling in both the name and the text. This is display text, so a stored
// status should not be matched against it: the same call returns a different string under Hindi.
QString AppLocalizationsEn::cancelled() const { return QStringLiteral("Cancelled"); }
QString AppLocalizationsEn::cancelOrder() const { return QStringLiteral("Cancel Order"); }
QString AppLocalizationsEn::cash() const { return QStringLiteral("Cash"); }
// One of three near-synonyms: change(), edit() and update() have their own texts in both
// languages, so merging them would alter labels in Hindi too.
QString AppLocalizationsEn::change() const { return QStringLiteral("Change"); }
QString AppLocalizationsEn::changeTemplate() const { return QStringLiteral("Change Template"); }
QString AppLocalizationsEn::city() const { return QStringLiteral("City"); }
// Adding a noun to this word would give the other clear texts in English, but Hindi uses another
// verb for clearFilters(), so the combinations are kept as whole texts.
QString AppLocalizationsEn::clear() const { return QStringLiteral("Clear"); }
QString AppLocalizationsEn::clearAll() const { return QStringLiteral("Clear All"); }
QString AppLocalizationsEn::clearFilters() const { return QStringLiteral("Clear Filters"); }
QString AppLocalizationsEn::clearSearch() const { return QStringLiteral("Clear search"); }
QString AppLocalizationsEn::close() const { return QStringLiteral("Close"); }
QString AppLocalizationsEn::collectPayment() const { return QStringLiteral("Collect Payment"); }
QString AppLocalizationsEn::comfortable() const { return QStringLiteral("Comfortable"); }
QString AppLocalizationsEn::compact() const { return QStringLiteral("Compact"); }
QString AppLocalizationsEn::completed() const { return QStringLiteral("Completed"); }
QString AppLocalizationsEn::confirm() const { return QStringLiteral("Confirm"); }
QString AppLocalizationsEn::confirmPayment() const { return QStringLiteral("Confirm Payment"); }
// The action, while connected() is the state and disconnect() the reverse action. The first two
// names differ by two letters and have the same signature, so a mix-up compiles and shows up only
// on screen.
QString AppLocalizationsEn::connect() const { return QStringLiteral("Connect"); }
QString AppLocalizationsEn::connected() const { return QStringLiteral("Connected"); }
// continue is a reserved word in C++, so the method can't bear that name and takes a Label suffix.
// defaultLabel(), deleteLabel() and exportLabel() do the same for default, delete and export. The
// suffix does not appear in the text and is ignored in the ordering of the methods.
QString AppLocalizationsEn::continueLabel() const { return QStringLiteral("Continue"); }
QString AppLocalizationsEn::continueWithGoogle() const {
  return QStringLiteral("Continue with Google");
}
QString AppLocalizationsEn::createBill() const { return QStringLiteral("Create Bill"); }
QString AppLocalizationsEn::createInvoice() const { return QStringLiteral("Create Invoice"); }
QString AppLocalizationsEn::createOrder() const { return QStringLiteral("Create Order"); }
QString AppLocalizationsEn::credit() const { return QStringLiteral("Credit"); }
QString AppLocalizationsEn::currency() const { return QStringLiteral("Currency"); }
QString AppLocalizationsEn::current() const { return QStringLiteral("Current"); }
QString AppLocalizationsEn::customer() const { return QStringLiteral("Customer"); }
// The message can't say which customer was deleted, because no argument carries the name. Adding
// it would mean a new parameter in both languages and a placeholder whose position may differ
// between them.
QString AppLocalizationsEn::customerDeletedSuccessfully() const {
  return QStringLiteral("Customer deleted successfully.");
}
QString AppLocalizationsEn::customerDetails() const { return QStringLiteral("Customer details"); }
QString AppLocalizationsEn::customerLedger() const { return QStringLiteral("Customer Ledger"); }
// Same pattern as addItemBeforeInvoice(), for a missing customer instead of missing items. It asks
// the user to add one, whereas pleaseSelectCustomer() asks for a choice.
QString AppLocalizationsEn::customerRequiredForInvoice() const {
  return QStringLiteral("Please add a customer before creating invoice.");
}
// Singular and plural are separate methods since no count is passed in. A caller that shows a
// number has to choose between them itself, for example customer() for 1 and customers() for 2.
QString AppLocalizationsEn::customers() const { return QStringLiteral("Customers"); }
QString AppLocalizationsEn::dangerZone() const { return QStringLiteral("Danger Zone"); }
QString AppLocalizationsEn::dark() const { return QStringLiteral("Dark"); }
QString AppLocalizationsEn::dashboard() const { return QStringLiteral("Dashboard"); }
QString AppLocalizationsEn::date() const { return QStringLiteral("Date"); }
QString AppLocalizationsEn::defaultLabel() const { return QStringLiteral("Default"); }
QString AppLocalizationsEn::deleteLabel() const { return QStringLiteral("Delete"); }
QString AppLocalizationsEn::deleteDraft() const { return QStringLiteral("Delete Draft"); }
// Not the same as deleteDraft() plus a question mark: the second word is in lower case here,
// "Delete draft?" against "Delete Draft". Building the prompt by appending would therefore change
// the capitals.
QString AppLocalizationsEn::deleteDraftQuestion() const { return QStringLiteral("Delete draft?"); }
QString AppLocalizationsEn::deleteInvoice() const { return QStringLiteral("Delete Invoice"); }
QString AppLocalizationsEn::deleteInvoiceQuestion() const {
  return QStringLiteral("Delete invoice?");
}
QString AppLocalizationsEn::delivered() const { return QStringLiteral("Delivered"); }
// Short enough for a heading; unsavedChangesMessage() is the longer text for the same situation.
QString AppLocalizationsEn::discardChangesQuestion() const {
  return QStringLiteral("Discard changes?");
}
QString AppLocalizationsEn::disconnect() const { return QStringLiteral("Disconnect"); }
QString AppLocalizationsEn::discount() const { return QStringLiteral("Discount"); }
QString AppLocalizationsEn::done() const { return QStringLiteral("Done"); }
QString AppLocalizationsEn::download() const { return QStringLiteral("Download"); }
QString AppLocalizationsEn::downloadInvoice() const { return QStringLiteral("Download Invoice"); }
QString AppLocalizationsEn::downloadPdf() const { return QStringLiteral("Download PDF"); }
QString AppLocalizationsEn::draftDeleted() const { return QStringLiteral("Draft deleted."); }
// Says where the draft is kept and not just that it is saved. If drafts were stored somewhere
// other than the device, this sentence would have to change with them.
QString AppLocalizationsEn::draftSavedLocally() const {
  return QStringLiteral("Draft saved locally.");
}
QString AppLocalizationsEn::due() const { return QStringLiteral("Due"); }
QString AppLocalizationsEn::dueDate() const { return QStringLiteral("Due Date"); }
QString AppLocalizationsEn::edit() const { return QStringLiteral("Edit"); }
QString AppLocalizationsEn::editProduct() const { return QStringLiteral("Edit Product"); }
QString AppLocalizationsEn::email() const { return QStringLiteral("Email"); }
QString AppLocalizationsEn::enableAll() const { return QStringLiteral("Enable All"); }
QString AppLocalizationsEn::enterBarcode() const { return QStringLiteral("Enter barcode"); }
QString AppLocalizationsEn::expense() const { return QStringLiteral("Expense"); }
QString AppLocalizationsEn::exportLabel() const { return QStringLiteral("Export"); }
// The three dots are separate ASCII periods, not the single ellipsis character, as in
// generatingPdfReport(), loading() and loadingBusinessProfile(). At 19 characters against 13 for
// exportReport(), a button that switches between the two needs room for the longer one.
QString AppLocalizationsEn::exportingReport() const {
  return QStringLiteral("Exporting Report...");
}
QString AppLocalizationsEn::exportReport() const { return QStringLiteral("Export Report"); }
QString AppLocalizationsEn::fastBill() const { return QStringLiteral("Fast Bill"); }
QString AppLocalizationsEn::generatingPdfReport() const {
  return QStringLiteral("Generating PDF Report...");
}
QString AppLocalizationsEn::gstReport() const { return QStringLiteral("GST Report"); }
QString AppLocalizationsEn::inventory() const { return QStringLiteral("Inventory"); }
QString AppLocalizationsEn::inventoryReport() const { return QStringLiteral("Inventory Report"); }
QString AppLocalizationsEn::invoice() const { return QStringLiteral("Invoice"); }
// Claims two effects, the deletion and the return of stock, so it fits only where both have
// succeeded. If the delete path stopped restoring stock, this sentence would become untrue without
// any compile error.
QString AppLocalizationsEn::invoiceDeletedStockRestored() const {
  return QStringLiteral("Invoice deleted and stock restored.");
}
QString AppLocalizationsEn::invoicePreview() const { return QStringLiteral("Invoice Preview"); }
QString AppLocalizationsEn::invoices() const { return QStringLiteral("Invoices"); }
QString AppLocalizationsEn::item() const { return QStringLiteral("Item"); }
QString AppLocalizationsEn::itemName() const { return QStringLiteral("Item Name"); }
QString AppLocalizationsEn::items() const { return QStringLiteral("Items"); }
// A Hindi word written in Latin letters and kept as it is in English. khataLedger() sets the
// English word beside it, so the two labels differ here, while in Hindi both methods return one
// and the same word.
QString AppLocalizationsEn::khata() const { return QStringLiteral("Khata"); }
QString AppLocalizationsEn::khataLedger() const { return QStringLiteral("Khata / Ledger"); }
QString AppLocalizationsEn::lastMonth() const { return QStringLiteral("Last Month"); }
QString AppLocalizationsEn::light() const { return QStringLiteral("Light"); }
QString AppLocalizationsEn::loading() const { return QStringLiteral("Loading..."); }
QString AppLocalizationsEn::loadingBusinessProfile() const {
  return QStringLiteral("Loading business profile...");
}
// Doesn't say which device is meant, while logoutAllDevices() names the wide scope. Swapping them
// would tell the user the wrong extent of the action.
QString AppLocalizationsEn::logoutAction() const { return QStringLiteral("Logout"); }
QString AppLocalizationsEn::logoutAllDevices() const {
  return QStringLiteral("Logout all devices");
}
QString AppLocalizationsEn::lowStockAlerts() const { return QStringLiteral("Low stock alerts"); }
QString AppLocalizationsEn::manual() const { return QStringLiteral("Manual"); }
QString AppLocalizationsEn::manualEntry() const { return QStringLiteral("Manual Entry"); }
QString AppLocalizationsEn::markDelivered() const { return QStringLiteral("Mark as delivered?"); }
QString AppLocalizationsEn::markDispatched() const { return QStringLiteral("Mark as dispatched?"); }
QString AppLocalizationsEn::myOrders() const { return QStringLiteral("My Orders"); }
QString AppLocalizationsEn::next() const { return QStringLiteral("Next"); }
// Ends with a period, while noCustomersFound(), noOrdersFound(), noProductsFound() and
// noNotificationsYet() don't, and Hindi keeps the same split. Shared code for empty lists has to
// cope with both forms.
QString AppLocalizationsEn::noActiveSessionsFound() const {
  return QStringLiteral("No active sessions found.");
}
QString AppLocalizationsEn::noCustomersFound() const {
  return QStringLiteral("No customers found");
}
// The word "yet" tells the user that the list may fill later, so this text doesn't suit a search
// or filter without hits, where the "found" wording fits.
QString AppLocalizationsEn::noNotificationsYet() const {
  return QStringLiteral("No notifications yet");
}
QString AppLocalizationsEn::noOrdersFound() const { return QStringLiteral("No orders found"); }
QString AppLocalizationsEn::noProductsFound() const { return QStringLiteral("No products found"); }
QString AppLocalizationsEn::notes() const { return QStringLiteral("Notes"); }
// The parentheses are part of the label. A form that marks optional fields by itself should use
// notes(), or the mark appears twice.
QString AppLocalizationsEn::notesOptional() const { return QStringLiteral("Notes (optional)"); }
// A sentence for body text, although its name ends like cameraPermissionNeeded(), which is a title
// without a period. The name doesn't reveal the form, so check the text before using it in a
// heading.
QString AppLocalizationsEn::notificationPermissionNeeded() const {
  return QStringLiteral("Notification permission is needed to enable alerts.");
}
QString AppLocalizationsEn::notificationSettings() const {
  return QStringLiteral("Notification Settings");
}
QString AppLocalizationsEn::notificationsTitle() const { return QStringLiteral("Notifications"); }
QString AppLocalizationsEn::ok() const { return QStringLiteral("OK"); }
QString AppLocalizationsEn::openSettings() const { return QStringLiteral("Open Settings"); }
QString AppLocalizationsEn::order() const { return QStringLiteral("Order"); }
QString AppLocalizationsEn::orders() const { return QStringLiteral("Orders"); }
QString AppLocalizationsEn::outOfStock() const { return QStringLiteral("Out of Stock"); }
QString AppLocalizationsEn::outstanding() const { return QStringLiteral("Outstanding"); }
QString AppLocalizationsEn::ownerName() const { return QStringLiteral("Owner Name"); }
QString AppLocalizationsEn::paid() const { return QStringLiteral("Paid"); }
// Label for a sum, whereas paid() is a state. No currency sign or number format comes from here,
// so the caller has to format the amount beside it.
QString AppLocalizationsEn::paidAmount() const { return QStringLiteral("Paid Amount"); }
QString AppLocalizationsEn::payment() const { return QStringLiteral("Payment"); }
QString AppLocalizationsEn::paymentDetails() const { return QStringLiteral("Payment Details"); }
// "Payment Method" and paymentMode() with "Payment mode" are near-synonyms with different
// capitals. Hindi also has two texts, so merging the methods would change what users see in both
// languages.
QString AppLocalizationsEn::paymentMethod() const { return QStringLiteral("Payment Method"); }
QString AppLocalizationsEn::paymentMode() const { return QStringLiteral("Payment mode"); }
QString AppLocalizationsEn::paymentRecorded() const { return QStringLiteral("Payment recorded."); }
QString AppLocalizationsEn::paymentReport() const { return QStringLiteral("Payment Report"); }
QString AppLocalizationsEn::phone() const { return QStringLiteral("Phone"); }
QString AppLocalizationsEn::pincode() const { return QStringLiteral("Pincode"); }
QString AppLocalizationsEn::pleaseSelectCustomer() const {
  return QStringLiteral("Please select a customer.");
}
QString AppLocalizationsEn::pleaseSignInAgain() const {
  return QStringLiteral("Please sign in again.");
}
// The same two words as invoicePreview() in the other order: this is the command and that is the
// heading. Hindi marks the difference with an added verb instead.
QString AppLocalizationsEn::previewInvoice() const { return QStringLiteral("Preview Invoice"); }
QString AppLocalizationsEn::price() const { return QStringLiteral("Price"); }
QString AppLocalizationsEn::printerConnection() const {
  return QStringLiteral("Printer Connection");
}
QString AppLocalizationsEn::product() const { return QStringLiteral("Product"); }
QString AppLocalizationsEn::productDeletedSuccessfully() const {
  return QStringLiteral("Product deleted successfully.");
}
QString AppLocalizationsEn::products() const { return QStringLiteral("Products"); }
// The ampersand is a plain, unescaped character. Qt buttons, menus and tabs read a single one as a
// shortcut marker, and HTML reads it as the start of an entity, so a caller using such a place has
// to double or escape it. The same goes for profitAndLossEntries().
QString AppLocalizationsEn::profitAndLoss() const { return QStringLiteral("Profit & Loss"); }
QString AppLocalizationsEn::profitAndLossEntries() const {
  return QStringLiteral("Profit & Loss Entries");
}
QString AppLocalizationsEn::purchaseHistory() const { return QStringLiteral("Purchase History"); }
QString AppLocalizationsEn::purchases() const { return QStringLiteral("Purchases"); }
// Abbreviated and without a period, for narrow places such as a table column. Hindi returns the
// full word, so the column can't be sized from the English text alone.
QString AppLocalizationsEn::quantityShort() const { return QStringLiteral("Qty"); }
QString AppLocalizationsEn::reason() const { return QStringLiteral("Reason"); }
QString AppLocalizationsEn::recordPayment() const { return QStringLiteral("Record payment"); }
// Can't be assembled from its neighbours: recordPayment(), a slash and collectPayment() would give
// "Record payment / Collect Payment", with other capitals and the noun repeated.
QString AppLocalizationsEn::recordPaymentCollect() const {
  return QStringLiteral("Record Payment / Collect");
}
QString AppLocalizationsEn::rejectOrder() const { return QStringLiteral("Reject order"); }
QString AppLocalizationsEn::remove() const { return QStringLiteral("Remove"); }
QString AppLocalizationsEn::removeItem() const { return QStringLiteral("Remove item"); }
QString AppLocalizationsEn::reports() const { return QStringLiteral("Reports"); }
// The word "Request" matters: the user is not told that the account is gone at once. Dropping it
// would change the promise, and the Hindi text keeps it too.
QString AppLocalizationsEn::requestAccountDeletion() const {
  return QStringLiteral("Request Account Deletion");
}
QString AppLocalizationsEn::reset() const { return QStringLiteral("Reset"); }
QString AppLocalizationsEn::retailer() const { return QStringLiteral("Retailer"); }
QString AppLocalizationsEn::retry() const { return QStringLiteral("Retry"); }
QString AppLocalizationsEn::revenue() const { return QStringLiteral("Revenue"); }
// Kept apart from revenue(): salesReport(), salesTrend() and totalSales() build on this word,
// totalRevenue() on the other. Pick the one that matches how the figure is computed, since the
// label gives no further hint.
QString AppLocalizationsEn::sales() const { return QStringLiteral("Sales"); }
QString AppLocalizationsEn::salesReport() const { return QStringLiteral("Sales Report"); }
QString AppLocalizationsEn::salesTrend() const { return QStringLiteral("Sales Trend"); }
QString AppLocalizationsEn::saveSettings() const { return QStringLiteral("Save Settings"); }
QString AppLocalizationsEn::scanBarcode() const { return QStringLiteral("Scan Barcode"); }
QString AppLocalizationsEn::scanQrCode() const { return QStringLiteral("Scan QR Code"); }
QString AppLocalizationsEn::search() const { return QStringLiteral("Search"); }
// The noun is in lower case, as in searchInvoices() and searchProducts(), while selectCustomer()
// capitalises it. search() plus a noun is no substitute, because Hindi puts the noun first.
QString AppLocalizationsEn::searchCustomers() const { return QStringLiteral("Search customers"); }
QString AppLocalizationsEn::searchInvoices() const { return QStringLiteral("Search invoices"); }
QString AppLocalizationsEn::searchProducts() const { return QStringLiteral("Search products"); }
QString AppLocalizationsEn::securityAlerts() const { return QStringLiteral("Security Alerts"); }
QString AppLocalizationsEn::select() const { return QStringLiteral("Select"); }
QString AppLocalizationsEn::selectCustomer() const { return QStringLiteral("Select Customer"); }
QString AppLocalizationsEn::selectMonth() const { return QStringLiteral("Select month"); }
QString AppLocalizationsEn::selectYear() const { return QStringLiteral("Select year"); }
QString AppLocalizationsEn::settingsSaved() const {
  return QStringLiteral("Settings saved successfully.");
}
QString AppLocalizationsEn::shareInvoice() const { return QStringLiteral("Share Invoice"); }
// Generic failure text without a cause or code, so the details of an exception have to go
// elsewhere, for instance to a log. The second sentence invites another attempt, which makes it a
// poor fit for a failure that repeating can't cure.
QString AppLocalizationsEn::somethingWentWrong() const {
  return QStringLiteral("Something went wrong. Please try again.");
}
QString AppLocalizationsEn::sort() const { return QStringLiteral("Sort"); }
// Repeats the word from sort() with a colon and a space inside the literal. If that word changes,
// this text and sortZa() have to be changed along with it.
QString AppLocalizationsEn::sortAz() const { return QStringLiteral("Sort: A to Z"); }
QString AppLocalizationsEn::sortZa() const { return QStringLiteral("Sort: Z to A"); }
// Part of an address, like city() and pincode(), and not a status. English leaves this open, but
// the Hindi word means a region, so using this method for a status would show the wrong word
// there.
QString AppLocalizationsEn::state() const { return QStringLiteral("State"); }
QString AppLocalizationsEn::stock() const { return QStringLiteral("Stock"); }
QString AppLocalizationsEn::submit() const { return QStringLiteral("Submit"); }
// A bare label like discount(), tax() and total(). The sums and the order of the lines are up to
// the caller.
QString AppLocalizationsEn::subtotal() const { return QStringLiteral("Subtotal"); }
QString AppLocalizationsEn::switchCamera() const { return QStringLiteral("Switch Camera"); }
QString AppLocalizationsEn::system() const { return QStringLiteral("System"); }
QString AppLocalizationsEn::tax() const { return QStringLiteral("Tax"); }
QString AppLocalizationsEn::taxInformation() const { return QStringLiteral("Tax Information"); }
QString AppLocalizationsEn::thermalPrintPreview() const {
  return QStringLiteral("Thermal Print Preview");
}
QString AppLocalizationsEn::thisMonth() const { return QStringLiteral("This Month"); }
QString AppLocalizationsEn::thisWeek() const { return QStringLiteral("This Week"); }
QString AppLocalizationsEn::today() const { return QStringLiteral("Today"); }
// Names no direction, so the label stays true whether the light is on or off and need not change
// with its state.
QString AppLocalizationsEn::toggleFlashlight() const { return QStringLiteral("Toggle Flashlight"); }
QString AppLocalizationsEn::total() const { return QStringLiteral("Total"); }
QString AppLocalizationsEn::totalAmount() const { return QStringLiteral("Total Amount"); }
QString AppLocalizationsEn::totalCustomers() const { return QStringLiteral("Total Customers"); }
QString AppLocalizationsEn::totalGstCollected() const {
  return QStringLiteral("Total GST Collected");
}
QString AppLocalizationsEn::totalOrders() const { return QStringLiteral("Total Orders"); }
QString AppLocalizationsEn::totalProducts() const { return QStringLiteral("Total Products"); }
// Money that is still to come in, so this label should not stand in for totalRevenue() or
// totalSales().
QString AppLocalizationsEn::totalReceivable() const { return QStringLiteral("Total Receivable"); }
QString AppLocalizationsEn::totalRevenue() const { return QStringLiteral("Total Revenue"); }
QString AppLocalizationsEn::totalSales() const { return QStringLiteral("Total Sales"); }
QString AppLocalizationsEn::turnOn() const { return QStringLiteral("Turn On"); }
// Yes means leaving the screen, so the confirming button must be the one that gives up the
// changes. With discardChangesQuestion() as the title, the answer keeps the same meaning.
QString AppLocalizationsEn::unsavedChangesMessage() const {
  return QStringLiteral("You have unsaved changes. Do you want to leave this screen?");
}
QString AppLocalizationsEn::update() const { return QStringLiteral("Update"); }
QString AppLocalizationsEn::upi() const { return QStringLiteral("UPI"); }
// Starts in lower case because it reads on from something before it, for example "5%" followed by
// "vs last month". The space between them has to come from the caller. lastMonth() is the
// standalone name of the period.
QString AppLocalizationsEn::versusLastMonth() const { return QStringLiteral("vs last month"); }
QString AppLocalizationsEn::view() const { return QStringLiteral("View"); }
QString AppLocalizationsEn::viewAll() const { return QStringLiteral("View All"); }
QString AppLocalizationsEn::viewDetails() const { return QStringLiteral("View details"); }
QString AppLocalizationsEn::viewOrders() const { return QStringLiteral("View Orders"); }
// Counterpart of retailer(). Both are display names that differ by language, so a saved role needs
// a key of its own and not this text.
QString AppLocalizationsEn::wholesaler() const { return QStringLiteral("Wholesaler"); }

}  // namespace zk
