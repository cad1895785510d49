/*
 * Turns command line text into exact integer ratios and table values, and turns such values back
 * into names. The parsers of rates, sizes and channel layouts look through their tables first.
 * Rates and seconds that go on from there are read by ParseFraction, then by ParseDecimal, and
 * Reduced brings the result to lowest terms in 32 bits. A parser answers refused text with
 * nullopt. The tables are constants, so calls depend on nothing but their arguments and may come
 * in any order.
 */
#include "tessaly/units/units.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <charconv>
#include <limits>
#include <numeric>

namespace tessaly {
namespace {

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

struct SizeRow {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  PixelAspect aspect;
  std::optional<FrameRate> rate;  // the rate the standard is broadcast at, for the sizes of a standard
};

// Both parts must fit 16 bits, or the denominator would run into the numerator's half. 10/11 packs
// as 0x000A000B.
constexpr PixelAspect Aspect(std::uint32_t numerator, std::uint32_t denominator) {
  return numerator << 16 | denominator;
}

constexpr FrameRate kNtscRate{30000, 1001};
constexpr FrameRate kPalRate{25, 1};

const SizeRow kSizes[] = {
    {"720p",      1280, 720,  Aspect(1, 1),   std::nullopt},
    {"1080p",     1920, 1080, Aspect(1, 1),   std::nullopt},
    {"2160p",     3840, 2160, Aspect(1, 1),   std::nullopt},
    {"uhd",       3840, 2160, Aspect(1, 1),   std::nullopt},
    {"4k",        3840, 2160, Aspect(1, 1),   std::nullopt},
    {"2k",        2048, 1080, Aspect(1, 1),   std::nullopt},
    {"4k-dci",    4096, 2160, Aspect(1, 1),   std::nullopt},
    {"ntsc",      720,  480,  Aspect(10, 11), kNtscRate},
    {"ntsc-wide", 720,  480,  Aspect(40, 33), kNtscRate},
    {"pal",       720,  576,  Aspect(12, 11), kPalRate},
    {"pal-wide",  720,  576,  Aspect(16, 11), kPalRate},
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

// Takes the text only when from_chars uses all of it, so "25fps" and " 25" are refused, as is a
// number too large for the type. A refused text may still have changed value: "25fps" leaves 25
// there.
template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// "a/b" or "a", both whole numbers.
bool ParseFraction(std::string_view text, std::int64_t& numerator, std::int64_t& denominator) {
  const auto slash = text.find('/');
  denominator = 1;
  // Without a slash, find gives npos and this substr is the whole text, so "25" reads as 25/1.
  if (!ParseNumber(text.substr(0, slash), numerator)) return false;
  if (slash != std::string_view::npos && !ParseNumber(text.substr(slash + 1), denominator)) return false;
  // A negative denominator passes here; Reduced moves its sign to the numerator.
  return denominator != 0;
}

// "7.6" as 76/10; digits only, an optional sign, at most nine decimals.
bool ParseDecimal(std::string_view text, std::int64_t& numerator, std::int64_t& denominator) {
  const auto point = text.find('.');
  if (point == std::string_view::npos) return false;
  std::string_view whole = text.substr(0, point);
  std::string_view decimals = text.substr(point + 1);
  // The sign is kept apart because the whole part of "-0.5" is 0, which cannot carry it.
  const bool negative = !whole.empty() && whole.front() == '-';
  if (negative) whole.remove_prefix(1);
  // Nine decimals make the denominator at most 10^9, which still fits 32 bits, and with the whole
  // part held to 32 bits the numerator stays near 2.1 x 10^18, inside 64.
  if (decimals.empty() || decimals.size() > 9) return false;
  // ParseNumber alone would accept a sign after the point, as in "7.-6".
  if (!std::all_of(decimals.begin(), decimals.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  std::int64_t wholeValue = 0, decimalValue = 0;
  if (!whole.empty() && !ParseNumber(whole, wholeValue)) return false;
  // ".5" is 5/10, but "-.5" is refused.
  if (whole.empty() && negative) return false;
  if (wholeValue < 0 || !ParseNumber(decimals, decimalValue)) return false;
  denominator = 1;
  for (std::size_t i = 0; i < decimals.size(); ++i) denominator *= 10;
  if (wholeValue > std::numeric_limits<std::int32_t>::max()) return false;
  numerator = wholeValue * denominator + decimalValue;
  if (negative) numerator = -numerator;
  return true;
}

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Lowest terms with the sign on the numerator: 76/10 becomes 38/5, and 0/10 becomes 0/1. The
// denominator must not be 0. Size is tested after the division, so 3000000000/1000000000 passes as
// 3/1.
std::optional<ClipTime> Reduced(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const std::int64_t divisor = std::gcd(numerator, denominator);
  numerator /= divisor;
  denominator /= divisor;
  if (!FitsInt32(numerator) || !FitsInt32(denominator)) return std::nullopt;
  return ClipTime{static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator)};
}

}  // namespace

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  for (const RateRow& row : kRates)
    if (text == row.name) return FrameRate{row.timeScale, row.frameDuration};
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator) && !ParseDecimal(text, numerator, denominator)) return std::nullopt;
  // Signs are judged before Reduced could cancel them, so "-30/-1" is refused.
  if (numerator <= 0 || denominator <= 0) return std::nullopt;
  const std::optional<ClipTime> reduced = Reduced(numerator, denominator);
  if (!reduced) return std::nullopt;
  // Reduced returns a ClipTime, whose time is the numerator; for a rate that is the units per
  // second. "12.5" goes from 125/10 to 25/2.
  return FrameRate{reduced->time, reduced->timeScale};
}

