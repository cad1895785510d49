/*
 * Turns text into frame rates, sizes, pixel aspects, times and sound tracks, and gives names back
 * for many of them. Parsers with a table search it first, and those for rates and sizes then try
 * numbers; the same tables supply the lists of names. Fractions are read into 64-bit whole
 * numbers, and rates and times pass through Reduced, which brings them to lowest terms and refuses
 * what does not fit 32 bits.
 */
#include "tessaly/units/units.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include "tessaly/base/parse_number.h"
#include "tessaly/base/word_list.h"

namespace tessaly {
namespace {

// Frames a second are timeScale over frameDuration. Where two rows hold the same rate,
// FrameRateName returns the earlier name, so the order matters: 24000/1001 is named "23.976", not
// "23.98".
struct RateRow {
  const char* name;
  std::int32_t timeScale;
  std::int32_t frameDuration;
};

// Editors name the NTSC-family rates by their rounded decimals.
constexpr RateRow kRates[] = {
    {"23.976", 24000,  1001},
    {"23.98",  24000,  1001},
    {"24",     24,     1},
    {"25",     25,     1},
    {"29.97",  30000,  1001},
    {"30",     30,     1},
    {"47.952", 48000,  1001},
    {"48",     48,     1},
    {"50",     50,     1},
    {"59.94",  60000,  1001},
    {"60",     60,     1},
    {"119.88", 120000, 1001},
    {"120",    120,    1},
};

// The broadcast standards whose sizes bring their rate.
struct StandardRow {
  const char* name;
  FrameRate rate;
};

constexpr StandardRow kStandards[] = {
    {"pal",  {25,    1}},
    {"ntsc", {30000, 1001}},
};

struct SizeRow {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  PixelAspect aspect;
  const char* standard;  // the standard whose rate it brings, for the sizes of one; nullptr: none
};

// The result is dereferenced untested because the rows are built at compile time: a pair without a
// valid aspect stops the build.
constexpr PixelAspect Aspect(std::int64_t numerator, std::int64_t denominator) {
  return *PixelAspect::Of(numerator, denominator);
}

constexpr SizeRow kSizes[] = {
    {"720p",      1280, 720,  Aspect(1, 1),   nullptr},
    {"1080p",     1920, 1080, Aspect(1, 1),   nullptr},
    {"2160p",     3840, 2160, Aspect(1, 1),   nullptr},
    {"uhd",       3840, 2160, Aspect(1, 1),   nullptr},
    {"4k",        3840, 2160, Aspect(1, 1),   nullptr},
    {"2k",        2048, 1080, Aspect(1, 1),   nullptr},
    {"4k-dci",    4096, 2160, Aspect(1, 1),   nullptr},
    {"ntsc",      720,  480,  Aspect(10, 11), "ntsc"},
    {"ntsc-wide", 720,  480,  Aspect(40, 33), "ntsc"},
    {"pal",       720,  576,  Aspect(12, 11), "pal"},
    {"pal-wide",  720,  576,  Aspect(16, 11), "pal"},
};

struct ChannelLayoutRow {
  const char* name;
  int channels;
};

constexpr ChannelLayoutRow kChannelLayouts[] = {
    {"mono",   1},
    {"stereo", 2},
    {"5.1",    6},
    {"7.1",    8},
};

std::optional<FrameRate> StandardRate(const char* standard) {
  // A size outside the standards has a null name, which must be caught before a string_view is
  // made from it.
  if (standard == nullptr) return std::nullopt;
  for (const StandardRow& row : kStandards)
    if (std::string_view(standard) == row.name) return row.rate;
  return std::nullopt;
}

// Aspect and rate count too: "uhd" equals "2160p", but "ntsc" and "ntsc-wide" stay apart on aspect
// although both are 720 by 480.
bool SameSize(const SizeRow& a, const SizeRow& b) {
  return a.width == b.width && a.height == b.height && a.aspect == b.aspect && StandardRate(a.standard) == StandardRate(b.standard);
}

// Names of a table, those that name what an earlier row names in brackets after it.
template <class Row, class Same>
std::string NamesGrouped(std::span<const Row> rows, Same same) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Finds the earliest row equal to this one, stopping at i at the latest because a row equals
    // itself. "23.98" finds the row of "23.976" and is skipped, since it was already put in
    // brackets there.
    std::size_t first = 0;
    while (!same(rows[first], rows[i])) ++first;
    if (first != i) continue;
    std::vector<std::string> others;
    for (std::size_t j = i + 1; j < rows.size(); ++j)
      if (same(rows[i], rows[j])) others.emplace_back(rows[j].name);
    names.push_back(std::string(rows[i].name) + (others.empty() ? "" : " (" + ListOf(others, ", ") + ")"));
  }
  return ListOf(names, ", ");
}

