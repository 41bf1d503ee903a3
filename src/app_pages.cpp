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

std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container) {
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

// ---- what the environment runs of the sign-in feature ----------------------------

void startAppLogout(ProviderContainer& container, const QString& reason) {
  try {
    auto logout = container.read(logoutControllerProvider);
    fireAndForget(logout->call(reason), QStringLiteral("Logout"));
  } catch (const std::exception& e) {
    qDebug().noquote() << "Logout failed:" << e.what();
  }
}

std::shared_ptr<SessionSignOut> watchAppSessionSignOut(Ref& ref) { return ref.watch(authRepositoryProvider); }

void followAppAppearance(ProviderContainer& container, QObject* owner) {
  container.listen(appearanceSettingsProvider, owner, [](const AppearanceSettings& settings) {
    ThemeController& theme = ThemeController::instance();
    theme.setMode(themeModeFromAppearance(settings.themeMode));
    theme.setTextScale(textScaleFromAppearance(settings.fontSize));
    theme.setDensity(settings.uiDensity == QStringLiteral("compact") ? AppVisualDensity::compact
                                                                     : AppVisualDensity::comfortable);
    theme.setAnimationsEnabled(settings.animationsEnabled);
  }, Fire::Immediately);
}

QCoro::Task<void> warmAppDashboard(ProviderContainer& container) { co_await warmDashboardCache(container); }

// ---- what one feature shows of another ------------------------------------------

void attachAppCrossPlatformPromo(QWidget* dashboard, ProviderContainer& container) {
  attachCrossPlatformPromo(dashboard, container);
}

QCoro::Task<void> showAppLedgerEntryDialog(QWidget* context, ProviderContainer& container, Customer customer) {
  return AddCreditDebitTransactionDialog::show(context, container, std::move(customer));
}

QCoro::Task<std::optional<Customer>> showAppCustomerPicker(QWidget* context, ProviderContainer& container,
                                                           std::optional<QString> initialCustomerIdentifier) {
  return SelectCustomerPopup::show(context, container, std::move(initialCustomerIdentifier));
}

QCoro::Task<std::optional<std::vector<Product>>> showAppProductPicker(QWidget* context, ProviderContainer& container) {
  return SelectProductPopup::show(context, container);
}

QWidget* makeAppSampleInvoicePreview(const QString& templateId) {
  return new SampleInvoicePreview(templateId, false, 1.0, true, std::nullopt);
}

void listenToAccountSessionRestore(ProviderContainer& container, QObject* owner) {
  container.listen(accountSessionBootstrapProvider, owner, [](const bool&) {});
}

}  // namespace zk
