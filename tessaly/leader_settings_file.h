// The leader's settings as a person writes them: a small JSON file of the
// five colours as "#rrggbb" and the three cue flags, and the same keys on
// the command line. The module's 24-byte record is built from them.
#ifndef TESSALY_LEADER_SETTINGS_FILE_H
#define TESSALY_LEADER_SETTINGS_FILE_H

#include <optional>
#include <string>
#include <vector>

#include "tessaly/cli/command_line.h"
#include "tessaly/importer.h"

namespace tessaly {

// Applies one key to the record; false and why for an unknown key or a bad value.
bool ApplySetting(SettingsBytes& settings, const std::string& key, const std::string& value, std::string* why);

// Applies every key of a settings file; false and one line naming the fault.
bool ApplySettingsFile(SettingsBytes& settings, const std::string& path, std::string* why);

// The record as a settings file (what the setup dialog saves too).
std::string SettingsFileText(const SettingsBytes& settings);

// "#rrggbb" to the record's encoding (red in the lowest byte); nothing if malformed.
std::optional<std::uint32_t> ParseColour(const std::string& text);

}  // namespace tessaly

#endif
