// tessaly settings: the module's setup dialog in a real window, over a small
// main window of the host's, as a person edits a clip's settings.
#include <cstdio>
#include <filesystem>
#include <span>
#include <memory>
#include <string>

#include "platform/kellum/automation.h"
#include "tessaly/base/printable_text.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/commands/settings_window.h"
#include "tessaly/output/partial_file.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {
namespace {

// Through a partial file, as every output is: a failed write never leaves
// half a settings file, and nothing planted beside it is written through.
Result<void> SaveSettingsFile(const SettingsBytes& settings, const std::string& path) {
  const std::string text = SettingsFileText(settings);
  return WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// OK saves into the file's folder; a folder that is not there is found
// before the person makes any choice, not after, when the choices would be lost.
Result<void> CanSaveThere(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return {};
  return Failure{"cannot save the settings to " + PrintablePath(path) + ": there is no folder " + PrintablePath(folder.string())};
}

}  // namespace

int RunSettings(const CommandLine& line) {
  if (line.settingsFile) {
    if (const Result<void> savable = CanSaveThere(*line.settingsFile); !savable) return Complain(kExitFailed, savable.why());
  }
  // The defaults come from the module before there is a window system, so
  // that asking for them shows no dialog; then the file, if there is one yet
  // (OK makes it), and the options on the command line.
  CommandLine sessionLine = line;
  if (line.settingsFile && !std::filesystem::exists(*line.settingsFile)) sessionLine.settingsFile.reset();
  std::optional<CommandSession> session = OpenCommandSession(sessionLine);
  if (!session) return kExitFailed;
  SettingsBytes& settings = session->settings;

  const Result<std::unique_ptr<SettingsWindow>> mainWindow = OpenSettingsWindow(line);
  if (!mainWindow) return Complain(kExitFailed, mainWindow.why());

  // A screenshot is taken by the toolkit's seam, which then cancels.
  std::unique_ptr<kellum::automation::ScopedDialogScript> grab;
  bool grabbed = false;
  if (line.screenshot) {
    grab = std::make_unique<kellum::automation::ScopedDialogScript>(
        [&](kellum::automation::DialogDriver& dialog) {
          grabbed = dialog.SaveScreenshot(*line.screenshot);
          dialog.Click("cancelButton");
        });
  }
  const bool accepted = session->host->importer().EditSettings(settings);
  grab.reset();
  if (line.screenshot) {
    if (!grabbed) return Complain(kExitFailed, "cannot save the screenshot " + PrintablePath(*line.screenshot));
    std::printf("saved the dialog's picture to %s\n", PrintablePath(*line.screenshot).c_str());
    return kExitOk;
  }
  // As dialog programs answer: 0 for OK, 1 for Cancel, so that a script
  // can tell the two apart.
  if (!accepted) {
    std::printf("cancelled%s\n", line.settingsFile ? (": " + PrintablePath(*line.settingsFile) + " is left as it was").c_str() : "");
    return kExitCancelled;
  }
  if (!line.settingsFile) {
    std::fputs(SettingsFileText(settings).c_str(), stdout);
    return kExitOk;
  }
  if (const Result<void> saved = SaveSettingsFile(settings, *line.settingsFile); !saved)
    return Complain(kExitFailed, saved.why());
  std::printf("saved the settings to %s\n", PrintablePath(*line.settingsFile).c_str());
  return kExitOk;
}

}  // namespace tessaly
