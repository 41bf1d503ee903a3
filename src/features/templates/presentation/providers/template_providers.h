// The default invoice template of the active business: the settings it is stored in, the
// templates that may be offered, and the one controller that changes it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/app_control/app_control_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/live_state.h"
#include "core/providers/service_providers.h"
#include "features/templates/data/repositories/invoice_template_repository_impl.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

// The progress and result of saving a default template. A new save clears both the error and the
// success message, so a message found after loading ends belongs to the save that just ended.
struct TemplateSelectionState {
  bool isLoading = false;
  // Empty until a save has reached the backend through this controller. Until then the preview
  // screen takes the default from the invoice settings.
  std::optional<QString> selectedTemplateId;
  std::optional<Failure> error;
  std::optional<QString> successMessage;
};

class TemplateSelectionController : public Observable<TemplateSelectionState> {
 public:
  TemplateSelectionController(ProviderContainer& container, std::shared_ptr<InvoiceTemplateRepository> repository,
                              QString businessId, QString userId);

  // Saves the template as the business's default; a call while one is saving is ignored.
  // Never throws: a failure stays in the state until clearError().
  QCoro::Task<void> selectTemplate(QString templateId);
  // Clears the error and the success message; keeps the selected id.
  void clearError();

 private:
  void invalidateSettings();

  // Held by reference, so the container must outlive the controller.
  ProviderContainer& container_;
  std::shared_ptr<InvoiceTemplateRepository> repository_;
  QString businessId_;
  QString userId_;
};

inline const Provider<std::shared_ptr<const InvoiceTemplateService>> invoiceTemplateServiceProvider{
    QStringLiteral("invoiceTemplateService"),
    [](Ref&) { return std::make_shared<const InvoiceTemplateService>(); }};

inline const Provider<std::shared_ptr<InvoiceTemplateRepository>> invoiceTemplateRepositoryProvider{
    QStringLiteral("invoiceTemplateRepository"),
    [](Ref& ref) -> std::shared_ptr<InvoiceTemplateRepository> {
      // Nothing is caught here: without an account scope the exception leaves this factory.
      // templateInvoiceSettingsProvider turns the same failure into an error state instead.
      const AccountScope scope = requireAccountScope(ref);
      return std::make_shared<InvoiceTemplateRepositoryImpl>(
          ref.watch(documentStoreProvider), ref.watch(invoiceTemplateServiceProvider),
          ref.watch(localStorageServiceProvider), ref.watch(networkStatusServiceProvider), scope.userId);
    },
    Lifetime::AutoDispose};

// The active business's invoice settings as they change; before the account session is ready it
// holds "account-session-not-ready".
inline const Provider<std::shared_ptr<AsyncState<InvoiceSettings>>> templateInvoiceSettingsProvider{
    QStringLiteral("templateInvoiceSettings"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<InvoiceSettings>> {
      AccountScope scope;
      std::shared_ptr<InvoiceTemplateRepository> repository;
      // Both steps can throw, and either failure becomes an error state that a listener can show.
      try {
        scope = requireAccountScope(ref);
        repository = ref.watch(invoiceTemplateRepositoryProvider);
      } catch (...) {
        return failedAsyncState<InvoiceSettings>(std::current_exception());
      }
      auto state = std::make_shared<AsyncState<InvoiceSettings>>();
      // The callbacks hold the state weakly, so the watch does not keep it alive and an event that
      // arrives after it is gone is dropped.
      std::weak_ptr<AsyncState<InvoiceSettings>> weak = state;
      std::shared_ptr<InvoiceSettingsWatch> watch = repository->watchInvoiceSettings(
          scope.businessId,
          [weak](const InvoiceSettings& settings) {
            if (auto live = weak.lock()) live->setState(AsyncValue<InvoiceSettings>::data(settings));
          },
          [weak](std::exception_ptr error) {
            // An error replaces the last settings but does not end the watch here: settings that
            // arrive later overwrite it.
            if (auto live = weak.lock()) live->setState(AsyncValue<InvoiceSettings>::error(error));
          });
      // The local pointer ends with this factory, so the capture holds the watch until disposal.
      // The lambda is mutable because reset() changes its captured copy.
      ref.onDispose([watch]() mutable { watch.reset(); });
      return state;
    },
    Lifetime::AutoDispose};

inline const Provider<bool> templatesFeatureEnabledProvider{
    QStringLiteral("templatesFeatureEnabled"),
    [](Ref& ref) { return ref.watch(featureFlagsProvider).invoiceTemplatesEnabled; }};

// The templates that may be offered: the catalogue's list, or only the default one while the
// invoice templates are switched off.
inline const Provider<std::vector<InvoiceTemplate>> availableInvoiceTemplatesProvider{
    QStringLiteral("availableInvoiceTemplates"), [](Ref& ref) {
      // The service itself is not used: the watch only ties this list to its provider, while the
      // entries come from the registry.
      ref.watch(invoiceTemplateServiceProvider);
      std::vector<InvoiceTemplate> list = InvoiceTemplateRegistry::templates();
      if (!ref.watch(templatesFeatureEnabledProvider)) {
        // With the feature off, a catalogue of three templates shrinks to the one with this id.
        // Without such an entry the list is empty, so its users must cope with no templates.
        std::erase_if(list, [](const InvoiceTemplate& t) { return t.id != QStringLiteral("clean_retail_invoice"); });
      }
      return list;
    }};

// The effective default template.
inline const Provider<std::shared_ptr<AsyncState<InvoiceTemplate>>> selectedInvoiceTemplateProvider{
    QStringLiteral("selectedInvoiceTemplate"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<InvoiceTemplate>> {
      auto state = std::make_shared<AsyncState<InvoiceTemplate>>();
      // This watches the settings' value, not just its holder, so the factory runs again when the
      // settings change and each run fills a new state.
      const AsyncValue<InvoiceSettings> settings = ref.watchState(templateInvoiceSettingsProvider);
      const bool enabled = ref.watch(templatesFeatureEnabledProvider);
      ref.watch(invoiceTemplateServiceProvider);
      // The error is tested first. With neither an error nor a value the state is returned as it
      // was constructed.
      if (settings.hasError()) {
        state->setState(AsyncValue<InvoiceTemplate>::error(settings.error()));
      } else if (settings.hasValue()) {
        // While the feature is off the stored id is ignored but not overwritten, so the business's
        // own choice returns once the feature is on again.
        const QString id = enabled ? settings.value().defaultInvoiceTemplateId : QStringLiteral("clean_retail_invoice");
        state->setState(AsyncValue<InvoiceTemplate>::data(InvoiceTemplateRegistry::getById(id).invoiceTemplate));
      }
      return state;
    },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<TemplateSelectionController>> templateSelectionControllerProvider{
    QStringLiteral("templateSelectionController"),
    [](Ref& ref) {
      const AccountScope scope = requireAccountScope(ref);
      // The business and user ids are copied in at creation, so a save writes for the account that
      // was active then, even if the session changes while it runs.
      return std::make_shared<TemplateSelectionController>(ref.container(), ref.watch(invoiceTemplateRepositoryProvider),
                                                           scope.businessId, scope.userId);
    },
    Lifetime::AutoDispose};

}  // namespace zk
