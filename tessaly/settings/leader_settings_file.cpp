/*
 * Converts settings between JSON text, single key and value pairs, and the bytes of the record.
 * Each JSON value is first reduced to the string form the command line uses, then ApplySetting
 * checks and stores it, so both sources obey the same rules. A file's edits go to a copy that
 * replaces the caller's record only after the last key succeeds. Writing walks the field rows in
 * the other direction.
 */
#include "tessaly/settings/leader_settings_file.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "tessaly/base/printable_text.h"
#include "tessaly/base/small_file.h"

namespace tessaly {
namespace {

// A settings file holds a few hundred bytes in one object of flat values.
constexpr std::size_t kSettingsFileLimit = 64 * 1024;
constexpr int kSettingsNestingLimit = 64;

const SettingField* FindField(const std::string& key) {
  for (const SettingField& field : kSettingFields)
    if (key == field.key) return &field;
  return nullptr;
}

// Gives -1 for a character that is no hex digit, which ParseColour tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes ParseColour by printing the lowest byte first: 0x0000ff becomes "#ff0000". The buffer
// holds seven characters and the terminator.
std::string ColourText(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

}  // namespace

std::optional<std::uint32_t> ParseColour(const std::string& text) {
  // The length is checked first so that the loop can read positions 1 to 6.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t channels[3];
  for (int c = 0; c < 3; ++c) {
    const int high = HexDigit(text[1 + 2 * c]);
    const int low = HexDigit(text[2 + 2 * c]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[c] = static_cast<std::uint32_t>(high * 16 + low);
  }
  // "#102030" gives 0x10, 0x20 and 0x30, packed as 0x302010.
  return channels[0] | channels[1] << 8 | channels[2] << 16;
}

Result<void> ApplySetting(SettingsBytes& settings, const std::string& key, const std::string& value) {
  const SettingField* field = FindField(key);
  if (field == nullptr) return Failure{"unknown setting \"" + PrintableText(key) + "\""};
  if (field->kind == SettingKind::Flag) {
    if (value != "0" && value != "1") return Failure{"setting \"" + key + "\" must be true or false"};
    settings[field->offset] = value == "1" ? 1 : 0;
    return {};
  }
  const auto colour = ParseColour(value);
  if (!colour) return Failure{"setting \"" + key + "\" must be a colour \"#rrggbb\", not \"" + PrintableText(value) + "\""};
  // Copied as bytes because the record is a byte array, which promises no alignment for a 32-bit
  // value.
  std::memcpy(&settings[field->offset], &*colour, sizeof *colour);
  return {};
}

Result<void> ApplySettingsText(SettingsBytes& settings, std::string_view text) {
  // JSON text holds no NUL byte, and a reader that stops at one would take
  // the start of a file for the whole of it.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return Failure{"a NUL byte at offset " + std::to_string(nul) + ", which no settings file holds"};
  // Refused while parsing, before a value is built: a value nested this deep
  // could only be echoed in a message, and printing it recurses as deep. A
  // key given twice is refused there too, since the value built keeps only
  // the last of them.
  bool tooDeep = false;
  std::optional<std::string> twice;
  std::set<std::string> keys;
  const auto refuse = [&](int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    // The outermost value opens at depth 0, so 64 levels pass and the 65th is refused.
    if (opens && depth >= kSettingsNestingLimit) tooDeep = true;
    // Depth 1 means the keys of the outer object; repeats inside nested objects are not looked
    // for.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string() &&
        !keys.insert(parsed.get<std::string>()).second)
      twice = parsed.get<std::string>();
    return !tooDeep && !twice;
  };
  const nlohmann::json json = nlohmann::json::parse(text, refuse, /*allow_exceptions=*/false);
  // Both particular causes are tested before the general one, which a refused parse would meet as
  // well.
  if (tooDeep) return Failure{"nested deeper than " + std::to_string(kSettingsNestingLimit) + " levels"};
  if (twice) return Failure{"setting \"" + PrintableText(*twice) + "\" is given twice"};
  if (json.is_discarded() || !json.is_object()) return Failure{"not a JSON object"};
  SettingsBytes edited = settings;
  for (const auto& [key, value] : json.items()) {
    const SettingField* field = FindField(key);
    std::string given;
    // A flag needs a JSON true or false here. The number 1 becomes "(1)", which ApplySetting
    // refuses although it takes a plain "1"; the brackets also keep a wrong type from passing as a
    // colour. An unknown key leaves the value empty, and is refused before the value is looked at.
    if (field != nullptr && field->kind == SettingKind::Flag && value.is_boolean()) given = value.get<bool>() ? "1" : "0";
    else if (field != nullptr && field->kind == SettingKind::Colour && value.is_string()) given = value.get<std::string>();
    else if (field != nullptr) given = "(" + value.dump() + ")";  // the wrong JSON type: refused below
    if (Result<void> applied = ApplySetting(edited, key, given); !applied) return applied;
  }
  settings = edited;
  return {};
}

Result<void> ApplySettingsFile(SettingsBytes& settings, const std::string& path) {
  const std::string name = "settings file " + PrintableText(path, kFileNameLength);
  const Result<std::string> file = ReadSmallFile(path, kSettingsFileLimit);
  if (!file) return Failure{name + " " + file.why()};
  if (Result<void> applied = ApplySettingsText(settings, *file); !applied) return Failure{name + ": " + applied.why()};
  return {};
}

std::string SettingsFileText(const SettingsBytes& settings) {
  // The ordered type keeps the keys in the order of the rows, where the plain one would sort them
  // by name.
  nlohmann::ordered_json json;
  for (const SettingField& field : kSettingFields) {
    if (field.kind == SettingKind::Flag) {
      json[field.key] = settings[field.offset] != 0;
    } else {
      std::uint32_t colour;
      std::memcpy(&colour, &settings[field.offset], sizeof colour);
      json[field.key] = ColourText(colour);
    }
  }
  return json.dump(2) + "\n";
}

}  // namespace tessaly