// "a/b" or "a", both whole numbers.
bool ParseFraction(std::string_view text, std::int64_t& numerator, std::int64_t& denominator) {
  // Without a slash, substr takes the whole text and the denominator stays 1.
  const auto slash = text.find('/');
  denominator = 1;
  if (!ParseNumber(text.substr(0, slash), numerator)) return false;
  if (slash != std::string_view::npos && !ParseNumber(text.substr(slash + 1), denominator)) return false;
  // Only zero is refused here; a negative denominator is left to the callers.
  return denominator != 0;
}

// "7.6" as 76/10; digits only, an optional sign, at most nine decimals.
bool ParseDecimal(std::string_view text, std::int64_t& numerator, std::int64_t& denominator) {
  const auto point = text.find('.');
  // Text without a point is not a decimal; whole numbers are ParseFraction's to read.
  if (point == std::string_view::npos) return false;
  std::string_view whole = text.substr(0, point);
  std::string_view decimals = text.substr(point + 1);
  // The sign is held apart because a whole part of 0 cannot carry it: "-0.5" must become -5/10.
  const bool negative = !whole.empty() && whole.front() == '-';
  if (negative) whole.remove_prefix(1);
  if (decimals.empty() || decimals.size() > 9) return false;
  if (!std::all_of(decimals.begin(), decimals.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  std::int64_t wholeValue = 0, decimalValue = 0;
  if (!whole.empty() && !ParseNumber(whole, wholeValue)) return false;
  // The whole part may be left out, as in ".5", but not after a minus sign.
  if (whole.empty() && negative) return false;
  if (wholeValue < 0 || !ParseNumber(decimals, decimalValue)) return false;
  denominator = 1;
  for (std::size_t i = 0; i < decimals.size(); ++i) denominator *= 10;
  // With at most nine decimals the denominator is at most 1000000000, so this limit keeps the
  // product below within 64 bits.
  if (wholeValue > std::numeric_limits<std::int32_t>::max()) return false;
  numerator = wholeValue * denominator + decimalValue;
  if (negative) numerator = -numerator;
  return true;
}

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// The denominator must not be 0. Its sign moves to the numerator, so a result has a positive
// timeScale.
std::optional<ClipTime> Reduced(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const std::int64_t divisor = std::gcd(numerator, denominator);
  numerator /= divisor;
  denominator /= divisor;
  // The range is tested after dividing, so large terms can still pass: 6000000000/200000000
  // becomes 30/1.
  if (!FitsInt32(numerator) || !FitsInt32(denominator)) return std::nullopt;
  return ClipTime{static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator)};
}

}  // namespace

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  // Names go first because the decimal reading differs: "23.976" is 24000/1001 here, but would be
  // 2997/125 as a plain decimal.
  for (const RateRow& row : kRates)
    if (text == row.name) return FrameRate{row.timeScale, row.frameDuration};
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator) && !ParseDecimal(text, numerator, denominator)) return std::nullopt;
  // Tested before reducing, which would turn two negative terms into a positive rate.
  if (numerator <= 0 || denominator <= 0) return std::nullopt;
  const std::optional<ClipTime> reduced = Reduced(numerator, denominator);
  if (!reduced) return std::nullopt;
  // Reduced puts the numerator in time, while a rate keeps its numerator in timeScale, so the two
  // fields cross over.
  return FrameRate{reduced->time, reduced->timeScale};
}

std::string FrameRateNames() {
  return NamesGrouped(std::span<const RateRow>(kRates), [](const RateRow& a, const RateRow& b) {
    return a.timeScale == b.timeScale && a.frameDuration == b.frameDuration;
  });
}

std::string StandardRatesNote() {
  std::vector<std::string> standards;
  // The first standard alone carries the opening words: "the pal sizes bring 25", then "ntsc
  // 29.97".
  for (const StandardRow& row : kStandards)
    standards.push_back((standards.empty() ? "the " + std::string(row.name) + " sizes bring " : std::string(row.name) + " ") +
                        FrameRateName(row.rate));
  return ListOf(standards, ", ");
}

std::string FrameRateName(FrameRate rate) {
  // Terms are compared as they stand, so 60/2 is not found as "30" and is written "60/2".
  for (const RateRow& row : kRates)
    if (rate.timeScale == row.timeScale && rate.frameDuration == row.frameDuration) return row.name;
  return std::to_string(rate.timeScale) + "/" + std::to_string(rate.frameDuration);
}

double FramesPerSecond(FrameRate rate) { return static_cast<double>(rate.timeScale) / rate.frameDuration; }

std::optional<int> ParseChannelLayout(std::string_view text) {
  for (const ChannelLayoutRow& row : kChannelLayouts)
    if (text == row.name) return row.channels;
  return std::nullopt;
}

std::string ChannelLayoutName(int channels) {
  for (const ChannelLayoutRow& row : kChannelLayouts)
    if (channels == row.channels) return row.name;
  return std::to_string(channels) + " channels";
}

bool HasChannelLayout(int channels) {
  return std::any_of(std::begin(kChannelLayouts), std::end(kChannelLayouts),
                     [channels](const ChannelLayoutRow& row) { return row.channels == channels; });
}

