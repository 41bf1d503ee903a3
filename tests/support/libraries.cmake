# The tests' support libraries, included by tests/ and, when the tests are not built, by bench/
# (the whole program's benches sign in through the tests' program instance, the server's start
# their own cluster and server with the tests' harness).
set(ZK_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
find_package(GTest REQUIRED)
# libqrencode checks the program's own QR encoder, and draws the codes the scanner's tests read.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

add_library(zk_test_support STATIC
  ${ZK_TESTS_DIR}/support/test_main.cpp ${ZK_TESTS_DIR}/support/test_support.h ${ZK_TESTS_DIR}/support/test_support.cpp
  ${ZK_TESTS_DIR}/support/postgres_cluster.h ${ZK_TESTS_DIR}/support/postgres_cluster.cpp)
# Tests read the QR codes the program draws with the decoder the scanner module uses, and talk to
# the program's servers and the shared server themselves, as a browser would. They reach into
# every layer: they see every library's include root.
target_link_libraries(zk_test_support PUBLIC zk_platform_ui zk_layer_roots Qt6::Test GTest::gtest ZXing::ZXing
  PkgConfig::QRENCODE Qt6::Network Qt6::WebSockets)
target_include_directories(zk_test_support PUBLIC ${ZK_TESTS_DIR})
target_precompile_headers(zk_test_support PUBLIC ${ZK_TESTS_DIR}/support/test_pch.h)
# The support files are few and small: compiled one by one. Test files of one
# folder are batched, so their helpers in anonymous namespaces need distinct
# names across the folder.
# None of the support libraries declares a Q_OBJECT: no moc run and no empty moc file to compile.
set_target_properties(zk_test_support PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)

# An in-process zorvikavro-server and stores that talk to it.
add_library(zk_server_test_support STATIC ${ZK_TESTS_DIR}/support/test_server.cpp ${ZK_TESTS_DIR}/support/test_server.h)
target_link_libraries(zk_server_test_support PUBLIC zk_test_support zk_server OpenSSL::Crypto)
# The support libraries read the test programs' precompiled header rather than each building a copy.
target_precompile_headers(zk_server_test_support REUSE_FROM zk_test_support)
set_target_properties(zk_server_test_support PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)

# Copies of the program over one backend folder, for tests across businesses.
add_library(zk_program_instance STATIC ${ZK_TESTS_DIR}/support/program_instance.cpp ${ZK_TESTS_DIR}/support/program_instance.h)
target_link_libraries(zk_program_instance PUBLIC zk_test_support zk_app)
target_precompile_headers(zk_program_instance REUSE_FROM zk_test_support)
set_target_properties(zk_program_instance PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)

