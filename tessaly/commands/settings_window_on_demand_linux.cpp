// The host's main window on Linux: Qt's, from a library of its own that only
// this command loads, so that no other command loads a toolkit.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kelcore/library.h"
#include "platform/kellum/automation.h"
#include "tessaly/base/utf8_path.h"
#include "tessaly/commands/settings_window.h"
#include "tessaly/session/loaded_module.h"

namespace tessaly {
namespace {

// Qt ends the program when it cannot reach a display, so that is checked
// first; and on a window system without a screen nobody could answer the
// dialog, so there it is only grabbed.
Result<void> CanShowDialog(const CommandLine& line) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string name = platform != nullptr ? platform : "";
  if (name.empty() && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    return Failure{"no display to show the dialog on (set DISPLAY, or QT_QPA_PLATFORM=offscreen with --screenshot)"};
  const bool unattended = line.screenshot || kellum::automation::DialogScriptInForce();
  if ((name.rfind("offscreen", 0) == 0 || name.rfind("minimal", 0) == 0) && !unattended)
    return Failure{"QT_QPA_PLATFORM=" + name + " has no screen for a person to answer the dialog on; add --screenshot FILE.png"};
  return {};
}

}  // namespace

Result<std::unique_ptr<SettingsWindow>> OpenSettingsWindow(const CommandLine& line) {
  if (const Result<void> shown = CanShowDialog(line); !shown) return shown.failure();
  // Beside the module, where it is built and installed, or beside the one
  // the command line names; kept to the end of the process, as Qt must be.
  constexpr const char* kFile = "libtessaly_settings_window.so";
  std::string path = BesideModulePath(kFile);
  std::error_code error;
  if (line.module && !std::filesystem::exists(PathFromUtf8(path), error))
    path = Utf8FromPath(PathFromUtf8(*line.module).parent_path() / kFile);
  std::string why;
  kelcore::module::LibraryHandle library = kelcore::module::OpenLibrary(path, &why);
  if (library == nullptr) return Failure{"cannot load the window system: " + why};
  using Open = SettingsWindow* (*)();
  const auto open = reinterpret_cast<Open>(kelcore::module::LibrarySymbol(library, "tessaly_settings_window"));
  if (open == nullptr) return Failure{path + " has no main window"};
  return std::unique_ptr<SettingsWindow>(open());
}

}  // namespace tessaly
