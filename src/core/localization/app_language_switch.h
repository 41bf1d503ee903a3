// Switches the whole program between its two languages at once: the copy language of AppUiCopy,
// the application font's families, and every screen's texts.
#pragma once

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zk {

// The font families of a language code: Noto Sans Devanagari first for Hindi, Roboto otherwise.
QStringList applicationFontFamilies(const QString& languageCode);

// Makes `resolved` (one of the two supported locales) the program's language: AppUiCopy's active
// locale, the application font's families and, when the language changed, a language-change event
// to every window, which each widget passes to its children. Answers whether it changed.
bool applyAppLanguage(const QLocale& resolved);

// Runs `retranslate` after every change of the program's language for as long as `widget` lives,
// and marks the widget as one that re-reads its own texts. A page that is not marked is built
// again in place when the language changes (its unsaved input is lost with it).
void onAppLanguageChange(QWidget* widget, std::function<void()> retranslate);

// Whether `widget` re-reads its own texts (onAppLanguageChange was called for it).
bool retranslatesItself(const QWidget* widget);

}  // namespace zk
