// Selector 38: the settings size, then the defaults and the settings dialog.
#include <cstddef>
#include <cstring>

#include "base/result_codes.h"
#include "dialog/leader_setup_dialog.h"
#include "entry/selector_handlers.h"
#include "host/dialog.h"
#include "host/suites.h"
#include "leader/leader_settings.h"

namespace tallyreel {
namespace {

namespace records = host::records;

// Writes the defaults into the host's bytes unless their initialized byte is
// already set.
void WriteDefaultSettings(HostSettingsBytes settings) {
  if (settings[offsetof(LeaderSettings, initialized)] != std::byte{0}) return;
  std::memcpy(settings.data(), &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
}

}  // namespace

std::int32_t EditSettings(void*, void*, void* request) {
  void* const record = records::Read<records::SettingsRequest::settings>(request);
  if (record == nullptr) {
    records::Write<records::SettingsRequest::size>(request, static_cast<std::int32_t>(sizeof(LeaderSettings)));
    return resultOk;
  }
  // The host's buffer may sit at any address, so it is taken as bytes, never as a LeaderSettings.
  const HostSettingsBytes settings(static_cast<std::byte*>(record), sizeof(LeaderSettings));
  WriteDefaultSettings(settings);
  std::uint8_t cancelled = 0;
  const kelui::ui::UI_NodeP parent = kelworkspace::workspace::WorkspaceUtils::FindMainTopLevelWindow();
  penwork::SupplierInterface* supplier = kelui::ui::UI_NodeManager::Get(false)->GetDefaultDrawSupplier();
  RunLeaderSetupDialog(settings, supplier, parent.get(), &cancelled);
  return cancelled != 0 ? resultCancelled : resultOk;
}

}  // namespace tallyreel
