// Selector 38: the settings size, then the defaults and the settings dialog.
#include "dialog/leader_setup_dialog.h"
#include "entry/leader_settings.h"
#include "entry/result_codes.h"
#include "entry/selector_handlers.h"
#include "host/dialog.h"
#include "host/suites.h"

namespace tallyreel {

namespace records = host::records;

std::int32_t EditSettings(void* context, void*, void* request) {
  void* const settings = records::Read<records::SettingsRequest::settings>(request);
  if (settings == nullptr) {
    records::Write<records::SettingsRequest::size>(request, static_cast<std::int32_t>(sizeof(LeaderSettings)));
    return resultOk;
  }
  WriteDefaultSettings(settings);
  std::uint8_t cancelled = 0;
  const kelui::ui::UI_NodeP parent = kelworkspace::workspace::WorkspaceUtils::FindMainTopLevelWindow();
  penwork::SupplierInterface* supplier = kelui::ui::UI_NodeManager::Get(false)->GetDefaultDrawSupplier();
  RunLeaderSetupDialog(context, settings, supplier, parent.get(), &cancelled);
  return cancelled != 0 ? resultCancelled : resultOk;
}

}  // namespace tallyreel
