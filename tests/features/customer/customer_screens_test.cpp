/*
 * Drives the customer list, details and add or edit form through their widgets, then checks the
 * result on screen and in the embedded store. Tests seed customers first, open a route, and wait
 * with settle() until the page has loaded before touching it. A click starts work that finishes
 * later and is waited for through a snack bar, dialog or route change, while a directly awaited
 * save() has finished when the next line runs. Contact links and state matching are also checked
 * as plain functions without a page.
 */
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/customer_widgets.h"
#include "features/customer/customer_screen_fixture.h"
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "platform/backend/storage/file_storage.h"

namespace zk {
namespace {

using test::CustomerScreenTest;

QString labelText(QWidget* root, const QString& objectName) {
  auto* label = root ? root->findChild<QLabel*>(objectName) : nullptr;
  return label ? label->text() : QStringLiteral("<none>");
}

// ---- the list ---------------------------------------------------------------------------------

TEST_F(CustomerScreenTest, TheListSaysWhyItIsEmpty) {
  open("/customers");
  // The page appears before its data, so the wait also covers the spinner; the empty text is read
  // after loading has ended.
  ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() && !page<CustomerListScreen>()->isShowingSpinner(); }));
  auto* list = page<CustomerListScreen>();
  EXPECT_EQ(list->emptyText(), "No customers available in this category.");
  EXPECT_EQ(syncCalls, QList<bool>{false});  // the sync on opening never surfaces its errors
  // A search changes the reason given: the message now quotes the text instead of naming the
  // category.
  list->searchBar()->field()->setText("zz");
  EXPECT_EQ(list->emptyText(), "No customers found for \"zz\"");
  EXPECT_FALSE(list->totals()->isShown());
  list->searchBar()->summaryToggle()->click();
  EXPECT_TRUE(list->totals()->isShown());
}

// The search bar of the customer list and the khata: its clear button only while there is text.
TEST_F(CustomerScreenTest, TheSearchClearButtonShowsOnlyWithText) {
  open("/customers");
  ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() != nullptr; }));
  CustomerSearchBar* bar = page<CustomerListScreen>()->searchBar();
  auto* clear = bar->findChild<QToolButton*>("clearSearchButton");
  ASSERT_NE(clear, nullptr);
  // Asks about visibility relative to the window, so the result does not depend on the window
  // being shown on a real display.
  const auto clearShown = [&] { return clear->isVisibleTo(bar->window()); };
  // Without this check a hidden bar would make the first "not shown" expectation pass for the
  // wrong reason.
  ASSERT_TRUE(bar->isVisibleTo(bar->window()));
  EXPECT_FALSE(clearShown());
  // Sends key events as a user would, where the other tests set the text directly.
  QTest::keyClicks(bar->field(), "as");
  EXPECT_TRUE(clearShown());
  clear->click();
  EXPECT_TRUE(bar->field()->text().isEmpty());
  EXPECT_FALSE(clearShown());
}

TEST_F(CustomerScreenTest, RowsShowTheirStatusAmountAndOpenTheDetails) {
  // One customer for each kind of amount: c1 owes 500 with 50 overdue, c2 has nothing, and c3 owes
  // nothing but paid 1200 this month.
  seedCustomer(customer("c1", "Overdue Shop", 500, 50));
  seedCustomer(customer("c2", "Settled Shop"));
  seedCustomer(customer("c3", "Paying Shop", 0, 0, 1200));
  open("/customers");
  ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() && page<CustomerListScreen>()->rowFor("c3"); }));
  auto* list = page<CustomerListScreen>();
  // The overdue part takes precedence over the full due amount, so the row shows 50 and not 500.
  EXPECT_EQ(labelText(list->rowFor("c1"), "customerRowAmount"), "₹50");
  EXPECT_EQ(labelText(list->rowFor("c2"), "customerRowAmount"), "₹0");
  EXPECT_EQ(labelText(list->rowFor("c3"), "customerRowAmount"), "₹1,200");
  // c1 is the one customer with either amount, and it counts under both tabs because overdue money
  // is still receivable.
  EXPECT_EQ(list->tabs()->tabButton("receivable")->text(), "Receivable (1)");
  EXPECT_EQ(list->tabs()->tabButton("overdue")->text(), "Overdue (1)");

  // A business in dollars writes its zero in dollars too.
  CurrencyUtils::setActiveCurrencyCode("USD");
  // The row is looked up again after the search changes, as a pointer kept from before could refer
  // to a row the list has replaced.
  list->searchBar()->field()->setText("Settled");
  EXPECT_EQ(labelText(list->rowFor("c2"), "customerRowAmount"), "$0");
  CurrencyUtils::setActiveCurrencyCode("INR");

  // The cast is not checked at run time, so rowFor must keep returning a ClickableCard.
  static_cast<ClickableCard*>(list->rowFor("c2"))->click();
  ASSERT_TRUE(settle([&] { return page<CustomerDetailsScreen>() != nullptr; }));
  // Only the start is compared, because the location goes on with the place the user came from.
  EXPECT_TRUE(router->currentLocation().startsWith("/customers/c2?_from="));
}

