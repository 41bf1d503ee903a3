// The logic behind the add and edit product screen: the chosen category and
// unit, the form's defaults, and the save: checks, the image upload, the
// product handed to the repository, the clean-up of a replaced image.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/crash/crash_providers.h"
#include "core/services/image_upload_compressor.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/storage/file_storage.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"
#include "shared/models/inventory_settings.h"

namespace zk {

struct ProductFormState {
  bool isSaving = false;
  QString selectedCategory = QStringLiteral("hardware");
  QString selectedUnit = QStringLiteral("piece");
  std::optional<Failure> error;
  std::optional<Product> savedProduct;
  // /inventory/{productId} of the saved product: the screen's success signal.
  std::optional<QString> successRoute;
};

// What the screen gathers from its fields for one save.
struct ProductFormInput {
  std::optional<QString> productId;  // none when adding
  QString businessId;
  QString name;
  QString barcode;
  QString sku;
  QString subCategory;
  QString brand;
  QString currentStockText;
  QString minimumStockAlertText;
  QString costPriceText;
  QString sellingPriceText;
  QString mrpText;           // optional
  QString reorderLevelText;  // optional
  bool taxApplicable = false;
  double taxRate = 0.0;
  QString description;
  std::int64_t version = 1;
  std::optional<DateTime> createdAt;
  std::optional<CompressedUploadImage> newImage;
  std::optional<QString> currentImageUrl;
  std::optional<QString> storedImageUrl;
  bool marketplaceVisible = false;
  std::optional<DateTime> marketplaceUpdatedAt;
  // The "Active Product" switch.
  bool isActive = true;

  bool isEditing() const { return productId && !productId->isEmpty(); }
};

// The first failing rule of a save, in order, or none.
std::optional<QString> validateProductFormInput(const ProductFormInput& input, const QString& category,
                                                const QString& unit);

class ProductFormController : public Observable<ProductFormState> {
 public:
  struct Dependencies {
    std::shared_ptr<InventoryRepository> repository;
    QString userId;
    std::shared_ptr<FileStorage> storage;
    // Reports a failed save (not awaited); may be empty.
    std::function<void(std::exception_ptr error, QString reason)> recordError;
    // New product ids and the unique part of image names (random UUIDs when empty).
    std::function<QString()> newId;
    Clock* clock = nullptr;
  };

  explicit ProductFormController(Dependencies dependencies);

  void initializeDefaults(const InventorySettings& settings);
  void initializeFromProduct(const Product& product);
  void updateCategory(const QString& category);
  void updateUnit(const QString& unit);
  void clearError();
  // Never throws; the outcome is in the state.
  QCoro::Task<void> save(ProductFormInput input);

 private:
  void changeSelection(std::optional<QString> category, std::optional<QString> unit);
  Product buildProduct(const ProductFormInput& input, const QString& productId, const std::optional<QString>& imageUrl,
                       const DateTime& now) const;
  Clock& clock() const { return deps_.clock ? *deps_.clock : defaultClock(); }

  Dependencies deps_;
};

// The business's live inventory defaults (businesses/{businessId}/settings/
// inventory; the defaults while the document is missing), until the settings
// feature provides them.
inline const Provider<std::shared_ptr<AsyncState<InventorySettings>>> productFormSettingsProvider{
    QStringLiteral("productFormSettings"),
    [](Ref& ref) {
      const AccountScope scope = requireAccountScope(ref);
      auto store = ref.watch(documentStoreProvider);
      auto state = std::make_shared<AsyncState<InventorySettings>>();
      std::weak_ptr<AsyncState<InventorySettings>> weak = state;
      ref.own(store->doc(QStringLiteral("businesses/") + scope.businessId + QStringLiteral("/settings/inventory"))
                  .onSnapshot(
                      [weak](const backend::DocumentSnapshot& snapshot) {
                        auto live = weak.lock();
                        if (!live) return;
                        live->setState(AsyncValue<InventorySettings>::data(
                            snapshot.exists ? InventorySettings::fromJson(snapshot.data) : InventorySettings{}));
                      },
                      [weak](const BackendException& error) {
                        if (auto live = weak.lock())
                          live->setState(AsyncValue<InventorySettings>::error(std::make_exception_ptr(error)));
                      }));
      return state;
    },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<ProductFormController>> productFormProvider{
    QStringLiteral("productForm"),
    [](Ref& ref) {
      ProductFormController::Dependencies d;
      d.repository = ref.watch(inventoryRepositoryProvider);
      d.userId = requireAccountScope(ref).userId;
      ref.watch(firebaseServiceProvider);
      d.storage = ref.watch(fileStorageProvider);
      std::weak_ptr<AppCrashlyticsService> crash = ref.watch(crashlyticsServiceProvider);
      d.recordError = [crash](std::exception_ptr error, QString reason) {
        if (auto live = crash.lock())
          fireAndForget(live->recordError(error, QString(), reason), QStringLiteral("Error report"));
      };
      return std::make_shared<ProductFormController>(std::move(d));
    },
    Lifetime::AutoDispose};

}  // namespace zk
