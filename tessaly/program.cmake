# The tessaly program: the host's own code plus its libraries.
add_library(tessaly_host STATIC
  audio_command.cpp
  check_command.cpp
  command_line.cpp
  frame_buffer.cpp
  frame_command.cpp
  host_services.cpp
  host_session.cpp
  importer.cpp
  info_command.cpp
  leader_settings_file.cpp
  loaded_module.cpp
  module_leader_reference.cpp
  plugins_command.cpp
  png_file.cpp
  render_command.cpp
  sheet_command.cpp
)
tally_warnings(tessaly_host)
target_include_directories(tessaly_host PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tessaly_host PUBLIC tessaly_sdk kelcore pixhold tessaly_cache tessaly_registration tessaly_audio tessaly_media
                      PkgConfig::CAIRO
                      nlohmann_json::nlohmann_json dl)

add_executable(tessaly main.cpp)
tally_warnings(tessaly)
target_link_libraries(tessaly PRIVATE tessaly_host)
# The module is found beside the program's folder; build it with the program.
add_dependencies(tessaly Tallyreel)
