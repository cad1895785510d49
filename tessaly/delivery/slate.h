// The slate: the programme's facts on one card, its fields from a small
// JSON file (--slate) and --slate-field KEY=TEXT, the running time and the
// picture's and sound's formats from the programme itself.
#ifndef TESSALY_DELIVERY_SLATE_H
#define TESSALY_DELIVERY_SLATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/units/units.h"

namespace tessaly::delivery {

// The fields a user gives, in the order the slate shows them.
struct SlateFieldRow {
  const char* key;
  const char* label;
};
// clang-format off
inline constexpr SlateFieldRow kSlateFields[] = {
    {"title",   "TITLE"},
    {"episode", "EPISODE"},
    {"version", "VERSION"},
    {"client",  "CLIENT"},
    {"date",    "DATE"},
    {"notes",   "NOTES"},
};
// clang-format on
// The longest value a field takes, in bytes: a line across the card.
inline constexpr std::size_t kSlateValueLimit = 60;

struct SlateLine {
  std::string label;
  std::string value;
};

// The user's fields (the file's, then the options'), then the facts:
// running time, aspect, picture format, sound. One line why not: a file
// that is not a regular JSON file of at most 64 KiB, a field it does not
// have, a value too long or holding a control character.
Result<std::vector<SlateLine>> SlateLines(const DeliveryOptions& options, const std::vector<SlateLine>& facts);

// "00:58:12:03" of the programme, and the like.
std::vector<SlateLine> ProgrammeFacts(const std::string& runningTime, FrameSize size, PixelAspect aspect, FrameRate rate,
                                      const std::string& codec, const std::string& sound);

// The slate drawn: white text on black, its size set by the picture's
// height, as cairo's 32-bit pixels (B, G, R, x in memory), top row first.
Result<std::vector<std::uint8_t>> DrawSlate(const std::vector<SlateLine>& lines, FrameSize size, PixelAspect aspect);

// The font the slate is drawn in.
inline constexpr const char* kSlateFont = "DejaVu Sans";

}  // namespace tessaly::delivery

#endif
