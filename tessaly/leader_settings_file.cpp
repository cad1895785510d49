/*
 * Translates between the module's settings record and the text people write, with one table of
 * keys, offsets and kinds driving both directions. Text from a file is parsed as JSON, and each
 * value is turned into the same string form the command line uses, so ApplySetting alone decides
 * what is valid and writes the bytes. Saving walks the table and reads the record back.
 */
#include "tessaly/leader_settings_file.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "tessaly/printable_text.h"
#include "tessaly/small_file.h"

namespace tessaly {
namespace {

// A settings file holds a few hundred bytes in one object of flat values.
constexpr std::size_t kSettingsFileLimit = 64 * 1024;
// The outermost object opens at depth 0, so 64 nested levels pass and the 65th, which opens at
// depth 64, is refused.
constexpr int kSettingsNestingLimit = 64;

enum class Kind { Colour, Flag };

struct SettingField {
  const char* key;
  std::size_t offset;  // in the 24-byte record
  Kind kind;
};

// Each colour takes four bytes and each flag one. The byte at 0x14 has no key, so edits leave it
// as the module set it. The row order is also the order of keys in a saved file.
constexpr SettingField kFields[] = {
    // key               offset  kind
    {"wipeColor",        0x00,   Kind::Colour},
    {"backgroundColor",  0x04,   Kind::Colour},
    {"lineColor",        0x08,   Kind::Colour},
    {"targetColor",      0x0C,   Kind::Colour},
    {"numeralColor",     0x10,   Kind::Colour},
    {"cueBlipOnOut",     0x15,   Kind::Flag},
    {"cueBlipOn2",       0x16,   Kind::Flag},
    {"cueBlipAll",       0x17,   Kind::Flag},
};

const SettingField* FindField(const std::string& key) {
  for (const SettingField& field : kFields)
    if (key == field.key) return &field;
  return nullptr;
}

// Gives -1 for anything but a hex digit, since 0 is a valid digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ColourText(std::uint32_t colour) {
  char text[8];
  // The masks keep each channel to two digits, so the text with its closing null exactly fills the
  // eight bytes. The colour's top byte is not written.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

}  // namespace

std::optional<std::uint32_t> ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t channels[3];
  for (int c = 0; c < 3; ++c) {
    const int high = HexDigit(text[1 + 2 * c]);
    const int low = HexDigit(text[2 + 2 * c]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[c] = static_cast<std::uint32_t>(high * 16 + low);
  }
  // The first pair lands in the lowest byte: "#ff8000" gives 0x000080ff, with the top byte zero.
  // ColourText turns that back into "#ff8000".
  return channels[0] | channels[1] << 8 | channels[2] << 16;
}

bool ApplySetting(SettingsBytes& settings, const std::string& key, const std::string& value, std::string* why) {
  const SettingField* field = FindField(key);
  if (field == nullptr) {
    *why = "unknown setting \"" + PrintableText(key) + "\"";
    return false;
  }
  if (field->kind == Kind::Flag) {
    if (value != "0" && value != "1") {
      *why = "setting \"" + key + "\" must be true or false";
      return false;
    }
    settings[field->offset] = value == "1" ? 1 : 0;
    return true;
  }
  const auto colour = ParseColour(value);
  if (!colour) {
    *why = "setting \"" + key + "\" must be a colour \"#rrggbb\", not \"" + PrintableText(value) + "\"";
    return false;
  }
  std::memcpy(&settings[field->offset], &*colour, sizeof *colour);
  return true;
}

bool ApplySettingsText(SettingsBytes& settings, std::string_view text, std::string* why) {
  // Refused while parsing, before a value is built: a value nested this deep
  // could only be echoed in a message, and printing it recurses as deep.
  bool tooDeep = false;
  const auto refuseDeep = [&](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= kSettingsNestingLimit) tooDeep = true;
    return !tooDeep;
  };
  const nlohmann::json json = nlohmann::json::parse(text, refuseDeep, /*allow_exceptions=*/false);
  // Tested before the general check: refusing an event discards the value, which would otherwise
  // be reported as not being a JSON object.
  if (tooDeep) {
    *why = "nested deeper than " + std::to_string(kSettingsNestingLimit) + " levels";
    return false;
  }
  if (json.is_discarded() || !json.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  // Edits go to a copy, so a bad key halfway through leaves the caller's record untouched.
  SettingsBytes edited = settings;
  // The parser keeps the last of any duplicate keys and iterates in sorted order, so the first
  // complaint is about the alphabetically first bad key, not the first in the text.
  for (const auto& [key, value] : json.items()) {
    const SettingField* field = FindField(key);
    std::string given;
    if (field != nullptr && field->kind == Kind::Flag && value.is_boolean()) given = value.get<bool>() ? "1" : "0";
    else if (field != nullptr && field->kind == Kind::Colour && value.is_string()) given = value.get<std::string>();
    else if (field != nullptr) given = "(" + value.dump() + ")";  // the wrong JSON type: refused below
    if (!ApplySetting(edited, key, given, why)) return false;
  }
  settings = edited;
  return true;
}

bool ApplySettingsFile(SettingsBytes& settings, const std::string& path, std::string* why) {
  const std::string name = "settings file " + PrintableText(path, kFileNameLength);
  const SmallFileRead file = ReadSmallFile(path, kSettingsFileLimit);
  if (!file.bytes) {
    *why = name + " " + file.why;
    return false;
  }
  if (!ApplySettingsText(settings, *file.bytes, why)) {
    *why = name + ": " + *why;
    return false;
  }
  return true;
}

std::string SettingsFileText(const SettingsBytes& settings) {
  // The ordered type keeps the table's order, where the plain one would sort the keys.
  nlohmann::ordered_json json;
  for (const SettingField& field : kFields) {
    if (field.kind == Kind::Flag) {
      // Any nonzero byte is saved as true, so a 2 in the record comes back as 1 when the file is
      // read.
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
