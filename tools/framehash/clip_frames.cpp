/*
 * Renders chosen leader frames through the module for a fixed table of sizes and colour sets, and
 * boils each picture down to one number that can be stored as text. A case from the table supplies
 * the buffer size, pixel aspect and settings record; HashFrames then draws and hashes frame by
 * frame in that one buffer. HashLine and ReadHashes are the two ends of the text form, so a change
 * to one needs the matching change in the other. Failures surface as exceptions, not as missing or
 * zero hashes.
 */
#include "tools/framehash/clip_frames.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <xxhash.h>

#include "tessaly/session/frame_buffer.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tallyreel::framehash {
namespace {

struct ColourSet {
  const char* name;
  const char* wipe;
  const char* background;
  const char* line;
  const char* target;
  const char* numeral;
};

// The default colours are all greys, and line and numeral are both black, so swapped channels or
// those two keys swapped would leave the pixels alike. In the second row all five colours differ,
// as do the three channels within each.
constexpr ColourSet kColourSets[] = {
    // name      wipe       background line       target     numeral
    {"default", "#a0a0a0", "#dadada", "#000000", "#f0f0f0", "#000000"},
    {"others",  "#2a6fd1", "#3b1f0e", "#f4c430", "#19e68c", "#e6194b"},
};

constexpr tessaly::PixelAspect kSquare = tessaly::kSquarePixels;
constexpr tessaly::PixelAspect kTenElevenths = *tessaly::PixelAspect::Of(10, 11);

// A name becomes the first word of a hash line and the map key on reading, so it must be unique
// and hold no whitespace.
constexpr FrameCase kFrameCases[] = {
    // name                    width height aspect         colours
    {"1920x1080-default",      1920, 1080,  kSquare,       "default"},
    {"1920x1080-others",       1920, 1080,  kSquare,       "others"},
    {"3840x2160-default",      3840, 2160,  kSquare,       "default"},
    {"3840x2160-others",       3840, 2160,  kSquare,       "others"},
    {"1001x563-default",       1001, 563,   kSquare,       "default"},
    {"1001x563-others",        1001, 563,   kSquare,       "others"},
    {"720x480-10:11-default",  720,  480,   kTenElevenths, "default"},
    {"720x480-10:11-others",   720,  480,   kTenElevenths, "others"},
};

// The initialized byte of the record: set, as the module's defaults leave it.
constexpr std::size_t kInitializedAt = 0x14;

const ColourSet& FindColours(const char* name) {
  for (const ColourSet& set : kColourSets) {
    // The std::string makes this compare text; two bare char pointers would compare addresses.
    if (std::string(set.name) == name) return set;
  }
  throw std::invalid_argument(std::string("no colour set ") + name);
}

}  // namespace

std::span<const FrameCase> FrameCases() { return kFrameCases; }

std::int64_t ClipFrameCount(const tessaly::HostSession& session) {
  const tessaly::ClipInfo clip = session.importer().DescribeClip({kTimeScale, kFrameDuration}, 48000.0f);
  session.importer().DisposePlan(clip.plan);
  // Whole frames only, as the division drops a remainder: a duration of 330330 gives 330.
  return clip.clipDuration / kFrameDuration;
}

tessaly::SettingsBytes CaseSettings(const FrameCase& frameCase) {
  const ColourSet& colours = FindColours(frameCase.colours);
  const std::pair<const char*, const char*> keys[] = {
      {"wipeColor", colours.wipe},       {"backgroundColor", colours.background},
      {"lineColor", colours.line},       {"targetColor", colours.target},
      {"numeralColor", colours.numeral}, {"cueBlipOnOut", "1"},
      {"cueBlipOn2", "1"},               {"cueBlipAll", "0"},
  };
  tessaly::SettingsBytes settings{};
  for (const auto& [key, value] : keys) {
    if (const tessaly::Result<void> applied = tessaly::ApplySetting(settings, key, value); !applied)
      throw std::runtime_error(applied.why());
  }
  settings[kInitializedAt] = 1;
  return settings;
}

std::uint64_t HashPixels(Frix frame) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  // Widened before subtracting, so extreme bounds can't overflow 32 bits.
  const std::int64_t width = std::int64_t{bounds.right} - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} - bounds.top;
  const auto* data = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const std::int32_t rowBytes = frixGetRowbytes(frame);
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) throw std::bad_alloc();
  XXH3_64bits_reset(state);
  // The top row lies last in memory, hence the walk down from height - 1. Only width * 4 bytes of
  // each row go in, 4004 for a width of 1001, so padding up to rowBytes can't affect the hash.
  for (std::int64_t row = height - 1; row >= 0; --row)
    XXH3_64bits_update(state, data + row * rowBytes, static_cast<std::size_t>(width) * 4);
  const std::uint64_t hash = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return hash;
}

std::vector<std::uint64_t> HashFrames(const tessaly::HostSession& session, const FrameCase& frameCase,
                                      std::span<const std::int64_t> frames) {
  tessaly::FrameBuffer frame = tessaly::NewFrameBuffer({frameCase.width, frameCase.height}, frameCase.aspect);
  if (!frame) throw std::bad_alloc();
  tessaly::SettingsBytes settings = CaseSettings(frameCase);
  std::vector<std::uint64_t> hashes;
  hashes.reserve(frames.size());
  for (const std::int64_t index : frames) {
    // The product is 64-bit but the time is 32-bit, which holds indices up to 2145338; frame 329
    // becomes 329329.
    const auto time = static_cast<std::int32_t>(index * kFrameDuration);
    if (const tessaly::Result<void> drawn = tessaly::DrawFrame(session.importer(), time, kTimeScale, frame.get(), settings);
        !drawn)
      throw std::runtime_error(drawn.why());
    // Hashed before the next draw reuses the buffer; result i belongs to frames[i].
    hashes.push_back(HashPixels(frame.get()));
  }
  return hashes;
}

std::map<std::string, CaseHashes> ReadHashes(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<std::string, CaseHashes> hashes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hex;
    std::int64_t frame = 0;
    // Exactly 16 characters are required, so a hash cut short is refused and the value can't
    // exceed 64 bits.
    if (!(words >> name >> frame >> hex) || hex.size() != 16) throw std::runtime_error("bad line in " + path + ": " + line);
    // A repeated case and frame keeps the later line's hash.
    hashes[name][frame] = std::stoull(hex, nullptr, 16);
  }
  return hashes;
}

std::string HashLine(const FrameCase& frameCase, std::int64_t frame, std::uint64_t hash) {
  // The longest name in the table has 21 characters; with a frame number of up to 20, two spaces
  // and 16 digits that makes 59, well within the array.
  char text[96];
  std::snprintf(text, sizeof text, "%s %" PRId64 " %016" PRIx64, frameCase.name, frame, hash);
  return text;
}

}  // namespace tallyreel::framehash
