// Two (or more) copies of the program over one backend data folder, as a
// retailer and a wholesaler run them on one machine: each with its own local
// store, local database, backend application and provider container, built
// before anyone signs in (a starting program restores the user saved in the
// folder's auth/current_user.json, so one built later would take over the
// other's sign-in). Access rules are on; what an operator writes from outside
// the program goes through adminStore().
#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

#include <memory>
#include <vector>

#include "core/platform/firebase_service.h"
#include "core/providers/service_providers.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/state/provider_container.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/product.h"

namespace zk {
class ProviderAppEnvironment;
class ZorviKavroApp;
namespace routing {
class Router;
}
}  // namespace zk

namespace zk::test {

class ProgramInstance {
 public:
  // backendFolder is shared; ownFolder holds this copy's local files.
  ProgramInstance(const QString& backendFolder, const QString& ownFolder, std::vector<Override> overrides = {});
  ~ProgramInstance();
  ProgramInstance(const ProgramInstance&) = delete;
  ProgramInstance& operator=(const ProgramInstance&) = delete;

  // Signs in with an ID token of the folder's local identity provider,
  // through the embedded sign-in like the browser flow ends.
  AuthUser signIn(const QString& uid, const QString& name, const QString& email);
  // Signs in and records this device's session the way the sign-in flow
  // leaves it (local session, user document, active session document), so a
  // window over this instance accepts the session.
  AuthUser signInOnThisDevice(const QString& uid, const QString& name, const QString& email,
                              const QString& activeBusinessId, const QString& sessionId = {});
  // Writes the business document as its signed-in owner, stores the business
  // context locally and readies the account session for it.
  void openBusiness(const BusinessProfile& profile);

  template <typename T>
  T read(const Provider<T>& provider) {
    return container->read(provider);
  }
  std::shared_ptr<backend::DocumentStore> store() const { return firebase->documentStore(); }
  // Whether this copy's backend counts as reachable.
  void setOnline(bool online) { firebase->embeddedDocumentStore()->setOnline(online); }

  // Signs the ID token signIn presents; the local identity provider's when
  // empty (a copy over a shared server sets its issuer's).
  std::function<QString(const QJsonObject& claims)> idTokenSigner;

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::unique_ptr<ProviderContainer> container;
  QString userId;
};

// The program's window over an instance, shown at 1280 x 800 as a start opens it.
class ProgramWindow {
 public:
  explicit ProgramWindow(ProgramInstance& instance);
  ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  routing::Router* router() const;
  QString location() const;
  // The window itself, to resize or grab.
  QWidget* widget() const { return widget_; }
  // The first shown widget of that type and object name (any name when empty).
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : widget_->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }

 private:
  std::unique_ptr<ProviderAppEnvironment> environment_;
  std::unique_ptr<ZorviKavroApp> window_;
  QWidget* widget_ = nullptr;
};

// A store over the folder that skips every access rule: what an operator or
// the marketplace's approval writes from outside the program.
// What a window over a program instance needs on a test machine: a device
// identity, downloads, documents and temporary files under `folder`, and no
// crash or analytics reporting.
std::vector<Override> windowOverrides(const QString& folder);

std::shared_ptr<backend::EmbeddedDocumentStore> adminStore(const QString& backendFolder);

BusinessProfile sampleBusiness(const QString& businessId, const QString& ownerUid, const QString& businessType,
                               const QString& name, const QString& city, const QString& category = "kirana");
// The shop most flows start from: the program over `folder`'s "backend" and "shop", with owner-1
// (Asha Rao) signed in on this device and the retailer "shop-1", Asha Stores of Pune, set up.
std::unique_ptr<ProgramInstance> openSampleShop(const QString& folder);
// The public card of an approved, visible, active wholesaler.
MarketplaceBusiness approvedCard(const BusinessProfile& wholesaler);
Product sampleProduct(const QString& productId, const QString& businessId, const QString& name, double price,
                      std::int64_t stock, bool visible = true);

// One line typed in by hand, of no stocked product: one "pcs" of `name` at `price`.
BillItem manualBillLine(const QString& id, const QString& name, double price);

// Writes `count` finished bills of rice past the rules, one every 20 hours back from `now`, unpaid,
// partly paid and paid in turn; `adjust` changes each (its index given) before it is written.
void writeSampleBills(backend::DocumentStore& admin, const QString& businessId, const QString& uid, int count,
                      const DateTime& now, const std::function<void(Bill&, int)>& adjust = {});

// Writes the card (approved) and the products past the rules.
// Stores a wholesaler's product as its own writes do: the product document
// and, while the product is shown, its public copy (removed otherwise).
void setWholesalerProduct(backend::DocumentStore& admin, const QString& businessId, const QString& productId,
                          const ValueMap& product);

void approveWholesaler(backend::DocumentStore& admin, const BusinessProfile& wholesaler,
                       const std::vector<Product>& products);

}  // namespace zk::test
