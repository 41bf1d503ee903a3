#include "core/localization/app_language_switch.h"

#include <QApplication>
#include <QEvent>

#include "core/localization/app_ui_copy.h"

namespace zk {

namespace {

const char* const kRetranslatesProperty = "zkRetranslatesItself";

// Calls its function on every language change of the widget it watches.
class LanguageChangeWatcher : public QObject {
 public:
  LanguageChangeWatcher(QWidget* widget, std::function<void()> retranslate)
      : QObject(widget), retranslate_(std::move(retranslate)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LanguageChange && watched == parent() && retranslate_) retranslate_();
    return false;
  }

 private:
  std::function<void()> retranslate_;
};

}  // namespace

QStringList applicationFontFamilies(const QString& languageCode) {
  if (languageCode == QLatin1String("hi")) {
    return {QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Roboto"), QStringLiteral("Noto Sans")};
  }
  return {QStringLiteral("Roboto"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari")};
}

bool applyAppLanguage(const QLocale& resolved) {
  const QString before = AppUiCopy::activeLanguageCode();
  AppUiCopy::setActiveLocale(resolved);
  const QString code = AppUiCopy::activeLanguageCode();
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QFont font = QApplication::font();
    const QStringList families = applicationFontFamilies(code);
    if (font.families() != families) {
      font.setFamilies(families);
      QApplication::setFont(font);
    }
  }
  if (code == before) return false;
  // At once and to every window: each widget hands the event on to its children.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(window, &change);
    }
  }
  return true;
}

void onAppLanguageChange(QWidget* widget, std::function<void()> retranslate) {
  if (!widget) return;
  widget->setProperty(kRetranslatesProperty, true);
  new LanguageChangeWatcher(widget, std::move(retranslate));
}

bool retranslatesItself(const QWidget* widget) {
  return widget && widget->property(kRetranslatesProperty).toBool();
}

}  // namespace zk
