#include "features/settings/presentation/screens/appearance_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/app_language_switch.h"
#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/readable_ink.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

struct ThemeChoice {
  const char* value;
  const char* label;
  const char* subtitle;
  char16_t icon;
  QColor accent;
};

const ThemeChoice kThemeChoices[] = {
    {"light", "Light", "Always light", 0xe430, QColor(0xFF7A00)},
    {"dark", "Dark", "Always dark", 0xe51c, QColor(0x4338CA)},
    {"system", "System", "Follow system", 0xe1ab, QColor(0x2563EB)},
};

QFrame* appearanceCard(const QString& objectName, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(objectName);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  return card;
}

QColor badgeTint(const QColor& accent) {
  QColor tint = accent;
  tint.setAlphaF(appThemeTokens().background.lightness() < 128 ? 0.18 : 0.12);
  return tint;
}

}  // namespace

double AppearanceScreen::responsiveFontSize(double width, double small, double large) {
  if (width < 360) return small - 1;
  if (width < 520) return small;
  if (width >= 900) return large;
  return small + (large - small) * 0.55;
}

double AppearanceScreen::font(double small, double large) const {
  return responsiveFontSize(window() ? window()->width() : width(), small, large);
}

AppearanceScreen::AppearanceScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("AppearanceScreen"), QStringLiteral("/settings"), parent), container_(container) {
  controller_ = container_.read(appearanceControllerProvider);
  state_ = controller_->state();
  container_.listen(appearanceSettingsProvider, this, [this](const AppearanceSettings& s) {
    settings_ = s;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(appearanceControllerProvider, this, [this](const AppearanceActionState& next) {
    if (next.successMessage && next.successMessage != state_.successMessage) showSettingsSnack(this, uiText(*next.successMessage));
    if (next.error && (!state_.error || state_.error->message != next.error->message)) {
      showSettingsSnack(this, next.error->message);
    }
    state_ = next;
    scheduleRebuild();
  });
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] { scheduleRebuild(); });
  onAppLanguageChange(this, [this] { scheduleRebuild(); });
  rebuild();
}

void AppearanceScreen::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  QWidget* page = newPage(QStringLiteral("appearancePage"));
  const bool wide = width() >= 720;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(wide ? 32 : 16, 20, wide ? 32 : 16, 28);
  auto* column = new QWidget(page);
  if (wide) column->setMaximumWidth(980);
  centre->addWidget(column);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(20);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(4);
  auto* title = settingsText(uiText("Appearance"), 24, t.textPrimary, 700, column);
  title->setObjectName(QStringLiteral("appearanceTitle"));
  title->setStyleSheet(title->styleSheet().replace(QStringLiteral("font-size: 24px"),
                                                   QStringLiteral("font-size: %1px").arg(font(24, 28))));
  heading->addWidget(title);
  heading->addWidget(settingsText(uiText("Customize the look and feel of the app"), int(font(13, 14)), t.textSecondary,
                                  400, column));
  col->addLayout(heading);
  col->addSpacing(2);
  col->addWidget(themeCard(column));
  col->addWidget(preferenceCard(column));
  col->addWidget(previewCard(column));
  col->addWidget(resetCard(column));
  col->addStretch(1);
  showPage(page);
}

