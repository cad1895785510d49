// The units editors write on a command line: frame rates by name or N/D,
// frame sizes by name or WxH, times as seconds, N/D or a frame number.
#ifndef TESSALY_CLI_UNITS_H
#define TESSALY_CLI_UNITS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessaly/importer.h"

namespace tessaly {

struct FrameSize {
  std::int32_t width = 1920;
  std::int32_t height = 1080;
};

// A pixel aspect as the pixel buffers keep it: numerator << 16 | denominator.
using PixelAspect = std::uint32_t;
inline constexpr PixelAspect kSquarePixels = 0x00010001;

struct SizeChoice {
  FrameSize size;
  std::optional<PixelAspect> aspect;  // what the named size implies, if anything
};

// An instant as the frame selector takes it: time / timeScale seconds.
struct ClipTime {
  std::int32_t time = 0;
  std::int32_t timeScale = 1;
};

// "29.97", "23.976", "25", "30000/1001", ...; nothing for a rate that is not one.
std::optional<FrameRate> ParseFrameRate(std::string_view text);
// The name an editor would say: "29.97" for 30000/1001, "25" for 25/1, else "N/D".
std::string FrameRateName(FrameRate rate);
// Frames per second as a decimal, for messages.
double FramesPerSecond(FrameRate rate);

// "1080p", "uhd", "ntsc-wide", "1920x1080", "720X576", ...
std::optional<SizeChoice> ParseFrameSize(std::string_view text);
// "10/11" and the like, both parts from 1 to 65535.
std::optional<PixelAspect> ParsePixelAspect(std::string_view text);

// "7.6", "38/5" or "7": seconds, reduced to lowest terms that fit 32 bits.
std::optional<ClipTime> ParseSeconds(std::string_view text);
// Frame number at the rate: its first instant.
std::optional<ClipTime> FrameTime(std::int64_t frame, FrameRate rate);
// Seconds as a decimal, for messages.
double Seconds(ClipTime time);

}  // namespace tessaly

#endif
