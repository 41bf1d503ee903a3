/*
 * Serves a business's invoice settings from the document store when online and from the device's
 * key-value store when offline. Online reads end in settingsFromSnapshot, which parses the
 * settings document or derives settings from the business profile, and then refreshes the cached
 * template id that a later offline read depends on. A watch runs the same path for each snapshot
 * and shares an alive flag with its pending tasks, so they stop delivering once it is destroyed. A
 * selection goes the other way: it is checked, written in a transaction, and cached only after
 * that has completed.
 */
#include "features/templates/data/repositories/invoice_template_repository_impl.h"

#include <QDebug>

#include "core/sync/cache_scope.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_profile.h"
#include "shared/models/invoice_formats.h"
#include "shared/models/invoice_settings_from_profile.h"

namespace zk {

namespace {

QString settingsPath(const QString& businessId) { return QStringLiteral("businesses/%1/settings/invoice").arg(businessId); }
QString businessPath(const QString& businessId) { return QStringLiteral("businesses/") + businessId; }

// The document id is handed to fromJson as the businessId field, so the profile's id comes from
// the document itself.
BusinessProfile profileOf(const backend::DocumentSnapshot& business) {
  ValueMap data = business.data;
  data.insert(QStringLiteral("businessId"), business.id);
  return BusinessProfile::fromJson(data);
}

// Marked noreturn so that callers can go on to use the business snapshot right after the exists
// check, without an else branch.
[[noreturn]] void throwBusinessNotFound() {
  throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
}

// The two fields a selection changes, checked before anything is written.
void validateSelection(const InvoiceSettings& settings) {
  // Runs just before tx.update or tx.set, so a throw here leaves the transaction body before it
  // has issued a write.
  if (!InvoiceTemplateRegistry::isValid(settings.defaultInvoiceTemplateId)) {
    throw AppException(QStringLiteral("Selected invoice template is not available."),
                       QStringLiteral("invalid-invoice-template"));
  }
  // paperSizeFor has already run, so with the present catalogue the value is "a4" or "thermal58".
  // A new template whose first paper size InvoicePaperSizes does not know would be refused here.
  if (!InvoicePaperSizes::isValid(settings.defaultPaperSize)) {
    throw AppException(QStringLiteral("Selected invoice paper size is not available."),
                       QStringLiteral("invalid-invoice-paper-size"));
  }
}

// The paper size the template prints on: the current one when it can, else its first.
QString paperSizeFor(const InvoiceTemplate& t, const QString& current) {
  // Going from "thermal58" to a template that lists only "a4" gives "a4", while a current "a4" is
  // kept. An empty list also keeps the current size, which protects the front() call below.
  if (t.supportsPaperSize(current) || t.paperSizes.isEmpty()) return current;
  return t.paperSizes.front();
}

// Owns the listener registration. It may be destroyed while tasks started for it are still
// suspended, so they test the shared flag instead of relying on this object.
class InvoiceSettingsWatchImpl final : public InvoiceSettingsWatch {
 public:
  ~InvoiceSettingsWatchImpl() override {
    *alive = false;
    // Also runs on a registration that was never assigned, when the device was offline or the
    // watch ended before the online check answered.
    registration.remove();
  }
  // Held by shared_ptr because the tasks keep their own copy and read it after the watch is gone.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  backend::ListenerRegistration registration;
};

}  // namespace

// The clock is not owned and must outlive the repository; with null, clock() falls back to
// defaultClock().
InvoiceTemplateRepositoryImpl::InvoiceTemplateRepositoryImpl(std::shared_ptr<backend::DocumentStore> store,
                                                             std::shared_ptr<const InvoiceTemplateService> service,
                                                             std::shared_ptr<LocalStorageService> localStorage,
                                                             std::shared_ptr<NetworkStatusService> network,
                                                             QString userId, Clock* clock)
    : store_(std::move(store)),
      service_(std::move(service)),
      localStorage_(std::move(localStorage)),
      network_(std::move(network)),
      userId_(std::move(userId)),
      clock_(clock) {}

QCoro::Task<InvoiceSettings> InvoiceTemplateRepositoryImpl::getInvoiceSettings(QString businessId) {
  const bool online = co_await network_->isOnline();
  if (!online) co_return co_await cachedSettings(businessId);
  const backend::DocumentReference ref = store_->doc(settingsPath(businessId));
  // A failing read reaches the caller as an exception; the cached copy is used only when the
  // device reports itself offline.
  backend::DocumentSnapshot snapshot = co_await ref.get();
  co_return co_await settingsFromSnapshot(businessId, std::move(snapshot));
}

// Both parameters are taken by value so that they live in the coroutine frame across the awaits.
QCoro::Task<InvoiceSettings> InvoiceTemplateRepositoryImpl::settingsFromSnapshot(QString businessId,
                                                                                  backend::DocumentSnapshot snapshot) {
  // A missing document is read, never created: creating it belongs to the first save.
  if (!snapshot.exists) co_return co_await derivedSettings(businessId);
  const InvoiceSettings settings = InvoiceSettings::fromJson(snapshot.data);
  // The id is cached as stored, without a catalogue check; cachedTemplateId makes that check when
  // it reads the id back.
  co_await cacheQuietly(businessId, settings.defaultInvoiceTemplateId);
  co_return settings;
}

QCoro::Task<InvoiceSettings> InvoiceTemplateRepositoryImpl::derivedSettings(QString businessId) {
  const backend::DocumentReference ref = store_->doc(businessPath(businessId));
  const backend::DocumentSnapshot business = co_await ref.get();
  if (!business.exists) throwBusinessNotFound();
  const InvoiceSettings settings = invoiceSettingsFromProfile(profileOf(business));
  co_await cacheQuietly(businessId, settings.defaultInvoiceTemplateId);
  co_return settings;
}

// Returns at once and delivers through the callbacks. Offline there is at most one delivery and no
// listener, so coming online later does not start one.
std::unique_ptr<InvoiceSettingsWatch> InvoiceTemplateRepositoryImpl::watchInvoiceSettings(
    QString businessId, std::function<void(const InvoiceSettings&)> onNext,
    std::function<void(std::exception_ptr)> onError) {
  auto watch = std::make_unique<InvoiceSettingsWatchImpl>();
  std::shared_ptr<bool> alive = watch->alive;
  InvoiceSettingsWatchImpl* raw = watch.get();
  // Keeps the repository alive while the starting task is suspended. shared_from_this throws
  // unless a shared_ptr already owns the repository. The task gets its state as parameters,
  // because captures would live in the temporary lambda and be gone after the first suspension.
  auto self = shared_from_this();
  // Whether the device is online is asked once, when the watch starts.
  fireAndForget(
      [](std::shared_ptr<InvoiceTemplateRepositoryImpl> repo, QString id, std::shared_ptr<bool> live,
         InvoiceSettingsWatchImpl* target, std::function<void(const InvoiceSettings&)> next,
         std::function<void(std::exception_ptr)> fail) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
          const bool online = co_await repo->network_->isOnline();
          // The watch may have been destroyed during the await, which would leave target dangling,
          // so the flag has to be tested before target is touched.
          if (!*live) co_return;
          if (!online) {
            const InvoiceSettings offline = co_await repo->cachedSettings(id);
            if (*live) next(offline);
            co_return;
          }
          // The listener holds the repository weakly, so an open watch does not by itself keep it
          // alive; once the repository is gone, snapshots are dropped.
          std::weak_ptr<InvoiceTemplateRepositoryImpl> weak = repo;
          target->registration = repo->store_->doc(settingsPath(id)).onSnapshot(
              [weak, id, live, next, fail](const backend::DocumentSnapshot& snapshot) {
                auto owner = weak.lock();
                if (!owner || !*live) return;
                // The listener is a plain function and cannot await, so each snapshot gets its own
                // task. The snapshot is copied into it because the reference is only the
                // callback's argument.
                fireAndForget(
                    [](std::shared_ptr<InvoiceTemplateRepositoryImpl> r, QString businessId,
                       backend::DocumentSnapshot s, std::shared_ptr<bool> l,
                       std::function<void(const InvoiceSettings&)> deliver,
                       std::function<void(std::exception_ptr)> report) -> QCoro::Task<void> {
                      std::exception_ptr error;
                      try {
                        const InvoiceSettings settings = co_await r->settingsFromSnapshot(businessId, std::move(s));
                        // Tested again because settingsFromSnapshot may have awaited the business
                        // document and the cache write in the meantime.
                        if (*l) deliver(settings);
                      } catch (...) {
                        error = std::current_exception();
                      }
                      if (error && *l) report(error);
                    }(owner, id, snapshot, live, next, fail),
                    QStringLiteral("Invoice settings snapshot"));
              },
              [live, fail](const BackendException& error) {
                if (*live) fail(std::make_exception_ptr(error));
              });
        } catch (...) {
          failure = std::current_exception();
        }
        // Covers a failing online check or listener start, and also an exception thrown by the
        // offline delivery itself.
        if (failure && *live) fail(failure);
      }(self, businessId, alive, raw, std::move(onNext), std::move(onError)),
      QStringLiteral("Invoice settings watch"));
  return watch;
}

