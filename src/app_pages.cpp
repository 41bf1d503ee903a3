/*
 * Joins the features to core in two steps. buildAppPages first has installAppHooks hand over two
 * tables of callbacks, then passes one fresh registry through the features' registration functions
 * and returns it read-only. The callbacks are lambdas that capture nothing and receive what they
 * work on as arguments when they are called, so no state is kept here. Through these tables core
 * starts a logout or follows the appearance settings, and one feature opens another's dialog,
 * without a direct call between them.
 */
#include "app_pages.h"

#include <QDebug>

#include "core/routing/app_feature_hooks.h"
#include "core/routing/feature_links.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/account_session_bootstrap_provider.h"
#include "features/billing/presentation/widgets/select_customer_popup.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "features/cross_platform_promo/presentation/cross_platform_promo_dialog.h"
#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"
#include "features/settings/domain/providers/appearance_provider.h"
#include "core/theme/theme_controller.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"
#include "platform/async/fire_and_forget.h"

// One include and one call per feature.
#include "features/about/presentation/about_pages.h"
#include "features/auth/presentation/auth_pages.h"
#include "features/billing/presentation/bill_editor_pages.h"
#include "features/billing/presentation/bill_list_pages.h"
#include "features/business_setup/presentation/business_setup_pages.h"
#include "features/customer/presentation/customer_pages.h"
#include "features/dashboard/presentation/dashboard_pages.h"
#include "features/fast_bill/presentation/fast_bill_pages.h"
#include "features/help/presentation/help_pages.h"
#include "features/inventory/presentation/inventory_pages.h"
#include "features/khata/presentation/khata_pages.h"
#include "features/marketplace/presentation/marketplace_buyer_pages.h"
#include "features/marketplace/presentation/marketplace_seller_pages.h"
#include "features/notifications/presentation/notifications_pages.h"
#include "features/orders/presentation/orders_pages.h"
#include "features/printing/presentation/printing_pages.h"
#include "features/reports/presentation/report_pages.h"
#include "features/settings/presentation/account_settings_pages.h"
#include "features/settings/presentation/business_settings_pages.h"
#include "features/splash/presentation/splash_pages.h"
#include "features/templates/presentation/templates_pages.h"

namespace zk {

// The registry is filled through a mutable pointer and returned as a pointer to const, so pages
// are added only while this function runs. A new feature needs its include above and one call
// here.
std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container) {
  // Comes before the registrations, so a feature that looks up a hook or link while registering
  // already finds it installed.
  installAppHooks();
  auto registry = std::make_shared<PageRegistry>();
  registerSplashPages(*registry, container);
  registerAuthPages(*registry, container);
  registerBusinessSetupPages(*registry, container);
  registerBillEditorPages(*registry, container);
  registerBillListPages(*registry, container);
  registerFastBillPages(*registry, container);
  registerCustomerPages(*registry, container);
  registerKhataPages(*registry, container);
  registerDashboardPages(*registry, container);
  registerHelpPages(*registry, container);
  registerAboutPages(*registry, container);
  registerInventoryPages(*registry, container);
  registerMarketplaceBuyerPages(*registry, container);
  registerMarketplaceSellerPages(*registry, container);
  registerNotificationsPages(*registry, container);
  registerOrdersPages(*registry, container);
  registerPrintingPages(*registry, container);
  registerReportPages(*registry, container);
  registerAccountSettingsPages(*registry, container);
  registerBusinessSettingsPages(*registry, container);
  registerTemplatePages(*registry, container);
  return registry;
}

// ---- what core runs of the features, handed over once ------------------------------

void installAppHooks() {
  // The hooks take the container as a parameter instead of capturing one, which lets them be
  // installed before any container exists.
  AppFeatureHooks hooks;
  // Starts the logout without waiting for it: the hook returns while the task may still be
  // running, so a caller must not assume that the session has ended.
  hooks.startLogout = [](ProviderContainer& container, const QString& reason) {
    try {
      // The try block covers reading the controller and starting the call. A failure later in the
      // running task does not arrive here; it belongs to fireAndForget, which gets the "Logout"
      // label for it.
      auto logout = container.read(logoutControllerProvider);
      fireAndForget(logout->call(reason), QStringLiteral("Logout"));
    } catch (const std::exception& e) {
      qDebug().noquote() << "Logout failed:" << e.what();
    }
  };
  // The explicit return type turns the auth repository into the SessionSignOut interface, the only
  // view of it that core receives.
  hooks.watchSessionSignOut = [](Ref& ref) -> std::shared_ptr<SessionSignOut> {
    return ref.watch(authRepositoryProvider);
  };
  hooks.listenToAccountSessionRestore = [](ProviderContainer& container, QObject* owner) {
    // The listener ignores the value on purpose: what counts is that the provider is being
    // listened to on behalf of the owner.
    container.listen(accountSessionBootstrapProvider, owner, [](const bool&) {});
  };
  hooks.followAppearance = [](ProviderContainer& container, QObject* owner) {
    // One listener copies the whole settings object into the shared ThemeController, so a change
    // to a single setting applies the other three again as well.
    container.listen(appearanceSettingsProvider, owner, [](const AppearanceSettings& settings) {
      ThemeController& theme = ThemeController::instance();
      theme.setMode(themeModeFromAppearance(settings.themeMode));
      theme.setTextScale(textScaleFromAppearance(settings.fontSize));
      // Only the exact text "compact" selects the dense layout; "Compact", an empty text or an
      // unknown value gives comfortable.
      theme.setDensity(settings.uiDensity == QStringLiteral("compact") ? AppVisualDensity::compact
                                                                       : AppVisualDensity::comfortable);
      // Fire::Immediately applies the current settings at once; without it the theme would keep
      // its own defaults until the first change.
      theme.setAnimationsEnabled(settings.animationsEnabled);
    }, Fire::Immediately);
  };
  hooks.warmDashboard = [](ProviderContainer& container) { return warmDashboardCache(container); };
  installAppFeatureHooks(std::move(hooks));

  // What one feature shows of another.
  FeatureLinks links;
  links.attachCrossPlatformPromo = [](QWidget* dashboard, ProviderContainer& container) {
    attachCrossPlatformPromo(dashboard, container);
  };
  links.showLedgerEntryDialog = [](QWidget* context, ProviderContainer& container, Customer customer) {
    // The customer arrives by value and is moved on, so the caller's object is not touched by the
    // dialog.
    return AddCreditDebitTransactionDialog::show(context, container, std::move(customer));
  };
  links.showCustomerPicker = [](QWidget* context, ProviderContainer& container,
                                std::optional<QString> initialCustomerIdentifier) {
    // No identifier means that the picker is opened without an initial customer.
    return SelectCustomerPopup::show(context, container, std::move(initialCustomerIdentifier));
  };
  links.showProductPicker = [](QWidget* context, ProviderContainer& container) {
    return SelectProductPopup::show(context, container);
  };
  links.makeSampleInvoicePreview = [](const QString& templateId) -> QWidget* {
    // The widget is created without a parent being passed, so whoever calls the link must give it
    // one or delete it.
    return new SampleInvoicePreview(templateId, false, 1.0, true, std::nullopt);
  };
  installFeatureLinks(std::move(links));
}

}  // namespace zk
