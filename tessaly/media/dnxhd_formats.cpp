#include "tessaly/media/dnxhd_formats.h"

namespace tessaly {
namespace {

struct DnxhdRow {
  FrameSize size;
  FrameRate rate;
  int megabits;  // as the format is named (DNxHD 220); the encoder picks its format by this number
};

// The highest 8-bit grade of each progressive HD format; a frame's coded size
// is fixed by its size alone, so the named bit rate follows the rate.
constexpr DnxhdRow kDnxhdFormats[] = {
    //  size           rate         megabits
    {{1920, 1080}, {24000, 1001}, 175},
    {{1920, 1080}, {24, 1},       175},
    {{1920, 1080}, {25, 1},       185},
    {{1920, 1080}, {30000, 1001}, 220},
    {{1920, 1080}, {50, 1},       365},
    {{1920, 1080}, {60000, 1001}, 440},
    {{1280, 720},  {24000, 1001}, 90},
    {{1280, 720},  {25, 1},       90},
    {{1280, 720},  {30000, 1001}, 110},
    {{1280, 720},  {50, 1},       180},
    {{1280, 720},  {60000, 1001}, 220},
};

constexpr std::pair<const char*, const char*> kDnxhdOptions[] = {
    {"profile", "dnxhd"},
};

constexpr std::int64_t kBitsPerMegabit = 1000000;

}  // namespace

std::optional<CodecFormat> DnxhdFormatAt(FrameSize size, FrameRate rate) {
  for (const DnxhdRow& row : kDnxhdFormats)
    if (size.width == row.size.width && size.height == row.size.height && rate.timeScale == row.rate.timeScale &&
        rate.frameDuration == row.rate.frameDuration)
      return CodecFormat{kDnxhdOptions, row.megabits * kBitsPerMegabit};
  return std::nullopt;
}

}  // namespace tessaly
