// Code points of the Material icons the shell's navigation draws.
#pragma once

namespace zk::ShellIcons {
// These values all lie in Unicode's private use area (U+E000 to U+F8FF), where a code point has no
// meaning of its own: the picture appears only when the text is drawn with the icon font, and
// another font shows a blank or a box. Each fits in a single char16_t, so one constant makes one
// QChar with no surrogate pair. A code point above 0xFFFF would not fit this type.
inline constexpr char16_t home = 0xe88a;
// Same code point as home, so the character alone cannot tell the two apart; code that compares
// icons by value sees them as equal.
inline constexpr char16_t homeOutlined = 0xe88a;
inline constexpr char16_t inventory2 = 0xe1a1;
inline constexpr char16_t inventory = 0xe179;
inline constexpr char16_t receiptLong = 0xef6e;
inline constexpr char16_t electricBolt = 0xea0b;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t shoppingBag = 0xf1cc;
inline constexpr char16_t history = 0xe889;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t shoppingCart = 0xe8cc;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t people = 0xe7fb;
// Unlike the home pair, this outline form has a code point of its own, next to that of people.
inline constexpr char16_t peopleOutline = 0xe7fc;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t notifications = 0xe7f4;
inline constexpr char16_t notificationsNone = 0xe7f5;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t headsetMic = 0xe311;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t gridView = 0xe9b0;
inline constexpr char16_t store = 0xe8d1;
inline constexpr char16_t receipt = 0xe8b0;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t construction = 0xea3c;
inline constexpr char16_t systemUpdate = 0xe62a;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t supportAgent = 0xf0e2;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t checkCircleOutline = 0xe92d;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t calendarMonth = 0xebcc;
inline constexpr char16_t personOff = 0xe510;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t pieChart = 0xe6c4;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t currencyRupee = 0xeaf7;
inline constexpr char16_t email = 0xe0be;
}  // namespace zk::ShellIcons
