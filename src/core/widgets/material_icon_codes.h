// The code points of the Material Icons font that the program draws, named as the font names
// them: the one table every screen takes its icons from.
#pragma once

namespace zk::MaterialIcons {
// Every value here lies between 0xe000 and 0xf8ff, Unicode's private use area, so each fits one
// char16_t and QString(QChar(code)) is a whole character. A code above 0xffff would need two
// UTF-16 units and could not pass through paintMaterialIcon. Entries are kept in alphabetical
// order by name.
inline constexpr char16_t accountBalanceWallet = 0xe850;
inline constexpr char16_t addBox = 0xe146;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t bookmarkBorder = 0xe867;
inline constexpr char16_t calendarMonth = 0xebcc;
inline constexpr char16_t calendarToday = 0xe935;
inline constexpr char16_t cameraAlt = 0xe3b0;
inline constexpr char16_t chat = 0xe0b7;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t cleaningServices = 0xf0ff;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t draw = 0xe746;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t favorite = 0xe87d;
inline constexpr char16_t favoriteBorder = 0xe87e;
inline constexpr char16_t flashOff = 0xe3e6;
inline constexpr char16_t flashOn = 0xe3e7;
inline constexpr char16_t flipCamera = 0xefeb;  // cameraswitch
inline constexpr char16_t folderOpen = 0xe2c8;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t imageSearch = 0xe43f;
inline constexpr char16_t inbox = 0xe156;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t inventory = 0xe179;
inline constexpr char16_t inventory2 = 0xe1a1;
inline constexpr char16_t locationOn = 0xe0c8;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t myLocation = 0xe55c;
inline constexpr char16_t noPhotography = 0xf1a8;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t personAdd = 0xe7fe;
inline constexpr char16_t qrCodeScanner = 0xf206;
// Related icons have no fixed distance between their codes: the checked button is one above the
// unchecked one (0xe837 and 0xe836), while favorite is one below favoriteBorder (0xe87d and
// 0xe87e). Choose between two states by name, not by adding to a code.
inline constexpr char16_t radioButtonChecked = 0xe837;
inline constexpr char16_t radioButtonUnchecked = 0xe836;
inline constexpr char16_t receipt = 0xe8b0;
// Short names such as refresh and close also name widget methods: inside IconLabel a plain refresh
// means its own refresh(). Keep the MaterialIcons:: qualifier where a code is used.
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t rocketLaunch = 0xeb9b;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t shoppingCart = 0xe8cc;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t undo = 0xe166;
inline constexpr char16_t warningAmber = 0xf083;
inline constexpr char16_t wifiOff = 0xe648;
}  // namespace zk::MaterialIcons
