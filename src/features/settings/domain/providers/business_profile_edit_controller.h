// The save of the business profile editor: the picked business type and
// category, the checks of the edited texts, the stored profile and the new
// local business context. Never throws; the outcome is in the state.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"
#include "features/settings/domain/repositories/settings_repository.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct BusinessProfileEditState {
  bool isLoading = false;
  std::optional<QString> selectedCategory;
  std::optional<QString> selectedBusinessType;
  std::optional<Failure> error;
  std::optional<BusinessProfile> savedProfile;

  friend bool operator==(const BusinessProfileEditState& a, const BusinessProfileEditState& b);
};

// How the owner wants to be contacted; kept in the business document as
// "contactPreferences".
struct BusinessContactPreferences {
  bool phoneCalls = true;
  bool whatsApp = true;
  bool email = false;

  static BusinessContactPreferences fromJson(const Value& value);
  ValueMap toJson() const;
  friend bool operator==(const BusinessContactPreferences&, const BusinessContactPreferences&) = default;
};

// The editor's texts exactly as typed (untrimmed), and its three choices
// that the profile record does not carry.
struct BusinessProfileEditInput {
  QString businessName;
  QString ownerName;
  QString phone;
  QString email;
  QString gstNumber;
  QString address;
  QString city;
  QString state;
  QString pincode;
  // The country the form shows; its phone rule is the one checked here.
  QString country = QStringLiteral("India");
  QString fssaiNumber;
  QString preferredLanguage = QStringLiteral("English");
  BusinessContactPreferences contactPreferences;
};

class BusinessProfileEditController : public Observable<BusinessProfileEditState> {
 public:
  using RepositoryLoader = std::function<QCoro::Task<std::shared_ptr<SettingsRepository>>()>;

  BusinessProfileEditController(RepositoryLoader loader, std::shared_ptr<LocalStorageService> localStorage)
      : loader_(std::move(loader)), localStorage_(std::move(localStorage)) {}

  QCoro::Task<void> save(BusinessProfile loaded, BusinessProfileEditInput input);
  void updateBusinessType(const QString& type);
  void updateCategory(const QString& category);

  // The first failing check of the editor's rules, as "validation-failed".
  static void validateInput(const BusinessProfileEditInput& input, const QString& category,
                            const QString& businessType);
  // The loaded profile with the edited fields (see save).
  static BusinessProfile editedProfile(const BusinessProfile& loaded, const BusinessProfileEditInput& input,
                                       const QString& category, const QString& businessType);
  // The stored form of the editor's choices the profile does not carry.
  static ValueMap extraFields(const BusinessProfileEditInput& input);

 private:
  RepositoryLoader loader_;
  std::shared_ptr<LocalStorageService> localStorage_;
};

}  // namespace zk