QWidget* AppearanceScreen::themeCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = appearanceCard(QStringLiteral("appearanceThemeCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(22, 22, 22, 22);
  col->setSpacing(16);
  col->addWidget(settingsTile({QStringLiteral("appearanceThemeHeader"), uiText("Theme"), uiText("Choose your preferred theme"),
                               0xe40a, t.primary},
                              card));
  auto* row = new QHBoxLayout;
  row->setSpacing(width() < 520 ? 8 : 24);
  const QString selected = AppearanceConstants::normalizeThemeMode(Value(settings_.themeMode));
  for (const ThemeChoice& choice : kThemeChoices) {
    const QString value = QString::fromLatin1(choice.value);
    const bool isSelected = value == selected;
    auto* option = new SettingsTapFrame(
        state_.isBusy ? std::function<void()>() : std::function<void()>([this, value] {
          fireAndForget(controller_->setThemeMode(value), QStringLiteral("Theme mode"));
        }),
        card);
    option->setObjectName(QStringLiteral("themeOption_") + value);
    option->setProperty("selected", isSelected);
    QColor fill = t.primary;
    fill.setAlphaF(t.background.lightness() < 128 ? 0.18 : 0.06);
    option->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 16px; }")
                              .arg(option->objectName(), isSelected ? fill.name(QColor::HexArgb) : t.inputFill.name())
                              .arg(isSelected ? 1.4 : 1.0)
                              .arg(isSelected ? t.primary.name() : t.border.name()));
    option->setFixedHeight(width() < 520 ? 128 : 188);
    auto* inner = new QVBoxLayout(option);
    inner->setContentsMargins(14, 12, 14, 14);
    auto* mark = new IconLabel(isSelected ? 0xe86c : 0xe836, 20, isSelected ? t.primary : t.textSecondary, option);
    inner->addWidget(mark, 0, Qt::AlignRight);
    inner->addStretch(1);
    // On the dark cards the deep indigo moon and the blue of "System" fall under what reads: the
    // dark theme draws a lighter form of each hue.
    const bool dark = t.background.lightness() < 128;
    const QColor ground = isSelected ? blended(t.primary, t.surface, 0.18) : t.inputFill;
    auto* icon = new IconLabel(choice.icon, 34, dark ? readableInk(choice.accent, ground, kIconContrast) : choice.accent,
                               option);
    icon->setObjectName(QStringLiteral("themeOptionIcon_") + value);
    inner->addWidget(icon, 0, Qt::AlignHCenter);
    inner->addWidget(settingsText(uiText(choice.label), int(font(14, 15)), t.textPrimary, 700, option), 0, Qt::AlignHCenter);
    inner->addWidget(settingsText(uiText(choice.subtitle), int(font(11, 12)), t.textSecondary, 400, option), 0,
                     Qt::AlignHCenter);
    inner->addStretch(1);
    row->addWidget(option, 1);
  }
  col->addLayout(row);
  return card;
}

QWidget* AppearanceScreen::segmented(const QString& objectName, const QString& selected,
                                     const std::vector<std::pair<QString, QString>>& options,
                                     std::function<void(const QString&)> onChoose, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* pill = new QFrame(parent);
  pill->setObjectName(objectName);
  pill->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(objectName, t.inputFill.name(), t.border.name()));
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(3);
  for (const auto& [value, label] : options) {
    const bool isSelected = value == selected;
    auto* button = new QPushButton(uiText(label), pill);
    button->setObjectName(objectName + QStringLiteral("_") + value);
    button->setCheckable(true);
    button->setChecked(isSelected);
    button->setEnabled(!state_.isBusy);
    button->setCursor(Qt::PointingHandCursor);
    QColor fill = t.primary;
    fill.setAlphaF(t.background.lightness() < 128 ? 0.20 : 0.08);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2; border-radius: 10px; color: %3; "
                                         "font-size: %4px; font-weight: %5; padding: 6px 10px; }")
                              .arg(isSelected ? fill.name(QColor::HexArgb) : QStringLiteral("transparent"),
                                   isSelected ? QStringLiteral("1.3px solid ") + t.primary.name() : QStringLiteral("none"),
                                   isSelected ? t.primary.name() : t.textSecondary.name())
                              .arg(int(font(11, 13)))
                              .arg(isSelected ? 700 : 500));
    connect(button, &QPushButton::clicked, this, [onChoose, value = value](bool) { onChoose(value); });
    row->addWidget(button, 1);
  }
  return pill;
}

