# Where an installed tessaly finds the module and the host's libraries.
set(TESSALY_MODULE_DIR lib/tallyreel)

# The host's session with a module: loading it, its suites and records, the
# clip's settings; what every command and tool that drives the module needs.
add_library(tessaly_session STATIC
  cli/units.cpp
  clip_length.cpp
  frame_buffer.cpp
  memory_probe.cpp
  freed_memory.cpp
  host_services.cpp
  host_session.cpp
  importer.cpp
  leader_settings_file.cpp
  loaded_module.cpp
  printable_text.cpp
  small_file.cpp
)
tally_warnings(tessaly_session)
target_include_directories(tessaly_session PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessaly_session PUBLIC tessaly_sdk kelcore pixhold tessaly_cache tessaly_registration
                      nlohmann_json::nlohmann_json)
target_link_libraries(tessaly_session PRIVATE kellum)
target_compile_definitions(tessaly_session PRIVATE TESSALY_MODULE_DIR="${TESSALY_MODULE_DIR}")
# A FIFO is opened without waiting where paths can name one.
if(WIN32)
  target_sources(tessaly_session PRIVATE regular_file_start_portable.cpp)
else()
  target_sources(tessaly_session PRIVATE regular_file_start_posix.cpp)
endif()

# The tessaly program: the host's own code plus its libraries. Every build
# has the commands that need PNG, WAV and the render pipeline; video files,
# the sync check, the contact sheet's labels and the dialog in a window need
# FFmpeg, fonts and Qt, which the Windows build does not have: there the
# command table lists the other commands only, and render writes folders.
# (cmake/Windows.cmake gives the Windows build the same targets.)
if(NOT WIN32)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
  find_package(CLI11 CONFIG REQUIRED)
  find_package(TBB REQUIRED)
endif()

add_library(tessaly_host STATIC
  audio_command.cpp
  cli/command_line.cpp
  frame_command.cpp
  info_command.cpp
  pipeline/interrupt.cpp
  pipeline/png_sequence_sink.cpp
  pipeline/progress.cpp
  pipeline/render_pipeline.cpp
  plugins_command.cpp
  png_file.cpp
  render_command.cpp
)
tally_warnings(tessaly_host)
target_include_directories(tessaly_host PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(tessaly_host PRIVATE TESSALY_VERSION="${PROJECT_VERSION}")
target_link_libraries(tessaly_host PUBLIC tessaly_session tessaly_audio tessaly_output PkgConfig::SPNG CLI11::CLI11
                      TBB::tbb nlohmann_json::nlohmann_json)
if(WIN32)
  target_sources(tessaly_host PRIVATE command_table_portable.cpp pipeline/interrupt_portable.cpp
                 render_video_file_absent.cpp settings_command.cpp settings_window_win32.cpp)
  target_link_libraries(tessaly_host PUBLIC kellum user32 gdi32)
else()
  target_sources(tessaly_host PRIVATE
    bench/bench_report.cpp
    bench/clip_bench.cpp
    bench/peak_memory.cpp
    bench_command.cpp
    check_command.cpp
    check_file.cpp
    command_table.cpp
    media/container_formats.cpp
    media/picture_converter.cpp
    media/video_file.cpp
    module_leader_reference.cpp
    pipeline/interrupt_posix.cpp
    pipeline/video_sink.cpp
    render_video_file.cpp
    settings_command.cpp
    settings_window_qt.cpp
    sheet_command.cpp
  )
  # FFmpeg's libraries come with tessaly_media.
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  target_link_libraries(tessaly_host PUBLIC kellum tessaly_media Qt6::Widgets PkgConfig::CAIRO PkgConfig::XXHASH)
endif()

add_executable(tessaly main.cpp)
tally_warnings(tessaly)
target_link_libraries(tessaly PRIVATE tessaly_host)
# The module is found beside the program's folder; build it with the program.
add_dependencies(tessaly Tallyreel)

# On Windows tessaly runs from the build folder, where wine-run.sh (or PATH)
# finds the host's DLLs beside the module.
if(WIN32)
  return()
endif()

# cmake --install: tessaly on the prefix's PATH, the module and the host's
# libraries in one folder where tessaly looks for the module by default.
set_target_properties(tessaly PROPERTIES INSTALL_RPATH "$ORIGIN/../${TESSALY_MODULE_DIR}")
# The module, and the host's libraries that tessaly and the module load.
set(tessaly_installed Tallyreel)
foreach(library kelcore pixhold penwork kellum kelui kelworkspace toolbench_picker)
  if(TARGET ${library})
    list(APPEND tessaly_installed ${library})
  endif()
endforeach()
set_target_properties(${tessaly_installed} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS tessaly RUNTIME DESTINATION bin)
install(TARGETS ${tessaly_installed} LIBRARY DESTINATION ${TESSALY_MODULE_DIR})
