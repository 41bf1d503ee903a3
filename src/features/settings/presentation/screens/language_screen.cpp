/*
 * Builds the page where the user picks English, Hindi or the device's own language for the app.
 * The controller's state arrives through a listener, is kept in state_, and each change schedules
 * a rebuild that draws the whole page again from that copy. A tap on a row runs selectLanguage(),
 * which awaits the controller and then reports the outcome in a snack. Labels depend on two
 * separate things: the language a row stands for and the language the app's text is in at that
 * moment, so a change of app language schedules a rebuild too.
 */
#include "features/settings/presentation/screens/language_screen.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/localization/app_language_switch.h"
#include "core/localization/app_ui_copy.h"
#include "core/localization/language_providers.h"
#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

bool hindiIsActive() { return AppUiCopy::activeLanguageCode() == QStringLiteral("hi"); }

// Chooses by the language the app's text is in now, not by state_.language, which may be the
// system option. Both arguments are UTF-8 literals.
QString languageText(const char* english, const char* hindi) {
  return hindiIsActive() ? QString::fromUtf8(hindi) : QString::fromUtf8(english);
}

// The system case breaks out of the switch to the final return, so that label also covers a value
// no case matches. The two helpers and the badge function below share this shape.
QString languageTitle(AppLanguage language) {
  switch (language) {
    case AppLanguage::english: return languageText("English", "अंग्रेजी");
    case AppLanguage::hindi: return languageText("Hindi", "हिंदी");
    case AppLanguage::system: break;
  }
  return languageText("System Default", "सिस्टम डिफॉल्ट");
}

QString languageDescription(AppLanguage language) {
  switch (language) {
    case AppLanguage::english: return languageText("Use English", "अंग्रेजी में ऐप इस्तेमाल करें");
    case AppLanguage::hindi: return languageText("Use the app in Hindi", "हिंदी में ऐप इस्तेमाल करें");
    case AppLanguage::system: break;
  }
  return languageText("Use device language", "डिवाइस की भाषा का उपयोग करें");
}

}  // namespace

QString languageSubtitle(AppLanguage language) {
  // A language's own name must stay readable to its speakers whatever the app's language is, so
  // only the system entry goes through uiText().
  return language == AppLanguage::system ? uiText(language.nativeLabel()) : language.nativeLabel();
}

QString languageBadge(AppLanguage language) {
  switch (language) {
    case AppLanguage::english: return QStringLiteral("E");
    case AppLanguage::hindi: return QStringLiteral("हि");
    case AppLanguage::system: break;
  }
  return languageText("S", "सि");
}

// Takes the text language as an argument instead of reading it, so the result depends on its
// inputs alone. English with hindiActive true gives "अंग्रेजी" and with false "English"; Hindi
// ignores the flag.
QString selectedLanguageLabel(AppLanguage language, bool hindiActive) {
  switch (language) {
    case AppLanguage::english: return hindiActive ? QStringLiteral("अंग्रेजी") : QStringLiteral("English");
    case AppLanguage::hindi: return language.nativeLabel();
    case AppLanguage::system: break;
  }
  return hindiActive ? QStringLiteral("सिस्टम डिफॉल्ट") : QStringLiteral("System Default");
}

LanguageScreen::LanguageScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("LanguageScreen"), QStringLiteral("/settings"), parent), container_(container) {
  controller_ = container_.read(languageControllerProvider);
  // Fire::Immediately delivers the present state during construction, so state_ is filled before
  // the direct rebuild() at the end.
  container_.listen(languageControllerProvider, this, [this](const LanguageState& s) {
    state_ = s;
    scheduleRebuild();
  }, Fire::Immediately);
  onAppLanguageChange(this, [this] { scheduleRebuild(); });
  rebuild();
}

void LanguageScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Only a crossing of the width limit matters: going from 900 to 1000 leaves the page alone,
  // while going from 1024 to 1025 turns the wide layout on and schedules a rebuild.
  if (usesWideLayout(width()) != wide_) scheduleRebuild();
}