// ---- the details ----------------------------------------------------------------------------------

TEST_F(CustomerScreenTest, DetailsOfAnUnknownOrSettledCustomer) {
  // No customer is seeded yet, and the not-found state is expected right after opening, without a
  // wait.
  open("/customers/ghost");
  auto* details = page<CustomerDetailsScreen>();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->isShowingNotFound());
  EXPECT_EQ(labelText(details, "customerDetailsTitle"), "Customer Details");
  EXPECT_EQ(labelText(details, "customerNotFoundMessage"), "Customer not found or was deleted.");

  seedCustomer(customer("c1", "Settled Shop"));
  seedCustomer(customer("c2", "Late Shop", 0, 250));
  open("/customers/c1");
  ASSERT_TRUE(settle([&] { return page<CustomerDetailsScreen>()->findChild<QLabel*>("allSettledText"); }));
  // With nothing to pay the button is left out altogether, not just disabled.
  EXPECT_EQ(page<CustomerDetailsScreen>()->findChild<AppButton*>("recordPaymentButton"), nullptr);
  // c2 has a due amount of 0 and 250 overdue, so an overdue amount alone is enough to offer the
  // payment button.
  open("/customers/c2");
  ASSERT_TRUE(settle([&] { return !page<CustomerDetailsScreen>()->isShowingNotFound(); }));
  EXPECT_NE(page<CustomerDetailsScreen>()->findChild<AppButton*>("recordPaymentButton"), nullptr);
}

