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
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {
namespace {

// Written beside the file, then renamed over it, so that a failed write never
// leaves half a settings file.
Result<void> SaveSettingsFile(const SettingsBytes& settings, const std::string& path) {
  const std::string temporary = path + ".saving";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << SettingsFileText(settings);
    out.close();
    if (!out) return Failure{"cannot write " + temporary};
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return Failure{"cannot replace " + path};
  }
  return {};
}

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
  // that asking for them shows no dialog; then the file, if there is one yet
  // (OK makes it), and the options on the command line.
  CommandLine sessionLine = line;
  if (line.settingsFile && !std::filesystem::exists(*line.settingsFile)) sessionLine.settingsFile.reset();
  std::optional<CommandSession> session = OpenCommandSession(sessionLine);
  if (!session) return kExitFailed;
  SettingsBytes& settings = session->settings;

  if (const Result<void> shown = CanShowDialog(line); !shown) return Complain(kExitFailed, shown.why());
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
  const bool accepted = session->host->importer().EditSettings(settings);
  grab.reset();
  if (line.screenshot) {
    if (!grabbed) return Complain(kExitFailed, "cannot save the screenshot " + *line.screenshot);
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
  if (const Result<void> saved = SaveSettingsFile(settings, *line.settingsFile); !saved)
    return Complain(kExitFailed, saved.why());
  std::printf("saved the settings to %s\n", line.settingsFile->c_str());
  return kExitOk;
}

}  // namespace tessaly
