/*
 * Sets up running copies of the program for tests and fills the backend they share with sample
 * data. Two write paths run through it: a ProgramInstance writes through its own store as the
 * signed-in user, while the bill, product and approval helpers write through whatever store the
 * caller passes, normally one from adminStore. Each asynchronous call is run to its result by
 * runTask before the next begins, so a helper's writes are done when it returns. The usual order
 * is instance, sign-in, openBusiness, then a ProgramWindow; openBusiness relies on the userId that
 * signing in leaves behind.
 */
#include "support/program_instance.h"

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "platform/routing/router.h"

#include <QDir>
#include <QJsonObject>

#include "core/analytics/analytics_providers.h"
#include "core/analytics/app_analytics_service.h"
#include "core/crash/app_crashlytics_service.h"
#include "core/crash/crash_providers.h"
#include "core/platform/device_info_service.h"
#include "core/services/marketplace_product_listing.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/auth/identity_provider_settings.h"
#include "platform/backend/auth/local_token_signer.h"
#include "platform/backend/auth/task_runner.h"

namespace zk::test {

// The services are built first and then handed to the container as overrides, so code resolving a
// provider and a test using the public members reach the same objects. The backend folder may be
// shared between instances, but ownFolder must differ for each, since its "documents" and
// "database" subfolders are this copy's local state.
ProgramInstance::ProgramInstance(const QString& backendFolder, const QString& ownFolder,
                                 std::vector<Override> overrides) {
  firebase = std::make_shared<FirebaseService>(FirebaseService::Options{backendFolder});
  runTask(firebase->initialize());
  storage = std::make_shared<LocalStorageService>(QDir(ownFolder).filePath(QStringLiteral("documents")));
  runTask(storage->initialize());
  database = std::make_shared<LocalDatabaseService>(QDir(ownFolder).filePath(QStringLiteral("database")));
  // These three go in after the caller's overrides, and the list is then moved into the container,
  // so later changes to it have no effect.
  overrides.push_back(override(firebaseServiceProvider, firebase));
  overrides.push_back(override(localStorageServiceProvider, storage));
  overrides.push_back(override(localDatabaseServiceProvider, database));
  container = std::make_unique<ProviderContainer>(std::move(overrides));
}

// The container goes first, while the members still hold the services it was given.
ProgramInstance::~ProgramInstance() { container.reset(); }

// Signs in with a token whose "sub" claim is the uid, so no browser is needed. The user id is then
// taken from the backend's answer rather than from the argument, and the local session is saved
// under "session-" plus that id, the same form openBusiness rebuilds.
AuthUser ProgramInstance::signIn(const QString& uid, const QString& name, const QString& email) {
  const LocalTokenSigner signer(firebase->dataFolder());
  const QJsonObject claims{{QStringLiteral("iss"), kLocalIdentityProviderIssuer},
                           {QStringLiteral("aud"), kLocalIdentityProviderClientId},
                           {QStringLiteral("sub"), uid},
                           {QStringLiteral("token_use"), QStringLiteral("id")},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("name"), name}};
  // A signer set by the test replaces the local one but gets the same claims, issuer and audience
  // included, so it must change those itself if its server expects others.
  const QString idToken = idTokenSigner ? idTokenSigner(claims) : signer.sign(claims, 3600);
  const AuthUser user = runTask(firebase->auth()->signInWithCredential(idToken, QString()));
  userId = user.uid;
  runTask(storage->saveAuthSession(user.uid, QStringLiteral("session-") + user.uid, QStringLiteral("device"),
                                   QStringLiteral("windows")));
  return user;
}

// Extends signIn with the records a window checks. One session id and one device id run through
// the local session and the session document; if they drift apart, the two no longer describe the
// same session.
AuthUser ProgramInstance::signInOnThisDevice(const QString& uid, const QString& name, const QString& email,
                                             const QString& activeBusinessId, const QString& deviceSessionId) {
  const AuthUser user = signIn(uid, name, email);
  const DeviceInfoSnapshot device = runTask(container->read(deviceInfoServiceProvider)->loadDeviceInfo());
  const QString sessionId = deviceSessionId.isEmpty() ? QStringLiteral("session-") + uid : deviceSessionId;
  // Replaces the placeholder session signIn saved ("device", "windows") with this device's real id
  // and type.
  runTask(storage->saveAuthSession(uid, sessionId, device.deviceId, device.deviceType));
  const Timestamp now = Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch());
  // This goes through the instance's own store, so it has to come after the sign-in. The profile
  // is marked completed and activeBusinessId is set even though the business document may not
  // exist yet; openBusiness writes that.
  runTask(store()->doc(QStringLiteral("users/") + uid)
              .set(ValueMap{{QStringLiteral("uid"), Value(uid)},
                            {QStringLiteral("email"), Value(email)},
                            {QStringLiteral("isBusinessProfileCompleted"), Value(true)},
                            {QStringLiteral("activeBusinessId"), Value(activeBusinessId)},
                            {QStringLiteral("createdAt"), Value(now)},
                            {QStringLiteral("updatedAt"), Value(now)}}));
  runTask(store()->doc(QStringLiteral("users/") + uid + QStringLiteral("/sessions/") + sessionId)
              .set(ValueMap{{QStringLiteral("sessionId"), Value(sessionId)},
                            {QStringLiteral("deviceId"), Value(device.deviceId)},
                            {QStringLiteral("deviceType"), Value(device.deviceType)},
                            {QStringLiteral("isActive"), Value(true)},
                            {QStringLiteral("createdAt"), Value(now)},
                            {QStringLiteral("lastActiveAt"), Value(now)}}));
  // Bound last, when the session document it refers to is already stored.
  runTask(firebase->auth()->bindDeviceSession(uid, sessionId));
  return user;
}