QCoro::Task<void> InvoiceTemplateRepositoryImpl::selectDefaultTemplate(QString businessId, QString templateId,
                                                                      QString userId) {
  // Checked before the network is asked, and needed for getById below, which would answer an
  // unknown id with the default template instead of failing.
  if (!InvoiceTemplateRegistry::isValid(templateId)) {
    throw AppException(QStringLiteral("Selected invoice template is not available."),
                       QStringLiteral("invalid-invoice-template"));
  }
  co_await network_->requireOnlineAction(QStringLiteral("Go online to update invoice template."));
  const InvoiceTemplate chosen = InvoiceTemplateRegistry::getById(templateId).invoiceTemplate;
  const backend::DocumentReference businessRef = store_->doc(businessPath(businessId));
  const backend::DocumentReference settingsRef = store_->doc(settingsPath(businessId));
  // Taken once outside the body, so the same time is written even if the body is run more than
  // once.
  const DateTime now = DateTime(clock().now());
  // One transaction that reads the business (the owner check) and writes only what a selection
  // changes, so a concurrent edit of the other settings is kept.
  auto body = [&](backend::Transaction& tx) -> QCoro::Task<void> {
    const backend::DocumentSnapshot business = co_await tx.get(businessRef);
    if (!business.exists) throwBusinessNotFound();
    const BusinessProfile profile = profileOf(business);
    if (profile.ownerUid != userId) {
      throw AppException(QStringLiteral("Only the business owner can edit these settings."),
                         QStringLiteral("permission-denied"));
    }
    const backend::DocumentSnapshot current = co_await tx.get(settingsRef);
    if (current.exists) {
      InvoiceSettings next = InvoiceSettings::fromJson(current.data);
      next.defaultInvoiceTemplateId = templateId;
      next.defaultPaperSize = paperSizeFor(chosen, next.defaultPaperSize);
      next.updatedAt = now;
      next.updatedBy = userId;
      validateSelection(next);
      // The values go through toJson so that a partial update stores them in the same form as a
      // full save. The keys listed below must match the names toJson uses.
      const ValueMap stored = next.toJson();
      ValueMap fields;
      for (const char* key : {"defaultInvoiceTemplateId", "defaultPaperSize", "updatedAt", "updatedBy"}) {
        fields.insert(QString::fromLatin1(key), stored.value(QString::fromLatin1(key)));
      }
      tx.update(settingsRef, std::move(fields));
      co_return;
    }
    // A missing document reported from the cache does not prove that the server has none. Creating
    // one here could replace stored settings with values derived from the profile.
    if (current.metadata.fromCache) {
      throw AppException(QStringLiteral("Go online to update invoice template."), QStringLiteral("network-offline"));
    }
    // The server says there is none: the first save creates it from the profile.
    InvoiceSettings created = invoiceSettingsFromProfile(profile);
    created.defaultInvoiceTemplateId = templateId;
    created.defaultPaperSize = paperSizeFor(chosen, created.defaultPaperSize);
    created.updatedAt = now;
    created.updatedBy = userId;
    validateSelection(created);
    // Unlike the update above, this writes the complete settings, since there is no document to
    // keep other fields from.
    tx.set(settingsRef, created.toJson());
  };
  // The body refers to this coroutine's locals by reference, so the transaction has to be awaited
  // here and not left running on its own.
  co_await store_->runTransaction(body);
  // By now the selection is saved. A failure here reaches the caller as "local-cache-failed",
  // which means that only the offline copy is behind.
  co_await cacheSelectedTemplate(businessId, templateId);
}