QWidget* AppearanceScreen::preferenceCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = appearanceCard(QStringLiteral("appearancePreferenceCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(0);
  const int controlWidth = width() < 680 ? std::clamp(int(width() * 0.44), 120, 172) : std::clamp(int(width() * 0.42), 320, 390);
  auto fixWidth = [controlWidth](QWidget* w) {
    w->setFixedWidth(controlWidth);
    return w;
  };
  auto run = [this](QCoro::Task<void> task) { fireAndForget(std::move(task), QStringLiteral("Appearance change")); };
  struct Row {
    const char* name;
    const char* title;
    const char* subtitle;
    char16_t icon;
    QColor accent;
    QWidget* control;
  };
  auto* density = new SettingsTapFrame(
      state_.isBusy ? std::function<void()>() : std::function<void()>([this] {
        fireAndForget(chooseDensity(), QStringLiteral("Density"));
      }),
      card);
  density->setObjectName(QStringLiteral("appearanceDensityValue"));
  auto* densityRow = new QHBoxLayout(density);
  densityRow->setContentsMargins(0, 0, 0, 0);
  densityRow->addStretch(1);
  auto* densityLabel = settingsText(uiText(AppearanceConstants::uiDensityLabel(Value(settings_.uiDensity))),
                                    int(font(12, 14)), t.primary, 600, density);
  densityLabel->setObjectName(QStringLiteral("appearanceDensityLabel"));
  densityLabel->setWordWrap(false);
  densityRow->addWidget(densityLabel);
  densityRow->addWidget(chevronLabel(density, t.primary));
  auto* animations = new NeumorphicToggleSwitch(
      settings_.animationsEnabled,
      [this, run](bool) { run(controller_->setAnimationsEnabled(!settings_.animationsEnabled)); }, true, !state_.isBusy);
  animations->setObjectName(QStringLiteral("appearanceAnimationsSwitch"));
  const Row rows[] = {
      {"appearanceFontSizeRow", "Font Size", "Adjust the size of text throughout the app", 0xe245, QColor(0x2563EB),
       fixWidth(segmented(QStringLiteral("appearanceFontSize"), settings_.fontSize,
                          {{"small", "Small"}, {"default", "Default"}, {"large", "Large"}},
                          [this, run](const QString& v) { run(controller_->setFontSize(v)); }, card))},
      {"appearanceDensityRow", "Layout Density", "Adjust the spacing and density of UI elements", 0xe8f1,
       QColor(0x7C3AED), fixWidth(density)},
      {"appearanceAnimationsRow", "Animations", "Enable or disable UI animations", 0xe3e4, QColor(0x16A34A), animations},
      {"appearanceCardStyleRow", "Card Style", "Choose how dashboard cards are displayed", 0xe871, QColor(0xF59E0B),
       fixWidth(segmented(QStringLiteral("appearanceCardStyle"), settings_.dashboardCardStyle,
                          {{"modern", "Modern Card"}, {"compact", "Compact Card"}},
                          [this, run](const QString& v) { run(controller_->setDashboardCardStyle(v)); }, card))},
      {"appearanceInvoicePreviewRow", "Invoice Preview", "Choose how invoices are previewed", 0xe873, QColor(0x0EA5E9),
       fixWidth(segmented(QStringLiteral("appearanceInvoicePreview"), settings_.invoicePreviewMode,
                          {{"pdf_preview_first", "PDF Preview First"}, {"summary_first", "Summary First"}},
                          [this, run](const QString& v) { run(controller_->setInvoicePreviewMode(v)); }, card))},
  };
  bool first = true;
  for (const Row& r : rows) {
    if (!first) {
      auto* line = new QFrame(card);
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: %1;").arg(t.divider.name()));
      col->addWidget(line);
    }
    first = false;
    col->addWidget(settingsTile({QString::fromLatin1(r.name), uiText(r.title), uiText(r.subtitle), r.icon, r.accent,
                                 std::nullopt, nullptr, r.control},
                                card));
  }
  return card;
}

QWidget* AppearanceScreen::previewCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = appearanceCard(QStringLiteral("appearancePreviewCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(22, 22, 22, 22);
  col->setSpacing(14);
  col->addWidget(settingsTile({QStringLiteral("appearancePreviewHeader"), uiText("Live Preview"),
                               uiText("See how the app will look with current settings"), 0xe8f4, QColor(0x0EA5E9)},
                              card));
  auto* frame = new QFrame(card);
  frame->setObjectName(QStringLiteral("appearancePreviewFrame"));
  frame->setStyleSheet(QStringLiteral("QFrame#appearancePreviewFrame { background: %1; border: 1px solid %2; "
                                      "border-radius: 14px; }")
                           .arg(t.background.name(), t.border.name()));
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(14, 10, 14, 14);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new IconLabel(0xe5d2, 22, t.textPrimary, frame));
  auto* logo = new QLabel(frame);
  logo->setPixmap(QPixmap(t.background.lightness() < 128 ? QStringLiteral(":/assets/logo/logo_mark_Dark.png")
                                                         : QStringLiteral(":/assets/logo/logo_mark.png"))
                      .scaledToHeight(42, Qt::SmoothTransformation));
  bar->addWidget(logo);
  bar->addStretch(1);
  auto badged = [&](char16_t icon, const char* count, const QColor& color) {
    auto* holder = new QLabel(frame);
    holder->setText(QStringLiteral("<span style='font-family: \"%4\"; font-size: 22px;'>%1</span>"
                                   "<sup style='background:%2; color:white;'>&nbsp;%3&nbsp;</sup>")
                        .arg(QString(QChar(icon)), color.name(), QString::fromLatin1(count),
                             materialIconFont(22).family()));
    holder->setFont(materialIconFont(22));
    return holder;
  };
  bar->addWidget(badged(0xe7f4, "3", QColor(0xEF4444)));
  bar->addWidget(badged(0xe8cc, "2", QColor(0x2563EB)));
  inner->addLayout(bar);
  auto* line = new QFrame(frame);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(t.divider.name()));
  inner->addWidget(line);
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(settings_.uiDensity == QStringLiteral("compact") ? 10 : 16);
  const struct {
    const char* label;
    const char* value;
    const char* change;
    char16_t icon;
    QColor accent;
  } metrics[] = {{"Orders", "1,248", "12.5%", 0xf1cc, QColor(0x2563EB)}, {"Products", "856", "8.2%", 0xe179, QColor(0xF59E0B)}};
  for (const auto& m : metrics) {
    auto* tile = new QFrame(frame);
    tile->setObjectName(QStringLiteral("appearancePreviewTile"));
    tile->setStyleSheet(QStringLiteral("QFrame#appearancePreviewTile { background: %1; border: 1px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(t.surface.name(), t.border.name()));
    auto* tileCol = new QVBoxLayout(tile);
    auto* icon = new IconLabel(m.icon, 20, m.accent, tile);
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(badgeTint(m.accent).name(QColor::HexArgb)));
    tileCol->addWidget(icon);
    tileCol->addWidget(settingsText(uiText(m.label), int(font(10, 13)), t.textSecondary, 500, tile));
    tileCol->addWidget(settingsText(QString::fromLatin1(m.value), int(font(15, 16)), t.textPrimary, 700, tile));
    auto* change = new QHBoxLayout;
    change->addWidget(settingsText(QStringLiteral("^ ") + QString::fromLatin1(m.change), int(font(10, 13)), t.success, 600, tile));
    change->addWidget(settingsText(uiText("vs last month"), int(font(9, 12)), t.textSecondary, 400, tile), 1);
    tileCol->addLayout(change);
    tiles->addWidget(tile, 1);
  }
  inner->addLayout(tiles);
  col->addWidget(frame);
  return card;
}

QWidget* AppearanceScreen::resetCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = appearanceCard(QStringLiteral("appearanceResetCard"), parent);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 14, 22, 14);
  row->addWidget(settingsTile({QStringLiteral("appearanceResetHeader"), uiText("Reset to Default"),
                               uiText("Revert all appearance settings to default"), 0xe5d5, t.error},
                              card),
                 1);
  auto* reset = new AppButton(uiText("Reset to Default"),
                              state_.isBusy ? std::function<void()>()
                                            : std::function<void()>([this] {
                                                fireAndForget(confirmReset(), QStringLiteral("Appearance reset"));
                                              }),
                              0, AppButtonVariant::secondary, false, false, std::nullopt, t.error);
  reset->setBorder(t.error, 1.4);
  reset->setObjectName(QStringLiteral("appearanceResetButton"));
  if (width() < 520) {
    reset->setFixedWidth(132);
    reset->setCaptionPixelSize(12);
  }
  row->addWidget(reset, 0, Qt::AlignVCenter);
  return card;
}

