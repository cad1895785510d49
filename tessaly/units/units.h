// The units editors write on a command line: frame rates by name or N/D,
// frame sizes by name or WxH, times as seconds, N/D or a frame number.
#ifndef TESSALY_UNITS_UNITS_H
#define TESSALY_UNITS_UNITS_H

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct FrameRate {
  std::int32_t timeScale = 30000;     // units per second
  std::int32_t frameDuration = 1001;  // units per frame
  friend constexpr bool operator==(FrameRate, FrameRate) = default;
};

struct FrameSize {
  std::int32_t width = 1920;
  std::int32_t height = 1080;
};

// A pixel's width over its height, in lowest terms, each part from 1 to
// 65535: what the host's pixel buffers carry, packed numerator << 16 |
// denominator. Made only by Of (or Unpacked), so every one is reduced and in range.
class PixelAspect {
 public:
  constexpr PixelAspect() = default;  // square

  // Nothing when a part is not positive or does not fit 16 bits once reduced.
  static constexpr std::optional<PixelAspect> Of(std::int64_t numerator, std::int64_t denominator) {
    if (numerator <= 0 || denominator <= 0) return std::nullopt;
    const std::int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (numerator > kMostPart || denominator > kMostPart) return std::nullopt;
    return PixelAspect(static_cast<std::uint16_t>(numerator), static_cast<std::uint16_t>(denominator));
  }
  // As the pixel buffers keep it; nothing for a part of 0.
  static constexpr std::optional<PixelAspect> Unpacked(std::uint32_t packed) { return Of(packed >> 16, packed & 0xFFFF); }

  constexpr std::uint32_t Packed() const { return std::uint32_t{numerator_} << 16 | denominator_; }
  constexpr int Numerator() const { return numerator_; }
  constexpr int Denominator() const { return denominator_; }
  constexpr bool Square() const { return numerator_ == denominator_; }
  friend constexpr bool operator==(PixelAspect, PixelAspect) = default;

 private:
  static constexpr std::int64_t kMostPart = 0xFFFF;
  constexpr PixelAspect(std::uint16_t numerator, std::uint16_t denominator)
      : numerator_(numerator), denominator_(denominator) {}
  std::uint16_t numerator_ = 1;
  std::uint16_t denominator_ = 1;
};
inline constexpr PixelAspect kSquarePixels{};

// The frames tessaly draws. From 16 x 16, one H.264 macroblock, every
// container takes the frame and the title cards' lettering can still be
// told apart (the out marker's ring is a dot below 40 pixels wide); 16384 is
// the widest and tallest frame H.264 takes, and well within what the
// module's four-times mask can address.
inline constexpr std::int32_t kLeastFrameWidth = 16;
inline constexpr std::int32_t kLeastFrameHeight = 16;
inline constexpr std::int32_t kMostFrameSide = 16384;
bool DrawableFrameSize(FrameSize size);

// The rates tessaly renders at. Below a frame a second the leader skips its
// numerals (at 1/1000 it is a single frame); 240 is twice the fastest rate
// tessaly names. 8000 samples a second carry a 1 kHz blip (and the 2 kHz one
// of every-second cues) with room to spare; 384000, eight times 48000, is the
// highest rate sound is recorded at.
inline constexpr std::int32_t kLeastFramesPerSecond = 1;
inline constexpr std::int32_t kMostFramesPerSecond = 240;
inline constexpr std::int32_t kLeastSampleRate = 8000;
inline constexpr std::int32_t kMostSampleRate = 384000;
bool RenderableFrameRate(FrameRate rate);

struct SizeChoice {
  FrameSize size;
  std::optional<PixelAspect> aspect;  // what the named size implies, if anything
  std::optional<FrameRate> rate;      // likewise: 25 for pal, 29.97 for ntsc
};

// An instant as the frame selector takes it: time / timeScale seconds.
struct ClipTime {
  std::int32_t time = 0;
  std::int32_t timeScale = 1;
};

// "29.97", "23.976", "25", "30000/1001", ...; nothing for a rate that is not one.
std::optional<FrameRate> ParseFrameRate(std::string_view text);
// The rates by name, another name of a rate in brackets after its first:
// "23.976 (23.98), 24, ...".
std::string FrameRateNames();
// What the sizes of a broadcast standard bring: "the pal sizes bring 25, ntsc 29.97".
std::string StandardRatesNote();
// The name an editor would say: "29.97" for 30000/1001, "25" for 25/1, else "N/D".
std::string FrameRateName(FrameRate rate);
// Frames per second as a decimal, for messages.
double FramesPerSecond(FrameRate rate);

// "1080p", "uhd", "ntsc-wide", "1920x1080", "720X576", ...
std::optional<SizeChoice> ParseFrameSize(std::string_view text);
// Every size's name, in the order of the table: "720p", "1080p", "2160p", "uhd", ...
std::vector<std::string> FrameSizeNames();
// The same, another name of a size in brackets after its first: "720p, 1080p, 2160p (uhd, 4k), ...".
std::string FrameSizeNamesGrouped();
// Stereo, what deliverables carry at the least: a leader file's channels unless asked otherwise.
inline constexpr int kLeaderFileChannels = 2;
// The sound's channel layouts by name: "mono", "stereo", "5.1", "7.1"; their channel counts.
std::optional<int> ParseChannelLayout(std::string_view text);
// "stereo" for 2, "5.1" for 6; "N channels" for a count no layout names.
std::string ChannelLayoutName(int channels);
// Whether one of those layouts has that many channels.
bool HasChannelLayout(int channels);
// Every layout's name: "mono", "stereo", "5.1", "7.1".
std::vector<std::string> ChannelLayoutNames();
// A file's sound tracks, the channels of each, every channel the leader's
// sound: {2} one stereo track, {1, 1, 1, 1} four mono tracks.
using SoundTracks = std::vector<int>;
// The most tracks a leader file carries: a broadcast MXF's sixteen mono tracks.
inline constexpr std::size_t kMostSoundTracks = 16;
// Layouts by name, comma-separated, each one "Nx" times over: "8xmono",
// "2xstereo", "5.1,stereo"; nothing for text that is not, or too many tracks.
std::optional<SoundTracks> ParseSoundTracks(std::string_view text);
// "stereo" for one stereo track, "8 mono tracks", "5.1 + stereo".
std::string SoundTracksName(const SoundTracks& tracks);

// "10/11" and the like, both parts from 1 to 65535 once reduced.
std::optional<PixelAspect> ParsePixelAspect(std::string_view text);
// "12/11", as ParsePixelAspect reads it.
std::string PixelAspectName(PixelAspect aspect);

// "7.6", "38/5" or "7": seconds, reduced to lowest terms that fit 32 bits.
std::optional<ClipTime> ParseSeconds(std::string_view text);
// Frame number at the rate: its first instant.
std::optional<ClipTime> FrameTime(std::int64_t frame, FrameRate rate);
// Seconds as a decimal, for messages.
double Seconds(ClipTime time);

// The first frame that starts at or after numerator / denominator seconds (both positive).
constexpr std::int64_t FirstFrameAtOrAfter(std::int64_t numerator, std::int64_t denominator, FrameRate rate) {
  const std::int64_t units = numerator * rate.timeScale, perFrame = denominator * rate.frameDuration;
  return (units + perFrame - 1) / perFrame;
}

// The first frame that starts at or after the second: the one that shows what the second begins with.
constexpr std::int64_t FirstFrameOfSecond(int second, FrameRate rate) { return FirstFrameAtOrAfter(second, 1, rate); }

}  // namespace tessaly

#endif