TEST_F(CustomerScreenTest, TheHistoryShowsTheNewestFiveEntriesInLocalDates) {
  seedCustomer(customer("c1", "Asha", 700));
  // 20:30 UTC on 5 March is already 6 March in India.
  const DateTime base = DateTime::utc(2025, 3, 5, 20, 30);
  // Each entry is one day (86,400,000,000 microseconds) older than the one before, so e0 is the
  // newest and e6 the oldest.
  for (int i = 0; i < 7; ++i) {
    LedgerTransaction t{QStringLiteral("e%1").arg(i), "c1", QStringLiteral("Entry %1").arg(i), "Cash Payment",
                        i == 0 ? "payment" : "sale", 100, 700, base.addMicroseconds(-std::int64_t(i) * 86'400'000'000LL)};
    // Written straight to the store, past the repository, so the customer's stored due of 700
    // stays as seeded.
    blockingWait(store()->doc("businesses/b1/customers/c1/ledger_transactions/" + t.transactionId).set(t.toJson()));
  }
  open("/customers/c1");
  ASSERT_TRUE(settle([&] { return page<CustomerDetailsScreen>()->findChild<QWidget*>("historyRow_e0"); }));
  auto* details = page<CustomerDetailsScreen>();
  EXPECT_EQ(details->findChildren<QLabel*>("historyAmount").size(), 5);
  // Of e0 to e6 the first five stay, which makes e5 the first entry to be dropped.
  EXPECT_EQ(details->findChild<QWidget*>("historyRow_e5"), nullptr);
  // 20:30 UTC plus 5:30 hours is 02:00 on the next day, so the UTC day would have read "05".
  EXPECT_EQ(labelText(details->findChild<QWidget*>("historyRow_e0"), "historyDate"), "06\nMar\n2025");
  // The sign comes from the entry's type, as both amounts are stored as a positive 100: a payment
  // lowers the balance and a sale raises it.
  EXPECT_EQ(labelText(details->findChild<QWidget*>("historyRow_e0"), "historyAmount"), "- 100");
  EXPECT_EQ(labelText(details->findChild<QWidget*>("historyRow_e1"), "historyAmount"), "+ 100");
}

TEST_F(CustomerScreenTest, DeletingAskFirstAndStopsOnAPendingAmount) {
  seedCustomer(customer("c1", "Owing Shop", 250));
  seedCustomer(customer("c2", "Done Shop"));
  open("/customers/c1");
  ASSERT_TRUE(settle([&] { return !page<CustomerDetailsScreen>()->isShowingNotFound(); }));
  page<CustomerDetailsScreen>()->findChild<QToolButton*>("deleteCustomerButton")->click();
  ASSERT_TRUE(settle([&] { return !snacks().isEmpty(); }));
  EXPECT_EQ(snacks().last(),
            "Customer cannot be deleted because ₹250.00 is still pending.\nPlease clear the due amount first.");
  // The refusal comes in place of the question, so no dialog may have been opened.
  EXPECT_EQ(window->findChild<ConfirmationDialog*>(), nullptr);

  open("/customers/c2");
  ASSERT_TRUE(settle([&] { return !page<CustomerDetailsScreen>()->isShowingNotFound(); }));
  page<CustomerDetailsScreen>()->findChild<QToolButton*>("deleteCustomerButton")->click();
  ASSERT_TRUE(settle([&] { return window->findChild<ConfirmationDialog*>() != nullptr; }));
  window->findChild<AppButton*>("confirmationAction_cancel")->click();
  // Something that must not happen cannot be polled for, so a short fixed wait gives a mistaken
  // delete time to reach the store before the document is checked.
  QTest::qWait(50);
  EXPECT_TRUE(blockingWait(store()->doc("businesses/b1/customers/c2").get()).exists);

  page<CustomerDetailsScreen>()->findChild<QToolButton*>("deleteCustomerButton")->click();
  ASSERT_TRUE(settle([&] { return window->findChild<AppButton*>("confirmationAction_delete") != nullptr; }));
  window->findChild<AppButton*>("confirmationAction_delete")->click();
  // The page leaves for the list once the delete is through, so the document can be read next
  // without another wait.
  ASSERT_TRUE(settle([&] { return router->currentLocation() == "/customers"; }));
  EXPECT_FALSE(blockingWait(store()->doc("businesses/b1/customers/c2").get()).exists);
  EXPECT_TRUE(snacks().contains("Customer deleted successfully."));
}

TEST_F(CustomerScreenTest, ContactLinksUseTheNormalisedNumberAndAreAskedFirst) {
  // The ampersand in the name is there to test the encoding of the message below.
  Customer c = customer("c1", "Asha & Sons", 1200);
  c.phone = "+91 98765-43210";
  // The country code, the space and the dash are dropped, leaving the ten digits that both tel and
  // sms links carry.
  EXPECT_EQ(CustomerDetailsScreen::callLink(c).toString(), "tel:9876543210");
  EXPECT_EQ(CustomerDetailsScreen::smsLink(c).toString(), "sms:9876543210");
  // Compared fully encoded: a bare "&" from the name would end the text parameter early, so it has
  // to appear as %26. The chat link also puts 91 in front of the ten digits.
  const QString chat = CustomerDetailsScreen::reminderLink(c).toString(QUrl::FullyEncoded);
  EXPECT_TRUE(chat.startsWith("https://wa.me/919876543210?text=Hello%20Asha%20%26%20Sons%2C%20this%20is")) << chat.toStdString();
  // %E2%82%B9 is the rupee sign in UTF-8 and %2C the comma, so this is "₹1,200".
  EXPECT_TRUE(chat.contains("%E2%82%B91%2C200")) << chat.toStdString();
  // No number to chat with: the message goes to the chat chosen in WhatsApp.
  Customer unreachable = c;
  unreachable.phone = "not given";
  const QString anyChat = CustomerDetailsScreen::reminderLink(unreachable).toString(QUrl::FullyEncoded);
  EXPECT_TRUE(anyChat.startsWith("https://wa.me/?text=Hello%20Asha")) << anyChat.toStdString();
  // A mistyped number kept from before it was checked: eleven digits are no
  // one's number here, and never cut to someone else's ten.
  Customer mistyped = c;
  mistyped.phone = "98765432101";
  EXPECT_TRUE(CustomerDetailsScreen::callLink(mistyped).isEmpty());
  EXPECT_TRUE(CustomerDetailsScreen::smsLink(mistyped).isEmpty());
  // Calls and messages get an empty link, but the reminder still works because the chat can be
  // picked by hand.
  EXPECT_TRUE(CustomerDetailsScreen::reminderLink(mistyped).toString(QUrl::FullyEncoded).startsWith("https://wa.me/?text="));

  seedCustomer(c);
  open("/customers/c1");
  ASSERT_TRUE(settle([&] { return !page<CustomerDetailsScreen>()->isShowingNotFound(); }));
  // With the launcher saying no, the page may ask about the link but must not go on to open it.
  links->answer = false;
  static_cast<ClickableCard*>(page<CustomerDetailsScreen>()->findChild<QWidget*>("callContactButton"))->click();
  EXPECT_EQ(links->asked, QStringList{"tel:9876543210"});
  EXPECT_TRUE(links->opened.isEmpty());
  links->answer = true;
  static_cast<ClickableCard*>(page<CustomerDetailsScreen>()->findChild<QWidget*>("smsContactButton"))->click();
  EXPECT_EQ(links->opened, QStringList{"sms:9876543210"});
}

// ---- the form ----------------------------------------------------------------------------------------

TEST(AddEditCustomerRulesTest, StatesMatchByNameOrShortFormOnly) {
  // Case, outer spaces and dots do not matter, and an older name such as "orissa" gives the
  // present one. A single word of a longer name, like "Uttar" or "Pradesh", gives no match, since
  // several states share it.
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"MH", "Maharashtra"}, {" maharashtra ", "Maharashtra"}, {"u.p.", "Uttar Pradesh"},
      {"orissa", "Odisha"},  {"J&K", "Jammu and Kashmir"},       {"California", std::nullopt},
      {"Uttar", std::nullopt}, {"Pradesh", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(AddEditCustomerScreen::matchState(text), expected) << text;
}

// One input for fill(): the object name of a text field and what to put in it.
struct FormStep {
  const char* field;
  QString text;
};

// A failed ASSERT leaves only this helper, not the calling test: the remaining steps are skipped
// and the test body runs on with a half-filled form.
void fill(AddEditCustomerScreen* form, const std::vector<FormStep>& steps) {
  for (const auto& step : steps) {
    AppTextField* f = form->field(QString::fromLatin1(step.field));
    ASSERT_NE(f, nullptr) << step.field;
    f->setText(step.text);
  }
}

TEST_F(CustomerScreenTest, AddingACustomerWithAnOpeningDue) {
  open("/customers/add");
  auto* form = page<AddEditCustomerScreen>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->stateText(), "");  // no state is assumed
  // The mobile number has a space and the GSTIN is in lower case on purpose; everything but the
  // state is filled in.
  fill(form, {{"nameField", "Asha Stores"},
              {"mobileField", "98765 43210"},
              {"gstinField", "27aapfu0939f1zv"},
              {"addressField", "4 MG Road"},
              {"cityField", "Pune"},
              {"pincodeField", "411001"},
              {"openingBalanceField", "1200"}});
  // Awaited directly, so the error label is already set when it is read.
  blockingWait(form->save());
  EXPECT_TRUE(labelText(form, "stateError").contains("State is required"));

  form->stateField()->setCurrentIndex(form->stateField()->findData("Maharashtra"));
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test emits it itself.
  form->stateField()->activated(form->stateField()->currentIndex());
  form->chooseCustomerType("Wholesaler");
  form->saveButton()->click();
  ASSERT_TRUE(settle([&] { return snacks().contains("Customer created successfully!"); })) << snacks().join("|").toStdString();
  const auto found = blockingWait(store()->collection("businesses/b1/customers").get());
  // Exactly one document also shows that the first, rejected save stored nothing.
  ASSERT_EQ(found.size(), 1);
  const Customer saved = Customer::fromJson(found.docs[0].data);
  EXPECT_EQ(saved.dueAmount, 1200);
  EXPECT_EQ(saved.state, "Maharashtra");
  EXPECT_EQ(saved.gstin, "27AAPFU0939F1ZV");
  EXPECT_EQ(saved.customerType, "Wholesaler");
  // The opening due is entered in the ledger as well, under an id made from the customer's: for a
  // customer "x" the entry is "x_opening".
  EXPECT_TRUE(blockingWait(
      store()->doc("businesses/b1/customers/" + saved.customerId + "/ledger_transactions/" + saved.customerId + "_opening")
          .get()).exists);
}

TEST_F(CustomerScreenTest, AddingForAResultHandsBackTheSavedCustomer) {
  open("/customers");
  // The task stays pending while the form is on top of the list and completes when the form closes
  // with its result, so it is awaited only after saving.
  auto pending = router->pushForResult("/customers/add");
  auto* form = page<AddEditCustomerScreen>();
  ASSERT_NE(form, nullptr);
  fill(form, {{"nameField", "Kiran Kirana"},
              {"mobileField", "98765 01234"},
              {"addressField", "7 Station Road"},
              {"cityField", "Pune"},
              {"pincodeField", "411001"}});
  form->stateField()->setCurrentIndex(form->stateField()->findData("Maharashtra"));
  form->stateField()->activated(form->stateField()->currentIndex());
  form->chooseCustomerType("Retailer");
  form->saveButton()->click();
  ASSERT_TRUE(settle([&] { return snacks().contains("Customer created successfully!"); })) << snacks().join("|").toStdString();
  const std::optional<std::any> result = blockingWait(std::move(pending));
  ASSERT_TRUE(result.has_value());
  // The pointer form of any_cast gives null for a wrong type instead of throwing, so the next line
  // can report it as a failed assertion.
  const Customer* saved = std::any_cast<Customer>(&*result);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->name, "Kiran Kirana");
  EXPECT_FALSE(saved->customerId.isEmpty());
  EXPECT_EQ(router->currentLocation(), "/customers");
}

