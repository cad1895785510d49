# Shared build helpers.

# Linux links with mold (tools/packages.txt): the sanitizer build's 85
# executables and libraries link in 4 s instead of 14 s on two cores. GNU ld
# remains where mold is missing, and for the Windows build, which mold cannot
# write.
if(NOT WIN32)
  find_program(TALLY_MOLD NAMES mold)
  if(TALLY_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

function(tally_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(TALLY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tally_include_scope(target folder)
# The target's include root: a folder of the build tree that holds only a
# link to the source folder, added to the target's usage requirements. An
# include of "folder/file.h" is then found by the target and by what links
# it, and fails to build anywhere else, so the link dependencies are the only
# arrows between folders. Targets that name the same folder share its root.
function(tally_include_scope target folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include_scopes/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# tally_module_library(name folder SOURCES a.cpp ... [PUBLIC lib ...] [PRIVATE lib ...])
# One folder of the module as its own static library, with its own include
# scope; PUBLIC names the layers its headers include, PRIVATE those only its
# sources do.
function(tally_module_library name folder)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  tally_warnings(${name})
  tally_include_scope(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# The sanitizer, ThreadSanitizer and Windows presets build each target's
# sources as one translation unit (CMAKE_UNITY_BUILD): a quarter less
# compiling, since each header is read once per target. The default build
# compiles every source alone, and so holds each to its own includes and
# names. In one unit every source reads to GCC as a header, so a class of a
# source with a member of its anonymous namespace draws a warning meant for
# headers: it is off there, and still on in the default build. These
# targets' sources give the same name to different things in anonymous
# namespaces, which one unit cannot hold: they are compiled source by source
# in every build.
set(TALLY_SOURCES_ALONE tessaly_cache tessaly_check tessaly_media tessaly_output render_test)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
function(tally_compile_alone)
  foreach(target IN LISTS TALLY_SOURCES_ALONE)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
endfunction()

# Adds each folder in turn. Every one is part of the whole: a folder that is
# missing stops the configuration rather than leaving a module without it.
function(tally_add_folders)
  foreach(dir IN LISTS ARGN)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tally_add_test(name SOURCES a.cpp ... LIBS lib ... [PREFIX p.] [PROPERTIES prop value ...])
# PREFIX tells apart the cases of an executable built twice from one source;
# PROPERTIES are CTest properties of every test the executable holds.
function(tally_add_test name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tally_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET tally_window_parts)
    add_dependencies(${name} tally_window_parts)
  endif()
  include(GoogleTest)
  # A listing can take its time: under Wine, or on an X server started for it
  # on a busy machine (5 s, the default, once ran out so).
  if(T_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                         TEST_PREFIX "${T_PREFIX}" PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                         TEST_PREFIX "${T_PREFIX}")
  endif()
endfunction()

# The CTest properties of a test that shows a dialog: Qt's offscreen window
# system, or under Wine an X display (tools/wine-run.sh keeps it for such a
# test alone), and a time limit, so that a dialog left open fails instead of
# hanging.
if(WIN32)
  set(TALLY_DIALOG_TEST_PROPERTIES ENVIRONMENT TALLY_WINE_DISPLAY=1 TIMEOUT 120)
else()
  set(TALLY_DIALOG_TEST_PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endif()

# tally_window_backend(target QT a_linux.cpp ... [LINUX a_on_demand_linux.cpp ...] [QT_LIBS lib ...]
#                      WIN32 a_windows.cpp ... [WIN32_LIBS lib ...])
# The toolkit libraries draw their windows with Qt 6 Widgets on Linux and
# with the system's own windows in the Windows build, where they go beside
# the module as DLLs. As every file that one build alone compiles, each
# form's files are named for their build: _linux or _windows. On Linux the
# Qt code is a library of its own beside the target, <target>_qt, which the
# target's LINUX sources load only once the process has Qt Widgets
# (kelcore::module::WindowSystemPart): a command that draws no window loads
# no toolkit. Either form keeps a process without a display or desktop to
# the answers it gave with no window system at all. Everything that loads
# the module, or shows a dialog, depends on tally_window_parts so that the
# parts are built beside the libraries.
function(tally_window_backend target)
  cmake_parse_arguments(B "" "" "QT;LINUX;QT_LIBS;WIN32;WIN32_LIBS" ${ARGN})
  if(WIN32)
    target_sources(${target} PRIVATE ${B_WIN32})
    target_link_libraries(${target} PRIVATE ${B_WIN32_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TALLY_DLL_DIR})
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  target_sources(${target} PRIVATE ${B_LINUX})
  add_library(${target}_qt SHARED ${B_QT})
  tally_warnings(${target}_qt)
  target_link_libraries(${target}_qt PRIVATE ${target} ${B_QT_LIBS} Qt6::Widgets)
  if(NOT TARGET tally_window_parts)
    add_custom_target(tally_window_parts)
  endif()
  add_dependencies(tally_window_parts ${target}_qt)
  set_property(GLOBAL APPEND PROPERTY TALLY_WINDOW_PARTS ${target}_qt)
endfunction()
