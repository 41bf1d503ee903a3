// The application's language on this device: the system's, English or Hindi.
#pragma once

#include <QWidget>

#include "core/localization/language_controller.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/provider_container.h"


namespace zk {

// The label of a language in the active text language: "System Default" /
// "सिस्टम डिफॉल्ट", "English" / "अंग्रेजी", and Hindi's own name.
QString selectedLanguageLabel(AppLanguage language, bool hindiActive);
// The row's badge: the first letter of the language's own name as a reader
// sees it: "S", "E" and "हि".
QString languageBadge(AppLanguage language);

class LanguageScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit LanguageScreen(ProviderContainer& container, QWidget* parent = nullptr);

  static bool usesWideLayout(int width) { return width > 1024; }
  QCoro::Task<void> selectLanguage(AppLanguage language);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild() override;

  ProviderContainer& container_;
  std::shared_ptr<LanguageController> controller_;
  LanguageState state_;
  bool wide_ = false;
};

}  // namespace zk