std::vector<std::string> ChannelLayoutNames() {
  std::vector<std::string> names;
  for (const ChannelLayoutRow& row : kChannelLayouts) names.emplace_back(row.name);
  return names;
}

// Reads items parted by commas, each a layout with an optional count: "stereo,2xmono" gives 2, 1,
// 1. One bad item refuses the whole text, and so does an empty one, such as a trailing comma
// leaves.
std::optional<SoundTracks> ParseSoundTracks(std::string_view text) {
  SoundTracks tracks;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    unsigned times = 1;
    // No layout name contains an x, so one can only follow a count.
    if (const std::size_t x = item.find('x'); x != std::string_view::npos) {
      // The count is held to the limit by itself before it is added to the tracks so far.
      if (!ParseNumber(item.substr(0, x), times) || times == 0 || times > kMostSoundTracks) return std::nullopt;
      item = item.substr(x + 1);
    }
    const std::optional<int> channels = ParseChannelLayout(item);
    if (!channels || tracks.size() + times > kMostSoundTracks) return std::nullopt;
    tracks.insert(tracks.end(), times, *channels);
    if (comma == std::string_view::npos) return tracks;
    text = text.substr(comma + 1);
  }
}

// Needs at least one track, which ParseSoundTracks ensures. One gives "stereo", equal ones "2
// stereo tracks", and a mixture "stereo + mono".
std::string SoundTracksName(const SoundTracks& tracks) {
  if (tracks.size() == 1) return ChannelLayoutName(tracks.front());
  if (std::all_of(tracks.begin(), tracks.end(), [&](int channels) { return channels == tracks.front(); }))
    return std::to_string(tracks.size()) + " " + ChannelLayoutName(tracks.front()) + " tracks";
  std::string name;
  for (const int channels : tracks) name += (name.empty() ? "" : " + ") + ChannelLayoutName(channels);
  return name;
}

std::string PixelAspectName(PixelAspect aspect) {
  return std::to_string(aspect.Numerator()) + "/" + std::to_string(aspect.Denominator());
}

std::optional<SizeChoice> ParseFrameSize(std::string_view text) {
  for (const SizeRow& row : kSizes)
    if (text == row.name) return SizeChoice{{row.width, row.height}, row.aspect, StandardRate(row.standard)};
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  FrameSize size;
  if (!ParseNumber(text.substr(0, x), size.width) || !ParseNumber(text.substr(x + 1), size.height)) return std::nullopt;
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  // A size given in numbers says nothing of aspect or rate, so both stay empty, unlike a named
  // size, which has an aspect.
  return SizeChoice{size, std::nullopt, std::nullopt};
}

std::vector<std::string> FrameSizeNames() {
  std::vector<std::string> names;
  for (const SizeRow& row : kSizes) names.emplace_back(row.name);
  return names;
}

std::string FrameSizeNamesGrouped() { return NamesGrouped(std::span<const SizeRow>(kSizes), SameSize); }

bool DrawableFrameSize(FrameSize size) {
  // The limits themselves are allowed. ParseFrameSize asks only for positive sides, so a parsed
  // size can still fail here.
  return size.width >= kLeastFrameWidth && size.height >= kLeastFrameHeight && size.width <= kMostFrameSide &&
         size.height <= kMostFrameSide;
}

bool RenderableFrameRate(FrameRate rate) {
  const std::int64_t perSecond = rate.timeScale, frame = rate.frameDuration;
  // Multiplying the limits by the frame duration keeps the test exact for fractional rates, with
  // no division to round; the 64-bit copies give the products room.
  return perSecond >= kLeastFramesPerSecond * frame && perSecond <= kMostFramesPerSecond * frame;
}

std::optional<PixelAspect> ParsePixelAspect(std::string_view text) {
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator)) return std::nullopt;
  return PixelAspect::Of(numerator, denominator);
}

// Zero and negative times are accepted, unlike in ParseFrameRate. "1.5" is read as 15/10 and
// becomes time 3 at timeScale 2.
std::optional<ClipTime> ParseSeconds(std::string_view text) {
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator) && !ParseDecimal(text, numerator, denominator)) return std::nullopt;
  return Reduced(numerator, denominator);
}

std::optional<ClipTime> FrameTime(std::int64_t frame, FrameRate rate) {
  // Dividing the limit tests the product before it is made. At 30000/1001 the last frame allowed
  // is 2145338, whose time is 2147483338.
  if (frame < 0 || frame > std::numeric_limits<std::int32_t>::max() / rate.frameDuration) return std::nullopt;
  // Not reduced, so times at one rate share its timeScale: frame 10 at 30000/1001 is 10010/30000.
  return ClipTime{static_cast<std::int32_t>(frame * rate.frameDuration), rate.timeScale};
}

// Converted before dividing, since whole numbers would give 0 for 10010/30000.
double Seconds(ClipTime time) { return static_cast<double>(time.time) / time.timeScale; }

}  // namespace tessaly
