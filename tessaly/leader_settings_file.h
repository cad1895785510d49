// The leader's settings as a person writes them: a small JSON file of the
// five colours as "#rrggbb" and the three cue flags, and the same keys on
// the command line. The module's 24-byte record is built from them.
#ifndef TESSALY_LEADER_SETTINGS_FILE_H
#define TESSALY_LEADER_SETTINGS_FILE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/cli/command_line.h"
#include "tessaly/importer.h"

namespace tessaly {

// Applies one key to the record; false and why for an unknown key or a bad value.
bool ApplySetting(SettingsBytes& settings, const std::string& key, const std::string& value, std::string* why);

// Applies every key of a settings file's text, all or none; false and one
// printable line saying what is wrong ("not a JSON object").
bool ApplySettingsText(SettingsBytes& settings, std::string_view text, std::string* why);

// The same for the file at `path`, which must be a small regular file; the
// line names the file.
bool ApplySettingsFile(SettingsBytes& settings, const std::string& path, std::string* why);

// The record as a settings file (what the setup dialog saves too).
std::string SettingsFileText(const SettingsBytes& settings);

// "#rrggbb" to the record's encoding (red in the lowest byte); nothing if malformed.
std::optional<std::uint32_t> ParseColour(const std::string& text);

}  // namespace tessaly

#endif
