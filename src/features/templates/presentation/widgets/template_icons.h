// The Material icons the template screens draw, by code point.
#pragma once

namespace zk::TemplateIcons {
// Each constant is a single UTF-16 unit, which suffices because all these code points lie in the
// private use range from 0xE000 to 0xF8FF. An icon above 0xFFFF would not fit in char16_t and
// would need a wider type here and in the code that draws it. Being inline, the constants can be
// included from many source files without duplicate definitions.
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t percent = 0xeb58;
inline constexpr char16_t qrCode = 0xef6b;
inline constexpr char16_t gesture = 0xe155;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t approval = 0xe982;
inline constexpr char16_t notes = 0xe26c;
inline constexpr char16_t translate = 0xe8e2;
inline constexpr char16_t starBorder = 0xe83a;
inline constexpr char16_t gridView = 0xe9b0;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t article = 0xef42;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t checkCircleOutline = 0xe92d;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t cloudOff = 0xe2c1;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t searchOff = 0xea76;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t arrowDropDown = 0xe5c5;
}  // namespace zk::TemplateIcons
