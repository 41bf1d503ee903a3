# The parts few shops use, each a module the program loads when its screen first opens
# (src/platform/modules/module_loader.h), so that a start neither maps their Qt libraries nor
# pays for them: the camera and QR scanner, Bluetooth printers, positioning, the system's print
# dialog, the report charts, the PDF viewer, and the network (the shared server, the sign-in's
# loopback servers, images from links), which a shop on the embedded backend may never use.
#
# Each module's code compiles once, position independent, into zk_module_<name>_code; the module
# file (<name>.so in modules/ beside the program) is made of those objects and links the Qt
# libraries it alone uses. The rest of the program it calls is the program's own, which the
# program exports to its modules (below). Test programs and benches link the code objects directly
# (ZK_MODULE_CODE, ZK_PLATFORM_MODULE_CODE) and so never load a file.
set(ZK_MODULE_OUTPUT_DIR "${CMAKE_BINARY_DIR}/modules")
set(ZK_MODULES)
set(ZK_MODULE_CODE)
set(ZK_PLATFORM_MODULE_CODE)

# zk_add_module(NAME USES <the libraries whose headers it includes> LIBS <the libraries it alone links>
#               SOURCES ...)
function(zk_add_module name)
  cmake_parse_arguments(ARG "" "" "USES;LIBS;SOURCES" ${ARGN})
  set(code zk_module_${name}_code)
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
  add_library(${code} OBJECT ${ARG_SOURCES})
  # Its own folder is its include root; it sees the roots of the layers it uses, as any library does.
  zk_layer_root(${code} modules/${name})
  target_link_libraries(${code} PUBLIC ${ARG_USES} ${ARG_LIBS})
  # A precompiled header of its own per module would cost more than the few files it serves.
  set_target_properties(${code} PROPERTIES POSITION_INDEPENDENT_CODE ON DISABLE_PRECOMPILE_HEADERS ON)
  zk_unity_by_folder(${code})

  add_library(zk_module_${name} MODULE $<TARGET_OBJECTS:${code}>)
  target_link_libraries(zk_module_${name} PRIVATE ${ARG_LIBS})
  set_target_properties(zk_module_${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY "${ZK_MODULE_OUTPUT_DIR}"
    # Made of the code's objects alone, whose moc ran there: no empty moc file to compile.
    AUTOMOC OFF)
  # Building the program builds the modules it loads.
  add_dependencies(zorvikavro zk_module_${name})
  set(ZK_MODULES ${ZK_MODULES} zk_module_${name} PARENT_SCOPE)
  set(ZK_MODULE_CODE ${ZK_MODULE_CODE} ${code} PARENT_SCOPE)
endfunction()

zk_add_module(pdf_view USES zk_pdf_view LIBS Qt6::PdfWidgets
  SOURCES src/modules/pdf_view/pdf_view_module.cpp)
zk_add_module(bluetooth USES zk_platform_ui LIBS Qt6::Bluetooth
  SOURCES src/modules/bluetooth/bluez_bluetooth_printer_handler.cpp src/modules/bluetooth/bluez_bluetooth_printer_handler.h)
zk_add_module(positioning USES zk_platform LIBS Qt6::Positioning
  SOURCES src/modules/positioning/positioning_module.cpp)
zk_add_module(print USES zk_platform_ui LIBS Qt6::PrintSupport
  SOURCES src/modules/print/print_module.cpp)
zk_add_module(network USES zk_platform LIBS Qt6::Network Qt6::WebSockets
  SOURCES src/modules/network/network_module.cpp
          src/modules/network/server_connections_pool.cpp src/modules/network/server_connections_pool.h
          src/modules/network/pinned_certificate.h)
set(ZK_PLATFORM_MODULE_CODE ${ZK_MODULE_CODE})
zk_add_module(charts USES zk_app LIBS Qt6::Charts
  SOURCES src/modules/charts/report_chart_widgets.cpp src/modules/charts/report_chart_widgets.h)
zk_add_module(camera USES zk_app LIBS Qt6::Multimedia Qt6::MultimediaWidgets ZXing::ZXing
  SOURCES src/modules/camera/camera_module_impl.cpp
          src/modules/camera/upi_qr_scanner_dialog.cpp src/modules/camera/upi_qr_scanner_dialog.h
          src/modules/camera/windows_camera_capture_screen.cpp src/modules/camera/windows_camera_capture_screen.h)

# The modules resolve the program's own functions against the program, which exports just those:
# the symbols of the namespace zk the modules' objects name, the ones they call and the inline
# functions and variables they would otherwise hold a second copy of. Exporting all of the
# program's symbols would put some 160,000 names in front of every symbol the dynamic linker looks up.
set(ZK_MODULE_EXPORTS "${ZK_MODULE_OUTPUT_DIR}/program_exports.list")
set(objects)
foreach(code IN LISTS ZK_MODULE_CODE)
  list(APPEND objects $<TARGET_OBJECTS:${code}>)
endforeach()
add_custom_command(OUTPUT "${ZK_MODULE_EXPORTS}"
  COMMAND bash "${CMAKE_SOURCE_DIR}/cmake/module_exports.sh" "${ZK_MODULE_EXPORTS}" ${objects}
  DEPENDS ${objects} "${CMAKE_SOURCE_DIR}/cmake/module_exports.sh"
  COMMAND_EXPAND_LISTS VERBATIM)
add_custom_target(zk_module_exports DEPENDS "${ZK_MODULE_EXPORTS}")
add_dependencies(zorvikavro zk_module_exports)
target_link_options(zorvikavro PRIVATE "LINKER:--dynamic-list=${ZK_MODULE_EXPORTS}")
set_property(TARGET zorvikavro APPEND PROPERTY LINK_DEPENDS "${ZK_MODULE_EXPORTS}")