TEST_F(CustomerScreenTest, EditingShowsTheStoredValuesAsTheyAre) {
  // Holds values a form could easily damage: a limit with paise, a state in its short form and
  // payment terms stored as text.
  Customer c = customer("c1", "Meena Traders", 300);
  c.creditLimit = 1500.75;
  c.state = "MH";
  c.address = "14 Station Road";
  c.city = "Pune";
  c.pincode = "411001";
  c.paymentTerms = "Net 90 Days";
  seedCustomer(c);
  // Opened straight away: the customer list has not loaded, so the form reads
  // the customer by id and keeps Save blocked until then.
  open("/customers/c1/edit");
  auto* form = page<AddEditCustomerScreen>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(settle([&] { return form->isFilled(); }));
  EXPECT_EQ(form->field("nameField")->text(), "Meena Traders");
  EXPECT_EQ(form->field("creditLimitField")->text(), "1500.75");
  EXPECT_EQ(form->countryField()->currentData().toString(), "India");
  // The stored "MH" is shown under the full name, and having matched a state it also selects India
  // as the country.
  EXPECT_EQ(form->stateText(), "Maharashtra");
  EXPECT_EQ(form->paymentTermsField()->currentData().toString(), "Net 90 Days");
  // An opening balance belongs to a new customer only, so the edit form has no such field.
  EXPECT_EQ(form->field("openingBalanceField"), nullptr);

  form->field("nameField")->setText("Meena General Traders");
  blockingWait(form->save());
  ASSERT_TRUE(settle([&] { return snacks().contains("Customer updated successfully!"); }));
  const Customer saved = Customer::fromJson(blockingWait(store()->doc("businesses/b1/customers/c1").get()).data);
  EXPECT_EQ(saved.name, "Meena General Traders");
  EXPECT_EQ(saved.creditLimit, 1500.75);
  EXPECT_EQ(saved.paymentTerms, "Net 90 Days");
  // The due amount is not editable here and must come through the save unchanged, while one save
  // moves the version to 2.
  EXPECT_EQ(saved.dueAmount, 300);
  EXPECT_EQ(saved.version, 2);

  Customer abroad = customer("c2", "Acme");
  // matchState knows no "California", so the form falls back to "Other" and a free text field that
  // keeps the stored value.
  abroad.state = "California";
  seedCustomer(abroad);
  open("/customers/c2/edit");
  ASSERT_TRUE(settle([&] { return page<AddEditCustomerScreen>()->isFilled(); }));
  EXPECT_EQ(page<AddEditCustomerScreen>()->countryField()->currentData().toString(), "Other");
  EXPECT_EQ(page<AddEditCustomerScreen>()->field("stateTextField")->text(), "California");
  // Changing to India drops the foreign text instead of carrying it over as an Indian state.
  page<AddEditCustomerScreen>()->chooseCountry("India");
  EXPECT_EQ(page<AddEditCustomerScreen>()->stateText(), "");

  open("/customers/nobody/edit");
  ASSERT_TRUE(settle([&] { return page<AddEditCustomerScreen>()->isShowingNotFound(); }));
  EXPECT_FALSE(page<AddEditCustomerScreen>()->saveButton()->isEnabled());
}