std::string FrameRateName(FrameRate rate) {
  // The first matching row wins, so 24000/1001 is named "23.976" although "23.98" reads as the
  // same rate. Both fields must match: 50/2 is not named "25".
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

std::string PixelAspectName(PixelAspect aspect) {
  return std::to_string(aspect >> 16) + "/" + std::to_string(aspect & 0xFFFF);
}

std::optional<SizeChoice> ParseFrameSize(std::string_view text) {
  for (const SizeRow& row : kSizes)
    if (text == row.name) return SizeChoice{{row.width, row.height}, row.aspect, row.rate};
  // Splits at the first x, so the height of "1920x1080x2" is "1080x2" and is refused.
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  FrameSize size;
  if (!ParseNumber(text.substr(0, x), size.width) || !ParseNumber(text.substr(x + 1), size.height)) return std::nullopt;
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return SizeChoice{size, std::nullopt, std::nullopt};
}

bool DrawableFrameSize(FrameSize size) {
  return size.width >= kLeastFrameWidth && size.height >= kLeastFrameHeight && size.width <= kMostFrameSide &&
         size.height <= kMostFrameSide;
}

bool RenderableFrameRate(FrameRate rate) {
  // Widened to 64 bits because 240 times a large frame duration overflows 32. Multiplying across
  // instead of dividing keeps the limits exact.
  const std::int64_t perSecond = rate.timeScale, frame = rate.frameDuration;
  return perSecond >= kLeastFramesPerSecond * frame && perSecond <= kMostFramesPerSecond * frame;
}

// The ratio is kept as written, not reduced: "20/22" stays 20/22.
std::optional<PixelAspect> ParsePixelAspect(std::string_view text) {
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator)) return std::nullopt;
  if (numerator <= 0 || denominator <= 0 || numerator > 0xFFFF || denominator > 0xFFFF) return std::nullopt;
  return Aspect(static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator));
}

// Negative times pass: "-1.5" gives -3/2.
std::optional<ClipTime> ParseSeconds(std::string_view text) {
  std::int64_t numerator = 0, denominator = 0;
  if (!ParseFraction(text, numerator, denominator) && !ParseDecimal(text, numerator, denominator)) return std::nullopt;
  return Reduced(numerator, denominator);
}

std::optional<ClipTime> FrameTime(std::int64_t frame, FrameRate rate) {
  // Dividing the limit tests for overflow before the product is formed. At 1001 units a frame the
  // last frame accepted is 2145338. The frame duration must not be 0.
  if (frame < 0 || frame > std::numeric_limits<std::int32_t>::max() / rate.frameDuration) return std::nullopt;
  // Keeps the rate's time scale unreduced: frame 270 at 30000/1001 is 270270/30000.
  return ClipTime{static_cast<std::int32_t>(frame * rate.frameDuration), rate.timeScale};
}

double Seconds(ClipTime time) { return static_cast<double>(time.time) / time.timeScale; }

}  // namespace tessaly
