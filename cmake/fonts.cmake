# The fonts are taken from Debian's font packages at build time and compiled
# into the program, so the rupee sign and Hindi render the same everywhere.
set(ZK_FONT_FILES
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf
  /usr/share/fonts/opentype/dancingscript/DancingScript-Regular.otf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
  /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf)

# The emoji face of the PDFs is as large as all the others together and only a PDF with an emoji
# draws from it: it is stored compressed (1.4 MB of its 3.1) and unpacked when the first PDF of a
# run registers it, never at start-up.
set(ZK_COMPRESSED_FONTS "Symbola_hint.ttf")

# The icons' face is bundled under a family name of its own (cmake/tools/rename_font.cpp): asked
# for as "Material Icons", the font database drew the system's copy where one is installed, often
# a WOFF2 that the renderer unpacks into the heap, while the bundled bytes went unused.
set(ZK_ICON_FONT "MaterialIcons-Regular.ttf")
set(ZK_ICON_FONT_FAMILY "ZorviKavroIcon")

set(ZK_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
file(MAKE_DIRECTORY "${ZK_FONT_DIR}")
add_executable(zk_rename_font cmake/tools/rename_font.cpp)
set_target_properties(zk_rename_font PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
set(_qrc "<RCC>\n  <qresource prefix=\"/fonts\">\n")
foreach(f IN LISTS ZK_FONT_FILES)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "Font ${f} is missing: run scripts/install-deps.sh")
  endif()
  get_filename_component(name "${f}" NAME)
  if(name STREQUAL ZK_ICON_FONT)
    add_custom_command(OUTPUT "${ZK_FONT_DIR}/${name}"
      COMMAND zk_rename_font "${f}" "${ZK_FONT_DIR}/${name}" "Material Icons" "${ZK_ICON_FONT_FAMILY}"
      DEPENDS zk_rename_font "${f}" VERBATIM)
  else()
    configure_file("${f}" "${ZK_FONT_DIR}/${name}" COPYONLY)
  endif()
  if(name IN_LIST ZK_COMPRESSED_FONTS)
    string(APPEND _qrc "    <file compression-algorithm=\"zstd\" compress=\"19\" threshold=\"0\">${name}</file>\n")
  else()
    string(APPEND _qrc "    <file>${name}</file>\n")
  endif()
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(WRITE "${ZK_FONT_DIR}/fonts.qrc.in" "${_qrc}")
configure_file("${ZK_FONT_DIR}/fonts.qrc.in" "${ZK_FONT_DIR}/fonts.qrc" COPYONLY)
# The big-resources form writes the fonts straight into an object file: compiling them as a
# C++ array of 3 MB took the compiler half a minute.
qt_add_big_resources(ZK_FONT_QRC "${ZK_FONT_DIR}/fonts.qrc")
set_target_properties(rcc_object_fonts PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