TEST_F(CustomerScreenTest, ANewPhotoGoesToItsOwnObjectAndTheOldOneGoesAfterTheSave) {
  auto files = firebase->storage();
  // The old photo sits under the plain name c1.jpg, so it can be told apart from the new object's
  // name.
  const QString oldUrl = blockingWait(files->putData("businesses/b1/customers/c1.jpg", "old", {"image/jpeg", {}}));
  Customer c = customer("c1", "Asha");
  c.imageUrl = oldUrl;
  c.address = "4 MG Road";
  c.city = "Pune";
  c.state = "Maharashtra";
  c.pincode = "411001";
  seedCustomer(c);

  // A small picture is encoded in memory, so the upload receives real JPEG bytes without a file on
  // disk.
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  std::optional<Customer> returned;
  AddEditCustomerScreen::Dependencies deps;
  // The file picker and the compression are replaced. The path is never read, because the compress
  // function below ignores its argument and returns the prepared bytes.
  deps.pickPhoto = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/photo.jpg"); };
  deps.compress = [jpeg](QString) -> QCoro::Task<CompressedUploadImage> {
    co_return CompressedUploadImage{jpeg, QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
  };
  // Takes the place of leaving the page and keeps what was saved. It refers to a local variable,
  // so the forms must not outlive this test body.
  deps.leave = [&returned](QWidget*, std::optional<Customer> saved) { returned = saved; };
  // Also creates the window, which is needed as the parent of the form, and gives the list a
  // chance to load before the photo changes.
  open("/customers");
  auto* form = new AddEditCustomerScreen(*container, QStringLiteral("c1"), deps, window.get());
  ASSERT_TRUE(settle([&] { return form->isFilled(); }));
  EXPECT_EQ(form->currentImageUrl(), oldUrl);
  blockingWait(form->pickImage());
  ASSERT_TRUE(form->newImage().has_value());
  EXPECT_TRUE(labelText(form, "photoDetail").startsWith("Compressed to "));
  blockingWait(form->save());
  ASSERT_TRUE(returned.has_value());
  const QString path = files->pathFromUrl(*returned->imageUrl);
  // The new name is the customer id, an underscore and 32 hexadecimal digits, so a new photo does
  // not overwrite the one still in use.
  EXPECT_TRUE(QRegularExpression("^businesses/b1/customers/c1_[0-9a-f]{32}\\.jpg$").match(path).hasMatch())
      << path.toStdString();
  // Asking for the link of a deleted object throws, which shows that the old photo is gone once
  // the save has finished.
  EXPECT_THROW(blockingWait(files->getDownloadUrl("businesses/b1/customers/c1.jpg")), BackendException);

  // The list hears of the change from the mirror.
  ASSERT_TRUE(settle([&] {
    const auto& held = container->read(customerControllerProvider)->state().allCustomers;
    return held.size() == 1 && held[0].imageUrl == returned->imageUrl;
  }));
  // Removing the photo stores none and deletes the object.
  auto* again = new AddEditCustomerScreen(*container, QStringLiteral("c1"), deps, window.get());
  ASSERT_TRUE(settle([&] { return again->isFilled(); }));
  EXPECT_EQ(again->currentImageUrl(), returned->imageUrl);
  again->removeImage();
  // Cleared so that the assertion after the save proves that the second form left too, and not
  // just the first.
  returned.reset();
  blockingWait(again->save());
  ASSERT_TRUE(returned.has_value());
  EXPECT_FALSE(returned->imageUrl.has_value());
  EXPECT_THROW(blockingWait(files->getDownloadUrl(path)), BackendException);
  // The window owns both forms and would delete them in TearDown, after the variable their
  // callback refers to has gone, so they are deleted here.
  delete form;
  delete again;
}

}  // namespace
}  // namespace zk
