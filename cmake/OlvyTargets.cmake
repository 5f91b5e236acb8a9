# One small function per target kind keeps every target uniform.

get_target_property(OLVY_QT_MOC Qt6::moc LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.in ${PROJECT_BINARY_DIR}/olvy-moc @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

function(olvy_target_defaults target)
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/olvy-moc)
  # Page rows and layouts are aggregates that name only the members differing from their defaults
  # (the rest keep their default member initializers): -Wmissing-field-initializers would warn
  # about every member left out, over a thousand times in a whole build, burying what the build
  # prints last.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without it clang stamps the precompiled header with its build time, and ccache then misses
    # every file built against it in a new build tree.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# olvy_program_code(target): the core and widgets libraries, where the tests spend their time.
# At -O0 the sanitizers' data of the widgets code doubles the GUI test program's data (36 MB),
# which every one of its starts registers and every leak check at exit scans. The sanitizer tree
# compiles the rest (tests, tools, benchmarks) at -O0, which cuts their compile time by a fifth to
# a half.
function(olvy_program_code target)
  if(OLVY_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# olvy_core_library(name): a static library of core code (QtCore, QtNetwork, JsonCpp; never widgets).
function(olvy_core_library name)
  add_library(${name} STATIC)
  olvy_target_defaults(${name})
  olvy_program_code(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Network PkgConfig::JSONCPP PkgConfig::ICU)
  target_precompile_headers(${name} PRIVATE [["core/pch.h"]])
endfunction()

# olvy_gui_library(name): a static library of widgets code.
function(olvy_gui_library name)
  add_library(${name} STATIC)
  olvy_target_defaults(${name})
  olvy_program_code(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC olvy_core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_precompile_headers(${name} PRIVATE [["gui/pch.h"]])
endfunction()

# Time-out of every test, in seconds: the one place it is set (ctest --timeout does not override a
# test's own property). Tests are meant to take well under 20 s under the sanitizers on 2 cores.
set(OLVY_TEST_TIMEOUT 120 CACHE STRING "Time-out of each test in seconds")

# No compile command of a test may hold a path of the clone: a clone in another folder then reuses
# the compiler cache. The tests find their files at run time (tests/testpaths.h), and Qt Test is
# used without the source and build folders it would otherwise define for QFINDTESTDATA.
function(olvy_test_common)
  if(TARGET olvy_test_paths)
    return()
  endif()
  add_library(olvy_test_paths STATIC ${PROJECT_SOURCE_DIR}/tests/testpaths.cpp)
  olvy_target_defaults(olvy_test_paths)
  target_link_libraries(olvy_test_paths PUBLIC Qt6::Core)
  if(TARGET Qt6::Test)
    add_library(olvy_qttest INTERFACE)
    target_include_directories(olvy_qttest SYSTEM INTERFACE
                               $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(olvy_qttest INTERFACE QT_TESTLIB_LIB)
    target_link_libraries(olvy_qttest INTERFACE $<LINK_ONLY:Qt6::Test>)
  endif()
endfunction()

# olvy_test_automoc(target sources...): moc for a test target only where a source, or the header
# beside it, declares a class of its own. Every target with moc pays an autogen step in each new
# build tree, about a second even when it finds nothing, and most test targets have none.
function(olvy_test_automoc target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    get_filename_component(header "${path}" NAME_WLE)
    get_filename_component(folder "${path}" DIRECTORY)
    foreach(file IN ITEMS "${path}" "${folder}/${header}.h")
      if(EXISTS "${file}")
        file(STRINGS "${file}" declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declared)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# olvy_test_support(name kind sources...): the sources every test program of a kind (core or gui)
# links, compiled once, and the kind's precompiled header that its test programs reuse.
function(olvy_test_support name kind)
  olvy_test_common()
  add_library(${name} STATIC ${ARGN})
  olvy_target_defaults(${name})
  olvy_test_automoc(${name} ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  if(kind STREQUAL "gui")
    target_link_libraries(${name} PUBLIC olvy_gui olvy_qttest GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PUBLIC olvy_core GTest::gtest GTest::gmock)
  endif()
  target_link_libraries(${name} PUBLIC olvy_test_paths)
  target_precompile_headers(${name} PRIVATE "\"pch_${kind}.h\"")
endfunction()

# Each program start costs processor time under the sanitizers (about 0.4 s for the GUI program,
# 0.2 s for a core one: the dynamic loader, the sanitizer runtime, its leak scan at exit): eight
# cases a start pay it half as often.
set(OLVY_TEST_GROUP 8 CACHE STRING "Most test cases that one CTest test runs")
# Suites whose cases run alone: each takes several seconds under the sanitizers on 2 cores (a
# station run against its servers takes up to five, a datfile read and write against the simulated
# radio twelve, the termination watchdog's bound ten, a run command's start of its display and
# program up to twenty, as the program's own start and end do, the 8-bit text rule's measure over
# public name lists up to fifteen).
set(OLVY_TEST_ALONE "LangCoverage|BadDataFiles|ImageHashes|MesRun|DatfileRadio|TerminationWatchdog|RunCommand|ProgramEnd|EightBitText")

# olvy_test_groups(target properties...): declares the program's cases as CTest tests when ctest
# runs (cmake/OlvyTestGroups.cmake), with the given test properties.
function(olvy_test_groups target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(OLVY_TEST_EXE [==[$<TARGET_FILE:${target}>]==])
set(OLVY_TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(OLVY_TEST_GROUP ${OLVY_TEST_GROUP})
set(OLVY_TEST_ALONE [==[${OLVY_TEST_ALONE}]==])
set(OLVY_TEST_PROPERTIES [==[${ARGN}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/OlvyTestGroups.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# olvy_test(name kind sources...): one part of its folder's test program, compiled with the kind's
# support library and precompiled header. A folder's parts link into one GoogleTest program,
# tests_<folder> (tests_gui, tests_core_model), made when the folder's list file has been read:
# every link of a test program reads the whole program library, so one link a folder instead of
# one a part saves most of the link time of a build. Part names stay targets, for their own
# include folders and libraries.
function(olvy_test name kind)
  add_library(${name} OBJECT ${ARGN})
  olvy_target_defaults(${name})
  olvy_test_automoc(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE olvy_${kind}_test_support)
  target_precompile_headers(${name} REUSE_FROM olvy_${kind}_test_support)
  get_directory_property(folder_kind OLVY_TEST_KIND)
  if(NOT folder_kind)
    set_directory_properties(PROPERTIES OLVY_TEST_KIND ${kind})
    cmake_language(DEFER CALL olvy_test_program)
  elseif(NOT folder_kind STREQUAL kind)
    message(FATAL_ERROR "${name}: a folder's tests are all core or all gui tests")
  endif()
  set_property(DIRECTORY APPEND PROPERTY OLVY_TEST_PARTS ${name})
endfunction()

# olvy_test_program(): the current folder's test program from its parts; its cases run a few to a
# process.
function(olvy_test_program)
  get_directory_property(kind OLVY_TEST_KIND)
  get_directory_property(parts OLVY_TEST_PARTS)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${folder}")
  add_executable(${name})
  olvy_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${parts} olvy_${kind}_test_support)
  # A position-independent test program applies over a million relocations at every start (the
  # sanitizers' instrumented globals), a third of a second each time; at a fixed address it has
  # none to apply. The program users run stays position-independent.
  target_link_options(${name} PRIVATE -no-pie)
  # A skipped case shows in the summary as skipped, so a guard that did not run is seen
  # (tests/testexit.h).
  set(skipped 77)
  set(properties TIMEOUT ${OLVY_TEST_TIMEOUT} LABELS ${kind} SKIP_RETURN_CODE ${skipped}
                 ENVIRONMENT_MODIFICATION OLVY_TEST_SKIP_STATUS=set:${skipped})
  if(kind STREQUAL "gui")
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  olvy_test_groups(${name} ${properties})
endfunction()

# olvy_core_test(name sources...): a test of the core library.
function(olvy_core_test name)
  olvy_test(${name} core ${ARGN})
endfunction()

# olvy_gui_test(name sources...): a test of the widgets library, on the offscreen platform.
function(olvy_gui_test name)
  olvy_test(${name} gui ${ARGN})
endfunction()

# olvy_bench(name sources...): Google Benchmark executable.
function(olvy_bench name)
  add_executable(${name} ${ARGN})
  olvy_target_defaults(${name})
  target_link_libraries(${name} PRIVATE olvy_core benchmark::benchmark)
  # The sanitizer tree only builds them: at a fixed address the link writes no relocations.
  if(OLVY_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
endfunction()
