// tessaly settings: the module's setup dialog in a real window, over a small
// main window of the host's, as a person edits a clip's settings.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kellum/automation.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/leader_settings_file.h"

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

// Qt ends the program when it cannot reach a display, so that is checked
// first; and on a window system without a screen nobody could answer the
// dialog, so there it is only grabbed.
bool CanShowDialog(const CommandLine& line, std::string* why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string name = platform != nullptr ? platform : "";
  if (name.empty() && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    *why = "no display to show the dialog on (set DISPLAY, or QT_QPA_PLATFORM=offscreen with --screenshot)";
    return false;
  }
  const bool unattended = line.screenshot || kellum::automation::DialogScriptInForce();
  if ((name.rfind("offscreen", 0) == 0 || name.rfind("minimal", 0) == 0) && !unattended) {
    *why = "QT_QPA_PLATFORM=" + name + " has no screen for a person to answer the dialog on; add --screenshot FILE.png";
    return false;
  }
  return true;
}

// The host's main window, the dialog's parent.
std::unique_ptr<QMainWindow> ShowMainWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle("Tessaly");
  auto* label = new QLabel("Tessaly: choose the leader's settings in the dialog.");
  label->setMargin(24);
  window->setCentralWidget(label);
  window->show();
  return window;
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

  if (!CanShowDialog(line, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  static int argc = 1;
  static char name[] = "tessaly";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  const std::unique_ptr<QMainWindow> mainWindow = ShowMainWindow();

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
