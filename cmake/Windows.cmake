# The Windows build's dependencies, under the target names the Linux build
# gets from its packages, and the test runs under Wine.
#
# Debian ships none of these libraries for mingw: cairo, pixman, libsndfile,
# libspng, oneTBB and FFmpeg's libraries are cross-built from Debian's source
# packages once per build folder (the script returns at once when they are
# there); zlib is Debian's mingw package; Boost, CLI11, nlohmann-json and
# xxHash are used as headers; GoogleTest is built from its Debian sources with
# the project.

set(TALLY_DEPS_PREFIX ${PROJECT_BINARY_DIR}/deps CACHE PATH "Where the cross-built libraries go")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-windows-deps.sh ${TALLY_DEPS_PREFIX}
                RESULT_VARIABLE deps_failed)
if(deps_failed)
  message(FATAL_ERROR "tools/build-windows-deps.sh failed")
endif()

# Each Windows binary carries a version resource (tally_windows_release).
enable_language(RC)

# Header-only libraries of the build machine, each seen through a folder of
# its own so that no other header of /usr/include is seen by the cross compiler.
set(header_shelf ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${header_shelf})
foreach(entry boost CLI nlohmann xxhash.h)
  if(NOT EXISTS ${header_shelf}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${header_shelf}/${entry} SYMBOLIC)
  endif()
endforeach()

add_library(tally_host_headers INTERFACE)
target_include_directories(tally_host_headers SYSTEM INTERFACE ${header_shelf})
add_library(Boost::headers ALIAS tally_host_headers)
add_library(nlohmann_json::nlohmann_json ALIAS tally_host_headers)
add_library(CLI11::CLI11 ALIAS tally_host_headers)

add_library(tally_xxhash INTERFACE)
target_link_libraries(tally_xxhash INTERFACE tally_host_headers)
target_compile_definitions(tally_xxhash INTERFACE XXH_INLINE_ALL)
add_library(PkgConfig::XXHASH ALIAS tally_xxhash)

add_library(tally_cairo INTERFACE)
target_include_directories(tally_cairo SYSTEM INTERFACE ${TALLY_DEPS_PREFIX}/include/cairo
                                                        ${TALLY_DEPS_PREFIX}/include/pixman-1)
target_compile_definitions(tally_cairo INTERFACE CAIRO_WIN32_STATIC_BUILD)
target_link_libraries(tally_cairo INTERFACE ${TALLY_DEPS_PREFIX}/lib/libcairo.a ${TALLY_DEPS_PREFIX}/lib/libpixman-1.a)
add_library(PkgConfig::CAIRO ALIAS tally_cairo)

add_library(tally_sndfile INTERFACE)
target_include_directories(tally_sndfile SYSTEM INTERFACE ${TALLY_DEPS_PREFIX}/include)
target_link_libraries(tally_sndfile INTERFACE ${TALLY_DEPS_PREFIX}/lib/libsndfile.a)
add_library(PkgConfig::SNDFILE ALIAS tally_sndfile)

find_library(TALLY_ZLIB NAMES libz.a REQUIRED)
add_library(tally_spng INTERFACE)
target_include_directories(tally_spng SYSTEM INTERFACE ${TALLY_DEPS_PREFIX}/include)
target_compile_definitions(tally_spng INTERFACE SPNG_STATIC)
target_link_libraries(tally_spng INTERFACE ${TALLY_DEPS_PREFIX}/lib/libspng.a ${TALLY_ZLIB})
add_library(PkgConfig::SPNG ALIAS tally_spng)

add_library(tally_tbb INTERFACE)
target_include_directories(tally_tbb SYSTEM INTERFACE ${TALLY_DEPS_PREFIX}/include)
target_link_libraries(tally_tbb INTERFACE ${TALLY_DEPS_PREFIX}/lib/libtbb12.a)
add_library(TBB::tbb ALIAS tally_tbb)

# FFmpeg's libraries in the order they call each other, then what they call
# of the system (their pkg-config files' Libs lines).
add_library(tally_libav INTERFACE)
target_include_directories(tally_libav SYSTEM INTERFACE ${TALLY_DEPS_PREFIX}/include)
foreach(library avformat avcodec swscale swresample avutil)
  target_link_libraries(tally_libav INTERFACE ${TALLY_DEPS_PREFIX}/lib/lib${library}.a)
endforeach()
target_link_libraries(tally_libav INTERFACE ole32 user32 bcrypt atomic)
add_library(PkgConfig::LIBAV ALIAS tally_libav)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# (googletest's own build already names its targets GTest::gtest and so on)

# The project's DLLs are named as the host's are (kelcore.dll, not libkelcore.dll)
# and sit beside the module, where Wine looks for them through
# WINEPATH; a host on Windows keeps them beside its program.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(TALLY_DLL_DIR ${PROJECT_BINARY_DIR})

# Tests run under Wine through tools/wine-run.sh: headless, quiet, in prefixes
# of this build folder that the build makes before any test runs.
find_program(TALLY_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TALLY_WINE NAMES wine64 wine REQUIRED)
set(TALLY_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${TALLY_WINE} ${TALLY_WINEPREFIX} ${TALLY_DLL_DIR})

add_custom_command(
  OUTPUT ${TALLY_WINEPREFIX}/.made
  COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefixes.sh ${TALLY_WINE} ${TALLY_WINEPREFIX}
  COMMAND ${CMAKE_COMMAND} -E touch ${TALLY_WINEPREFIX}/.made
  COMMENT "Making the Wine prefixes the tests run in"
  VERBATIM)
add_custom_target(tally_wine_prefix ALL DEPENDS ${TALLY_WINEPREFIX}/.made)

# Every binary the build links has its symbols and debug information moved
# out into FILE.debug beside it, which the binary names in its
# .gnu_debuglink: what is shipped is small, and a debugger still finds them.
foreach(lang C CXX)
  foreach(rule CREATE_SHARED_MODULE CREATE_SHARED_LIBRARY LINK_EXECUTABLE)
    list(APPEND CMAKE_${lang}_${rule}
         "${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
         "${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=<TARGET>.debug <TARGET>")
  endforeach()
endforeach()

# The project's version in three parts, as the version resources give it.
set(TALLY_PATCH_VERSION 0)
if(PROJECT_VERSION_PATCH)
  set(TALLY_PATCH_VERSION ${PROJECT_VERSION_PATCH})
endif()
set(TALLY_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${TALLY_PATCH_VERSION})

# tally_version_resource(target): the version resource of one of the
# project's Windows binaries, product Tallyreel at the project's version.
function(tally_version_resource target)
  set(patch ${TALLY_PATCH_VERSION})
  set(version ${TALLY_FILE_VERSION})
  get_target_property(type ${target} TYPE)
  set(file_type VFT_DLL)
  if(type STREQUAL "EXECUTABLE")
    set(file_type VFT_APP)
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/version_info.rc)
  target_compile_definitions(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:RC>:TALLY_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};TALLY_VERSION_MINOR=${PROJECT_VERSION_MINOR}>"
    "$<$<COMPILE_LANGUAGE:RC>:TALLY_VERSION_PATCH=${patch};TALLY_FILE_TYPE=${file_type}>"
    "$<$<COMPILE_LANGUAGE:RC>:TALLY_VERSION=${version};TALLY_FILE_NAME=$<TARGET_FILE_NAME:${target}>>")
endfunction()

# Every DLL the build makes, the module among them, and tessaly.exe get
# their version resource; called once every folder is added.
function(tally_version_resources)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" OR target STREQUAL "tessaly")
        tally_version_resource(${target})
      endif()
    endforeach()
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
endfunction()