QCoro::Task<void> InvoiceTemplateRepositoryImpl::cacheSelectedTemplate(QString businessId, QString templateId) {
  std::exception_ptr failure;
  try {
    // Building the key is inside the try, so a failure there is reported in the same way as a
    // failing write.
    const QString key = CacheKeys::invoiceTemplateDefault(businessId);
    co_await localStorage_->writeString(key, templateId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    throw AppException(QStringLiteral("Invoice template was saved, but local cache failed."),
                       QStringLiteral("local-cache-failed"), failure);
  }
}

QCoro::Task<void> InvoiceTemplateRepositoryImpl::cacheQuietly(QString businessId, QString templateId) {
  std::exception_ptr failure;
  try {
    co_await cacheSelectedTemplate(businessId, templateId);
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure ends here, so a read still returns the settings it has already obtained.
  if (failure) qWarning().noquote() << "Invoice template cache write failed for" << businessId;
}

QCoro::Task<std::optional<QString>> InvoiceTemplateRepositoryImpl::cachedTemplateId(QString businessId) {
  std::optional<QString> scoped;
  QString key;
  try {
    key = CacheKeys::invoiceTemplateDefault(businessId);
    scoped = localStorage_->readString(key);
  } catch (...) {
    co_return std::nullopt;
  }
  // An id that has left the catalogue counts as absent, and the search goes on with the older key.
  if (scoped && InvoiceTemplateRegistry::isValid(*scoped)) co_return scoped;
  // The older key is not scoped to a business: it is trusted only for the business active here.
  const std::optional<QString> active = localStorage_->readString(LocalStorageKeys::activeBusinessId);
  if (!active || *active != businessId) co_return std::nullopt;
  const std::optional<QString> legacy = localStorage_->readString(LocalStorageKeys::defaultInvoiceTemplateId);
  if (!legacy || !InvoiceTemplateRegistry::isValid(*legacy)) co_return std::nullopt;
  // Copies the older value to the business's own key, so the next read finds it at the first
  // lookup, even when another business is active.
  co_await cacheQuietly(businessId, *legacy);
  co_return legacy;
}

QCoro::Task<InvoiceSettings> InvoiceTemplateRepositoryImpl::cachedSettings(QString businessId) {
  InvoiceSettings settings;
  const std::optional<QString> cached = co_await cachedTemplateId(businessId);
  // Only the template id comes from the cache; the paper size and the other fields keep the
  // InvoiceSettings defaults, whatever the document holds.
  if (cached) settings.defaultInvoiceTemplateId = *cached;
  co_return settings;
}

}  // namespace zk