// The environment is built before the window, which gets a bare pointer to it; the member order in
// the class keeps it so. widget_ points at the same window without owning it.
ProgramWindow::ProgramWindow(ProgramInstance& instance)
    : environment_(std::make_unique<ProviderAppEnvironment>(*instance.container, buildAppPages(*instance.container))),
      window_(std::make_unique<ZorviKavroApp>(environment_.get())),
      widget_(window_.get()) {
  window_->resize(1280, 800);
  window_->show();
}

// The window goes before the environment it points to.
ProgramWindow::~ProgramWindow() {
  window_.reset();
  environment_.reset();
}

routing::Router* ProgramWindow::router() const { return window_->router(); }

// Empty when the window has no router.
QString ProgramWindow::location() const { return router() ? router()->currentLocation() : QString(); }

// Local paths all lie under the given folder, so tests with different folders don't see each
// other's device identity, downloads or temporary files.
std::vector<Override> windowOverrides(const QString& folder) {
  const QDir dir(folder);
  return {
      override(deviceInfoReaderProvider, std::shared_ptr<DeviceInfoReader>(std::make_shared<LocalDeviceInfoReader>(
                                             dir.filePath(QStringLiteral("appdata"))))),
      override(appDownloadServiceProvider, std::make_shared<AppDownloadService>(dir.filePath(QStringLiteral("downloads")),
                                                                                dir.filePath(QStringLiteral("docs")))),
      override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(dir.filePath(QStringLiteral("tmp")))),
      override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
      override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
  };
}

// Needs a sign-in first: the account session is restored from userId and "session-" plus userId,
// and both would be incomplete without one.
void ProgramInstance::openBusiness(const BusinessProfile& profile) {
  runTask(store()->doc(QStringLiteral("businesses/") + profile.businessId).set(profile.toJson()));
  runTask(storage->saveBusinessContext(profile.businessId, profile.category, profile.currencyCode,
                                       profile.businessName, profile.businessType));
  container->read(accountSessionProvider)
      ->restoreReady(userId, QStringLiteral("session-") + userId, profile.businessId, profile.category,
                     profile.businessType);
}

// Each call opens a separate store object, not the one an instance holds.
std::shared_ptr<backend::EmbeddedDocumentStore> adminStore(const QString& backendFolder) {
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = backendFolder;
  options.uncheckedAdminAccess = true;
  return std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
}

// Fixed dates and contact details keep results the same on each run. The owner's name derives from
// the business name: "Asha Stores" gives "Asha Stores Owner".
BusinessProfile sampleBusiness(const QString& businessId, const QString& ownerUid, const QString& businessType,
                               const QString& name, const QString& city, const QString& category) {
  BusinessProfile p;
  p.businessId = businessId;
  p.ownerUid = ownerUid;
  p.businessName = name;
  p.ownerName = name + QStringLiteral(" Owner");
  p.phone = QStringLiteral("9876543210");
  p.category = category;
  p.businessType = businessType;
  p.address = QStringLiteral("1 Market Road");
  p.city = city;
  p.state = QStringLiteral("Maharashtra");
  p.pincode = QStringLiteral("411001");
  p.upiId = QStringLiteral("shop@okaxis");
  p.createdAt = DateTime::utc(2025, 1, 1);
  p.updatedAt = DateTime::utc(2025, 1, 1);
  return p;
}