void LanguageScreen::rebuild() {
  // Records the layout being built, because resizeEvent() compares the new width against it.
  // Without this, a crossing would be missed or rebuilt on every resize.
  wide_ = usesWideLayout(width());
  const AppThemeExtension t = appThemeTokens();
  QWidget* page = newPage(QStringLiteral("languagePage"));
  // While the choice is still loading, no row is drawn, so a default state_.language is not shown
  // as the user's selection.
  if (state_.isLoading) {
    auto* col = new QVBoxLayout(page);
    col->addWidget(new AppLoader(languageText("Loading language settings...", "भाषा सेटिंग्स लोड हो रही हैं..."), page));
    showPage(page);
    return;
  }
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(wide_ ? 32 : 16, wide_ ? 32 : 12, wide_ ? 32 : 16, 32);
  auto* column = new QWidget(page);
  if (wide_) column->setMaximumWidth(800);
  centre->addWidget(column);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const QString title = languageText("Language", "भाषा");
  const QString subtitle = languageText("Choose your app language", "ऐप की भाषा चुनें");

  auto* header = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* heading = settingsText(title, 30, t.textPrimary, 700, column);
  heading->setObjectName(QStringLiteral("languageTitle"));
  texts->addWidget(heading);
  texts->addWidget(settingsText(subtitle, 14, t.textSecondary, 400, column));
  header->addLayout(texts, 1);
  auto* globe = new IconLabel(MaterialIcons::language, 38, t.primary, column);
  // The 34px radius in the style is half of this 68px side, which makes the background a circle.
  globe->setFixedSize(68, 68);
  globe->setAlignment(Qt::AlignCenter);
  globe->setStyleSheet(QStringLiteral("background: %1; border-radius: 34px;").arg(t.surface.name()));
  header->addWidget(globe, 0, Qt::AlignTop);
  col->addLayout(header);
  col->addSpacing(16);

  auto* hero = new QFrame(column);
  hero->setObjectName(QStringLiteral("languageHeroCard"));
  // The object name in the selector keeps the border and background on this frame; a bare rule
  // would be inherited by the labels inside it.
  hero->setStyleSheet(QStringLiteral("QFrame#languageHeroCard { background: %1; border: 1px solid %2; border-radius: 20px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* heroRow = new QHBoxLayout(hero);
  heroRow->setContentsMargins(20, 20, 20, 20);
  heroRow->setSpacing(16);
  auto* translate = new IconLabel(MaterialIcons::translate, 28, t.primary, hero);
  translate->setFixedSize(56, 56);
  translate->setAlignment(Qt::AlignCenter);
  QColor tint = t.primary;
  tint.setAlphaF(0.12);
  // HexArgb is needed to carry the 0.12 alpha into the style sheet, since QColor::name() without
  // it gives an opaque colour.
  translate->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(tint.name(QColor::HexArgb)));
  heroRow->addWidget(translate);
  auto* heroTexts = new QVBoxLayout;
  heroTexts->addWidget(settingsText(title, 18, t.textPrimary, 800, hero));
  heroTexts->addWidget(settingsText(subtitle, 13, t.textSecondary, 400, hero));
  heroRow->addLayout(heroTexts, 1);
  auto* chip = new QLabel(selectedLanguageLabel(state_.language, hindiIsActive()), hero);
  chip->setObjectName(QStringLiteral("languageSelectedChip"));
  chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px; font-size: 12px; "
                                     "font-weight: 800;")
                          .arg(tint.name(QColor::HexArgb), t.primary.name()));
  heroRow->addWidget(chip);
  col->addWidget(hero);
  col->addSpacing(24);
  auto* section = settingsText(title, 17, t.textPrimary, 800, column);
  section->setContentsMargins(4, 0, 0, 0);
  col->addWidget(section);
  col->addSpacing(12);

  std::vector<QWidget*> rows;
  for (const AppLanguage::Value value : AppLanguage::values()) {
    const AppLanguage language(value);
    const bool selected = language == state_.language;
    // The selected row gets no action, and during a save no row does, so a second choice cannot be
    // started from this page until the first one ends.
    const bool tappable = !selected && !state_.isLoading && !state_.isSaving;
    auto* badge = new QLabel(languageBadge(language));
    badge->setObjectName(QStringLiteral("languageBadge_") + language.code());
    badge->setFixedSize(42, 42);
    badge->setAlignment(Qt::AlignCenter);
    QColor badgeTint = t.primary;
    badgeTint.setAlphaF(selected ? 0.22 : 0.10);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; font-size: 16px; font-weight: 700;")
                             .arg(badgeTint.name(QColor::HexArgb), t.primary.name()));
    auto* mark = new IconLabel(selected ? MaterialIcons::checkCircle : 0xe836, 22,
                               selected ? t.primary : t.textSecondary);
    QString rowTitle = languageTitle(language);
    if (selected) rowTitle += QStringLiteral("   ·  ") + languageText("Selected", "चयनित");
    auto* tile = settingsTile({QStringLiteral("languageOption_") + language.code(), rowTitle,
                               languageSubtitle(language) + QStringLiteral("\n") + languageDescription(language), 0,
                               std::nullopt, std::nullopt, badge, mark,
                               tappable ? std::function<void()>([this, language] {
                                 fireAndForget(selectLanguage(language), QStringLiteral("Language choice"));
                               })
                                        : std::function<void()>()},
                              nullptr);
    tile->setProperty("selected", selected);
    if (selected) {
      QColor fill = t.primary;
      fill.setAlphaF(0.06);
      // Style sheets write the "::" of a namespaced class as "--", so this selector matches
      // zk::SettingsTapFrame.
      tile->setStyleSheet(QStringLiteral("zk--SettingsTapFrame { background: %1; }").arg(fill.name(QColor::HexArgb)));
    }
    rows.push_back(tile);
  }
  col->addWidget(settingsSection(QStringLiteral("languageOptionsCard"), QString(), rows, column));
  col->addStretch(1);
  showPage(page);
}

// The coroutine can outlive the screen, so it holds a QPointer to test after the await and its own
// copy of the controller pointer for the call.
QCoro::Task<void> LanguageScreen::selectLanguage(AppLanguage language) {
  QPointer<LanguageScreen> self(this);
  auto controller = controller_;
  std::exception_ptr failure;
  try {
    co_await controller->setLanguage(language);
  } catch (...) {
    // The exception is stored instead of handled in the catch block, so that one check of self
    // covers both success and failure before the screen is touched.
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    showSettingsSnack(this, ErrorHandler::handle(failure).message);
    co_return;
  }
  // The new language is in effect on the next turn of the event loop.
  QTimer::singleShot(0, this, [this] {
    // The text is chosen when the timer fires, which is what lets it appear in the new language.
    // With the screen as the timer's context, the call is dropped if the screen is destroyed
    // first.
    showSettingsSnack(this, languageText("Language changed successfully", "भाषा सफलतापूर्वक बदल गई"));
  });
}

}  // namespace zk
