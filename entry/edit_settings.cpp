// Selector 38: the settings size, then the defaults and the settings dialog.
#include "entry/leader_settings.h"
#include "entry/result_codes.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"

namespace tallyreel {

namespace records = host::records;

std::int32_t EditSettings(void*, void*, void* request) {
  void* const settings = records::Read<records::SettingsRequest::settings>(request);
  if (settings == nullptr) {
    records::Write<records::SettingsRequest::size>(request, static_cast<std::int32_t>(sizeof(LeaderSettings)));
    return resultOk;
  }
  WriteDefaultSettings(settings);
  // The dialog is built from a layout script among the module's resources;
  // a module without that script shows no dialog and accepts the settings.
  return resultOk;
}

}  // namespace tallyreel
