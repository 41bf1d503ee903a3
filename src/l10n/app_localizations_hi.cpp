/*
 * Supplies the Hindi user-interface texts under the same method names as the English class, so a
 * screen can take either object without other changes. The methods return fixed literals and
 * depend on no state or call order. The wording follows the sense: some labels are English words
 * spelled in Devanagari, others are Hindi words, and a few English pairs fall together into one
 * text. The literals are typed directly in Devanagari, so the file has to be saved and compiled as
 * UTF-8. Statements written as full sentences end with a danda instead of a period.
 */
#include "l10n/app_localizations_hi.h"

namespace zk {

// The lookup compares with this same code, so "hi_IN" and "hi-Latn-IN" both give an object that
// reports "hi". The script part of a name is dropped, so a request for Latin script gets these
// Devanagari texts as well.
QString AppLocalizationsHi::localeName() const { return QStringLiteral("hi"); }

// Commands here use the polite form, as in "करें" and "जोड़ें", and the question mark turns this
// one into a prompt. The mark is the same ASCII character as in English.
QString AppLocalizationsHi::acceptOrder() const { return QStringLiteral("ऑर्डर स्वीकार करें?"); }
QString AppLocalizationsHi::activeDevices() const { return QStringLiteral("सक्रिय डिवाइस"); }
QString AppLocalizationsHi::activeProduct() const { return QStringLiteral("सक्रिय प्रोडक्ट"); }
QString AppLocalizationsHi::add() const { return QStringLiteral("जोड़ें"); }
// The object comes first and the verb last: "ग्राहक" (customer), then "जोड़ें" (add). Joining
// add() and customer() in the English order would give "जोड़ें ग्राहक", which is why such
// combinations are texts of their own.
QString AppLocalizationsHi::addCustomer() const { return QStringLiteral("ग्राहक जोड़ें"); }
QString AppLocalizationsHi::addCustomItem() const { return QStringLiteral("कस्टम आइटम जोड़ें"); }
QString AppLocalizationsHi::addFirstItem() const { return QStringLiteral("पहला आइटम जोड़ें"); }
QString AppLocalizationsHi::addItem() const { return QStringLiteral("आइटम जोड़ें"); }
// Leaves out the "please" of the English sentence, since the verb form is already polite. "कम से
// कम एक" is "at least one", the phrase to change together with the English one if the minimum
// changes.
QString AppLocalizationsHi::addItemBeforeInvoice() const {
  return QStringLiteral("इनवॉइस बनाने से पहले कम से कम एक आइटम जोड़ें।");
}
QString AppLocalizationsHi::addManualItem() const { return QStringLiteral("मैनुअल आइटम जोड़ें"); }
// "और" means "more" here but "and" in profitAndLoss(), so a search and replace on the word would
// hit texts with different meanings.
QString AppLocalizationsHi::addMoreProducts() const { return QStringLiteral("और प्रोडक्ट जोड़ें"); }
QString AppLocalizationsHi::addNewCustomer() const { return QStringLiteral("नया ग्राहक जोड़ें"); }
QString AppLocalizationsHi::addNewProduct() const { return QStringLiteral("नया प्रोडक्ट जोड़ें"); }
QString AppLocalizationsHi::addProduct() const { return QStringLiteral("प्रोडक्ट जोड़ें"); }
QString AppLocalizationsHi::address() const { return QStringLiteral("पता"); }
// An English stem spelled by sound, with "करें" (do) making it a command. Texts such as
// saveSettings() and scanBarcode() follow the same pattern, so "करें" has to stay when the stem is
// replaced by another noun-like word.
QString AppLocalizationsHi::adjustStock() const { return QStringLiteral("स्टॉक एडजस्ट करें"); }
QString AppLocalizationsHi::allInvoices() const { return QStringLiteral("सभी इनवॉइस"); }
QString AppLocalizationsHi::allPayments() const { return QStringLiteral("सभी पेमेंट"); }
// Means "until now", a translation by sense that works as the name of a period without a start
// date.
QString AppLocalizationsHi::allTime() const { return QStringLiteral("अब तक"); }
QString AppLocalizationsHi::allTransactions() const { return QStringLiteral("सभी लेन-देन"); }
QString AppLocalizationsHi::amount() const { return QStringLiteral("रकम"); }
QString AppLocalizationsHi::apply() const { return QStringLiteral("लागू करें"); }
QString AppLocalizationsHi::approved() const { return QStringLiteral("स्वीकृत"); }
QString AppLocalizationsHi::back() const { return QStringLiteral("वापस"); }
// The target comes before "पर वापस जाएँ" (go back to), as in backToSignIn(). back() is just "वापस"
// and can't be extended by adding a target after it.
QString AppLocalizationsHi::backToScanner() const { return QStringLiteral("स्कैनर पर वापस जाएँ"); }
QString AppLocalizationsHi::backToSignIn() const { return QStringLiteral("साइन इन पर वापस जाएँ"); }
QString AppLocalizationsHi::barcodeNumber() const { return QStringLiteral("बारकोड नंबर"); }
QString AppLocalizationsHi::billing() const { return QStringLiteral("बिलिंग"); }
QString AppLocalizationsHi::billPreview() const { return QStringLiteral("बिल प्रीव्यू"); }
QString AppLocalizationsHi::billSummary() const { return QStringLiteral("बिल सारांश"); }
QString AppLocalizationsHi::businessInformation() const {
  return QStringLiteral("बिजनेस की जानकारी");
}
QString AppLocalizationsHi::businessLogo() const { return QStringLiteral("बिजनेस लोगो"); }
QString AppLocalizationsHi::businessName() const { return QStringLiteral("बिजनेस का नाम"); }
// The verb agrees with the noun: "प्रोफ़ाइल" is feminine, hence "हो गई", while draftSavedLocally()
// has a masculine noun and "हो गया". Replacing the noun can mean changing the ending too.
QString AppLocalizationsHi::businessProfileSaved() const {
  return QStringLiteral("बिजनेस प्रोफ़ाइल सेव हो गई।");
}
QString AppLocalizationsHi::businessSetup() const { return QStringLiteral("बिजनेस सेटअप"); }
// The line break falls between the same two sentences as in English, so a layout made for two
// lines holds for both. The product name stays in Latin letters, so the font in use, or its
// fallback, has to cover both scripts.
QString AppLocalizationsHi::businessSetupCompleteMessage() const {
  return QStringLiteral("आपका बिजनेस सफलतापूर्वक सेट हो गया है।\nअब आप ZorviKavro से अपना बिजनेस मैनेज कर सकते हैं।");
}
QString AppLocalizationsHi::businessSetupRequired() const {
  return QStringLiteral("बिजनेस सेटअप ज़रूरी है।");
}
QString AppLocalizationsHi::businessType() const { return QStringLiteral("बिजनेस का प्रकार"); }
QString AppLocalizationsHi::call() const { return QStringLiteral("कॉल करें"); }
// The sentence form gives the purpose and ends with a danda; the heading in
// cameraPermissionNeeded() drops both.
QString AppLocalizationsHi::cameraPermissionBarcode() const {
  return QStringLiteral("बारकोड स्कैन करने के लिए कैमरा अनुमति चाहिए।");
}
QString AppLocalizationsHi::cameraPermissionNeeded() const {
  return QStringLiteral("कैमरा अनुमति चाहिए");
}
// Has no verb, so it reads as a state. cancelOrder() adds "करें" to the same word to make it an
// action.
QString AppLocalizationsHi::cancelled() const { return QStringLiteral("रद्द"); }
QString AppLocalizationsHi::cancelOrder() const { return QStringLiteral("ऑर्डर रद्द करें"); }
QString AppLocalizationsHi::cash() const { return QStringLiteral("नकद"); }
QString AppLocalizationsHi::change() const { return QStringLiteral("बदलें"); }
QString AppLocalizationsHi::changeTemplate() const { return QStringLiteral("टेम्पलेट बदलें"); }
QString AppLocalizationsHi::city() const { return QStringLiteral("शहर"); }
QString AppLocalizationsHi::clear() const { return QStringLiteral("साफ़ करें"); }
QString AppLocalizationsHi::clearAll() const { return QStringLiteral("सब साफ़ करें"); }
// Uses "हटाएँ" (remove) where clear(), clearAll() and clearSearch() use "साफ़ करें", so the four
// can't be built from one stem.
QString AppLocalizationsHi::clearFilters() const { return QStringLiteral("फ़िल्टर हटाएँ"); }
QString AppLocalizationsHi::clearSearch() const { return QStringLiteral("खोज साफ़ करें"); }
QString AppLocalizationsHi::close() const { return QStringLiteral("बंद करें"); }
// "लें" (take) is the verb for collecting, and recordPaymentCollect() uses it again after its
// slash. Keep the two in step.
QString AppLocalizationsHi::collectPayment() const { return QStringLiteral("पेमेंट लें"); }
QString AppLocalizationsHi::comfortable() const { return QStringLiteral("आरामदायक"); }
QString AppLocalizationsHi::compact() const { return QStringLiteral("कॉम्पैक्ट"); }
QString AppLocalizationsHi::completed() const { return QStringLiteral("पूरा हुआ"); }
QString AppLocalizationsHi::confirm() const { return QStringLiteral("पुष्टि करें"); }
QString AppLocalizationsHi::confirmPayment() const {
  return QStringLiteral("पेमेंट की पुष्टि करें");
}
QString AppLocalizationsHi::connect() const { return QStringLiteral("कनेक्ट करें"); }
// A borrowed past form that names the state. connect() and disconnect() carry "करें", so the
// action and the state differ by a whole word here.
QString AppLocalizationsHi::connected() const { return QStringLiteral("कनेक्टेड"); }
QString AppLocalizationsHi::continueLabel() const { return QStringLiteral("जारी रखें"); }
// The brand name stays in Latin letters, followed by "से" (by way of). It comes first here and
// last in English, so code that styles the name has to search for it and not rely on its position.
QString AppLocalizationsHi::continueWithGoogle() const {
  return QStringLiteral("Google से आगे बढ़ें");
}
QString AppLocalizationsHi::createBill() const { return QStringLiteral("बिल बनाएँ"); }
QString AppLocalizationsHi::createInvoice() const { return QStringLiteral("इनवॉइस बनाएँ"); }
QString AppLocalizationsHi::createOrder() const { return QStringLiteral("ऑर्डर बनाएँ"); }
// Spelled by sound, which keeps it distinct from "बकाया", the word that due() and outstanding()
// use for money owed.
QString AppLocalizationsHi::credit() const { return QStringLiteral("क्रेडिट"); }
QString AppLocalizationsHi::currency() const { return QStringLiteral("मुद्रा"); }
QString AppLocalizationsHi::current() const { return QStringLiteral("मौजूदा"); }
QString AppLocalizationsHi::customer() const { return QStringLiteral("ग्राहक"); }
// "दिया गया" is the masculine form, used here as the general one because no name or gender is
// passed in.
QString AppLocalizationsHi::customerDeletedSuccessfully() const {
  return QStringLiteral("ग्राहक सफलतापूर्वक हटा दिया गया।");
}
QString AppLocalizationsHi::customerDetails() const { return QStringLiteral("ग्राहक का विवरण"); }
QString AppLocalizationsHi::customerLedger() const { return QStringLiteral("ग्राहक लेजर"); }
QString AppLocalizationsHi::customerRequiredForInvoice() const {
  return QStringLiteral("इनवॉइस बनाने से पहले ग्राहक जोड़ें।");
}
// Identical to customer(), because the noun has one form for singular and plural here. The same
// holds for item() and items(), order() and orders(), product() and products(), and invoice() and
// invoices(). The text can't show which of the two methods was called, so don't use it as a key or
// to find a label.
QString AppLocalizationsHi::customers() const { return QStringLiteral("ग्राहक"); }
QString AppLocalizationsHi::dangerZone() const { return QStringLiteral("जोखिम क्षेत्र"); }
QString AppLocalizationsHi::dark() const { return QStringLiteral("डार्क"); }
QString AppLocalizationsHi::dashboard() const { return QStringLiteral("डैशबोर्ड"); }
QString AppLocalizationsHi::date() const { return QStringLiteral("तारीख"); }
QString AppLocalizationsHi::defaultLabel() const { return QStringLiteral("डिफ़ॉल्ट"); }
QString AppLocalizationsHi::deleteLabel() const { return QStringLiteral("हटाएँ"); }
QString AppLocalizationsHi::deleteDraft() const { return QStringLiteral("ड्राफ़्ट हटाएँ"); }
// Here the question is exactly deleteDraft() plus "?", unlike in English, where the capitals
// change as well. Call sites should still use this method so that they work in both languages.
QString AppLocalizationsHi::deleteDraftQuestion() const {
  return QStringLiteral("ड्राफ़्ट हटाएँ?");
}
QString AppLocalizationsHi::deleteInvoice() const { return QStringLiteral("इनवॉइस हटाएँ"); }
QString AppLocalizationsHi::deleteInvoiceQuestion() const {
  return QStringLiteral("इनवॉइस हटाएँ?");
}
QString AppLocalizationsHi::delivered() const { return QStringLiteral("डिलीवर हो गया"); }
// "छोड़ना" serves twice: here the changes are given up, and in unsavedChangesMessage() the screen
// is left. In both questions, yes means going ahead without saving.
QString AppLocalizationsHi::discardChangesQuestion() const {
  return QStringLiteral("बदलाव छोड़ दें?");
}
QString AppLocalizationsHi::disconnect() const { return QStringLiteral("डिस्कनेक्ट करें"); }
QString AppLocalizationsHi::discount() const { return QStringLiteral("छूट"); }
QString AppLocalizationsHi::done() const { return QStringLiteral("हो गया"); }
QString AppLocalizationsHi::download() const { return QStringLiteral("डाउनलोड करें"); }
QString AppLocalizationsHi::downloadInvoice() const {
  return QStringLiteral("इनवॉइस डाउनलोड करें");
}
// "PDF" stays in Latin letters, as in generatingPdfReport(), and moves to the front because the
// verb goes last.
QString AppLocalizationsHi::downloadPdf() const { return QStringLiteral("PDF डाउनलोड करें"); }
QString AppLocalizationsHi::draftDeleted() const {
  return QStringLiteral("ड्राफ़्ट हटा दिया गया।");
}
// "इस डिवाइस पर" (on this device) spells out what the English text calls "locally", so this
// promise is more explicit and has to be reworded if the place of storage changes.
QString AppLocalizationsHi::draftSavedLocally() const {
  return QStringLiteral("ड्राफ़्ट इस डिवाइस पर सेव हो गया।");
}
QString AppLocalizationsHi::due() const { return QStringLiteral("बकाया"); }
// Uses "देय" (payable) and not the "बकाया" of due(), so this label can't be made by adding "तारीख"
// to that text.
QString AppLocalizationsHi::dueDate() const { return QStringLiteral("देय तारीख"); }
QString AppLocalizationsHi::edit() const { return QStringLiteral("एडिट करें"); }
QString AppLocalizationsHi::editProduct() const { return QStringLiteral("प्रोडक्ट एडिट करें"); }
QString AppLocalizationsHi::email() const { return QStringLiteral("ईमेल"); }
QString AppLocalizationsHi::enableAll() const { return QStringLiteral("सभी चालू करें"); }
QString AppLocalizationsHi::enterBarcode() const { return QStringLiteral("बारकोड डालें"); }
QString AppLocalizationsHi::expense() const { return QStringLiteral("खर्च"); }
QString AppLocalizationsHi::exportLabel() const { return QStringLiteral("एक्सपोर्ट करें"); }
// "रिपोर्ट" is feminine, hence "हो रही है"; generatingPdfReport() and loadingBusinessProfile()
// take feminine forms for the same reason. loading() names no noun and uses the masculine "रहा".
// The dots are three ASCII periods, as in English.
QString AppLocalizationsHi::exportingReport() const {
  return QStringLiteral("रिपोर्ट एक्सपोर्ट हो रही है...");
}
QString AppLocalizationsHi::exportReport() const {
  return QStringLiteral("रिपोर्ट एक्सपोर्ट करें");
}
QString AppLocalizationsHi::fastBill() const { return QStringLiteral("फ़ास्ट बिल"); }
QString AppLocalizationsHi::generatingPdfReport() const {
  return QStringLiteral("PDF रिपोर्ट बन रही है...");
}
QString AppLocalizationsHi::gstReport() const { return QStringLiteral("GST रिपोर्ट"); }
QString AppLocalizationsHi::inventory() const { return QStringLiteral("इन्वेंटरी"); }
QString AppLocalizationsHi::inventoryReport() const { return QStringLiteral("इन्वेंटरी रिपोर्ट"); }
QString AppLocalizationsHi::invoice() const { return QStringLiteral("इनवॉइस"); }
// Two clauses joined by "और", each with its own "दिया गया" in the masculine singular to match its
// noun. "वापस जोड़" says that the stock was added back, so both halves have to be true when this
// is shown.
QString AppLocalizationsHi::invoiceDeletedStockRestored() const {
  return QStringLiteral("इनवॉइस हटा दिया गया और स्टॉक वापस जोड़ दिया गया।");
}
QString AppLocalizationsHi::invoicePreview() const { return QStringLiteral("इनवॉइस प्रीव्यू"); }
QString AppLocalizationsHi::invoices() const { return QStringLiteral("इनवॉइस"); }
QString AppLocalizationsHi::item() const { return QStringLiteral("आइटम"); }
QString AppLocalizationsHi::itemName() const { return QStringLiteral("आइटम का नाम"); }
QString AppLocalizationsHi::items() const { return QStringLiteral("आइटम"); }
QString AppLocalizationsHi::khata() const { return QStringLiteral("खाता"); }
// The same word as khata(): the English label pairs the Hindi word with a translation, and in
// Hindi that pair comes down to one word. The borrowed "लेजर" is used in customerLedger() instead.
QString AppLocalizationsHi::khataLedger() const { return QStringLiteral("खाता"); }
// Direct form, for use on its own. In versusLastMonth() a postposition follows, which turns the
// words into "पिछले महीने", so inserting this text into a sentence could give the wrong form.
QString AppLocalizationsHi::lastMonth() const { return QStringLiteral("पिछला महीना"); }
// Spelled by sound, like dark(), and not translated. A Hindi adjective would have to settle
// whether light means bright or not heavy, which the borrowed word leaves open.
QString AppLocalizationsHi::light() const { return QStringLiteral("लाइट"); }
QString AppLocalizationsHi::loading() const { return QStringLiteral("लोड हो रहा है..."); }
QString AppLocalizationsHi::loadingBusinessProfile() const {
  return QStringLiteral("बिजनेस प्रोफ़ाइल लोड हो रही है...");
}
// Has no verb, while logoutAllDevices() ends in "करें", so the longer text is not this one with a
// scope added in front.
QString AppLocalizationsHi::logoutAction() const { return QStringLiteral("लॉग आउट"); }
QString AppLocalizationsHi::logoutAllDevices() const {
  return QStringLiteral("सभी डिवाइस से लॉग आउट करें");
}
QString AppLocalizationsHi::lowStockAlerts() const { return QStringLiteral("कम स्टॉक अलर्ट"); }
QString AppLocalizationsHi::manual() const { return QStringLiteral("मैनुअल"); }
QString AppLocalizationsHi::manualEntry() const { return QStringLiteral("मैनुअल एंट्री"); }
// "डिलीवर हुआ" is the state to be set and "मार्क करें?" asks for consent. delivered() words the
// state as "डिलीवर हो गया", so the prompt does not quote the status label letter for letter.
QString AppLocalizationsHi::markDelivered() const {
  return QStringLiteral("डिलीवर हुआ मार्क करें?");
}
QString AppLocalizationsHi::markDispatched() const {
  return QStringLiteral("भेजा गया मार्क करें?");
}
QString AppLocalizationsHi::myOrders() const { return QStringLiteral("मेरे ऑर्डर"); }
QString AppLocalizationsHi::next() const { return QStringLiteral("आगे"); }
// Ends with a danda where the other "नहीं मिला" texts have none, matching the period in English.
// "कोई" and "नहीं" frame a singular noun, so these texts need no plural form.
QString AppLocalizationsHi::noActiveSessionsFound() const {
  return QStringLiteral("कोई सक्रिय सेशन नहीं मिला।");
}
QString AppLocalizationsHi::noCustomersFound() const {
  return QStringLiteral("कोई ग्राहक नहीं मिला");
}
QString AppLocalizationsHi::noNotificationsYet() const {
  return QStringLiteral("अभी कोई सूचना नहीं");
}
QString AppLocalizationsHi::noOrdersFound() const { return QStringLiteral("कोई ऑर्डर नहीं मिला"); }
QString AppLocalizationsHi::noProductsFound() const {
  return QStringLiteral("कोई प्रोडक्ट नहीं मिला");
}
QString AppLocalizationsHi::notes() const { return QStringLiteral("नोट्स"); }
QString AppLocalizationsHi::notesOptional() const { return QStringLiteral("नोट्स (वैकल्पिक)"); }
// "सूचना" is the word for notifications in these texts, with the plural "सूचनाएँ" in
// notificationsTitle(), while lowStockAlerts() and securityAlerts() keep the borrowed "अलर्ट".
// This sentence uses both words and has to follow if either term changes.
QString AppLocalizationsHi::notificationPermissionNeeded() const {
  return QStringLiteral("अलर्ट चालू करने के लिए सूचना अनुमति चाहिए।");
}
QString AppLocalizationsHi::notificationSettings() const {
  return QStringLiteral("सूचना सेटिंग्स");
}
QString AppLocalizationsHi::notificationsTitle() const { return QStringLiteral("सूचनाएँ"); }
QString AppLocalizationsHi::ok() const { return QStringLiteral("ठीक है"); }
QString AppLocalizationsHi::openSettings() const { return QStringLiteral("सेटिंग्स खोलें"); }
QString AppLocalizationsHi::order() const { return QStringLiteral("ऑर्डर"); }
QString AppLocalizationsHi::orders() const { return QStringLiteral("ऑर्डर"); }
QString AppLocalizationsHi::outOfStock() const { return QStringLiteral("स्टॉक खत्म"); }
// The same word as due(), where English has "Due" and "Outstanding". On a screen that shows both
// figures, the layout and not the label has to tell them apart.
QString AppLocalizationsHi::outstanding() const { return QStringLiteral("बकाया"); }
QString AppLocalizationsHi::ownerName() const { return QStringLiteral("मालिक का नाम"); }
QString AppLocalizationsHi::paid() const { return QStringLiteral("भुगतान हो गया"); }
// "भुगतान" is the word for payment in paid() and here, while payment() and the labels built on it
// use "पेमेंट". Renaming one term does not carry over to the other.
QString AppLocalizationsHi::paidAmount() const { return QStringLiteral("भुगतान की गई रकम"); }
QString AppLocalizationsHi::payment() const { return QStringLiteral("पेमेंट"); }
QString AppLocalizationsHi::paymentDetails() const { return QStringLiteral("पेमेंट विवरण"); }
QString AppLocalizationsHi::paymentMethod() const { return QStringLiteral("पेमेंट का तरीका"); }
// Keeps the borrowed "मोड", while paymentMethod() says "का तरीका" (way of), so the two labels stay
// as distinct as they are in English.
QString AppLocalizationsHi::paymentMode() const { return QStringLiteral("पेमेंट मोड"); }
QString AppLocalizationsHi::paymentRecorded() const {
  return QStringLiteral("पेमेंट दर्ज हो गया।");
}
QString AppLocalizationsHi::paymentReport() const { return QStringLiteral("पेमेंट रिपोर्ट"); }
QString AppLocalizationsHi::phone() const { return QStringLiteral("फ़ोन"); }
QString AppLocalizationsHi::pincode() const { return QStringLiteral("पिनकोड"); }
QString AppLocalizationsHi::pleaseSelectCustomer() const {
  return QStringLiteral("कृपया ग्राहक चुनें।");
}
QString AppLocalizationsHi::pleaseSignInAgain() const {
  return QStringLiteral("कृपया फिर से साइन इन करें।");
}
// invoicePreview() with "देखें" (see) added. The extra verb makes it a command, a difference that
// English shows by word order.
QString AppLocalizationsHi::previewInvoice() const {
  return QStringLiteral("इनवॉइस प्रीव्यू देखें");
}
QString AppLocalizationsHi::price() const { return QStringLiteral("कीमत"); }
QString AppLocalizationsHi::printerConnection() const { return QStringLiteral("प्रिंटर कनेक्शन"); }
QString AppLocalizationsHi::product() const { return QStringLiteral("प्रोडक्ट"); }
QString AppLocalizationsHi::productDeletedSuccessfully() const {
  return QStringLiteral("प्रोडक्ट सफलतापूर्वक हटा दिया गया।");
}
QString AppLocalizationsHi::products() const { return QStringLiteral("प्रोडक्ट"); }
// "और" takes the place of the ampersand, so a caller that doubles or escapes that character for
// the English label leaves this text unchanged.
QString AppLocalizationsHi::profitAndLoss() const { return QStringLiteral("लाभ और हानि"); }
QString AppLocalizationsHi::profitAndLossEntries() const {
  return QStringLiteral("लाभ और हानि की एंट्री");
}
QString AppLocalizationsHi::purchaseHistory() const { return QStringLiteral("खरीद इतिहास"); }
QString AppLocalizationsHi::purchases() const { return QStringLiteral("खरीद"); }
// The full word for quantity, although the name asks for a short form. It shows as two syllables,
// but QString::size() counts 6 UTF-16 units for it, so measure column width with font metrics and
// not by length.
QString AppLocalizationsHi::quantityShort() const { return QStringLiteral("मात्रा"); }
QString AppLocalizationsHi::reason() const { return QStringLiteral("कारण"); }
QString AppLocalizationsHi::recordPayment() const { return QStringLiteral("पेमेंट दर्ज करें"); }
// One noun serves both verbs: "दर्ज करें" (record) and "लें" (take) share the "पेमेंट" in front,
// so neither half can be moved without it.
QString AppLocalizationsHi::recordPaymentCollect() const {
  return QStringLiteral("पेमेंट दर्ज करें / लें");
}
QString AppLocalizationsHi::rejectOrder() const { return QStringLiteral("ऑर्डर अस्वीकार करें"); }
// The same text as deleteLabel(), where English has "Remove" and "Delete". If the difference
// matters to the user, a text that names its object, such as removeItem() or deleteInvoice(),
// makes it clear.
QString AppLocalizationsHi::remove() const { return QStringLiteral("हटाएँ"); }
QString AppLocalizationsHi::removeItem() const { return QStringLiteral("आइटम हटाएँ"); }
QString AppLocalizationsHi::reports() const { return QStringLiteral("रिपोर्ट"); }
// "अनुरोध" (request) carries the point that deletion is asked for and not carried out at once;
// keep it in any rewording.
QString AppLocalizationsHi::requestAccountDeletion() const {
  return QStringLiteral("अकाउंट हटाने का अनुरोध करें");
}
QString AppLocalizationsHi::reset() const { return QStringLiteral("रीसेट करें"); }
QString AppLocalizationsHi::retailer() const { return QStringLiteral("रिटेलर"); }
QString AppLocalizationsHi::retry() const { return QStringLiteral("फिर कोशिश करें"); }
// "आय" (income) for revenue and "बिक्री" for sales keep the English distinction, and
// totalRevenue() and totalSales() follow the same choice.
QString AppLocalizationsHi::revenue() const { return QStringLiteral("आय"); }
QString AppLocalizationsHi::sales() const { return QStringLiteral("बिक्री"); }
QString AppLocalizationsHi::salesReport() const { return QStringLiteral("बिक्री रिपोर्ट"); }
QString AppLocalizationsHi::salesTrend() const { return QStringLiteral("बिक्री ट्रेंड"); }
QString AppLocalizationsHi::saveSettings() const { return QStringLiteral("सेटिंग्स सेव करें"); }
QString AppLocalizationsHi::scanBarcode() const { return QStringLiteral("बारकोड स्कैन करें"); }
QString AppLocalizationsHi::scanQrCode() const { return QStringLiteral("QR कोड स्कैन करें"); }
// The verb form; clearSearch() uses the noun "खोज" from the same root, so the two texts don't
// contain the same word.
QString AppLocalizationsHi::search() const { return QStringLiteral("खोजें"); }
QString AppLocalizationsHi::searchCustomers() const { return QStringLiteral("ग्राहक खोजें"); }
QString AppLocalizationsHi::searchInvoices() const { return QStringLiteral("इनवॉइस खोजें"); }
QString AppLocalizationsHi::searchProducts() const { return QStringLiteral("प्रोडक्ट खोजें"); }
QString AppLocalizationsHi::securityAlerts() const { return QStringLiteral("सुरक्षा अलर्ट"); }
QString AppLocalizationsHi::select() const { return QStringLiteral("चुनें"); }
QString AppLocalizationsHi::selectCustomer() const { return QStringLiteral("ग्राहक चुनें"); }
QString AppLocalizationsHi::selectMonth() const { return QStringLiteral("महीना चुनें"); }
QString AppLocalizationsHi::selectYear() const { return QStringLiteral("साल चुनें"); }
// "सेटिंग्स" is treated as feminine plural, hence "गईं" with a nasal dot. Without the dot it would
// be the singular, as in businessProfileSaved(), and the dot is easily lost when a text is
// retyped.
QString AppLocalizationsHi::settingsSaved() const {
  return QStringLiteral("सेटिंग्स सफलतापूर्वक सेव हो गईं।");
}
QString AppLocalizationsHi::shareInvoice() const { return QStringLiteral("इनवॉइस शेयर करें"); }
// The second sentence repeats the words of retry(), so a message with a retry button beside it
// shows the same phrase twice. Change both together.
QString AppLocalizationsHi::somethingWentWrong() const {
  return QStringLiteral("कुछ गलत हो गया। फिर कोशिश करें।");
}
QString AppLocalizationsHi::sort() const { return QStringLiteral("क्रम"); }
// The letters A and Z stay Latin, joined by "से". The label says nothing about where Devanagari
// names fall in the order; that is decided by the code that sorts.
QString AppLocalizationsHi::sortAz() const { return QStringLiteral("क्रम: A से Z"); }
QString AppLocalizationsHi::sortZa() const { return QStringLiteral("क्रम: Z से A"); }
QString AppLocalizationsHi::state() const { return QStringLiteral("राज्य"); }
QString AppLocalizationsHi::stock() const { return QStringLiteral("स्टॉक"); }
QString AppLocalizationsHi::submit() const { return QStringLiteral("सबमिट करें"); }
QString AppLocalizationsHi::subtotal() const { return QStringLiteral("उप-योग"); }
QString AppLocalizationsHi::switchCamera() const { return QStringLiteral("कैमरा बदलें"); }
QString AppLocalizationsHi::system() const { return QStringLiteral("सिस्टम"); }
QString AppLocalizationsHi::tax() const { return QStringLiteral("टैक्स"); }
QString AppLocalizationsHi::taxInformation() const { return QStringLiteral("टैक्स की जानकारी"); }
QString AppLocalizationsHi::thermalPrintPreview() const {
  return QStringLiteral("थर्मल प्रिंट प्रीव्यू");
}
// Reads as "during this month", as thisWeek() does for the week, whereas lastMonth() is a plain
// noun phrase. This matters if a caller puts one of these texts into a sentence.
QString AppLocalizationsHi::thisMonth() const { return QStringLiteral("इस महीने"); }
QString AppLocalizationsHi::thisWeek() const { return QStringLiteral("इस हफ़्ते"); }
QString AppLocalizationsHi::today() const { return QStringLiteral("आज"); }
// Names both directions with "चालू/बंद" (on/off), so it holds in either state. turnOn() is the
// text for the one-way action.
QString AppLocalizationsHi::toggleFlashlight() const {
  return QStringLiteral("फ़्लैशलाइट चालू/बंद करें");
}
// Stands alone here and as the first word of the texts from totalAmount() to totalSales().
// subtotal() is built on a different word, so changing the term for total leaves it as it is.
QString AppLocalizationsHi::total() const { return QStringLiteral("कुल"); }
QString AppLocalizationsHi::totalAmount() const { return QStringLiteral("कुल रकम"); }
QString AppLocalizationsHi::totalCustomers() const { return QStringLiteral("कुल ग्राहक"); }
// Shorter than the English text, as "collected" is not expressed. "GST" stays in Latin letters, as
// in gstReport().
QString AppLocalizationsHi::totalGstCollected() const { return QStringLiteral("कुल GST"); }
QString AppLocalizationsHi::totalOrders() const { return QStringLiteral("कुल ऑर्डर"); }
QString AppLocalizationsHi::totalProducts() const { return QStringLiteral("कुल प्रोडक्ट"); }
// "मिलने वाली" means yet to be received and is feminine to agree with "रकम", so another noun may
// need "वाला" instead.
QString AppLocalizationsHi::totalReceivable() const { return QStringLiteral("कुल मिलने वाली रकम"); }
QString AppLocalizationsHi::totalRevenue() const { return QStringLiteral("कुल आय"); }
QString AppLocalizationsHi::totalSales() const { return QStringLiteral("कुल बिक्री"); }
QString AppLocalizationsHi::turnOn() const { return QStringLiteral("चालू करें"); }
// The statement ends with a danda and the question with a question mark. Keep the statement first,
// since the question makes sense only once the user knows that changes are unsaved.
QString AppLocalizationsHi::unsavedChangesMessage() const {
  return QStringLiteral("आपके बदलाव सेव नहीं हुए हैं। क्या आप यह स्क्रीन छोड़ना चाहते हैं?");
}
QString AppLocalizationsHi::update() const { return QStringLiteral("अपडेट करें"); }
// The same three letters as in English, so this text can't reveal which language is active;
// localeName() can.
QString AppLocalizationsHi::upi() const { return QStringLiteral("UPI"); }
// The comparison, "की तुलना में", follows the period it refers to, while the English "vs" precedes
// it. Keeping the phrase in one literal leaves that order to the translation, so callers should
// not add a "vs" of their own.
QString AppLocalizationsHi::versusLastMonth() const {
  return QStringLiteral("पिछले महीने की तुलना में");
}
QString AppLocalizationsHi::view() const { return QStringLiteral("देखें"); }
QString AppLocalizationsHi::viewAll() const { return QStringLiteral("सभी देखें"); }
QString AppLocalizationsHi::viewDetails() const { return QStringLiteral("विवरण देखें"); }
QString AppLocalizationsHi::viewOrders() const { return QStringLiteral("ऑर्डर देखें"); }
// Spelled by sound like retailer(), so the pair reads alike. Replacing just one of them with a
// Hindi word would break that match.
QString AppLocalizationsHi::wholesaler() const { return QStringLiteral("होलसेलर"); }

}  // namespace zk