// Signing in comes first because the business is written as its owner, whose uid comes from the
// sign-in's result.
std::unique_ptr<ProgramInstance> openSampleShop(const QString& folder) {
  const QDir dir(folder);
  auto shop = std::make_unique<ProgramInstance>(dir.filePath(QStringLiteral("backend")), dir.filePath(QStringLiteral("shop")),
                                                windowOverrides(folder));
  const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
  shop->openBusiness(sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
  return shop;
}

// Copies only what the card shows; address, pincode and upiId are left out.
MarketplaceBusiness approvedCard(const BusinessProfile& w) {
  MarketplaceBusiness card;
  card.businessId = w.businessId;
  card.businessName = w.businessName;
  card.ownerName = w.ownerName;
  card.category = w.category;
  card.businessType = w.businessType;
  card.city = w.city;
  card.state = w.state;
  card.phone = w.phone;
  card.ownerUid = w.ownerUid;
  card.marketplaceVisible = true;
  card.approvalStatus = QStringLiteral("approved");
  card.isActive = true;
  card.createdAt = DateTime::utc(2025, 1, 1);
  card.updatedAt = DateTime::utc(2025, 1, 1);
  return card;
}

// The purchase price is half the selling price, so a product sold at 640 cost 320 and leaves a
// margin of 320.
Product sampleProduct(const QString& productId, const QString& businessId, const QString& name, double price,
                      std::int64_t stock, bool visible) {
  Product p;
  p.productId = productId;
  p.businessId = businessId;
  p.name = name;
  p.category = QStringLiteral("grocery");
  p.unit = QStringLiteral("pcs");
  p.currentStock = stock;
  p.purchasePrice = price / 2;
  p.sellingPrice = price;
  p.marketplaceVisible = visible;
  p.createdAt = DateTime::utc(2025, 1, 1);
  p.updatedAt = DateTime::utc(2025, 1, 2);
  return p;
}

// The line is marked as manual by its id prefix, flag and source alike, and stockTracked is off
// because no product stands behind it.
BillItem manualBillLine(const QString& id, const QString& name, double price) {
  BillItem item;
  item.productId = QStringLiteral("manual_") + id;
  item.productName = name;
  item.unit = QStringLiteral("pcs");
  item.quantity = 1;
  item.sellingPrice = price;
  item.isManualItem = true;
  item.stockTracked = false;
  item.itemSource = QStringLiteral("manual");
  return item;
}

void writeSampleBills(backend::DocumentStore& admin, const QString& businessId, const QString& uid, int count,
                      const DateTime& now, const std::function<void(Bill&, int)>& adjust) {
  for (int i = 0; i < count; ++i) {
    Bill b;
    b.billId = QStringLiteral("bill-%1").arg(i);
    b.businessId = businessId;
    b.createdBy = uid;
    // Numbers start at 1 and are padded to four digits: bill-0 is INV-2025-0001. The year is fixed
    // and doesn't follow `now`.
    b.invoiceNumber = QStringLiteral("INV-2025-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    b.customerName = QStringLiteral("Customer %1").arg(i % 4);
    b.status = QStringLiteral("finalized");
    // The status repeats every 3 bills and the customer every 4, so 12 bills cover each pairing
    // once.
    b.paymentStatus = i % 3 == 0 ? QStringLiteral("unpaid") : i % 3 == 1 ? QStringLiteral("partial") : QStringLiteral("paid");
    // Widened to 64 bits before multiplying, as a single 20-hour step is already 72,000,000,000
    // microseconds. Bill 3 lies 60 hours before `now`.
    b.createdAt = now.addMicroseconds(-static_cast<std::int64_t>(i) * 20 * 3600 * 1000000LL);
    b.updatedAt = b.createdAt;
    BillItem line;
    line.productId = QStringLiteral("p1");
    line.productName = QStringLiteral("Basmati rice 5 kg");
    line.quantity = 1 + i;
    line.sellingPrice = 640;
    b.items.push_back(line);
    // The smallest partly paid bill is number 1, with 2 x 640 = 1280, so 300 stays below the line
    // total unless `adjust` changes it.
    b.paidAmount = i % 3 == 1 ? 300 : 0;
    // Runs before recalculated() and before the path is built, so changed lines count in what is
    // written and a changed billId moves the document. isDeleted is added to the map afterwards,
    // out of its reach.
    if (adjust) adjust(b, i);
    ValueMap data = b.recalculated().toJson();
    data.insert(QStringLiteral("isDeleted"), false);
    runTask(admin.doc(QStringLiteral("businesses/%1/bills/%2").arg(businessId, b.billId)).set(data));
  }
}

void setWholesalerProduct(backend::DocumentStore& admin, const QString& businessId, const QString& productId,
                          const ValueMap& product) {
  runTask(admin.doc(QStringLiteral("businesses/%1/products/%2").arg(businessId, productId)).set(product));
  ValueMap withIds = product;
  // The ids go into a copy used only to work out the public version; the product document keeps
  // exactly the map the caller gave.
  withIds.insert(QStringLiteral("productId"), productId);
  withIds.insert(QStringLiteral("businessId"), businessId);
  const backend::DocumentReference copy =
      admin.doc(marketplace_listing::collectionPath(businessId) + QLatin1Char('/') + productId);
  // No public version means the product isn't shown, so a copy left from when it was shown is
  // removed.
  if (const std::optional<MarketplaceProduct> shown = marketplace_listing::publicCopyOf(Product::fromJson(withIds)))
    runTask(copy.set(shown->toJson()));
  else
    runTask(copy.remove());
}

// With no products only the card is written. The wholesaler's own businesses/ document is not
// created here.
void approveWholesaler(backend::DocumentStore& admin, const BusinessProfile& wholesaler,
                       const std::vector<Product>& products) {
  runTask(admin.doc(QStringLiteral("marketplace_businesses/") + wholesaler.businessId)
              .set(approvedCard(wholesaler).toJson()));
  for (const Product& p : products) setWholesalerProduct(admin, wholesaler.businessId, p.productId, p.toJson());
}

}  // namespace zk::test
