// The fields of the module's settings record as a person names them: the
// key in a settings file, the option on the command line, and where the
// value sits in the record. The settings file, the command line and the sync
// check all read these rows; the offsets come from the module's own record.
#ifndef TESSALY_SETTINGS_SETTING_FIELDS_H
#define TESSALY_SETTINGS_SETTING_FIELDS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "leader/leader_settings.h"

namespace tessaly {

// The host's copy of the record, bytes at the module's offsets.
using SettingsBytes = std::array<std::uint8_t, sizeof(tallyreel::LeaderSettings)>;

enum class SettingKind { Colour, Flag };

struct SettingField {
  const char* key;      // in a settings file
  std::size_t offset;   // in the record
  SettingKind kind;
  const char* option;   // on the command line; a flag's off form is --no-...
  const char* help;
  const char* offHelp;  // a flag's off form; nothing for a colour
};

// The colours first, in the order the check holds their planes.
// clang-format off
inline constexpr std::array<SettingField, 8> kSettingFields = {{
    // key               offset                                                  kind                  option
    {"wipeColor",       offsetof(tallyreel::LeaderSettings, wipeColor),       SettingKind::Colour, "--wipe-color",
     "wipe colour, #rrggbb", nullptr},
    {"backgroundColor", offsetof(tallyreel::LeaderSettings, backgroundColor), SettingKind::Colour, "--background-color",
     "background colour, #rrggbb", nullptr},
    {"lineColor",       offsetof(tallyreel::LeaderSettings, lineColor),       SettingKind::Colour, "--line-color",
     "line colour, #rrggbb", nullptr},
    {"targetColor",     offsetof(tallyreel::LeaderSettings, targetColor),     SettingKind::Colour, "--target-color",
     "target colour, #rrggbb", nullptr},
    {"numeralColor",    offsetof(tallyreel::LeaderSettings, numeralColor),    SettingKind::Colour, "--numeral-color",
     "numeral colour, #rrggbb", nullptr},
    // The out flag is named for a cue but only marks the picture: the ring of
    // the clip's last frames, with no sound of its own.
    {"cueBlipOnOut",    offsetof(tallyreel::LeaderSettings, cueBlipOnOut),    SettingKind::Flag,   "--cue-out",
     "the out marker: a ring at the top right of the last frames (no sound)", "no out marker"},
    {"cueBlipOn2",      offsetof(tallyreel::LeaderSettings, cueBlipOn2),      SettingKind::Flag,   "--cue-2",
     "a cue blip on the 2", "no cue blip on the 2"},
    {"cueBlipAll",      offsetof(tallyreel::LeaderSettings, cueBlipAll),      SettingKind::Flag,   "--cue-all",
     "a cue blip on every second from 8 to 2", "no cue blip on every second from 8 to 2"},
}};
// clang-format on

constexpr std::size_t CountOfKind(SettingKind kind) {
  std::size_t count = 0;
  for (const SettingField& field : kSettingFields) count += field.kind == kind ? 1 : 0;
  return count;
}

inline constexpr std::size_t kColourFieldCount = CountOfKind(SettingKind::Colour);

constexpr bool ColoursComeFirst() {
  for (std::size_t i = 0; i < kSettingFields.size(); ++i)
    if ((kSettingFields[i].kind == SettingKind::Colour) != (i < kColourFieldCount)) return false;
  return true;
}
static_assert(ColoursComeFirst(), "the check takes the first rows as its colours");

}  // namespace tessaly

#endif
