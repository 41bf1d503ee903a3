// Screens written to PNG files for a person to look at (scripts/screenshots.sh runs every test
// named "*ForReview*"). Nothing is compared: the files are for review only.
#pragma once

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "support/test_support.h"

namespace zk::test {

// The one folder of the review screens: $ZK_SCREENSHOTS_DIR when set (the script sets it), else
// "screenshots" beside the test program in the build tree, never a folder shared in /tmp.
inline QString screenshotFolder() {
  const QString configured = qEnvironmentVariable("ZK_SCREENSHOTS_DIR");
  const QString folder =
      configured.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots")) : configured;
  QDir().mkpath(folder);
  return folder;
}

// One look of the program: a theme and a language.
struct ReviewLook {
  QString name;  // "light", "dark", "hi"
  AppThemeMode mode;
  QLocale locale;
};

inline QList<ReviewLook> reviewLooks() {
  return {{QStringLiteral("light"), AppThemeMode::light, QLocale(QLocale::English)},
          {QStringLiteral("dark"), AppThemeMode::dark, QLocale(QLocale::English)},
          {QStringLiteral("hi"), AppThemeMode::light, QLocale(QLocale::Hindi)}};
}

inline QList<QSize> reviewSizes() { return {QSize(1280, 800), QSize(800, 900)}; }

// Runs `shoot` for every look and review size, with that look set; light and English after.
inline void forEachReviewLook(const std::function<void(const ReviewLook&, const QSize&)>& shoot) {
  ThemeController::instance().attach(qApp);
  for (const ReviewLook& look : reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const QSize& size : reviewSizes()) shoot(look, size);
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// "<name>_<look>_<W>x<H>", the name of one look's picture.
inline QString reviewShotName(const QString& name, const ReviewLook& look, const QSize& size) {
  return QStringLiteral("%1_%2_%3x%4").arg(name, look.name).arg(size.width()).arg(size.height());
}

// Writes <name>_<look>_<W>x<H>.png for every look and size. `make` builds the screen afresh in the
// look that is set; `settle` (optional) brings it to the state to show. Light and English after.
inline void shootForReview(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make,
                           const std::function<void(QWidget&)>& settle = {}) {
  ThemeController::instance().attach(qApp);
  const QString folder = screenshotFolder();
  for (const ReviewLook& look : reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    std::unique_ptr<QWidget> screen = make();
    screen->show();
    for (const QSize& size : reviewSizes()) {
      screen->resize(size);
      if (settle) settle(*screen);
      runEventsFor(150);
      screen->grab().save(QStringLiteral("%1/%2_%3_%4x%5.png")
                              .arg(folder, name, look.name)
                              .arg(size.width())
                              .arg(size.height()));
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

}  // namespace zk::test
