// The leader's settings as a person writes them: a small JSON file of the
// five colours as "#rrggbb" and the three cue flags, and the same keys on
// the command line. The module's 24-byte record is built from them.
#ifndef TESSALY_SETTINGS_LEADER_SETTINGS_FILE_H
#define TESSALY_SETTINGS_LEADER_SETTINGS_FILE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/settings/setting_fields.h"

namespace tessaly {

// A change to the settings asked for on the command line, applied after the
// module's defaults and any settings file.
struct SettingsEdit {
  std::string key;    // as in the settings file: "wipeColor", "cueBlipAll", ...
  std::string value;  // "#rrggbb", or "1" / "0" for a cue flag
};

// Applies one key to the record; why not for an unknown key or a bad value.
Result<void> ApplySetting(SettingsBytes& settings, const std::string& key, const std::string& value);

// Applies every key of a settings file's text, all or none; else one
// printable line saying what is wrong ("not a JSON object").
Result<void> ApplySettingsText(SettingsBytes& settings, std::string_view text);

// The same for the file at `path`, which must be a small regular file; the
// line names the file.
Result<void> ApplySettingsFile(SettingsBytes& settings, const std::string& path);

// The record as a settings file (what the setup dialog saves too).
std::string SettingsFileText(const SettingsBytes& settings);

// "#rrggbb" to the record's encoding (red in the lowest byte); nothing if malformed.
std::optional<std::uint32_t> ParseColour(const std::string& text);

}  // namespace tessaly

#endif
