// tessaly settings: the module's setup dialog in a real window, over a small
// main window of the host's, as a person edits a clip's settings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kellum/automation.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/leader_settings_file.h"
#include "tessaly/settings_window.h"

namespace tessaly {
namespace {

// Written beside the file, then renamed over it, so that a failed write never
// leaves half a settings file.
bool SaveSettingsFile(const SettingsBytes& settings, const std::string& path, std::string* why) {
  const std::string temporary = path + ".saving";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << SettingsFileText(settings);
    out.close();
    if (!out) {
      *why = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    *why = "cannot replace " + path;
    return false;
  }
  return true;
}

}  // namespace

int RunSettings(const CommandLine& line) {
  // The defaults come from the module before there is a window system, so
  // that asking for them shows no dialog; then the file, if there is one yet,
  // and the options on the command line.
  CommandLine defaultsOnly = line;
  defaultsOnly.settingsFile.reset();
  defaultsOnly.settingsEdits.clear();
  SettingsBytes settings{};
  std::unique_ptr<HostSession> session = OpenCommandSession(defaultsOnly, settings);
  if (!session) return kExitFailed;
  std::string why;
  bool ready = !line.settingsFile || !std::filesystem::exists(*line.settingsFile) ||
               ApplySettingsFile(settings, *line.settingsFile, &why);
  for (const SettingsEdit& edit : line.settingsEdits) ready = ready && ApplySetting(settings, edit.key, edit.value, &why);
  if (!ready) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }

  const std::unique_ptr<SettingsWindow> mainWindow = OpenSettingsWindow(line, &why);
  if (!mainWindow) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }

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
  const bool accepted = session->importer().EditSettings(settings);
  grab.reset();
  if (line.screenshot) {
    if (!grabbed) {
      std::fprintf(stderr, "tessaly: cannot save the screenshot %s\n", line.screenshot->c_str());
      return kExitFailed;
    }
    std::printf("saved the dialog's picture to %s\n", line.screenshot->c_str());
    return kExitOk;
  }
  if (!accepted) {
    std::printf("cancelled%s\n", line.settingsFile ? (": " + *line.settingsFile + " is left as it was").c_str() : "");
    return kExitOk;
  }
  if (!line.settingsFile) {
    std::fputs(SettingsFileText(settings).c_str(), stdout);
    return kExitOk;
  }
  if (!SaveSettingsFile(settings, *line.settingsFile, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("saved the settings to %s\n", line.settingsFile->c_str());
  return kExitOk;
}

}  // namespace tessaly
