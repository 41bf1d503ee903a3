/*
 * Checks how a business's chosen invoice template is read, stored and cached, from the repository
 * up to the selection controller. Tests put documents or cached keys in place, switch the
 * connection or the user through the fixture, then compare the returned settings with the stored
 * document and with the key read by scopedKey(). Reads may refresh that key but must not create
 * the document; only a selection does.
 */
#include <gtest/gtest.h>

#include "platform/async/fire_and_forget.h"
#include "platform/errors.h"
#include "support/test_support.h"
#include "template_test_fixture.h"

namespace zk::test {
namespace {

using Store = TemplateStoreTest;

// Runs a task to its end and turns its outcome into a code and message pair, so a refusal can be
// compared like a value. A task that succeeds gives "none", which no expected code equals.
// Exceptions of other types pass through and fail the test.
template <typename T>
std::pair<QString, QString> failureOf(QCoro::Task<T> task) {
  try {
    blockingWait(std::move(task));
  } catch (const AppException& e) {
    return {e.codeOr(), e.message()};
  } catch (const BackendException& e) {
    return {e.code(), e.message()};
  }
  return {QStringLiteral("none"), QString()};
}

TEST_F(Store, AMissingDocumentReadsAsDerivedFromTheProfileAndStaysMissing) {
  const InvoiceSettings read = blockingWait(repository()->getInvoiceSettings("b1"));
  EXPECT_EQ(read.invoicePrefix, "AS");
  EXPECT_EQ(read.termsAndConditions, "No returns.");
  EXPECT_EQ(read.defaultInvoiceTemplateId, "clean_retail_invoice");
  EXPECT_FALSE(storedSettings().has_value());
  // The watched stream neither writes.
  auto state = container->read(templateInvoiceSettingsProvider);
  // The provider may still be loading when first read, so the value is awaited before it is used.
  ASSERT_TRUE(waitUntil([&] { return state->state().hasValue(); }));
  EXPECT_EQ(state->state().value().invoicePrefix, "AS");
  EXPECT_FALSE(storedSettings().has_value());
  // Reading does leave one trace: the derived template id is cached even though no document was
  // written.
  EXPECT_EQ(scopedKey(), QStringLiteral("clean_retail_invoice"));
}

TEST_F(Store, ASelectionCreatesTheDocumentOnceAndFollowsThePaperRule) {
  // The first selection has no document to change, so it stores the derived settings too, which is
  // where the prefix "AS" comes from. The paper size follows the template: the receipt sets
  // thermal58, and the A4 template chosen next sets it back to a4.
  blockingWait(repository()->selectDefaultTemplate("b1", "thermal_58mm", "u1"));
  auto stored = storedSettings();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("defaultInvoiceTemplateId").toString(), "thermal_58mm");
  EXPECT_EQ(stored->value("defaultPaperSize").toString(), "thermal58");
  EXPECT_EQ(stored->value("invoicePrefix").toString(), "AS");
  EXPECT_EQ(stored->value("updatedBy").toString(), "u1");
  EXPECT_EQ(scopedKey(), QStringLiteral("thermal_58mm"));
  blockingWait(repository()->selectDefaultTemplate("b1", "royal_business_pro", "u1"));
  stored = storedSettings();
  EXPECT_EQ(stored->value("defaultInvoiceTemplateId").toString(), "royal_business_pro");
  EXPECT_EQ(stored->value("defaultPaperSize").toString(), "a4");
}

TEST_F(Store, ASelectionChangesOnlyItsFieldsAndIgnoresOthersStoredValues) {
  // Another writer stored a lower-case colour and a prefix; neither blocks nor is lost.
  InvoiceSettings other;
  other.invoicePrefix = "ZZ";
  other.defaultPaperSize = "thermal80";
  ValueMap data = other.toJson();
  // Inserted after toJson, so the lower-case colour reaches the store exactly as written here.
  data.insert("primaryColorHex", "#abcdef");
  blockingWait(store()->doc("businesses/b1/settings/invoice").set(data));
  blockingWait(repository()->selectDefaultTemplate("b1", "modern_gst_pro", "u1"));
  const auto stored = storedSettings();
  EXPECT_EQ(stored->value("primaryColorHex").toString(), "#abcdef");
  EXPECT_EQ(stored->value("invoicePrefix").toString(), "ZZ");
  EXPECT_EQ(stored->value("defaultInvoiceTemplateId").toString(), "modern_gst_pro");
  // thermal80 is replaced because the new template prints on A4. The prefix stays "ZZ" rather than
  // going back to the profile's "AS".
  EXPECT_EQ(stored->value("defaultPaperSize").toString(), "a4");
}

TEST_F(Store, RefusalsWriteNothing) {
  // Three separate grounds for refusal follow: an unknown id, no connection, and a user without
  // rights to the business. The last check shows that none of them left a document behind.
  EXPECT_EQ(failureOf(repository()->selectDefaultTemplate("b1", "nope", "u1")).first, "invalid-invoice-template");
  setOnline(false);
  const auto offline = failureOf(repository()->selectDefaultTemplate("b1", "modern_gst_pro", "u1"));
  EXPECT_EQ(offline.first, "network-offline");
  EXPECT_EQ(offline.second, "Go online to update invoice template.");
  // Back online before the user changes, so that the missing permission is what answers and not
  // the connection.
  setOnline(true);
  currentUid = "u2";
  const auto stranger = failureOf(repository()->selectDefaultTemplate("b1", "modern_gst_pro", "u2"));
  EXPECT_EQ(stranger.first, "permission-denied");
  currentUid = "u1";
  EXPECT_FALSE(storedSettings().has_value());
}

TEST_F(Store, OfflineReadsTheCachedIdThenTheLegacyKeyOnlyForTheActiveBusiness) {
  blockingWait(storage->writeString("defaultInvoiceTemplateId", QStringLiteral("royal_business_pro")));
  // The cached id for b1 is not a known template, so the read must go past it to the older key
  // that carries no business id.
  blockingWait(storage->writeString(CacheKeys::invoiceTemplateDefault("b1"), QStringLiteral("not_a_template")));
  setOnline(false);
  EXPECT_EQ(blockingWait(repository()->getInvoiceSettings("b1")).defaultInvoiceTemplateId, "royal_business_pro");
  EXPECT_EQ(scopedKey(), QStringLiteral("royal_business_pro"));
  // The older key does not say which business it belongs to, so it counts for the active one only.
  // b2 has no cached id of its own and gets the default instead of b1's choice.
  EXPECT_EQ(blockingWait(repository()->getInvoiceSettings("b2")).defaultInvoiceTemplateId, "clean_retail_invoice");
  // Copying the id to the key for b1 does not remove the older key.
  EXPECT_EQ(storage->readString("defaultInvoiceTemplateId"), QStringLiteral("royal_business_pro"));
}

TEST_F(Store, AnUnknownStoredIdReadsAsTheDefaultAndIsCached) {
  InvoiceSettings s;
  ValueMap data = s.toJson();
  data.insert("defaultInvoiceTemplateId", "gone_template");
  blockingWait(store()->doc("businesses/b1/settings/invoice").set(data));
  EXPECT_EQ(blockingWait(repository()->getInvoiceSettings("b1")).defaultInvoiceTemplateId, "clean_retail_invoice");
  // The cache receives the id that was resolved, not "gone_template", so a later offline read does
  // not meet the unknown id again.
  EXPECT_EQ(scopedKey(), QStringLiteral("clean_retail_invoice"));
}

TEST_F(Store, AGallerySelectionRacingASettingsSaveKeepsBoth) {
  // Creates the document first, so the settings save has a full one to read, with a template id
  // that differs from the one chosen during the race.
  blockingWait(repository()->selectDefaultTemplate("b1", "zorvi_blue_pro", "u1"));
  // The settings screen saves its whole document while the selection runs.
  auto settingsSave = [this]() -> QCoro::Task<void> {
    // This save writes back every field it read, including the template id. A read before the
    // selection's write followed by a set after it would put "zorvi_blue_pro" back, and the checks
    // at the end would show the lost choice.
    const auto snapshot = co_await store()->doc("businesses/b1/settings/invoice").get();
    InvoiceSettings s = InvoiceSettings::fromJson(snapshot.data);
    s.invoicePrefix = "NEW";
    const ValueMap whole = s.toJson();
    co_await store()->doc("businesses/b1/settings/invoice").set(whole);
  };
  bool selected = false;
  // The repository and the flag are parameters, not captures. The lambda is a temporary that is
  // gone while its coroutine may still be suspended, whereas parameters are copied into the
  // coroutine's frame, and the shared pointer keeps the repository alive there.
  fireAndForget([](std::shared_ptr<InvoiceTemplateRepositoryImpl> repo, bool* done) -> QCoro::Task<void> {
    co_await repo->selectDefaultTemplate("b1", "qr_payment_pro", "u1");
    *done = true;
  }(repository(), &selected));
  blockingWait(settingsSave());
  // The save finishing says nothing about the selection, which runs on its own, so the document is
  // read only once both are done.
  ASSERT_TRUE(waitUntil([&] { return selected; }));
  const auto stored = storedSettings();
  EXPECT_EQ(stored->value("invoicePrefix").toString(), "NEW");
  EXPECT_EQ(stored->value("defaultInvoiceTemplateId").toString(), "qr_payment_pro");
}

TEST_F(Store, TheControllerReportsSuccessAndFailureUntilCleared) {
  auto controller = container->read(templateSelectionControllerProvider);
  blockingWait(controller->selectTemplate("modern_gst_pro"));
  EXPECT_FALSE(controller->state().isLoading);
  EXPECT_EQ(controller->state().selectedTemplateId, QStringLiteral("modern_gst_pro"));
  EXPECT_EQ(controller->state().successMessage, QStringLiteral("Invoice template updated"));
  EXPECT_EQ(storedSettings()->value("defaultInvoiceTemplateId").toString(), "modern_gst_pro");
  setOnline(false);
  // A failed selection does not throw to the caller: it ends up in the state as an error.
  blockingWait(controller->selectTemplate("royal_business_pro"));
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->message, "Go online to update invoice template.");
  controller->clearError();
  EXPECT_FALSE(controller->state().error);
  // The state still names the last template that was stored, not the refused one, and clearing the
  // error leaves it alone.
  EXPECT_EQ(controller->state().selectedTemplateId, QStringLiteral("modern_gst_pro"));
}

TEST_F(Store, TheOfferedListFollowsTheFeatureSwitch) {
  // Eleven is also the number of templates the registry lists, so the receipt is not offered here
  // either.
  EXPECT_EQ(container->read(availableInvoiceTemplatesProvider).size(), 11u);
}

}  // namespace
}  // namespace zk::test
