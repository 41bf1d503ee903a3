/*
 * Moves the receipt print settings between a ThermalReceiptPrintSettings and one JSON text in
 * local storage. Loading initialises the store, reads the text, decodes it field by field and
 * sanitises the result; saving sanitises first and then encodes. Both directions share
 * sanitizedSettings, so a value outside the allowed sets neither gets written nor survives a load.
 * A damaged field falls back alone, while a text that is not a JSON map gives the full defaults.
 */
#include "features/printing/data/services/thermal_print_settings_storage.h"

#include <algorithm>
#include <cmath>

#include "core/services/local_storage_service.h"
#include "platform/value/json.h"

namespace zk {

namespace {

// The text of a stored value, or the default when it is absent. Only a text can equal one of
// the allowed values, so any other kind reads as the default, as it would after sanitising.
QString storedText(const ValueMap& map, const QString& key, const QString& fallback) {
  const Value& value = map.value(key);
  return value.isString() ? value.toString() : fallback;
}

// Narrows any stored count to an int without overflow. The bounds -1 and 11 lie just outside
// 1..10, so sanitizedSettings still has the last word: 5000000000 becomes 11 here and 10 there,
// and 0 ends as 1.
int storedCopies(const Value& value) {
  if (value.isInt()) return static_cast<int>(std::clamp<std::int64_t>(value.toInt(), -1, 11));
  if (value.isDouble()) {
    const double d = value.toDouble();
    // NaN passes through std::clamp unchanged, and casting it to int is undefined, so non-finite
    // numbers leave before that. A finite 2.9 is cut to 2.
    if (!std::isfinite(d)) return 1;
    return static_cast<int>(std::trunc(std::clamp(d, -1.0, 11.0)));
  }
  const QString text = value.isString() ? value.toString() : QString();
  bool ok = false;
  // Only whole numbers parse: " 3 " gives 3, while "2.5", an empty text or digits too long for 64
  // bits give 1.
  const qlonglong parsed = text.trimmed().toLongLong(&ok);
  if (!ok) return 1;
  return static_cast<int>(std::clamp<qlonglong>(parsed, -1, 11));
}

}  // namespace

const ThermalReceiptPrintSettings& ThermalReceiptPrintSettings::defaults() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const ThermalReceiptPrintSettings settings;
  return settings;
}

LocalThermalPrintSettingsStorage::LocalThermalPrintSettingsStorage(std::shared_ptr<LocalStorageService> storage)
    : storage_(std::move(storage)) {}

ThermalReceiptPrintSettings LocalThermalPrintSettingsStorage::sanitizedSettings(
    const ThermalReceiptPrintSettings& settings) {
  ThermalReceiptPrintSettings out = settings;
  // Comparison is case-sensitive, so "80MM" falls back to "58mm". The three show flags are copied
  // through untouched.
  out.paperSize = settings.paperSize == QLatin1String("80mm") ? QStringLiteral("80mm") : QStringLiteral("58mm");
  out.copies = std::clamp(settings.copies, 1, 10);
  const bool knownDensity = settings.density == QLatin1String("Light") || settings.density == QLatin1String("Medium") ||
                            settings.density == QLatin1String("Dark");
  out.density = knownDensity ? settings.density : QStringLiteral("Medium");
  const bool knownAlignment = settings.alignment == QLatin1String("Left") || settings.alignment == QLatin1String("Center");
  out.alignment = knownAlignment ? settings.alignment : QStringLiteral("Center");
  return out;
}

bool LocalThermalPrintSettingsStorage::readBool(const Value& value) {
  if (value.isBool()) return value.toBool();
  // A value that is neither a boolean nor a text, such as the number 0, turns the block on. The
  // text is not trimmed, so " false" with a leading space also reads as true.
  if (!value.isString()) return true;
  return value.toString().toLower() != QLatin1String("false");
}

ThermalReceiptPrintSettings LocalThermalPrintSettingsStorage::fromStoredText(const QString& text) {
  if (text.trimmed().isEmpty()) return ThermalReceiptPrintSettings::defaults();
  Value decoded;
  try {
    decoded = json::decode(text);
  } catch (...) {
    return ThermalReceiptPrintSettings::defaults();
  }
  if (!decoded.isMap()) return ThermalReceiptPrintSettings::defaults();
  const ValueMap& map = decoded.asMap();
  ThermalReceiptPrintSettings settings;
  // The fields are taken over loosely at first; the sanitizedSettings call at the end is what
  // enforces the allowed values.
  settings.copies = storedCopies(map.value(QStringLiteral("copies")));
  settings.paperSize = storedText(map, QStringLiteral("paperSize"), QStringLiteral("58mm"));
  settings.density = storedText(map, QStringLiteral("density"), QStringLiteral("Medium"));
  settings.alignment = storedText(map, QStringLiteral("alignment"), QStringLiteral("Center"));
  settings.showLogo = readBool(map.value(QStringLiteral("showLogo")));
  settings.showQrCode = readBool(map.value(QStringLiteral("showQrCode")));
  settings.showDivider = readBool(map.value(QStringLiteral("showDivider")));
  return sanitizedSettings(settings);
}

QString LocalThermalPrintSettingsStorage::toStoredText(const ThermalReceiptPrintSettings& settings) {
  const ThermalReceiptPrintSettings clean = sanitizedSettings(settings);
  const ValueMap map{
      {QStringLiteral("paperSize"), Value(clean.paperSize)},
      {QStringLiteral("copies"), Value(clean.copies)},
      {QStringLiteral("density"), Value(clean.density)},
      {QStringLiteral("alignment"), Value(clean.alignment)},
      {QStringLiteral("showLogo"), Value(clean.showLogo)},
      {QStringLiteral("showQrCode"), Value(clean.showQrCode)},
      {QStringLiteral("showDivider"), Value(clean.showDivider)},
  };
  return json::encodeToString(Value(map));
}

QCoro::Task<ThermalReceiptPrintSettings> LocalThermalPrintSettingsStorage::load() {
  std::optional<QString> stored;
  try {
    // Initialising inside the try block makes a store that cannot open behave like one with
    // nothing saved.
    co_await storage_->initialize();
    stored = storage_->readString(LocalStorageKeys::thermalPrinterSettings);
  } catch (...) {
    stored.reset();
  }
  co_return stored ? fromStoredText(*stored) : ThermalReceiptPrintSettings::defaults();
}

// The settings are taken by value, so they live in the coroutine's frame and do not depend on the
// caller's object while the write is pending.
QCoro::Task<void> LocalThermalPrintSettingsStorage::save(ThermalReceiptPrintSettings settings) {
  co_await storage_->writeString(LocalStorageKeys::thermalPrinterSettings, toStoredText(settings));
}

}  // namespace zk
