# One small function per target kind keeps every target uniform.

function(olvy_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

# olvy_core_library(name): a static library of core code (QtCore, QtNetwork, JsonCpp; never widgets).
function(olvy_core_library name)
  add_library(${name} STATIC)
  olvy_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Network PkgConfig::JSONCPP)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/core/pch.h)
endfunction()

# olvy_gui_library(name): a static library of widgets code.
function(olvy_gui_library name)
  add_library(${name} STATIC)
  olvy_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC olvy_core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/gui/pch.h)
endfunction()

# olvy_core_test(name sources...): GoogleTest executable against olvy_core, one CTest test per case.
function(olvy_core_test name)
  add_executable(${name} ${ARGN})
  olvy_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE olvy_core olvy_core_test_main GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/pch_core.h)
  target_compile_definitions(${name} PRIVATE OLVY_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             OLVY_RES_DIR="${PROJECT_SOURCE_DIR}/res")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS core)
endfunction()

# olvy_gui_test(name sources...): as above, against olvy_gui, on the offscreen platform.
function(olvy_gui_test name)
  add_executable(${name} ${ARGN})
  olvy_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE olvy_gui olvy_gui_test_main Qt6::Test GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/pch_gui.h)
  target_compile_definitions(${name} PRIVATE OLVY_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             OLVY_RES_DIR="${PROJECT_SOURCE_DIR}/res")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS gui ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# olvy_bench(name sources...): Google Benchmark executable.
function(olvy_bench name)
  add_executable(${name} ${ARGN})
  olvy_target_defaults(${name})
  target_link_libraries(${name} PRIVATE olvy_core benchmark::benchmark)
endfunction()
