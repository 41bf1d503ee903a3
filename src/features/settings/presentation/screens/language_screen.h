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
// The second line of a language's row: its own name, and "System Default" in the
// copy language, since that one names no language.
QString languageSubtitle(AppLanguage language);
// The row's badge: the first letter of the subtitle as a reader sees it: "S", "E"
// and "हि" ("सि" for the system's row in Hindi).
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