QCoro::Task<void> AppearanceScreen::chooseDensity() {
  QPointer<AppearanceScreen> self(this);
  const QString current = settings_.uiDensity;
  std::vector<ConfirmationDialogAction<QString>> options{
      {uiText("Compact") + (current == QStringLiteral("compact") ? QStringLiteral("  ✓") : QString()),
       QStringLiteral("compact"), false, current == QStringLiteral("compact"), 0},
      {uiText("Comfortable") + (current == QStringLiteral("comfortable") ? QStringLiteral("  ✓") : QString()),
       QStringLiteral("comfortable"), false, current == QStringLiteral("comfortable"), 0}};
  const std::optional<QString> chosen = co_await showConfirmationActionDialog<QString>(
      this, uiText("Layout Density"),
      uiText("Compact") + QStringLiteral(": ") + uiText("Show more content with tighter spacing.") + QStringLiteral("\n") +
          uiText("Comfortable") + QStringLiteral(": ") + uiText("Easy-to-tap spacing for daily use."),
      std::move(options), MaterialIcons::settings);
  if (!self || !chosen || *chosen == current) co_return;
  co_await controller_->setUiDensity(*chosen);
}

QCoro::Task<void> AppearanceScreen::confirmReset() {
  QPointer<AppearanceScreen> self(this);
  const bool yes = co_await showConfirmationDialog(this, uiText("Reset appearance?"),
                                                   uiText("This will restore default theme and layout settings."),
                                                   uiText("Reset"), uiText("Cancel"), true);
  if (!self || !yes) co_return;
  co_await controller_->resetToDefault();
}

}  // namespace zk
